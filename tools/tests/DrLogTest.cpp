/*
 * Compares formatted DR log entries and bearing list entries byte for byte with texts put together
 * here, then writes entries into a temporary program folder and reads the day files back. The
 * check line that ends an entry is recomputed by a separate route, so text and check value are
 * tested independently. The program folder, the write fault hook and the event log library are
 * shared by the whole process, so tests that change them have to put them back.
 */
#include "tools/DrLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/util/Crc32.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/EventLogLibrary.h"
#include "platform/win/sim/DriverSims.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/zeza/Geodesy.h"
#include "shell/DriverLibraries.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// 56 15.000' N, 011 15.000' E and 45 N, 022 30.000' E are whole numbers of
// normalised units, so their texts are exact.
const GeoPoint kEp{deg2nrm(11.25), deg2nrm(56.25)};
const GeoPoint kMark{deg2nrm(22.5), deg2nrm(45.0)};
// The degree sign is the single byte 0xB0, not its two-byte UTF-8 form. Latitude degrees are
// padded with a blank and longitude degrees with zeros, both to three places.
const std::string kEpLat = " 56\xB0 15.000' N", kEpLon = "011\xB0 15.000' E";
const std::string kMarkLat = " 45\xB0 00.000' N", kMarkLon = "022\xB0 30.000' E";

// The year has two digits, as in the printed date and the file name: 26, 12, 19 gives 19.12.26 and
// DR261219.txt.
LocalClock_typ Clock(int year, int month, int day, int hour, int minute) {
  LocalClock_typ c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  return c;
}

// The check value computed another way: zlib's CRC-32 turned into the
// plain steps (start and result inverted).
std::string CheckLine(const std::string& checked) {
  const auto* p = reinterpret_cast<const uint8_t*>(checked.data());
  // Inverting the start value and the result cancels the two inversions inside zlib's function.
  const uint32_t v = ~util::Crc32(std::span<const uint8_t>(p, checked.size()), ~kDrLogCheckStart);
  char buf[16];
  // The value is printed without leading zeros, so it can be shorter than eight digits. The second
  // newline leaves a blank line between entries.
  std::snprintf(buf, sizeof buf, "%X\n\n", v);
  return buf;
}

// Fills the lines and the GPS position whatever the kind, so the formatted text shows which of
// them a kind uses.
DrLogEntry Entry(int kind) {
  DrLogEntry e;
  e.kind = kind;
  e.position = kEp;
  e.cogDeg = 45.0f;
  e.sogKn = 12.5f;
  e.clock = Clock(26, 12, 19, 9, 5);
  // Line number 0 is printed as EBL 1 and number 4 as VRM 2.
  e.lops = {{0, kMark, " 123.4 \xB0", "1:05"}, {4, kEp, " 2.5 NM", "0:30"}};
  e.gps = kMark;
  return e;
}

TEST(DrLogTest, EntriesOfTheFourKindsByteForByte) {
  const std::string header1 = "Manual positioned EP symbol 19.12.26  09:05\n";
  const std::string header2 = "EP symbol selected DR start 19.12.26  09:05\n";
  const std::string header3 = "Auto DR start from LOP's 19.12.26  09:05\n";
  const std::string header4 = "DR cancelled 19.12.26  09:05\n";
  const std::string pos = kEpLat + "   " + kEpLon + "   COG:045.0\xB0   SOG:12.5kn\n";
  const std::string lops = "EBL 1   " + kMarkLat + "   " + kMarkLon + "    123.4 \xB0   age: 1:05 min.\n" +
                           "VRM 2   " + kEpLat + "   " + kEpLon + "    2.5 NM   age: 0:30 min.\n";
  // The check covers course and speed in their short number form, so 45 and 12.5 run together as
  // 4512.5, although the entry shows 045.0 and 12.5kn.
  const std::string posTexts = kEpLat + kEpLon + "4512.5";
  // Of each line only the position enters the checked text; its reading and age do not.
  const std::string lopTexts = kMarkLat + kMarkLon + kEpLat + kEpLon;
  struct Case {
    int kind;
    std::string want;
  };
  // Kinds 1 and 3 list the lines, kind 2 leaves them out, and kind 4 labels the position DR and
  // adds the GPS position instead.
  const Case cases[] = {
      {1, header1 + "EP      " + pos + lops + CheckLine(header1 + posTexts + lopTexts)},
      {2, header2 + "EP      " + pos + CheckLine(header2 + posTexts)},
      {3, header3 + "EP      " + pos + lops + CheckLine(header3 + posTexts + lopTexts)},
      {4, header4 + "DR      " + pos + "GPS     " + kMarkLat + "   " + kMarkLon + "\n" +
              CheckLine(header4 + posTexts + kMarkLat + kMarkLon)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(FormatDrLogEntry(Entry(c.kind)), c.want);
  }
}

TEST(DrLogTest, CheckTextTakesTheGeneralNumberFormAndNoLopsWhenNoneChecked) {
  DrLogEntry e = Entry(3);
  e.lops.clear();
  // The checked text carries fifteen significant digits, enough to show the float's rounding.
  e.cogDeg = 359.9f;  // widened to double: 359.899993896484
  e.sogKn = 0;
  EXPECT_EQ(DrLogCheckedText(e),
            "Auto DR start from LOP's 19.12.26  09:05\n" + kEpLat + kEpLon + "359.899993896484" + "0");
  // Same minute, other position: same header, other check value.
  DrLogEntry other = e;
  other.position = kMark;
  EXPECT_NE(DrLogCheckValue(DrLogCheckedText(e)), DrLogCheckValue(DrLogCheckedText(other)));
}

class DrLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
  }
  // A hook left in place would make file writes in later tests fail, so it is removed even when a
  // test stops at a failed assertion.
  void TearDown() override {
    util::SetFileWriteFaultHook(nullptr);
    util::SetProgramFolder("");
  }
  std::string Read(const std::string& name) {
    std::string s;
    util::ReadFileString((folder_ / "Log" / name).string(), s);
    return s;
  }
  kovren::testing::TempFolder folder_;
};

TEST_F(DrLogFileTest, EntriesAreAppendedWithCrLfToTheFileOfTheirDayAcrossMidnight) {
  DrLogEntry late = Entry(2);
  // The two clocks are one minute apart but differ in day, month and year, so the entries must
  // land in two files.
  late.clock = Clock(26, 12, 31, 23, 59);
  DrLogEntry early = Entry(4);
  early.clock = Clock(27, 1, 1, 0, 0);
  ASSERT_TRUE(WriteDrLogEntry(late));
  ASSERT_TRUE(WriteDrLogEntry(late));
  ASSERT_TRUE(WriteDrLogEntry(early));
  std::string one = FormatDrLogEntry(late), crlf;
  // The formatter ends lines with a bare LF and the file holds CR LF, so the expected text is
  // converted here. The late entry was written twice and must appear twice, which shows appending
  // rather than replacing.
  for (char ch : one) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  EXPECT_EQ(Read("DR261231.txt"), crlf + crlf);
  const std::string next = Read("DR270101.txt");
  EXPECT_EQ(next.rfind("DR cancelled 01.01.27  00:00\r\n", 0), 0u) << next;
  EXPECT_EQ(DrLogFileName(Clock(99, 2, 3, 0, 0)), "\\Log\\DR990203.txt");
}

TEST_F(DrLogFileTest, ARefusedWriteReachesTheEventLogLibrary) {
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  // The library path has to be set before loading, since it leads the loader to the simulated
  // event log library.
  EventLog = win::EventLogLibrary::Load();
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(EventLog.Loaded()) << EventLog.LoadError();
  auto reset = EventLog.Library()->Get<win::sim::TroskELogSimReset>("TroskELogSimReset");
  auto count = EventLog.Library()->Get<win::sim::TroskELogSimCount>("TroskELogSimCount");
  auto message = EventLog.Library()->Get<win::sim::TroskELogSimMessage>("TroskELogSimMessage");
  ASSERT_TRUE(reset && count && message);
  // Clears the simulator's messages so that the count of exactly one below belongs to this write.
  reset();
  // Returning 0 lets a stage go on; only the write stage itself fails, with EIO.
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Write ? EIO : 0; });
  EXPECT_FALSE(WriteDrLogEntry(Entry(1)));
  ASSERT_EQ(count(), 1);
  char text[512] = {};
  message(0, text, sizeof text);
  EXPECT_EQ(std::string(text).rfind("file 001: cannot append to '", 0), 0u) << text;
  EXPECT_NE(std::string(text).find("DR261219.txt"), std::string::npos) << text;
  // Puts an unloaded library back into the shared object, so later tests do not log into the
  // simulator.
  EventLog = win::EventLogLibrary{};
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(DrLogTest, BearingListEntriesWithOneAndWithTwoBearings) {
  BearingEpEntry e;
  e.position = kEp;
  e.cogDeg = 90;
  e.sogKn = 10;
  e.observed = Clock(26, 12, 19, 8, 7);
  e.bearings = {{kMark, 12.3f, 4.5f}};
  // One blank separates date and time here, where the entries of the four kinds have two.
  const std::string header = "Estimated position (EP) added 19.12.26 08:07\n";
  const std::string ep = "EP      " + kEpLat + "   " + kEpLon + "\n";
  const std::string mark = kMarkLat + "   " + kMarkLon;
  // A single bearing yields an EBL and a VRM line at the same mark, so the mark's position enters
  // the checked text twice. The 9010 is course 90 followed by speed 10.
  EXPECT_EQ(FormatBearingEpEntry(e), header + ep + "EBL 1   " + mark + "   012.3\xB0\n" + "VRM 1   " + mark +
                                         "   4.50 NM\n" +
                                         CheckLine(header + kEpLat + kEpLon + "9010" + kMarkLat + kMarkLon + kMarkLat +
                                                   kMarkLon));
  e.bearings.push_back({kEp, 200, 1});
  // With two bearings each gets an EBL line and no range is printed, so the distance of 1 must not
  // show up.
  EXPECT_EQ(FormatBearingEpEntry(e), header + ep + "EBL 1   " + mark + "   012.3\xB0\n" + "EBL 2   " + kEpLat + "   " +
                                         kEpLon + "   200.0\xB0\n" +
                                         CheckLine(header + kEpLat + kEpLon + "9010" + kMarkLat + kMarkLon + kEpLat +
                                                   kEpLon));
}

}  // namespace
}  // namespace kovren
