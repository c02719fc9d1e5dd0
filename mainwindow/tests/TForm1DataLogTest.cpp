// The Data and Log pages and the small buttons of a started main window,
// driven by real clicks, moves and keys (offscreen), message boxes and file
// dialogs answered by the scripted dialogs: the copy functions of a 3-, 4-
// or 5-item group, a limited area asked for and then drawn on the chart,
// copy in, the log buttons of a date, the replay emptying the target table,
// the monitor's video input frames on the display port (a pseudo-terminal),
// the edges that open the route bar and the tool pages, the typed waypoint
// check speed and the diagnostic panel's save.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "StartedWindowFixture.h"
#include "alerts/AlarmManager.h"
#include "mainwindow/BearingTools.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Ticks.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TDlgFileEdit.h"
#include "tools/forms/TDockingForm.h"
#include "sensors/DisplayControl.h"
#include "sensors/SerialPorts.h"
#include "shell/DisplayState.h"
#include "shell/DriverLibraries.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "targets/table/TargetTable.h"
#include "testsupport/Pty.h"

namespace kovren {
namespace {

using namespace vcl;

class DataLogTest : public testing::StartedWindowTest {
 protected:
  DataLogTest() : StartedWindowTest("kovren-datalog") {}

  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    form_->dataCopyHooks.importUserData = [this](const UserDataCopyRequest& r) { copies_.push_back(r); };
    // The tests run the ticks they need themselves: the window's own
    // timers would move the chart between a pointer move and its click on
    // a loaded machine.
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    ShowPage(form_->TabData);
  }
  void TearDown() override {
    for (char* a : {Settings.tcp_adr[5], Settings.tcp_adr[6]}) a[0] = 0;
    Settings.export_id.clear();
    Settings.export_id2.clear();
    StartedWindowTest::TearDown();
  }
  // The tool pages shown on a page (the tool pages keep inside the
  // window, which is narrower than the screen offscreen).
  void ShowPage(TTabSheet* page) {
    Application->ProcessMessages();
    form_->toolHooks.toolPages(true);
    form_->ToolDlg->ActivePage = page;
    Application->ProcessMessages();
  }
  // The data panel moved into the narrow window's view.
  void SidePanelIntoView() {
    form_->MainPanel->Left = form_->ClientWidth - form_->MainPanel->Width;
    form_->MainPanel->BringToFront();
    Application->ProcessMessages();
  }
  void Click(TControl* c, TMouseButton button = mbLeft) {
    ASSERT_TRUE(c->Visible);
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    const bool right = button == mbRight;
    mouse_event(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  // The pointer moved to (x, y) of a control.
  void MoveOver(TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(TPoint(x, y));
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  // A click on the chart at (x, y); the position the pointer took there.
  GeoPoint ClickChart(int x, int y, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    MoveOver(form_->MapBox, x, y);
    const GeoPoint at = BearingTools.cursorGeo;
    mouse_event(down, 0, 0, 0, 0);
    mouse_event(up, 0, 0, 0, 0);
    Application->ProcessMessages();
    return at;
  }
  // The stations set, and the function group made again.
  void Stations(const char* second, const char* third) {
    std::strcpy(Settings.tcp_adr[6], second);
    std::strcpy(Settings.tcp_adr[5], third);
    form_->LoadDataFunctionItems();
  }
  // A click on an item's button (on its round mark: a radio button takes
  // clicks on its mark and caption only).
  void ChooseItem(int index) {
    TControl* b = form_->rgDataData->Buttons(index);
    MoveOver(b, 8, b->Height / 2);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }

  std::vector<UserDataCopyRequest> copies_;
};

// The group has 3, 4 or 5 items by the stations set; each item's click
// chooses its function, and Delete always checks and locks "Limited area".
TEST_F(DataLogTest, FunctionItemsMapByGroupSize) {
  const struct {
    const char* second;
    const char* third;
    int items;
    std::vector<int> functions;  // by item
  } cases[] = {
      {"", "", 3, {kDataCopyOut, kDataCopyIn, kDataDelete}},
      {"127.0.0.2", "", 4, {kDataCopyOut, kDataCopyIn, kDataToStation, kDataDelete}},
      {"127.0.0.2", "127.0.0.3", 5, {kDataCopyOut, kDataCopyIn, kDataToStation, kDataToStation, kDataDelete}},
      {"", "127.0.0.3", 3, {kDataCopyOut, kDataCopyIn, kDataDelete}},  // the third alone is not offered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.second) + " / " + c.third);
    Stations(c.second, c.third);
    ASSERT_EQ(form_->rgDataData->Items->Count, c.items);
    EXPECT_EQ(form_->rgDataData->ItemIndex, 1) << "copy in is chosen after loading";
    for (int i = c.items - 1; i >= 0; --i) {
      ChooseItem(i);
      EXPECT_EQ(form_->dataFunction, c.functions[static_cast<size_t>(i)]) << "item " << i;
      const bool del = c.functions[static_cast<size_t>(i)] == kDataDelete;
      EXPECT_EQ(form_->ckDataArea->Checked.get(), form_->dataFunction != kDataCopyIn) << "item " << i;
      EXPECT_EQ(form_->ckDataArea->Enabled.get(), !del) << "item " << i;
    }
  }
  Settings.export_id = "Wing";
  Stations("127.0.0.2", "");
  EXPECT_EQ(std::string(form_->rgDataData->Items->Strings[2]), "to Wing");
}

// "Limited area" asks first; OK makes the next two chart clicks the area's
// corners, and the second runs the copy with that area (no zoom on either).
TEST_F(DataLogTest, LimitedAreaAsksThenTakesTheAreaDrawnOnTheChart) {
  Stations("", "");
  ChooseItem(0);  // copy out to a file: "Limited area" comes checked
  ASSERT_TRUE(form_->ckDataArea->Checked);
  form_->cklDataCopy->Checked[1] = true;  // not offered: tracks are off
  form_->TrackBtn->Down = true;
  form_->UpdateDataCopyOptions();
  form_->cklDataCopy->Checked[1] = true;

  const size_t asked = dialogs_.Requests.size();
  dialogs_.Answer(IDCANCEL);
  Click(form_->btnDataExecute);
  ASSERT_EQ(dialogs_.Requests.size(), asked + 1);
  EXPECT_EQ(dialogs_.Requests.back().caption, "Area");
  EXPECT_EQ(dialogs_.Requests.back().flags & MB_OKCANCEL, MB_OKCANCEL);
  EXPECT_FALSE(form_->dataAreaPending) << "Cancel draws nothing";

  dialogs_.Answer(IDOK);
  Click(form_->btnDataExecute);
  ASSERT_TRUE(form_->dataAreaPending);
  EXPECT_TRUE(copies_.empty()) << "nothing is copied before the area is drawn";
  const int level = form_->scaleLevel;
  const GeoPoint first = ClickChart(300, 260);
  EXPECT_TRUE(copies_.empty());
  const std::string target = folder_.str() + "/Data/ship";
  dialogs_.AnswerFile(target);
  const GeoPoint second = ClickChart(160, 120);
  EXPECT_EQ(form_->scaleLevel, level) << "the corners do not zoom";
  ASSERT_EQ(copies_.size(), 1u);
  const UserDataCopyRequest& r = copies_[0];
  EXPECT_TRUE(r.limitedArea);
  EXPECT_EQ(r.area, AreaOfCorners(first, second));
  EXPECT_GT(r.area.north, r.area.south);
  EXPECT_GT(r.area.east, r.area.west);
  EXPECT_TRUE(r.writeOut);
  EXPECT_TRUE(r.toFile);
  EXPECT_FALSE(r.deleteData);
  EXPECT_EQ(r.path, target + ".zip");
  EXPECT_TRUE(r.tracks);
  EXPECT_FALSE(r.routes || r.symbols || r.linesAndAreas);
  ASSERT_EQ(dialogs_.Requests.back().kind, DialogKind::SaveFile);
  EXPECT_EQ(dialogs_.Requests.back().filter, "Pelagrin data|*.zip");
  EXPECT_FALSE(form_->dataAreaPending);
}

// For Delete the area stays asked for until a right click ends it, which
// takes the page back to copy in.
TEST_F(DataLogTest, RightClickEndsTheDeleteArea) {
  Stations("", "");
  ChooseItem(2);
  ASSERT_EQ(form_->dataFunction, kDataDelete);
  Settings.hints = true;
  dialogs_.Answer(IDOK);
  Click(form_->btnDataExecute);
  Settings.hints = false;
  ASSERT_TRUE(form_->dataAreaPending);
  EXPECT_TRUE(form_->pnBrgHint->Visible) << "the mouse buttons' hint while the area is drawn";
  EXPECT_EQ(form_->txBrgHintC->Caption.get(), "Pan");
  EXPECT_EQ(form_->txBrgHintR->Caption.get(), "Cancel");
  ClickChart(300, 260);
  ClickChart(200, 200);
  ASSERT_EQ(copies_.size(), 1u);
  EXPECT_TRUE(copies_[0].deleteData);
  EXPECT_TRUE(copies_[0].path.empty());
  EXPECT_TRUE(form_->dataAreaPending) << "another area may be deleted";
  // The right click ends the area also on a waypoint of the monitored
  // route, whose waypoint-check range it would otherwise set.
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 2;
  PrimaryRoute.wp[0].screenX = PrimaryRoute.wp[0].screenY = 100;
  PrimaryRoute.wp[1].screenX = PrimaryRoute.wp[1].screenY = 250;
  ClickChart(250, 250, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  EXPECT_EQ(form_->wpCheckFirst, -1);
  EXPECT_EQ(form_->wpCheckLast, -1);
  PrimaryRoute.state = 0;
  PrimaryRoute.count = 0;
  EXPECT_FALSE(form_->dataAreaPending);
  EXPECT_FALSE(form_->pnBrgHint->Visible);
  EXPECT_EQ(form_->rgDataData->ItemIndex, 1);
  EXPECT_EQ(form_->dataFunction, kDataCopyIn);
}

// Copy in offers every kind, hides the start date and shows the old
// format box; its file comes from the open dialog.
TEST_F(DataLogTest, CopyInTakesTheChosenFile) {
  Stations("127.0.0.2", "");
  ChooseItem(0);
  ChooseItem(1);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(form_->cklDataCopy->ItemEnabled[i]) << i;
  EXPECT_FALSE(form_->dtCopyFrom->Visible);
  EXPECT_TRUE(form_->ckOldFormat->Visible);
  EXPECT_FALSE(form_->ckDataArea->Checked);
  form_->cklDataCopy->Checked[0] = true;
  const std::string file = folder_.str() + "/Data/old.lst";
  dialogs_.AnswerFile(file);
  Click(form_->btnDataExecute);
  ASSERT_EQ(copies_.size(), 1u);
  EXPECT_EQ(copies_[0].path, file);
  EXPECT_FALSE(copies_[0].writeOut || copies_[0].toFile || copies_[0].limitedArea);
  EXPECT_TRUE(copies_[0].routes);
  EXPECT_EQ(dialogs_.Requests.back().filter, "Pelagrin data|*.zip|DOZEz text data|*.lst");
  // A cancelled dialog copies nothing.
  dialogs_.CancelFile();
  Click(form_->btnDataExecute);
  EXPECT_EQ(copies_.size(), 1u);
}

// To a station: the station transfer file is written out (not "to a
// file") and becomes the file the FTP client sends.
TEST_F(DataLogTest, ToStationWritesTheTransferFile) {
  Stations("127.0.0.2", "127.0.0.3");
  ChooseItem(3);  // the third station
  ASSERT_EQ(form_->dataFunction, kDataToStation);
  form_->ckDataArea->Checked = false;
  form_->rbDataAll->Checked = true;
  form_->cklDataCopy->Checked[0] = true;
  Click(form_->btnDataExecute);
  ASSERT_EQ(copies_.size(), 1u);
  const std::string transfer = folder_.str() + "/Temp/TransferData.zip";
  EXPECT_EQ(copies_[0].path, transfer);
  EXPECT_TRUE(copies_[0].writeOut);
  EXPECT_FALSE(copies_[0].toFile || copies_[0].deleteData || copies_[0].limitedArea);
  EXPECT_TRUE(copies_[0].routes);
  EXPECT_EQ(form_->transferFilePath, transfer);
}

// Without "All" a kind is offered only while its tool is on: the route
// bar's route selection offers routes although the route it empties has
// no waypoints yet, and the kind goes when the selection ends.
TEST_F(DataLogTest, TheRouteSelectionOffersRoutes) {
  Stations("", "");
  ChooseItem(0);  // copy out
  form_->rbDataShown->Checked = true;
  form_->UpdateDataCopyOptions();
  ASSERT_FALSE(form_->rbDataAll->Checked);
  ASSERT_FALSE(form_->cklDataCopy->ItemEnabled[0]) << "no route tool on";
  R_typ* const before = ActiveRoute;
  ActiveRoute = &SecondaryRoute;
  const R_typ kept = SecondaryRoute;
  form_->RtSelectExecute(nullptr);
  ASSERT_TRUE(form_->btnPickRt->Down);
  ASSERT_EQ(ActiveRoute->count, 0);
  EXPECT_TRUE(form_->cklDataCopy->ItemEnabled[0]);
  EXPECT_FALSE(form_->cklDataCopy->ItemEnabled[1]);
  form_->cklDataCopy->Checked[0] = true;
  form_->btnPickRt->Down = false;
  form_->UpdateDataCopyOptions();
  EXPECT_FALSE(form_->cklDataCopy->ItemEnabled[0]);
  EXPECT_FALSE(form_->cklDataCopy->Checked[0]) << "a kind no longer offered is unchecked";
  form_->routeBarMode = 0;
  SecondaryRoute = kept;
  ActiveRoute = before;
}

// A date without its replay file disables the three logs made from it,
// while the ENC list stays; the DR log needs its own file.
TEST_F(DataLogTest, LogButtonsFollowTheFilesOfTheDate) {
  ShowPage(form_->TabLog);
  form_->dtLogDate->Date = util::EncodeDate(2009, 3, 15);
  form_->dtLogDateChange(form_->dtLogDate);
  for (TButton* b : {form_->btnLogLog, form_->btnLogNoon, form_->btnLogDetail, form_->btnDRfix})
    EXPECT_FALSE(b->Enabled) << b->Caption.get();
  EXPECT_TRUE(form_->btn12hENC->Enabled);
  std::filesystem::create_directories(folder_.str() + "/Replay");
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Replay/090315.rpl", "r").ok());
  form_->dtLogDateChange(form_->dtLogDate);
  for (TButton* b : {form_->btnLogLog, form_->btnLogNoon, form_->btnLogDetail})
    EXPECT_TRUE(b->Enabled) << b->Caption.get();
  EXPECT_FALSE(form_->btnDRfix->Enabled);
  std::filesystem::create_directories(folder_.str() + "/Log");
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Log/DR090315.txt", "fix").ok());
  form_->dtLogDateChange(form_->dtLogDate);
  EXPECT_TRUE(form_->btnDRfix->Enabled);
  // Another day has neither.
  form_->dtLogDate->Date = util::EncodeDate(2009, 3, 16);
  form_->dtLogDateChange(form_->dtLogDate);
  EXPECT_FALSE(form_->btnLogLog->Enabled);
  EXPECT_FALSE(form_->btnDRfix->Enabled);
}

// Today's replay file is first written after start-up: the logs of the
// chosen date become available without choosing the date again.
TEST_F(DataLogTest, LogButtonsEnableWhenTheDatesFilesAppearLater) {
  ShowPage(form_->TabLog);
  form_->dtLogDate->Date = util::EncodeDate(2009, 3, 17);
  form_->dtLogDateChange(form_->dtLogDate);
  ASSERT_FALSE(form_->btnLogLog->Enabled);
  std::filesystem::create_directories(folder_.str() + "/Replay");
  std::filesystem::create_directories(folder_.str() + "/Log");
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Replay/090317.rpl", "r").ok());
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Log/DR090317.txt", "fix").ok());
  form_->SecondTickControlStates();
  for (TButton* b : {form_->btnLogLog, form_->btnLogNoon, form_->btnLogDetail, form_->btnDRfix})
    EXPECT_TRUE(b->Enabled) << b->Caption.get();
}

// A log button writes its log and opens the text window; a log button
// pressed while the window shows only closes it.
TEST_F(DataLogTest, LogButtonOpensAndClosesTheTextWindow) {
  DlgFileEdit = new TDlgFileEdit(nullptr);
  std::vector<std::pair<LogWriter, std::string>> written;
  form_->logHooks.writeLog = [&](LogWriter w, const std::string& path) { written.emplace_back(w, path); };
  ShowPage(form_->TabLog);
  Click(form_->btn12hENC);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, LogWriter::EncUsage);
  EXPECT_EQ(written[0].second, folder_.str() + "/log/ENCused.txt");
  EXPECT_TRUE(DlgFileEdit->Visible);
  EXPECT_EQ(DlgFileEdit->Width, 550);
  EXPECT_EQ(DlgFileEdit->Height, 400);
  EXPECT_TRUE(form_->lastTextFile.encSnapshot);
  EXPECT_EQ(form_->lastTextFile.headerLines, 3);
  EXPECT_TRUE(form_->lastTextFile.readOnly);
  form_->btnLogDetail->Enabled = true;
  Click(form_->btnLogDetail);
  EXPECT_FALSE(DlgFileEdit->Visible) << "the open window is closed, no other log opened";
  EXPECT_EQ(written.size(), 1u);
  Click(form_->btnLogDetail);
  EXPECT_EQ(written.back().first, LogWriter::Details);
  EXPECT_EQ(form_->lastTextFile.headerLines, 5);
  EXPECT_FALSE(form_->lastTextFile.encSnapshot);
  DlgFileEdit->Free();
  DlgFileEdit = nullptr;
}

// "Info" opens a data info file in the text window, editable.
TEST_F(DataLogTest, DataInfoOpensAnEditableTextWindow) {
  DlgFileEdit = new TDlgFileEdit(nullptr);
  ASSERT_TRUE(form_->btnDataInfo->Visible);
  const std::string file = folder_.str() + "/Data/info.txt";
  dialogs_.AnswerFile(file);
  Click(form_->btnDataInfo);
  ASSERT_EQ(dialogs_.Requests.back().kind, DialogKind::OpenFile);
  EXPECT_EQ(dialogs_.Requests.back().filter, "Data info files|*.txt");
  EXPECT_EQ(dialogs_.Requests.back().initialDir, folder_.str() + "/Data");
  EXPECT_EQ(form_->lastTextFile.path, file);
  EXPECT_FALSE(form_->lastTextFile.readOnly);
  EXPECT_TRUE(DlgFileEdit->Visible);
  EXPECT_EQ(DlgFileEdit->Width, 735);
  EXPECT_EQ(DlgFileEdit->Height, 250);
  DlgFileEdit->Free();
  DlgFileEdit = nullptr;
}

// Starting and stopping a replay both leave the target table empty; the
// replay mode follows the button and alerts are suspended meanwhile.
TEST_F(DataLogTest, ReplayStartAndStopEmptyTheTargetTable) {
  const auto fill = [] {
    for (int i : {0, 17, 501, 1999}) {
      TargetTable[i].number = 257000000 + i;
      TargetTable[i].aisDynamic.mmsi = 257000000 + i;
      TargetTable[i].alertState = 1;
    }
    SettingsBlock.pastTrackIndex = 12;
  };
  const auto empty = [] {
    for (int i = 0; i < kTargetSlotCount; ++i)
      if (TargetTable[i].number != -1 || TargetTable[i].aisDynamic.mmsi != 0 || TargetTable[i].alertState != 0)
        return false;
    return true;
  };
  int stops = 0;
  form_->logHooks.stopReplay = [&] { ++stops; };
  ShowPage(form_->TabLog);
  fill();
  Click(form_->btnReplay);
  EXPECT_TRUE(form_->btnReplay->Down);
  EXPECT_TRUE(ReplayMode);
  EXPECT_TRUE(empty()) << "start";
  EXPECT_EQ(SettingsBlock.pastTrackIndex, 0);
  EXPECT_EQ(RedrawHold, 5);
  if (AlarmManagerInstance) {
    EXPECT_TRUE(AlarmManagerInstance->Suspended());
  }
  fill();
  Click(form_->btnReplay);
  EXPECT_FALSE(ReplayMode);
  EXPECT_TRUE(empty()) << "stop";
  EXPECT_EQ(stops, 1);
  if (AlarmManagerInstance) {
    EXPECT_FALSE(AlarmManagerInstance->Suspended());
  }
  // The 1 s tick counts the overlay's hold down.
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(RedrawHold, 4);
}

// The odometer asks; only Yes sets the distance to zero.
TEST_F(DataLogTest, OdometerResetOnlyOnYes) {
  form_->toolHooks.toolPages(false);
  SidePanelIntoView();
  Settings.distance_odometer = 12.5;
  const size_t asked = dialogs_.Requests.size();
  dialogs_.Answer(IDNO);
  Click(form_->iOdometer1);
  EXPECT_EQ(Settings.distance_odometer, 12.5);
  dialogs_.Answer(IDYES);
  Click(form_->iOdometer1);
  EXPECT_EQ(Settings.distance_odometer, 0);
  ASSERT_EQ(dialogs_.Requests.size(), asked + 2);
  EXPECT_EQ(dialogs_.Requests.back().caption, "Distance total");
  EXPECT_EQ(dialogs_.Requests.back().text, "Zero");
}

// Touching the left edge of the side toolbar opens the route bar only in
// route mode, and for 20 s; the right edge of the data panel at the
// overview's height opens the tool pages.
TEST_F(DataLogTest, EdgesOpenTheRouteBarAndTheToolPages) {
  form_->ToolDlg->Visible = false;
  form_->ToolBar2->Visible = true;
  form_->ToolBar2->BringToFront();
  bool routeBar = false;
  form_->toolHooks.routeBarVisible = [&] { return routeBar; };
  form_->toolHooks.showRouteBar = [&](bool show) { routeBar = show; };
  // The toolbar's buttons take the moves offscreen; the toolbar's own
  // handler is given them as the toolbar would report them.
  const auto barMove = [&](int x, int y) { form_->ToolBar2->OnMouseMove(form_->ToolBar2, TShiftState(), x, y); };
  barMove(2, 100);
  EXPECT_FALSE(routeBar) << "not in route mode";
  form_->RouteBtn->Down = true;
  barMove(5, 100);
  EXPECT_FALSE(routeBar) << "not at the edge";
  barMove(2, 390);
  EXPECT_FALSE(routeBar) << "below the edge's reach";
  form_->SymbBar->Visible = true;
  barMove(2, 100);
  EXPECT_FALSE(routeBar) << "the symbol bar is open";
  form_->SymbBar->Visible = false;
  barMove(4, 389);
  EXPECT_TRUE(routeBar);
  EXPECT_EQ(form_->routeBarIdle, 20);

  form_->ToolBtn->Down = false;
  SidePanelIntoView();
  TPanel* side = form_->MainPanel;
  const int overviewBottom = form_->MiniPanel->Top + form_->MiniPanel->Height;
  MoveOver(side, side->Width - 3, overviewBottom - 20);
  EXPECT_FALSE(form_->ToolDlg->Visible) << "not the last column";
  MoveOver(side, side->Width - 1, overviewBottom + 20);
  EXPECT_FALSE(form_->ToolDlg->Visible) << "below the overview";
  MoveOver(side, side->Width - 1, overviewBottom - 20);
  EXPECT_TRUE(form_->ToolDlg->Visible);
  EXPECT_TRUE(form_->ToolBtn->Down);
  EXPECT_TRUE(form_->ToolBtn2->Down);
}

// Moves over the form beside the chart reach the chart's pointer handling
// in chart box pixels.
TEST_F(DataLogTest, FormMovesAreChartMovesInChartPixels) {
  const TPoint box = form_->MapBox->ClientToScreen(TPoint(0, 0));
  const TPoint origin = form_->ClientToScreen(TPoint(0, 0));
  form_->FormMouseMove(form_, TShiftState(), box.x - origin.x + 120, box.y - origin.y + 80);
  EXPECT_EQ(CursorPixel.x, 120);
  EXPECT_EQ(CursorPixel.y, 80);
}

// A typed check speed in knots with either decimal mark sets the up-down
// in tenths, which passes it on; a half-typed number changes nothing.
TEST_F(DataLogTest, TypedCheckSpeedTakesEitherMark) {
  form_->toolHooks.toolPages(false);
  SidePanelIntoView();
  std::vector<int> speeds;
  form_->updateWaypointCheckPanel = [&](int speed10) { speeds.push_back(speed10); };
  form_->pnChkWp->Visible = true;
  form_->pnChkWp->BringToFront();
  Application->ProcessMessages();
  const struct {
    const char* text;
    int position;
  // Above 100 kn the speed is not taken while typing (Enter refuses it).
  } cases[] = {{"12,5 kn", 125}, {"9.4", 94}, {"3,", 94}, {"abc", 94}, {"2000", 94}};
  for (const auto& c : cases) {
    form_->edChkWp->SetFocus();
    form_->edChkWp->Text = c.text;
    keybd_event(VK_END, 0, 0, 0);
    keybd_event(VK_END, 0, KEYEVENTF_KEYUP, 0);
    Application->ProcessMessages();
    EXPECT_EQ(form_->udChkWp->Position, c.position) << c.text;
  }
  EXPECT_EQ(speeds, (std::vector<int>{125, 94}));
}

// The diagnostic panel saves its memo to alog.txt in the program folder,
// whatever the current folder is, replacing the file whole.
TEST_F(DataLogTest, DiagnosticMemoSavedInTheProgramFolder) {
  form_->Panel1->Visible = true;
  form_->Panel1->BringToFront();
  form_->Memo1->Visible = true;
  Application->ProcessMessages();
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/alog.txt", "an older and longer log text\r\n").ok());
  form_->Memo1->Lines->Add("line 1");
  form_->Memo1->Lines->Add("line 2");
  testing::TempFolder elsewhere("kovren-alog-cwd");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.str());
  Click(form_->Button1);
  std::filesystem::current_path(before);
  std::string saved;
  ASSERT_TRUE(util::ReadFileString(folder_.str() + "/alog.txt", saved).ok());
  EXPECT_EQ(saved, "line 1\r\nline 2\r\n");
  EXPECT_FALSE(std::filesystem::exists(elsewhere.str() + "/alog.txt"));
  // A write that fails half-way leaves the saved file as it was.
  form_->Memo1->Lines->Add("line 3");
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Write ? 28 : 0; });
  Click(form_->Button1);
  util::SetFileWriteFaultHook({});
  ASSERT_TRUE(util::ReadFileString(folder_.str() + "/alog.txt", saved).ok());
  EXPECT_EQ(saved, "line 1\r\nline 2\r\n");
  // A click on the memo clears it; one on the panel hides the memo.
  Click(form_->Memo1);
  EXPECT_EQ(form_->Memo1->Lines->Count, 0);
  form_->Label18->Caption = "x";
  form_->Panel1Click(form_->Panel1);
  EXPECT_FALSE(form_->Memo1->Visible);
  EXPECT_EQ(form_->Label18->Caption.get(), "");
}

// The conning button: a first release from the anchor watch view changes to
// the docking view and keeps the window; the next release closes it. A
// right press from the docking view goes back to the anchor watch view.
TEST_F(DataLogTest, ConningButtonStepsThroughTheViews) {
  DockingForm = new TDockingForm(nullptr);
  bool docking = false;
  form_->conningHooks.dockingView = [&] { return docking; };
  form_->conningHooks.setDockingView = [&](bool on) { docking = on; };
  // The conning buttons lie past the narrow window's edge: pressed as the
  // toolbar presses them.
  form_->ConningBtn->Click();
  EXPECT_TRUE(DockingForm->Visible);
  EXPECT_TRUE(form_->ConningBtn2->Down);
  form_->ConningBtn->Click();
  EXPECT_TRUE(DockingForm->Visible) << "the first release changes the view";
  EXPECT_TRUE(docking);
  EXPECT_TRUE(form_->ConningBtn->Down);
  EXPECT_TRUE(form_->ConningBtn2->Down);
  form_->ConningBtn->OnMouseDown(form_->ConningBtn, mbRight, TShiftState(), 4, 4);
  EXPECT_FALSE(docking) << "back to the anchor watch";
  EXPECT_TRUE(DockingForm->Visible);
  form_->ConningBtn->Click();
  EXPECT_TRUE(docking);
  form_->ConningBtn->Click();
  EXPECT_FALSE(DockingForm->Visible) << "the second release closes it";
  EXPECT_FALSE(form_->ConningBtn2->Down);
  DockingForm->Free();
  DockingForm = nullptr;
}

// A click on the CPA panel shows the ETA panel instead and back; the ETA
// panel ignores clicks while the bearing runs from a fixed point.
TEST_F(DataLogTest, EtaAndCpaPanelsSwapOnClicks) {
  form_->toolHooks.toolPages(false);
  SidePanelIntoView();
  Settings.show_bearing_cpa = false;
  BearingTools.fromPoint = false;
  TPanel* eta = form_->readouts.EtaPanel;
  TPanel* cpa = form_->readouts.CpaPanel;
  // Both on the chart against the data panel (the right-hand stack).
  form_->ArrangePanels();
  EXPECT_EQ(eta->Left + eta->Width, form_->MainPanel->Left);
  EXPECT_EQ(cpa->Top, eta->Top);
  eta->Visible = true;
  eta->BringToFront();
  Application->ProcessMessages();
  Click(eta);
  EXPECT_TRUE(Settings.show_bearing_cpa);
  EXPECT_TRUE(cpa->Visible);
  EXPECT_FALSE(eta->Visible);
  Click(cpa);
  EXPECT_FALSE(Settings.show_bearing_cpa);
  EXPECT_TRUE(eta->Visible);
  EXPECT_FALSE(cpa->Visible);
  BearingTools.fromPoint = true;
  Click(eta);
  EXPECT_FALSE(Settings.show_bearing_cpa) << "no change while the bearing is from a point";
  BearingTools.fromPoint = false;
}

// The window's hint handler keeps a hint over the data panel inside it.
TEST_F(DataLogTest, HintOverTheDataPanelStaysInside) {
  ASSERT_TRUE(Application->OnShowHint);
  THintInfo info;
  info.HintPos = TPoint(form_->MainPanel->Left + 100, 300);
  info.HintMaxWidth = 600;
  std::string hint = "Left: ECDIS Standard chart settings, Right: Show chart and route only";
  bool show = true;
  Application->OnShowHint(hint, show, info);
  EXPECT_EQ(info.HintPos.x, form_->MainPanel->Left);
  EXPECT_EQ(info.HintMaxWidth, form_->MainPanel->Width);
}

// A right press on a route tool that is down toggles its "show all
// routes" option: the select tools one, the edit tools the other.
TEST_F(DataLogTest, RouteToolRightPressTogglesShowAllRoutes) {
  TSpeedButton tool(nullptr);
  tool.GroupIndex = 5;
  tool.AllowAllUp = true;
  Settings.show_all_routes_select = Settings.show_all_routes_edit = false;
  const struct {
    bool down;
    TMouseButton button;
    bool selectTool;
    bool select, edit;  // the options after the press
  } cases[] = {
      {true, mbRight, true, true, false},
      {true, mbRight, false, true, true},
      {false, mbRight, true, true, true},  // a tool that is up: nothing
      {true, mbLeft, false, true, true},   // the left button: nothing
      {true, mbRight, true, false, true},
  };
  for (const auto& c : cases) {
    tool.Down = c.down;
    form_->RouteToolMouseDown(&tool, c.button, c.selectTool);
    EXPECT_EQ(Settings.show_all_routes_select, c.select);
    EXPECT_EQ(Settings.show_all_routes_edit, c.edit);
  }
  Settings.show_all_routes_select = Settings.show_all_routes_edit = false;
}

// The same option from the route bar itself: a right press with the mouse
// on each of its five route tools while it is down; the tool stays down.
TEST_F(DataLogTest, RightPressOnTheRouteBarsToolsTogglesTheirOption) {
  ASSERT_TRUE(form_->toolHooks.showRouteBar);
  form_->toolHooks.showRouteBar(true);
  Application->ProcessMessages();
  struct Case {
    TSpeedButton* TForm1::*button;
    bool Settings_typ::*option;
    bool Settings_typ::*other;
  };
  const Case cases[] = {
      {&TForm1::btnPickRt, &Settings_typ::show_all_routes_select, &Settings_typ::show_all_routes_edit},
      {&TForm1::btnAddRt, &Settings_typ::show_all_routes_select, &Settings_typ::show_all_routes_edit},
      {&TForm1::btnDrawRt, &Settings_typ::show_all_routes_edit, &Settings_typ::show_all_routes_select},
      {&TForm1::btnDrawPlusRt, &Settings_typ::show_all_routes_edit, &Settings_typ::show_all_routes_select},
      {&TForm1::btnChangeRt, &Settings_typ::show_all_routes_edit, &Settings_typ::show_all_routes_select},
  };
  for (const Case& c : cases) {
    TSpeedButton* b = form_->*c.button;
    SCOPED_TRACE(b->Caption.get());
    Settings.show_all_routes_select = Settings.show_all_routes_edit = false;
    Click(b, mbRight);
    EXPECT_FALSE(Settings.*c.option) << "a tool that is up keeps the option";
    b->Down = true;
    Click(b, mbRight);
    EXPECT_TRUE(Settings.*c.option);
    EXPECT_FALSE(Settings.*c.other);
    EXPECT_TRUE(b->Down) << "the right press leaves the tool down";
    Click(b, mbRight);
    EXPECT_FALSE(Settings.*c.option);
    b->Down = false;
  }
  form_->toolHooks.showRouteBar(false);
  Settings.show_all_routes_select = Settings.show_all_routes_edit = false;
}

// The display on COM1, a pseudo-terminal: the bridge monitor's video input.
class DisplayInputTest : public DataLogTest {
 protected:
  void BeforeStart() override {
    ASSERT_TRUE(pty_.ok());
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Ports.ini", "[Ports]\r\nCOM1=" + pty_.path() + "\r\n").ok());
  }
  void SetUp() override {
    DataLogTest::SetUp();
    if (HasFatalFailure()) return;
    Settings.sensor[kEntryMonitorControl].port = 1;
    ASSERT_TRUE(OpenSerialPort(0));
    PublishOutputRoles();
    MonitorInputSwitching = true;
    StandbyMode = false;
    Settings.ecdis_video_source = 4;
    Settings.other_video_source[0] = 7;
    Settings.video_source_alt_protocol = false;
    pty_.Drain(100);
  }
  void TearDown() override {
    StopOutputThreads();
    CloseSerialPorts();
    Settings.sensor[kEntryMonitorControl].port = 0;
    Settings.ecdis_video_source = 4;
    Settings.other_video_source[0] = -1;
    Settings.video_source_alt_protocol = false;
    MonitorInputSwitching = false;
    StandbyMode = false;
    DataLogTest::TearDown();
  }
  static std::string Frame(std::vector<uint8_t> data) {
    const std::vector<uint8_t> f = DisplayFrame("MCC", data);
    return std::string(f.begin(), f.end());
  }
  testing::Pty pty_;
};

// A right click on the radar button switches the monitor to the radar's
// input; any restore switches it back to this station's input. Each case
// shows what reaches the display.
TEST_F(DisplayInputTest, InputSelectionFramesOnTheDisplayPort) {
  struct Case {
    const char* what;
    bool altProtocol;
    int own;
    bool standby;
    std::string selectFrame, restoreFrame;
  };
  const Case cases[] = {
      {"hex digit", false, 4, false, Frame({0x98, '7'}), Frame({0x98, '4'})},
      {"input codes", true, 4, false, Frame({0x98, 'C', '2'}), Frame({0x98, 'F', '1'})},
      {"no own input", false, -1, false, "", ""},
      {"standby without key panels", false, 4, true, "", Frame({0x98, '4'})},
  };
  CompactKeyboardInUse = CompactKeyboard2InUse = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings.video_source_alt_protocol = c.altProtocol;
    Settings.ecdis_video_source = c.own;
    StandbyMode = c.standby;
    form_->alternativeInputSelected = false;
    // The radar button lies past the narrow offscreen window's edge: its
    // press is given as the toolbar gives it.
    form_->RadarBtn->OnMouseDown(form_->RadarBtn, mbRight, TShiftState(), 4, 4);
    EXPECT_EQ(pty_.Read(c.selectFrame.size() + 1, c.selectFrame.empty() ? 300 : 3000), c.selectFrame);
    EXPECT_EQ(form_->alternativeInputSelected, !c.selectFrame.empty());
    form_->RestoreOwnDisplayInput();
    EXPECT_EQ(pty_.Read(c.restoreFrame.size() + 1, c.restoreFrame.empty() ? 300 : 3000), c.restoreFrame);
    EXPECT_FALSE(form_->alternativeInputSelected && c.own >= 0);
  }
  // Without a network address of its own the station never switches.
  Settings.ecdis_video_source = 4;
  Settings.video_source_alt_protocol = false;
  StandbyMode = false;
  MonitorInputSwitching = false;
  form_->SelectDisplayInput(0);
  EXPECT_EQ(pty_.Drain(300), "");
}

}  // namespace
}  // namespace kovren
