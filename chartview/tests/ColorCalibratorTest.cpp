// The colour calibration over colour files written by the project's colour
// file writer: the kernel's S-52 colours come back from the sRGB display's
// colour tables within one level, a display with other phosphors gets its
// own levels for the same colours, the sources are taken in their order,
// and bad monitor files fail with result 1, an empty list and their
// diagnostic line.
#include "chartview/ColorCalibrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "chartview/tools/ColourFileWriter.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/S52Colours.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
namespace s52 = zeza::s52;

class ColorCalibratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    util::SetProgramFolder(tmp_.str());
    ASSERT_TRUE(colourfiles::WriteColourFolder(Colour(""), colourfiles::SrgbDisplay()).ok());
    util::SetDebugOutputHook([this](std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override {
    util::SetDebugOutputHook(nullptr);
    util::SetProgramFolder("");
  }
  std::string Colour(const std::string& name) const { return (tmp_ / "Color" / name).string(); }
  // Leaves only the monitor and colour files: the tables are computed.
  void RemovePalettes() {
    for (const char* kind : {"S52-", "INT1-", "Auto_S52-"})
      for (const char* mode : {"DAY", "DUSK", "NIGHT"}) fs::remove(Colour(std::string(kind) + mode + ".PAL"));
  }
  std::string Read(const std::string& name) const {
    std::string text;
    util::ReadFileString(Colour(name), text);
    return text;
  }
  void Write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(util::WriteFileAtomic(Colour(name), text).ok());
  }
  // Replaces the first `from` in DAY.MON.
  void EditMonitor(const std::string& from, const std::string& to) {
    std::string text = Read("DAY.MON");
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    Write("DAY.MON", text);
  }
  bool Logged(const std::string& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }
  // The colour of each token number of a list.
  static std::map<int, COLORREF> ByNumber(const std::vector<tagCALCOLOR>& list) {
    std::map<int, COLORREF> out;
    for (const tagCALCOLOR& c : list) out[c.ColourTokenNumber] = c.colour;
    return out;
  }

  testing::TempFolder tmp_{"colours"};
  std::vector<std::string> lines_;
};

int Channel(COLORREF c, int channel) { return static_cast<int>((c >> (8 * channel)) & 0xFF); }

TEST_F(ColorCalibratorTest, TheSrgbTablesGiveTheKernelColoursBackWithinOneLevel) {
  RemovePalettes();
  // Modes 3 and 4 are the kernel's numbers of dusk and night.
  const struct {
    unsigned mode;
    int palette;
  } modes[] = {{0, s52::DAY_BRIGHT}, {1, s52::DUSK}, {2, s52::NIGHT}, {3, s52::DUSK}, {4, s52::NIGHT}};
  for (uint8_t int1 : {0, 1}) {
    for (const auto& m : modes) {
      SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " int1 " << int(int1));
      std::vector<tagCALCOLOR> list{{5, 5}};
      ASSERT_EQ(ColorCalibrator::GetCalibratedTable(m.mode, &list, int1), 0);
      ASSERT_EQ(list.size(), static_cast<size_t>(s52::kColourCount));
      for (const tagCALCOLOR& c : list) {
        ASSERT_GE(c.ColourTokenNumber, 0);
        const COLORREF kernel = s52::DefaultColour(m.palette, c.ColourTokenNumber);
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_LE(std::abs(Channel(c.colour, ch) - Channel(kernel, ch)), 1)
              << s52::ColourName(c.ColourTokenNumber) << " channel " << ch;
        EXPECT_EQ(c.colour >> 24, 0u);
      }
    }
  }
  // One report per computed table, in the palette layout.
  for (const char* report : {"S52-DAY.CAL", "S52-DUSK.CAL", "S52-NIGHT.CAL", "INT1-DAY.CAL", "INT1-NIGHT.CAL"})
    EXPECT_TRUE(fs::exists(Colour(report))) << report;
  auto fromReport = ColorCalibrator::ReadPalFile(Colour("S52-DUSK.CAL"), "DUSK");
  ASSERT_TRUE(fromReport.has_value());
  std::vector<tagCALCOLOR> viaReport, computed;
  ColorCalibrator::TableToCalColors(&*fromReport, &viaReport);
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(1, &computed, 0), 0);
  EXPECT_EQ(ByNumber(viaReport), ByNumber(computed));
}

TEST_F(ColorCalibratorTest, AnotherDisplayGetsLevelsThatShowTheSameColours) {
  RemovePalettes();
  const std::string wide = Read("WIDE.MON");
  ASSERT_FALSE(wide.empty());
  Write("DAY.MON", wide);
  std::vector<tagCALCOLOR> list;
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  ASSERT_EQ(list.size(), static_cast<size_t>(s52::kColourCount));
  const colourfiles::Display srgb = colourfiles::SrgbDisplay();
  const colourfiles::Display other = colourfiles::WideGamutDisplay();
  int differing = 0;
  for (const tagCALCOLOR& c : list) {
    const COLORREF kernel = s52::DefaultColour(s52::DAY_BRIGHT, c.ColourTokenNumber);
    if (c.colour != kernel) ++differing;
    // The wide display shows the levels as the sRGB display shows the
    // kernel colour: the same XYZ within the table's interpolation (17
    // rows: straight lines under the dark end of the curve).
    const auto want = colourfiles::ColourXYZ(srgb, kernel);
    const auto got = colourfiles::ColourXYZ(other, c.colour);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(got[i], want[i], 0.03 * want[1] + 0.15) << s52::ColourName(c.ColourTokenNumber) << " " << i;
  }
  EXPECT_GT(differing, 50) << "other phosphors and curve need other levels";
  // The saturated green needs less green drive on the wider green phosphor.
  const COLORREF green = ByNumber(list)[s52::CHGRN];
  EXPECT_LT(Channel(green, 1), Channel(s52::DefaultColour(s52::DAY_BRIGHT, s52::CHGRN), 1));
}

// The colour files written for the wide display: their palettes are the
// calibration the monitor and colour files give.
TEST_F(ColorCalibratorTest, PalettesWrittenForAMonitorAreItsCalibration) {
  ASSERT_TRUE(colourfiles::WriteColourFolder(Colour(""), colourfiles::WideGamutDisplay()).ok());
  EXPECT_EQ(Read("DAY.MON"), Read("WIDE.MON"));
  for (unsigned mode : {0u, 1u, 2u}) {
    SCOPED_TRACE(mode);
    std::vector<tagCALCOLOR> fromPalette, computed;
    ASSERT_EQ(ColorCalibrator::GetCalibratedTable(mode, &fromPalette, 1), 0);
    RemovePalettes();
    ASSERT_EQ(ColorCalibrator::GetCalibratedTable(mode, &computed, 1), 0);
    EXPECT_EQ(ByNumber(fromPalette), ByNumber(computed));
    ASSERT_TRUE(colourfiles::WriteColourFolder(Colour(""), colourfiles::WideGamutDisplay()).ok());
  }
}

TEST_F(ColorCalibratorTest, SourcesAreTakenInTheirOrder) {
  // The profile palette wins for S-52; nothing else is opened.
  std::string day = Read("S52-DAY.PAL");
  std::string changed = day;
  const std::string nodta = "NODTA;NODTA;0.2961;0.3249;35.0781;163;180;183;";
  ASSERT_NE(day.find(nodta), std::string::npos);
  changed.replace(changed.find(nodta), nodta.size(), "NODTA;NODTA;0.2961;0.3249;35.0781;1;2;3;");
  Write("Auto_S52-DAY.PAL", changed);
  fs::remove(Colour("S52-DAY.PAL"));
  fs::remove(Colour("DAY.MON"));
  fs::remove(Colour("S52-DAY.COL"));
  std::vector<tagCALCOLOR> list;
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  EXPECT_EQ(ByNumber(list)[s52::NODTA], RGB(1, 2, 3));
  // INT-1 never looks at the profile palette.
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 1), 0);
  EXPECT_EQ(ByNumber(list)[s52::NODTA], RGB(163, 180, 183));
  // A profile palette without its end line is refused and the next source
  // serves.
  Write("S52-DAY.PAL", day);
  std::string cut = changed.substr(0, changed.find("BKAJ2"));
  Write("Auto_S52-DAY.PAL", cut);
  lines_.clear();
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  EXPECT_TRUE(Logged("<ColorCalibrator ReadPalFile> premature end of file."));
  EXPECT_EQ(ByNumber(list)[s52::NODTA], RGB(163, 180, 183));
}

TEST_F(ColorCalibratorTest, TokenNumbers) {
  const struct {
    const char* token;
    int number;
  } cases[] = {{"NODTA", 0},  {"CHWHT", 11}, {"LANDA", 21}, {"LAND2", 63}, {"LANDF", 22}, {"OUTLL", 57},
               {"RES01", 58}, {"RES03", 60}, {"RES04", 61}, {"BKAJ1", 61}, {"RES05", 62}, {"BKAJ2", 62},
               {"landa", -1}, {"XXXXX", -1}, {"", -1},     {"NODTA ", -1}};
  for (const auto& c : cases) EXPECT_EQ(ColorCalibrator::ColourTokenNumber(c.token), c.number) << c.token;
  // An unknown token stays in the list with -1.
  Write("S52-DAY.PAL", "Table: DAY\r\n\r\nABCDE;x;0.3;0.3;1;1;2;3\r\nRES04;r;0.3;0.3;1;4;5;6\r\nBKAJ2;b;0.3;0.3;1;7;8;9\r\n");
  std::vector<tagCALCOLOR> list;
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].ColourTokenNumber, -1);
  EXPECT_EQ(list[0].colour, RGB(1, 2, 3));
  EXPECT_EQ(list[1].ColourTokenNumber, 61);
  EXPECT_EQ(list[2].ColourTokenNumber, 62);
}

TEST_F(ColorCalibratorTest, ModesOutsideTheTableAndAMissingListFail) {
  std::vector<tagCALCOLOR> list{{1, 1}};
  EXPECT_EQ(ColorCalibrator::GetCalibratedTable(5, &list, 0), 1);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Logged("<ColorCalibrator GetCalibratedTable> Error: cannot read configuration file"));
  EXPECT_EQ(ColorCalibrator::GetCalibratedTable(0, nullptr, 0), 1);
  EXPECT_TRUE(Logged("<ColorCalibrator GetCalibratedTable> Error: colTable pointer was NULL"));
}

// Monitor files that cannot give a calibration: result 1, an empty list
// and the log line of the first piece missing. Zero divisors and counts
// outside 1..255 are among them.
TEST_F(ColorCalibratorTest, BadMonitorFilesFailWithTheirLine) {
  const std::string config = "<ColorCalibrator GetCalibratedTable> Error: cannot read configuration file";
  const std::string phosphors = "<ColorCalibrator GetCalibratedTable> Error: cannot read phosphor chromticities";
  const std::string luminance =
      "<ColorCalibrator GetCalibratedTable> Error: cannot read luminance configuration information";
  const std::string normal = "<ColorCalibrator GetCalibratedTable> Error: cannot create normal matrix";
  const std::string inverted = "<ColorCalibrator GetCalibratedTable> Error: cannot create inverted matrix";
  const struct {
    const char* what;
    const char* from;
    const char* to;
    std::string line;
  } cases[] = {
      {"spaces around =", "count=255", "count = 255", config},
      {"capital key", "count=255", "Count=255", config},
      {"count 0", "count=255", "count=0", config},
      {"count 256", "count=255", "count=256", config},
      {"negative count", "count=255", "count=-4", config},
      {"count not a number", "count=255", "count=many", config},
      {"no coord", "coord=xy", "coordinates=xy", phosphors},
      {"no xr", "xr=", "xred=", phosphors},
      {"uv with a zero denominator", "coord=xy\r\n", "coord=uv\r\n", phosphors},
      {"fewer levels than the count", "255=", "255x=", luminance},
      {"more levels than the count", "count=255", "count=254", luminance},
      {"a level without its blue", "[blue luminance]\r\n0=", "[blue luminance]\r\n0x=", luminance},
      {"a phosphor y of 0", "yg=0.600000", "yg=0", normal},
      {"equal phosphors", "xg=0.300000\r\nyg=0.600000", "xg=0.640000\r\nyg=0.330000", inverted},
  };
  RemovePalettes();
  const std::string original = Read("DAY.MON");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("DAY.MON", original);
    if (std::string(c.what) == "uv with a zero denominator") {
      // u' = 2, v' = 1.5 gives 6u' - 16v' + 12 = 0.
      EditMonitor("coord=xy\r\n", "coord=uv\r\n");
      EditMonitor("xr=0.640000\r\nyr=0.330000", "xr=2\r\nyr=1.5");
    } else {
      EditMonitor(c.from, c.to);
    }
    lines_.clear();
    std::vector<tagCALCOLOR> list{{1, 1}};
    EXPECT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 1);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(Logged(c.line)) << (lines_.empty() ? "(nothing logged)" : lines_.back());
    EXPECT_FALSE(fs::exists(Colour("S52-DAY.CAL"))) << "no report of a failed computation";
  }
  // A colour with chromaticity y = 0 cannot be turned into XYZ.
  Write("DAY.MON", original);
  const std::string colours = Read("S52-DAY.COL");
  std::string zeroY = colours;
  const size_t chred = zeroY.find("CHRED");
  const size_t y = zeroY.find('\x1F', chred) + 1;
  zeroY.replace(y, zeroY.find('\x1F', y) - y, "0");
  Write("S52-DAY.COL", zeroY);
  lines_.clear();
  std::vector<tagCALCOLOR> zeroList{{1, 1}};
  EXPECT_EQ(ColorCalibrator::GetCalibratedTable(0, &zeroList, 0), 1);
  EXPECT_TRUE(zeroList.empty());
  EXPECT_TRUE(Logged("<ColorCalibrator GetCalibratedTable> Error: cannot calibrate colour CHRED"));
  EXPECT_FALSE(fs::exists(Colour("S52-DAY.CAL")));
  Write("S52-DAY.COL", colours);
  // A missing colour file.
  fs::remove(Colour("S52-DAY.COL"));
  lines_.clear();
  std::vector<tagCALCOLOR> list;
  EXPECT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 1);
  EXPECT_TRUE(Logged("<ColorCalibrator read_color_table> failed to open file"));
  EXPECT_TRUE(Logged("<ColorCalibrator GetCalibratedTable> Error: cannot read Presentation Library input file"));
}

TEST_F(ColorCalibratorTest, UnitsAndLevelEdges) {
  double x = 0, y = 0;
  ASSERT_TRUE(ColorCalibrator::UvToXy(0.2, 0.4, &x, &y));
  EXPECT_NEAR(x, 0.2647, 5e-5);
  EXPECT_NEAR(y, 0.2353, 5e-5);
  EXPECT_FALSE(ColorCalibrator::UvToXy(2, 1.5, &x, &y));

  Write("FL.MON", "[general]\r\nluminance=fl\r\n[red luminance]\r\n0=0\r\n255=10\r\n[green luminance]\r\n0=0\r\n"
                  "255=10\r\n[blue luminance]\r\n0=0\r\n255=10\r\n");
  auto table = ColorCalibrator::ReadLuminanceTable(2, Colour("FL.MON"));
  ASSERT_TRUE(table.has_value());
  EXPECT_DOUBLE_EQ((*table)[1].luminance[0], 34.2);

  ColorCalibrator::LuminanceTable rows = {{0, {0, 0, 0}}, {128, {5, 5, 5}}, {255, {20, 20, 20}}};
  EXPECT_EQ(ColorCalibrator::LuminanceToLevel(25, 0, rows), 255) << "above the brightest row";
  EXPECT_EQ(ColorCalibrator::LuminanceToLevel(-3, 0, rows), 0) << "negative with a first row at level 0";
  EXPECT_EQ(ColorCalibrator::LuminanceToLevel(2.5, 0, rows), 64);  // 64 + 0.5 truncated
  EXPECT_EQ(ColorCalibrator::LuminanceToLevel(12.5, 0, rows), 192);  // 128 + 63.5 + 0.5
  EXPECT_DOUBLE_EQ(ColorCalibrator::LevelToLuminance(64, 0, rows), 2.5);
  EXPECT_DOUBLE_EQ(ColorCalibrator::LevelToLuminance(300, 0, rows), 255.0) << "outside the table";
  // A first row above level 0 scales below its luminance.
  ColorCalibrator::LuminanceTable raised = {{10, {1, 1, 1}}, {255, {20, 20, 20}}};
  EXPECT_EQ(ColorCalibrator::LuminanceToLevel(0.5, 0, raised), 5);
  EXPECT_EQ(ColorCalibrator::LuminanceToLevel(0, 0, raised), 0);
}

TEST_F(ColorCalibratorTest, TheReportIsWrittenOnceAndMarksOnlyLargerDifferences) {
  RemovePalettes();
  std::vector<tagCALCOLOR> list;
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  Write("S52-DAY.CAL", "kept");
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  EXPECT_EQ(Read("S52-DAY.CAL"), "kept");

  ColourTable table(2);
  table[0].token = "CHBLK";
  table[0].difference = 1.0;  // equal to the threshold: no marker
  table[1].token = "CHRED";
  table[1].difference = 1.5;
  ASSERT_EQ(ColorCalibrator::WriteCalFile(Colour("T.CAL"), table, "DAY", Colour("DAY.MON")), 0);
  const std::string report = Read("T.CAL");
  EXPECT_TRUE(report.starts_with("\r\n\r\n\r\nTable: DAY\r\n\r\n")) << report;
  EXPECT_NE(report.find("CHBLK;;0.0000;0.0000;0.0000;0;0;0;1.000;\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("CHRED;;0.0000;0.0000;0.0000;0;0;0;1.500; <<\r\n"), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("\r\n\r\n\r\n"));
  EXPECT_EQ(ColorCalibrator::WriteCalFile((tmp_ / "no" / "T.CAL").string(), table, "DAY", Colour("DAY.MON")), -1);
}

// The monitor file's report format is used only when it holds exactly the
// ten conversions of a report line in their order; anything else (a %n, a
// '*', another kind or count) falls back to the fixed format.
TEST_F(ColorCalibratorTest, OnlyAFittingReportFormatIsApplied) {
  const std::string fixed = ColorCalibrator::kReportFormat;
  const struct {
    const char* format;
    bool kept;
  } cases[] = {
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%s", true},
      {"%-6s %-20s x=%6.4lf y=%6.4f L=%8.2e R%3d G%03i B%3d dE %g %s 100%%", true},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%s%n", false},
      {"%s;%s;%*f;%f;%f;%d;%d;%d;%f;%s", false},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f", false},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%s;%s", false},
      {"%s;%s;%d;%f;%f;%d;%d;%d;%f;%s", false},
      {"%s;%s;%f;%f;%f;%ld;%d;%d;%f;%s", false},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%ls", false},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%9999s", false},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%p", false},
      {"%#s;%s;%f;%f;%f;%d;%d;%d;%f;%s", false},
      {"%s;%s;%f;%f;%f;%#d;%d;%d;%f;%s", false},
      {"%-8s;%s;%#+f;%f;%f;%+05d;%d;%d;%f;%s", true},
      {"%s;%s;%f;%f;%f;%d;%d;%d;%f;%", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(ColorCalibrator::ReportFormat(c.format), c.kept ? std::string(c.format) : fixed);
  }
  tagCOLOURTABLE e;
  e.token = "CHRED";
  e.description = "red";
  e.x = 0.5;
  e.y = 0.25;
  e.luminance = 20;
  e.red = 241;
  e.green = 84;
  e.blue = 105;
  e.difference = 0.125;
  EXPECT_EQ(ColorCalibrator::FormatReportLine("%-6s|%s|%.2f|%.2f|%.1f|%d|%d|%d|%.3f|%s 100%%", e, "!"),
            "CHRED |red|0.50|0.25|20.0|241|84|105|0.125|! 100%");
  // Through the monitor file: a format with %n gives the fixed layout.
  RemovePalettes();
  EditMonitor("output_format=", "output_format=%n%s;%s;%f;%f;%f;%d;%d;%d;%f;%s;");
  std::vector<tagCALCOLOR> list;
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &list, 0), 0);
  EXPECT_NE(Read("S52-DAY.CAL").find("NODTA;NODTA;0.2961;0.3249;35.08;163;180;183;"), std::string::npos);
}

TEST_F(ColorCalibratorTest, SplitFieldStopsAtTheSeparatorOrTheLimit) {
  std::string field;
  const std::string_view line = "NODTA0.28\x1F" "0.31\x1F";
  size_t at = ColorCalibrator::SplitField(line, 0, &field, 5, '\x1F');
  EXPECT_EQ(field, "NODTA");
  EXPECT_EQ(at, 5u) << "reading goes on inside the field";
  at = ColorCalibrator::SplitField(line, at, &field, 128, '\x1F');
  EXPECT_EQ(field, "0.28");
  at = ColorCalibrator::SplitField(line, at, &field, 128, '\x1F');
  EXPECT_EQ(field, "0.31");
  at = ColorCalibrator::SplitField(line, at, &field, 128, '\x1F');
  EXPECT_EQ(field, "");
  EXPECT_EQ(at, line.size());
}

}  // namespace
}  // namespace kovren
