// The conning windows in the program: the periodic output reads the alert
// box and the autopilot panel through the hooks the program fills, and the
// area check's anchor watch follows the docking window's watch; over the
// started main window a pending key-panel selection takes the docking
// window's keys before F4 closes it.
#include "program/ConningWindowsLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "alerts/AlertHooks.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#ifndef KOVREN_SYMBOL_SHEET
#define KOVREN_SYMBOL_SHEET KOVREN_BIN_DIR "/symbols4.bmp"
#endif
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/Messages.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/OwnShipSentences.h"
#include "sensors/PeriodicOutput.h"
#include "shell/AutopilotState.h"
#include "tools/forms/ConningLink.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TDockingForm.h"

namespace kovren {
namespace {

PeriodicOutputInputs Published() {
  PublishPeriodicOutputInputs();
  return TakePeriodicOutputInputs();
}

TEST(ConningWindowsLinkTest, TheAlertBoxAsShownGoesToTheConningDisplay) {
  InstallConningWindowsHooks();
  ASSERT_TRUE(PeriodicOutputSources.alertBox);
  const AlertBoxView saved = AlertBoxShown;
  struct Case {
    int state;
    int32_t number;
    const char* text;
  };
  const Case cases[] = {{3, 263, "Lost Sensor\nPosition 1"}, {2, 0, "ALARMS"}, {1, 1028, "Sleeping AIS target"},
                        {0, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AlertBoxShown = {};
    AlertBoxShown.state = c.state;
    AlertBoxShown.number = c.number;
    AlertBoxShown.text = c.text;
    const PeriodicOutputInputs in = Published();
    EXPECT_EQ(in.alertBoxState, c.state);
    EXPECT_EQ(in.alertNumber, c.number);
    EXPECT_EQ(in.alertText, c.text);
  }
  AlertBoxShown = saved;
}

// RMB carries the autopilot panel's set course only while the panel shows
// one.
TEST(ConningWindowsLinkTest, TheAutopilotPanelsCourseIsTheBearingWhileItShowsOne) {
  InstallConningWindowsHooks();
  ASSERT_TRUE(PeriodicOutputSources.autopilotPanelBearing);
  Autopilot = AutopilotState_typ{};
  EXPECT_FALSE(Published().apPanelShown) << "no panel";
  APForm = new TAPForm(nullptr);
  APForm->iTimers1->Enabled = false;
  TAPForm::SetCourse() = 123.5f;
  EXPECT_FALSE(Published().apPanelShown) << "the panel is hidden";
  APForm->Show();
  PeriodicOutputInputs in = Published();
  EXPECT_TRUE(in.apPanelShown);
  EXPECT_DOUBLE_EQ(in.apPanelBearing, 123.5);
  TAPForm::SetCourse() = -1;
  EXPECT_FALSE(Published().apPanelShown) << "no set course";
  APForm->Hide();
  APForm->Free();
  APForm = nullptr;
  Autopilot = AutopilotState_typ{};
}

// What the autopilot input asks of the autopilot panel reaches the panel
// the program made: its visibility, its heading, set course and rate
// instruments, and whether the operator holds the knob or moves the slider.
TEST(ConningWindowsLinkTest, TheAutopilotInputDrivesTheRealAutopilotPanel) {
  InstallConningWindowsHooks();
  APForm = new TAPForm(nullptr);
  APForm->iTimers1->Enabled = false;
  TAPForm& w = *APForm;
  // Quiet controls: no knob turn, no slider move, the countdown run out.
  const auto quiet = [&w] {
    w.knobChanged = false;
    w.rateChanging = false;
    w.countdown = -5;
  };
  const AutopilotUiHooks& a = AutopilotUi;
  struct Case {
    const char* member;
    bool filled;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"windowVisible", bool(a.windowVisible),
       [&] {
         w.Hide();
         EXPECT_FALSE(a.windowVisible());
         w.Show();
         EXPECT_TRUE(a.windowVisible());
       }},
      {"showWindow", bool(a.showWindow),
       [&] {
         a.showWindow(false);
         EXPECT_FALSE(w.Visible);
         a.showWindow(true);
         EXPECT_TRUE(w.Visible);
       }},
      {"showHeading", bool(a.showHeading),
       [&] {
         a.showHeading(123.5f);
         EXPECT_DOUBLE_EQ(w.iHdg->Value, 123.5);
       }},
      {"showSetCourse", bool(a.showSetCourse),
       [&] {
         a.showSetCourse(47.5f);
         EXPECT_DOUBLE_EQ(w.iSetCourse->Value, 47.5);
         w.knobChanged = true;
         a.showSetCourse(90);
         EXPECT_DOUBLE_EQ(w.iSetCourse->Value, 47.5) << "the operator's course stays while the knob is held";
       }},
      {"showRateOfTurn", bool(a.showRateOfTurn),
       [&] {
         a.showRateOfTurn(17);
         EXPECT_DOUBLE_EQ(w.iSlider1->Position, 17);
         EXPECT_FALSE(w.rateChanging) << "the autopilot's rate is no operator's move";
         EXPECT_LT(w.countdown, 0) << "no rate command follows";
       }},
      {"setCourseKnobHeld", bool(a.setCourseKnobHeld),
       [&] {
         EXPECT_FALSE(a.setCourseKnobHeld());
         w.knobChanged = true;
         EXPECT_TRUE(a.setCourseKnobHeld());
       }},
      {"rateSliderMoving", bool(a.rateSliderMoving),
       [&] {
         EXPECT_FALSE(a.rateSliderMoving());
         w.rateChanging = true;
         EXPECT_TRUE(a.rateSliderMoving()) << "dragged";
         w.rateChanging = false;
         w.countdown = 0;
         EXPECT_TRUE(a.rateSliderMoving()) << "let go, its command still waiting";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    ASSERT_TRUE(c.filled) << "the program leaves it empty";
    quiet();
    c.check();
  }
  w.Hide();
  APForm->Free();
  APForm = nullptr;
  EXPECT_FALSE(a.windowVisible()) << "no panel";
  a.showWindow(true);
  a.showHeading(1);
  EXPECT_FALSE(a.setCourseKnobHeld());
  EXPECT_FALSE(a.rateSliderMoving());
}

// The heading input shows an own heading on the docking window the program
// made while it is visible; hidden or gone, nothing is touched.
TEST(ConningWindowsLinkTest, TheHeadingInputReachesTheDockingWindow) {
  InstallConningWindowsHooks();
  ASSERT_TRUE(OwnShipSentenceLink.showDockingHeading);
  OwnShipSentenceLink.showDockingHeading(10.0f);  // no window: nothing to do
  DockingForm = new TDockingForm(nullptr);
  DockingForm->iHdt->Value = 0;
  OwnShipSentenceLink.showDockingHeading(44.5f);
  EXPECT_DOUBLE_EQ(DockingForm->iHdt->Value, 0) << "hidden";
  DockingForm->Show();
  OwnShipSentenceLink.showDockingHeading(45.5f);
  EXPECT_DOUBLE_EQ(DockingForm->iHdt->Value, 45.5);
  DockingForm->Hide();
  DockingForm->Free();
  DockingForm = nullptr;
}

// The anchor watch holds the area check only while the docking window keeps
// the watch and the anchor holds.
TEST(ConningWindowsLinkTest, TheAnchorWatchHoldsWhileTheDockingWindowSeesNoDragging) {
  InstallAreaCheckHooks();
  ASSERT_TRUE(AlertLink.anchorWatchHolding);
  EXPECT_FALSE(AlertLink.anchorWatchHolding()) << "no docking window";
  DockingForm = new TDockingForm(nullptr);
  EXPECT_TRUE(AlertLink.anchorWatchHolding());
  DockingForm->anchor.dragging = true;
  EXPECT_FALSE(AlertLink.anchorWatchHolding()) << "dragging";
  DockingForm->anchor.dragging = false;
  EXPECT_TRUE(AlertLink.anchorWatchHolding());
  DockingForm->Free();
  DockingForm = nullptr;
}

class DockingKeysTest : public testing::StartedWindowTest {
 protected:
  DockingKeysTest() : StartedWindowTest("kovren-docking-keys") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    Form1 = form_;
    DockingForm = new TDockingForm(nullptr);
    InstallConningWindowsHooks();
  }
  void TearDown() override {
    if (DockingForm) {
      DockingForm->Hide();
      DockingForm->Free();
      DockingForm = nullptr;
    }
    ConningLink = {};
    Form1 = nullptr;
    StartedWindowTest::TearDown();
  }
};

TEST_F(DockingKeysTest, APendingPanelSelectionTakesTheKeyBeforeF4Closes) {
  DockingForm->Show();
  ASSERT_TRUE(DockingForm->Visible);
  form_->alternativeInputSelected = true;
  WORD key = VK_F4;
  DockingForm->FormKeyDown(DockingForm, key, vcl::TShiftState());
  EXPECT_TRUE(DockingForm->Visible) << "the key went to the panel selection";
  form_->alternativeInputSelected = false;
  key = VK_F4;
  DockingForm->FormKeyDown(DockingForm, key, vcl::TShiftState());
  EXPECT_FALSE(DockingForm->Visible);
}

}  // namespace
}  // namespace kovren
