// The started main window worked by real key presses (keybd_event), wheel
// turns (mouse_event) and the operator panel driver simulator loaded by
// name: the key table, the focused fields that take keys and the wheel,
// dead reckoning, the screen test mode, the alternative video input; the
// control panel's knobs and commands, multi-tap letters, the key panels
// and their lamps.
#include <gtest/gtest.h>

#include "tools/forms/TPositionDlg.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <optional>

#include "alerts/AlarmManager.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TComboBox.h"
#include "tools/forms/TScreenDlg.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/sim/DriverSims.h"
#include "routes/forms/TQueryDlg.h"
#include "sensors/DisplayControl.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"
#include "shell/SettingsBlock.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "routes/UserDatabase.h"
#include "sensors/TSetupPort.h"
#include "shell/DisplayState.h"
#include "shell/DriverLibraries.h"
#include "shell/PanelEntryState.h"
#include "shell/Settings.h"
#include "tools/forms/TPositionDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "texts/forms/TDefaultsWin.h"

namespace kovren {
namespace {

using namespace vcl;

class TForm1KeysTest : public testing::StartedWindowTest {
 protected:
  TForm1KeysTest() : StartedWindowTest("keys") {}
  // The keyboard panel on its serial port.
  std::string ProgramIni() const override {
    return StartedWindowTest::ProgramIni() + "[NmeaPort]\r\nsensor_port_28=12\r\n";
  }

  void BeforeStart() override {
    // The panel driver simulator is found by name, as the program finds
    // its library.
    ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
    ResetPanelEntryState();
    PanelDimmerLevel = 200;
    ScreenTestMode = false;
    DeadReckoningActive = false;
    BearingTools = BearingTools_typ{};
    PastTrack.eventMark = false;
  }

  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PanelDriver.Loaded()) << PanelDriver.LoadError();
    Sim<win::sim::TfkbSimReset>("TfkbSimReset")();
    // The ticks are run by the test, one by one.
    form_->iThreadTimers1->TimerEnabled[1] = false;
    ASSERT_TRUE(KeyboardPanelInUse && CompactKeyboardInUse && CompactKeyboard2InUse);
    DrainTexts();
    form_->SetFocus();
    // The station switches the bridge monitor's inputs (its address is set).
    MonitorInputSwitching = true;
  }

  // The tool pages shown with the safety tab, whose fields the tests type
  // into.
  void ShowSafetyTab() {
    form_->toolHooks.toolPages(true);
    form_->ToolDlg->ActivePage = form_->TabSafety;
    Application->ProcessMessages();
  }

  void TearDown() override {
    StartedWindowTest::TearDown();
    ::unsetenv("KOVREN_LIBRARY_PATH");
    ResetPanelEntryState();
    ScreenTestMode = false;
    DeadReckoningActive = false;
    MonitorInputSwitching = false;
  }

  template <class F>
  F Sim(const char* name) {
    F f = PanelDriver.Library()->Get<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  // A key pressed and released with its modifiers held.
  static void Press(WORD key, TShiftState mods = {}) {
    const std::pair<TShiftStateE, BYTE> modifiers[] = {
        {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}, {ssShift, VK_SHIFT}};
    for (auto [m, vk] : modifiers)
      if (mods.Contains(m)) keybd_event(vk, 0, 0, 0);
    keybd_event(static_cast<BYTE>(key), 0, 0, 0);
    keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
    for (auto [m, vk] : modifiers)
      if (mods.Contains(m)) keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  }

  // A wheel turn with the pointer over the chart's centre.
  // A wheel turn over the chart, at its centre or at `at` (chart pixels).
  void Wheel(int delta, std::optional<TPoint> at = std::nullopt) {
    const TPoint c = form_->MapBox->ClientToScreen(
        at.value_or(TPoint(form_->MapBox->Width / 2, form_->MapBox->Height / 2)));
    SetCursorPos(c.x, c.y);
    mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(delta), 0);
  }

  // The control panel: a command word queued, then one 20 ms tick.
  void Command(int code, int value = 0) {
    Sim<win::sim::TfkbSimQueueCommand>("TfkbSimQueueCommand")((static_cast<uint32_t>(code) << 16) |
                                                              static_cast<uint16_t>(value));
    form_->iThreadTimers1Timer1(nullptr);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form_->iThreadTimers1Timer1(nullptr);
  }
  void Key(int panel, uint32_t word) {
    Sim<win::sim::TfkbSimQueueKey>("TfkbSimQueueKey")(panel, word);
    form_->iThreadTimers1Timer1(nullptr);
  }

  // The texts sent to the control panel since the last call.
  std::vector<std::string> DrainTexts() {
    auto take = Sim<win::sim::TfkbSimTakeString>("TfkbSimTakeString");
    std::vector<std::string> out;
    char buf[128];
    while (take(buf, sizeof buf, 0) >= 0) out.emplace_back(buf);
    return out;
  }

  // The symbol objects of the user database.
  static size_t Symbols() {
    size_t n = 0;
    std::array<uint8_t, kIdRecordSize> buffer{};
    std::array<uint8_t, 6> key{};
    key[0] = static_cast<uint8_t>(kObjSymbol);
    int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
    while (rc == isam::NoError && IdRecord::Decode(buffer).type == kObjSymbol) {
      ++n;
      rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
    }
    return n;
  }

  GeoPoint Centre() {
    int32_t lon = 0, lat = 0;
    form_->mainView()->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    return GeoPoint{lon, lat};
  }
};

TShiftState Ctrl() { return TShiftState() << ssCtrl; }
TShiftState CtrlAltShift() { return TShiftState() << ssCtrl << ssAlt << ssShift; }

// Keys and their effects, one press each from the same starting window.
TEST_F(TForm1KeysTest, KeyTable) {
  struct Case {
    const char* what;
    WORD key;
    TShiftState mods;
    std::function<bool()> effect;
  };
  const GeoPoint start = Centre();
  const Case cases[] = {
      {"A World band", 'A', {}, [this] { return form_->scaleBandNumber == 1 && form_->scaleLevel == kBands[1].level; }},
      {"W Global band", 'W', {}, [this] { return form_->scaleBandNumber == 0; }},
      {"C Crossing band", 'C', {}, [this] { return form_->scaleBandNumber == 3; }},
      {"D Coastal band", 'D', {}, [this] { return form_->scaleBandNumber == 4; }},
      {"G Plan band", 'G', {}, [this] { return form_->scaleBandNumber == 7 && form_->scaleLevel == kBands[7].level; }},
      {"Ctrl+D default settings, no band", 'D', Ctrl(),
       [this] { return form_->DefBtn->Down && form_->scaleLevel == 8; }},
      {"Page Up zooms out", VK_PRIOR, {}, [this] { return form_->scaleLevel == 9; }},
      {"Page Down zooms in", VK_NEXT, {}, [this] { return form_->scaleLevel == 7; }},
      {"Left moves west, Auto off", VK_LEFT, {},
       [this, start] { return Centre().x < start.x && Centre().y == start.y && !form_->AutoBtn->Down; }},
      {"Right moves east", VK_RIGHT, {}, [this, start] { return Centre().x > start.x; }},
      {"Up moves north", VK_UP, {}, [this, start] { return Centre().y > start.y && Centre().x == start.x; }},
      {"Down moves south", VK_DOWN, {}, [this, start] { return Centre().y < start.y; }},
      {"0 AIS", '0', {}, [this] { return form_->AisBtn->Down && form_->AisBtn2->Down; }},
      {"3 Std", '3', {}, [this] { return form_->StdBtn->Down.get(); }},
      {"4 User", '4', {}, [this] { return form_->UserBtn->Down.get(); }},
      {"5 conning", '5', {}, [this] { return form_->ConningBtn->Down && form_->ConningBtn2->Down; }},
      {"8 bearing", '8', {}, [this] { return form_->BearingBtn->Down && BearingTools.bearingButton; }},
      {"9 ARPA 1", '9', {}, [this] { return form_->Arpa1Btn->Down.get(); }},
      {"Home Auto down", VK_HOME, {}, [this] { return form_->AutoBtn->Down && form_->AutoBtn2->Down; }},
      {"F1 help", VK_F1, {}, [this] { return form_->pnF1Help->Visible.get(); }},
      {"F2 query", VK_F2, {}, [this] { return form_->QueryBtn->Down.get(); }},
      {"F5 tools", VK_F5, {}, [this] { return form_->ToolBtn->Down && form_->ToolBtn2->Down; }},
      {"F6 route", VK_F6, {}, [this] { return form_->RouteBtn->Down.get(); }},
      {"F9 track mark", VK_F9, {}, [this] { return PastTrack.eventMark; }},
      {"Numpad / towards night", VK_DIVIDE, {},
       [this] { return form_->Daylight->ItemIndex == 1 && form_->Daylight2->ItemIndex == 1; }},
      {"Numpad * stays at day", VK_MULTIPLY, {}, [this] { return form_->Daylight->ItemIndex == 0; }},
  };
  for (const Case& c : cases) {
    StopWindow();
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    CentreMainView();
    form_->iThreadTimers1->TimerEnabled[1] = false;
    form_->AutoBtn->Down = false;
    form_->SetFocus();
    Press(c.key, c.mods);
    EXPECT_TRUE(c.effect()) << c.what;
  }
}

TEST_F(TForm1KeysTest, AngleBracketsStepThePalette) {
  struct Case {
    char ch;
    int want;
  };
  // Towards night stops at night, towards day at day.
  const Case cases[] = {{'<', 1}, {'<', 2}, {'<', 2}, {'>', 1}, {'>', 0}, {'>', 0}};
  for (const Case& c : cases) {
    form_->Perform(WM_CHAR, static_cast<WPARAM>(c.ch), 0);
    EXPECT_EQ(form_->Daylight->ItemIndex, c.want) << c.ch;
    EXPECT_EQ(form_->Daylight2->ItemIndex, c.want) << c.ch;
  }
}

TEST_F(TForm1KeysTest, CtrlPrintScreenSavesAScreenshot) {
  int saved = 0;
  form_->keyHooks.saveScreenshot = [&] { ++saved; };
  Press(VK_SNAPSHOT, Ctrl());
  EXPECT_EQ(saved, 1);
  Press(VK_SNAPSHOT);
  EXPECT_EQ(saved, 1) << "PrintScreen alone is no hot key";
}

// With the screenshot window shown, the hot key's new picture appears in
// its list at once (the picture here a stand-in saved under a screenshot's
// name: the screen itself is not read).
TEST_F(TForm1KeysTest, CtrlPrintScreenListsTheNewPictureInTheShownScreenshotWindow) {
  const std::string folder = util::ProgramPath("Screens");
  std::filesystem::create_directories(folder);
  form_->keyHooks.saveScreenshot = [folder] {
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/260601120000.jpg", "jpeg").ok());
  };
  ScreenDlg = new TScreenDlg(nullptr);
  ScreenDlg->Show();
  const int before = ScreenDlg->ListBoxScreens->Items->Count;
  Press(VK_SNAPSHOT, Ctrl());
  EXPECT_EQ(ScreenDlg->ListBoxScreens->Items->Count, before + 1);
  ScreenDlg->Free();
  ScreenDlg = nullptr;
}

// The heartbeat stop of the alarm-system test is taken outside service mode
// only: there Ctrl+Alt+Shift+Q holds the heartbeat sentence until the next Q;
// in service mode Q does nothing, neither holding nor releasing it.
TEST_F(TForm1KeysTest, HeartbeatStopOutsideServiceModeOnly) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  const size_t before = dialogs_.Requests.size();  // the start-up's boxes
  ServiceMode = true;
  Press('Q', CtrlAltShift());
  EXPECT_FALSE(form_->heartbeatStopped) << "in service mode the key combination does nothing";
  EXPECT_EQ(dialogs_.Requests.size(), before);
  ServiceMode = false;

  dialogs_.Answer(IDOK);
  Press('Q', CtrlAltShift());
  EXPECT_TRUE(form_->heartbeatStopped);
  ASSERT_EQ(dialogs_.Requests.size(), before + 1);
  EXPECT_EQ(dialogs_.Requests.back().text, "STOPPED !");
  EXPECT_EQ(dialogs_.Requests.back().caption, "Heartbeat");
  // The second tick holds the alert manager's heartbeat sentence.
  form_->SecondTickAlertManager();
  EXPECT_TRUE(AlarmManagerInstance->HeartbeatHeld());

  ServiceMode = true;
  Press('Q', Ctrl());
  EXPECT_TRUE(form_->heartbeatStopped) << "a Q in service mode does not release it either";
  ServiceMode = false;

  Press('Q', Ctrl());
  EXPECT_FALSE(form_->heartbeatStopped) << "any other Q lets it go again";
  form_->SecondTickAlertManager();
  EXPECT_FALSE(AlarmManagerInstance->HeartbeatHeld());
}

// F3: the name-base program is told to come up and started in a process
// group of its own (a program that leaves a file behind stands in for it).
TEST_F(TForm1KeysTest, F3StartsTheNameBaseProgram) {
  ASSERT_TRUE(NameBaseLinked) << "the name-base link simulator is bound at start-up";
  const std::string marker = folder_.str() + "/namebase-started";
  const Settings_typ kept = Settings;
  Settings.name_base_title = "No such window";
  Settings.name_base_command = "touch \"" + marker + "\"";
  Press(VK_F3);
  Settings.name_base_title = kept.name_base_title;
  Settings.name_base_command = kept.name_base_command;
  EXPECT_EQ(NameBaseLink.Library()->Get<win::sim::XNameSimLast>("XNameSimLast")(2, 0), 3);
  const uint64_t start = util::GetTickCount64();
  bool started = false;
  while (!(started = std::filesystem::exists(marker)) && util::GetTickCount64() - start < 30000) util::Sleep(10);
  EXPECT_TRUE(started);
}

// The arrow and page keys stay with an open picker or offset panel.
TEST_F(TForm1KeysTest, ArrowsStayWithOpenPanels) {
  const GeoPoint start = Centre();
  form_->keyHooks.positionOffsetPanelShown = [] { return true; };
  Press(VK_LEFT);
  EXPECT_EQ(Centre(), start) << "Left with the position-offset panel shown";
  form_->keyHooks.positionOffsetPanelShown = nullptr;
  form_->keyHooks.logDatePickerDropped = [] { return true; };
  for (WORD key : {VK_RIGHT, VK_UP, VK_PRIOR, VK_NEXT}) Press(key);
  EXPECT_EQ(Centre(), start);
  EXPECT_EQ(form_->scaleLevel, 8);
  form_->keyHooks.logDatePickerDropped = nullptr;
  Press(VK_RIGHT);
  EXPECT_GT(Centre().x, start.x);
}

// The chooser of the colour scheme or of the orientation keeps the focus
// after a pick; the arrows still pan the chart and leave the choice alone.
// An open chooser takes them.
TEST_F(TForm1KeysTest, ArrowsPanPastAFocusedChooser) {
  for (TComboBox* chooser : {form_->Daylight, form_->DispMode}) {
    SCOPED_TRACE(chooser == form_->Daylight ? "colours" : "orientation");
    CentreMainView();
    const GeoPoint start = Centre();
    const int choice = chooser->ItemIndex;
    ASSERT_TRUE(chooser->CanFocus());
    chooser->SetFocus();
    ASSERT_TRUE(chooser->Focused());
    Press(VK_DOWN);
    EXPECT_LT(Centre().y, start.y) << "Down moved the chart south";
    Press(VK_UP);
    Press(VK_UP);
    EXPECT_GT(Centre().y, start.y) << "Up moved the chart north";
    EXPECT_EQ(chooser->ItemIndex.get(), choice);
  }
}

// The open list of a safety or vessel choice keeps the up and down keys
// (the operator steps through it); a chart key closes it.
TEST_F(TForm1KeysTest, AnOpenSafetyOrVectorListKeepsTheArrows) {
  const struct {
    const char* what;
    TComboBox* TForm1::*list;
    TTabSheet* TForm1::*page;
  } lists[] = {{"look-ahead", &TForm1::cbFwd, &TForm1::TabSafety},
               {"sector", &TForm1::cbSector, &TForm1::TabSafety},
               {"vector time", &TForm1::cbBoatVector, &TForm1::TabBoat}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.what);
    form_->toolHooks.toolPages(true);
    form_->ToolDlg->ActivePage = form_->*l.page;
    Application->ProcessMessages();
    TComboBox* list = form_->*l.list;
    CentreMainView();
    const GeoPoint start = Centre();
    list->DroppedDown = true;
    ASSERT_TRUE(list->DroppedDown);
    Press(VK_UP);
    Press(VK_DOWN);
    EXPECT_EQ(Centre(), start) << "the arrows went to the open list, not the chart";
    form_->SetFocus();
    Press(VK_LEFT);
    EXPECT_FALSE(list->DroppedDown) << "a chart key closes the list";
  }
}

// Left and Right stay with the position-offset panel while it shows.
TEST_F(TForm1KeysTest, TheShownOffsetPanelKeepsLeftAndRight) {
  form_->OffsetPanel->Visible = true;
  const GeoPoint start = Centre();
  Press(VK_LEFT);
  EXPECT_EQ(Centre(), start);
  Press(VK_RIGHT);
  EXPECT_EQ(Centre(), start);
  form_->OffsetPanel->Visible = false;
  Press(VK_RIGHT);
  EXPECT_GT(Centre().x, start.x);
}

// A focused control that does not use the arrows itself (a check box):
// every arrow still moves the chart, none steps the focus away.
TEST_F(TForm1KeysTest, ArrowsPanPastAFocusedCheckBox) {
  // The data panel's hide box, enabled here: under track control (the
  // window's settings) start-up disables it.
  TCheckBox* box = form_->ckHideX;
  box->Enabled = true;
  ASSERT_TRUE(box->CanFocus());
  const struct {
    WORD key;
    int east, north;  // the centre's move: -1, 0 or 1
  } steps[] = {{VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}, {VK_UP, 0, 1}, {VK_DOWN, 0, -1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    CentreMainView();
    box->SetFocus();
    const GeoPoint start = Centre();
    Press(s.key);
    const GeoPoint now = Centre();
    EXPECT_EQ((now.x > start.x) - (now.x < start.x), s.east);
    EXPECT_EQ((now.y > start.y) - (now.y < start.y), s.north);
    EXPECT_TRUE(box->Focused()) << "the focus stayed";
  }
}

// Std and User are one choice: the key of one releases the other, on both
// tool bars.
TEST_F(TForm1KeysTest, StdAndUserAreNeverBothPressed) {
  const struct {
    WORD key;
    bool std;
  } steps[] = {{'4', false}, {'3', true}, {'4', false}, {VK_DELETE, true}, {'3', true}};
  for (const auto& s : steps) {
    Press(s.key);
    SCOPED_TRACE(s.key);
    EXPECT_EQ(form_->StdBtn->Down.get(), s.std);
    EXPECT_EQ(form_->StdBtn2->Down.get(), s.std);
    EXPECT_EQ(form_->UserBtn->Down.get(), !s.std);
    EXPECT_EQ(form_->UserBtn2->Down.get(), !s.std);
  }
}

// Keys typed into a field that takes numbers reach it untouched.
TEST_F(TForm1KeysTest, KeysIntoAFocusedFieldPass) {
  form_->edDraught->Text = "";
  ShowSafetyTab();
  form_->edDraught->SetFocus();
  const bool conning = form_->ConningBtn->Down;
  Press('5');
  Press('A');
  EXPECT_EQ(form_->edDraught->Text.get(), "5a");
  EXPECT_EQ(form_->ConningBtn->Down.get(), conning) << "5 did not toggle the conning window";
  EXPECT_NE(form_->scaleBandNumber, 1) << "A did not choose the World band";

  // The cross-bearing field beside a bearing line takes its keys too.
  form_->CrossPanel->Visible = true;
  form_->edCross->Text = "";
  form_->edCross->SetFocus();
  ASSERT_TRUE(form_->edCross->Focused());
  Press('A');
  EXPECT_EQ(form_->edCross->Text.get(), "a");
  EXPECT_NE(form_->scaleBandNumber, 1) << "A did not choose the World band";
  form_->CrossPanel->Visible = false;
}

TEST_F(TForm1KeysTest, DeadReckoningBySWithoutAPositionSensor) {
  Press('S');
  EXPECT_TRUE(DeadReckoningActive);
  EXPECT_TRUE(form_->pnDR->Visible);
  EXPECT_EQ(PositionSources[2].pos, Centre()) << "the own ship placed at the chart's centre";
  Press('S');
  EXPECT_FALSE(DeadReckoningActive);
  EXPECT_FALSE(form_->pnDR->Visible);

  // With a position sensor S does nothing.
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  Press('S');
  EXPECT_FALSE(DeadReckoningActive);
  EXPECT_FALSE(form_->pnDR->Visible);
}

TEST_F(TForm1KeysTest, OneTrackMarkAMinuteAndNoMarkWhenStopped) {
  Press(VK_F9);
  EXPECT_TRUE(PastTrack.eventMark);
  PastTrack.eventMark = false;  // the overlay pass took it
  Press(VK_F9);
  EXPECT_FALSE(PastTrack.eventMark) << "a second F9 within the minute";

  // F10 at 0.1 kn stores no event mark; at 5 kn it does.
  form_->positionKnown = true;
  OwnShipState.ownSog = 0.1f;
  const size_t before = Symbols();
  Press(VK_F10);
  EXPECT_EQ(Symbols(), before) << "no mark at 0.1 kn";
  OwnShipState.ownSog = 5.0f;
  Press(VK_F10);
  EXPECT_EQ(Symbols(), before + 1);
}

TEST_F(TForm1KeysTest, EscapeAcknowledgesAndSpaceToo) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  for (WORD key : {VK_ESCAPE, VK_SPACE}) {
    AlarmManagerInstance->RaiseAlert(1257, 257, "");
    int instance = 0, id = 0;
    ASSERT_TRUE(AlarmManagerInstance->FindTopUnacknowledged(instance, id));
    Press(key);
    EXPECT_FALSE(AlarmManagerInstance->FindTopUnacknowledged(instance, id)) << key;
    AlarmManagerInstance->ClearAlert(1257, 257);
  }
}

TEST_F(TForm1KeysTest, ScreenTestModeAndBack) {
  Press('T', CtrlAltShift());
  ASSERT_TRUE(ScreenTestMode);
  EXPECT_FALSE(form_->ToolBar1->Visible);
  EXPECT_FALSE(form_->MainPanel->Visible);
  EXPECT_DOUBLE_EQ(form_->mainView()->GetScale(), 9000);
  // A digit centres on its test position; a letter draws the test picture.
  Press('5');
  EXPECT_EQ(Centre(), (GeoPoint{-60265000, 180044000}));
  Press('B');
  EXPECT_TRUE(form_->pnScreenTest->Visible);
  TPaintBox* box = form_->pbScreenTest;
  const int cx = box->Width / 2, cy = box->Height / 2;
  EXPECT_EQ(ColorToRGB(box->Canvas->Pixels[cx][cy]), ColorToRGB(static_cast<TColor>(CurrentColourScheme.chart.CHRED)))
      << "the 600 x 600 square in the test colour";
  EXPECT_EQ(ColorToRGB(box->Canvas->Pixels[cx - 310][cy]), ColorToRGB(clBlack)) << "black around it";
  Press(VK_ESCAPE);
  EXPECT_FALSE(ScreenTestMode);
  EXPECT_TRUE(form_->ToolBar1->Visible);
  EXPECT_TRUE(form_->MainPanel->Visible);
  EXPECT_FALSE(form_->pnScreenTest->Visible);
  // T without all three modifiers does not start it.
  Press('T', Ctrl());
  EXPECT_FALSE(ScreenTestMode);
}

// Ctrl+D in the screen test opens the default settings and puts the
// pointer on the window's first choice, 420 right of and 92 below its
// corner.
TEST_F(TForm1KeysTest, ScreenTestCtrlDPointsIntoTheDefaultSettings) {
  DefaultsWin = new TDefaultsWin(nullptr);
  Press('T', CtrlAltShift());
  ASSERT_TRUE(ScreenTestMode);
  Press('D', Ctrl());
  EXPECT_TRUE(DefaultsWin->Visible);
  POINT pointer{};
  GetCursorPos(&pointer);
  EXPECT_EQ(pointer.x, DefaultsWin->Left + 420);
  EXPECT_EQ(pointer.y, DefaultsWin->Top + 92);
  Press(VK_ESCAPE);
  DefaultsWin->Hide();
  delete std::exchange(DefaultsWin, nullptr);
}

TEST_F(TForm1KeysTest, AlternativeInputOnlySwitchesBackExceptStd) {
  Settings.other_video_source[0] = 2;
  Settings.ecdis_video_source = 4;
  form_->SelectDisplayInput(0);
  ASSERT_TRUE(form_->alternativeInputSelected);
  const bool conning = form_->ConningBtn->Down;
  Press('5');
  EXPECT_FALSE(form_->alternativeInputSelected);
  EXPECT_EQ(form_->ConningBtn->Down.get(), conning) << "5 only switched the monitor back";

  form_->SelectDisplayInput(0);
  form_->StdBtn->Down = false;
  form_->StdBtn2->Down = false;
  Press('3');
  EXPECT_FALSE(form_->alternativeInputSelected);
  EXPECT_TRUE(form_->StdBtn->Down) << "3 switched back and selected Std";

  // A mouse press anywhere only switches back.
  form_->SelectDisplayInput(0);
  const TPoint c = form_->MapBox->ClientToScreen(TPoint(40, 40));
  SetCursorPos(c.x, c.y);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  EXPECT_FALSE(form_->alternativeInputSelected);
}

TEST_F(TForm1KeysTest, WheelOverTheFocusedFieldChangesOnlyIt) {
  Settings.wheel_zoom = true;
  form_->udDraught->Position = 10;
  ShowSafetyTab();
  form_->edDraught->SetFocus();
  const double scale = form_->mainView()->GetScale();
  ASSERT_TRUE(form_->edDraught->Focused());
  // Over the chart's left part: the tool pages cover the right.
  const TPoint left(40, 40);
  Wheel(120, left);
  EXPECT_EQ(form_->udDraught->Position.get(), 11);
  Wheel(-120, left);
  Wheel(-120, left);
  EXPECT_EQ(form_->udDraught->Position.get(), 9);
  EXPECT_DOUBLE_EQ(form_->mainView()->GetScale(), scale);
  EXPECT_EQ(form_->scaleLevel, 8);
}

TEST_F(TForm1KeysTest, WheelZoomByLevels) {
  Settings.wheel_zoom = true;
  form_->AutoBtn->Down = false;
  form_->SetFocus();
  // At level 19 at the level's own scale, towards the user does nothing.
  CentreMainView(59.0, 10.6, static_cast<int>(kScaleTable[19]), 19);
  Wheel(-120);
  EXPECT_EQ(form_->scaleLevel, 19);
  EXPECT_DOUBLE_EQ(form_->mainView()->GetScale(), kScaleTable[19]);
  // Between two levels it first snaps back to the level's scale.
  CentreMainView(59.0, 10.6, 60000, 8);
  Wheel(-120);
  EXPECT_EQ(form_->scaleLevel, 8);
  EXPECT_DOUBLE_EQ(form_->mainView()->GetScale(), kScaleTable[8]);
  Wheel(-120);
  EXPECT_EQ(form_->scaleLevel, 9);
  Wheel(120);
  EXPECT_EQ(form_->scaleLevel, 8);
  EXPECT_DOUBLE_EQ(form_->mainView()->GetScale(), kScaleTable[8]);
}

// --- the operator panels ------------------------------------------------------------

TEST_F(TForm1KeysTest, EblOnCyclesAndTheKnobTurnsIt) {
  Command(11);
  EXPECT_TRUE(BearingTools.eblShown[0]);
  EXPECT_EQ(BearingTools.selectedMarker, 1);
  EXPECT_EQ(BearingTools.markerText[0], "0.0");
  Ticks(15);
  Command(11);
  EXPECT_TRUE(BearingTools.eblShown[1]);
  EXPECT_EQ(BearingTools.selectedMarker, 2);
  Ticks(15);
  Command(11);
  EXPECT_EQ(BearingTools.selectedMarker, 1) << "the third press toggles back to EBL1";

  // The knob turns the lit EBL: 3 detents 0.9 degree, -1 from 0.0 to 359.9.
  Command(40, 3);
  EXPECT_NEAR(BearingTools.eblBearing[0], 0.9f, 1e-4);
  EXPECT_EQ(BearingTools.markerText[0], "0.9");
  EXPECT_FLOAT_EQ(BearingTools.eblBearing[1], 0.0f) << "the unlit EBL stays";
  BearingTools.eblBearing[0] = 0;
  Command(40, 0xFF);
  EXPECT_EQ(BearingTools.markerText[0], "359.9");
}

// A burst of knob detents is taken within one tick, up to a bound that
// keeps a driver that never runs dry from holding the main thread.
TEST_F(TForm1KeysTest, KnobBurstInOneTickWithABound) {
  Command(11);
  auto queue = Sim<win::sim::TfkbSimQueueCommand>("TfkbSimQueueCommand");
  for (int i = 0; i < 300; ++i) queue((40u << 16) | 1);
  Ticks(1);
  EXPECT_NEAR(BearingTools.eblBearing[0], 25.6f, 1e-3) << "256 reads in the first tick";
  Ticks(1);
  EXPECT_NEAR(BearingTools.eblBearing[0], 30.0f, 1e-3) << "the rest in the next";
}

TEST_F(TForm1KeysTest, VrmKnobClampsAtZero) {
  Command(31);
  ASSERT_TRUE(BearingTools.vrmShown[0]);
  EXPECT_EQ(BearingTools.selectedMarker, 3);
  BearingTools.vrmRange[0] = 0.1f;
  form_->pixelsPerMile = 100;
  Command(45, 0xFB);  // -5 detents
  EXPECT_FLOAT_EQ(BearingTools.vrmRange[0], 0.0f);
  Command(45, 10);
  EXPECT_NEAR(BearingTools.vrmRange[0], 1.0f, 1e-5);
  EXPECT_EQ(BearingTools.vrmUnit[0], "NM");
}

// The VRM's floating panel shows the range the knob set, and its unit
// button switches it between NM and metres (km from 2400 m), the caption
// the unit shown.
TEST_F(TForm1KeysTest, TheVrmPanelShowsTheRangeInTheUnitItsButtonChooses) {
  Command(31);
  ASSERT_TRUE(BearingTools.vrmShown[0]);
  form_->pixelsPerMile = 100;
  Command(45, 7);  // 7 * 7 pixels: 0.49 NM
  form_->ShowMarkerPanels();
  ASSERT_NE(form_->pnVRM1, nullptr);
  EXPECT_TRUE(form_->pnVRM1->Visible);
  EXPECT_FALSE(form_->pnVRM2->Visible);
  EXPECT_EQ(form_->txMarker[2]->Caption.get(), "0.49");
  EXPECT_EQ(form_->btnVRM1->Caption.get(), "NM");
  const struct {
    float range;
    const char *text, *unit, *hint;
  } clicks[] = {{0.49f, "907", "m", "Change to NM"},
                {0.49f, "0.49", "NM", "Change to metres"},
                {2.0f, "3.70", "km", "Change to NM"}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.text);
    BearingTools.vrmRange[0] = c.range;
    form_->btnVRM1->Click();
    EXPECT_EQ(form_->txMarker[2]->Caption.get(), c.text);
    EXPECT_EQ(form_->btnVRM1->Caption.get(), c.unit);
    EXPECT_EQ(form_->btnVRM1->Hint.get(), c.hint);
  }
  EXPECT_FALSE(BearingTools.vrmMetric[1]) << "VRM2 keeps its unit";
  BearingTools.vrmMetric[0] = false;
  BearingTools.vrmUnit[0] = "NM";
}

TEST_F(TForm1KeysTest, DimmerSendsTheBacklightText) {
  PanelDimmerLevel = 250;
  Command(43, 2);
  EXPECT_EQ(DrainTexts(), std::vector<std::string>{"A01,255"});
  PanelDimmerLevel = 5;
  Command(43, 0xFF);
  EXPECT_EQ(DrainTexts(), std::vector<std::string>{"A01,000"});
}

// Key 2 in command mode steps day, dusk, night and round, with the
// panel's backlight text of the scheme; the dimmer knob goes on from the
// scheme's backlight.
TEST_F(TForm1KeysTest, DayDuskNightKey) {
  const struct {
    int scheme;
    const char* text;
    int dimmer;
  } steps[] = {{1, "A01,200", 200}, {2, "A01,100", 100}, {0, "A01,200", 200}};
  for (const auto& step : steps) {
    Command(19);
    Ticks(15);
    EXPECT_EQ(form_->Daylight->ItemIndex, step.scheme);
    EXPECT_EQ(form_->Daylight2->ItemIndex, step.scheme);
    EXPECT_EQ(DrainTexts(), std::vector<std::string>{step.text}) << step.scheme;
    EXPECT_EQ(PanelDimmerLevel, step.dimmer) << step.scheme;
  }
  for (int i = 0; i < 2; ++i) {  // dusk, night
    Command(19);
    Ticks(15);
  }
  ASSERT_EQ(form_->Daylight->ItemIndex, 2);
  DrainTexts();
  Command(43, 1);
  EXPECT_EQ(DrainTexts(), std::vector<std::string>{"A01,110"}) << "one detent up from the night backlight";
}

// A station without the keyboard panel sends the panel driver no backlight
// text when the scheme changes.
TEST_F(TForm1KeysTest, WithoutTheKeyboardPanelTheSchemeSendsNoBacklightText) {
  KeyboardPanelInUse = false;
  form_->ExecuteViewCommand(18);
  EXPECT_EQ(form_->Daylight->ItemIndex, 1);
  EXPECT_TRUE(DrainTexts().empty());
  KeyboardPanelInUse = true;
}

TEST_F(TForm1KeysTest, ARepeatWithin300msActsOnce) {
  const bool tools = form_->ToolBtn->Down;
  Command(32);
  Command(32);  // 20 ms later: a bounce
  EXPECT_NE(form_->ToolBtn->Down.get(), tools) << "toggled once";
  Ticks(10);
  Command(32);
  EXPECT_NE(form_->ToolBtn->Down.get(), tools) << "still within 300 ms";
  // Another code between takes at once, and the first code again after it.
  Command(14);
  Command(32);
  EXPECT_EQ(form_->ToolBtn->Down.get(), tools);
  Ticks(15);
  Command(32);
  EXPECT_NE(form_->ToolBtn->Down.get(), tools) << "after the window";
  // An unknown code does nothing, and takes no place as the last command.
  Command(99);
  Command(32);
  EXPECT_NE(form_->ToolBtn->Down.get(), tools) << "32 is still the last command, its repeat ignored";
}

TEST_F(TForm1KeysTest, MultiTapLettersIntoAFocusedField) {
  // The query dialog takes letters while it shows.
  TQueryDlg query(nullptr);
  query.Show();
  ASSERT_EQ(PanelEntryMode, 2);
  form_->edDraught->Text = "";
  ShowSafetyTab();
  form_->edDraught->SetFocus();
  // Key 2 four times at 0.4 s: 2, A, B, C, each replacing the one before.
  const char* after[] = {"2", "a", "b", "c"};
  for (const char* want : after) {
    Command(19);
    EXPECT_EQ(form_->edDraught->Text.get(), want);
    Ticks(19);
  }
  Command(19);
  EXPECT_EQ(form_->edDraught->Text.get(), "2") << "the fifth press wraps to the digit";
  // After the idle time a new press types a digit of its own.
  Ticks(60);
  Command(22);
  EXPECT_EQ(form_->edDraught->Text.get(), "25");
  Ticks(60);
  Command(27);  // clear: a Backspace in text entry
  EXPECT_EQ(form_->edDraught->Text.get(), "2");
  query.Hide();
  EXPECT_EQ(PanelEntryMode, 0) << "command mode again";
}

// The targets key: one kind shown brings the other; none or both toggle
// both together.
TEST_F(TForm1KeysTest, TargetsKeyStepsAisAndArpa) {
  struct Case {
    bool ais, arpa, wantAis, wantArpa;
  };
  const Case cases[] = {{false, false, true, true}, {true, true, false, false}, {false, true, true, true},
                        {true, false, true, true}};
  for (const Case& c : cases) {
    form_->AisBtn->Down = c.ais;
    form_->AisBtn2->Down = c.ais;
    form_->Arpa1Btn->Down = c.arpa;
    form_->Arpa1Btn2->Down = c.arpa;
    Ticks(15);
    Command(37);
    EXPECT_EQ(form_->AisBtn->Down.get(), c.wantAis) << c.ais << c.arpa;
    EXPECT_EQ(form_->Arpa1Btn->Down.get(), c.wantArpa) << c.ais << c.arpa;
    EXPECT_EQ(form_->Arpa1Btn2->Down.get(), c.wantArpa) << "the twin follows";
  }
}

TEST_F(TForm1KeysTest, PanelZoomStopsAtBothEnds) {
  struct Case {
    int code, from, want;
  };
  const Case cases[] = {{35, 8, 9}, {36, 8, 7}, {35, 20, 20}, {36, 0, 0}};
  for (const Case& c : cases) {
    CentreMainView(59.0, 10.6, static_cast<int>(kScaleTable[c.from]), c.from);
    Command(c.code);
    Ticks(15);
    EXPECT_EQ(form_->scaleLevel, c.want) << "code " << c.code << " from " << c.from;
    EXPECT_DOUBLE_EQ(form_->mainView()->GetScale(), kScaleTable[c.want]) << "code " << c.code;
  }
}

// The acknowledge key of a key panel: alerts first, its scroll south-west
// only when it acknowledged nothing and not right after it did.
TEST_F(TForm1KeysTest, KeyPanelAcknowledgeBeforeScroll) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  form_->AutoBtn->Down = true;
  const GeoPoint start = Centre();
  AlarmManagerInstance->RaiseAlert(1257, 257, "");
  Key(1, 0x40000);
  int instance = 0, id = 0;
  EXPECT_FALSE(AlarmManagerInstance->FindTopUnacknowledged(instance, id));
  EXPECT_EQ(Centre(), start) << "acknowledging does not scroll";
  Key(1, 0x40000);
  EXPECT_EQ(Centre(), start) << "the scroll waits ten 100 ms ticks after an acknowledgement";
  AlarmManagerInstance->ClearAlert(1257, 257);
  // The hold is the 100 ms tick's panel key hold, which the tick counts
  // down as its last step (TickTest.ThePanelKeyHoldCountsDownToZero); nine
  // of its ticks pass, then the tenth.
  EXPECT_EQ(PanelKeyHoldTicks, 10);
  PanelKeyHoldTicks -= 9;
  Key(1, 0x40000);
  EXPECT_EQ(Centre(), start) << "nine ticks later the key still only holds";
  --PanelKeyHoldTicks;
  Key(1, 0x20040000);
  EXPECT_LT(Centre().x, start.x);
  EXPECT_LT(Centre().y, start.y);
  EXPECT_FALSE(form_->AutoBtn->Down);
}

// While the monitor shows another picture a panel key only switches back;
// presentation and Auto still act.
TEST_F(TForm1KeysTest, PanelsWhileTheMonitorShowsAnotherPicture) {
  Settings.other_video_source[0] = 2;
  Settings.ecdis_video_source = 4;
  const bool tools = form_->ToolBtn->Down;
  form_->SelectDisplayInput(0);
  Command(32);
  EXPECT_FALSE(form_->alternativeInputSelected);
  EXPECT_EQ(form_->ToolBtn->Down.get(), tools) << "tools only switched the monitor back";

  form_->StdBtn->Down = false;
  form_->StdBtn2->Down = false;
  form_->SelectDisplayInput(0);
  Ticks(15);
  Command(15);
  EXPECT_TRUE(form_->StdBtn->Down);

  form_->AutoBtn->Down = false;
  form_->SelectDisplayInput(0);
  Key(1, 0x10000);
  EXPECT_FALSE(form_->alternativeInputSelected);
  EXPECT_FALSE(form_->AutoBtn->Down) << "no position sensor";
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  form_->SelectDisplayInput(0);
  Key(1, 0x10000);
  EXPECT_TRUE(form_->AutoBtn->Down);
}

// The program's own 20 ms thread timer drains the panel.
TEST_F(TForm1KeysTest, TheThreadTimerPollsThePanel) {
  const bool tools = form_->ToolBtn->Down;
  Sim<win::sim::TfkbSimQueueCommand>("TfkbSimQueueCommand")(32u << 16);
  // The thread timers run again (the window's timers are held in tests),
  // with the 20 ms one on.
  form_->iThreadTimers1->Enabled = true;
  form_->iThreadTimers1->TimerEnabled[1] = true;
  EXPECT_TRUE(testing::PumpWindowUntil([&] { return form_->ToolBtn->Down != tools; }));
  form_->iThreadTimers1->TimerEnabled[1] = false;
  form_->iThreadTimers1->Enabled = false;
}

TEST_F(TForm1KeysTest, KeyPanelKeysAndLamps) {
  auto lamps = Sim<win::sim::TfkbSimLamps>("TfkbSimLamps");
  auto writes = Sim<win::sim::TfkbSimLampWrites>("TfkbSimLampWrites");
  form_->StdBtn->Down = false;
  form_->StdBtn2->Down = false;
  Key(1, 0x8);  // presentation: Std
  EXPECT_TRUE(form_->StdBtn->Down);
  form_->iTimers1Timer2(nullptr);
  EXPECT_EQ(lamps(1), form_->PanelLampWord());
  EXPECT_TRUE(lamps(1) & 0x8) << "the Std lamp";
  EXPECT_EQ(lamps(2), lamps(1)) << "the second panel shows the same";
  const int sent = writes(1);
  form_->iTimers1Timer2(nullptr);
  EXPECT_EQ(writes(1), sent) << "an unchanged word is not sent again";

  // A panel that holds its lamps gets nothing until it lets go.
  Sim<win::sim::TfkbSimSetKeyPanelStatus>("TfkbSimSetKeyPanelStatus")(1, 4 | 0x400);
  Ticks(1);
  form_->QueryBtn->Down = true;
  form_->iTimers1Timer2(nullptr);
  EXPECT_EQ(writes(1), sent);
  EXPECT_TRUE(lamps(2) & 0x40) << "panel 2 is not held";
  Sim<win::sim::TfkbSimSetKeyPanelStatus>("TfkbSimSetKeyPanelStatus")(1, 4);
  Ticks(1);
  form_->iTimers1Timer2(nullptr);
  EXPECT_TRUE(lamps(1) & 0x40);

  // The key block types into the focused field.
  form_->edDraught->Text = "";
  ShowSafetyTab();
  form_->edDraught->SetFocus();
  Key(2, 0x40000400);
  Key(2, 0x40080000);
  EXPECT_EQ(form_->edDraught->Text.get(), "20");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

using namespace vcl;

// The screen test mode takes the "World" chart set out while it runs and
// brings it back after.
class ScreenTestWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    const std::string folder = charts_.path().string();
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    UseToolBar2 = false;
    ServiceMode = false;
    ScreenTestMode = false;
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    OwnShipState = OwnShip_typ{};
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini",
                                      "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
                                      "[SelectedChartDBs]\r\nWorld=1\r\n")
                    .ok());
    std::filesystem::copy_file(KOVREN_SYMBOL_SHEET, folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    form_ = new TForm1(nullptr);
    form_->Show();
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    form_->SetFocus();
  }
  void TearDown() override {
    StopOutputThreads();
    MainLoopReady = false;
    if (form_) form_->Free();
    ScreenTestMode = false;
  }

  test::ChartFolder charts_{false, {}, "World"};
  vcl::ScriptedDialogs dialogs_;
  TForm1* form_ = nullptr;
};

TEST_F(ScreenTestWorldTest, WorldRemovedAndAddedAgain) {
  MapManager* m = form_->mapManager();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->IsBaseOpen("World"));
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event('T', 0, 0, 0);
  keybd_event('T', 0, KEYEVENTF_KEYUP, 0);
  for (BYTE k : {VK_SHIFT, VK_MENU, VK_CONTROL}) keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(ScreenTestMode);
  EXPECT_FALSE(m->IsBaseOpen("World"));
  EXPECT_TRUE(form_->worldBaseRemoved);
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_FALSE(ScreenTestMode);
  EXPECT_TRUE(m->IsBaseOpen("World"));
  EXPECT_FALSE(form_->worldBaseRemoved);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

using namespace vcl;

// The keyboard panel is in use only with its serial port configured and
// when it answers; the compact keyboards do not need the port.
class PanelPortStartTest : public testing::StartedWindowTest {
 protected:
  PanelPortStartTest() : StartedWindowTest("panelport") {}
  std::string ProgramIni() const override { return StartedWindowTest::ProgramIni() + nmeaPort_; }
  void BeforeStart() override {
    ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
    KeyboardPanelInUse = CompactKeyboardInUse = CompactKeyboard2InUse = true;
  }
  void TearDown() override {
    StartedWindowTest::TearDown();
    ::unsetenv("KOVREN_LIBRARY_PATH");
  }
  std::string nmeaPort_;
};

TEST_F(PanelPortStartTest, TheKeyboardPanelNeedsItsPort) {
  for (const auto& [ini, keyboard] : {std::pair<std::string, bool>{"", false},
                                      {"[NmeaPort]\r\nsensor_port_28=0\r\n", false},
                                      {"[NmeaPort]\r\nsensor_port_28=12\r\n", true}}) {
    SCOPED_TRACE(ini);
    StopWindow();
    nmeaPort_ = ini;
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PanelDriver.Loaded()) << PanelDriver.LoadError();
    EXPECT_EQ(KeyboardPanelInUse, keyboard);
    EXPECT_TRUE(CompactKeyboardInUse && CompactKeyboard2InUse);
    EXPECT_TRUE(form_->iThreadTimers1->TimerEnabled[1]) << "the compact keyboards are polled";
  }
}

// The sensor input window hands its keys to the main window, and its keys
// only switch the monitor back while it shows another picture.
class SetupPortKeysTest : public testing::StartedWindowTest {
 protected:
  SetupPortKeysTest() : StartedWindowTest("setupkeys") {}
  void FormMade() override { SetupPort = new TSetupPort(nullptr); }
  void TearDown() override {
    StartedWindowTest::TearDown();
    delete SetupPort;
    SetupPort = nullptr;
  }
};

TEST_F(SetupPortKeysTest, KeysReachTheMainWindow) {
  ASSERT_NE(SetupPort, nullptr);
  SetupPort->Show();
  SetupPort->SetFocus();
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(form_->scaleBandNumber, 1) << "A chose the World band through the window";

  Settings.other_video_source[0] = 2;
  Settings.ecdis_video_source = 4;
  MonitorInputSwitching = true;
  form_->SelectDisplayInput(0);
  MonitorInputSwitching = false;
  ASSERT_TRUE(form_->alternativeInputSelected);
  keybd_event('C', 0, 0, 0);
  keybd_event('C', 0, KEYEVENTF_KEYUP, 0);
  EXPECT_FALSE(form_->alternativeInputSelected);
  EXPECT_EQ(form_->scaleBandNumber, 1) << "the key only switched the monitor back";

  // Escape hides the window; the main window's panel key shows it again.
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_FALSE(SetupPort->Visible);
  EXPECT_FALSE(form_->btnNmeaData->Down) << "the window's hiding released the button";
  form_->btnNmeaData->Down = true;
  form_->btnNmeaDataClick(nullptr);
  EXPECT_TRUE(SetupPort->Visible);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

using namespace vcl;

// The brilliance knobs drive the bridge display through its control port
// (a pseudo-terminal standing for the monitor's serial line).
class PanelDisplayPortTest : public TForm1KeysTest {
 protected:
  void BeforeStart() override {
    TForm1KeysTest::BeforeStart();
    ASSERT_TRUE(pty_.ok());
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Ports.ini", "[Ports]\r\nCOM1=" + pty_.path() + "\r\n").ok());
  }
  void SetUp() override {
    TForm1KeysTest::SetUp();
    if (HasFatalFailure()) return;
    Settings.sensor[kEntryMonitorControl].port = 1;
    SettingsBlock.Screentype = 1;
    ASSERT_TRUE(OpenSerialPort(0));
    PublishOutputRoles();
  }
  void TearDown() override {
    StopOutputThreads();
    CloseSerialPorts();
    Settings.sensor[kEntryMonitorControl].port = 0;
    SettingsBlock.Screentype = 0;
    TForm1KeysTest::TearDown();
  }
  // Everything the display has received of what was sent until now: a
  // type query sent now marks the end (the port sends its frames in
  // order), and what came before it is returned.
  std::string Received() {
    SendDisplayCommand(36);
    const std::vector<uint8_t> query = DisplayFrame("TYP", {});
    const std::string marker(query.begin(), query.end());
    std::string got;
    EXPECT_TRUE(kovren::testing::WaitUntil(
        [&] {
          got += pty_.Read(1 << 16, 50);
          return got.find(marker) != std::string::npos;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(0)))
        << "the display port sent nothing";
    return got.substr(0, got.find(marker));
  }
  static bool Holds(const std::string& bytes, const std::vector<uint8_t>& frame) {
    return bytes.find(std::string(frame.begin(), frame.end())) != std::string::npos;
  }
  testing::Pty pty_;
};

TEST_F(PanelDisplayPortTest, BrillianceKnobSendsTheStepUpToTheTop) {
  form_->sBrillVal->Position = 9;
  Received();  // what the start-up sent
  Command(41, 1);
  EXPECT_TRUE(form_->pnBrill->Visible) << "the knob shows the brilliance panel";
  EXPECT_EQ(static_cast<int>(form_->sBrillVal->Position), 10);
  const std::string first = Received();
  EXPECT_TRUE(Holds(first, DisplayFrame("BRT", {static_cast<uint8_t>(PanelDimmerLevel)}))) << "the step's level";
  Command(42, 1);
  EXPECT_EQ(static_cast<int>(form_->sBrillVal->Position), 10);
  EXPECT_EQ(Received().find("BRT"), std::string::npos) << "at the top nothing more is sent";
}

// The panel's enter key in the position dialog: the longitude is entered
// (the dialog's OK) before the next field; the latitude only goes on. In
// the position-offset panel it steps to the next field and asks no query.
TEST_F(TForm1KeysTest, ThePanelEnterKeyStepsThroughTheTypedFields) {
  PositionDlg = new TPositionDlg(nullptr);
  int entered = 0;
  PositionDlg->OKBtn->OnClick = [&](TObject*) { ++entered; };
  PositionDlg->Show();
  PositionDlg->edLat->SetFocus();
  Application->ProcessMessages();
  Command(29);
  Application->ProcessMessages();
  EXPECT_EQ(entered, 0) << "the latitude is not entered on its own";
  EXPECT_TRUE(PositionDlg->edLon->Focused()) << "the next field";
  Ticks(16);  // past the repeat window
  Command(29);
  Application->ProcessMessages();
  EXPECT_EQ(entered, 1) << "the longitude entered";
  PositionDlg->Hide();
  PositionDlg->Free();
  PositionDlg = nullptr;

  ShowSafetyTab();
  form_->OffsetPanel->Visible = true;
  form_->mePosOffsN->SetFocus();
  Application->ProcessMessages();
  form_->QueryBtn->Down = false;
  Ticks(16);
  Command(29);
  Application->ProcessMessages();
  EXPECT_FALSE(form_->mePosOffsN->Focused()) << "the next field of the offset panel";
  EXPECT_FALSE(form_->QueryBtn->Down) << "no query at the cursor";
  form_->OffsetPanel->Visible = false;
}

// Key 7 with the route bar open: a finished route (state 1) opens its leg
// table; a route being drawn is finished instead.
TEST_F(TForm1KeysTest, PanelKeySevenOpensTheLegTableOfAFinishedRoute) {
  WpDlg = new TWpDlg(nullptr);
  R_typ* const kept = ActiveRoute;
  ActiveRoute = &SecondaryRoute;
  form_->RouteBar->Visible = true;
  SecondaryRoute.state = 1;
  Command(24);
  EXPECT_TRUE(WpDlg->Visible) << "the leg table";
  WpDlg->Hide();
  SecondaryRoute.state = 2;
  Ticks(16);
  Command(24);
  EXPECT_FALSE(WpDlg->Visible) << "no leg table for a route being drawn";
  form_->RouteBar->Visible = false;
  SecondaryRoute.state = 0;
  ActiveRoute = kept;
  WpDlg->Free();
  WpDlg = nullptr;
}

// The key panels' route key picks a stored route only while picking is
// offered; the AIS list key shows and hides the AIS target list.
TEST_F(TForm1KeysTest, KeyPanelRouteAndAisListKeys) {
  form_->RouteBtn->Down = true;
  form_->RouteBtn2->Down = true;
  form_->btnPickRt->Down = false;
  form_->btnPickRt->Enabled = false;
  Key(1, 0x10);
  EXPECT_FALSE(form_->btnPickRt->Down) << "no pick while the button is disabled";
  form_->btnRx->Enabled = false;
  form_->trackControlHold = 0;
  Key(1, 0x80000010);
  EXPECT_EQ(form_->trackControlHold, 0) << "no swap while the swap button is disabled";
  form_->btnRx->Enabled = true;
  Key(1, 0x80000010);
  EXPECT_EQ(form_->trackControlHold, 3) << "the routes swapped";

  AisListDlg = new TAisListDlg(nullptr);
  ASSERT_FALSE(AisListDlg->Visible);
  Key(1, 0x80000100);
  EXPECT_TRUE(AisListDlg->Visible);
  Key(1, 0x80000100);
  EXPECT_FALSE(AisListDlg->Visible);
  AisListDlg->Free();
  AisListDlg = nullptr;
}

// F7 and F8 with no bar open start symbol or line editing the way the
// object window's "Edit Symbol" and "Edit Line/Area" do: the bar opens
// with its draw button down.
TEST_F(TForm1KeysTest, F7AndF8OpenTheirEditingBars) {
  auto window = std::make_unique<TSymbDlg>(nullptr);
  SymbDlg = window.get();
  const UserObjectFormsHooks saved = UserObjectFormsLink;
  UserObjectFormsLink.showBar = [this](EditingBar bar) {
    TPanel* panel = bar == EditingBar::Symbol ? form_->SymbBar : bar == EditingBar::Line ? form_->LineBar : nullptr;
    if (panel) panel->Visible = true;
  };
  form_->SymbBar->Visible = false;
  form_->LineBar->Visible = false;
  Press(VK_F7);
  EXPECT_TRUE(form_->SymbBar->Visible) << "F7 opens the symbol bar";
  EXPECT_TRUE(form_->btnSyDraw->Down);
  form_->SymbBar->Visible = false;
  Press(VK_F8);
  EXPECT_TRUE(form_->LineBar->Visible) << "F8 opens the line bar";
  EXPECT_TRUE(form_->btnLiDraw->Down);
  form_->LineBar->Visible = false;
  UserObjectFormsLink = saved;
  SymbDlg = nullptr;
}

// The text lamp is lit while a field the panel keys can fill has the
// focus: the position dialog's latitude and longitude among them; a field
// the keys do not fill leaves it dark.
TEST_F(TForm1KeysTest, TheTextLampFollowsTheFocusedPositionField) {
  PositionDlg = new TPositionDlg(nullptr);
  PositionDlg->Show();
  for (TMaskEdit* field : {PositionDlg->edLat, PositionDlg->edLon}) {
    field->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(form_->PanelLampWord() & 0x80) << field->Name.get();
  }
  PositionDlg->Hide();
  ShowSafetyTab();
  form_->edDraught->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(form_->PanelLampWord() & 0x80);
  PositionDlg->Free();
  PositionDlg = nullptr;
}

}  // namespace
}  // namespace kovren
