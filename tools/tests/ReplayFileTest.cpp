#include "tools/ReplayFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "targets/table/TargetTable.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

std::string ReplayHex(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  std::string s;
  char buf[4];
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i == from ? "%02x" : " %02x", bytes[i]);
    s += buf;
  }
  return s;
}

LocalClock_typ ReplayClockAt(int hour, int minute) {
  LocalClock_typ c;
  c.year = 26;
  c.month = 12;
  c.day = 19;
  c.hour = hour;
  c.minute = minute;
  return c;
}

Arpa_typ& ReplaySlot(int i, int32_t number, double lon, double lat, float sog, float cog, uint16_t headingRaw) {
  Arpa_typ& t = TargetTable[i];
  t.number = number;
  t.pos = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  t.sog = sog;
  t.cog = cog;
  t.aisDynamic.headingRaw = headingRaw;
  return t;
}

class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(folder_.str());
    InitTargetTable();
    OwnShipState = OwnShip_typ{};
    OwnShipState.ownLon = 45.0;
    OwnShipState.ownLat = 22.5;
    OwnShipState.ownSog = 12.34f;
    OwnShipState.ownCog = 271.99f;
    OwnShipState.heading = 270.05f;
    chart_.centre = GeoPoint{deg2nrm(-45.0), deg2nrm(-22.5)};
    chart_.scaleLevel = 14;
    chart_.flags = kReplayOffsetPanelShown | kReplayChartFollows | kReplayS52 | kReplayEncAtCentre;
    chart_.offsetLatDeg = 0.703125;
    chart_.offsetLonDeg = -0.3515625;
  }
  void TearDown() override {
    InitTargetTable();
    OwnShipState = OwnShip_typ{};
    util::SetProgramFolder("");
  }
  std::vector<uint8_t> File() const {
    std::vector<uint8_t> bytes;
    util::ReadFileBytes((folder_ / "Replay" / "261219.rpl").string(), bytes);
    return bytes;
  }

  kovren::testing::TempFolder folder_;
  ReplayChartState chart_;
};

// Own ship, chart state, offset and the targets in table order: an SAR
// aircraft with its speed not available, a radar target without course
// or heading, an AIS vessel with its heading in tenths.
TEST_F(ReplayFileTest, AMinuteGroupIsWrittenByteForByte) {
  ReplaySlot(0, 244000001, 45.0, 22.5, 1023.0f, 90.0f, 1500).aisDynamic.shipType = 109;
  ReplaySlot(5, 1001, -45.0, -22.5, 12.5f, 1023.0f, 4095);
  ReplaySlot(7, 211000002, 90.0, 45.0, 10.05f, 180.5f, 1234);
  ReplayRecorder recorder;
  ASSERT_TRUE(recorder.Append(ReplayClockAt(8, 5), chart_));
  const std::vector<uint8_t> bytes = File();
  const char* expected[] = {
      "e5 01 18 dd f5 05 00 00 00 20 00 00 00 10 7b 00 9f 0a 8c 0a",  // own ship 08:05
      "e5 01 19 dd f5 05 00 00 00 e0 00 00 00 f0 0e 00 0f 00 00 00",  // chart state, level 14, flags 15
      "e5 01 1a dd f5 05 00 00 c0 ff 00 00 80 00 0e 00 0f 00 00 00",  // offset
      "e5 01 01 25 8b 0e 00 00 00 20 00 00 00 10 00 00 84 03 fe 01",  // SAR aircraft: speed 0, heading 510
      "e5 01 e9 03 00 00 00 00 00 e0 00 00 00 f0 7d 00 00 00 ff 01",  // radar: course 0, heading 511
      "e5 01 c2 9a 93 0c 00 00 00 40 00 00 00 20 64 00 0d 07 7b 00",  // AIS: heading 123
  };
  ASSERT_EQ(bytes.size(), std::size(expected) * kReplayRecordSize);
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(ReplayHex(bytes, i * kReplayRecordSize, kReplayRecordSize), expected[i]) << "record " << i;
}

TEST_F(ReplayFileTest, OneGroupAMinuteAndNothingWithoutAPosition) {
  chart_.flags = 0;  // no offset record
  ReplayRecorder recorder;
  EXPECT_TRUE(recorder.Append(ReplayClockAt(8, 5), chart_));
  EXPECT_FALSE(recorder.Append(ReplayClockAt(8, 5), chart_)) << "second append within the minute";
  EXPECT_EQ(File().size(), 2 * kReplayRecordSize);
  OwnShipState.ownLat = 0;
  EXPECT_FALSE(recorder.Append(ReplayClockAt(8, 6), chart_)) << "latitude 0";
  OwnShipState.ownLat = 22.5;
  // The minute of the hour was not taken by the refused append.
  EXPECT_TRUE(recorder.Append(ReplayClockAt(8, 6), chart_));
  const std::vector<uint8_t> bytes = File();
  ASSERT_EQ(bytes.size(), 4 * kReplayRecordSize);
  EXPECT_EQ(DecodeReplayRecord(bytes.data() + 2 * kReplayRecordSize).minute, 486);
}

TEST_F(ReplayFileTest, AnUnwritableFolderLosesTheMinuteOnly) {
  std::filesystem::create_directories(folder_ / "Replay" / "261219.rpl");  // a folder in the file's place
  ReplayRecorder recorder;
  EXPECT_FALSE(recorder.Append(ReplayClockAt(8, 5), chart_));
  EXPECT_EQ(recorder.lastMinute, 5);
}

// Reading with bounds: whole records, then a record cut short or a minute
// beyond the day ends the file and says where.
TEST_F(ReplayFileTest, TheReaderEndsAtATruncatedOrOutOfDayRecord) {
  struct Case {
    const char* name;
    std::string tail;
    const char* problem;
  };
  uint8_t bad[kReplayRecordSize];
  EncodeReplayRecord(ReplayRecord{1440, kReplayOwnShipCode, 0, 0, 0, 0, 0}, bad);
  const Case cases[] = {
      {"clean end", "", ""},
      {"truncated", std::string(7, '\x01'), "record 3: 7 of 20 bytes, the file ends in a truncated record"},
      {"minute 1440", std::string(reinterpret_cast<char*>(bad), sizeof bad), "record 3: minute 1440 lies outside the day"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (uint16_t minute : {480, 481}) {
      uint8_t r[kReplayRecordSize];
      EncodeReplayRecord(ReplayRecord{minute, kReplayOwnShipCode, 1, 2, 3, 4, 5}, r);
      bytes.append(reinterpret_cast<char*>(r), sizeof r);
    }
    bytes += c.tail;
    const std::string path = (folder_ / "t.rpl").string();
    ASSERT_TRUE(util::WriteFileAtomic(path, bytes).ok());
    ReplayReader reader;
    ASSERT_TRUE(reader.Open(path));
    ReplayRecord r;
    std::vector<int> minutes;
    while (reader.Next(&r)) minutes.push_back(r.minute);
    EXPECT_EQ(minutes, (std::vector<int>{480, 481})) << c.name;
    EXPECT_TRUE(reader.Ended()) << c.name;
    EXPECT_EQ(reader.Problem(), c.problem) << c.name;
    EXPECT_FALSE(reader.Next(&r)) << c.name << ": stays ended";
  }
  ReplayReader missing;
  EXPECT_FALSE(missing.Open((folder_ / "none.rpl").string()));
  EXPECT_TRUE(missing.Ended());
}

}  // namespace
}  // namespace kovren
