// The main window's frame: the toolbar layout for the screen, the hide
// boxes, the message map and the exit command with its two endings. Each
// test makes a main window of its own.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdlib.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCM93Inspector.h"
#include "routes/RouteEditorLink.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TEtaList.h"
#include "chartview/forms/TLegend.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/UserDatabase.h"
#include "routes/TWpDlg.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TTideWin.h"
#include "platform/gdi/GdiObjects.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteActivation.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TComboBox.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/RouteEditing.h"
#include "sensors/PeriodicOutput.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/win/sim/DriverSims.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/TrackRecording.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/RouteOutputLink.h"
#include "routes/RouteTypes.h"
#include "sensors/OutputThreads.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/RouteLink.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/ShellMessages.h"
#include "shell/SettingsBlock.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "platform/vcl/TScreen.h"
#include "shell/TfrmSplash.h"
#include "texts/NumberedMessages.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// A form the test made, freed and its global emptied.
template <class Form>
void Drop(Form*& form) {
  form->Free();
  form = nullptr;
}

using namespace vcl;

// A packed settings block field by value (gtest takes references).
template <class T>
T Copy(T value) {
  return value;
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    UseToolBar2 = false;
    ServiceMode = false;
    StartupComplete = false;
    AlarmOutputOn = false;
    NameBaseLink = win::NameBaseLibrary{};
    form_ = new TForm1(nullptr);
  }
  void TearDown() override {
    form_->Free();
    util::SetProgramFolder("");
  }
  void SetShutdownCommand(const std::string& command) {
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Platform.ini",
                                      "[System]\r\nShutdownCommand=" + command + "\r\n")
                    .ok());
  }
  bool AnyTimerOn() const {
    for (int n = 1; n <= 5; ++n)
      if (form_->iTimers1->TimerEnabled[n]) return true;
    return form_->iThreadTimers1->TimerEnabled[2];
  }

  kovren::testing::TempFolder folder_{"kovren-frame"};
  TForm1* form_ = nullptr;
};

TEST_F(FrameTest, ToolbarOf1280PixelsWithEveryOptionalButtonLosesTheWorldButton) {
  form_->LayoutToolbars();
  EXPECT_FALSE(form_->Abtn->Visible);
  EXPECT_TRUE(form_->UserBtn->Visible);
  EXPECT_EQ(form_->ToolBar1->ButtonWidth.get(), (1280 - 202) / 30);
  EXPECT_EQ(form_->tbSeparator->Width.get(), 1280 - 35 * 30 - 201);
  EXPECT_FALSE(form_->ToolBtnX->Visible);
  EXPECT_EQ(form_->ToolBtnX->Left + form_->ToolBtnX->Width, form_->MiniPanel->Width.get());
  // Every shown button ends left of the scale field (the AIS database's
  // button stood under it with its caption cut: it is on the Log page).
  for (int i = 0; i < form_->ToolBar1->ButtonCount; ++i) {
    TToolButton* b = form_->ToolBar1->Buttons[i];
    if (!b->Visible || b->Style == tbsSeparator) continue;
    EXPECT_LE(b->Left + b->Width, form_->ZoomPanel->Left.get()) << b->Caption.get();
  }
  EXPECT_EQ(form_->btnAisDb->Parent, form_->TabLog);
}

// A station without the radars' inputs starts without the ARPA buttons;
// a replay brings them back (the simulator the first set), and the
// toolbar is laid out again: every button still ends left of the scale
// field.
TEST_F(FrameTest, ArpaButtonsBroughtBackGetTheirShareOfTheToolbar) {
  const auto endsLeftOfTheScale = [&] {
    for (int i = 0; i < form_->ToolBar1->ButtonCount; ++i) {
      TToolButton* b = form_->ToolBar1->Buttons[i];
      if (!b->Visible || b->Style == tbsSeparator) continue;
      EXPECT_LE(b->Left + b->Width, form_->ZoomPanel->Left.get()) << b->Caption.get();
    }
  };
  for (bool both : {false, true}) {
    SCOPED_TRACE(both ? "replay" : "simulator");
    for (TToolButton* b : {form_->Arpa1Btn, form_->Arpa1Btn2, form_->Arpa2Btn, form_->Arpa2Btn2}) b->Visible = false;
    form_->visibleToolButtonCount = 28;
    form_->LayoutToolbars();
    const int wider = form_->ToolBar1->ButtonWidth;
    form_->ShowArpaButtons(both);
    EXPECT_TRUE(form_->Arpa1Btn->Visible && form_->Arpa1Btn2->Visible);
    EXPECT_EQ(form_->Arpa2Btn->Visible.get(), both);
    EXPECT_EQ(form_->Arpa2Btn2->Visible.get(), both);
    EXPECT_EQ(form_->visibleToolButtonCount, both ? 30 : 29);
    EXPECT_LT(form_->ToolBar1->ButtonWidth.get(), wider);
    endsLeftOfTheScale();
  }
}

// Under the splash the window has the splash's size; its tool bar is laid
// out for the screen all the same: each button as wide as the layout will
// make it, its caption whole, beside the next (the window shows the first
// ones), not squeezed into the splash's width with the captions over each
// other.
TEST_F(FrameTest, UnderTheSplashTheToolBarIsLaidOutForTheScreen) {
  form_->Free();
  frmSplash = new TfrmSplash(nullptr);
  form_ = new TForm1(nullptr);
  EXPECT_EQ(form_->Width.get(), frmSplash->Width.get());
  EXPECT_EQ(form_->ToolBar1->ButtonWidth.get(), (Screen->Width - 202) / 30);
  int right = 0, shown = 0;
  for (int i = 0; i < form_->ToolBar1->ButtonCount; ++i) {
    TToolButton* b = form_->ToolBar1->Buttons[i];
    if (!b->Visible || b->Style == tbsSeparator) continue;
    ++shown;
    const std::string caption = b->Caption;
    EXPECT_LE(b->DrawnTextWidth(caption), b->Width - 4) << caption;
    EXPECT_GE(b->Left.get(), right) << caption << " over the button before it";
    right = b->Left + b->Width;
  }
  EXPECT_GE(shown, 30);
  FreeSplash();
}

TEST_F(FrameTest, NarrowerScreenHidesSevenButtonsAndKeepsTheWorldButton) {
  ScreenWidth = 1279;
  form_->LayoutToolbars();
  EXPECT_TRUE(form_->Abtn->Visible);
  for (TToolButton* b : {form_->UserBtn, form_->RadarBtn, form_->ConningBtn, form_->WeatherBtn, form_->Arpa2Btn,
                         form_->EventMarkBtn, form_->NavtexBtn})
    EXPECT_FALSE(b->Visible) << b->Caption.get();
  EXPECT_TRUE(form_->UserBtn2->Visible) << "the side toolbar follows the height";
}

TEST_F(FrameTest, LowScreenShowsTheChartOverTheWholeHeightWithoutAHideBox) {
  ScreenHeight = 600;
  form_->LayoutToolbars();
  EXPECT_TRUE(form_->ckHide->Checked);
  EXPECT_FALSE(form_->ckHide->Visible);
  EXPECT_FALSE(form_->UserBtn2->Visible);
  EXPECT_EQ(form_->MapPanel->Top.get(), 0);
  EXPECT_EQ(form_->MapPanel->Height.get(), 600);
  EXPECT_TRUE(form_->pnStdBtnX->Visible) << "the floating Std button stands in for the hidden toolbar";
}

TEST_F(FrameTest, SideLayoutShowsTheLogoFrom1200PixelsHeight) {
  UseToolBar2 = true;
  form_->visibleToolButtonCount = 30;
  ScreenHeight = 1199;
  form_->LayoutToolbars();
  EXPECT_FALSE(form_->pnLogo->Visible);
  EXPECT_EQ(form_->ToolBar2->ButtonHeight.get(), 35) << "round(1199 / 34.5)";
  ScreenHeight = 1200;
  form_->LayoutToolbars();
  EXPECT_TRUE(form_->pnLogo->Visible);
  EXPECT_EQ(form_->pnLogo->Top + form_->pnLogo->Height, 1200 - 2);
  EXPECT_EQ(form_->ToolBar2->ButtonHeight.get(), static_cast<int>(std::lround((1200 - 60 - 2) / 34.5)));
}

TEST_F(FrameTest, HideBoxesGiveTheChartTheDataPanelsWidth) {
  form_->ckHideXClick(nullptr);
  EXPECT_EQ(form_->MapPanel->Width.get(), 1280 - form_->MainPanel->Width);
  EXPECT_TRUE(form_->MainPanel->Visible);
  EXPECT_FALSE(form_->SlavePanel->Visible);

  form_->ckHideX->Checked = true;  // runs ckHideXClick
  EXPECT_EQ(form_->MapPanel->Width.get(), 1280);
  EXPECT_FALSE(form_->MainPanel->Visible);
  EXPECT_TRUE(form_->SlavePanel->Visible);
  EXPECT_EQ(form_->SlavePanel->Top.get(), form_->MapPanel->Top.get());

  AlarmOutputOn = true;  // an active alarm keeps the data panel
  form_->ckHideXClick(nullptr);
  EXPECT_TRUE(form_->MainPanel->Visible);

  UseToolBar2 = true;
  form_->ckHideX->Checked = false;
  EXPECT_EQ(form_->MapPanel->Left.get(), form_->ToolBar2->Width.get());
  EXPECT_EQ(form_->MapPanel->Width.get(), 1280 - form_->ToolBar2->Width - form_->MainPanel->Width);
  EXPECT_EQ(form_->MapPanel->Top.get(), 0);
}

// A window that stands against the data panel follows the hide box: at the
// screen's edge while the panel is hidden, back against it when it shows.
TEST_F(FrameTest, HideBoxesMoveTheWindowsAgainstTheDataPanel) {
  Legend = new TLegend(nullptr);
  Legend->SetBounds(0, 0, 180, 300);
  Legend->Show();
  form_->iTimers1->TimerEnabled[1] = true;
  form_->ckHideXClick(nullptr);
  const int againstPanel = form_->MainPanel->Left - 180;
  EXPECT_EQ(Legend->Left.get(), againstPanel);

  form_->ckHideX->Checked = true;
  EXPECT_EQ(Legend->Left.get(), 1280 - 180) << "the data panel is hidden";
  form_->ckHideX->Checked = false;
  EXPECT_EQ(Legend->Left.get(), againstPanel);

  // The top hide box places the windows again for the chart's new height.
  Legend->Left = 0;
  form_->ckHide->Checked = true;
  EXPECT_EQ(Legend->Left.get(), againstPanel);
  Legend->Free();
  Legend = nullptr;
}

// The floating dialogs are placed from what is visible: the top row below
// the top tool bar (or at the top, right of the side tool bar), the
// right-aligned ones against the data panel, the bottom stacks above the
// first docked dialog that shows; the alert dialog sits on the alert list.
TEST_F(FrameTest, FloatingDialogsArePlacedFromWhatIsVisible) {
  PositionDlg = new TPositionDlg(nullptr);
  QueryDlg = new TQueryDlg(nullptr);
  WpDlg = new TWpDlg(nullptr);
  TideWin = new TTideWin(nullptr);
  AlarmDlg = new TAlarmDlg(nullptr);
  AlarmList = new TAlarmList(nullptr);
  Legend = new TLegend(nullptr);
  PositionDlg->SetBounds(300, 300, 200, 100);
  QueryDlg->SetBounds(0, 0, 400, 190);  // the window keeps at least 180 pixels
  WpDlg->SetBounds(0, 0, 400, 220);
  TideWin->SetBounds(0, 0, 300, 120);
  AlarmDlg->SetBounds(0, 0, 250, 90);
  AlarmList->SetBounds(0, 0, 250, 200);
  Legend->SetBounds(0, 0, 180, 300);
  form_->ArrangePanels();
  EXPECT_EQ(PositionDlg->Top, 300) << "nothing moves before the main loop runs";
  form_->iTimers1->TimerEnabled[1] = true;

  form_->ArrangePanels();
  const int bar = form_->ToolBar1->Height;
  EXPECT_EQ(PositionDlg->Top, bar);
  EXPECT_EQ(PositionDlg->Left, 0);
  EXPECT_EQ(form_->MainPanel->Height, 1024 - bar);
  EXPECT_EQ(Legend->Left, form_->MainPanel->Left - 180);
  EXPECT_EQ(WpDlg->Width, form_->MainPanel->Left.get()) << "docked dialogs reach the data panel";

  // An open route bar along the chart's top: the top row below it, the
  // bar's buttons free; closed, the row goes back up.
  form_->RouteBar->Visible = true;
  form_->ArrangePanels();
  EXPECT_EQ(PositionDlg->Top.get(),
            form_->MapPanel->ClientToScreen(TPoint(0, form_->RouteBar->Top + form_->RouteBar->Height)).y);
  EXPECT_GE(PositionDlg->Top.get(), bar + form_->RouteBar->Height.get());
  form_->RouteBar->Visible = false;
  form_->ArrangePanels();
  EXPECT_EQ(PositionDlg->Top, bar);

  // The ETA tool panel against the data panel, below the dead-reckoning
  // panel while that shows (not in the window's top left corner).
  form_->pnChkWp->Visible = true;
  form_->ArrangePanels();
  EXPECT_EQ(form_->pnChkWp->Left.get(), form_->MainPanel->Left - form_->pnChkWp->Width);
  EXPECT_EQ(form_->pnChkWp->Top, bar);
  ASSERT_NE(form_->pnDR, nullptr);
  form_->pnDR->Visible = true;
  form_->ArrangePanels();
  EXPECT_EQ(form_->pnChkWp->Top.get(), bar + form_->pnDR->Height.get());
  form_->pnDR->Visible = false;
  form_->pnChkWp->Visible = false;

  // Query and waypoint dialogs both showing: only the query dialog lifts
  // the bottom stacks.
  // (The alert list sizes itself when shown and hides the alert dialog;
  // the dialog, shown after it without a chart view, leaves it.)
  for (TControl* c : std::initializer_list<TControl*>{QueryDlg, WpDlg, TideWin, AlarmList, AlarmDlg}) c->Visible = true;
  form_->ArrangePanels();
  EXPECT_EQ(TideWin->Top, 1024 - 190 - 120);
  EXPECT_EQ(AlarmList->Top, 1024 - 190 - AlarmList->Height.get());
  EXPECT_EQ(AlarmDlg->Top, AlarmList->Top - 90) << "directly above the alert list";
  QueryDlg->Visible = false;
  form_->ArrangePanels();
  EXPECT_EQ(TideWin->Top, 1024 - 220 - 120) << "then the waypoint dialog's height";

  // The side tool bar: everything at the top, right of the bar.
  UseToolBar2 = true;
  form_->ToolBar2->Visible = true;
  form_->ArrangePanels();
  EXPECT_EQ(PositionDlg->Top, 0);
  EXPECT_EQ(PositionDlg->Left, form_->ToolBar2->Width.get());
  UseToolBar2 = false;
  Drop(PositionDlg);
  Drop(QueryDlg);
  Drop(WpDlg);
  Drop(TideWin);
  Drop(AlarmDlg);
  Drop(AlarmList);
  Drop(Legend);
}

// The route editor docks along the bottom of the chart beside the autopilot
// panel; the anti-grounding alert form with the chart inspector in its rows,
// and the ETA list, move up above it while it shows and back down after.
TEST_F(FrameTest, TheWindowsAboveTheRouteEditorMoveWithIt) {
  form_->InstallRouteEditorHooks();
  ASSERT_TRUE(RouteEditorLink.dockAbove);
  ASSERT_TRUE(RouteEditorLink.frameSize);
  AlarmDlg = new TAlarmDlg(nullptr);
  CM93Inspector = new TCM93Inspector(nullptr);
  EtaList = new TEtaList(nullptr);
  APForm = new TAPForm(nullptr);
  AlarmDlg->SetBounds(0, 0, 250, 90);
  CM93Inspector->SetBounds(300, 0, 300, 200);
  EtaList->SetBounds(700, 0, 250, 150);
  APForm->SetBounds(1000, 0, 200, 300);
  const int height = form_->Height;
  int mainHeight = 0, chartWidth = 0;
  ASSERT_TRUE(RouteEditorLink.frameSize(&mainHeight, &chartWidth));
  EXPECT_EQ(mainHeight, height);
  EXPECT_EQ(chartWidth, form_->MapPanel->Width.get()) << "no autopilot panel";
  APForm->Visible = true;
  ASSERT_TRUE(RouteEditorLink.frameSize(&mainHeight, &chartWidth));
  EXPECT_EQ(chartWidth, form_->MapPanel->Width.get() - 200) << "beside the autopilot panel";

  // Without the alert form the inspector keeps above the editor itself.
  CM93Inspector->Visible = true;
  RouteEditorLink.dockAbove(239);
  EXPECT_EQ(CM93Inspector->Top.get(), height - 200 - 239);

  for (TControl* c : std::initializer_list<TControl*>{AlarmDlg, CM93Inspector, EtaList}) c->Visible = true;
  RouteEditorLink.dockAbove(239);
  EXPECT_EQ(AlarmDlg->Top.get(), height - 90 - 239);
  EXPECT_EQ(CM93Inspector->Top.get(), AlarmDlg->Top.get()) << "in the alert form's rows";
  EXPECT_EQ(CM93Inspector->Height.get(), 90);
  EXPECT_EQ(EtaList->Top.get(), height - EtaList->Height.get() - 239);
  RouteEditorLink.dockAbove(0);
  EXPECT_EQ(AlarmDlg->Top.get(), height - 90);
  EXPECT_EQ(CM93Inspector->Top.get(), height - 90);
  EXPECT_EQ(EtaList->Top.get(), height - EtaList->Height.get());

  Drop(AlarmDlg);
  Drop(CM93Inspector);
  Drop(EtaList);
  Drop(APForm);
}

// The radar overlay's switches and its message lie in the chart's bottom
// left corner, on the tide window and the first docked dialog when they
// show and right of the side tool bar when that is used: never over the
// alert box and the alert button at the chart's top left; the message
// beside the switches, or at the left edge while the switches are hidden.
TEST_F(FrameTest, TheRadarPanelsStandInTheBottomLeftCornerClearOfTheAlertBox) {
  TideWin = new TTideWin(nullptr);
  TideWin->SetBounds(0, 0, 300, 120);
  QueryDlg = new TQueryDlg(nullptr);
  QueryDlg->SetBounds(0, 0, 400, 190);
  form_->iTimers1->TimerEnabled[1] = true;
  form_->Notice->Visible = true;
  form_->PlaceAlertBox();
  TPanel* radar = form_->pnRadar;
  TPanel* message = form_->pnRadarMsg;
  message->Visible = true;
  // The bounds of a control on the chart panel in the window's pixels.
  auto onWindow = [this](TControl* c) {
    return TRect(form_->MapPanel->Left + c->Left, form_->MapPanel->Top + c->Top,
                 form_->MapPanel->Left + c->Left + c->Width, form_->MapPanel->Top + c->Top + c->Height);
  };
  auto apart = [](const TRect& a, const TRect& b) {
    return a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
  };
  struct Case {
    bool sideBar, tide, query, radarShown;
    int bottom;  // the screen row both stand on
  };
  for (const Case& k : {Case{false, false, false, true, 1024}, Case{false, true, false, true, 1024 - 120},
                        Case{true, false, false, true, 1024}, Case{false, false, false, false, 1024},
                        Case{false, true, true, true, 1024 - 190 - 120}, Case{false, false, true, true, 1024 - 190}}) {
    SCOPED_TRACE(::testing::Message() << (k.sideBar ? "side tool bar" : "top tool bar")
                                      << (k.tide ? ", tide window shown" : "") << (k.query ? ", query" : "")
                                      << (k.radarShown ? "" : ", message alone"));
    UseToolBar2 = k.sideBar;
    form_->ToolBar2->Visible = k.sideBar;
    form_->MapPanel->Left = k.sideBar ? form_->ToolBar2->Width.get() : 0;
    TideWin->Visible = k.tide;
    QueryDlg->Visible = k.query;
    radar->Visible = k.radarShown;
    form_->ArrangePanels();
    form_->PlaceAlertBox();
    const TRect r = onWindow(radar), m = onWindow(message);
    const int left = k.sideBar ? form_->ToolBar2->Width.get() : 0;
    EXPECT_EQ(r.Left, left);
    EXPECT_EQ(r.Bottom, k.bottom);
    EXPECT_EQ(m.Left, k.radarShown ? r.Right : left) << "the message beside the switches";
    EXPECT_EQ(m.Bottom, k.bottom);
    for (TControl* top : std::initializer_list<TControl*>{form_->Notice, form_->btnAlert})
      for (const TRect& mine : {r, m}) EXPECT_TRUE(apart(mine, onWindow(top))) << top->Name.get();
    EXPECT_GE(radar->Top.get(), 0) << "on the chart panel";
  }
  UseToolBar2 = false;
  form_->ToolBar2->Visible = false;
  form_->MapPanel->Left = 0;
  radar->Visible = false;
  TideWin->Free();
  TideWin = nullptr;
  QueryDlg->Free();
  QueryDlg = nullptr;
}

// The message panel stands above the alert stack where the alert list,
// widened for its texts, reaches under it; a narrow list leaves it on the
// bottom line.
TEST_F(FrameTest, TheMessagePanelStandsAboveAWideAlertList) {
  AlarmList = new TAlarmList(nullptr);
  AlarmDlg = new TAlarmDlg(nullptr);
  form_->iTimers1->TimerEnabled[1] = true;
  form_->ShowMessagePanel("Chart update available", "", TForm1::kMessageNotice, -1, true, 0, "", "OK");
  TPanel* panel = form_->PanelMessage;
  ASSERT_TRUE(panel->Visible);
  const int right = form_->MainPanel->Left;
  struct Case {
    int listWidth;
    bool dialogToo;
    bool lifted;
  };
  for (const Case& k : {Case{250, false, false}, Case{700, false, true}, Case{700, true, true}, Case{250, true, false}}) {
    SCOPED_TRACE(::testing::Message() << k.listWidth << (k.dialogToo ? " with the alert dialog" : ""));
    // (Shown first: the list sizes itself when it shows.)
    AlarmList->Visible = true;
    AlarmList->SetBounds(0, 0, k.listWidth, 200);
    AlarmDlg->Visible = k.dialogToo;
    AlarmDlg->SetBounds(0, 0, k.listWidth, 90);
    form_->ArrangePanels();
    ASSERT_EQ(AlarmList->Left + AlarmList->Width, right);
    if (!k.lifted) {
      EXPECT_EQ(panel->Top + panel->Height, 1024);
      continue;
    }
    for (TControl* c : std::initializer_list<TControl*>{AlarmList, AlarmDlg}) {
      if (!c->Visible) continue;
      EXPECT_LE(panel->Top + panel->Height, c->Top.get()) << c->Name.get();
    }
    // The OK button is inside the panel, and the panel on the chart.
    EXPECT_GE(panel->Top.get(), 0);
  }
  form_->PanelMessage->Visible = false;
  AlarmDlg->Free();
  AlarmDlg = nullptr;
  AlarmList->Free();
  AlarmList = nullptr;
}

// The side panel with its data stack at its fullest (each readout, the
// bearing tool's and the route leg shown, wind and drift fresh, the large
// depth panel open or not): every control it shows lies whole inside it
// and apart from the others. The chart menu and the chart-set list are on
// the Setup tab, whole inside the tool pages even with eight chart sets,
// apart from that tab's other rows.
TEST_F(FrameTest, SidePanelControlsStandWholeAndApart) {
  CursorReadouts& r = form_->readouts;
  struct Case {
    const char* name;
    TPanel* CursorReadouts::*cursor;
    TPanel* CursorReadouts::*bearing;
    bool leg, fresh;
    int expand;
  } cases[] = {
      {"small, nothing else", &CursorReadouts::CursPanel, nullptr, false, false, 0},
      {"bearing tool and leg", &CursorReadouts::CursPanelX, &CursorReadouts::BrgPanelY, true, true, 0},
      {"large depth", &CursorReadouts::CursPanelB, &CursorReadouts::BrgPanel, true, true, 1},
  };
  const auto overlap = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  const auto shownChildren = [](TWinControl* parent) {
    std::vector<TControl*> shown;
    for (int i = 0; i < parent->ControlCount; ++i)
      if (TControl* c = parent->Controls[i]; c->Visible) shown.push_back(c);
    return shown;
  };
  const auto expectApartAndInside = [&](TWinControl* parent, int height) {
    const std::vector<TControl*> shown = shownChildren(parent);
    for (size_t i = 0; i < shown.size(); ++i) {
      const TRect a = shown[i]->BoundsRect;
      EXPECT_GE(a.Top, 0) << shown[i]->Name.get();
      EXPECT_LE(a.Bottom, height) << shown[i]->Name.get() << " cut at the bottom";
      EXPECT_LE(a.Right, parent->ClientWidth.get()) << shown[i]->Name.get() << " cut at the side";
      for (size_t k = i + 1; k < shown.size(); ++k)
        EXPECT_FALSE(overlap(a, shown[k]->BoundsRect))
            << shown[i]->Name.get() << " (" << a.Top << ".." << a.Bottom << ") and " << shown[k]->Name.get() << " ("
            << shown[k]->Top << ".." << shown[k]->Top + shown[k]->Height << ")";
    }
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (TPanel* p : {r.CursPanel, r.CursPanelB, r.CursPanelX, r.CursPanelY, r.BrgPanel, r.BrgPanelX, r.BrgPanelY})
      p->Visible = false;
    (r.*k.cursor)->Visible = true;
    if (k.bearing) (r.*k.bearing)->Visible = true;
    r.RoutePanel->Visible = k.leg;
    for (int type : {kSensorWind, kSensorCogSog1, kSensorHeading1, kSensorWaterSpeed}) OwnShipState.sensorTimeouts[type] = k.fresh ? 5 : 0;
    if (form_->DepthPanelX) form_->DepthPanelX->Visible = false;
    form_->UpdateDataPanels(k.expand);
    if (k.fresh) {
      EXPECT_TRUE(form_->DriftPanel->Visible);
      EXPECT_TRUE(form_->WindPanel->Visible);
    }
    expectApartAndInside(form_->MainPanel, form_->MainPanel->ClientHeight);
  }
  OwnShipState = OwnShip_typ{};

  // The chart-set list as high as the start-up makes it at most: eight
  // rows of 16 pixels and 8 more.
  ASSERT_NE(form_->TabSetup, nullptr);
  EXPECT_EQ(form_->cmbSetup->Parent, form_->TabSetup);
  EXPECT_EQ(form_->cklDataSet->Parent, form_->TabSetup);
  form_->cklDataSet->Height = 8 * 16 + 8;
  form_->cklDataSet->Visible = true;
  form_->Show();
  form_->ToolDlg->Visible = true;
  form_->ToolDlg->ActivePage = form_->TabSetup;
  // The tab's room: the pages' client area below their tabs.
  const int tabHeight = form_->ToolDlg->ClientHeight;
  ASSERT_GT(tabHeight, 0);
  EXPECT_LT(tabHeight, form_->ToolDlg->Height.get());
  expectApartAndInside(form_->TabSetup, tabHeight);
  form_->ToolDlg->Visible = false;
}

// Below the navigation panel the side panel stacks, each under a
// separator: the pointer's readouts (the variant shown), the bearing
// tool's readouts and the route leg while they show, then the depth, and
// the drift only while course or speed over ground, heading and speed
// through water are all fresh.
TEST_F(FrameTest, DataPanelsStackBelowTheNavigationPanel) {
  int32_t* c = OwnShipState.sensorTimeouts;
  const int gpsBottom = form_->GpsPanel->Top + form_->GpsPanel->Height;
  CursorReadouts& r = form_->readouts;
  form_->UpdateDataPanels(0);
  ASSERT_NE(form_->BearingBevel, nullptr);
  EXPECT_EQ(form_->BearingBevel->Top, gpsBottom);
  ASSERT_TRUE(r.CursPanel->Visible);
  EXPECT_EQ(r.CursPanel->Top, gpsBottom + form_->BearingBevel->Height);
  EXPECT_EQ(form_->CursorBevel->Top, r.CursPanel->Top + r.CursPanel->Height);
  const int below = form_->CursorBevel->Top + form_->CursorBevel->Height;
  EXPECT_FALSE(form_->EblBevel->Visible) << "no bearing readouts";
  EXPECT_FALSE(form_->RouteBevel->Visible) << "no route leg";
  // The variant shown takes the place; the bearing tool's readouts and the
  // route leg push the depth down.
  r.CursPanel->Visible = false;
  r.CursPanelX->Visible = true;
  r.BrgPanelX->Visible = true;
  r.RoutePanel->Visible = true;
  form_->UpdateDataPanels(0);
  EXPECT_EQ(r.CursPanelX->Top, gpsBottom + form_->BearingBevel->Height);
  EXPECT_EQ(r.BrgPanelX->Top, below);
  ASSERT_TRUE(form_->EblBevel->Visible);
  EXPECT_EQ(form_->EblBevel->Top, r.BrgPanelX->Top + r.BrgPanelX->Height);
  ASSERT_TRUE(form_->RouteBevel->Visible);
  EXPECT_EQ(r.RoutePanel->Top, form_->EblBevel->Top + form_->EblBevel->Height);
  EXPECT_EQ(form_->RouteBevel->Top, r.RoutePanel->Top + r.RoutePanel->Height);
  EXPECT_EQ(form_->DepthPanel->Top, form_->RouteBevel->Top + form_->RouteBevel->Height);
  r.CursPanelX->Visible = false;
  r.CursPanel->Visible = true;
  r.BrgPanelX->Visible = false;
  r.RoutePanel->Visible = false;
  struct Case {
    int cogSog2, heading1, waterSpeed;
    bool drift;
  };
  for (const Case& k : {Case{5, 5, 5, true}, Case{5, 5, 0, false}, Case{0, 5, 5, false}, Case{5, 0, 5, false}}) {
    c[kSensorCogSog1] = 0;
    c[kSensorCogSog2] = k.cogSog2;
    c[kSensorHeading1] = k.heading1;
    c[kSensorHeading2] = -1;
    c[kSensorWaterSpeed] = k.waterSpeed;
    form_->UpdateDataPanels(0);
    EXPECT_EQ(form_->DepthPanel->Top, below);
    EXPECT_TRUE(form_->DepthPanel->Visible);
    EXPECT_EQ(form_->DepthBevel->Top, below + 28);
    EXPECT_EQ(form_->DriftPanel->Visible, k.drift);
    EXPECT_EQ(form_->DriftBevel->Visible, k.drift);
    if (k.drift) EXPECT_EQ(form_->DriftPanel->Top, below + 28 + 4);
  }
  OwnShipState = OwnShip_typ{};
}

// The top alert shows on the notice panel; an unacknowledged alarm brings
// back the data panel that the operator hid.
TEST_F(FrameTest, AlarmShowsOnTheNoticeAndBringsBackTheDataPanel) {
  AlarmManager alarms;
  alarms.SetChangeCallback(AlarmManagerChanged);
  AlarmManagerInstance = &alarms;
  form_->ckHideX->Checked = true;
  form_->ckHideXClick(form_->ckHideX);
  ASSERT_FALSE(form_->MainPanel->Visible);
  alarms.RaiseAlert(1257, 257, "");
  EXPECT_TRUE(form_->Notice->Visible);
  EXPECT_FALSE(std::string(form_->Notice->Caption).empty());
  EXPECT_TRUE(form_->MainPanel->Visible);
  EXPECT_FALSE(form_->SlavePanel->Visible);
  alarms.AcknowledgeAlert(1257, 257);
  alarms.ClearAlert(1257, 257);
  EXPECT_FALSE(form_->Notice->Visible) << "nothing left to show";
  AlarmManagerInstance = nullptr;
  AlarmRelayState = {};
}

// Definition ids by the priority their alerts get (from a scratch manager),
// without the look-ahead hazard alerts.
std::map<int, std::vector<int>> PlainIdsByPriority() {
  AlarmManager scratch;
  std::map<int, std::vector<int>> ids;
  for (const TAlarmBoxMsg& d : scratch.Definitions()) {
    if (d.id == 257 || d.id == 538 || d.id == 1034) continue;
    scratch.RaiseAlert(d.id + 1000, d.id, "");
    if (auto a = scratch.GetAlert(d.id + 1000, d.id)) ids[a->priority].push_back(d.id);
  }
  return ids;
}

// Right of the alert list button the numbers of active alarms, warnings
// and cautions, each in its colour pair of the scheme in use (also after a
// colour switch), in one row clear of each other; gone with the last alert.
TEST_F(FrameTest, TheAlertCountersShowEachKindInItsColours) {
  form_->InstallOverlayHooks();  // the route's warning panel in the same row
  ASSERT_NE(form_->WpErrPanel, nullptr);
  AlarmManager alarms;
  alarms.SetChangeCallback(AlarmManagerChanged);
  AlarmManagerInstance = &alarms;
  const auto ids = PlainIdsByPriority();
  ASSERT_GE(ids.at(3).size(), 2u);
  ASSERT_GE(ids.at(2).size(), 1u);
  ASSERT_GE(ids.at(1).size(), 3u);
  std::vector<std::pair<int, int>> raised;  // instance, id
  auto raise = [&](int id) {
    alarms.RaiseAlert(id + 1000, id, "");
    raised.emplace_back(id + 1000, id);
  };
  for (int i = 0; i < 2; ++i) raise(ids.at(3)[size_t(i)]);
  raise(ids.at(2)[0]);
  for (int i = 0; i < 3; ++i) raise(ids.at(1)[size_t(i)]);
  TPanel* counters[] = {form_->txAlarms, form_->txCautions, form_->txMessages};
  const char* want[] = {"2", "1", "3"};
  const int pairs[] = {4, 5, 6};
  for (int mode : {kColourDay, kColourNight}) {
    SCOPED_TRACE(mode);
    // A new scheme asks for the alert box's refresh.
    ApplyColourScheme(mode, true, ChartColours{});
    EXPECT_TRUE(AlertBoxRefreshPending);
    RunPendingAlertBoxRefresh();
    int left = form_->btnAlert->Left + form_->btnAlert->Width;
    for (int i = 0; i < 3; ++i) {
      TPanel* c = counters[i];
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(c->Visible) << c->Name.get();
      EXPECT_EQ(std::string(c->Caption), want[i]) << c->Name.get();
      const PanelColourPair& pair = CurrentColourScheme.panels[size_t(pairs[i])];
      EXPECT_EQ(uint32_t(c->Color.get()), pair.background) << c->Name.get();
      EXPECT_EQ(uint32_t(c->Font->Color.get()), pair.text) << c->Name.get();
      EXPECT_EQ(c->Top.get(), form_->btnAlert->Top.get()) << "in the alert box's row";
      EXPECT_GE(c->Left.get(), left) << c->Name.get() << " right of the one before";
      left = c->Left + c->Width;
    }
    EXPECT_GE(form_->WpErrPanel->Left.get(), left) << "the route's warning after the counters";
  }
  for (const auto& [instance, id] : raised) {
    alarms.AcknowledgeAlert(instance, id);
    alarms.ClearAlert(instance, id);
  }
  for (TPanel* c : counters) EXPECT_FALSE(c->Visible) << c->Name.get();
  AlarmManagerInstance = nullptr;
  AlarmRelayState = {};
}

TEST(FrameMessages, MessageMap) {
  EXPECT_EQ(RouteMainWindowMessage(0x4A), MainWindowMessage::CopyData);
  EXPECT_EQ(RouteMainWindowMessage(0x219), MainWindowMessage::DeviceChange);
  EXPECT_EQ(RouteMainWindowMessage(0x803), MainWindowMessage::VdrContact);
  EXPECT_EQ(RouteMainWindowMessage(0x804), MainWindowMessage::VdrContactLost);
  EXPECT_EQ(RouteMainWindowMessage(0x805), MainWindowMessage::Inherited);
  EXPECT_EQ(RouteMainWindowMessage(0x10), MainWindowMessage::Inherited);
}

TEST_F(FrameTest, OperatorsNoToTheFirstQuestionKeepsTheProgram) {
  ScriptedDialogs dialogs;
  dialogs.Answer(IDNO);
  form_->iTimers1->TimerEnabled[3] = true;
  form_->ExitExecute(form_->ExitBtn);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Brisca");
  EXPECT_EQ(dialogs.Requests[0].text, form_->ExitBtn->Hint.get());
  EXPECT_EQ(dialogs.Requests[0].flags, MB_YESNO | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
  EXPECT_FALSE(form_->Exiting());
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[3]);
}

TEST_F(FrameTest, OperatorsNoToTheSwitchOffQuestionKeepsTheProgram) {
  ScriptedDialogs dialogs;
  dialogs.Answer(IDYES);
  dialogs.Answer(IDNO);
  form_->ExitExecute(form_->ExitBtn);
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[1].text, "Do you really want to switch off Brisca computer ?");
  EXPECT_EQ(dialogs.Requests[1].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_FALSE(form_->Exiting());
}

TEST_F(FrameTest, FailedShutdownIsReportedAndTheProgramGoesOnWorking) {
  SetShutdownCommand("false");
  ScriptedDialogs dialogs;
  const bool terminatedBefore = Application->Terminated;
  form_->iTimers1->TimerEnabled[1] = true;
  form_->iTimers1->TimerEnabled[3] = true;
  form_->iThreadTimers1->TimerEnabled[2] = true;
  form_->ExitExecute(nullptr);  // a window close: nothing is asked
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Error !");
  EXPECT_NE(dialogs.Requests[0].text.find("could not be switched off"), std::string::npos);
  EXPECT_NE(dialogs.Requests[0].text.find("exit code 1"), std::string::npos) << dialogs.Requests[0].text;
  EXPECT_FALSE(form_->Exiting());
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[1]);
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[3]);
  EXPECT_FALSE(form_->iTimers1->TimerEnabled[4]) << "a timer that was off stays off";
  EXPECT_TRUE(form_->iThreadTimers1->TimerEnabled[2]);
  EXPECT_EQ(Application->Terminated, terminatedBefore);
  // The window close that asked for it keeps the window.
  TCloseAction action = caHide;
  form_->FormClose(nullptr, action);
  EXPECT_EQ(action, caNone);
}

TEST_F(FrameTest, ShutdownThatStartsEndsTheProgramAndASecondExitDoesNothing) {
  SetShutdownCommand("true");
  ScriptedDialogs dialogs;
  form_->iTimers1->TimerEnabled[3] = true;
  form_->ExitExecute(nullptr);
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_TRUE(form_->Exiting());
  EXPECT_FALSE(AnyTimerOn());
  EXPECT_TRUE(Application->Terminated);
  form_->ExitExecute(form_->ExitBtn);
  EXPECT_TRUE(dialogs.Requests.empty()) << "the second exit asks nothing";
}

// A route monitored when the computer is switched off ends at the radar and
// the autopilot: the periodic output's next round gets route 1 as not
// activated with the route sentences due, which sends the empty route. A
// shutdown that fails gives the route back to monitoring.
TEST_F(FrameTest, SwitchingOffEndsTheMonitoredRouteAtThePeers) {
  InstallRouteOutputLink();
  const R_typ routeBefore = PrimaryRoute;
  for (const char* command : {"false", "true"}) {
    SCOPED_TRACE(command);
    SetShutdownCommand(command);
    PrimaryRoute = R_typ{};
    PrimaryRoute.number = 7;
    PrimaryRoute.count = 2;
    PrimaryRoute.state = 1;
    RouteSentenceCountdown = 60;
    PublishPeriodicOutputInputs();  // as the 100 ms tick left it
    ASSERT_TRUE(TakePeriodicOutputInputs().monitor.monitoring);
    ScriptedDialogs dialogs;
    form_->ExitExecute(nullptr);
    EXPECT_FALSE(TakePeriodicOutputInputs().monitor.activated) << "published before the output stops";
    const bool failed = std::string(command) == "false";
    EXPECT_EQ(RouteSentenceCountdown.load(), 0);
    EXPECT_EQ(PrimaryRoute.state, failed ? 1 : 0);
    EXPECT_EQ(CurrentRouteMonitorValues().monitoring, failed);
  }
  PrimaryRoute = routeBefore;
  RouteSentenceCountdown = -1;
  RouteLink = RouteLinkHooks{};
}

// The exit command ends the recorded track at the present position before
// the computer is switched off (the system may end the program before the
// window is taken down).
TEST_F(FrameTest, TheExitEndsTheRecordedTrackAtThePresentPosition) {
  ASSERT_TRUE(InitUserDatabase());
  const auto shipAt = [](double lat, double lon) {
    OwnShipState.ownLat = lat;
    OwnShipState.ownLon = lon;
    OwnShipState.ownSog = 8;
    OwnShipPoint = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  };
  const OwnShip_typ ownBefore = OwnShipState;
  const GeoPoint pointBefore = OwnShipPoint;
  shipAt(59, 10);
  TrackRecorder = TrackRecorderState{};
  ASSERT_TRUE(CheckTrackDay(100));
  const uint32_t track = CurrentTrackId;
  shipAt(59.05, 10.1);
  SetShutdownCommand("true");
  StartupComplete = true;
  ScriptedDialogs dialogs;
  form_->ExitExecute(nullptr);
  StartupComplete = false;
  ASSERT_TRUE(form_->Exiting());
  IdRecord record;
  ASSERT_EQ(ReadIdRecord(kObjTrack, track, record), 0);
  EXPECT_EQ(record.lat2, DegreesToUnits(59.05)) << "the track's end is the present position";
  EXPECT_EQ(record.lon2, DegreesToUnits(10.1));
  CloseUserDatabase();
  CurrentTrackId = PreviousTrackId = 0;
  OwnShipState = ownBefore;
  OwnShipPoint = pointBefore;
}

// The thermal camera's sentence reads the distance and true bearing from
// the own ship to the aim point: given while camera control is on (its
// check box), not before.
TEST_F(FrameTest, TheThermalCameraIsGivenTheAimPointWhileCameraControlIsOn) {
  const OwnShip_typ ownBefore = OwnShipState;
  OwnShipState.ownLat = 59;
  OwnShipState.ownLon = 10;
  OwnShipState.DisplayHeading = 90;
  ASSERT_NE(PeriodicOutputSources.cameraTarget, nullptr) << "the main window fills the hook";
  PublishPeriodicOutputInputs();
  EXPECT_FALSE(TakePeriodicOutputInputs().cameraTarget) << "camera control is off";

  form_->ckCamera->Checked = true;
  ASSERT_TRUE(form_->cameraControl);
  PublishPeriodicOutputInputs();
  const PeriodicOutputInputs in = TakePeriodicOutputInputs();
  ASSERT_TRUE(in.cameraTarget);
  // Without a camera head the aim point lies half a mile ahead.
  EXPECT_NEAR(in.cameraDistanceNm, 0.5, 0.01);
  EXPECT_NEAR(in.cameraBearingDeg, 90, 0.5);
  form_->ckCamera->Checked = false;
  OwnShipState = ownBefore;
}

TEST_F(FrameTest, WithoutAShutdownCommandOnlyTheProgramEnds) {
  ScriptedDialogs dialogs;
  form_->ExitExecute(nullptr);
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_TRUE(form_->Exiting());
  EXPECT_TRUE(Application->Terminated);
  TCloseAction action = caHide;
  form_->FormClose(nullptr, action);
  EXPECT_EQ(action, caHide);
}

TEST_F(FrameTest, ServiceModeClosesTheWatchdogAndSavesTheNavtexStore) {
  // The service medium's marker in the root of C: (the program folder): the
  // exit's own check finds it.
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/brumf.qsy", "").ok());
  Settings.show_navtex = 1;
  SetShutdownCommand("false");  // never run in service mode
  int closes = 0;
  win::HWND launcher = win::CreateTopLevelWindow("TApplication", "Troskstart", [&](win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
    if (msg == win::WM_CLOSE) ++closes;
    return 0;
  });
  ScriptedDialogs dialogs;
  form_->ExitExecute(nullptr);
  kovren::testing::PumpUntil([&] { return closes > 0; }, 2000);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_TRUE(form_->Exiting());
  EXPECT_TRUE(Application->Terminated);
  EXPECT_TRUE(std::filesystem::exists(NavtexFilePath()));
  win::DestroyWindow(launcher);
  Settings.show_navtex = 0;
}

TEST_F(FrameTest, NoExitWhileTheNameBaseProgramIsActive) {
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  NameBaseLink = win::NameBaseLibrary::Load("XNAME.DLL");
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(NameBaseLink.Linked()) << NameBaseLink.LoadError();
  auto setActive = NameBaseLink.Library()->Get<win::sim::XNameSimSetActive>("XNameSimSetActive");
  ASSERT_NE(setActive, nullptr);
  ScriptedDialogs dialogs;
  for (int active : {1, 2}) {
    setActive(active);
    form_->ExitExecute(form_->ExitBtn);
    EXPECT_TRUE(dialogs.Requests.empty()) << active;
    EXPECT_FALSE(form_->Exiting());
  }
  setActive(0);
  dialogs.Answer(IDNO);
  form_->ExitExecute(form_->ExitBtn);
  EXPECT_EQ(dialogs.Requests.size(), 1u) << "asked once the name base is inactive";
}

class StagesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MainLoopReady = false;
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\n").ok());
    // The station's user-symbol sheet.
    std::filesystem::copy_file(KOVREN_SYMBOL_SHEET, folder_.str() + "/symbols4.bmp");
  }
  void TearDown() override {
    StopOutputThreads();
    MainLoopReady = false;
    FrameTest::TearDown();
  }
};

TEST_F(StagesTest, NothingRunsBeforeTheFormsExist) {
  form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(StartupInitialisationDone);
  EXPECT_FALSE(SettingsLoaded);
}

TEST_F(StagesTest, FirstTickRunsTheStagesToAFullScreenMainLoop) {
  frmSplash = new TfrmSplash(nullptr);
  frmSplash->Show();
  form_->Show();
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  EXPECT_TRUE(SettingsLoaded);
  EXPECT_EQ(Settings.mmsi, 257123450);
  EXPECT_TRUE(StartupComplete);
  EXPECT_TRUE(MainLoopReady);
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[1]) << "100 ms: the sensor input";
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[4]) << "10 s: the hourly save";
  EXPECT_EQ(form_->WindowState.get(), wsMaximized);
  // Without chart sets the warnings of the chart initialisation free the
  // splash before their boxes; else stage 3 closes it.
  EXPECT_TRUE(!frmSplash || !frmSplash->Visible) << "the splash closes when start-up has finished";
  // ARPA buttons without their inputs and NAVTEX without its store leave
  // the toolbars.
  EXPECT_EQ(form_->visibleToolButtonCount, 27);
  EXPECT_FALSE(form_->Arpa1Btn->Visible);
  EXPECT_FALSE(form_->NavtexBtn2->Visible);
  FreeSplash();
}

// The start-up asks for the automatic mode and holds the overlay passes'
// redraw rectangle for ten seconds: the next 100 ms tick presses both Auto
// buttons, and without an own-ship position the chart stays where the
// start-up centred it (the ship has no point on it to follow yet). The
// hold runs down one a second, from the start-up's own tick on.
TEST_F(StagesTest, TheStartUpAsksForAutoAndHoldsTheRedrawRectangle) {
  ScriptedDialogs dialogs;
  RedrawHold = 0;
  OwnShipPoint = GeoPoint{};  // no fix yet (an earlier test may have left one)
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(form_->mainView(), nullptr);
  EXPECT_EQ(RedrawHold, 9);
  EXPECT_TRUE(form_->autoModeRequested);
  EXPECT_FALSE(form_->AutoBtn->Down) << "pressed by the 100 ms tick";
  int32_t lon = 0, lat = 0;
  form_->mainView()->GetView(nullptr, &lon, &lat, nullptr, nullptr);
  form_->iTimers1Timer1(nullptr);
  EXPECT_FALSE(form_->autoModeRequested);
  EXPECT_TRUE(form_->AutoBtn->Down);
  EXPECT_TRUE(form_->AutoBtn2->Down);
  int32_t lonAfter = 0, latAfter = 0;
  form_->mainView()->GetView(nullptr, &lonAfter, &latAfter, nullptr, nullptr);
  EXPECT_EQ(lonAfter, lon) << "no jump before the ship has a position";
  EXPECT_EQ(latAfter, lat);
  // Nor at the own-ship updates that find no fix.
  for (int t = 0; t < 25 && !form_->positionKnown; ++t) form_->iTimers1Timer1(nullptr);
  ASSERT_TRUE(form_->positionKnown) << "an own-ship update ran";
  form_->iTimers1Timer1(nullptr);
  form_->mainView()->GetView(nullptr, &lonAfter, &latAfter, nullptr, nullptr);
  EXPECT_EQ(lonAfter, lon) << "the own-ship update without a fix leaves the chart";
  EXPECT_EQ(latAfter, lat);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(RedrawHold, 8);
  RedrawHold = 0;
}

TEST_F(StagesTest, LoadInitialsCreatesTheAlertManagerWithItsSettings) {
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini",
                                    // No sleeping-target range and CPA/TCPA limits set: their
                                    // cautions would be listed too.
                                    "[ShipData]\r\nmmsi=257123450\r\nalarm_com_type=2\r\n[MenuSetup]\r\nais_range=8\r\n"
                                    "cpa_dist=10\r\ncpa_time=12\r\n")
                  .ok());
  form_->Show();
  MainLoopReady = true;
  ASSERT_EQ(AlarmManagerInstance, nullptr);
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(AlarmManagerInstance, nullptr);
  EXPECT_EQ(AlarmManagerInstance->OutputMode(), 2);
  EXPECT_EQ(AlarmManagerInstance->LegacyMode(), Settings.alarm_legacy_mode);
  // The 1 s work ticks it: an alert raised now is listed and reported.
  AlarmManagerInstance->RaiseAlert(1263, 263, "");
  form_->iTimers1Timer3(nullptr);
  EXPECT_TRUE(AlarmManagerInstance->GetAlert(1263, 263));
  // Its change notification refreshed the alert box's counters at once.
  EXPECT_EQ(AlertCounters.alarms + AlertCounters.warnings + AlertCounters.cautions, 1);
  EXPECT_EQ(AlertCounters.unacknowledged, 1);
  FreeSplash();
}

TEST_F(StagesTest, FatalStartUpMessageStopsTheStagesAndEndsTheProgram) {
  StartupHooks failing;
  failing.initialiseLibraries = [] { return std::string("GDAL's S-57 reader is not available"); };
  SetStartupHooks(failing);  // replaces the main window's hooks; the messages' hooks stay
  ScriptedDialogs dialogs;
  form_->iTimers1->TimerEnabled[3] = true;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  EXPECT_TRUE(StartupFailed);
  EXPECT_FALSE(SettingsLoaded);
  EXPECT_FALSE(StartupComplete);
  EXPECT_FALSE(AnyTimerOn());
  EXPECT_TRUE(form_->Exiting());
  EXPECT_TRUE(Application->Terminated);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Chart kernel");
  form_->iTimers1Timer3(nullptr);  // a later tick does nothing
  EXPECT_EQ(dialogs.Requests.size(), 1u);
}

// The start position comes from the past track of the settings block: the
// point before the write index; an index outside the track's 720 slots is
// taken as 0. Around it the settings-load error state is 99, then -1.
TEST_F(StagesTest, StartPositionFromThePastTrackWithItsIndexClamped) {
  struct Case {
    int32_t index;
    int32_t wantIndex;
    int point;
  };
  const Case cases[] = {{5, 5, 4}, {800, 0, 0}, {720, 0, 0}, {-3, 0, 0}, {719, 719, 718}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SettingsBlock_typ block{};
    block.mmsi = 257123450;
    for (int k = 0; k < kPastTrackPoints; ++k)
      block.pastTrack[k].pos = GeoPoint{deg2nrm(10 + k * 0.001), deg2nrm(54 + k * 0.001)};
    block.pastTrackIndex = c.index;
    std::string error;
    ASSERT_TRUE(SaveSettingsBlock(block, folder_.str() + "/dta4.res", &error)) << error;
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupComplete = false;
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    SettingsLoadErrorState = 0;
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    EXPECT_EQ(SettingsBlock.pastTrackIndex, c.wantIndex);
    EXPECT_EQ(SettingsLoadErrorState, -1);
    EXPECT_NEAR(nrm2deg(PositionSources[2].pos.y), 54 + c.point * 0.001, 1e-6) << "dead reckoning seeded";
    EXPECT_NEAR(nrm2deg(PositionSources[2].pos.x), 10 + c.point * 0.001, 1e-6);
    StopOutputThreads();
  }
}

// "Load initials" shows the data copy's stored start date (one before 1980
// as 1 January 1980), starts the live conning mode from the stored one and
// the program's colours in the S-52 presentation (the display-mode choice
// keeps the views' S-52 presentation); the save takes the picker's date
// and the live mode's two low bits back, and the conning sentence sends
// the live mode.
TEST_F(StagesTest, StoredCopyDateConningModeAndPresentationAtStart) {
  struct Case {
    double stored, shown;
  };
  for (const Case& c : {Case{45000.25, 45000.25}, Case{0, 29221.0}}) {
    SCOPED_TRACE(c.stored);
    SettingsBlock_typ block{};
    block.mmsi = 257123450;
    block.copy_after = c.stored;
    block.conning = 2;
    block.pres_mode = 1;
    block.user_chart = 0x08;
    std::string error;
    ASSERT_TRUE(SaveSettingsBlock(block, folder_.str() + "/dta4.res", &error)) << error;
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupComplete = false;
    OwnShipState = OwnShip_typ{};
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    EXPECT_DOUBLE_EQ(form_->dtCopyFrom->DateTime, c.shown);
    EXPECT_EQ(OwnShipState.conningMode, 2u);
    EXPECT_EQ(Settings.pres_mode, 0);
    StopOutputThreads();
  }
  form_->cmbAux->ItemIndex = 2;  // conning bit 0
  form_->cmbAuxChange(form_->cmbAux);
  PublishPeriodicOutputInputs();
  EXPECT_EQ(TakePeriodicOutputInputs().conningStatus, 3);
  form_->dtCopyFrom->DateTime = 46000.0;
  form_->TakeSettingsSnapshot();
  EXPECT_EQ(Settings.conning, 3);
  EXPECT_DOUBLE_EQ(Settings.copy_after, 46000.0);
  OwnShipState.conningMode = 0;
}

// The symbol and line bars start with their colours shown: the second
// fixed mark in yellow, a yellow line (not a red danger line).
TEST_F(StagesTest, ToolBarsStartWithTheirChoicesShown) {
  RouteEdit.lineColour = 1;
  RouteEdit.lineKind = 2;
  ToolEditing.symbol = 0;
  ToolEditing.symbolColour = 1;
  Settings.symb_btn = 3;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  EXPECT_EQ(RouteEdit.lineColour, kToolYellow);
  EXPECT_TRUE(form_->btnLiColour[kToolYellow]->Down);
  EXPECT_EQ(RouteEdit.lineKind, 0);
  EXPECT_TRUE(form_->btnLine->Down);
  EXPECT_EQ(ToolEditing.symbol, 51);
  EXPECT_EQ(ToolEditing.symbolColour, kToolYellow);
  EXPECT_TRUE(form_->btnSyColour[kToolYellow]->Down);
  EXPECT_EQ(Settings.symb_btn, 0);
}

// The 1 s tick counts the operator's inactivity up to 29 s, then stops it
// at -1; the next key press is activity after inactivity, which the
// bridge watch output reports.
TEST_F(StagesTest, OperatorInactivityIsCountedAndAKeyEndsIt) {
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  OwnShipState.operatorInactivity = 0;
  OwnShipState.bnwasReport = false;
  for (int s = 1; s <= 29; ++s) form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(OwnShipState.operatorInactivity, 29);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(OwnShipState.operatorInactivity, -1);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(OwnShipState.operatorInactivity, -1) << "stays stopped";
  WORD key = 'A';
  ASSERT_TRUE(form_->OnKeyDown);
  form_->OnKeyDown(form_, key, TShiftState());
  EXPECT_EQ(OwnShipState.operatorInactivity, 0);
  EXPECT_TRUE(OwnShipState.bnwasReport);
}

// A port that does not open is told in its box once the tick's stages have
// run: "Load initials" goes on to its last step and the timers run before
// the box comes (nothing of the start-up waits for its answer).
TEST_F(StagesTest, PortThatDoesNotOpenIsToldAfterTheStartUpWentOn) {
  const std::string missing = folder_.str() + "/no-such-tty";
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Ports.ini", "[Ports]\r\nCOM1=" + missing + "\r\n").ok());
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini",
                                    "[ShipData]\r\nmmsi=257123450\r\n[NmeaPort]\r\nport_active_1=1\r\n")
                  .ok());
  struct Box {
    std::string text, caption;
    bool startupComplete;
  };
  std::vector<Box> boxes;
  SetShellMessageHandler([&](const std::string& text, const std::string& caption, uint32_t) {
    boxes.push_back({text, caption, StartupComplete});
  });
  std::vector<std::string> ran;
  form_->onLoadInitialsStep = [&](const char* step) { ran.push_back(step); };
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  EXPECT_TRUE(boxes.empty()) << "no box while the start-up runs: " << boxes.front().text;
  const auto serial = std::find(ran.begin(), ran.end(), "serial ports");
  ASSERT_NE(serial, ran.end());
  EXPECT_GT(ran.end() - serial, 5) << "the steps after the ports ran";
  EXPECT_TRUE(form_->iTimers1->TimerEnabled[1]) << "100 ms: the sensor input";
  util::MainThread::Drain();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error open port: 1");
  EXPECT_EQ(boxes[0].caption, "Serial COM");
  EXPECT_TRUE(boxes[0].startupComplete);
  SetShellMessageHandler(nullptr);
}

// The splash tells each wanted port as it is opened, the keyboard
// panel's port too though that one stays closed: the text stands when the
// step after the ports begins.
TEST_F(StagesTest, TheSplashTellsEachPortBeingOpened) {
  const std::string missing = folder_.str() + "/no-such-tty";
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Ports.ini",
                                    "[Ports]\r\nCOM3=" + missing + "\r\nCOM5=" + missing + "\r\n")
                  .ok());
  struct Case {
    const char* ini;
    const char* shown;
  } cases[] = {
      {"[NmeaPort]\r\nport_active_3=1\r\n", "Open Comport 3"},
      {"[NmeaPort]\r\nport_active_3=1\r\nport_active_5=1\r\nsensor_port_28=5\r\n", "Open Comport 5"},
  };
  std::vector<std::string> boxes;
  SetShellMessageHandler([&](const std::string& text, const std::string&, uint32_t) { boxes.push_back(text); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    ASSERT_TRUE(
        util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini", std::string("[ShipData]\r\nmmsi=257123450\r\n") + c.ini)
            .ok());
    frmSplash = new TfrmSplash(nullptr);
    frmSplash->Show();
    // The chart initialisation's warnings (no chart sets here) free the
    // splash; a station with charts still has it when the ports open.
    std::string atPanels;
    form_->onLoadInitialsStep = [&](const char* step) {
      if (std::string(step) == "serial ports" && !frmSplash) {
        frmSplash = new TfrmSplash(nullptr);
        frmSplash->Show();
      }
      if (std::string(step) == "operator panels" && frmSplash) atPanels = frmSplash->txInfo->Caption.get();
    };
    boxes.clear();
    StartupInitialisationDone = SettingsLoaded = StartupComplete = false;
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    EXPECT_EQ(atPanels, c.shown);
    util::MainThread::Drain();
    EXPECT_EQ(boxes, std::vector<std::string>{"Error open port: 3"}) << "the keyboard panel's port is not opened";
    StopOutputThreads();
    FreeSplash();
  }
  SetShellMessageHandler(nullptr);
  form_->onLoadInitialsStep = nullptr;
}

// "Load initials" puts the station's stored choices in place: the position
// source it chose ([Dialogs] ship_pos_swap, so that a station on its second
// sensor stays on it after a restart) and the ARPA buttons' pictures by the
// radar whose cursor is taken ([Setup] radar_cursor2); the current line
// kinds are not offered, and the user data's folder memory file is named.
TEST_F(StagesTest, TheStoredPositionSourceAndRadarCursorAtStart) {
  struct Case {
    int swap, cursor2;
    int mode, arpa1Image, arpa2Image, primary;
  } cases[] = {{0, 0, 0, 36, 19, 0}, {1, 1, 1, 19, 36, 1}, {1, 0, 1, 36, 19, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ship_pos_swap " << c.swap << ", radar_cursor2 " << c.cursor2);
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini",
                                      "[ShipData]\r\nmmsi=257123450\r\n[Dialogs]\r\nship_pos_swap=" +
                                          std::to_string(c.swap) + "\r\n[Setup]\r\nradar_cursor2=" +
                                          std::to_string(c.cursor2) + "\r\n")
                    .ok());
    OwnShipState = OwnShip_typ{};
    OwnShipState.positionMode = 2;
    StartupInitialisationDone = SettingsLoaded = StartupComplete = false;
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    EXPECT_EQ(OwnShipState.positionMode, c.mode);
    for (TToolButton* b : {form_->Arpa1Btn, form_->Arpa1Btn2}) EXPECT_EQ(b->ImageIndex.get(), c.arpa1Image);
    for (TToolButton* b : {form_->Arpa2Btn, form_->Arpa2Btn2}) EXPECT_EQ(b->ImageIndex.get(), c.arpa2Image);
    EXPECT_FALSE(form_->btnCurrent1->Visible);
    EXPECT_FALSE(form_->btnCurrent2->Visible);
    EXPECT_EQ(form_->userDataFolderMemory, util::ProgramPath("\\temp\\paths.txt"));
    // Both sensors report: the own ship takes the chosen one.
    PositionSources[0].pos = GeoPoint{deg2nrm(10.6), deg2nrm(59.0)};
    PositionSources[1].pos = GeoPoint{deg2nrm(10.7), deg2nrm(59.1)};
    OwnShipState.sensorTimeouts[kSensorPosition1] = OwnShipState.sensorTimeouts[kSensorPosition2] = 10;
    form_->UpdateOwnShipSources();
    EXPECT_EQ(OwnShipState.ownSourceIndex, c.primary);
    StopOutputThreads();
  }
}

// A fatal message in a step of "Load initials" ends the phase there: the
// steps after it do not run (no output threads, ports or timers), and the
// program ends.
TEST_F(StagesTest, FatalMessageInLoadInitialsStopsTheRemainingSteps) {
  const std::vector<std::string> all = {"initial values", "tool buttons",    "images and buffers", "anti-grounding",
                                        "alert manager",  "route hooks",     "route bar hooks", "overlay hooks", "sensor supervision", "output threads",
                                        "serial ports",   "operator panels", "user objects",       "past track options", "timers",
                                        "button states",  "colour scheme",   "display mode", "route undo", "data and log pages"};
  for (const std::string& failing : {std::string("sensor supervision"), std::string("timers"), std::string("route undo")}) {
    SCOPED_TRACE(failing);
    ScriptedDialogs dialogs;
    std::vector<std::string> ran;
    form_->onLoadInitialsStep = [&](const char* step) {
      ran.push_back(step);
      if (failing == step) ShowLngMessage("Load bmp", 1, kLngIconStop);
    };
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupComplete = false;
    StartupFailed = false;
    form_->iTimers1->TimerEnabled[3] = true;
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    const auto end = std::find(all.begin(), all.end(), failing) + 1;
    EXPECT_EQ(ran, std::vector<std::string>(all.begin(), end)) << "no step after the failing one";
    EXPECT_TRUE(StartupFailed);
    EXPECT_FALSE(StartupComplete);
    EXPECT_FALSE(MainLoopReady) << "no other timer handler touches the forms";
    EXPECT_FALSE(AnyTimerOn());
    const bool threadsStarted = failing != "sensor supervision";
    EXPECT_EQ(ComOutThreadInstance != nullptr, threadsStarted) << "the output threads start only in their step";
    ASSERT_FALSE(dialogs.Requests.empty());
    EXPECT_EQ(dialogs.Requests.back().caption, "Load bmp") << "the fatal box is the last one";
    StopOutputThreads();
  }
}

// Without the user-symbol sheet the program cannot draw user symbols: "Load
// initials" shows the fatal "Load bmp" after making the images, and none of
// its later steps runs (no output threads, ports or timers).
TEST_F(StagesTest, MissingSymbolSheetIsFatalAndStopsLoadInitials) {
  std::filesystem::remove(folder_.str() + "/symbols4.bmp");
  ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/symbols4.bmp", "BM not a bitmap").ok());
  ScriptedDialogs dialogs;
  std::vector<std::string> ran;
  form_->onLoadInitialsStep = [&](const char* step) { ran.push_back(step); };
  form_->iTimers1->TimerEnabled[3] = true;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(ran, (std::vector<std::string>{"initial values", "tool buttons", "images and buffers"}));
  EXPECT_TRUE(StartupFailed);
  EXPECT_FALSE(StartupComplete);
  EXPECT_FALSE(AnyTimerOn());
  EXPECT_EQ(ComOutThreadInstance, nullptr);
  ASSERT_FALSE(dialogs.Requests.empty());
  EXPECT_EQ(dialogs.Requests.back().caption, "Load bmp");
}

// "Load initials" makes the charts' images at their paint boxes' sizes,
// loads the station's symbol sheet, switches the main loop's timers on and
// decides from the route snapshot files whether route undo is possible.
TEST_F(StagesTest, LoadInitialsMakesImagesTimersAndDecidesRouteUndo) {
  struct Case {
    const char* name;
    bool idFile, lstFile;
    const char* id;
    bool undo;
  };
  const Case cases[] = {
      {"no snapshot", false, false, "", false},
      {"only the id file", true, false, "[RouteSnapshot]\r\nroute_restored=0\r\n", false},
      {"not restored", true, true, "[RouteSnapshot]\r\nroute_restored=0\r\n", true},
      {"key missing", true, true, "[RouteSnapshot]\r\n", true},
      {"restored", true, true, "[RouteSnapshot]\r\nroute_restored=1\r\n", false},
  };
  std::filesystem::create_directories(folder_.str() + "/Data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder_.str() + "/Data/RouteSnapshot.id");
    std::filesystem::remove(folder_.str() + "/Data/RouteSnapshot.lst");
    if (c.idFile) ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Data/RouteSnapshot.id", c.id).ok());
    if (c.lstFile) ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Data/RouteSnapshot.lst", "").ok());
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupComplete = false;
    form_->routeUndoAvailable = !c.undo;
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    EXPECT_EQ(form_->routeUndoAvailable, c.undo);
    StopOutputThreads();
  }
  // The main chart's images wait for the first symbol drawn into them, then
  // both come at the paint box's size.
  EXPECT_EQ(form_->chartImages[0], nullptr);
  EXPECT_EQ(form_->chartImages[1], nullptr);
  auto& chartImages = form_->MainChartImages();
  ASSERT_NE(chartImages[0], nullptr);
  ASSERT_NE(chartImages[1], nullptr);
  EXPECT_EQ(chartImages[1]->Width, form_->MapBox->Width);
  EXPECT_EQ(chartImages[0]->Height, form_->MapBox->Height);
  EXPECT_EQ(&form_->MainChartImages(), &chartImages);
  EXPECT_EQ(form_->MainChartImages()[0], chartImages[0]) << "made once";
  EXPECT_EQ(form_->overviewImages[0]->Height, form_->MiniBox->Height);
  ASSERT_NE(form_->SymbolImages, nullptr);
  EXPECT_EQ(form_->SymbolImages->PixelFormat.get(), pf8bit) << "the 256-colour sheet";
  EXPECT_EQ(form_->workBuffer.size(), 78000u);
  EXPECT_EQ(form_->workPoints.size(), 750u);
  for (int n : {1, 2, 4, 5}) EXPECT_TRUE(form_->iTimers1->TimerEnabled[n]) << n;
  EXPECT_TRUE(form_->iThreadTimers1->TimerEnabled[2]);
  EXPECT_FALSE(form_->iThreadTimers1->TimerEnabled[1]) << "no operator panel answers";
}

// The settings save keeps the target, track and symbol buttons' states and
// the colour scheme in the settings block; "Load initials" presses the
// buttons again (both tool bars) and applies the scheme.
TEST_F(StagesTest, ButtonStatesAndColourSchemeSurviveTheSettingsBlock) {
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  form_->AisBtn->Down = true;
  form_->TrackBtn->Down = true;
  form_->Arpa1Btn->Down = false;
  form_->SetColourMode(kColourNight);
  form_->TakeSettingsSnapshot();
  EXPECT_EQ(SettingsBlock.displayState, kColourNight);
  EXPECT_EQ(SettingsBlock.aisButtonDown, 1);
  EXPECT_EQ(SettingsBlock.trackButtonDown, 1);
  EXPECT_EQ(SettingsBlock.arpa1ButtonDown, 0);
  std::string error;
  ASSERT_TRUE(SaveSettingsBlock(SettingsBlock, folder_.str() + "/dta4.res", &error)) << error;
  StopOutputThreads();

  form_->AisBtn->Down = false;
  form_->TrackBtn->Down = false;
  form_->SetColourMode(kColourDay);
  StartupInitialisationDone = false;
  SettingsLoaded = false;
  StartupComplete = false;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  EXPECT_TRUE(form_->AisBtn->Down);
  EXPECT_TRUE(form_->AisBtn2->Down);
  EXPECT_TRUE(form_->TrackBtn2->Down);
  EXPECT_FALSE(form_->Arpa1Btn->Down);
  EXPECT_FALSE(form_->SymbolBtn->Down);
  EXPECT_EQ(CurrentColourMode, kColourNight) << "restarted at night, still dark";
  form_->SetColourMode(kColourDay);
}

// The rest of the live state a save keeps for the next start: the chart
// orientation, the data copy's start date, routes 1 and 2 (database id and
// direction flag) and bits 0 and 1 of the conning status word. The next
// start shows the orientation (both lists, applied as a choice), the date
// and the conning bits again.
TEST_F(StagesTest, OrientationCopyDateRoutesAndConningSurviveTheSettingsBlock) {
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_GT(form_->DispMode->Items->Count.get(), 2);
  form_->DispMode->ItemIndex = 2;
  form_->DispModeChange(form_->DispMode);
  form_->dtCopyFrom->Date = 45000.0;
  PrimaryRoute.number = 12;
  PrimaryRoute.wp[0].forward = 0;
  SecondaryRoute.number = 34;
  SecondaryRoute.wp[0].forward = 1;
  OwnShipState.conningMode = 1 | 0x10;  // a movement bit beside the menu's bit 0
  form_->TakeSettingsSnapshot();
  SettingsToBlock(SettingsBlock);
  EXPECT_EQ(SettingsBlock.displayModeIndex, 2);
  EXPECT_EQ(Copy(SettingsBlock.copy_after), 45000.0);
  EXPECT_EQ(Copy(SettingsBlock.route1Number), 12);
  EXPECT_EQ(Copy(SettingsBlock.route2Number), 34);
  EXPECT_EQ(SettingsBlock.route1Flags, 0);
  EXPECT_EQ(SettingsBlock.route2Flags, 1);
  EXPECT_EQ(Copy(SettingsBlock.conning), 1) << "only bits 0 and 1 are kept";
  std::string error;
  ASSERT_TRUE(SaveSettingsBlock(SettingsBlock, folder_.str() + "/dta4.res", &error)) << error;
  StopOutputThreads();
  PrimaryRoute = R_typ{};
  SecondaryRoute = R_typ{};

  form_->DispMode->ItemIndex = 0;
  form_->DispModeChange(form_->DispMode);
  form_->dtCopyFrom->Date = 40000.0;
  Settings.conning = 0;
  StartupInitialisationDone = false;
  SettingsLoaded = false;
  StartupComplete = false;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  EXPECT_EQ(form_->DispMode->ItemIndex.get(), 2);
  EXPECT_EQ(form_->DispMode2->ItemIndex.get(), 2);
  EXPECT_EQ(form_->dtCopyFrom->Date.get(), 45000.0);
  EXPECT_EQ(Settings.conning, 1);
  form_->DispMode->ItemIndex = 0;
  form_->DispModeChange(form_->DispMode);
}

// Routes 1 and 2 of the last save come back at start, each loaded in its
// saved direction; route 1 is the active route with the route tool on and
// gives the main window its direction. A saved route since deleted, or
// the unstored temporary route, leaves its slot empty.
TEST_F(StagesTest, SavedRoutesAreReopenedAtStart) {
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  struct Case {
    int32_t route1, route2;
    uint8_t forward1, forward2;
    bool route1Back, route2Back;
  };
  const Case cases[] = {
      {12, 34, 0, 1, true, true},
      {0, 34, 1, 0, false, true},
      {12, kUnstoredRoute, 1, 1, true, false},
      {99, 34, 1, 1, false, true},  // route 99 was deleted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route1);
    SCOPED_TRACE(c.route2);
    std::vector<std::pair<uint32_t, int32_t>> loads;  // id, direction while loading
    form_->routeBarHooks.loadStoredRoute = [&loads](R_typ& route, uint32_t id) {
      loads.emplace_back(id, RouteDirectionForward);
      if (id == 99) return false;
      route.count = 3;
      return true;
    };
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    PrimaryRoute.number = c.route1;
    PrimaryRoute.wp[0].forward = c.forward1;
    SecondaryRoute.number = c.route2;
    SecondaryRoute.wp[0].forward = c.forward2;
    form_->TakeSettingsSnapshot();
    std::string error;
    ASSERT_TRUE(SaveSettingsBlock(SettingsBlock, folder_.str() + "/dta4.res", &error)) << error;
    StopOutputThreads();
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &SecondaryRoute;
    RouteDirectionForward = 7;
    for (TToolButton* b : {form_->RouteBtn, form_->RouteBtn2}) b->Down = false;
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupComplete = false;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);

    std::vector<std::pair<uint32_t, int32_t>> expected;
    if (c.route1 != 0) expected.emplace_back(c.route1, c.forward1);
    if (c.route2 != 0 && c.route2 != kUnstoredRoute) expected.emplace_back(c.route2, c.forward2);
    EXPECT_EQ(loads, expected);
    EXPECT_EQ(PrimaryRoute.number, c.route1Back ? c.route1 : 0);
    EXPECT_EQ(PrimaryRoute.visible, c.route1Back ? 1 : 0);
    EXPECT_EQ(SecondaryRoute.number, c.route2Back ? c.route2 : 0);
    EXPECT_EQ(SecondaryRoute.visible, c.route2Back ? 1 : 0);
    if (c.route2Back) EXPECT_EQ(SecondaryRoute.wp[0].forward, c.forward2);
    if (c.route1Back) {
      EXPECT_EQ(ActiveRoute, &PrimaryRoute);
      EXPECT_EQ(RouteDirectionForward, c.forward1);
      EXPECT_EQ(PrimaryRoute.wp[0].forward, c.forward1);
    } else {
      EXPECT_EQ(RouteDirectionForward, 7) << "only route 1 gives the direction";
    }
    EXPECT_EQ(form_->RouteBtn->Down, c.route1Back || c.route2Back);
    EXPECT_EQ(form_->RouteBtn2->Down, c.route1Back || c.route2Back);
  }
  form_->routeBarHooks.loadStoredRoute = nullptr;
  PrimaryRoute = R_typ{};
  SecondaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  RouteDirectionForward = 1;
}

// Points left under user object 0 without its header are removed by "Load
// initials", and the 10 s timer setting is reset.
TEST_F(StagesTest, LeftoverPointsOfUserObjectZeroAreRemoved) {
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  EXPECT_EQ(SettingsBlock.timerSetting, -1);
  PointBuffer = PointRecord{};
  PointBuffer.id = 0;
  PointBuffer.number = 1;
  PointBuffer.lat = 54 * 600000;
  ASSERT_EQ(SavePoint(), SavePointResult::Added);
  SettingsBlock.timerSetting = 5;
  StopOutputThreads();
  CloseUserDatabase();
  StartupInitialisationDone = false;
  SettingsLoaded = false;
  StartupComplete = false;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  int points = 0;
  ReadObjectPoints(0, [&](const PointRecord&) { return ++points, true; });
  EXPECT_EQ(points, 0);
}

// Ten selectable chart sets, none chosen: all are listed unticked, none is
// opened and nothing is said; the list shows 8 rows, or 5 when the alarm
// sound comes from this computer. The excluded test base is never listed.
TEST_F(StagesTest, ChartSetListOfTenDatabases) {
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(zeza::RegisterInstalledDatabase(
        {"DB" + std::to_string(i), folder_.str() + "/db" + std::to_string(i), zeza::GEODB_TYPE_DEFAULT, 1}, i == 0));
  ASSERT_TRUE(zeza::RegisterInstalledDatabase({"TestBase", folder_.str() + "/tb", zeza::GEODB_TYPE_DEFAULT, 1}, false));
  for (auto [soundPc, height] : {std::pair{0, 8 * 16 + 8}, std::pair{1, 5 * 16 + 8}}) {
    SCOPED_TRACE(soundPc);
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Pelagrin.ini",
                                      "[ShipData]\r\nmmsi=257123450\r\n[Options]\r\nalarm_sound_pc=" +
                                          std::to_string(soundPc) + "\r\n")
                    .ok());
    ScriptedDialogs dialogs;
    StartupInitialisationDone = false;
    SettingsLoaded = false;
    StartupComplete = false;
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    ASSERT_EQ(form_->chartSets.size(), 10u);
    for (const auto& row : form_->chartSets) {
      EXPECT_FALSE(row.checked) << row.label;
      EXPECT_NE(row.label, "TestBase");
    }
    EXPECT_TRUE(form_->mapManager()->databases().empty()) << "none opened";
    EXPECT_TRUE(form_->cklDataSet->Visible);
    EXPECT_EQ(form_->cklDataSet->Height, height);
    for (const auto& r : dialogs.Requests) EXPECT_NE(r.caption, "Z-Eza") << r.text;
    StopOutputThreads();
  }
}

// Stage 1 makes the chart manager and the three views, attached and held;
// stage 3 releases its own hold and the redraw countdown of the 1 s tick
// the views' creation hold on the second tick. A station without chart sets
// is told so and goes on.
TEST_F(StagesTest, ChartViewsAreMadeHeldAndReleased) {
  ScriptedDialogs dialogs;
  form_->Show();
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(form_->mapManager(), nullptr);
  EXPECT_EQ(MapManagerInstance, form_->mapManager());
  ASSERT_EQ(form_->mapManager()->views().size(), 3u);
  const std::pair<MapView*, int> views[] = {{form_->mainView(), 27}, {form_->overview(), 28}, {form_->serverView(), 29}};
  for (auto [view, id] : views) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewId(), id);
    EXPECT_EQ(form_->mapManager()->FindView(id), view);
  }
  EXPECT_EQ(form_->serverView()->UpdateLockCount(), 0) << "the server view is released at once";
  EXPECT_EQ(form_->mainView()->UpdateLockCount(), 1) << "stage 3 released its hold; the creation hold stays";
  EXPECT_EQ(form_->overview()->UpdateLockCount(), 1);
  EXPECT_EQ(form_->redrawCountdown(), 1) << "set to 2, counted once by the first tick's steady work";
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->mainView()->UpdateLockCount(), 0) << "released by the countdown";
  EXPECT_EQ(form_->overview()->UpdateLockCount(), 0);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->mainView()->UpdateLockCount(), 0) << "never below 0";
  EXPECT_EQ(form_->scaleLevel, 18) << "the first view's 1:20,000,000";
  EXPECT_TRUE(form_->chartSets.empty());
  EXPECT_FALSE(form_->cklDataSet->Visible) << "no row: the list is hidden";
  std::vector<std::string> captions;
  for (const auto& r : dialogs.Requests) captions.push_back(r.caption);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "Z-Eza"), 2) << "no chart set installed, none in use";
}

// The world chart set alone is no chart to navigate by: alone in use (by
// its bare name) it forces the world check on and locks it; together with
// the professional world set it is closed and unticked (here it was never
// opened, so its closing fails with warning 113). Names are exact.
TEST_F(StagesTest, WorldChartSetRule) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_NE(form_->mapManager(), nullptr);
  struct Case {
    const char* name;
    std::vector<TForm1::ChartSetRow> rows;
    std::vector<bool> checked;
    bool worldCheckForced;
    size_t warnings;
  };
  const Case cases[] = {
      {"world alone", {{"World", true}, {"A", false}}, {true, false}, true, 0},
      {"professional alone", {{"Professional+ [2]", true}}, {true}, true, 0},
      {"both", {{"World", true}, {"Professional+", true}, {"A", true}}, {false, true, true}, false, 1},
      {"world and another", {{"World", true}, {"A", true}}, {true, true}, false, 0},
      {"other case", {{"world", true}}, {true}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_->ckWorldCheck->Checked = false;
    form_->ckWorldCheck->Enabled = true;
    Settings.ag_world = false;
    dialogs.Requests.clear();
    form_->chartSets = c.rows;
    form_->ApplyWorldRule();
    std::vector<bool> checked;
    for (const auto& row : form_->chartSets) checked.push_back(row.checked);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(Settings.ag_world, c.worldCheckForced);
    EXPECT_EQ(form_->ckWorldCheck->Checked.get(), c.worldCheckForced);
    EXPECT_EQ(form_->ckWorldCheck->Enabled.get(), !c.worldCheckForced);
    EXPECT_EQ(dialogs.Requests.size(), c.warnings);
  }
  Settings.ag_world = false;
}

// Each shown main scene tells the name-base program the chart's limits
// and a search range of 2.5 times the scale, at least 50000.
TEST_F(StagesTest, MainSceneSendsTheLimitsToTheNameBase) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(form_->mainView(), nullptr);
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  NameBaseLink = win::NameBaseLibrary::Load("XNAME.DLL");
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(NameBaseLink.Linked()) << NameBaseLink.LoadError();
  NameBaseLinked = true;
  const auto last = NameBaseLink.Library()->Get<win::sim::XNameSimLast>("XNameSimLast");
  for (auto [scale, range] : {std::pair{10000.0, 50000}, std::pair{40000.0, 100000}}) {
    SCOPED_TRACE(scale);
    form_->mainView()->SetScale(scale, 0);
    ChartEvents.mainViewFrameReady = true;
    form_->iTimers1Timer1(nullptr);
    EXPECT_EQ(form_->viewScale, static_cast<int32_t>(scale));
    EXPECT_EQ(last(3, 0), range);
    EXPECT_EQ(last(4, 0), form_->viewLimits[0] - 4800000) << "north before the margin";
    EXPECT_EQ(form_->nameBaseBlink, 9);
    EXPECT_EQ(std::string(form_->ZoomPanel->Caption), "1:" + std::to_string(static_cast<int>(scale)));
  }
  EXPECT_EQ(form_->scaleLevel, 8) << "1:40,000 is level 8 (1:50,000)";
  NameBaseLinked = false;
  NameBaseLink = win::NameBaseLibrary{};
}

// The panel's centre key with no marker chosen centres the chart on the
// pointer; the pointer goes to the centre with the scene that shows the
// point there, not before. A palette change is finished by that scene too.
TEST_F(StagesTest, ThePointerFollowsTheCentredPointWithTheNextScene) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(form_->mainView(), nullptr);
  BearingTools.selectedMarker = 0;
  SetCursorPos(40, 50);
  form_->PanelMarkerOffset();
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 40) << "the old scene still shows the point there";
  EXPECT_TRUE(form_->centreCursorRequest);
  form_->paletteChanged = true;
  ChartEvents.mainViewFrameReady = true;
  form_->iTimers1Timer1(nullptr);
  const vcl::TPoint centre =
      form_->MapPanel->ClientToScreen(vcl::TPoint(form_->MapPanel->Width >> 1, form_->MapPanel->Height >> 1));
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, centre.x);
  EXPECT_EQ(p.y, centre.y);
  EXPECT_FALSE(form_->centreCursorRequest);
  EXPECT_FALSE(form_->paletteChanged);
  // Served once: the next scene leaves the pointer alone.
  SetCursorPos(40, 50);
  ChartEvents.mainViewFrameReady = true;
  form_->iTimers1Timer1(nullptr);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 40);
}

// The own-ship update hands the ship to the main view and the overview
// while the primary source has a fix, and takes it away without one; the
// curved vector reads the rate of turn and leaves it as it was.
// The route editor and route monitoring reach the main chart view through
// the hooks the start-up installs: the editor's nearest waypoint is measured
// from the view's centre, a waypoint off the chart is brought into view
// (and one on it is not), and a waypoint's chart scale is set on the view.
TEST_F(StagesTest, RouteEditorAndMonitoringMoveTheMainView) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Ready());
  // A scale at which three degrees lie off the chart (the start's
  // 1:20,000,000 shows a few thousand kilometres).
  view->BeginUpdate();
  view->SetScale(1000000, 0);
  view->EndUpdate(false);
  GeoPoint centre;
  ASSERT_TRUE(RouteEditorLink.viewCentre(&centre));
  const vcl::TRect chart = RouteEditorLink.chartRect();
  ASSERT_GT(chart.Right, 0);

  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  PrimaryRoute.number = 4;
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 2;
  PrimaryRoute.wp[0].pos = GeoPoint{centre.x + 1, centre.y + 1};
  PrimaryRoute.wp[1].pos = GeoPoint{centre.x + deg2nrm(3), centre.y + deg2nrm(3)};
  vcl::TPoint pixel;
  ASSERT_TRUE(RouteEditorLink.geoToScreen(PrimaryRoute.wp[1].pos, &pixel));
  ASSERT_FALSE(pixel.x >= chart.Left && pixel.x < chart.Right && pixel.y >= chart.Top && pixel.y < chart.Bottom)
      << "the second waypoint starts off the chart";
  auto* editor = new TWpDlg(nullptr);
  EXPECT_FALSE(editor->FollowRow(1)) << "on the chart";
  EXPECT_TRUE(editor->FollowRow(2));
  GeoPoint moved;
  view->GetView(nullptr, &moved.x, &moved.y, nullptr, nullptr);
  EXPECT_EQ(moved, PrimaryRoute.wp[1].pos);
  EXPECT_NEAR(editor->followPixel.x, (chart.Left + chart.Right) / 2, 2);
  EXPECT_NEAR(editor->followPixel.y, (chart.Top + chart.Bottom) / 2, 2);

  ASSERT_TRUE(RouteMon.hooks.setChartScale);
  RouteMon.hooks.setChartScale(25000);
  EXPECT_DOUBLE_EQ(view->GetScale(), 25000);
  editor->Free();
  PrimaryRoute = R_typ{};
}

// The editor's route-change mark and panel layout reach the window, and
// route monitoring its "Standby Mode" box: a left
// cell marks 1, a stepped default 2, the table filled again 0; a mark of 1
// or 2 redraws the chart (the route follows the table); showing and hiding
// the editor lays the panels out again.
TEST_F(StagesTest, RouteEditorMarksItsChangesOnTheWindow) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_TRUE(static_cast<bool>(RouteEditorLink.routeChangeMark));
  ASSERT_TRUE(static_cast<bool>(RouteEditorLink.arrangePanels));
  // Route monitoring reads "Standby Mode" (no off-track alert) from the
  // window.
  ASSERT_TRUE(static_cast<bool>(RouteMon.hooks.noAlarmChecked));
  for (const bool standby : {true, false}) {
    form_->ckNoAlarm->Checked = standby;
    EXPECT_EQ(RouteMon.hooks.noAlarmChecked(), standby);
  }
  GeoPoint centre;
  ASSERT_TRUE(RouteEditorLink.viewCentre(&centre));
  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  PrimaryRoute.number = 4;
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 2;
  PrimaryRoute.wp[0].pos = centre;
  PrimaryRoute.wp[1].pos = GeoPoint{centre.x + deg2nrm(0.05), centre.y + deg2nrm(0.05)};
  auto* editor = new TWpDlg(nullptr);
  ASSERT_TRUE(editor->FillLegTable());
  EXPECT_EQ(form_->routeChangeMark, 0);

  struct Step {
    const char* what;
    std::function<void()> act;
    int mark;
  };
  const Step steps[] = {
      {"a cell left", [&] { editor->GridSelectCell(6, 1); }, 1},
      {"the table filled", [&] { editor->FillLegTable(); }, 0},
      {"the zone stepped",
       [&] {
         bool allow = true;
         editor->udEta->OnChangingEx(editor->udEta, allow, 3, vcl::updUp);
       },
       2},
      {"the table filled again", [&] { editor->FillLegTable(); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    form_->chartRedrawRequested = false;
    s.act();
    EXPECT_EQ(form_->routeChangeMark, s.mark);
    if (s.mark != 0) EXPECT_TRUE(form_->chartRedrawRequested) << "the chart's route follows the table";
  }

  // The editor shown and hidden: the panels are laid out for it each time.
  int arranged = 0;
  const auto arrange = RouteEditorLink.arrangePanels;
  RouteEditorLink.arrangePanels = [&] {
    ++arranged;
    arrange();
  };
  editor->FormShow();
  EXPECT_EQ(arranged, 1);
  editor->FormHide();
  EXPECT_EQ(arranged, 2);
  RouteEditorLink.arrangePanels = arrange;
  editor->Free();
  PrimaryRoute = R_typ{};
}

TEST_F(StagesTest, OwnShipUpdatePutsTheShipOnTheViews) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(form_->mainView(), nullptr);
  Settings.curved_vector = true;
  OwnShipState.ownLat = 54;
  OwnShipState.ownLon = 10;
  OwnShipState.ownSog = 12;
  OwnShipState.rateOfTurn = 120;
  // Dead reckoning is the primary source (no sensor heard).
  OwnShipState.positionMode = 2;
  PositionSources[2].pos = GeoPoint{deg2nrm(10), deg2nrm(54)};
  PositionSources[2].fixWord = 11;
  form_->UpdateOwnShip();
  ASSERT_NE(OwnShipState.ownFixWord, 0);
  EXPECT_TRUE(form_->mainView()->ownShipSet());
  EXPECT_TRUE(form_->overview()->ownShipSet());
  EXPECT_EQ(OwnShipState.rateOfTurn, 120.0f) << "the vector's turn is computed, not stored";
  PositionSources[2].fixWord = 0;
  form_->UpdateOwnShip();
  ASSERT_EQ(OwnShipState.ownFixWord, 0);
  EXPECT_FALSE(form_->mainView()->ownShipSet());
  EXPECT_FALSE(form_->overview()->ownShipSet());
  Settings.curved_vector = false;
}

// Day, dusk and night switch the program's own colours. A station whose
// views have no symbology yet (no chart colour table) takes the fixed
// colours of each mode.
TEST_F(StagesTest, ColourModesSwitchTheProgramsColours) {
  ScriptedDialogs dialogs;
  MainLoopReady = true;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  ASSERT_NE(form_->mainView(), nullptr);
  uint8_t table[189] = {};
  ASSERT_FALSE(form_->mainView()->GetColourTable(0, table)) << "no symbology in an empty station";
  Settings.pres_mode = 0;
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  const std::pair<int, COLORREF> cases[] = {{kColourNight, 0x303030}, {kColourDusk, 0x202020}, {kColourDay, 0xC0C0C0}};
  std::vector<int> told;
  ColourModeListener = [&](int mode, const std::vector<uint32_t>& colours) {
    told.push_back(mode);
    EXPECT_TRUE(colours.empty());  // no colour table to pass on
  };
  for (auto [mode, face] : cases) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    EXPECT_EQ(CurrentColourMode, mode);
    EXPECT_EQ(told.back(), mode);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktop) << "the desktop keeps its colour";
  }
  ColourModeListener = nullptr;
}

}  // namespace
}  // namespace kovren
