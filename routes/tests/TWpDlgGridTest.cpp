// The route editor's form life and grid offscreen: where it shows and which
// row it makes current, the selection rules, the Tab key, the default and
// zone boxes while typing, and how the cells are drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/MainThread.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTableLook.h"
#include "routes/LegTimes.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/TWpDlg.h"
#include "shell/PanelEntryState.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

TEST(LegTableLook, IconImagesOfTheRowCodes) {
  const std::pair<int, int> cases[] = {{0, 12}, {1, 13}, {3, 15}, {16, 8}, {18, 10}, {32, 4},
                                       {35, 7}, {48, 0}, {50, 2}, {51, 3}};
  for (const auto& [code, image] : cases) EXPECT_EQ(LegIconImage(code), image) << code;
}

// Which colour a cell is written in: the typed ETA's cell before the
// highlight row, the highlight row before the grey of route defaults, a
// turn that does not fit over everything.
TEST(LegTableLook, CellColours) {
  R_typ r;
  r.count = 4;
  r.state = 1;
  r.wp[1].speed = 120;
  r.wp[2].noTurnArc = 1;
  r.wp[3].noTurnArc = 1;
  r.wp[3].delay = 5;
  struct Case {
    int col, row;
    LegCellText text;
  };
  const int highlight = 2, etaRow = 2;
  const Case cases[] = {
      {10, 2, LegCellText::Attention},  // the typed ETA in the highlight row
      {6, 2, LegCellText::Highlight},   // own speed, highlight row
      {7, 2, LegCellText::Highlight},   // a default in the highlight row
      {6, 1, LegCellText::Grey},        // the route's default speed
      {11, 1, LegCellText::Grey},       // no stop
      {11, 4, LegCellText::Normal},     // a stop
      {5, 1, LegCellText::Normal},
      {8, 3, LegCellText::Attention},   // the turn does not fit
      {8, 4, LegCellText::Grey},        // ... but a stop there: the default radius
  };
  for (const Case& c : cases)
    EXPECT_EQ(LegCellLookOf(r, c.col, c.row, highlight, etaRow, 0).text, c.text) << c.col << "," << c.row;
  EXPECT_TRUE(LegCellLookOf(r, 1, 4, highlight, etaRow, 0).noLeg) << "the last waypoint has no leg";
  EXPECT_EQ(LegCellLookOf(r, 1, 3, highlight, etaRow, 49).icon, 1);
  r.state = 2;
  EXPECT_FALSE(LegCellLookOf(r, 1, 4, highlight, etaRow, 0).noLeg) << "the cursor leg while drawing";
  EXPECT_TRUE(LegCellLookOf(r, 1, 5, highlight, etaRow, 0).noLeg);
}

TEST(LegTableLook, HighlightRow) {
  R_typ r;
  r.count = 6;
  r.state = 1;
  EXPECT_EQ(LegHighlightRow(r, 3, true, -1), 3);
  EXPECT_EQ(LegHighlightRow(r, 3, false, -1), 4);
  r.state = 2;
  EXPECT_EQ(LegHighlightRow(r, 3, true, -1), 7);
  r.state = 3;
  EXPECT_EQ(LegHighlightRow(r, 3, true, 5), 5);
}

class TWpDlgGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings.tc_ap_type = 3;
    ScreenWidth = 1280;
    LegTable = LegTableState{};
    RouteEditorLink = RouteEditorHooks{};
    PickedWaypointRow = -1;
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    R_typ& r = PrimaryRoute;
    r.number = 9;
    r.state = 1;
    r.count = 15;
    r.stdSpeed = 100;
    r.stdLane = 10;
    r.stdTurn = 10;
    for (int i = 0; i < r.count; ++i) r.wp[i].pos = GeoPoint{deg2nrm(5), deg2nrm(59 + 0.1 * i)};
    dlg_ = std::make_unique<TWpDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    util::MainThread::Drain();
    RouteEditorLink = RouteEditorHooks{};
    PrimaryRoute = R_typ{};
    LegTable = LegTableState{};
    RouteMon = RouteMonitor{};
    Settings = Settings_typ{};
    LoadedRouteFlag = false;
    PanelFocus = 0;
  }
  std::unique_ptr<TWpDlg> dlg_;
};

// Shown with the chart centred nearest waypoint index 7, the row four below
// that waypoint's row (12) is current; without a view centre the last row.
// The form docks along the bottom of the chart.
TEST_F(TWpDlgGridTest, ShowingMakesTheRowFourBelowTheNearestWaypointCurrent) {
  RouteEditorLink.viewCentre = [](GeoPoint* centre) {
    *centre = GeoPoint{deg2nrm(5.01), deg2nrm(59.71)};
    return true;
  };
  RouteEditorLink.frameSize = [](int* height, int* width) {
    *height = 1000;
    *width = 1100;
    return true;
  };
  int arranged = 0, docked = -1;
  RouteEditorLink.arrangePanels = [&] { ++arranged; };
  RouteEditorLink.dockAbove = [&](int height) { docked = height; };
  dlg_->Show();
  EXPECT_EQ(dlg_->Grid->Row, 12);
  EXPECT_EQ(dlg_->Grid->Col, 10) << "no position editing";
  EXPECT_TRUE(dlg_->shown);
  EXPECT_EQ(dlg_->Top + dlg_->Height, 1000);
  EXPECT_EQ(dlg_->Width, 1100);
  EXPECT_EQ(arranged, 1);
  EXPECT_EQ(docked, dlg_->Height) << "the alert form moves above the editor";
  dlg_->Hide();
  EXPECT_EQ(docked, 0);
  EXPECT_EQ(dlg_->Grid->Row, 1);
  EXPECT_FALSE(dlg_->shown);
  EXPECT_EQ(arranged, 2);

  RouteEditorLink.viewCentre = [](GeoPoint* centre) {
    *centre = GeoPoint{deg2nrm(5), deg2nrm(60.5)};
    return true;
  };
  RouteEditorLink.routeEditing = [] { return true; };
  dlg_->Show();
  EXPECT_EQ(dlg_->Grid->Row, 15) << "four below the last waypoint is beyond the table";
  EXPECT_EQ(dlg_->Grid->Col, 2) << "editing: the position";
  EXPECT_EQ(PanelFocus, 3);
  dlg_->Hide();
  RouteEditorLink.viewCentre = nullptr;
  dlg_->Show();
  EXPECT_EQ(dlg_->Grid->Row, 15);
}

// Columns 1, 4 and 5 are never current; positions only while waypoints
// are edited; a loaded ready route keeps its positions.
TEST_F(TWpDlgGridTest, SelectionRules) {
  dlg_->Show();
  struct Case {
    bool edit, loaded;
    int col;
    bool selectable;
  };
  const Case cases[] = {{false, false, 1, false}, {false, false, 4, false}, {false, false, 5, false},
                        {false, false, 2, false}, {true, false, 2, true},   {true, false, 3, true},
                        {true, true, 3, false},   {true, true, 6, true},    {false, false, 11, true}};
  for (const Case& c : cases) {
    dlg_->ckEditWp->Checked = c.edit;
    LoadedRouteFlag = c.loaded;
    dlg_->Grid->Col = 7;
    dlg_->Grid->Col = c.col;
    EXPECT_EQ(dlg_->Grid->Col == c.col, c.selectable) << c.col << " edit " << c.edit << " loaded " << c.loaded;
  }
}

// A click on a column sets what the panel keys type there: the route
// editor's letters and digits in the positions, digits in the values, text
// in the note, commands elsewhere; hiding the editor gives the mode back.
TEST_F(TWpDlgGridTest, AClickedColumnSetsWhatThePanelKeysType) {
  RouteEditorLink.frameSize = [](int* height, int* width) {
    *height = 1000;
    *width = 1100;
    return true;
  };
  PanelEntryMode = 1;
  dlg_->Show();
  dlg_->Grid->LeftCol = 1;
  EXPECT_EQ(PanelEntryMode, 3) << "shown: the editor's letter entry";
  dlg_->ckEditWp->Checked = true;
  const struct {
    int col;
    int mode;
  } cases[] = {{2, 3}, {3, 3}, {6, 1}, {11, 1}, {12, 2}, {4, 0}, {1, 0}, {5, 0}};
  for (const auto& c : cases) {
    // A row in view (the current row after showing is far down).
    const TRect cell = dlg_->Grid->CellRect(c.col, dlg_->Grid->TopRow);
    ASSERT_GT(cell.Right, cell.Left) << "column " << c.col << " in view";
    dlg_->Grid->DoMouseDown(mbLeft, TShiftState(), cell.Left + 3, cell.Top + 3);
    dlg_->Grid->DoMouseUp(mbLeft, TShiftState(), cell.Left + 3, cell.Top + 3);
    EXPECT_EQ(PanelEntryMode, c.mode) << "column " << c.col;
  }
  dlg_->Hide();
  EXPECT_EQ(PanelEntryMode, 1) << "the mode from before";
  PanelEntryMode = 0;
}

// While the monitor shows another station's picture a key in the editor
// only gives the monitor back: Esc keeps the form, Insert adds no waypoint,
// a typed digit starts no edit. With the own picture the keys act.
TEST_F(TWpDlgGridTest, AKeyFirstGivesTheMonitorBack) {
  bool pending = false;
  int sent = 0;
  RouteEditorLink.sendPanelSelection = [&] {
    if (!pending) return false;
    pending = false;
    ++sent;
    return true;
  };
  dlg_->Show();
  dlg_->ckEditWp->Checked = true;
  dlg_->Grid->SetFocus();
  pending = true;
  dlg_->Grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(dlg_->Visible) << "Esc only gave the monitor back";
  pending = true;
  dlg_->Grid->Row = 3;
  WORD insert = VK_INSERT;
  dlg_->Grid->OnKeyDown(dlg_->Grid, insert, TShiftState());
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(insert, 0);
  EXPECT_EQ(PrimaryRoute.count, 15);
  pending = true;
  LegTable.editCol = 6;
  LegTable.editRow = 3;
  char digit = '5';
  dlg_->Grid->OnKeyPress(dlg_->Grid, digit);
  EXPECT_EQ(sent, 3);
  EXPECT_EQ(digit, 0);
  EXPECT_FALSE(LegTable.editPending);
  digit = '5';
  dlg_->Grid->OnKeyPress(dlg_->Grid, digit);
  EXPECT_TRUE(LegTable.editPending) << "the own picture: the key types";
  LegTable.editPending = false;
  LegTable.editCol = 0;
  dlg_->Grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(dlg_->Visible) << "Esc closes the editor";
  EXPECT_EQ(sent, 3);
}

// Tab walks through the editable columns row by row; it is always consumed
// while the grid has the focus, and does nothing at the ends.
TEST_F(TWpDlgGridTest, TabKey) {
  dlg_->Show();
  dlg_->Grid->SetFocus();
  struct Case {
    bool edit, back;
    int col, row, toCol, toRow;
  };
  const Case cases[] = {
      {true, false, 2, 3, 3, 3},   {false, false, 6, 3, 7, 3},  {true, false, 3, 3, 6, 3},
      {true, false, 11, 3, 2, 4},  {false, false, 11, 3, 6, 4}, {false, false, 11, 15, 11, 15},
      {true, true, 6, 3, 3, 3},    {true, true, 3, 3, 2, 3},    {false, true, 7, 3, 6, 3},
      {false, true, 6, 3, 11, 2},  {true, true, 2, 3, 11, 2},   {true, true, 2, 1, 2, 1},
  };
  for (const Case& c : cases) {
    dlg_->ckEditWp->Checked = c.edit;
    dlg_->Grid->Col = 6;
    dlg_->Grid->Row = c.row;
    dlg_->Grid->Col = c.col;
    ASSERT_EQ(dlg_->Grid->Col, c.col);
    dlg_->shiftDown = c.back;
    EXPECT_EQ(dlg_->Perform(CM_DIALOGKEY, VK_TAB, 0), 1) << "consumed";
    EXPECT_EQ(dlg_->Grid->Col, c.toCol) << c.col << "," << c.row << (c.back ? " back" : "");
    EXPECT_EQ(dlg_->Grid->Row, c.toRow) << c.col << "," << c.row << (c.back ? " back" : "");
  }
}

// A default box's text that gives no default (no number, 0 or below,
// beyond the field) is refused on Enter or leaving the box: the message
// names the default, the text, the reason and the range, and the default
// from before the typing comes back (also one an in-range figure typed on
// the way had set). A value taken shows in the box's format.
TEST_F(TWpDlgGridTest, TypedDefaultsThatGiveNoValueAreRefusedAndTheOldOneKept) {
  std::string what, instead;
  RouteEditorLink.refused = [&](const std::string& w, const std::string& i) {
    what = w;
    instead = i;
  };
  dlg_->Show();
  const struct {
    TEdit* edit;
    std::vector<const char*> keys;
    bool leave;  // else Enter
    int16_t R_typ::*field;
    int want;
    const char *what, *instead;  // empty: taken
  } cases[] = {
      {dlg_->edSpd, {"1", "12", "12."}, false, &R_typ::stdSpeed, 100, "Default speed \"12.\" refused: not a number",
       "Enter 0.1 kn to 3276.7 kn; 10.0 kn kept"},
      {dlg_->edSpd, {"0"}, true, &R_typ::stdSpeed, 100, "Default speed \"0\" refused: below 0.1 kn",
       "Enter 0.1 kn to 3276.7 kn; 10.0 kn kept"},
      {dlg_->edSpd, {"4", "40", "4000"}, false, &R_typ::stdSpeed, 100,
       "Default speed \"4000\" refused: above 3276.7 kn", "Enter 0.1 kn to 3276.7 kn; 10.0 kn kept"},
      {dlg_->edIdx, {"x"}, true, &R_typ::stdLane, 10, "Default lane \"x\" refused: not a number",
       "Enter 0.01 NM to 327.67 NM; 0.10 NM kept"},
      {dlg_->edTurn, {"-", "-1"}, false, &R_typ::stdTurn, 10, "Default turn radius \"-1\" refused: below 0.01 NM",
       "Enter 0.01 NM to 327.67 NM; 0.10 NM kept"},
      {dlg_->edSpd, {"1", "12", "12,5"}, true, &R_typ::stdSpeed, 125, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.back());
    PrimaryRoute.stdSpeed = 100;
    PrimaryRoute.stdLane = 10;
    PrimaryRoute.stdTurn = 10;
    dlg_->udSpd->Position = 100;
    dlg_->udIdx->Position = 10;
    dlg_->udTurn->Position = 10;
    what.clear();
    instead.clear();
    for (const char* k : c.keys) {
      c.edit->Text = k;
      WORD key = '0';
      c.edit->OnKeyUp(c.edit, key, TShiftState());
    }
    if (c.leave) {
      c.edit->OnExit(c.edit);
    } else {
      WORD enter = VK_RETURN;
      c.edit->OnKeyDown(c.edit, enter, TShiftState());
    }
    EXPECT_EQ(PrimaryRoute.*c.field, c.want);
    EXPECT_EQ(what, c.what);
    EXPECT_EQ(instead, c.instead);
    EXPECT_EQ(c.edit->Text.get(),
              c.edit == dlg_->edSpd ? util::Format("%.1f", c.want * 0.1) : util::Format("%.2f", c.want * 0.01));
  }
}

// The zone box: a typed zone of -99..+99 h is taken (beyond the arrows'
// -12..+12); beyond it, no number or nothing is refused on Enter or leaving
// the box, and the zone from before the typing comes back, also one a
// figure typed on the way had set.
TEST_F(TWpDlgGridTest, ATypedZoneBeyondItsRangeIsRefusedAndTheOldOneKept) {
  std::string what, instead;
  RouteEditorLink.refused = [&](const std::string& w, const std::string& i) {
    what = w;
    instead = i;
  };
  dlg_->Show();
  const struct {
    std::vector<const char*> keys;
    bool leave;  // else Enter
    int want;
    const char* box;
    const char *what, *instead;  // empty: taken
  } cases[] = {
      {{"1", "14"}, false, 14, " +14", "", ""},
      {{"-", "-9", "-99"}, true, -99, " -99", "", ""},
      {{"+", "+5", "+5,4"}, false, 5, " +5", "", ""},
      {{"1", "10", "100"}, false, 2, " +2", "Zone \"100\" refused: above +99 h", "Enter -99 h to +99 h; +2 h kept"},
      {{"-", "-1", "-12", "-120"}, true, 2, " +2", "Zone \"-120\" refused: below -99 h",
       "Enter -99 h to +99 h; +2 h kept"},
      {{"x"}, false, 2, " +2", "Zone \"x\" refused: not a number", "Enter -99 h to +99 h; +2 h kept"},
      {{"3", ""}, true, 2, " +2", "Zone \"\" refused: not a number", "Enter -99 h to +99 h; +2 h kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.back());
    dlg_->udEta->Position = 2;
    Settings.wp_t_eta = 2;
    what.clear();
    instead.clear();
    for (const char* k : c.keys) {
      dlg_->edEta->Text = k;
      WORD key = '0';
      dlg_->edEta->OnKeyUp(dlg_->edEta, key, TShiftState());
    }
    if (c.leave) {
      dlg_->edEta->OnExit(dlg_->edEta);
    } else {
      WORD enter = VK_RETURN;
      dlg_->edEta->OnKeyDown(dlg_->edEta, enter, TShiftState());
    }
    EXPECT_EQ(static_cast<int8_t>(Settings.wp_t_eta), c.want);
    EXPECT_EQ(dlg_->udEta->Position, c.want);
    EXPECT_EQ(dlg_->edEta->Text.get(), c.box);
    EXPECT_EQ(what, c.what);
    EXPECT_EQ(instead, c.instead);
  }
}

// Typing 3, then 5 within 0.8 s sets 3.0 kn and then 35.0 kn without the
// box being rewritten; an arrow click continues from 35.0 kn. The zone's
// arrows go below 0 and show " -1".
TEST_F(TWpDlgGridTest, TypedDefaultsAndTheZone) {
  util::FreezeClock();
  dlg_->Show();
  auto type = [&](const char* text) {
    dlg_->edSpd->Text = text;
    WORD key = '0';
    dlg_->edSpd->OnKeyUp(dlg_->edSpd, key, TShiftState());
  };
  type("3");
  EXPECT_EQ(PrimaryRoute.stdSpeed, 30);
  util::AdvanceFrozenClock(300);
  type("35");
  EXPECT_EQ(PrimaryRoute.stdSpeed, 350);
  EXPECT_EQ(dlg_->edSpd->Text.get(), "35");
  EXPECT_EQ(EditTypingCountdown, 2);
  util::AdvanceFrozenClock(900);
  dlg_->udSpd->ClickButton(btNext);
  EXPECT_EQ(PrimaryRoute.stdSpeed, 351);
  EXPECT_EQ(dlg_->edSpd->Text.get(), "35.1");

  dlg_->udEta->ClickButton(btPrev);
  EXPECT_EQ(static_cast<int8_t>(Settings.wp_t_eta), -1);
  EXPECT_EQ(dlg_->edEta->Text.get(), " -1");
  dlg_->udEta->ClickButton(btNext);
  dlg_->udEta->ClickButton(btNext);
  EXPECT_EQ(dlg_->edEta->Text.get(), " +1");
  util::ReleaseClock();
}

// The mouse wheel steps the focused default box only.
TEST_F(TWpDlgGridTest, WheelStepsTheFocusedDefaultBox) {
  dlg_->Show();
  bool handled = false;
  dlg_->Grid->SetFocus();
  dlg_->OnMouseWheel(dlg_.get(), TShiftState(), 120, TPoint(), handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(PrimaryRoute.stdLane, 10);
  dlg_->edIdx->SetFocus();
  dlg_->OnMouseWheel(dlg_.get(), TShiftState(), 120, TPoint(), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(PrimaryRoute.stdLane, 11);
}

// The chart follows a waypoint that is off the chart, not one on it, and
// not while automatic following is on.
TEST_F(TWpDlgGridTest, ChartFollowsAWaypointOffTheChart) {
  dlg_->Show();
  GeoPoint centred{};
  int moved = 0;
  RouteEditorLink.geoToScreen = [&](const GeoPoint& p, TPoint* pixel) {
    // One row of waypoints 100 pixels apart from the centred one.
    *pixel = TPoint(400, 300 - static_cast<int>((nrm2deg(p.y) - nrm2deg(centred.y)) * 1000));
    return true;
  };
  RouteEditorLink.chartRect = [] { return TRect(0, 0, 800, 600); };
  RouteEditorLink.centerAt = [&](const GeoPoint& p) {
    centred = p;
    return 1;
  };
  RouteEditorLink.chartMoved = [&] { ++moved; };
  bool automatic = false;
  RouteEditorLink.autoFollow = [&] { return automatic; };
  centred = PrimaryRoute.wp[0].pos;
  EXPECT_FALSE(dlg_->FollowRow(1)) << "on the chart";
  EXPECT_TRUE(dlg_->FollowRow(5));
  EXPECT_EQ(centred, PrimaryRoute.wp[4].pos);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(dlg_->followPixel.x, 400);
  EXPECT_EQ(dlg_->followPixel.y, 300);
  automatic = true;
  EXPECT_FALSE(dlg_->FollowRow(15));
  automatic = false;
  PickedWaypointRow = 3;
  EXPECT_FALSE(dlg_->FollowRow(15));
  PickedWaypointRow = -1;
  dlg_->Grid->Col = 6;
  dlg_->Grid->Row = 1;
  const TRect cell = dlg_->Grid->CellRect(6, 1);
  dlg_->Grid->DoMouseDown(mbLeft, TShiftState(), cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(centred, PrimaryRoute.wp[0].pos) << "a click on a row follows it";
  EXPECT_EQ(PanelFocus, 1);
}

// Whether the form image has the colour inside the grid cell rectangle.
// Enter stores the typed position, puts the pointer on the waypoint and
// moves from the latitude to the longitude, then to the next row's
// latitude. A press and release on a leg's icon toggles its type.
TEST_F(TWpDlgGridTest, EnterWalksThePositionsAndTheIconTogglesTheLeg) {
  std::vector<TPoint> pointer;
  RouteEditorLink.geoToScreen = [](const GeoPoint&, TPoint* pixel) {
    *pixel = TPoint(120, 80);
    return true;
  };
  RouteEditorLink.chartRect = [] { return TRect(0, 0, 800, 600); };
  RouteEditorLink.centerAt = [](const GeoPoint&) { return 0; };
  RouteEditorLink.pointerTo = [&](const TPoint& p) { pointer.push_back(p); };
  dlg_->Show();
  dlg_->ckEditWp->Checked = true;
  auto edit = [&](int col, int row, const char* keys) {
    dlg_->Grid->Col = col;
    dlg_->Grid->Row = row;
    dlg_->Grid->SetFocus();
    dlg_->Grid->Perform(WM_KEYDOWN, VK_F2, 0);
    for (const char* k = keys; *k; ++k)
      win::SendMessage(dlg_->Grid->Handle, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*k)), 0);
    util::MainThread::Drain();
  };
  edit(2, 3, "5912000\r");
  EXPECT_EQ(dlg_->Grid->Col, 3);
  EXPECT_EQ(dlg_->Grid->Row, 3);
  ASSERT_EQ(pointer.size(), 1u);
  EXPECT_EQ(pointer[0].x, 120);
  edit(3, 3, "00630000\r");
  EXPECT_EQ(dlg_->Grid->Col, 2);
  EXPECT_EQ(dlg_->Grid->Row, 4);

  PrimaryRoute.wp[4].rlDistance = 400;
  dlg_->Grid->Col = 6;
  dlg_->Grid->Row = 5;
  const TRect icon = dlg_->Grid->CellRect(1, 5);
  dlg_->Grid->DoMouseDown(mbLeft, TShiftState(), icon.Left + 3, icon.Top + 3);
  EXPECT_EQ(PrimaryRoute.wp[4].legKind, 0) << "not on the press";
  dlg_->Grid->DoMouseUp(mbLeft, TShiftState(), icon.Left + 3, icon.Top + 3);
  EXPECT_EQ(PrimaryRoute.wp[4].legKind, 0) << "not on a ready route";
  PrimaryRoute.state = 3;
  dlg_->Grid->DoMouseDown(mbLeft, TShiftState(), icon.Left + 3, icon.Top + 3);
  dlg_->Grid->DoMouseUp(mbLeft, TShiftState(), icon.Left + 3, icon.Top + 3);
  EXPECT_EQ(PrimaryRoute.wp[4].legKind, 1) << "great circle beyond 300 NM";
  dlg_->Grid->DoMouseDown(mbLeft, TShiftState(), icon.Left + 3, icon.Top + 3);
  dlg_->Grid->DoMouseUp(mbLeft, TShiftState(), icon.Right + 40, icon.Top + 3);
  EXPECT_EQ(PrimaryRoute.wp[4].legKind, 1) << "released elsewhere";
}

// The language file's captions and headers; a key the file lacks keeps the
// design text, and column 9 is always "ROT".
TEST_F(TWpDlgGridTest, LanguageTexts) {
  kovren::testing::TempFolder folder("kovren-wpdlg-language");
  const std::string path = folder.str() + "/norsk.lng";
  ASSERT_TRUE(util::WriteFileAtomic(path, "[WpDlg]\r\n3=Rediger\r\n7=Fart\r\n8=Led\r\n11=Dist\r\n16=ETA lokal\r\n18=Merknad\r\n").ok());
  dlg_->ApplyLanguage(util::TIniFile(path));
  EXPECT_EQ(dlg_->ckEditWp->Caption.get(), "Rediger");
  EXPECT_EQ(dlg_->txSpd->Caption.get(), "Fart");
  EXPECT_EQ(dlg_->txLane->Caption.get(), "Led");
  EXPECT_EQ(dlg_->ckShowLanes->Caption.get(), "Led");
  EXPECT_EQ(dlg_->txTurn->Caption.get(), "Turn");
  EXPECT_EQ(dlg_->gbDefault->Caption.get(), "Default");
  EXPECT_EQ(dlg_->Grid->Cells[4][0], "Dist");
  EXPECT_EQ(dlg_->Grid->Cells[9][0], "ROT");
  EXPECT_EQ(dlg_->Grid->Cells[10][0], "ETA lokal");
  EXPECT_EQ(dlg_->Grid->Cells[12][0], "Merknad");
  EXPECT_EQ(dlg_->Grid->Cells[5][0], "Course");
  EXPECT_FALSE(dlg_->iKeyBoard1->Visible) << "a hidden editor's keypad stays as it was";
  dlg_->Show();
  dlg_->ApplyLanguage(util::TIniFile(path));
  EXPECT_TRUE(dlg_->iKeyBoard1->Visible) << "the language loading shows a shown editor's keypad";
}

bool HasColour(TWpDlg& dlg, TBitmap& image, const TRect& r, TColor colour) {
  const TPoint o(dlg.Grid->ClientOrigin.get().x - dlg.ClientOrigin.get().x,
                 dlg.Grid->ClientOrigin.get().y - dlg.ClientOrigin.get().y);
  for (int y = r.Top + o.y; y < r.Bottom + o.y; ++y)
    for (int x = r.Left + o.x; x < r.Right + o.x; ++x)
      if (image.Canvas->Pixels[x][y] == colour) return true;
  return false;
}

// The leg icon of a marked row, the highlight row's text and the grey
// frames, as the grid paints them.
TEST_F(TWpDlgGridTest, CellsAsPainted) {
  const TColor highlight = static_cast<TColor>(0x00FF00FF);
  HighlightTextColour = highlight;
  PrimaryRoute.wp[1].dangerFlags = 4;  // red icon group
  RouteMon.toWaypoint = 3;
  dlg_->Show();
  dlg_->Grid->Row = 1;
  dlg_->Grid->Col = 10;
  std::unique_ptr<TBitmap> image(dlg_->GetFormImage());
  ASSERT_TRUE(image);
  const TRect icon = dlg_->Grid->CellRect(1, 2);
  EXPECT_TRUE(HasColour(*dlg_, *image, icon, clRed)) << "the marked leg's icon";
  EXPECT_FALSE(HasColour(*dlg_, *image, dlg_->Grid->CellRect(1, 3), clRed)) << "an unmarked leg";
  EXPECT_TRUE(HasColour(*dlg_, *image, dlg_->Grid->CellRect(6, 3), highlight)) << "the to-waypoint's row";
  EXPECT_FALSE(HasColour(*dlg_, *image, dlg_->Grid->CellRect(6, 4), highlight));
  EXPECT_TRUE(HasColour(*dlg_, *image, TRect(icon.Right, icon.Top, icon.Right + 1, icon.Bottom), clGray))
      << "the frame outside the cell";
  HighlightTextColour = clRed;
}

}  // namespace
}  // namespace kovren
