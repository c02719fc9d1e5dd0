#include "tools/BearingFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

GeoPoint Deg(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

TBearings Line(int kind, double range, const std::string& note, bool selected = true) {
  TBearings b;
  b.From = Deg(58.900134, 10.661683);
  b.To = Deg(-33.5, -70.25);
  b.Time = util::EncodeDate(2026, 12, 19) + util::EncodeTime(10, 5, 7, 600);
  b.IsLop = kind == 2;
  b.Selected = selected;
  b.Kind = kind;
  b.Bearing = 123.456;
  b.Distance = range;
  b.Note = note;
  return b;
}

const std::string kHeaderLine = std::string(kBearingCsvHeader) + "\r\n";

TEST(BearingCsvTest, RowsAreWrittenInTheFileFormat) {
  const std::string text = FormatBearingCsv({Line(4, 1.2345, "Radar"), Line(1, 2, "x", false)}, true);
  EXPECT_EQ(text, kHeaderLine + "58.900134;010.661683;-33.500000;-70.250000;2026-12-19;10:05:07;0;4;123.5;2286;"
                                "\"Radar\"\r\n");
  EXPECT_EQ(FormatBearingCsv({Line(4, 1, ""), Line(1, 2, "", false)}, false).size() -
                FormatBearingCsv({Line(4, 1, "")}, false).size(),
            FormatBearingCsv({Line(1, 2, "")}, false).size() - kHeaderLine.size());
}

TEST(BearingCsvTest, ReadBackKeepsTheFilesRoundings) {
  std::vector<TBearings> table = {Line(4, 1.2345, "a;b"), Line(2, 0.5, "say \"hi\""), Line(3, 0, "OBD 07")};
  const BearingCsvRead read = ReadBearingCsv(FormatBearingCsv(table, false), true, 0);
  ASSERT_TRUE(read.headerOk);
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_TRUE(read.skipped.empty());
  for (int i = 0; i < 3; ++i) {
    const TBearings& b = read.lines[i];
    EXPECT_EQ(b.Id, i);
    EXPECT_FALSE(b.Selected);
    EXPECT_NEAR(nrm2deg(b.From.y), 58.900134, 1e-7);
    EXPECT_NEAR(nrm2deg(b.To.x), -70.25, 1e-7);
    EXPECT_NEAR(b.Bearing, 123.5, 1e-5);
    EXPECT_NEAR(b.Time, util::EncodeDate(2026, 12, 19) + util::EncodeTime(10, 5, 7, 0), 1e-9);
    EXPECT_EQ(b.Kind, table[i].Kind);
    EXPECT_EQ(b.IsLop, table[i].IsLop);
  }
  EXPECT_DOUBLE_EQ(read.lines[0].Distance, 2286 / 1852.0);
  EXPECT_EQ(read.lines[0].Note, "a;b");       // a ';' in the note comes back
  EXPECT_EQ(read.lines[1].Note, "say ");      // a quote cuts it
  EXPECT_EQ(read.lines[2].Note, "OBD 07");
}

// Metres read back and saved again stay the same metres (29 / 1852 * 1852
// lies just below 29); a range between whole metres is truncated.
TEST(BearingCsvTest, DistancesKeepTheirMetresFromSaveToSave) {
  for (int metres : {0, 29, 58, 116, 2286, 1852, 185200, 999999}) {
    SCOPED_TRACE(metres);
    TBearings b = Line(4, metres / 1852.0, "");
    const BearingCsvRead read = ReadBearingCsv(FormatBearingCsv({b}, false), true);
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(FormatBearingCsv(read.lines, false), FormatBearingCsv({b}, false));
    EXPECT_NE(FormatBearingCsv({b}, false).find(util::Format(";%d;", metres)), std::string::npos);
  }
  EXPECT_NE(FormatBearingCsv({Line(4, 1.2345, "")}, false).find(";2286;"), std::string::npos);  // 2286.29 m
}

TEST(BearingCsvTest, HeaderOnlyAndAWrongHeader) {
  BearingCsvRead read = ReadBearingCsv(kHeaderLine, true);
  EXPECT_TRUE(read.headerOk);
  EXPECT_TRUE(read.lines.empty());
  read = ReadBearingCsv(std::string(kBearingCsvHeader) + "\n", true);  // LF alone is taken
  EXPECT_TRUE(read.headerOk);
  read = ReadBearingCsv("from lat.;From lon.;To lat.;To lon.;Date;Time;LOP;Type;Brg;Dist mtr.;Note\r\n", true);
  EXPECT_FALSE(read.headerOk);
  // At start-up the first line is passed over unchecked.
  read = ReadBearingCsv("anything\n" + FormatBearingCsv({Line(1, 1, "")}, false).substr(kHeaderLine.size()), false);
  EXPECT_EQ(read.lines.size(), 1u);
}

// Rows outside the format are read to their bounds or skipped; a row with
// an impossible date or time ends the reading.
TEST(BearingCsvTest, MalformedRowsAreReadSafely) {
  const std::string good = "58.9;10.6;58.8;10.5;2026-04-30;23:59:59;1;2;045.0;1852;\"ok\"\n";
  struct Case {
    const char* name;
    std::string row;
    size_t lines;       // read from good + row + good
    size_t skipped;
    std::string note1;  // of the row itself when read
  };
  const std::string longNote(200, 'n');
  const Case cases[] = {
      {"missing fields", "58.9;10.6;58.8;2026-04-30\n", 2, 1, ""},
      {"empty row", "\n", 2, 1, ""},
      {"latitude beyond 90", "91;10.6;58.8;10.5;2026-04-30;23:59:59;1;2;045.0;1852;\"x\"\n", 2, 1, ""},
      {"type 9", "58.9;10.6;58.8;10.5;2026-04-30;23:59:59;1;9;045.0;1852;\"x\"\n", 2, 1, ""},
      {"not a number", "nan;10.6;58.8;10.5;2026-04-30;23:59:59;1;2;045.0;1852;\"x\"\n", 2, 1, ""},
      {"unclosed quote", "58.9;10.6;58.8;10.5;2026-04-30;23:59:59;1;2;045.0;1852;\"open note\r\n", 3, 0,
       "open note"},
      {"note over 79 in a long row", "1;2;3;4;2026-04-30;1:2:3;0;1;1;1;\"" + longNote + "\"\n", 3, 0,
       std::string(79, 'n')},
      {"row over 127 with no quote", "1;2;3;4;2026-04-30;1:2:3;0;1;1;1;" + std::string(300, '7') + "\n", 3, 0, ""},
      {"row over 127 cut before its fields", std::string(120, ' ') + "1;2;3;4;2026-04-30;1:2:3;0;1;1;1;\"x\"\n", 2, 1,
       ""},
      {"day 31 in April stops", "58.9;10.6;58.8;10.5;2026-04-31;00:00:00;1;2;045.0;1852;\"x\"\n", 1, 0, ""},
      {"hour 25 stops", "58.9;10.6;58.8;10.5;2026-04-30;25:00:00;1;2;045.0;1852;\"x\"\n", 1, 0, ""},
      {"month 13 stops", "58.9;10.6;58.8;10.5;2026-13-01;00:00:00;1;2;045.0;1852;\"x\"\n", 1, 0, ""},
      {"a NUL byte", std::string("58.9;10.6;\0;58.8\n", 17), 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BearingCsvRead read = ReadBearingCsv(kHeaderLine + good + c.row + good, false);
    EXPECT_EQ(read.lines.size(), c.lines);
    EXPECT_EQ(read.skipped.size(), c.skipped);
    if (c.skipped) EXPECT_EQ(read.skipped[0], "line 3: not a bearing row");
    if (c.lines == 1) EXPECT_EQ(read.stoppedAtLine, 3);
    if (c.lines == 3) EXPECT_EQ(read.lines[1].Note, c.note1);
    for (const TBearings& b : read.lines) EXPECT_LE(b.Note.size(), kBearingNoteLimit);
  }
}

TEST(BearingListingTest, SelectedLinesInFixedColumns) {
  const util::TFormatSettings saved = *util::GetFormatSettings();
  util::TFormatSettings fs = saved;
  fs.DateSeparator = '/';
  fs.TimeSeparator = ':';
  util::SetFormatSettings(fs);
  TBearings radar = Line(4, 1.5, "Range 1.50 NM");
  radar.From = Deg(58.900134, 10.661683);
  TBearings lop = Line(2, 0.4, "Light");
  const std::string text =
      FormatBearingListing({radar, Line(1, 1, "unselected", false), lop}, util::EncodeDate(2026, 12, 19));
  const std::string lines[] = {
      "Bearing list, " + util::FormatDateTime("dddddd  t", util::EncodeDate(2026, 12, 19)),
      "",
      "Time         Lat.         Lon.          Brg.    Rng.(NM)  LOP  Note",
      "19/12 10:05  58\xB0" "54.008'N  010\xB0" "39.700'E  123.5\xB0    1.50         ",
      "19/12 10:05  58\xB0" "54.008'N  010\xB0" "39.700'E  123.5\xB0             X   Light",
  };
  std::string expected;
  for (const std::string& l : lines) expected += l + "\r\n";
  EXPECT_EQ(text, expected);
  util::SetFormatSettings(saved);
}

}  // namespace
}  // namespace kovren
