// The conning windows in the program: the periodic output reads the alert
// box and the autopilot panel through the hooks the program fills, and the
// area check's anchor watch follows the docking window's watch.
#include "program/ConningWindowsLink.h"

#include <gtest/gtest.h>

#include <string>

#include "alerts/AlertHooks.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/instruments/TiTimers.h"
#include "sensors/PeriodicOutput.h"
#include "shell/AutopilotState.h"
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

}  // namespace
}  // namespace kovren
