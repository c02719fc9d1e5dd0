/*
 * Tests the ring file that records, for each minute of a twelve-hour span, the chart cell in use,
 * together with the report and the hourly snapshots made from it. UpdateEncUsage fills the slot of
 * its minute and puts a marker into the slot after it, which overwrites what stood there. The
 * tests read the file back as raw bytes, as decoded slots or as report lines, where line i belongs
 * to slot i. The fixture gives each test an empty log folder, so a ring starts with that test's
 * first update.
 */
#include "tools/EncUsage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/Crc32.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"
#include "tools/LogbookReports.h"

namespace kovren {
namespace {

// The default database name makes the row an ENC; a test passes another name to get a chart that
// is not one.
TMapLegendData EncUsageRow(const std::string& file, int32_t agency, bool atPosition,
                           const std::string& database = "(S57-NO)") {
  TMapLegendData r;
  r.databaseName = database;
  r.legendText2 = file;
  r.datasetValueA = agency;
  r.atPosition = atPosition;
  r.editionNumber = 7;
  r.editionDate = util::EncodeDate(2026, 3, 14) + 0.75;  // a time of day is cut off
  r.updateNumber = 12;
  r.updateDate = util::EncodeDate(2026, 11, 2);
  return r;
}

class EncUsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    std::filesystem::create_directories(folder_ / "Log");
    util::SetProgramFolder(folder_.str());
    // The path is built from the program folder, so it can be asked for only after that folder has
    // been set.
    path_ = EncUsageFilePath();
  }
  void TearDown() override {
    util::SetFileWriteFaultHook({});
    util::SetProgramFolder("");
  }
  std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(util::ReadFileBytes(path, b).ok()) << path;
    return b;
  }
  EncUsageRing Ring() {
    const auto r = ReadEncUsageRing(path_);
    EXPECT_TRUE(r.has_value());
    // A failed read is reported, but the test goes on with an empty ring instead of touching a
    // missing value.
    return r.value_or(EncUsageRing{});
  }
  // The ENC 12 hr.log's lines of the ring as it stands (after the header
  // and the column heading).
  std::vector<std::string> ReportLines() {
    const std::string out = (folder_ / "Log" / "ENCused.txt").string();
    WriteEncUsageLog(path_, out, LogbookHeader{"KOVREN", 257123450, util::EncodeDate(2026, 12, 19)});
    std::string text;
    EXPECT_TRUE(util::ReadFileString(out, text).ok());
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      // Only text closed by CR LF counts as a line.
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() >= 3) lines.erase(lines.begin(), lines.begin() + 3);
    return lines;
  }

  testing::TempFolder folder_{"kovren-encusage"};
  std::string path_;
  // The first row is not at the position and the last two are. Finding agency 578 therefore proves
  // that the first flagged row was taken, neither simply the first row nor the last flagged one.
  std::vector<TMapLegendData> cell_ = {EncUsageRow("NO2A0101.000", 20, false), EncUsageRow("NO4D0613.000", 578, true),
                                      EncUsageRow("NO5X0001.000", 99, true)};
};

TEST_F(EncUsageTest, AMissingFileGetsARingWithOnlyTheMinuteAndTheMarker) {
  ASSERT_TRUE(UpdateEncUsage(path_, 9, 30, cell_));
  EXPECT_EQ(path_, (folder_ / "Log" / "ENCused.dat").string()) << "the log folder whatever its letter case";
  const std::vector<uint8_t> bytes = Bytes(path_);
  ASSERT_EQ(bytes.size(), kEncUsageFileSize);
  // 09:30 gives slot 570, so the marker is expected in slot 571.
  const int n = 9 * 60 + 30;
  EncUsageRing ring{};
  std::copy(bytes.begin(), bytes.end(), ring.begin());
  // The first flagged row is recorded, byte for byte.
  const uint8_t* s = bytes.data() + n * kEncUsageSlotSize;
  const std::vector<uint8_t> slot(s, s + kEncUsageSlotSize);
  const uint16_t edDay = static_cast<uint16_t>(util::EncodeDate(2026, 3, 14));
  const uint16_t upDay = static_cast<uint16_t>(util::EncodeDate(2026, 11, 2));
  // A slot is 22 bytes with its numbers stored low byte first: agency 578 is 0x0242 and appears as
  // 42 02 00 00. The name follows without its extension, then edition, edition day, update and
  // update day in two bytes each. The edition day is whole although the row's date carries 0.75 of
  // a day.
  const std::vector<uint8_t> expected = {0, 1, 0x42, 0x02, 0, 0, 'N', 'O', '4', 'D', '0', '6', '1', '3', 7, 0,
                                         static_cast<uint8_t>(edDay), static_cast<uint8_t>(edDay >> 8), 12, 0,
                                         static_cast<uint8_t>(upDay), static_cast<uint8_t>(upDay >> 8)};
  EXPECT_EQ(slot, expected);
  EXPECT_EQ(DecodeEncUsageSlot(ring, n + 1).agency, kEncUsageNewestMarker);
  size_t nonZero = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dividing a byte's offset by the slot size gives its slot: offset 12540 / 22 is 570.
    const bool inSlot = i / kEncUsageSlotSize == static_cast<size_t>(n);
    if (!inSlot && bytes[i] != 0) ++nonZero;
  }
  EXPECT_EQ(nonZero, 3u) << "only the marker's agency bytes (999999 = 0x0F423F) beside the slot";
}

// The slot of a minute and where the marker goes, over the ring's ends.
TEST_F(EncUsageTest, SlotsAndTheMarkerAcrossTheHalfDays) {
  struct Case {
    int hour, minute, slot, marker;
    uint8_t afternoon;
  };
  // Hours count modulo twelve, so 13:05 shares slot 65 with 01:05 and only the afternoon flag
  // tells them apart. After slot 719 the marker wraps to slot 0.
  const Case cases[] = {
      {0, 0, 0, 1, 0}, {11, 59, 719, 0, 0}, {12, 0, 0, 1, 1}, {23, 59, 719, 0, 1}, {13, 5, 65, 66, 1}};
  for (const Case& c : cases) {
    // A fresh ring for each case keeps an earlier case's slot or marker from satisfying the
    // checks.
    std::filesystem::remove(path_);
    ASSERT_TRUE(UpdateEncUsage(path_, c.hour, c.minute, cell_));
    const EncUsageRing ring = Ring();
    EXPECT_EQ(EncUsageSlotIndex(c.hour, c.minute), c.slot);
    EXPECT_EQ(DecodeEncUsageSlot(ring, c.slot).agency, 578) << c.hour << ":" << c.minute;
    EXPECT_EQ(DecodeEncUsageSlot(ring, c.slot).afternoon, c.afternoon) << c.hour << ":" << c.minute;
    EXPECT_EQ(DecodeEncUsageSlot(ring, c.marker).agency, kEncUsageNewestMarker) << c.hour << ":" << c.minute;
  }
}

TEST_F(EncUsageTest, TheReportFollowsTheRingThroughNoon) {
  ASSERT_TRUE(UpdateEncUsage(path_, 0, 0, cell_));
  ASSERT_TRUE(UpdateEncUsage(path_, 0, 1, cell_));
  ASSERT_TRUE(UpdateEncUsage(path_, 11, 59, cell_));
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 720u);
  // 11:59 put the marker into slot 0, over the morning's 00:00.
  EXPECT_EQ(lines[0], std::string(57, '-'));
  EXPECT_EQ(lines[1].substr(0, 26), "00:01    578  NO4D0613  X ");
  EXPECT_EQ(lines[2], std::string(57, '-')) << "00:01's marker stays until a minute overwrites it";
  EXPECT_EQ(lines[3], "---");
  EXPECT_EQ(lines[719].substr(0, 5), "11:59");
  // 12:00 takes slot 0 again, with the afternoon flag.
  ASSERT_TRUE(UpdateEncUsage(path_, 12, 0, cell_));
  lines = ReportLines();
  ASSERT_EQ(lines.size(), 720u);
  EXPECT_EQ(lines[0].substr(0, 5), "12:00");
  // Writing 12:00 moved the marker into slot 1, which removes the 00:01 entry. 11:59 in the last
  // slot is untouched.
  EXPECT_EQ(lines[1], std::string(57, '-'));
  EXPECT_EQ(lines[719].substr(0, 5), "11:59");
}

TEST_F(EncUsageTest, AMinuteWithoutACellInUseKeepsTheOldBytesButListsNoCell) {
  ASSERT_TRUE(UpdateEncUsage(path_, 1, 10, cell_));
  std::vector<TMapLegendData> none = cell_;
  for (TMapLegendData& r : none) r.atPosition = false;
  // 13:10 falls into slot 70 like 01:10, but now no row is at the position.
  ASSERT_TRUE(UpdateEncUsage(path_, 13, 10, none));
  const EncUsageSlot s = DecodeEncUsageSlot(Ring(), 70);
  // Only the agency tells the report that a slot is unused: it is set to 0 while name and edition
  // stay, and the line reads as empty.
  EXPECT_EQ(s.agency, 0);
  EXPECT_EQ(s.Name(), "NO4D0613") << "the entry of twelve hours earlier";
  EXPECT_EQ(s.edition, 7);
  EXPECT_EQ(ReportLines()[70], "---");
}

TEST_F(EncUsageTest, AShortNameEndsWithAZeroByteAndIsListedRightAligned) {
  std::vector<TMapLegendData> rows = {EncUsageRow("US5NY.000", 550, true, "World")};
  ASSERT_TRUE(UpdateEncUsage(path_, 14, 2, rows));
  const std::vector<uint8_t> bytes = Bytes(path_);
  // 14:02 is slot 2 * 60 + 2 = 122, and the name starts at byte 6 of the slot.
  const uint8_t* name = bytes.data() + 122 * kEncUsageSlotSize + 6;
  // The length of 8 is passed explicitly because the string would otherwise end at the first zero
  // byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), 8), std::string("US5NY\0\0\0", 8));
  EXPECT_EQ(bytes[122 * kEncUsageSlotSize + 1], 0) << "the world chart is no ENC";
  const std::string line = ReportLines()[122];
  EXPECT_EQ(line.substr(0, 26), "14:02    550     US5NY  - ") << line;
  // The dates are formatted with the same call and pattern as expected in the report, so the test
  // does not fix one date layout.
  EXPECT_EQ(line.substr(26),
            util::Format("  7  %s  12  %s", util::FormatDateTime("ddddd", util::EncodeDate(2026, 3, 14)).c_str(),
                         util::FormatDateTime("ddddd", util::EncodeDate(2026, 11, 2)).c_str()));
}

// A ring cut short (a slot cut in the middle) or grown beyond its 720
// slots is read with bounds: whole slots only, zeros behind them.
TEST_F(EncUsageTest, ShortAndLongFilesAreReadWithBounds) {
  ASSERT_TRUE(UpdateEncUsage(path_, 0, 0, cell_));
  ASSERT_TRUE(UpdateEncUsage(path_, 0, 2, cell_));
  std::vector<uint8_t> bytes = Bytes(path_);
  // Cuts the file to 54 bytes: slots 0 and 1 whole and 10 of the 22 bytes of slot 2. Although the
  // agency of 00:02 is still there, the report must treat that slot as empty.
  bytes.resize(2 * kEncUsageSlotSize + 10);  // slot 2 cut after its agency
  ASSERT_TRUE(util::WriteFileAtomic(path_, bytes).ok());
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 720u);
  EXPECT_EQ(lines[0].substr(0, 5), "00:00");
  EXPECT_EQ(lines[1], std::string(57, '-')) << "the marker 00:00 left in slot 1";
  for (size_t i = 2; i < lines.size(); ++i) ASSERT_EQ(lines[i], "---") << i;
  // The next minute writes the whole ring again.
  ASSERT_TRUE(UpdateEncUsage(path_, 0, 5, cell_));
  EXPECT_EQ(Bytes(path_).size(), kEncUsageFileSize);

  bytes = Bytes(path_);
  // The 100 surplus bytes are nonzero and must be gone once the next update has written the ring.
  bytes.resize(kEncUsageFileSize + 100, 0xEE);
  ASSERT_TRUE(util::WriteFileAtomic(path_, bytes).ok());
  ASSERT_TRUE(UpdateEncUsage(path_, 0, 6, cell_));
  EXPECT_EQ(Bytes(path_).size(), kEncUsageFileSize);
}

// The ring is replaced through a temporary file: a write that fails at any
// step leaves the previous ring whole.
TEST_F(EncUsageTest, AFailedWriteLeavesTheRingAsItWas) {
  ASSERT_TRUE(UpdateEncUsage(path_, 3, 0, cell_));
  const std::vector<uint8_t> before = Bytes(path_);
  for (util::FileWriteStage stage : {util::FileWriteStage::Create, util::FileWriteStage::Write,
                                     util::FileWriteStage::Sync, util::FileWriteStage::Rename}) {
    // Exactly one stage fails per round, with the error for a full disk. The refused update is for
    // 03:01, the slot that holds the marker of 03:00, so any part of it reaching the file would
    // change the bytes.
    util::SetFileWriteFaultHook([stage](util::FileWriteStage s) { return s == stage ? ENOSPC : 0; });
    EXPECT_FALSE(UpdateEncUsage(path_, 3, 1, cell_));
    util::SetFileWriteFaultHook({});
    EXPECT_EQ(Bytes(path_), before) << static_cast<int>(stage);
  }
  size_t files = 0;
  // Each regular file adds one, and only the ring itself may be left.
  for (const auto& e : std::filesystem::directory_iterator(folder_ / "Log")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

TEST_F(EncUsageTest, TheHoursSnapshotIsSealedOnceAndCarriesItsCheckValue) {
  ASSERT_TRUE(UpdateEncUsage(path_, 8, 15, cell_));
  // The snapshot's name holds date and hour only, so 08:15:30 leads to 26121908.enc.
  const util::TDateTime now = util::EncodeDate(2026, 12, 19) + util::EncodeTime(8, 15, 30, 0);
  const std::string snap = EncSnapshotPath(now);
  EXPECT_EQ(snap, (folder_ / "Log" / "26121908.enc").string());
  ASSERT_TRUE(SaveEncUsageSnapshot(path_, snap));
  const std::vector<uint8_t> ring = Bytes(path_);
  std::vector<uint8_t> first = Bytes(snap);
  ASSERT_EQ(first.size(), kEncSnapshotSize);
  // The snapshot is the unchanged ring of 15840 bytes followed by its check value in four bytes,
  // low byte first.
  EXPECT_TRUE(std::equal(ring.begin(), ring.end(), first.begin()));
  const uint32_t stored =
      first[15840] | first[15841] << 8 | first[15842] << 16 | static_cast<uint32_t>(first[15843]) << 24;
  // Reflected CRC-32 steps from all ones without the final inversion: the
  // inverse of the standard (zlib) value.
  EXPECT_EQ(stored, ~util::Crc32(ring));
  EXPECT_EQ(stored, EncSnapshotCheckValue(ring));
  struct stat st {};
  ASSERT_EQ(::stat(snap.c_str(), &st), 0);
  // The mask covers the write permission of owner, group and others.
  EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only";

  // A second one within the hour leaves the first as it was.
  ASSERT_TRUE(UpdateEncUsage(path_, 8, 40, cell_));
  // Twenty minutes later is 08:35:30, still the same hour and so the same name. The ring has
  // changed by now, so an overwritten snapshot would no longer equal the first one.
  EXPECT_FALSE(SaveEncUsageSnapshot(path_, EncSnapshotPath(now + 20.0 / 1440)));
  EXPECT_EQ(Bytes(snap), first);
  // The next hour gets its own.
  EXPECT_TRUE(SaveEncUsageSnapshot(path_, EncSnapshotPath(now + 1.0 / 24)));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Log" / "26121909.enc"));
  // Without a usage file there is nothing to seal.
  std::filesystem::remove(path_);
  // The refused call must not leave an empty snapshot for that hour either.
  EXPECT_FALSE(SaveEncUsageSnapshot(path_, EncSnapshotPath(now + 2.0 / 24)));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Log" / "26121910.enc"));
}

}  // namespace
}  // namespace kovren
