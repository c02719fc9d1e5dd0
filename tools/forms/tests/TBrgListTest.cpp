/*
 * Drives the bearing list window on a flat test chart, with its files in a temporary program
 * folder. Tests fill the global BearingTable directly or through AddBearing, call the window's
 * methods and handlers, and read the outcome from the table, the grid, the files or the fixture's
 * counters. The lambdas in MarCalcLink and BrgListLink stand in for the rest of the program, and
 * one cursor field feeds both the position and the pixel the window asks for. A test that writes
 * BearingTable itself calls FormatBearing when the grid and the buttons have to follow.
 */
#include "tools/forms/TBrgList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/TickClock.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/MarCalcLink.h"

namespace kovren {
namespace {

// Takes latitude first, while GeoPoint holds longitude in x and latitude in y, so the two change
// places here. Arguments given in the wrong order still compile and put the point elsewhere.
GeoPoint Deg(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// The bearing and the range are not worked out from the two ends, so a test that depends on
// geometry sets From, To, Bearing and Distance itself. IsLop is true for kind 2 alone. Id keeps
// its default, and tests that need ids assign them.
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

// The test chart: 100 pixels a minute of arc both ways around 59°N 10°E
// (north up), pixel (400, 300) at 59°N 10°E.
constexpr double kPxPerDeg = 6000;
// Screen y grows downwards, so latitude is subtracted from 59 while longitude is added. 100 pixels
// north are 1 NM, but 100 pixels east are about 0.52 NM, as a minute of longitude shrinks with the
// cosine of 59°. Rounding, rather than cutting off, lets a pixel sent through TestFromScreen come
// back as the same pixel.
bool TestToScreen(GeoPoint g, POINT* p) {
  p->x = static_cast<LONG>(std::lround((nrm2deg(g.x) - 10.0) * kPxPerDeg + 400));
  p->y = static_cast<LONG>(std::lround((59.0 - nrm2deg(g.y)) * kPxPerDeg + 300));
  return true;
}
bool TestFromScreen(POINT p, GeoPoint* g) {
  *g = Deg(59.0 - (p.y - 300) / kPxPerDeg, 10.0 + (p.x - 400) / kPxPerDeg);
  return true;
}
GeoPoint AtPixel(int x, int y) {
  GeoPoint g;
  TestFromScreen(POINT{x, y}, &g);
  return g;
}

// The window works on program-wide tables and links, so what a test leaves in them would reach the
// next one; TearDown empties them for that reason. The link lambdas capture this, so they must not
// outlive the fixture object.
class TBrgListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, where list
    // may then be null; reset() accepts that.
    ASSERT_TRUE(folder_.ok());
    std::filesystem::create_directories(folder_ / "Log");
    util::SetProgramFolder(folder_.str());
    MarCalcLink = {};
    MarCalcLink.geoToScreen = TestToScreen;
    MarCalcLink.screenToGeo = TestFromScreen;
    MarCalcLink.halfScreenNm = [] { return 3.0; };
    MarCalcLink.requestChartRedraw = [this] { ++redraws; };
    MarCalcLink.drLogWritten = [this] { ++logRefreshes; };
    BrgListLink = {};
    BrgListLink.cursorPosition = [this] { return cursor; };
    // Worked out from cursor, so a test that moves cursor moves the position and the pixel
    // together.
    BrgListLink.mousePoint = [this] {
      POINT p{};
      TestToScreen(cursor, &p);
      return p;
    };
    BrgListLink.addFix = [this](GeoPoint p, util::TDateTime t) { fixes.push_back({p, t}); };
    BrgListLink.openViewer = [this](const std::string& path) { viewed = path; };
    BrgListLink.bearingColour = [] { return vcl::TColor(0x0000FF); };
    OwnShipState = OwnShip_typ{};
    OwnShipState.ownLat = 59.0;
    OwnShipState.ownLon = 10.0;
    LocalNow = LocalClock_typ{0, 30, 10, 19, 12, 26};
    // Built last, when the folder, the links and the own ship are in place, and destroyed first in
    // TearDown, so the window's whole life falls within the time these are set.
    list = std::make_unique<TBrgList>(nullptr);
  }
  void TearDown() override {
    list.reset();
    BearingTable.clear();
    BrgListLink = {};
    MarCalcLink = {};
    OwnShipState = OwnShip_typ{};
    util::SetProgramFolder("");
  }
  std::string DrLog() {
    std::string s;
    util::ReadFileString((folder_ / "Log" / "DR261219.txt").string(), s);
    return s;
  }
  kovren::testing::TempFolder folder_;
  std::unique_ptr<TBrgList> list;
  GeoPoint cursor;
  struct Fix {
    GeoPoint at;
    util::TDateTime time;
  };
  std::vector<Fix> fixes;
  std::string viewed;
  int redraws = 0, logRefreshes = 0;
};

// --- the files -----------------------------------------------------------------

TEST_F(TBrgListTest, SavedWithTheSettingsAndReadBackAtStartUp) {
  EXPECT_EQ(list->LoadBearings(true), 0);  // no file: an empty list
  EXPECT_EQ(list->NextId, 0);
  BearingTable = {Line(1, 1, "a", true), Line(4, 2, "Radar", false)};
  ASSERT_TRUE(list->SaveCsv(true));
  std::string text;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Log" / "bearings.csv").string(), text));
  EXPECT_EQ(text, FormatBearingCsv(BearingTable, false));  // all lines, selected or not

  // Emptied so that the two lines counted next can have come from the file alone.
  BearingTable.clear();
  EXPECT_EQ(list->LoadBearings(true), 2);
  EXPECT_EQ(list->NextId, 2);
  EXPECT_EQ(list->SelectedIndex, 1);
  EXPECT_EQ(BearingTable[1].Note, "Radar");
  EXPECT_FALSE(BearingTable[0].Selected);
  // The next line made goes on from the loaded ones.
  cursor = AtPixel(500, 300);
  ASSERT_TRUE(list->AddBearing(1));
  EXPECT_EQ(BearingTable.back().Id, 2);
}

TEST_F(TBrgListTest, ExportThenImportThroughTheFileDialogs) {
  BearingTable = {Line(1, 1, "one", true), Line(4, 2, "two", false), Line(2, 3, "three", true)};
  // The table was filled behind the window's back; this call brings the grid and the buttons up to
  // date before the caption is read.
  list->FormatBearing();
  const std::string path = (folder_ / "Log" / "out.csv").string();
  vcl::ScriptedDialogs dialogs;
  dialogs.AnswerFile(path);
  EXPECT_EQ(std::string(list->btnExport->Caption), "Export");
  list->btnExport->Click();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].kind, vcl::DialogKind::SaveFile);
  EXPECT_EQ(dialogs.Requests[0].filter, "Excel CSV file (*.csv)|*.csv");
  EXPECT_EQ(dialogs.Requests[0].initialDir, util::ProgramPath("\\Log"));

  // Delete everything: the same button imports.
  list->btnAllClick(nullptr);
  // "two" was not selected, so the table ends up empty because the All click before this one
  // selected it as well.
  list->btnDeleteClick(nullptr);
  EXPECT_TRUE(BearingTable.empty());
  EXPECT_EQ(std::string(list->btnExport->Caption), "Import");
  EXPECT_TRUE(list->btnExport->Enabled);
  EXPECT_FALSE(list->btnSaveEP->Enabled);
  dialogs.AnswerFile(path);
  list->btnExport->Click();
  EXPECT_EQ(dialogs.Requests.back().kind, vcl::DialogKind::OpenFile);
  // Two of the three lines return: the export wrote the selected ones and left out "two".
  ASSERT_EQ(BearingTable.size(), 2u);
  EXPECT_EQ(BearingTable[0].Note, "one");
  EXPECT_EQ(BearingTable[1].Note, "three");
  // Two lines and the heading row.
  EXPECT_EQ(list->Grid->RowCount, 3);

  // A cancelled dialog writes and reads nothing.
  dialogs.CancelFile();
  list->btnAllClick(nullptr);
  list->btnExport->Click();
  EXPECT_EQ(BearingTable.size(), 2u);
}

TEST_F(TBrgListTest, PrintWritesTheListingAndOpensTheViewer) {
  BearingTable = {Line(4, 1.5, "Range 1.50 NM", true)};
  list->FormatBearing();
  list->btnPrint->Click();
  EXPECT_EQ(viewed, util::ProgramPath("\\log\\bearings.txt"));
  std::string text;
  // Reads through the path that openViewer received, so the name given to the viewer and the file
  // written have to agree.
  ASSERT_TRUE(util::ReadFileString(viewed, text));
  EXPECT_NE(text.find("Time         Lat."), std::string::npos);
}

TEST_F(TBrgListTest, ShowingAndHidingAskForTheCrossBearingEntry) {
  std::vector<bool> asked;
  BrgListLink.crossEntry = [&](bool show) { asked.push_back(show); };
  bool hidden = false;
  BrgListLink.calculatorOnLopPage = [] { return true; };
  BrgListLink.hideCalculator = [&] { hidden = true; };
  // Pressed beforehand, since a button that is up already would not show whether Show() releases
  // it.
  list->btnReAnchor->Down = true;
  list->Show();
  EXPECT_FALSE(list->btnReAnchor->Down) << "showing puts ReAnchor up";
  EXPECT_TRUE(hidden) << "the calculator on its LOP page gives way";
  list->Hide();
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

// --- making lines --------------------------------------------------------------

TEST_F(TBrgListTest, LinesOfEachKind) {
  cursor = AtPixel(400, 200);  // 1' north of the own ship
  ASSERT_TRUE(list->AddBearing(1));
  // A reference into the table, used up before the next AddBearing adds to that table.
  const TBearings& one = BearingTable.back();
  EXPECT_EQ(one.Id, 0);
  EXPECT_EQ(one.From, Deg(59.0, 10.0));
  EXPECT_EQ(one.To, cursor);
  EXPECT_NEAR(one.Bearing, 0.0, 0.01);
  EXPECT_NEAR(one.Distance, 1.0, 0.01);
  EXPECT_FALSE(one.IsLop);
  EXPECT_TRUE(list->Visible) << "adding a line shows the window";

  // Kind 2: the landmark bearing, a line of position.
  BrgListLink.landmarkLine = [](GeoPoint* onLine, GeoPoint* landmark) {
    *onLine = AtPixel(300, 300);
    *landmark = AtPixel(400, 300);
    return true;
  };
  ASSERT_TRUE(list->AddBearing(2));
  EXPECT_TRUE(BearingTable.back().IsLop);
  // From the point on the line at pixel (300, 300) to the landmark at (400, 300) is due east, so
  // the bearing runs towards the landmark.
  EXPECT_NEAR(BearingTable.back().Bearing, 90.0, 0.1);
  EXPECT_EQ(BearingTable.back().Note, "");

  // Kind 3: observed later in the day than now gives age 0: from the own
  // ship now, towards the bearing by half the screen.
  OwnShipState.ownSog = 12;
  OwnShipState.ownCog = 0;
  const util::TDateTime before = util::Now();
  // The arguments after the kind are the time of observation as a fraction of a day, the bearing
  // and a number. 0.99999 is 23:59:59, and the number 7 turns up in the note as two digits.
  ASSERT_TRUE(list->AddBearing(3, 0.99999, 45.0, 7));
  const TBearings& three = BearingTable.back();
  EXPECT_EQ(three.From, Deg(59.0, 10.0));
  EXPECT_NEAR(three.Distance, 3.0, 0.02);
  EXPECT_NEAR(three.Bearing, 45.0, 0.2);
  EXPECT_EQ(three.Note, "OBD 07");
  EXPECT_GE(three.Time, before - 1e-6);
  // Observed 30 minutes ago at 12 kn heading north: 6 NM south of now.
  const double now = util::Now();
  ASSERT_TRUE(list->AddBearing(3, (now - std::floor(now)) - 0.5 / 24, 90.0, 2));
  float d = 0;
  double b = 0;
  // The start of the line lies south of the ship, and 180 is its direction as seen from the ship,
  // the second point passed. The range is 12 kn x 0.5 h = 6 NM.
  RhumbBearingDistance(d, b, BearingTable.back().From, Deg(59.0, 10.0));
  EXPECT_NEAR(d, 6.0, 0.02);
  EXPECT_NEAR(b, 180.0, 0.1);
  EXPECT_NEAR(BearingTable.back().Time, now - 0.5 / 24, 2.0 / 86400);

  // Kind 4: the radar fix from the EBL origin along the EBL by the VRM.
  BrgListLink.radarFix = [](GeoPoint* origin, double* ebl, double* range) {
    *origin = Deg(59.0, 10.0);
    *ebl = 270;
    *range = 2.5;
    return true;
  };
  ASSERT_TRUE(list->AddBearing(4));
  EXPECT_EQ(BearingTable.back().Note, "Radar");
  EXPECT_NEAR(BearingTable.back().Distance, 2.5, 0.01);
  EXPECT_NEAR(BearingTable.back().Bearing, 270.0, 0.1);

  // Kinds the main window gave no ends for, and unknown kinds, add nothing.
  BrgListLink.radarFix = nullptr;
  EXPECT_FALSE(list->AddBearing(4));
  EXPECT_FALSE(list->AddBearing(9));
  // One line each of kinds 1, 2 and 4 and two of kind 3. The refused calls used up no id, so
  // NextId is 5 as well.
  EXPECT_EQ(BearingTable.size(), 5u);
  EXPECT_EQ(list->NextId, 5);
  EXPECT_EQ(list->SelectedIndex, 4);
}

// --- the grid ------------------------------------------------------------------

TEST_F(TBrgListTest, TheGridListsNewestFirstAndGrowsToTenRows) {
  list->Show();
  // An empty table still shows two rows, the heading and one blank row, and the height of 122
  // already has room for both.
  EXPECT_EQ(list->Grid->RowCount, 2);
  EXPECT_EQ(list->Height, 122);
  for (int i = 0; i < 11; ++i) {
    TBearings b = Line(i == 3 ? 4 : 1, 1.2345, "n" + std::to_string(i), false);
    b.Id = i;
    BearingTable.push_back(b);
  }
  list->FormatBearing();
  EXPECT_EQ(list->Grid->RowCount, 12);
  // 122 covers the first line, and nine more rows of 25 pixels give 347. The eleventh line adds a
  // grid row but no height.
  EXPECT_EQ(list->Height, 122 + 9 * 25) << "ten rows show, the grid scrolls";
  EXPECT_EQ(std::string(list->Grid->Cells[1][1]), "n10");
  EXPECT_EQ(std::string(list->Grid->Cells[1][11]), "n0");
  const char sep = util::GetFormatSettings()->DateSeparator;  // the system's
  EXPECT_EQ(std::string(list->Grid->Cells[2][11]), std::string("19") + sep + "12 10:05");
  EXPECT_EQ(std::string(list->Grid->Cells[3][11]), "123.5\xB0");
  EXPECT_EQ(std::string(list->Grid->Cells[4][8]), "1.23 NM");  // the kind 4 line
  EXPECT_EQ(std::string(list->Grid->Cells[4][9]), "");
  EXPECT_EQ(list->LineOfRow(1), 10);
  EXPECT_EQ(list->Grid->ColWidths[1], 186);
  EXPECT_TRUE(list->btnAll->Enabled);
  EXPECT_FALSE(list->btnDelete->Enabled);
  EXPECT_TRUE(list->btnReAnchor->Enabled);
}

TEST_F(TBrgListTest, TheCheckBoxAndTheNoteEditing) {
  BearingTable = {Line(1, 1, "old", false), Line(1, 1, "new", false)};
  BearingTable[0].Id = 0;
  BearingTable[1].Id = 1;
  list->Show();
  list->FormatBearing();
  const vcl::TRect cell = list->Grid->CellRect(0, 2);  // the older line
  // A press outside the box's square toggles nothing.
  list->GridMouseDown(nullptr, vcl::mbLeft, {}, cell.Left + 2, cell.Top + 10);
  EXPECT_FALSE(BearingTable[0].Selected);
  list->GridMouseDown(nullptr, vcl::mbLeft, {}, cell.Left + 10, cell.Top + 10);
  EXPECT_TRUE(BearingTable[0].Selected);
  EXPECT_FALSE(BearingTable[1].Selected);
  EXPECT_TRUE(list->btnSaveEP->Enabled);
  EXPECT_TRUE(list->btnDelete->Enabled);

  // Only the note column selects; its text becomes the line's note.
  bool can = true;
  list->GridSelectCell(nullptr, 3, 1, can);
  EXPECT_FALSE(can);
  list->GridSelectCell(nullptr, 1, 1, can);
  EXPECT_TRUE(can);
  EXPECT_EQ(list->SelectedIndex, 1);
  list->Grid->Cells[1][1] = "Light Ho";
  WORD key = 'o';
  // The handler copies the cell's text into the line at SelectedIndex; the key stands for the end
  // of a keystroke and does not supply the text.
  list->GridKeyUp(nullptr, key, {});
  EXPECT_EQ(BearingTable[1].Note, "Light Ho");
  // A stale index is ignored.
  list->SelectedIndex = 7;
  list->GridKeyUp(nullptr, key, {});
  EXPECT_EQ(BearingTable[0].Note, "old");
}

// --- the estimated position ----------------------------------------------------

TEST_F(TBrgListTest, SaveEpFromOneTwoAndNoCrossingLines) {
  // One line: the EP at its observer end, one EBL and one VRM line.
  TBearings a = Line(4, 1.0, "Radar", true);
  a.From = AtPixel(350, 320);
  a.To = AtPixel(450, 320);
  a.Bearing = 90;
  BearingTable = {a};
  list->FormatBearing();
  ASSERT_TRUE(list->SaveEstimatedPosition());
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].at, AtPixel(350, 320));
  EXPECT_EQ(fixes[0].time, a.Time);
  std::string log = DrLog();
  // rfind with position 0 matches at the very start or nowhere, so this tests for a prefix. The
  // time 10:05 is the line's own.
  EXPECT_EQ(log.rfind("Estimated position (EP) added 19.12.26 10:05\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("EBL 1 "), std::string::npos);
  EXPECT_NE(log.find("VRM 1 "), std::string::npos);
  EXPECT_EQ(logRefreshes, 1);

  // Two crossing lines: the EP at their crossing, two EBL lines, no VRM.
  std::filesystem::remove(folder_ / "Log" / "DR261219.txt");
  TBearings b = a;
  b.Kind = 1;
  b.From = AtPixel(400, 250);
  b.To = AtPixel(400, 400);
  BearingTable = {a, b};
  ASSERT_TRUE(list->SaveEstimatedPosition());
  ASSERT_EQ(fixes.size(), 2u);
  // Line a runs along y = 320 from x = 350 to 450, and b along x = 400 from y = 250 to 400. b
  // still has the bearing of 90 copied from a, so the crossing comes from the end points and not
  // from the stored bearings.
  EXPECT_EQ(fixes[1].at, AtPixel(400, 320));
  log = DrLog();
  EXPECT_NE(log.find("EBL 2 "), std::string::npos);
  EXPECT_EQ(log.find("VRM 1 "), std::string::npos);

  // Two lines that do not cross: nothing stored, logged or changed.
  std::filesystem::remove(folder_ / "Log" / "DR261219.txt");
  // Prolonged, the two would meet at (500, 320), but a stops at x = 450 and b at y = 300. Lines
  // count as crossing within their ends.
  b.From = AtPixel(500, 250);
  b.To = AtPixel(500, 300);
  BearingTable = {a, b};
  EXPECT_FALSE(list->SaveEstimatedPosition());
  EXPECT_EQ(fixes.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Log" / "DR261219.txt"));
}

// --- re-anchoring --------------------------------------------------------------

TEST_F(TBrgListTest, ReAnchorPicksNearTheObservedEndThenMovesTheLine) {
  TBearings radar = Line(4, 2.0, "Radar", false);
  radar.From = AtPixel(400, 300);
  radar.To = AtPixel(400, 100);
  radar.Bearing = 0;
  TBearings plain = radar;
  plain.Kind = 1;
  plain.To = AtPixel(600, 300);
  plain.Bearing = 90;
  plain.Distance = 2.0;
  BearingTable = {plain, radar};
  list->FormatBearing();
  list->btnReAnchor->Down = true;  // as the operator's click leaves it
  list->btnReAnchor->Click();
  ASSERT_TRUE(list->btnReAnchor->Down);
  // 11 pixels off: nothing picked; 10 pixels: the radar line.
  cursor = AtPixel(411, 100);
  list->ReAnchorAt();
  EXPECT_EQ(list->ReAnchorIndex, -1);
  // 10 pixels off in x and 10 in y is about 14 in a straight line, yet the line is picked, so the
  // limit of 10 holds for each axis by itself.
  cursor = AtPixel(410, 90);
  list->ReAnchorAt();
  EXPECT_EQ(list->ReAnchorIndex, 1);
  // Its preview draws at the pointer.
  vcl::TBitmap picture;
  picture.SetSize(800, 600);
  // No pixel is checked; the call has to get through with a line picked and the pointer on the
  // chart.
  list->DrawReAnchor(picture.Canvas, 0, 0, 0);
  // Moved: the range stays, the observer end goes back along the bearing.
  cursor = AtPixel(500, 100);
  // ReAnchorAt works in two steps: with ReAnchorIndex at -1 it picks a line, and with a line
  // picked it moves that line and sets the index back to -1.
  list->ReAnchorAt();
  EXPECT_EQ(list->ReAnchorIndex, -1);
  EXPECT_EQ(BearingTable[1].To, cursor);
  EXPECT_NEAR(BearingTable[1].Distance, 2.0, 1e-9);
  EXPECT_TRUE(BearingTable[1].IsLop);
  POINT from{};
  TestToScreen(BearingTable[1].From, &from);
  EXPECT_NEAR(from.x, 500, 1);
  EXPECT_NEAR(from.y, 100 + 200, 2);
  // Another line lengthens to 1.25 times the larger length.
  cursor = AtPixel(600, 300);
  list->ReAnchorAt();
  EXPECT_EQ(list->ReAnchorIndex, 0);
  cursor = AtPixel(600, 310);
  list->ReAnchorAt();
  // The ends lie about 1.03 NM apart on this chart, less than the stored range of 2.0, so the
  // result is 2.0 x 1.25 = 2.5.
  EXPECT_NEAR(BearingTable[0].Distance, 2.5, 0.01);
  // The button's click forgets a picked line.
  cursor = AtPixel(600, 310);
  list->ReAnchorAt();
  EXPECT_EQ(list->ReAnchorIndex, 0);
  list->btnReAnchor->Click();
  EXPECT_EQ(list->ReAnchorIndex, -1);
}

// --- drawing -------------------------------------------------------------------

TEST_F(TBrgListTest, LinesAreDrawnInTheBearingColourSelectedWider) {
  TBearings a = Line(1, 1.0, "", false);
  a.From = AtPixel(100, 100);
  a.To = AtPixel(300, 100);
  a.Bearing = 90;
  TBearings b = a;
  b.From = AtPixel(100, 400);
  b.To = AtPixel(300, 400);
  b.Selected = true;
  BearingTable = {a, b};
  vcl::TBitmap picture;
  picture.SetSize(500, 500);
  picture.Canvas->Brush->Color = vcl::clWhite;
  // Painted white first, so that a pixel that is not red is one no line has touched.
  picture.Canvas->FillRect(vcl::TRect(0, 0, 500, 500));
  int arrows = 0;
  BrgListLink.arrowHead = [&](vcl::TCanvas*, double direction, POINT at) {
    ++arrows;
    // The arrow's direction arrives in radians: a bearing of 90° is pi / 2. Its tip sits at x =
    // 300, the To end.
    EXPECT_NEAR(direction, std::acos(-1.0) / 2, 1e-9);
    EXPECT_EQ(at.x, 300);
  };
  std::vector<std::string> labels;
  BrgListLink.infoLabel = [&](vcl::TCanvas*, const std::string& t1, const std::string& t2, double, POINT, POINT) {
    labels.push_back(t1 + "|" + t2);
  };
  list->DrawBearings(picture.Canvas, 0);
  EXPECT_EQ(arrows, 2);
  // The first text is the line's time, 10:05, written without a colon; the second is empty for
  // these lines.
  EXPECT_EQ(labels, (std::vector<std::string>{"1005|", "1005|"}));
  auto red = [&](int x, int y) { return picture.Canvas->Pixels[x][y] == vcl::TColor(0x0000FF); };
  EXPECT_TRUE(red(200, 100));
  EXPECT_FALSE(red(200, 102)) << "an unselected line is 2 pixels wide";
  EXPECT_TRUE(red(200, 400));
  EXPECT_TRUE(red(200, 401)) << "a selected line is 4 pixels wide";
  EXPECT_FALSE(red(200, 250));
}

}  // namespace
}  // namespace kovren
