/*
 * Builds routes and encoded replay files, runs the report writers of tools/LogbookReports.h on
 * them and compares the text they leave on disk. Data runs from LogbookVoyage, which strings
 * 20-byte records together, through Put into a temporary folder, then through a writer, Read and
 * LogbookLines back into lines without their line ends. The voyage follows a regular track, so the
 * minute alone tells where the ship was and distances can be worked out independently. The fixture
 * points the program folder, which is state of the whole process, at its temporary folder before a
 * test and resets it afterwards.
 */
#include "tools/LogbookReports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/TextFormats.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

constexpr uint32_t kLogbookAisTarget = 257000001;

// One replay record before encoding. The meaning of the 16-bit values depends on the kind: for the
// own ship a is the speed, b the course and c the heading, all in tenths, so 123, 450, 440 print
// as 12.3 kt, 045.0° and 044.0°. For a chart state a is the scale level and b holds the flag bits.
struct LogbookRec {
  uint16_t minute;
  uint32_t kind;
  double lat, lon;
  uint16_t a, b, c;
};

// Packs the fields without padding: minute at 0, kind at 2, longitude at 6, latitude at 10, then
// the 16-bit values at 14, 16 and 18. Longitude goes first here although the struct has latitude
// first. Copying the struct's memory would not do, because its doubles and alignment give another
// size and layout.
std::string EncodeLogbookRec(const LogbookRec& r) {
  std::string s(20, '\0');
  // Stores the low n bytes of v, lowest first, whatever the byte order of the machine: minute 1440
  // is 0x05A0 and becomes A0 05.
  const auto put = [&s](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, r.minute, 2);
  put(2, r.kind, 4);
  // The cast to unsigned keeps the bit pattern of a western or southern (negative) value, so the
  // shifts in put work on it unchanged.
  put(6, static_cast<uint32_t>(deg2nrm(r.lon)), 4);
  put(10, static_cast<uint32_t>(deg2nrm(r.lat)), 4);
  put(14, r.a, 2);
  put(16, r.b, 2);
  put(18, r.c, 2);
  return s;
}

// A ship steaming north on the meridian of 10° E from 58° N, 0.001° a
// minute, recorded every minute from `from` to `to` with its chart state
// and a target; `dayStart` is the minute count of the file's day since the
// voyage began.
std::string LogbookVoyage(int from, int to, int dayStart = 0) {
  std::string bytes;
  for (int m = from; m <= to; ++m) {
    // Minute 720 of the first day is 58.72°; with dayStart 1440 it is 60.16°. A file that
    // continues the voyage must pass 1440, or the ship would jump back 1.44° at midnight and spoil
    // the distances.
    const double lat = 58.0 + 0.001 * (dayStart + m);
    bytes += EncodeLogbookRec({static_cast<uint16_t>(m), kLogbookOwnShipKind, lat, 10.0, 123, 450, 440});
    bytes += EncodeLogbookRec({static_cast<uint16_t>(m), kLogbookChartStateKind, lat, 10.0, 5, 2 | 8, 0});
    // The target shares the file with the own ship so that a report that ignored the kind would
    // print extra lines and fail the line counts.
    bytes += EncodeLogbookRec({static_cast<uint16_t>(m), kLogbookAisTarget, lat + 0.01, 10.01, 80, 900, 90});
  }
  return bytes;
}

// The lines of a written report; every line end must be CR LF.
std::vector<std::string> LogbookLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // After a final CR LF `at` equals the size, the search finds nothing and no empty last line is
  // added, so the tests can count lines exactly. A rest without a line feed is kept as a line of
  // its own.
  while (at <= text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      if (at < text.size()) lines.push_back(text.substr(at));
      break;
    }
    EXPECT_TRUE(end > 0 && text[end - 1] == '\r') << "a bare line feed at " << end;
    lines.push_back(text.substr(at, end - at - 1));
    at = end + 1;
  }
  return lines;
}

class LogbookReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no report is attempted without a
    // folder.
    ASSERT_TRUE(folder_.ok());
    for (const char* f : {"log", "Replay"}) std::filesystem::create_directories(folder_ / f);
    // LogbookReplayPath takes a date and no folder; its result lies under the folder set here.
    util::SetProgramFolder(folder_.str());
  }
  void TearDown() override { util::SetProgramFolder(""); }

  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = (folder_ / name).string();
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(util::WriteFileAtomic(path, bytes).ok());
    return path;
  }
  std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(util::ReadFileString(path, text).ok()) << path;
    return text;
  }
  // The name and MMSI repeat the values in header_ and must change with them. The date goes
  // through the formatter with the same pattern, so the comparison does not depend on how a date
  // is spelled.
  std::string HeaderOf(const char* title) {
    return std::string(title) + "KOVREN  mmsi:257123450  " + util::FormatDateTime("dddddd", header_.logDate);
  }
  // The own-ship lines of a report: those that begin with a time.
  static std::vector<std::string> TimeLines(const std::vector<std::string>& lines) {
    // A leading digit and a colon at index 2 pick "12:00 ..." and pass over headings, chart lines
    // and distances. The size is tested first so that l[2] exists, and the cast is there because a
    // byte such as \xB0 can be negative as a char, which isdigit does not accept.
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.size() > 5 && l[2] == ':' && std::isdigit(static_cast<unsigned char>(l[0]))) out.push_back(l);
    return out;
  }

  testing::TempFolder folder_{"kovren-logbook"};
  LogbookHeader header_{"KOVREN", 257123450, util::EncodeDate(2026, 12, 19)};
  std::string out_ = (std::filesystem::temp_directory_path() / "unused").string();
};

TEST(LogbookTexts, PositionsAndScales) {
  struct Pos {
    double deg;
    bool lon;
    const char* text;
  };
  // The literals are split after \xB0 because a hex escape takes in the hex digits that follow it;
  // "\xB054" would be read as one escape. The degree sign is a single byte, which makes each text
  // 12 characters long.
  const Pos positions[] = {{58 + 54.008 / 60, false, " 58\xB0" "54.008'N"},
                           {10 + 39.702 / 60, true, "010\xB0" "39.702'E"},
                           {-33.5, false, " 33\xB0" "30.000'S"},
                           {-170.25, true, "170\xB0" "15.000'W"},
                           {10.0, true, "010\xB0" "00.000'E"}};
  for (const Pos& p : positions) {
    const std::string t = p.lon ? LogbookLonText(deg2nrm(p.deg)) : LogbookLatText(deg2nrm(p.deg));
    EXPECT_EQ(t, p.text) << p.deg;
    EXPECT_EQ(t.size(), 12u);
  }
  // Levels 0..13 as the table has them, the small scales in the same
  // column, a level beyond the table marked.
  const char* scales[] = {"   1:1500 ", "   1:3000 ", "   1:5000 ", "   1:7500 ", "  1:10000 ", "  1:15000 ",
                          "  1:22000 ", "  1:30000 ", "  1:50000 ", "  1:75000 ", " 1:100000 ", " 1:150000 ",
                          " 1:200000 ", " 1:300000 ", " 1:500000 ", "     1:1M ", "     1:3M ", "    1:10M ",
                          "    1:20M ", "    1:40M ", "   1:100M ", "        ? "};
  for (int level = 0; level < 22; ++level) {
    EXPECT_EQ(LogbookScaleText(level), scales[level]) << level;
    // The fixed width keeps the flag columns of a chart line in place: level 5 gives "  1:15000 "
    // and level 14 " 1:500000 ".
    EXPECT_EQ(LogbookScaleText(level).size(), 10u) << level;
  }
}

TEST_F(LogbookReportsTest, RouteOfOneWaypointListsItWithAZeroTotal) {
  static R_typ route;
  route = R_typ{};
  route.number = 5;
  route.state = 1;
  route.count = 1;
  std::snprintf(route.name, sizeof route.name, "Lead");
  // GeoPoint takes longitude first, while the listing prints latitude first.
  route.wp[0].pos = GeoPoint{deg2nrm(10 + 39.702 / 60), deg2nrm(58 + 54.008 / 60)};
  const util::TDateTime now = util::EncodeDate(2026, 12, 19) + util::EncodeTime(9, 5, 0, 0);
  const std::string out = (folder_ / "log" / "route.txt").string();
  WriteRouteListing(route, out, now);
  const std::string expected = util::FormatDateTime("dddddd", now) + "  " + util::FormatDateTime("t", now) +
                               "\r\n\r\nLead\r\n\r\n"
                               "WP    Lat.          Lon.          Dist.   Brg."
                               "    Spd.   Lane   Turn  Delay  Leg time\r\n"
                               "001:  58\xB0" "54.008'N  010\xB0" "39.702'E\r\n\r\n"
                               "Total:" + std::string(30, ' ') + "0.0 Nm" + std::string(35, ' ') + "0min00s\r\n";
  EXPECT_EQ(Read(out), expected);

  // A route not complete (state 2) or without a number is not listed.
  std::filesystem::remove(out);
  // The file was removed beforehand, so its absence at the end shows that neither call wrote one.
  // Each call breaks a single condition: the number is still 5 with state 2, and the state is back
  // at 1 with number 0.
  route.state = 2;
  WriteRouteListing(route, out, now);
  route.state = 1;
  route.number = 0;
  WriteRouteListing(route, out, now);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(LogbookReportsTest, RouteDefaultsOfZeroAreListedButTheRouteKeepsThem) {
  static R_typ route;
  route = R_typ{};
  route.number = 7;
  route.state = 1;
  route.count = 3;
  // The points lie 0.1° (6 NM) apart, but the legs below are given as 8.0 and 5.0 NM. The listing
  // must therefore take its distances from the stored fields and not from the positions.
  for (int i = 0; i < 3; ++i) route.wp[i].pos = GeoPoint{deg2nrm(10.0), deg2nrm(58.0 + i * 0.1)};
  route.wp[0].rlDistance = 8.0f;
  route.wp[0].course = 5.5f;
  route.wp[0].delay = 30;  // 8.0 kn, 0.10 NM and 0.10 NM from the defaults
  route.wp[1].rlDistance = 5.0f;
  route.wp[1].course = 0.0f;
  // Speed is stored in tenths of a knot and lane in hundredths of a mile: 100 lists as 10.0 and 25
  // as 0.25. The turn stays 0 and is listed with its default, 0.10.
  route.wp[1].speed = 100;
  route.wp[1].lane = 25;
  const std::string out = (folder_ / "log" / "route.txt").string();
  WriteRouteListing(route, out, util::EncodeDate(2026, 12, 19));
  const std::vector<std::string> lines = LogbookLines(Read(out));
  // Date, empty line, heading, three waypoints, empty line and total. The route has no name, so
  // the name line and the empty line after it are missing and the first waypoint stands at index
  // 3.
  ASSERT_EQ(lines.size(), 8u) << Read(out);
  // Number, latitude and longitude fill the first 31 columns (5 + 12 + 2 + 12); the leg data
  // follows. 8.0 NM at the default 8.0 kn takes one hour.
  EXPECT_EQ(lines[3].substr(31), "     8.0   005.5\xB0   8.0   0.10   0.10    30   1hr00min");
  EXPECT_EQ(lines[4].substr(31), "     5.0   000.0\xB0  10.0   0.25   0.10     0   30min00s");
  EXPECT_EQ(lines[5].size(), 31u) << "the last waypoint without leg data";
  // 1 h + 30 min stay + 30 min.
  EXPECT_EQ(lines[7], "Total:" + std::string(29, ' ') + "13.0 Nm" + std::string(35, ' ') + "2hr00min");
  // The defaults are used for the listing alone; the caller's route must come back with its zeros.
  EXPECT_EQ(route.stdSpeed, 0);
  EXPECT_EQ(route.stdLane, 0);
  EXPECT_EQ(route.stdTurn, 0);
}

// A waypoint's text: up to 11 pieces, a line feed within 86 characters
// ends one, a longer rest is cut at 85; blanks at both ends and carriage
// returns go.
TEST_F(LogbookReportsTest, WaypointTextsAreListedInPieces) {
  struct Case {
    std::string notes;
    std::vector<std::string> pieces;
  };
  std::string twelve;
  std::vector<std::string> eleven;
  for (int i = 1; i <= 12; ++i) {
    twelve += "line " + std::to_string(i) + "\n";
    if (i <= 11) eleven.push_back("line " + std::to_string(i));
  }
  // In the fourth case the line feed is the 87th character, outside the 86 that are searched, so
  // the text is cut after 85 and the last x becomes a piece of its own. The leading line feeds
  // before "Buoy" give no empty lines, and the twelfth line of `twelve` is dropped.
  const Case cases[] = {
      {std::string(200, 'a'), {std::string(85, 'a'), std::string(85, 'a'), std::string(30, 'a')}},
      {"  Pilot on board\r\nVHF 12  ", {"Pilot on board", "VHF 12"}},
      {"\n\nBuoy", {"Buoy"}},
      {std::string(86, 'x') + "\ny", {std::string(85, 'x'), "x", "y"}},
      {twelve, eleven},
      {"", {}},
  };
  static R_typ route;
  for (const Case& c : cases) {
    // The route is static and keeps its contents between rounds, so it is reset before each case.
    route = R_typ{};
    route.number = 3;
    route.state = 1;
    route.count = 1;
    route.wp[0].notes = c.notes;
    const std::string out = (folder_ / "log" / "route.txt").string();
    WriteRouteListing(route, out, util::EncodeDate(2026, 12, 19));
    const std::vector<std::string> lines = LogbookLines(Read(out));
    // Date line, empty line, heading; then the pieces up to "001:".
    std::vector<std::string> pieces;
    for (size_t i = 3; i < lines.size() && lines[i].rfind("001:", 0) != 0; ++i) pieces.push_back(lines[i]);
    EXPECT_EQ(pieces, c.pieces) << c.notes;
  }
}

TEST_F(LogbookReportsTest, TwentyMinuteLogOfADayOfRecordsHas72Lines) {
  // A cut record at the end (a crash during an append) ends the file.
  const std::string replay = Put("Replay/261219.rpl", LogbookVoyage(0, 1439) + std::string(7, '\x05'));
  const std::string out = (folder_ / "log" / "log20min.txt").string();
  Write20MinLog(replay, out, header_);
  const std::vector<std::string> lines = LogbookLines(Read(out));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], HeaderOf("20 min. log "));
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "time    Lat.          Lon.           Crs.     Hdg.     Spd.");
  ASSERT_EQ(lines.size(), 3u + 72u);
  EXPECT_EQ(lines[3], "00:00   58\xB0" "00.000'N   010\xB0" "00.000'E   045.0\xB0   044.0\xB0   12.3 kt");
  // Three lines an hour: i = 4 is 01:20 and i = 71 is 23:40.
  for (int i = 0; i < 72; ++i) EXPECT_EQ(lines[3 + i].substr(0, 5), util::Format("%02d:%02d", i / 3, i % 3 * 20));

  // A day whose records begin at 00:07 lists 00:07 and then 00:20; a
  // record of minute 1440 (no minute of a day) ends the file.
  const std::string past =
      LogbookVoyage(7, 45) + EncodeLogbookRec({1440, kLogbookOwnShipKind, 58, 10, 1, 1, 1}) + LogbookVoyage(100, 200);
  Write20MinLog(Put("Replay/261218.rpl", past), out, header_);
  const std::vector<std::string> later = TimeLines(LogbookLines(Read(out)));
  // Had reading gone on past minute 1440, the records of minutes 100 to 200 would have added lines
  // such as 02:00.
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(later[0].substr(0, 5), "00:07");
  EXPECT_EQ(later[1].substr(0, 5), "00:20");
  EXPECT_EQ(later[2].substr(0, 5), "00:40");
}

// The watch distances and the total of a noon report's text.
struct LogbookNoonDistances {
  std::vector<double> watches;
  // -1 tells a report without a total line from one whose total is 0.
  double total = -1;
};

LogbookNoonDistances LogbookDistancesOf(const std::vector<std::string>& lines) {
  LogbookNoonDistances d;
  for (const std::string& l : lines) {
    // Both labels are 16 characters long; stod reads the number after them and ignores whatever
    // follows it.
    if (l.rfind("Distance watch: ", 0) == 0) d.watches.push_back(std::stod(l.substr(16)));
    if (l.rfind("Distance total: ", 0) == 0) d.total = std::stod(l.substr(16));
  }
  return d;
}

TEST_F(LogbookReportsTest, NoonReportWithoutTheDayBeforeListsTheAfternoon) {
  const std::string today = Put("Replay/261219.rpl", LogbookVoyage(0, 1439));
  const std::string out = (folder_ / "log" / "logNoon.txt").string();
  // The file of the day before is named but never written, so the report has to manage with the
  // log date alone.
  WriteNoonReport(today, (folder_ / "Replay" / "261218.rpl").string(), out, header_, -1);
  const std::vector<std::string> lines = LogbookLines(Read(out));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], HeaderOf("Noon report ") + "  (-1h)");
  const std::vector<std::string> hours = TimeLines(lines);
  ASSERT_EQ(hours.size(), 12u);
  // The zone of -1 appears in the heading, yet the hours are those of the records and are not
  // shifted.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(hours[i].substr(0, 5), util::Format("%02d:00", 12 + i));
  const LogbookNoonDistances d = LogbookDistancesOf(lines);
  ASSERT_EQ(d.watches.size(), 3u) << "after 16:00, after 20:00 and at the end";
  // 0.06° of latitude an hour: 12:00 to 23:00 along the meridian.
  const double whole =
      InvPosComputation(GeoPoint{deg2nrm(10.0), deg2nrm(58.72)}, GeoPoint{deg2nrm(10.0), deg2nrm(59.38)});
  // The track keeps to one meridian, so the hourly legs add up to the distance between the end
  // points, 0.66° or about 39.6 NM. The tolerance leaves room for a figure rounded to a tenth.
  EXPECT_NEAR(d.total, whole, 0.051);
  EXPECT_NEAR(d.watches[0] + d.watches[1] + d.watches[2], d.total, 0.151);
}

TEST_F(LogbookReportsTest, NoonReportOverTwoDaysListsTwentyFourHoursAndSixWatches) {
  const std::string before = Put("Replay/261218.rpl", LogbookVoyage(0, 1439));
  // The minutes start again at 0 in the new file while the latitude runs on from the day before.
  const std::string today = Put("Replay/261219.rpl", LogbookVoyage(0, 1439, 1440));
  const std::string out = (folder_ / "log" / "logNoon.txt").string();
  WriteNoonReport(today, before, out, header_, 0);
  const std::vector<std::string> lines = LogbookLines(Read(out));
  const std::vector<std::string> hours = TimeLines(lines);
  ASSERT_EQ(hours.size(), 24u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(hours[i].substr(0, 5), util::Format("%02d:00", (12 + i) % 24));
  // Watches close after the 16, 20, 00, 04 and 08 lines; the last leg ends
  // at 12:00 of the log date, which is not listed.
  const LogbookNoonDistances d = LogbookDistancesOf(lines);
  ASSERT_EQ(d.watches.size(), 6u);
  double sum = 0;
  for (double w : d.watches) sum += w;
  EXPECT_NEAR(sum, d.total, 0.31);
  const double whole =
      InvPosComputation(GeoPoint{deg2nrm(10.0), deg2nrm(58.72)}, GeoPoint{deg2nrm(10.0), deg2nrm(60.16)});
  EXPECT_NEAR(d.total, whole, 0.051);
  // The first watch covers 4 of the 24 hours at constant speed, hence a sixth of the total.
  EXPECT_NEAR(d.watches[0], d.total / 6, 0.2) << "12:00 to 16:00 of the day before";
}

// A day before that ends in the evening (the station switched off at
// 20:30) hands over to the log date's morning, not to its evening.
TEST_F(LogbookReportsTest, NoonReportAfterAnEveningOffListsTheMorning) {
  const std::string before = Put("Replay/261218.rpl", LogbookVoyage(0, 1230));
  const std::string today = Put("Replay/261219.rpl", LogbookVoyage(0, 1439, 1440));
  const std::string out = (folder_ / "log" / "logNoon.txt").string();
  WriteNoonReport(today, before, out, header_, 0);
  const std::vector<std::string> hours = TimeLines(LogbookLines(Read(out)));
  std::vector<std::string> expected;
  for (int h = 12; h <= 20; ++h) expected.push_back(util::Format("%02d:00", h));
  for (int h = 0; h <= 11; ++h) expected.push_back(util::Format("%02d:00", h));
  std::vector<std::string> got;
  for (const std::string& l : hours) got.push_back(l.substr(0, 5));
  // The day before gives 12:00 to 20:00; 21:00 to 23:00 have no records and must not be filled
  // from the log date's evening, although its file holds those hours.
  EXPECT_EQ(got, expected);
  const LogbookNoonDistances d = LogbookDistancesOf(LogbookLines(Read(out)));
  const double whole =
      InvPosComputation(GeoPoint{deg2nrm(10.0), deg2nrm(58.72)}, GeoPoint{deg2nrm(10.0), deg2nrm(60.16)});
  EXPECT_NEAR(d.total, whole, 0.051) << "the leg over the night included";
}

TEST_F(LogbookReportsTest, EcdisLogListsOneHourOfOwnShipChartAndOffset) {
  std::string bytes = LogbookVoyage(0, 59);
  bytes += EncodeLogbookRec({60, kLogbookOwnShipKind, 58.5, 10.5, 100, 100, 100});
  bytes += EncodeLogbookRec({60, kLogbookChartStateKind, 58.5, 10.5, 14, 1 | 4 | 32, 0});
  // An offset record carries a shift in place of a position: 0.001° prints as 0.060' N and -0.002°
  // as 0.120' W, which also takes a negative value through the encoding.
  bytes += EncodeLogbookRec({60, kLogbookOffsetKind, 0.001, -0.002, 14, 1 | 4 | 32, 0});
  bytes += EncodeLogbookRec({60, kLogbookAisTarget, 58.6, 10.6, 1, 1, 1});
  // Minute 120 is the first beyond hour 1 and has to stand before the next voyage. Minutes 100 to
  // 110 belong to hour 1 by their number and would add 22 lines if reading went on.
  bytes += EncodeLogbookRec({120, kLogbookOwnShipKind, 59.0, 11.0, 1, 1, 1});
  bytes += LogbookVoyage(100, 110);  // after the hour's end: never read
  const std::string replay = Put("Replay/261219.rpl", bytes);
  const std::string out = (folder_ / "log" / "logDetail.txt").string();
  WriteEcdisLog(replay, out, header_, 1);
  const std::vector<std::string> lines = LogbookLines(Read(out));
  const std::vector<std::string> expected = {
      HeaderOf("Ecdis log "),
      "",
      "time    Lat.          Lon.           Crs.     Hdg.     Spd.",
      "center  Lat.          Lon.         Scale   Auto ENC S52 Pri GPS",
      "",
      "01:00   58\xB0" "30.000'N   010\xB0" "30.000'E   010.0\xB0   010.0\xB0   10.0 kt",
      "chart   58\xB0" "30.000'N   010\xB0" "30.000'E 1:500000  -   -   X   X   -",
      "offset  00\xB0" "00.060'N   000\xB0" "00.120'W",
  };
  EXPECT_EQ(lines, expected);

  // Hour 0: the chart-state flags of the voyage (Auto and ENC).
  WriteEcdisLog(replay, out, header_, 0);
  const std::vector<std::string> first = LogbookLines(Read(out));
  // Sixty minutes with an own-ship and a chart line each, after five heading lines; the target
  // records leave no trace. The exact count also shows that the second report replaced the first
  // in the same file.
  ASSERT_EQ(first.size(), 5u + 120u);
  EXPECT_EQ(first[6], "chart   58\xB0" "00.000'N   010\xB0" "00.000'E  1:15000  X   X   -   -   -");

  // An hour without records: the header and the two column headings.
  WriteEcdisLog(replay, out, header_, 5);
  EXPECT_EQ(LogbookLines(Read(out)), std::vector<std::string>(expected.begin(), expected.begin() + 5));
}

// A source that cannot be opened leaves the output file as it was.
TEST_F(LogbookReportsTest, AMissingSourceLeavesTheOutputAsItWas) {
  const std::string missing = (folder_ / "Replay" / "261201.rpl").string();
  // The output exists beforehand with known contents, so a writer that emptied it before trying
  // its source would be caught by the comparison after the four calls.
  const std::string out = Put("log/report.txt", "earlier text\r\n");
  Write20MinLog(missing, out, header_);
  WriteNoonReport(missing, missing, out, header_, 0);
  WriteEcdisLog(missing, out, header_, 3);
  WriteEncUsageLog((folder_ / "log" / "ENCused.dat").string(), out, header_);
  EXPECT_EQ(Read(out), "earlier text\r\n");
  EXPECT_EQ(LogbookReplayPath(util::EncodeDate(2026, 1, 2)), (folder_ / "Replay" / "260102.rpl").string());
}

}  // namespace
}  // namespace kovren
