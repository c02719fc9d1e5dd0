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

TEST_F(UserDatabaseInfoTest, MessagesKeepTheirTextAndOneSecondHoldsSeveral) {
  ASSERT_TRUE(info_.AddMessage(1700000000, "12.03.24  10:15  351809000  Bd.Safe\nRCVD YR TEST MSG"));
  // A second message in the same second takes the next sequence number.
  ASSERT_TRUE(info_.AddMessage(1700000000, "SECOND IN THE SAME SECOND"));
  std::vector<uint8_t> second;
  ASSERT_EQ(info_.ReadData(1700000000, 1, second), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.data())), "SECOND IN THE SAME SECOND");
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

// Messages are listed newest first, those of one second by sequence; a
// list deletes messages older than its limit; they survive a reopen (a
// restart of the program) and never mix with the file's other records.
TEST_F(UserDatabaseInfoTest, MessagesAreListedNewestFirstAndOldOnesDeleted) {
  ASSERT_TRUE(info_.AddMessage(1700000000, "OLD\nA"));
  ASSERT_TRUE(info_.AddMessage(1700100000, "MIDDLE\nB"));
  ASSERT_TRUE(info_.AddMessage(1700200000, "NEW\nC"));
  ASSERT_TRUE(info_.AddMessage(1700200000, "NEW TOO\nD"));
  std::array<uint8_t, 50> station{};
  ASSERT_TRUE(info_.WriteStationRecord(2190047, station.data(), station.size()));
  info_.Close();
  ASSERT_EQ(info_.Open(dir_ + "/info"), 0);

  auto texts = [](const std::vector<AisInfoStore::StoredMessage>& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m.text);
    return out;
  };
  EXPECT_EQ(texts(info_.ListMessages(1700200001, 0)),
            (std::vector<std::string>{"NEW TOO\nD", "NEW\nC", "MIDDLE\nB", "OLD\nA"}));
  EXPECT_EQ(texts(info_.ListMessages(1700150000, 0)), (std::vector<std::string>{"MIDDLE\nB", "OLD\nA"}));
  // The oldest is deleted by a list that keeps only the last day.
  EXPECT_EQ(texts(info_.ListMessages(1700200001, 1700050000)),
            (std::vector<std::string>{"NEW TOO\nD", "NEW\nC", "MIDDLE\nB"}));
  std::vector<uint8_t> data;
  EXPECT_NE(info_.ReadData(1700000000, 0, data), 0);
  EXPECT_EQ(info_.ReadData(2190047, 0, data), 0);  // the station record stays
}

}  // namespace
}  // namespace kovren
