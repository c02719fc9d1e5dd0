// The main window's small timer upkeep on a started window (offscreen):
// standby ending by speed and time through the 100 ms tick, the colour-scheme
// lists filled again, the 5 s tick keeping dialogs in the chart area and
// drawing the depth graph from the 200 ms tick's samples, and the key
// panels' lamp words read back from the panel driver simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "alerts/AlarmManager.h"
#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TChart.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/NameBaseLibrary.h"
#include "platform/win/sim/DriverSims.h"
#include "platform/zeza/S52Colours.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "shell/GlobalTables.h"
#include "shell/DriverLibraries.h"
#include "sensors/FieldParsers.h"
#include "sensors/OwnShipSentences.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/forms/TArpaDlg.h"
#include "tools/TAboutWin.h"

namespace kovren {
namespace {

using namespace vcl;

class TickUpkeepTest : public testing::StartedWindowTest {
 protected:
  TickUpkeepTest() : StartedWindowTest("kovren-tickupkeep") {}
  void TearDown() override {
    StopWindow();
    Settings.harbour_mode_max_speed = 0;
    Settings.harbour_mode_max_time = 0;
    Settings.alarm_lane = true;
    util::ReleaseClock();
  }
  void Tick() { form_->iTimers1Timer1(nullptr); }
  // Standby switched on by its box, with the off-lane alarm in use.
  void StartStandby() {
    Settings.alarm_lane = true;
    form_->ckNoAlarm->Enabled = true;
    form_->ckNoAlarm->Checked = true;
    ASSERT_TRUE(form_->standbyMode);
  }
};

// The INS status an NSR sentence leaves reaches the own-ship sentences
// through the 100 ms tick's copy: its position mark 'D' vetoes positions on
// the INS port from the next tick on, and a changed mark follows on the tick
// after it.
TEST_F(TickUpkeepTest, TheTickHandsTheInsStatusToTheOwnShipSentences) {
  const auto apType = Settings.tc_ap_type;
  const auto insPort = Settings.ins_port;
  Settings.tc_ap_type = 2;
  Settings.ins_port = 1;
  ASSERT_TRUE(ParseNsrSentence("$INNSR,F,V,D,A,N,N,P,A,P,A,W,P,A", NsrStatus));
  EXPECT_FALSE(InsVetoes(0, kNsrPositionMark)) << "not before the tick";
  Tick();
  EXPECT_TRUE(InsVetoes(0, kNsrPositionMark));
  ASSERT_TRUE(ParseNsrSentence("$INNSR,F,V,P,A,N,N,P,A,P,A,W,P,A", NsrStatus));
  Tick();
  EXPECT_FALSE(InsVetoes(0, kNsrPositionMark));
  Settings.tc_ap_type = apType;
  Settings.ins_port = insPort;
  NsrStatus = NsrStatusInUse = NsrStatus_typ{};
}

// Standby ends on the first tick after its time limit, not at the limit
// itself; without the off-lane alarm the tick leaves it alone.
TEST_F(TickUpkeepTest, StandbyEndsAfterItsMinutes) {
  Settings.harbour_mode_max_time = 10;
  util::FreezeClock();
  StartStandby();
  util::AdvanceFrozenClock(10 * 60 * 1000);
  Tick();
  EXPECT_TRUE(form_->standbyMode) << "exactly ten minutes";
  util::AdvanceFrozenClock(100);
  Settings.alarm_lane = false;
  Tick();
  EXPECT_TRUE(form_->standbyMode) << "no off-lane alarm: no limits";
  Settings.alarm_lane = true;
  Tick();
  EXPECT_FALSE(form_->standbyMode);
  EXPECT_FALSE(form_->ckNoAlarm->Checked);
}

// Above the speed limit standby ends and its box is disabled until the
// ship is down to the limit (a fractional limit from the harbour settings).
TEST_F(TickUpkeepTest, StandbySpeedLimitDisablesTheSwitch) {
  Settings.harbour_mode_max_speed = 4.5f;
  OwnShipState.ownSog = 4.5f;
  StartStandby();
  const struct {
    float sog;
    bool standby, enabled;
  } steps[] = {{4.5f, true, true}, {4.6f, false, false}, {9.0f, false, false}, {4.5f, false, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.sog);
    OwnShipState.ownSog = s.sog;
    Tick();
    EXPECT_EQ(form_->standbyMode, s.standby);
    EXPECT_EQ(form_->ckNoAlarm->Enabled.get(), s.enabled);
  }
}

// The day/dusk/night lists that lost their items are filled again while
// the pointer is in the chart's top left corner (x below 200, y below 10),
// the current scheme chosen; the second list with them.
TEST_F(TickUpkeepTest, ColourSchemeListsRefilledInTheCorner) {
  const int mode = CurrentColourMode;
  const struct {
    int x, y;
    bool refilled;
  } cases[] = {{200, 5, false}, {150, 10, false}, {199, 9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    form_->Daylight->Items->Clear();
    form_->Daylight2->Items->Clear();
    form_->Daylight2->Items->Add("x");
    CursorPixel = POINT{c.x, c.y};
    Tick();
    ASSERT_EQ(form_->Daylight->Items->Count, c.refilled ? 3 : 0);
    EXPECT_EQ(form_->Daylight2->Items->Count, c.refilled ? 3 : 1);
    if (!c.refilled) continue;
    EXPECT_EQ(form_->Daylight->Items->Strings[2].get(), "Night");
    EXPECT_EQ(form_->Daylight->ItemIndex.get(), mode);
    EXPECT_EQ(form_->Daylight2->ItemIndex.get(), mode);
  }
  CursorPixel = POINT{0, 0};
}

// The 5 s tick: a dialog over the side panel comes back to its left edge; a
// hidden one stays; the target dialog docked at the screen's left edge
// only comes down below the tool bar, even hidden.
TEST_F(TickUpkeepTest, DialogsKeptInTheChartArea) {
  std::unique_ptr<TAboutWin> about(new TAboutWin(nullptr));
  std::unique_ptr<TArpaDlg> arpa(new TArpaDlg(nullptr));
  AboutWin = about.get();
  ArpaDlg = arpa.get();
  const int sideLeft = form_->MainPanel->Left, chartTop = form_->MapPanel->Top;
  ASSERT_GT(chartTop, 0);
  about->SetBounds(sideLeft - 100, chartTop + 50, 300, 200);
  about->Show();
  arpa->SetBounds(0, 0, 200, 150);
  arpa->Hide();
  form_->iTimers1Timer5(nullptr);
  EXPECT_EQ(about->Left + about->Width, sideLeft) << "ends at the side panel";
  EXPECT_EQ(about->Top, chartTop + 50);
  EXPECT_EQ(arpa->Top, chartTop);
  EXPECT_EQ(arpa->Left, 0);
  // Wider than the room left of the side panel: narrowed to it.
  about->SetBounds(100, chartTop - 20, sideLeft + 50, 200);
  form_->iTimers1Timer5(nullptr);
  EXPECT_EQ(about->Width, sideLeft);
  EXPECT_EQ(about->Top, chartTop);
  // Hidden: not moved.
  about->Hide();
  about->SetBounds(sideLeft, 0, 300, 200);
  form_->iTimers1Timer5(nullptr);
  EXPECT_EQ(about->Left, sideLeft);
  EXPECT_EQ(about->Top, 0);
  AboutWin = nullptr;
  ArpaDlg = nullptr;
}

// The depth graph: the 200 ms tick's samples, one mean point per 5 s, 73
// points newest first at x 0; no samples leave it as it is; no valid depth
// counts as 0.
TEST_F(TickUpkeepTest, DepthGraphOfSeventyThreePoints) {
  TAreaSeries* s = form_->Series3;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ParentChart.get(), form_->sDepthPlot);
  EXPECT_EQ(s->Title.get(), "SeriesDepth");
  form_->iTimers1Timer5(nullptr);
  EXPECT_EQ(s->Count(), 0) << "no samples yet";
  const float depths[] = {10, 11, 12, 13, 14};  // a mean of 12
  OwnShipState.depthValid = 1;
  for (float d : depths) {
    OwnShipState.depthBelowSurface = d;
    form_->iTimers1Timer2(nullptr);
  }
  form_->iTimers1Timer5(nullptr);
  ASSERT_EQ(s->Count(), 73);
  EXPECT_EQ(s->XValue(0), 0);
  EXPECT_DOUBLE_EQ(s->YValue(0), 12);
  EXPECT_DOUBLE_EQ(s->XValue(72), 6);
  EXPECT_DOUBLE_EQ(s->XValue(12), 1) << "five seconds apart, in minutes";
  EXPECT_EQ(s->YValue(1), 0);
  EXPECT_EQ(s->ValueColor(3), s->SeriesColor.get());
  form_->iTimers1Timer5(nullptr);
  EXPECT_DOUBLE_EQ(s->YValue(0), 12) << "unchanged without samples";
  OwnShipState.depthValid = 0;
  form_->iTimers1Timer2(nullptr);
  form_->iTimers1Timer5(nullptr);
  EXPECT_EQ(s->YValue(0), 0);
  EXPECT_DOUBLE_EQ(s->YValue(1), 12) << "the earlier point moved on";
  EXPECT_DOUBLE_EQ(form_->depthHistory[71], 12);
  // The area takes the colour scheme's blue.
  form_->SetColourMode(0);
  const TColor day = s->AreaColor;
  form_->SetColourMode(2);
  EXPECT_EQ(s->AreaColor.get(), static_cast<TColor>(CurrentColourScheme.chart.UINFB));
  EXPECT_NE(s->AreaColor.get(), day);
  form_->SetColourMode(0);
  // The large depth panel shows the graph in place of the small one.
  form_->btnDepthDn->Click();
  EXPECT_TRUE(form_->DepthPanelX->Visible);
  EXPECT_FALSE(form_->DepthPanel->Visible);
  form_->btnDepthUp->Click();
  EXPECT_FALSE(form_->DepthPanelX->Visible);
  EXPECT_TRUE(form_->DepthPanel->Visible);
}

// The name-base program's mark blinks on the chart itself: each change of
// its state runs an overlay pass, which draws the cross at the mark's pixel
// while it is shown and leaves the chart clean while it is hidden.
TEST_F(TickUpkeepTest, NameBaseMarkBlinksOnTheChart) {
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  NameBaseLink = win::NameBaseLibrary::Load("XNAME.DLL");
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(NameBaseLink.Linked()) << NameBaseLink.LoadError();
  NameBaseLinked = true;
  form_->ShowNewMainFrame();
  const auto* lib = NameBaseLink.Library();
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(1);
  lib->Get<win::sim::XNameSimSetMark>("XNameSimSetMark")(static_cast<int32_t>(10.6 * 600000),
                                                         static_cast<int32_t>(59.0 * 600000));
  std::string shown, drawn;
  for (int t = 0; t < 24; ++t) {
    Tick();
    shown += form_->nameBaseMarkVisible ? 'T' : 'F';
    drawn += CountOverlay(form_->nameBaseMarkScreen, 8, zeza::s52::Colour::DNGHL) > 0 ? 'T' : 'F';
  }
  EXPECT_NE(shown.find("TTTTTTTFFFF"), std::string::npos) << shown;
  EXPECT_EQ(drawn, shown);
  const POINT centre{form_->MapBox->Width / 2, form_->MapBox->Height / 2};
  EXPECT_LE(std::abs(form_->nameBaseMarkScreen.x - centre.x), 1);
  EXPECT_LE(std::abs(form_->nameBaseMarkScreen.y - centre.y), 1);
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(0);
  NameBaseLinked = false;
  NameBaseLink = win::NameBaseLibrary{};
}

// While an alarm or warning waits for its answer, the 200 ms tick blinks
// the message area and the alert list together: the first pair of the
// top alert's kind for 5 ticks, the second for 7, and the list's rows of
// unanswered alerts in the same pair of their own kind; an answered row
// keeps its colours.
TEST_F(TickUpkeepTest, TheAlertListBlinksWithTheMessageArea) {
  // A manager of the test's own (the window frees it), without the
  // start-up's sensor alerts.
  delete std::exchange(AlarmManagerInstance, new AlarmManager);
  // The day scheme from the chart kernel's day palette (the test's view
  // has no chart table of its own).
  const ColourScheme savedScheme = CurrentColourScheme;
  {
    const auto& table = zeza::s52::DefaultTable(0);
    uint8_t rgb[189] = {};
    for (int i = 0; i < 63; ++i)
      for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = (table[i] >> (8 * k)) & 0xFF;
    CurrentColourScheme = MakeColourScheme(kColourDay, false, ChartColoursFromTable(rgb));
  }
  AlarmFormsLink.alertColour = [](int entry) {
    return AlertColourPair{CurrentColourScheme.panels[static_cast<size_t>(entry)].text,
                           CurrentColourScheme.panels[static_cast<size_t>(entry)].background};
  };
  AlarmManagerInstance->RaiseAlert(1264, 264, "");  // an alarm, answered below
  AlarmManagerInstance->RaiseAlert(1526, 526, "");  // a warning
  AlarmManagerInstance->RaiseAlert(1263, 263, "");  // an alarm
  AlarmManagerInstance->AcknowledgeAlert(1264, 264);
  auto list = std::make_unique<TAlarmList>(nullptr);
  AlarmList = list.get();
  list->Show();
  ASSERT_EQ(list->alertCopy.size(), 3u);
  // Newest first: the alarm, the warning, the answered alarm.
  const int firstPair[3] = {0, 2, 9}, secondPair[3] = {1, 3, 9};
  auto rowBackground = [&](int row) {
    std::unique_ptr<TBitmap> image(list->GetFormImage());
    const TRect r = list->Grid->CellRect(1, row);
    const int ox = list->Grid->ClientOrigin.get().x - list->ClientOrigin.get().x;
    const int oy = list->Grid->ClientOrigin.get().y - list->ClientOrigin.get().y;
    return static_cast<uint32_t>(image->Canvas->Pixels[r.Right - 3 + ox][r.Top + 3 + oy]);
  };
  const auto& pairs = CurrentColourScheme.panels;
  ASSERT_NE(pairs[0].background, pairs[1].background);
  ASSERT_NE(pairs[2].background, pairs[3].background);
  std::string phases;
  for (int tick = 1; tick <= 24; ++tick) {
    form_->iThreadTimers1Timer2(nullptr);
    phases += static_cast<char>('0' + list->blinkPhase);
    if (tick != 1 && tick != 6) continue;
    SCOPED_TRACE("tick " + std::to_string(tick));
    const int* entries = tick == 1 ? firstPair : secondPair;
    const PanelColourPair& notice = pairs[tick == 1 ? 0 : 1];
    EXPECT_EQ(static_cast<uint32_t>(form_->Notice->Color.get()), notice.background);
    EXPECT_EQ(static_cast<uint32_t>(form_->Notice->Font->Color.get()), notice.text);
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(rowBackground(row), pairs[static_cast<size_t>(entries[row - 1])].background) << "row " << row;
  }
  EXPECT_EQ(phases, "000001111111000001111111");
  EXPECT_EQ(form_->Notice->Hint.get(), "Help / message area");
  AlarmList = nullptr;
  list.reset();
  AlarmFormsLink = AlarmFormsHooks{};
  CurrentColourScheme = savedScheme;
}

// The acknowledge key with the alert list open: the list closes when
// nothing waits for an answer, unless the main window's alert button holds
// it; while an alert waits, the key answers the top alert and a critical
// point waiting for the key is passed (marked and no longer blinking).
TEST_F(TickUpkeepTest, TheAcknowledgeKeyWithTheAlertListOpen) {
  delete std::exchange(AlarmManagerInstance, new AlarmManager);
  auto list = std::make_unique<TAlarmList>(nullptr);
  AlarmList = list.get();
  list->Show();
  form_->btnAlert->Down = true;
  EXPECT_FALSE(AcknowledgeAlarms(false, false, 0)) << "held open by the alert button";
  EXPECT_TRUE(list->Visible);
  form_->btnAlert->Down = false;
  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0));
  EXPECT_FALSE(list->Visible);

  PrimaryRoute = R_typ{};
  PrimaryRoute.wp[4].cpAlerted = 0;
  RouteMon.pendingCriticalPoint = 4;
  AlarmManagerInstance->RaiseAlert(1263, 263, "");
  RefreshAlertBox();  // as the tick does after an alert is raised
  list->Show();
  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0));
  EXPECT_TRUE(AlarmManagerInstance->GetAlert(1263, 263)->acknowledged);
  EXPECT_EQ(RouteMon.pendingCriticalPoint, 0) << "passed by the key";
  EXPECT_EQ(PrimaryRoute.wp[4].cpAlerted, 1);
  AlarmManagerInstance->ClearAlert(1263, 263);

  // A list the key opened (two alerts waiting) does not press the button:
  // once both are answered the key closes it again.
  list->Hide();
  AlarmManagerInstance->RaiseAlert(1263, 263, "");
  AlarmManagerInstance->RaiseAlert(1526, 526, "");
  EXPECT_TRUE(AcknowledgeAlarms(true, false, 0));
  ASSERT_TRUE(list->Visible) << "two waiting: the list opens";
  RefreshAlertBox();
  EXPECT_FALSE(form_->btnAlert->Down);
  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0));
  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0));
  EXPECT_EQ(AlertCounters.unacknowledged, 0);
  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0));
  EXPECT_FALSE(list->Visible);
  AlarmManagerInstance->ClearAlert(1263, 263);
  AlarmManagerInstance->ClearAlert(1526, 526);
  AlarmList = nullptr;
  list.reset();
  RouteMon.pendingCriticalPoint = -1;
  PrimaryRoute = R_typ{};
}

// The key panels' lamps through the panel driver simulator.
class PanelLampTest : public testing::StartedWindowTest {
 protected:
  PanelLampTest() : StartedWindowTest("kovren-panellamps") {}
  void BeforeStart() override { ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1); }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PanelDriver.Loaded()) << PanelDriver.LoadError();
    Sim<win::sim::TfkbSimReset>("TfkbSimReset")();
    form_->panelLampsSent = {};
    form_->panelLampHold = {};
    ASSERT_TRUE(CompactKeyboardInUse && CompactKeyboard2InUse);
    manager_ = std::make_unique<AlarmManager>();
    manager_->SetChangeCallback(AlarmManagerChanged);
    // The test's manager in the place of the one the start-up made.
    delete std::exchange(AlarmManagerInstance, manager_.get());
    RefreshAlertBox();
    // Nothing lit: the word of the buttons as they start.
    for (TToolButton* b : {form_->StdBtn, form_->QueryBtn, form_->BearingBtn}) b->Down = false;
    for (TToolButton* b : {form_->AisBtn, form_->Arpa1Btn, form_->Arpa2Btn}) b->Down = false;
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    manager_.reset();
    RefreshAlertBox();
    StopWindow();
    ::unsetenv("KOVREN_LIBRARY_PATH");
    CompactKeyboardInUse = CompactKeyboard2InUse = false;
  }
  template <class F>
  F Sim(const char* name) {
    F f = PanelDriver.Library()->Get<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  int32_t Lamps(int panel) { return Sim<win::sim::TfkbSimLamps>("TfkbSimLamps")(panel); }
  int32_t Writes(int panel) { return Sim<win::sim::TfkbSimLampWrites>("TfkbSimLampWrites")(panel); }
  void Lamp200ms() { form_->iTimers1Timer2(nullptr); }
  std::unique_ptr<AlarmManager> manager_;
};

// The two alarm lamps never light together: an unacknowledged alarm on
// top lights 0x40000 alone; once acknowledged and still active, 0x200000.
// A word of 0 right after the start is not sent at all.
TEST_F(PanelLampTest, AlarmLampsAreExclusive) {
  CurrentColourMode = 1;  // not day: no day lamp
  Lamp200ms();
  EXPECT_EQ(Writes(1), 0) << "a word of 0 is the one sent last";
  manager_->RaiseAlert(1257, 257, "");  // an alarm
  Lamp200ms();
  EXPECT_EQ(Lamps(1), 0x40000);
  manager_->AcknowledgeAlert(1257, 257);
  Lamp200ms();
  EXPECT_EQ(Lamps(1), 0x200000);
  EXPECT_EQ(Lamps(2), 0x200000);
  manager_->ClearAlert(1257, 257);
  Lamp200ms();
  EXPECT_EQ(Lamps(1), 0);
  EXPECT_EQ(Writes(1), 3);
  // A silenced alarm is answered: the box leaves state 3 and the lamp of
  // active alarms takes over.
  manager_->RaiseAlert(1257, 257, "");
  Lamp200ms();
  ASSERT_EQ(Lamps(1), 0x40000);
  manager_->SilenceAlert(manager_->GetAlert(1257, 257)->number);
  Lamp200ms();
  EXPECT_NE(AlertBoxShown.state, 3);
  EXPECT_EQ(Lamps(1), 0x200000);
  manager_->ClearAlert(1257, 257);
  CurrentColourMode = 0;
}

// A keyboard that holds its lamps (status bit 0x400) gets nothing; when it
// lets go it gets the word only if it differs from the last one it got.
// With only the second keyboard in use, the word goes to it alone.
TEST_F(PanelLampTest, HoldAndTheSecondKeyboardAlone) {
  CurrentColourMode = 0;
  form_->QueryBtn->Down = true;
  Lamp200ms();
  ASSERT_EQ(Lamps(1), 0x2 | 0x40);
  const auto setStatus = Sim<win::sim::TfkbSimSetKeyPanelStatus>("TfkbSimSetKeyPanelStatus");
  setStatus(1, 4 | 0x400);
  form_->iThreadTimers1Timer1(nullptr);  // the 20 ms tick reads the status
  form_->BearingBtn->Down = true;
  Lamp200ms();
  EXPECT_EQ(Lamps(1), 0x2 | 0x40) << "held";
  EXPECT_EQ(Lamps(2), 0x2 | 0x40 | 0x400);
  form_->BearingBtn->Down = false;
  setStatus(1, 4);
  form_->iThreadTimers1Timer1(nullptr);
  const int before = Writes(1);
  Lamp200ms();
  EXPECT_EQ(Writes(1), before) << "the word it had before the hold";

  CompactKeyboardInUse = false;
  form_->StdBtn->Down = true;
  Lamp200ms();
  EXPECT_EQ(Lamps(2), 0x2 | 0x8 | 0x40);
  EXPECT_EQ(Lamps(1), 0x2 | 0x40) << "the first keyboard is not in use";
}

}  // namespace
}  // namespace kovren
