// The route editor offscreen: typed cells through the grid's masks end in
// the route, the defaults through their boxes.
#include "routes/TWpDlg.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "platform/util/MainThread.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "routes/RouteMonitor.h"
#include "shell/PanelEntryState.h"
#include "platform/util/Paths.h"
#include "routes/RouteEditorLink.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

// The tests drive a real route dialog through its grid, edit boxes and handlers, then check the
// global route, the cell texts and, in some tests, the records in a user database. Each test
// starts from a shown dialog over a three-waypoint route, number 9, which is also the object id of
// its stored points. Grid row r shows wp[r - 1], as row 0 holds the headings, and cells are
// addressed as Cells[column][row]. The route, LegTable and Settings are globals shared by the
// tests, so whatever a test changes beyond what TearDown resets it must put back itself.
class TWpDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings.tc_ap_type = 3;
    LegTable = LegTableState{};
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    R_typ& r = PrimaryRoute;
    r.number = 9;
    r.state = 3;
    r.count = 3;
    // Speeds are held in tenths of a knot and lanes in hundredths of a nautical mile, so 100 is
    // shown as 10.0 kn and a lane of 10 as 0.10 NM.
    r.stdSpeed = 100;
    r.stdLane = 10;
    r.stdTurn = 10;
    // Each waypoint lies 0.1 degree north and east of the one before, from 59 N 5 E to 59.2 N 5.2
    // E, which makes legs of roughly 7 NM. The x member takes the longitude and y the latitude.
    for (int i = 0; i < 3; ++i) r.wp[i].pos = GeoPoint{deg2nrm(5 + 0.1 * i), deg2nrm(59 + 0.1 * i)};
    dlg_ = std::make_unique<TWpDlg>(nullptr);
    // The table is filled from ActiveRoute, so the route has to be complete before this call.
    ASSERT_TRUE(dlg_->FillLegTable());
    dlg_->Show();
  }
  void TearDown() override {
    // The dialog goes first, while the route and table it works on still hold their values.
    dlg_.reset();
    PrimaryRoute = R_typ{};
    LegTable = LegTableState{};
    Settings.tc_ap_type = 0;
    Settings.wp_spd_std = 0;
  }
  // SendMessage returns only after the grid has handled the character, so the keys arrive strictly
  // in order. The cast through unsigned char keeps characters above 127 from being sign-extended
  // into a wrong WPARAM.
  void Type(const std::string& keys) {
    for (char k : keys) win::SendMessage(dlg_->Grid->Handle, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(k)), 0);
  }
  // Opens the in-place editor the way a user does, with F2 on the focused cell. A failed ASSERT
  // here leaves only this helper; the calling test goes on.
  void EditCell(int col, int row) {
    dlg_->Grid->Row = row;
    dlg_->Grid->Col = col;
    dlg_->Grid->SetFocus();
    dlg_->Grid->Perform(WM_KEYDOWN, VK_F2, 0);
    ASSERT_TRUE(dlg_->Grid->EditorMode);
  }
  std::unique_ptr<TWpDlg> dlg_;
};

TEST_F(TWpDlgTest, TheTableShowsTheRoute) {
  // Three waypoints and the heading row.
  EXPECT_EQ(dlg_->Grid->RowCount, 4);
  EXPECT_EQ(dlg_->Grid->Cells[2][1], " 59\xB0 00.000' N");
  EXPECT_EQ(dlg_->Grid->Cells[3][2], "005\xB0 06.000' E");
  EXPECT_EQ(dlg_->Grid->Cells[6][1], "10.0 kn");
  EXPECT_EQ(dlg_->Caption.get().substr(0, 13), "    3 wp     ");
  EXPECT_EQ(dlg_->Grid->Cells[4][3], "---");
}

// Every recomputation of the table tells the weather panel which route's
// legs changed, and the main window's ETA panels; a route without a table
// tells nothing.
TEST_F(TWpDlgTest, ARecomputedTableReportsItsRoute) {
  std::vector<int> told;
  int timesShown = 0;
  RouteEditorLink.legsRecomputed = [&](int route) { told.push_back(route); };
  RouteEditorLink.timesShown = [&] { ++timesShown; };
  ASSERT_TRUE(dlg_->FillLegTable());
  SecondaryRoute = PrimaryRoute;
  ActiveRoute = &SecondaryRoute;
  ASSERT_TRUE(dlg_->FillLegTable());
  // The secondary route was copied with state 3 and got its table; with state 0 the fill fails and
  // neither callback may run, so the lists below stay at two entries.
  SecondaryRoute.state = 0;
  EXPECT_FALSE(dlg_->FillLegTable());
  ActiveRoute = &PrimaryRoute;
  SecondaryRoute = R_typ{};
  // The callbacks capture locals by reference and would dangle in the global link once the test
  // returns.
  RouteEditorLink.legsRecomputed = nullptr;
  RouteEditorLink.timesShown = nullptr;
  EXPECT_EQ(told, (std::vector<int>{1, 2}));
  EXPECT_EQ(timesShown, 2) << "the main window's ETA panels follow each shown table";
}

TEST_F(TWpDlgTest, AHemisphereLetterCommitsTheTypedPosition) {
  // The position columns are edited with the Edit box checked; the speed and lane cells in the
  // other tests need no such step.
  dlg_->ckEditWp->Checked = true;
  EditCell(2, 2);
  // Two digits of degrees, then minutes with three decimals: 45 degrees 12.345 minutes, or
  // 45.20575 degrees. The s ends the entry without Enter and makes the latitude negative.
  Type("4512345s");
  util::MainThread::Drain();
  EXPECT_FALSE(LegTable.commitPending);
  EXPECT_NEAR(nrm2deg(PrimaryRoute.wp[1].pos.y), -(45 + 12.345 / 60), 2e-5);
  EXPECT_EQ(dlg_->Grid->Cells[2][2], " 45\xB0 12.345' S");
  // The second waypoint now lies over 104 degrees of latitude south of the first, more than 6000
  // NM, while the old leg was about 7 NM.
  EXPECT_GT(PrimaryRoute.wp[0].rlDistance, 800) << "the legs were computed again";
}

TEST_F(TWpDlgTest, EnterCommitsASpeedAndARefusedRateChangesNothing) {
  EditCell(6, 1);
  Type("12.5\r");
  // Enter puts the value into the route at once, before the queue is drained; the cell text is
  // checked after the drain.
  EXPECT_EQ(PrimaryRoute.wp[0].speed, 125);
  util::MainThread::Drain();
  EXPECT_EQ(std::string(dlg_->Grid->Cells[6][1]), "12.5 kn");
  EditCell(9, 2);
  // A value other than the default makes it visible that the refused entry neither overwrites nor
  // clears the waypoint's own rate.
  PrimaryRoute.wp[1].turn = 40;
  Type("0\r");
  EXPECT_EQ(PrimaryRoute.wp[1].turn, 40) << "a rate of 0 is refused";
}

TEST_F(TWpDlgTest, TypedDefaultsSetTheRouteOrAreRefused) {
  // Sets the whole text first and then calls the key-up handler directly, which reads the box as
  // it stands, so one call stands for a complete entry.
  auto typeDefault = [&](const char* text) {
    dlg_->edSpd->Text = text;
    WORD key = '0';
    dlg_->edSpd->OnKeyUp(dlg_->edSpd, key, TShiftState());
  };
  typeDefault("60");
  EXPECT_EQ(PrimaryRoute.stdSpeed, 600) << "above the arrows' 50 kn";
  EXPECT_EQ(dlg_->udSpd->Position, 600);
  EXPECT_EQ(Settings.wp_spd_std, 600);
  EXPECT_TRUE(LegTable.defaultsChanged);
  // Neither zero nor the far too large value below may replace the accepted 600.
  typeDefault("0");
  EXPECT_EQ(PrimaryRoute.stdSpeed, 600);
  EXPECT_EQ(dlg_->udSpd->Position, 600) << "the up-down keeps its position";
  typeDefault("99999");
  EXPECT_EQ(dlg_->udSpd->Position, 600);
}

TEST_F(TWpDlgTest, EditsEndInTheUserDatabase) {
  kovren::testing::TempFolder folder("kovren-wpdlg");
  // The program folder must be set before the database is opened, and the database closed before
  // the temporary folder goes out of scope.
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  for (uint16_t n = 1; n <= 3; ++n) {
    PointBuffer = {};
    PointBuffer.id = 9;
    PointBuffer.number = n;
    PointBuffer.w[kPtTurnRadius] = 10;  // the first point: the route default
    ASSERT_EQ(SavePoint(), SavePointResult::Added);
  }
  EditCell(6, 2);
  Type("7.5\r");
  dlg_->ckEditWp->Checked = true;
  EditCell(3, 3);
  // Longitudes take three degree digits: 006 degrees 30.000 minutes, ended by the e.
  Type("00630000e");
  util::MainThread::Drain();
  // The notes column is never the current cell: its text arrives through
  // the object information form into the same commit.
  LegTable.editRow = 3;
  LegTable.editCol = 12;
  // Setting row, column and text by hand stands in for the form; commitPending tells
  // CommitCellEdit that there is something to store.
  LegTable.editText = "Pilot";
  LegTable.commitPending = true;
  CommitCellEdit();
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(9, 2, p), 0);
  EXPECT_EQ(p.w[kPtSpeed], 75);
  ASSERT_EQ(ReadPointRecord(9, 3, p), 0);
  // Stored positions count ten-thousandths of a minute, 600000 to the degree, so 6 degrees 30
  // minutes is 3900000. The bias of 0.000008 degree is 4.8 units, of which 4 remain.
  EXPECT_EQ(p.lon, 6 * 600000 + 30 * 10000 + 4) << "6 degrees 30 minutes east, with the editor's 0.000008 degree bias";
  std::vector<uint8_t> note;
  ASSERT_EQ(UserDb.info.ReadData(9, 3, note), 0);
  // The note is stored with its terminating zero, six bytes in all. Appending the character keeps
  // it in the expected string, where a plain literal would end before it.
  EXPECT_EQ(std::string(note.begin(), note.end()), std::string("Pilot") + '\0');
  ASSERT_EQ(ReadPointRecord(9, 1, p), 0);
  EXPECT_EQ(p.w[kPtTurnRadius], 10) << "untouched";
  CloseUserDatabase();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST_F(TWpDlgTest, TheKeypadTypesIntoTheCell) {
  EditCell(7, 2);
  // The keys spell 0.25 and Enter, which is 25 hundredths of a mile.
  for (WORD key : {WORD(VK_NUMPAD0), WORD(VK_OEM_PERIOD), WORD(VK_NUMPAD2), WORD(VK_NUMPAD5), WORD(VK_RETURN)}) dlg_->iKeyBoard1->PressKey(key);
  EXPECT_EQ(PrimaryRoute.wp[1].lane, 25);
}

TEST_F(TWpDlgTest, RightClickTogglesBetweenOwnValueAndDefault) {
  PrimaryRoute.wp[0].speed = 125;
  // Three pixels inside the corner keeps the click clear of the cell's border.
  const TRect cell = dlg_->Grid->CellRect(6, 1);
  dlg_->Grid->DoMouseDown(mbRight, TShiftState(), cell.Left + 3, cell.Top + 3);
  // A speed of 0 in a waypoint means that it has none of its own and follows stdSpeed.
  EXPECT_EQ(PrimaryRoute.wp[0].speed, 0) << "the route default applies";
  dlg_->Grid->DoMouseDown(mbRight, TShiftState(), cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(PrimaryRoute.wp[0].speed, 100) << "the default copied into the waypoint";
  EXPECT_EQ(dlg_->Grid->Col, 6) << "the toggled cell is current";
  EXPECT_EQ(dlg_->Grid->Row, 1);
  // The text alone can't tell a copied default from an inherited one, which is why the waypoint's
  // value is checked as well.
  EXPECT_EQ(dlg_->Grid->Cells[6][1], "10.0 kn");
  EXPECT_EQ(dlg_->Caption.get().substr(0, 13), "    3 wp     ");
}

TEST_F(TWpDlgTest, GreatCircleOnlyForLegsBeyond300Nm) {
  struct Case {
    float length;
    uint8_t before, after;
  };
  // A leg kind of 1 is a great circle. Switching it on needs more than 300 NM, but switching it
  // off works at any length, as the 10 NM case shows.
  const Case cases[] = {{250, 0, 0}, {301, 0, 1}, {301, 1, 0}, {10, 1, 0}};
  for (const Case& c : cases) {
    // The length is written by hand because the fixture's real leg is far below the limit. Row 1
    // stands for the leg that starts at wp[0].
    PrimaryRoute.wp[0].rlDistance = c.length;
    PrimaryRoute.wp[0].legKind = c.before;
    dlg_->ToggleLegType(1);
    EXPECT_EQ(PrimaryRoute.wp[0].legKind, c.after) << c.length;
    PrimaryRoute.wp[1].pos = GeoPoint{deg2nrm(5.1), deg2nrm(59.1)};
  }
}

TEST_F(TWpDlgTest, WheelStepsWaitForTheCommit) {
  dlg_->Grid->Row = 2;
  dlg_->Grid->Col = 7;
  dlg_->WheelStep(7, 2, true);
  // The waypoint had no lane of its own, so the step starts from the route's 10 and the sum
  // becomes its own value.
  EXPECT_EQ(PrimaryRoute.wp[1].lane, 11) << "0.10 NM default plus one step";
  EXPECT_EQ(dlg_->Grid->Cells[7][2], "0.11 NM");
  EXPECT_TRUE(LegTable.commitPending);
  dlg_->WheelStep(5, 2, true);
  EXPECT_EQ(dlg_->Grid->Cells[7][2], "0.11 NM") << "the course column does nothing";
  PrimaryRoute.wp[1].delay = 0;
  dlg_->WheelStep(11, 2, false);
  EXPECT_EQ(PrimaryRoute.wp[1].delay, 0) << "no stop below 0";
}

// Insert and Delete renumber the stored waypoints: the points after the
// new one move up, those after a deleted one move down, the extra points
// (501..) keep their numbers, and the positions stay with their points.
TEST_F(TWpDlgTest, InsertAndDeleteRenumberTheStoredWaypoints) {
  kovren::testing::TempFolder folder("kovren-wpdlg-renumber");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  // Reads the live route at each call, so lat(1) means another point after an insert. The
  // latitudes of the original points are therefore saved before the first edit.
  auto lat = [](int i) { return DegreesToUnits(nrm2deg(PrimaryRoute.wp[i].pos.y)); };
  const int32_t a = lat(0), b = lat(1), c = lat(2);
  for (uint16_t n : {1, 2, 3, 501}) {
    PointBuffer = {};
    PointBuffer.id = 9;
    PointBuffer.number = n;
    // Point 501 is not a waypoint; its latitude of 7 is a marker that shows whether the record was
    // moved or overwritten.
    PointBuffer.lat = n < 501 ? lat(n - 1) : 7;
    ASSERT_EQ(SavePoint(), SavePointResult::Added);
  }
  using Points = std::vector<std::pair<int, int>>;  // number, latitude
  auto stored = [] {
    Points points;
    // Returning true lets the reading go on to the next point. The result comes from the database,
    // not from the route in memory.
    ReadObjectPoints(9, [&](const PointRecord& p) {
      points.emplace_back(p.number, p.lat);
      return true;
    });
    return points;
  };
  dlg_->ckEditWp->Checked = true;
  dlg_->InsertWaypoint(2);
  const int32_t middle = lat(1);
  ASSERT_NE(middle, b);
  EXPECT_EQ(stored(), (Points{{1, a}, {2, middle}, {3, b}, {4, c}, {501, 7}}));
  // The index counts from 0, so 3 is the last of the four waypoints. Deleting one before it must
  // lower it to 2.
  RouteMon.etaWaypoint = 3;
  dlg_->DeleteWaypoint(3);  // the old second point
  EXPECT_EQ(stored(), (Points{{1, a}, {2, middle}, {3, c}, {501, 7}}));
  EXPECT_EQ(RouteMon.etaWaypoint, 2) << "still the last waypoint";
  dlg_->DeleteWaypoint(2);
  EXPECT_EQ(stored(), (Points{{1, a}, {2, c}, {501, 7}}));
  RouteMon = RouteMonitor{};
  CloseUserDatabase();
  util::SetProgramFolder("");
}

// Changed route defaults are stored with the first waypoint (radius, lane
// and speed words), by themselves or together with a typed cell of another
// row, whose own value is not lost.
// A route loaded reversed: row r is stored point count - r + 1, so an
// inserted point, a deleted one and a typed cell reach the stored points
// from the other end.
TEST_F(TWpDlgTest, AReversedRouteIsRenumberedFromTheOtherEnd) {
  kovren::testing::TempFolder folder("kovren-wpdlg-reversed");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  auto lat = [](int i) { return DegreesToUnits(nrm2deg(PrimaryRoute.wp[i].pos.y)); };
  const int32_t p0 = lat(0), p1 = lat(1), p2 = lat(2);
  for (uint16_t n = 1; n <= 3; ++n) {
    PointBuffer = {};
    PointBuffer.id = 9;
    PointBuffer.number = n;
    // Stores the points from the far end: number 1 gets the latitude of wp[2] and number 3 that of
    // wp[0].
    PointBuffer.lat = lat(3 - n);
    ASSERT_EQ(SavePoint(), SavePointResult::Added);
  }
  using Points = std::vector<std::pair<int, int>>;  // number, latitude
  auto stored = [] {
    Points points;
    ReadObjectPoints(9, [&](const PointRecord& p) {
      points.emplace_back(p.number, p.lat);
      return true;
    });
    return points;
  };
  RouteDirectionForward = 0;
  dlg_->ckEditWp->Checked = true;
  dlg_->InsertWaypoint(2);
  const int32_t middle = lat(1);
  // The insert at row 2 of what are now four rows lands at stored number 4 - 2 + 1 = 3, and p0
  // moves from 3 to 4.
  EXPECT_EQ(stored(), (Points{{1, p2}, {2, p1}, {3, middle}, {4, p0}}));
  EditCell(6, 1);
  Type("7.5\r");
  PointRecord p;
  // Row 1 is the last stored point; the leg that starts there is the leg
  // between stored points 3 and 4, kept with point 3 as loading reads it.
  ASSERT_EQ(ReadPointRecord(9, 4, p), 0);
  EXPECT_EQ(p.w[kPtSpeed], 0);
  ASSERT_EQ(ReadPointRecord(9, 3, p), 0);
  EXPECT_EQ(p.w[kPtSpeed], 75);
  EXPECT_EQ(p.lat, middle) << "only the leg values move";
  // Row 2 is again stored point 3, so the inserted point goes and p0 returns to number 3.
  dlg_->DeleteWaypoint(2);
  EXPECT_EQ(stored(), (Points{{1, p2}, {2, p1}, {3, p0}}));
  // The direction is a global that TearDown doesn't reset; left at 0 it would reverse the
  // numbering in later tests.
  RouteDirectionForward = 1;
  util::MainThread::Drain();
  CloseUserDatabase();
  util::SetProgramFolder("");
}

// Hiding the editor commits a typed cell still waiting, and a route changed
// while it was shown gets a new change time in its stored Id record; an
// unchanged route keeps its time.
TEST_F(TWpDlgTest, HidingCommitsAndMarksTheChangedRoute) {
  kovren::testing::TempFolder folder("kovren-wpdlg-hide");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = 9;
  // A time far in the past, so that any new stamp is plainly different.
  IdBuffer.time = 1000;
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  // Starts from an unchanged route, whatever filling and showing the table has left in the flag.
  LegTable.routeChanged = false;
  IdRecord route;
  dlg_->Hide();
  ASSERT_EQ(ReadIdRecord(kObjRoute, 9, route), 0);
  EXPECT_EQ(route.time, 1000u) << "nothing changed";

  dlg_->Show();
  EditCell(6, 2);
  // Without Enter the text stays in the editor, so only Hide can commit it.
  Type("7.5");
  EXPECT_EQ(PrimaryRoute.wp[1].speed, 0) << "still waiting";
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  dlg_->Hide();
  EXPECT_EQ(PrimaryRoute.wp[1].speed, 75);
  ASSERT_EQ(ReadIdRecord(kObjRoute, 9, route), 0);
  // The clock counts whole seconds, so the new time may equal the one taken just before.
  EXPECT_GE(route.time, before);
  EXPECT_FALSE(LegTable.routeChanged);
  util::MainThread::Drain();
  CloseUserDatabase();
  util::SetProgramFolder("");
}

// The operator panels' number keys type the route editor's letters while
// it shows; hiding it gives the mode before back.
TEST_F(TWpDlgTest, PanelKeysTypeTheEditorsLettersWhileShown) {
  // SetUp has already shown the dialog. It is hidden first so that the next Show finds mode 1 and
  // has that to give back.
  dlg_->Hide();
  ResetPanelEntryState();
  PanelEntryMode = 1;
  dlg_->Show();
  EXPECT_EQ(PanelEntryMode, 3);
  dlg_->Hide();
  EXPECT_EQ(PanelEntryMode, 1);
  ResetPanelEntryState();
}

TEST_F(TWpDlgTest, ChangedDefaultsAreStoredInTheFirstPoint) {
  kovren::testing::TempFolder folder("kovren-wpdlg-defaults");
  util::SetProgramFolder(folder.str());
  ASSERT_TRUE(InitUserDatabase());
  for (uint16_t n = 1; n <= 3; ++n) {
    PointBuffer = {};
    PointBuffer.id = 9;
    PointBuffer.number = n;
    ASSERT_EQ(SavePoint(), SavePointResult::Added);
  }
  auto typeDefault = [&](TEdit* edit, const char* text) {
    edit->Text = text;
    WORD key = '0';
    edit->OnKeyUp(edit, key, TShiftState());
  };
  PointRecord p;
  typeDefault(dlg_->edSpd, "12.5");
  // No cell is being edited here; the changed defaults alone are enough to make the commit write.
  CommitCellEdit();
  ASSERT_EQ(ReadPointRecord(9, 1, p), 0);
  EXPECT_EQ(p.w[kPtCpValue], 125);
  // The points were saved with zeroed words, so the two tens come from the route's defaults: all
  // three default words are written, not just the changed speed.
  EXPECT_EQ(p.w[kPtCpKind], 10);
  EXPECT_EQ(p.w[kPtTurnRadius], 10);
  EXPECT_FALSE(LegTable.defaultsChanged);

  typeDefault(dlg_->edIdx, "0.3");
  EditCell(6, 3);
  // One Enter stores two points: the lane default 0.3 as 30 in point 1, and the typed speed as 75
  // in point 3.
  Type("7.5\r");
  ASSERT_EQ(ReadPointRecord(9, 1, p), 0);
  EXPECT_EQ(p.w[kPtCpKind], 30);
  EXPECT_EQ(p.w[kPtCpValue], 125);
  ASSERT_EQ(ReadPointRecord(9, 3, p), 0);
  EXPECT_EQ(p.w[kPtSpeed], 75);
  // TearDown resets only the speed default, so this one is cleared here.
  Settings.wp_index_std = 0;
  CloseUserDatabase();
  util::SetProgramFolder("");
}

TEST_F(TWpDlgTest, InsertAndDeleteWaypoints) {
  dlg_->Grid->Row = 1;
  WORD insert = VK_INSERT;
  dlg_->ckEditWp->Checked = true;
  dlg_->Grid->OnKeyDown(dlg_->Grid, insert, TShiftState());
  // A new waypoint goes midway between its row and the row above, and row 1 has no waypoint above
  // it.
  EXPECT_EQ(PrimaryRoute.count, 3) << "nothing on row 1";
  // Copies, not references, since the insert shifts the array.
  const GeoPoint a = PrimaryRoute.wp[0].pos, b = PrimaryRoute.wp[1].pos;
  dlg_->InsertWaypoint(2);
  ASSERT_EQ(PrimaryRoute.count, 4);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, (GeoPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}));
  EXPECT_EQ(PrimaryRoute.wp[2].pos, b);
  EXPECT_EQ(dlg_->Grid->RowCount, 5);
  dlg_->DeleteWaypoint(2);
  ASSERT_EQ(PrimaryRoute.count, 3);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, b);
  dlg_->ckEditWp->Checked = false;
  // With the box unchecked the call returns without touching the route, though row 2 exists.
  dlg_->DeleteWaypoint(2);
  EXPECT_EQ(PrimaryRoute.count, 3) << "only with the Edit box";
}

}  // namespace
}  // namespace kovren
