// The Safety, Setup and Boat tabs on a started window (offscreen), driven
// by typing into their edits through keybd_event and by their controls:
// typed numbers with either decimal mark, values outside their range
// refused with a message on Enter, the draught raising the safety
// contour and depth, standby giving back the look-ahead and sector unless
// changed meanwhile, the alarm volumes, the wheel-over distance, and the
// settings saved to Pelagrin.ini after a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/SafetyChoices.h"
#include "mainwindow/TForm1.h"
#include "shell/DisplayState.h"
#include "mainwindow/TForm1Alarm.h"
#include "alerts/AlarmManager.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/TSetupPort.h"
#include "sensors/DisplayControl.h"
#include "shell/DriverLibraries.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

namespace kovren {
namespace {

using namespace vcl;

// Types `text` into the focused control, key by key.
void Type(const std::string& text) {
  for (char c : text) {
    BYTE vk = 0;
    if (c >= '0' && c <= '9') vk = static_cast<BYTE>(c);
    else if (c >= 'a' && c <= 'z') vk = static_cast<BYTE>(c - 'a' + 'A');
    else if (c == ',') vk = VK_OEM_COMMA;
    else if (c == '.') vk = VK_OEM_PERIOD;
    else if (c == '-') vk = VK_OEM_MINUS;
    else if (c == ' ') vk = VK_SPACE;
    else if (c == '\b') vk = VK_BACK;
    ASSERT_NE(vk, 0) << "no key for '" << c << "'";
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  }
}

class SettingsTabsTest : public testing::StartedWindowTest {
 protected:
  SettingsTabsTest() : StartedWindowTest("kovren-settingtabs") {}
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
           "[MenuSetup]\r\nsafety=5\r\nsafety_depth=5\r\nsafe_fwd=7\r\nsafe_sector=9\r\nwol_dist=-1\r\n"
           "[Setup]\r\ndraught=40\r\ndraught_min=10\r\ndraught_max=" +
           std::to_string(draughtMax_) + "\r\nsafe_depth=" + std::to_string(safeDepth_) + "\r\ndraught_set_to_desi=1\r\n"
           "tc_max_wol=100\r\n"
           "[Options]\r\nstandby_mode_max_speed=0\r\nstandby_mode_max_time=0\r\nharbour_mode_safety_contour=1000\r\n";
  }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The pages open as the Tools button opens them.
    form_->ToolBtn->Down = true;
    form_->ToolsExecute(form_->ToolBtn);
    form_->ToolDlg->ActivePage = form_->TabSafety;
    // The ship starts at its maximum draught; the operator then sets the
    // draught of the voyage, 4.0 m, and the contour and depth of 5 m.
    startDraught_ = Settings.draught;
    startContour_ = Settings.safety;
    startContourMin_ = form_->udSafetyContour->Min;
    Settings.draught = 40;
    Settings.safety = 5;
    Settings.safety_depth = 5;
    form_->LoadSafetySettingsIntoTab();
  }
  // The sensor status window, made after the main window.
  void FormMade() override { SetupPort = new TSetupPort(nullptr); }
  void TearDown() override {
    SelectPreset(2);
    StartedWindowTest::TearDown();
    delete SetupPort;
    SetupPort = nullptr;
    util::ReleaseClock();
  }
  // Clears `edit` and types `text` into it.
  void TypeInto(TEdit* edit, const std::string& text) {
    edit->SetFocus();
    edit->Text = "";
    Type(text);
  }
  // The up-downs rewrite their edits only after a quiet while.
  void LetTypingSettle() { form_->LastEditKeyTime = util::GetTickCount64() - 1000; }

  int safeDepth_ = 0;
  int draughtMax_ = 200;
  int startDraught_ = 0, startContour_ = 0, startContourMin_ = 0;
};

TEST_F(SettingsTabsTest, StartUpPutsTheSettingsIntoTheSafetyTab) {
  // At the start: the maximum draught, 20.0 m (the stored 4.0 m is not
  // used), and the contour of 5 m raised to it.
  EXPECT_EQ(startDraught_, 200);
  EXPECT_EQ(startContour_, 20);
  EXPECT_EQ(startContourMin_, 20);
  // As the operator set them.
  EXPECT_EQ(form_->udDraught->Position, 40);
  EXPECT_EQ(form_->udSafetyContour->Position, 5);
  EXPECT_EQ(form_->udSafetyContour->Min, 4) << "never shallower than the draught";
  EXPECT_EQ(form_->cbFwd->ItemIndex, 7);
  EXPECT_EQ(form_->cbSector->ItemIndex, 9);
  EXPECT_EQ(form_->lookAheadSeconds, 300);
  EXPECT_DOUBLE_EQ(form_->overview()->corridorHalfWidth(), 0.3);
  EXPECT_EQ(form_->edWheelover->Text.get(), "------");
}

// Either decimal mark, whatever the locale; half-typed numbers wait (the
// text is read at every key); the whole metres are taken.
TEST_F(SettingsTabsTest, SafetyContourTypedWithEitherDecimalMark) {
  struct Case {
    const char* typed;
    int contour;
  } cases[] = {{"12,5 m", 12}, {"12.5 m", 12}, {"20", 20}, {",5", 20}, {"x1", 20}, {"12,", 12}, {"7.9", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInto(form_->edSafetyContour, c.typed);
    EXPECT_EQ(Settings.safety, c.contour);
    EXPECT_EQ(Settings.safety_depth, c.contour) << "the depth follows the contour";
  }
  EXPECT_EQ(form_->edSafetyContour->Text.get(), "7.9") << "no rewrite while typing";
  EXPECT_EQ(form_->RouteRecheckDelay, 3);
  // The 1 s tick rewrites the edit once the typing is over.
  form_->iTimers1Timer3(nullptr);
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->edSafetyContour->Text.get(), " 7 m");
}

// A typed value is checked when Enter is pressed or the edit is left: a
// text that is no number, or a value outside the setting's range (the
// contour never shallower than the draught, 4.0 m here; the draught within
// [Setup] draught_min 1.0 m and draught_max 20.0 m), is refused with a
// message that names the edit, the text and the range, and the values from
// before the typing stay - also those an in-range figure typed on the way
// had changed.
TEST_F(SettingsTabsTest, TypedValueOutsideItsRangeIsRefusedAndTheOldValuesKept) {
  TypeInto(form_->edSafetyContour, "12");
  form_->TypedEntryCommit(form_->edSafetyContour);
  TypeInto(form_->edSafetyDepth, "10");
  form_->TypedEntryCommit(form_->edSafetyDepth);
  ASSERT_EQ(Settings.safety, 12);
  ASSERT_EQ(Settings.safety_depth, 10);
  struct Case {
    TEdit* TForm1::*edit;
    const char* typed;
    const char* line1;
    const char* line2;
  } cases[] = {
      {&TForm1::edDraught, "abc", "Draught \"abc\" refused: not a number", "Enter 1.0 m to 20.0 m; 4.0 m kept"},
      {&TForm1::edDraught, "31,5", "Draught \"31,5\" refused: above 20.0 m", "Enter 1.0 m to 20.0 m; 4.0 m kept"},
      {&TForm1::edDraught, "0.5", "Draught \"0.5\" refused: below the least draught",
       "Enter 1.0 m to 20.0 m; 4.0 m kept"},
      {&TForm1::edSafetyContour, "3", "Safety contour \"3\" refused: shallower than the draught",
       "Enter 4 m to 1000 m; 12 m kept"},
      {&TForm1::edSafetyContour, "1500", "Safety contour \"1500\" refused: above 1000 m",
       "Enter 4 m to 1000 m; 12 m kept"},
      {&TForm1::edSafetyContour, "-", "Safety contour \"-\" refused: not a number", "Enter 4 m to 1000 m; 12 m kept"},
      {&TForm1::edSafetyDepth, "2000", "Safety depth \"2000\" refused: above 1000 m", "Enter 0 m to 1000 m; 10 m kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form_->PanelMessage->Visible = false;
    TEdit* edit = form_->*c.edit;
    TypeInto(edit, c.typed);
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(form_->PanelMessage->Visible);
    EXPECT_EQ(form_->PanelMessageLine1->Caption.get(), c.line1);
    EXPECT_EQ(form_->PanelMessageLine2->Caption.get(), c.line2);
    EXPECT_EQ(Settings.draught, 40);
    EXPECT_EQ(Settings.safety, 12);
    EXPECT_EQ(Settings.safety_depth, 10);
    EXPECT_EQ(form_->udSafetyContour->Min, 4);
    EXPECT_EQ(form_->edDraught->Text.get(), " 4.0 m");
    EXPECT_EQ(form_->edSafetyContour->Text.get(), " 12 m");
    EXPECT_EQ(form_->edSafetyDepth->Text.get(), " 10 m");
  }
  // A value in range is taken on Enter, and the edit shows it at once.
  form_->PanelMessage->Visible = false;
  TypeInto(form_->edSafetyContour, "15 m");
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_FALSE(form_->PanelMessage->Visible);
  EXPECT_EQ(Settings.safety, 15);
  EXPECT_EQ(form_->edSafetyContour->Text.get(), " 15 m");
  // Leaving the edit checks it too.
  TypeInto(form_->edSafetyContour, "x");
  form_->edDraught->SetFocus();
  EXPECT_TRUE(form_->PanelMessage->Visible);
  EXPECT_EQ(form_->PanelMessageLine1->Caption.get(), "Safety contour \"x\" refused: not a number");
  EXPECT_EQ(Settings.safety, 15);
}

// The draught raises the contour and the depth to its whole metres, or to
// the lowest safety value when that is more.
// The ship's time zone and the overview chart's speed are on the Setup
// tab, where the operator reaches them.
TEST_F(SettingsTabsTest, TheTimeZoneAndTheOverviewSpeedAreOnTheSetupTab) {
  form_->ToolDlg->ActivePage = form_->TabSetup;
  for (TControl* c : std::initializer_list<TControl*>{form_->edTimeZone, form_->udTimeZone, form_->edMiniSpeed,
                                                      form_->udMiniSpeed}) {
    SCOPED_TRACE(c->Name.get());
    EXPECT_EQ(c->Parent, form_->TabSetup);
    EXPECT_TRUE(c->Visible);
    EXPECT_TRUE(c->Showing);
  }
  EXPECT_EQ(form_->edTimeZone->Text.get(), TForm1::TimeZoneText(form_->udTimeZone->Position));
}

// The auxiliary menu's function key item opens the function key panel left
// of the side panel on the F1 key's choice; its X closes it.
TEST_F(SettingsTabsTest, TheAuxiliaryMenuOpensTheFunctionKeyPanel) {
  ASSERT_TRUE(form_->showFunctionKeyPanel) << "the menu item reaches the panel";
  form_->f1Function = 7;
  form_->f2Function = 12;
  form_->rbF2->Checked = true;
  form_->cbF1F2->ItemIndex = 12;
  while (form_->cmbAux->Items->Count < 6) form_->cmbAux->Items->Add("function keys");
  form_->cmbAux->ItemIndex = 5;
  form_->cmbAuxChange(form_->cmbAux);
  EXPECT_TRUE(form_->pnF1F2->Visible);
  EXPECT_TRUE(form_->rbF1->Checked);
  EXPECT_EQ(form_->cbF1F2->ItemIndex.get(), 7);
  EXPECT_LE(form_->pnF1F2->Left + form_->pnF1F2->Width, form_->MainPanel->Left.get());
  form_->btnX->Click();
  EXPECT_FALSE(form_->pnF1F2->Visible);
}

// A page the language file took out of use ("- - - -") is passed over to
// the second page when the operator steps onto it.
TEST_F(SettingsTabsTest, ABlankedPageIsPassedOverToTheSecondPage) {
  TPageControl* pages = form_->ToolDlg;
  ASSERT_GT(pages->PageCount, 3);
  pages->ActivePageIndex = 2;
  TTabSheet* blanked = pages->Pages[3];
  const std::string caption = blanked->Caption;
  blanked->Caption = "- - - -";
  form_->edDraught->Height = 40;
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePageIndex.get(), 1);
  EXPECT_EQ(form_->edDraught->Height.get(), 25);
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePageIndex.get(), 2) << "an ordinary page is taken";
  blanked->Caption = caption;
}

TEST_F(SettingsTabsTest, DraughtRaisesContourAndDepth) {
  TypeInto(form_->edDraught, "8.6");
  EXPECT_EQ(Settings.draught, 86);
  EXPECT_EQ(Settings.safety, 9);
  EXPECT_EQ(Settings.safety_depth, 9);
  EXPECT_EQ(form_->edSafetyContour->Text.get(), " 9 m");
  EXPECT_EQ(form_->edSafetyDepth->Text.get(), " 9 m");
  EXPECT_EQ(form_->udSafetyContour->Min, 9);
  // The draught's limit, [Setup] draught_max 20.0 m: 20.0 m is taken, more
  // waits for Enter (and is refused there).
  TypeInto(form_->edDraught, "20");
  EXPECT_EQ(Settings.draught, 200);
  EXPECT_EQ(Settings.safety, 20);
  TypeInto(form_->edDraught, "31,5");
  EXPECT_EQ(Settings.draught, 30) << "the 3 typed on the way";
  // A shallower draught leaves a deeper contour.
  TypeInto(form_->edDraught, "2");
  EXPECT_EQ(Settings.draught, 20);
  EXPECT_EQ(Settings.safety, 20);
}

class SafeDepthTest : public SettingsTabsTest {
 protected:
  SafeDepthTest() { safeDepth_ = 12; }
};

TEST_F(SafeDepthTest, DraughtRaisesToTheLowestSafetyValueWhenMore) {
  TypeInto(form_->edDraught, "8,6");
  EXPECT_EQ(Settings.safety, 12);
  EXPECT_EQ(Settings.safety_depth, 12);
}

// A station without a draught maximum: the draught is not held at 0.
class NoDraughtMaximumTest : public SettingsTabsTest {
 protected:
  NoDraughtMaximumTest() { draughtMax_ = 0; }
};

TEST_F(NoDraughtMaximumTest, DraughtKeepsWhatIsTyped) {
  TypeInto(form_->edDraught, "31,5");
  form_->TypedEntryCommit(form_->edDraught);  // Enter
  EXPECT_EQ(Settings.draught, 315);
  EXPECT_EQ(Settings.safety, 32);
  TypeInto(form_->edDraught, "0.5");
  EXPECT_EQ(Settings.draught, 315) << "below [Setup] draught_min 1.0 m: not taken";
  form_->TypedEntryCommit(form_->edDraught);
  EXPECT_EQ(Settings.draught, 315);
  EXPECT_EQ(form_->PanelMessageLine2->Caption.get(), "Enter 1.0 m to 50.0 m; 31.5 m kept");
}

TEST_F(SettingsTabsTest, StandbyGivesBackLookAheadAndSectorUnlessChangedMeanwhile) {
  TMapConfig& config = *CurrentMapConfig;
  config.SetDouble(kCfgShallowContour, 3);
  config.SetDouble(kCfgDeepContour, 30);
  form_->csCheck[kCfgFourShades]->Checked = false;
  TypeInto(form_->edSafetyContour, "15");
  LetTypingSettle();
  form_->ckNoAlarm->Checked = true;
  EXPECT_TRUE(form_->standbyMode);
  EXPECT_TRUE(form_->mainView()->standbyMode());
  EXPECT_TRUE(form_->AlarmOffPanel->Visible);
  EXPECT_EQ(form_->edSafetyContour->Text.get(), " 1000 m");
  EXPECT_EQ(form_->cbFwd->ItemIndex, 0);
  EXPECT_EQ(form_->cbSector->ItemIndex, 0);
  EXPECT_EQ(form_->lookAheadSeconds, 10);
  EXPECT_DOUBLE_EQ(form_->overview()->corridorHalfWidth(), 1 / 1852.0);
  EXPECT_TRUE(form_->csCheck[kCfgFourShades]->Checked);
  EXPECT_EQ(config.GetDouble(kCfgShallowContour), 15);
  EXPECT_EQ(config.GetDouble(kCfgDeepContour), 15);
  // The operator takes another sector during standby: it stays.
  form_->cbSector->ItemIndex = 3;
  form_->cbSectorChange(form_->cbSector);
  // A click on the harbour panel ends standby.
  form_->AlarmOffPanelClick(form_->AlarmOffPanel);
  EXPECT_FALSE(form_->ckNoAlarm->Checked);
  EXPECT_FALSE(form_->standbyMode);
  EXPECT_FALSE(form_->mainView()->standbyMode());
  EXPECT_FALSE(form_->AlarmOffPanel->Visible);
  EXPECT_EQ(form_->cbFwd->ItemIndex, 7) << "given back";
  EXPECT_EQ(form_->lookAheadSeconds, 300);
  EXPECT_EQ(form_->cbSector->ItemIndex, 3) << "changed during standby: kept";
  EXPECT_DOUBLE_EQ(form_->overview()->corridorHalfWidth(), 20 / 1852.0);
  EXPECT_FALSE(form_->csCheck[kCfgFourShades]->Checked);
  EXPECT_EQ(config.GetDouble(kCfgShallowContour), 3);
  EXPECT_EQ(config.GetDouble(kCfgDeepContour), 30);
  EXPECT_EQ(form_->edSafetyContour->Text.get(), " 15 m");
  // Standby again, then a new contour typed: standby ends with it.
  form_->ckNoAlarm->Checked = true;
  ASSERT_TRUE(form_->standbyMode);
  TypeInto(form_->edSafetyContour, "18");
  EXPECT_FALSE(form_->ckNoAlarm->Checked);
  EXPECT_FALSE(form_->standbyMode);
  EXPECT_EQ(Settings.safety, 18);
  EXPECT_EQ(form_->cbFwd->ItemIndex, 7);
}

// Standby switches the alarm relay off at once and keeps it off with an
// alarm standing; its end switches it on again.
TEST_F(SettingsTabsTest, StandbyKeepsTheAlarmRelayOff) {
  AlarmManager alarms;
  alarms.SetChangeCallback(AlarmManagerChanged);
  AlarmManager* const programs = AlarmManagerInstance;
  AlarmManagerInstance = &alarms;
  AlarmRelayState = {};
  alarms.RaiseAlert(1257, 257, "");
  ASSERT_TRUE(AlarmRelayState.on);
  form_->ckNoAlarm->Checked = true;
  EXPECT_TRUE(StandbyMode);
  EXPECT_FALSE(AlarmRelayState.on) << "off as standby begins";
  alarms.RaiseAlert(1258, 257, "");
  EXPECT_FALSE(AlarmRelayState.on) << "a new alarm in standby";
  form_->ckNoAlarm->Checked = false;
  EXPECT_FALSE(StandbyMode);
  EXPECT_TRUE(AlarmRelayState.on);
  AlarmManagerInstance = programs;
  AlarmRelayState = {};
  PortBreakTicks = 0;
}

TEST_F(SettingsTabsTest, StandbyEndsAboveItsSpeedAndCannotStartThere) {
  Settings.harbour_mode_max_speed = 5;
  form_->ckNoAlarm->Checked = true;
  ASSERT_TRUE(form_->standbyMode);
  OwnShipState.ownSog = 6;
  form_->TickStandbyLimits();
  EXPECT_FALSE(form_->standbyMode);
  EXPECT_FALSE(form_->ckNoAlarm->Enabled);
  form_->ckNoAlarm->Checked = true;
  EXPECT_FALSE(form_->ckNoAlarm->Checked) << "too fast to start";
  OwnShipState.ownSog = 4;
  form_->TickStandbyLimits();
  EXPECT_TRUE(form_->ckNoAlarm->Enabled);
  Settings.harbour_mode_max_speed = 0;
}

TEST_F(SettingsTabsTest, StandbyEndsAfterItsTime) {
  Settings.harbour_mode_max_time = 30;  // minutes
  util::FreezeClock();
  form_->ckNoAlarm->Checked = true;
  ASSERT_TRUE(form_->standbyMode);
  util::AdvanceFrozenClock(29 * 60 * 1000);
  form_->TickStandbyLimits();
  EXPECT_TRUE(form_->standbyMode);
  util::AdvanceFrozenClock(2 * 60 * 1000);
  form_->TickStandbyLimits();
  EXPECT_FALSE(form_->standbyMode);
  EXPECT_EQ(form_->cbFwd->ItemIndex, 7);
  Settings.harbour_mode_max_time = 0;
}

// The Setup tab's button and the sensor status window follow each other.
TEST_F(SettingsTabsTest, SensorStatusWindowFollowsItsButton) {
  form_->ToolDlg->ActivePage = form_->TabSetup;
  form_->btnNmeaData->Down = true;
  form_->btnNmeaDataClick(form_->btnNmeaData);
  EXPECT_TRUE(SetupPort->Visible);
  SetupPort->Hide();
  EXPECT_FALSE(form_->btnNmeaData->Down) << "released by the window";
}

// The position offset panel opens beside the tool pages, not over the
// Setup tab's switches ("Show help hints", "Scroll wheel zoom") it is
// opened from; the tool pages reach left of the data panel.
TEST_F(SettingsTabsTest, ThePositionOffsetPanelOpensBesideTheToolPages) {
  form_->ToolDlg->ActivePage = form_->TabSetup;
  ASSERT_TRUE(form_->ToolDlg->Visible);
  ASSERT_LT(form_->ToolDlg->Left.get(), form_->MainPanel->Left.get()) << "the case that showed the fault";
  form_->btnPosOffset->Down = true;
  form_->btnPosOffsetClick(form_->btnPosOffset);
  TPanel* offset = form_->OffsetPanel;
  ASSERT_TRUE(offset->Visible);
  EXPECT_LE(offset->Left + offset->Width, form_->ToolDlg->Left.get());
  EXPECT_GE(offset->Left.get(), 0);
  for (TControl* box : std::initializer_list<TControl*>{form_->ckHints, form_->ckScrollWheel}) {
    const TPoint p = box->ClientToScreen(TPoint{0, 0});
    const TPoint o = offset->ClientToScreen(TPoint{0, 0});
    const bool apart = p.x >= o.x + offset->Width || o.x >= p.x + box->Width || p.y >= o.y + offset->Height ||
                       o.y >= p.y + box->Height;
    EXPECT_TRUE(apart) << box->Name.get() << " lies under the offset panel";
  }
  form_->btnPosOffset->Down = false;
  form_->btnPosOffsetClick(form_->btnPosOffset);
  EXPECT_FALSE(offset->Visible);
}

// The overview opens at the scale of the stored look-ahead choice (5 min.
// here); it used to keep its first scale, showing no chart, until the
// choice was made again.
TEST_F(SettingsTabsTest, TheOverviewStartsAtTheScaleOfTheStoredLookAhead) {
  ASSERT_EQ(form_->cbFwd->ItemIndex.get(), 7);
  const int level = LookAheadForChoice(7).overviewScaleLevel;
  ASSERT_NE(form_->overview(), nullptr);
  EXPECT_EQ(std::lround(form_->overview()->GetScale()), long(kScaleTable[level]));
  // Another choice moves it, and the stored one brings it back.
  form_->cbFwd->ItemIndex = 12;
  form_->cbFwdChange(form_->cbFwd);
  EXPECT_EQ(std::lround(form_->overview()->GetScale()), long(kScaleTable[LookAheadForChoice(12).overviewScaleLevel]));
  form_->cbFwd->ItemIndex = 7;
  form_->cbFwdChange(form_->cbFwd);
  EXPECT_EQ(std::lround(form_->overview()->GetScale()), long(kScaleTable[level]));
}

// The harbour mode panel comes up beside the tool pages while they show
// (not over the Safety tab's tab row, edits and switches it is switched
// from), and against the data panel once they are closed.
TEST_F(SettingsTabsTest, TheHarbourModePanelOpensBesideTheToolPages) {
  form_->ToolDlg->ActivePage = form_->TabSafety;
  ASSERT_TRUE(form_->ToolDlg->Visible);
  ASSERT_LT(form_->ToolDlg->Left.get(), form_->MainPanel->Left.get()) << "the case that showed the fault";
  form_->ckNoAlarm->Checked = true;
  TPanel* harbour = form_->AlarmOffPanel;
  ASSERT_TRUE(harbour->Visible);
  EXPECT_LE(harbour->Left + harbour->Width, form_->ToolDlg->Left.get());
  EXPECT_GE(harbour->Left.get(), 0);
  form_->toolHooks.toolPages(false);
  EXPECT_EQ(harbour->Left + harbour->Width, form_->MainPanel->Left.get());
  form_->toolHooks.toolPages(true);
  EXPECT_LE(harbour->Left + harbour->Width, form_->ToolDlg->Left.get());
  form_->ckNoAlarm->Checked = false;
  EXPECT_FALSE(harbour->Visible);
}

// The control panel's texts, as its driver gets them.
std::vector<std::string> g_panelTexts;
void CapturePanelText(const char* text) { g_panelTexts.emplace_back(text); }

TEST_F(SettingsTabsTest, AlarmVolumeFromTheSoundRange) {
  ASSERT_EQ(SettingsBlock.soundMinValue, 10000);
  ASSERT_EQ(SettingsBlock.soundMaxValue, 50000);
  const auto savedEntry = PanelPutStringEntry.load();
  const bool savedInUse = KeyboardPanelInUse;
  PanelPutStringEntry = &CapturePanelText;
  KeyboardPanelInUse = true;
  g_panelTexts.clear();
  const int volumes[] = {10000, 20000, 30000, 40000, 50000};
  for (int position : {4, 0, 1, 2, 3}) {
    form_->tbAlarmVolume->Position = position;
    EXPECT_EQ(Settings.alarm_volume, volumes[position]) << position;
  }
  // The panel's volume level is the position + 3.
  EXPECT_EQ(g_panelTexts, (std::vector<std::string>{"A02,6,7", "A02,6,3", "A02,6,4", "A02,6,5", "A02,6,6"}));
  PanelPutStringEntry = savedEntry;
  KeyboardPanelInUse = savedInUse;
}

TEST_F(SettingsTabsTest, WheelOverDistance) {
  form_->ToolDlg->ActivePage = form_->TabBoat;
  struct Case {
    const char* typed;
    int wol;  // [MenuSetup] wol_dist after the typing
  } cases[] = {{"0.5", 50}, {"0,3.", 30}, {"-", -1}, {"0,25", 25}, {"5\b", -1}, {"2", -1}, {"------", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInto(form_->edWheelover, c.typed);
    EXPECT_EQ(Settings.wol_dist, c.wol);
  }
  // The up-down's clicks show the distance, or "------" for none.
  LetTypingSettle();
  form_->udWheelover->ClickButton(btNext);
  EXPECT_EQ(form_->edWheelover->Text.get(), "0.00 NM");
  form_->udWheelover->ClickButton(btPrev);
  EXPECT_EQ(form_->edWheelover->Text.get(), "------");
  EXPECT_EQ(Settings.wol_dist, -1);
}

// The Setup tab at start-up: hints as stored; the alarm volume only where
// the computer or the keyboard panel sounds the alarm; the camera control
// only with a camera on its port, and then in the wheel zoom's place.
class SetupTabStartTest : public testing::StartedWindowTest {
 protected:
  SetupTabStartTest() : StartedWindowTest("kovren-setuptabstart") {}
  std::string ProgramIni() const override { return StartedWindowTest::ProgramIni() + more_; }
  void TearDown() override {
    StartedWindowTest::TearDown();
    Application->ShowHint = true;
  }
  std::string more_;
};

TEST_F(SetupTabStartTest, HintsVolumeAndCameraFollowTheStation) {
  struct Case {
    const char* ini;
    bool hints, volume, camera;
  } cases[] = {
      {"[MenuSetup]\r\nhints=0\r\n[Options]\r\nalarm_sound_pc=0\r\nalarm_sound_keyboard=0\r\n", false, false,
       false},
      {"[NmeaPort]\r\nsensor_port_27=3\r\n[MenuSetup]\r\nhints=1\r\n[Options]\r\nalarm_sound_pc=0\r\n"
       "alarm_sound_keyboard=1\r\n",
       true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    StopWindow();
    more_ = c.ini;
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(form_->ckHints->Checked.get(), c.hints);
    EXPECT_EQ(Application->ShowHint.get(), c.hints);
    EXPECT_EQ(form_->tbAlarmVolume->Visible.get(), c.volume);
    EXPECT_EQ(form_->txAlarmVolume->Visible.get(), c.volume);
    EXPECT_EQ(form_->ckCamera->Visible.get(), c.camera);
    EXPECT_EQ(form_->ckCamera->Enabled.get(), c.camera);
    EXPECT_EQ(form_->ckScrollWheel->Visible.get(), !c.camera);
  }
}

TEST_F(SettingsTabsTest, BoatAndSetupSwitchesWriteTheirSettings) {
  struct Row {
    TCheckBox* box;
    bool* setting;
  } rows[] = {{form_->ckShipsign, &Settings.shipsign},       {form_->ckShipoutline, &Settings.shipoutline},
              {form_->ckRouteActivate, &Settings.rt_activate}, {form_->ckCurvedVector, &Settings.curved_vector},
              {form_->ckScrollWheel, &Settings.wheel_zoom},    {form_->ckHints, &Settings.hints}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box->Name.get());
    r.box->Checked = !*r.setting;
    EXPECT_EQ(*r.setting, r.box->Checked.get());
    r.box->Checked = !r.box->Checked;
    EXPECT_EQ(*r.setting, r.box->Checked.get());
  }
  form_->cbBoatVector->ItemIndex = 12;
  form_->cbBoatVectorChange(form_->cbBoatVector);
  EXPECT_EQ(Settings.boat_vector, 12);
  EXPECT_EQ(Settings.vectorMinutes, 30);
  // The auxiliary menu always shows its title again.
  // Items 2 and 3 toggle bits 0 and 1 of the live conning status word,
  // the word the conning sentence sends.
  const uint32_t conning = OwnShipState.conningMode;
  form_->cmbAux->ItemIndex = 2;
  form_->cmbAuxChange(form_->cmbAux);
  EXPECT_EQ(form_->cmbAux->ItemIndex, 0);
  EXPECT_EQ(OwnShipState.conningMode, conning ^ 1u);
  form_->cmbAux->ItemIndex = 3;
  form_->cmbAuxChange(form_->cmbAux);
  EXPECT_EQ(OwnShipState.conningMode, conning ^ 3u);
}

// Without a camera link the camera looks a quarter screen ahead of the
// ship along its heading.
TEST_F(SettingsTabsTest, CameraControlAimsAhead) {
  ASSERT_EQ(PanelDriver.TNN3PutCmd, nullptr);
  OwnShipState.ownLat = 59.0;
  OwnShipState.ownLon = 10.6;
  OwnShipState.DisplayHeading = 90;
  form_->pixelsPerMile = 100;
  form_->ckCamera->Checked = true;
  EXPECT_TRUE(form_->cameraControl);
  double distance = 0, azimuth = 0;
  InvPosComputation(GeoPoint{deg2nrm(10.6), deg2nrm(59.0)}, form_->camera.geo, &distance, &azimuth);
  EXPECT_NEAR(distance, std::min(ScreenWidth, ScreenHeight) * 0.25 / 100, 0.01);
  EXPECT_NEAR(azimuth * 180 / 3.14159265358979323846, 90, 0.5);
  EXPECT_EQ(form_->cameraPreviousPixel.x, -1);
}

// A change is applied and then saved: the new contour reaches Pelagrin.ini.
TEST_F(SettingsTabsTest, ChangedSafetyValuesAreSaved) {
  TypeInto(form_->edSafetyContour, "14");
  for (int s = 0; s < 5; ++s) form_->iTimers1Timer3(nullptr);
  const util::TIniFile ini(folder_.str() + "/Pelagrin.ini");
  EXPECT_EQ(ini.ReadInteger("MenuSetup", "safety", 0), 14);
  EXPECT_EQ(ini.ReadInteger("MenuSetup", "safety_depth", 0), 14);
}

}  // namespace
}  // namespace kovren
