#include "routes/UserDatabaseInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

namespace kovren {
namespace {

namespace fs = std::filesystem;

class UserDatabaseInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "infotest.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(info_.Open(dir_ + "/info"), 0);
  }
  void TearDown() override {
    info_.Close();
    fs::remove_all(dir_);
  }
  std::string dir_;
  UserDatabaseInfo info_;
};

TEST_F(UserDatabaseInfoTest, StationRecordsAreReplacedInPlace) {
  std::array<uint8_t, 50> record{};
  record[0] = 12;
  record[48] = 'A';
  EXPECT_FALSE(info_.ReadStationRecord(2190047, record.data(), record.size()));
  ASSERT_TRUE(info_.WriteStationRecord(2190047, record.data(), record.size()));
  record[0] = 13;
  ASSERT_TRUE(info_.WriteStationRecord(2190047, record.data(), record.size()));
  std::array<uint8_t, 50> back{};
  ASSERT_TRUE(info_.ReadStationRecord(2190047, back.data(), back.size()));
  EXPECT_EQ(back, record);
  // 58 bytes in all: two leading bytes, the key, two zero bytes, the record.
  EXPECT_EQ(info_.File().GetVLen(), 58u);
}

TEST_F(UserDatabaseInfoTest, MessagesKeepTheirTextAndOneSecondHoldsOne) {
  ASSERT_TRUE(info_.AddMessage(1700000000, "12.03.24  10:15  351809000  Bd.Safe\nRCVD YR TEST MSG"));
  EXPECT_FALSE(info_.AddMessage(1700000000, "SECOND IN THE SAME SECOND"));
  std::vector<uint8_t> data;
  ASSERT_EQ(info_.ReadData(1700000000, 0, data), 0);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())),
            "12.03.24  10:15  351809000  Bd.Safe\nRCVD YR TEST MSG");
  // Object texts and messages share the file by their keys.
  const std::string note = "{FR}Hamburg\r\n";
  ASSERT_EQ(info_.WriteData(1001, 0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(note.data()), note.size() + 1)), 0);
  ASSERT_EQ(info_.ReadData(1001, 0, data), 0);
  EXPECT_EQ(data.size(), note.size() + 1);
  EXPECT_EQ(info_.ReadData(1001, 1, data), 101);
}

TEST_F(UserDatabaseInfoTest, OverlongDataIsRefusedAndReadsAreCapped) {
  std::vector<uint8_t> big(kMaxInfoRecord, 'x');
  EXPECT_NE(info_.WriteData(5, 0, big), 0);
  std::string text(6000, 'y');
  ASSERT_TRUE(info_.AddMessage(1700000001, text));
  std::vector<uint8_t> data;
  ASSERT_EQ(info_.ReadData(1700000001, 0, data), 0);
  EXPECT_EQ(data.size(), kMaxInfoRecord - kInfoFixedPart);
  EXPECT_EQ(data.back(), 0);
}

}  // namespace
}  // namespace kovren
