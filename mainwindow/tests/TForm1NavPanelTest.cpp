// The navigation panel of the started window: the integrity hints of the
// integrated navigation system in an integrated station (a position mixed
// from both sensors, course and heading while neither sensor is fresh,
// each naming the sensor on the system's port) and the heading's "2" mark
// of the second compass.
#include <gtest/gtest.h>

#include "mainwindow/NavigationPanel.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TLabel.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

class NavPanelTest : public testing::StartedWindowTest {
 protected:
  NavPanelTest() : StartedWindowTest("kovren-navpanel") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    saved_ = Settings;
    nsr_ = NsrStatus;
    // Position 2, COG/SOG 2 and heading 2 on the system's port 5.
    Settings.ins_port = 5;
    Settings.sensor[kEntryPosition1].port = 1;
    Settings.sensor[kEntryPosition2].port = 5;
    Settings.sensor[kEntryCogSog1].port = 1;
    Settings.sensor[kEntryCogSog2].port = 5;
    Settings.sensor[kEntryHeading1].port = 1;
    Settings.sensor[kEntryHeading2].port = 5;
    std::fill(std::begin(OwnShipState.sensorTimeouts), std::end(OwnShipState.sensorTimeouts), -1);
    NsrStatus.marks[kNsrPositionMark] = 'F';
    NsrStatus.marks[kNsrCogSogMark] = 'D';
    NsrStatus.marks[kNsrHeadingMark] = 'P';
  }
  void TearDown() override {
    Settings = saved_;
    NsrStatus = nsr_;
    StartedWindowTest::TearDown();
  }
  std::string Hint(vcl::TLabel* l) const { return l->Hint; }

  Settings_typ saved_;
  NsrStatus_typ nsr_;
};

TEST_F(NavPanelTest, AnIntegratedStationShowsTheSystemsIntegrityNamingTheSensor) {
  OwnShipState.ownSourceIndex = 2;  // mixed from both position sensors
  OwnShipState.sensorTimeouts[kSensorPosition2] = 10;
  form_->TickStatusPanel();
  EXPECT_EQ(Hint(form_->txGPS), "Position 2:\nIntegrity check failed");
  EXPECT_EQ(Hint(form_->txCOG), "COG/SOG 2:\nIntegrity doubtful") << "neither COG/SOG sensor fresh";
  EXPECT_EQ(Hint(form_->txSOG), "COG/SOG 2:\nIntegrity doubtful");
  EXPECT_EQ(Hint(form_->txHDT), "Heading 2:\nIntegrity check passed");

  // A fresh COG/SOG sensor off the system's port: no integrity of the system.
  OwnShipState.sensorTimeouts[kSensorCogSog1] = 5;
  form_->TickStatusPanel();
  EXPECT_EQ(Hint(form_->txCOG), "No integrity info");

  // Without an integrated system the mixed position and the unheard
  // sensors carry none either.
  Settings.ins_port = 0;
  Settings.sensor[kEntryPosition1].port = 1;
  OwnShipState.sensorTimeouts[kSensorCogSog1] = -1;
  NsrStatus.marks[kNsrPositionMark] = 'D';  // a change, so the panel is rebuilt
  form_->TickStatusPanel();
  EXPECT_EQ(Hint(form_->txGPS), "No integrity info");
  EXPECT_EQ(Hint(form_->txHDT), "No integrity info");
}

TEST_F(NavPanelTest, TheHeadingOfTheSecondCompassIsMarked) {
  const struct {
    int heading1, heading2;
    bool marked;
  } cases[] = {{-1, 3, true}, {-1, 0, true}, {-1, -1, false}, {0, 3, false}, {4, 3, false}};
  for (const auto& c : cases) {
    OwnShipState.sensorTimeouts[kSensorHeading1] = c.heading1;
    OwnShipState.sensorTimeouts[kSensorHeading2] = c.heading2;
    form_->ShowNavigationValues();
    EXPECT_EQ(form_->txHDG2->Visible.get(), c.marked) << c.heading1 << " " << c.heading2;
  }
}

}  // namespace
}  // namespace kovren
