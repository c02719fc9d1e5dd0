// The navigation panel of the started window: the integrity hints of the
// integrated navigation system in an integrated station (a position mixed
// from both sensors, course and heading while neither sensor is fresh,
// each naming the sensor on the system's port) and the heading's "2" mark
// of the second compass.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// The large variant carries what the small panel carries: each value,
// its reference mark, whether it is usable and its integrity hint and
// colours; the second COG/SOG sensor's "2" stands at its course only.
TEST_F(NavPanelTest, TheLargeVariantCarriesTheValuesOfTheSmallOne) {
  const struct {
    char cogMark, sogMark;
    int32_t cogSog1, cogSog2, heading1, heading2, headingValid, stwValid;
    const char* cogRef;
    const char* sogRefLarge;
  } cases[] = {
      {'B', 'W', 5, -1, 5, -1, 3, 3, "(btm)", "(wtr)"},
      {'P', 'P', -1, 5, -1, 4, 3, 0, "2", ""},
      {'P', 'P', 5, 5, 5, 5, 0, 3, "", ""},
      {'X', 'D', -1, -1, -1, -1, 0, 0, "(D.R.)", "(STW)"},
      {'?', 'R', 2, -1, 2, -1, 1, 1, "---", "(rdr)"},
  };
  OwnShipState.ownCog = 271.25f;
  OwnShipState.ownSog = 11.4f;
  OwnShipState.heading = 268.5f;
  OwnShipState.speedThroughWater = 10.9f;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.cogMark) + c.sogMark);
    OwnShipState.ownCogMark = c.cogMark;
    OwnShipState.ownSogMark = c.sogMark;
    OwnShipState.sensorTimeouts[kSensorCogSog1] = c.cogSog1;
    OwnShipState.sensorTimeouts[kSensorCogSog2] = c.cogSog2;
    OwnShipState.sensorTimeouts[kSensorHeading1] = c.heading1;
    OwnShipState.sensorTimeouts[kSensorHeading2] = c.heading2;
    OwnShipState.headingValid = c.headingValid;
    OwnShipState.stwValid = c.stwValid;
    form_->ShowNavigationValues();
    const std::pair<vcl::TLabel*, vcl::TLabel*> twins[] = {{form_->txCOG, form_->txCOGX},
                                                         {form_->txSOG, form_->txSOGX},
                                                         {form_->txCOGref, form_->txCOGrefX},
                                                         {form_->txHDT, form_->txHDTX},
                                                         {form_->txSTW, form_->txSTWX}};
    for (auto [small, large] : twins) {
      EXPECT_EQ(large->Caption.get(), small->Caption.get()) << large->Name.get();
      EXPECT_EQ(large->Enabled.get(), small->Enabled.get()) << large->Name.get();
    }
    EXPECT_EQ(form_->txCOGX->Caption.get(), "271.2 \xB0");
    EXPECT_EQ(form_->txCOGrefX->Caption.get(), c.cogRef);
    EXPECT_EQ(form_->txSOGrefX->Caption.get(), c.sogRefLarge);
    EXPECT_EQ(form_->txHDG2X->Visible.get(), form_->txHDG2->Visible.get());
    EXPECT_EQ(form_->txHDG2X->Visible.get(), c.heading1 == -1 && c.heading2 >= 0);
    EXPECT_EQ(form_->txHDTX->Caption.get(), c.headingValid > 0 ? "268.5 \xB0" : "---    ");
    EXPECT_EQ(form_->txSTWX->Caption.get(), c.stwValid > 0 ? "10.9" : "---");
  }

  // The integrity of the integrated system, in the hints and the warning
  // colours of both variants.
  OwnShipState.ownSourceIndex = 2;
  OwnShipState.sensorTimeouts[kSensorPosition2] = 10;
  OwnShipState.sensorTimeouts[kSensorCogSog1] = OwnShipState.sensorTimeouts[kSensorCogSog2] = -1;
  OwnShipState.sensorTimeouts[kSensorHeading1] = OwnShipState.sensorTimeouts[kSensorHeading2] = -1;
  form_->TickStatusPanel();
  EXPECT_EQ(Hint(form_->txCOGX), "COG/SOG 2:\nIntegrity doubtful");
  const std::pair<vcl::TLabel*, vcl::TLabel*> status[] = {
      {form_->txCOG, form_->txCOGX}, {form_->txSOG, form_->txSOGX}, {form_->txHDT, form_->txHDTX},
      {form_->txSTW, form_->txSTWX}};
  for (auto [small, large] : status) {
    EXPECT_EQ(Hint(large), Hint(small)) << large->Name.get();
    EXPECT_EQ(large->Font->Color.get(), small->Font->Color.get()) << large->Name.get();
    EXPECT_EQ(large->Color.get(), small->Color.get()) << large->Name.get();
  }
  EXPECT_NE(form_->txCOGX->Color.get(), vcl::clBtnFace) << "doubtful integrity warns";
}

}  // namespace
}  // namespace kovren
