// The autopilot status sentences of the four autopilot types, through the
// sentence input on the Trackcontrol entry's channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutopilotTestSupport.h"
#include "SensorTestSupport.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/RouteLink.h"
#include "shell/AutopilotState.h"

using namespace kovren;
using kovren::testing::SensorTest;
using kovren::testing::TextCase;

namespace {

constexpr int kChannel = 2;  // COM3, the Trackcontrol entry's port

class AutopilotSentencesTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    kovren::testing::ResetAutopilotAndRoute();
    AutopilotUi = AutopilotUiHooks{};
    Entry(kEntryTrackControl, kChannel + 1);
    StartupComplete = true;
    RouteLink.monitor = [this](RouteMonitorValues& m) { m = route_; };
    RouteLink.setTrackStopMark = [this](int32_t v) { route_.trackStopMark = v; };
    AutopilotUi.windowVisible = [this] { return windowVisible_; };
    AutopilotUi.showWindow = [this](bool show) {
      windowVisible_ = show;
      calls_.push_back(show ? "show" : "hide");
    };
    AutopilotUi.headingButtonClick = [this] { calls_.push_back("btnApHdgClick"); };
    AutopilotUi.showHeading = [this](float v) { calls_.push_back("iHdg " + std::to_string(int(v * 10))); };
    AutopilotUi.showSetCourse = [this](float v) { calls_.push_back("iSetCourse " + std::to_string(int(v * 10))); };
    AutopilotUi.showRateOfTurn = [this](int v) { calls_.push_back("iSlider1 " + std::to_string(v)); };
    AutopilotUi.setCourseKnobHeld = [this] { return knobHeld_; };
    AutopilotUi.rateSliderMoving = [this] { return sliderMoving_; };
    AutopilotUi.wheelOverControl = [] { return 25; };
    AutopilotUi.requestRedraw = [this] { calls_.push_back("redraw"); };
  }
  void TearDown() override {
    AutopilotUi = AutopilotUiHooks{};
    RouteLink = RouteLinkHooks{};
    SensorTest::TearDown();
  }
  void Type(int t) { Settings.tc_ap_type = static_cast<uint8_t>(t); }
  // An NP5500 that has reported no wheel-over distance yet, on a route
  // whose turn takes `turnDistanceM`.
  void Np5500BeforeWheelOver(double turnDistanceM) {
    Type(2);
    Settings.wol_dist = -1;
    route_.turnDistanceM = turnDistanceM;
  }
  void In(std::string_view body) { Feed(kChannel, S(body)); }
  int32_t Supervision() const { return OwnShipState.sensorTimeouts[kSensorAutopilot]; }
  bool Raised(int id) {
    auto a = Alerts().GetAlert(1000 + id, id);
    return a && a->active;
  }
  void AllSensorsValid() {
    for (int t : {kSensorPosition1, kSensorPosition2, kSensorHeading1, kSensorHeading2, kSensorWaterSpeed})
      Alerts().SetSensorState(t, true);
  }

  RouteMonitorValues route_;
  bool windowVisible_ = false;
  bool knobHeld_ = false;
  bool sliderMoving_ = false;
  std::vector<std::string> calls_;
};

TEST_F(AutopilotSentencesTest, EmriModes) {
  Type(1);
  struct Case {
    const char* modes;
    int trackEngage;
    bool inTurn;
    const char* text;
    char state;
    int colours;
  };
  const Case cases[] = {
      {"H,L,G,I,C", 0, false, "HAND", 'H', 0},
      {"A,L,G,I,C", 0, false, "HEADING", 'C', 0},
      {"A,L,G,I,C", 12, false, "'GO TO TRACK'", 'C', 0},
      {"A,L,R,I,C", 0, false, "RADIUS", 'C', 0},
      {"A,L,A,I,C", 0, false, "RATE", 'C', 0},
      {"A,L,X,I,C", 0, false, "ALXIC", 'V', 0},
      {"A,R,G,I,C", 0, false, "Mode change", 'C', 0},
      {"A,R,G,I,T", 0, false, "TRACK HEADING", 'T', 1},
      {"A,R,G,I,T", 0, true, "TRACK TURN", 'T', 1},
      // Any other second character leaves text and state.
      {"A,X,G,I,T", 0, true, "TRACK TURN", 'T', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modes);
    Autopilot.trackEngageCountdown = c.trackEngage;
    route_.inTurn = c.inTurn;
    In(std::string("$PESSD,1,N,2,N,3,N,4,N,") + c.modes + ",0A,FF,1");
    EXPECT_EQ(Autopilot.panelText, c.text);
    EXPECT_EQ(Autopilot.state, c.state);
    EXPECT_EQ(Autopilot.modeColourState, c.colours);
  }
  EXPECT_EQ(Supervision(), 20);
  // In track, a running track-engage countdown is set back to 10.
  Autopilot.trackEngageCountdown = 25;
  In("$PESSD,,,,,,,,,A,R,G,I,T,,,");
  EXPECT_EQ(Autopilot.trackEngageCountdown, 10);
  // A sentence without its mode characters is refused.
  OwnShipState.sensorTimeouts[kSensorAutopilot] = 3;
  In("$PESSD,1,N,2,N,3,N,4,N,A,R,G,I");
  In("$PESSD,1,N,2,N,3,N,4,N,A,R,GG,I,T");
  EXPECT_EQ(Supervision(), 3);
}

TEST_F(AutopilotSentencesTest, EmriButtons) {
  Type(1);
  route_.trackControl = true;
  In("$PESSD,,,,,,,,,A,L,G,I,C,,,");
  EXPECT_TRUE(Autopilot.trackButtonEnabled);
  EXPECT_FALSE(Autopilot.headingButtonEnabled);
  In("$PESSD,,,,,,,,,A,L,R,I,C,,,");
  EXPECT_TRUE(Autopilot.trackButtonEnabled);
  route_.trackStopMark = 1;
  In("$PESSD,,,,,,,,,A,L,R,I,C,,,");
  EXPECT_FALSE(Autopilot.trackButtonEnabled);
  route_.trackStopMark = 0;
  route_.trackControl = false;
  In("$PESSD,,,,,,,,,A,L,G,I,C,,,");
  EXPECT_FALSE(Autopilot.trackButtonEnabled);
  In("$PESSD,,,,,,,,,A,R,G,I,T,,,");
  EXPECT_TRUE(Autopilot.headingButtonEnabled);
  Autopilot.headingEngageCountdown = 4;
  In("$PESSD,,,,,,,,,A,R,G,I,T,,,");
  EXPECT_FALSE(Autopilot.headingButtonEnabled);
}

TEST_F(AutopilotSentencesTest, SimradModes) {
  Type(3);
  // A first field not beginning with 'S' is not even supervision.
  In("$PRTNT,X,Auto,1");
  EXPECT_EQ(Supervision(), -1);
  EXPECT_EQ(Autopilot.state, '-');
  const TextCase cases[] = {{"Auto", "Auto"}, {"Drift", "NoDrift"}, {"FU", "FU"}, {"Nav", "Nav"},
                            {"P", "NFU"},     {"Wind", "Wind"},     {"Q", "Wind"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    In(std::string("$PRTNT,S1,") + c.in + ",0");
    EXPECT_EQ(Autopilot.panelText, c.want);
    EXPECT_EQ(Autopilot.state, c.in[0]);
    EXPECT_FALSE(Autopilot.headingButtonEnabled);
  }
  EXPECT_EQ(Supervision(), 20);
  Autopilot.trackButtonEnabled = true;
  In("$PRTNT,S,Track,0");
  EXPECT_EQ(Autopilot.panelText, "Track");
  EXPECT_EQ(Autopilot.modeColourState, 1);
  EXPECT_FALSE(Autopilot.trackButtonEnabled);
  EXPECT_TRUE(Autopilot.headingButtonEnabled);
  // Before start-up is complete the mode is not taken.
  StartupComplete = false;
  In("$PRTNT,S,Standby,0");
  EXPECT_EQ(Autopilot.state, 'T');
  StartupComplete = true;
  Autopilot.headingButtonEnabled = true;
  In("$PRTNT,S,Standby,0");
  EXPECT_EQ(Autopilot.panelText, "Standby");
  EXPECT_FALSE(Autopilot.headingButtonEnabled);
  EXPECT_EQ(Autopilot.modeColourState, 0);
}

TEST_F(AutopilotSentencesTest, SimradLeavingTrack) {
  Type(3);
  struct Case {
    const char* what;
    std::vector<int> lost;
    int firstDelay;
    bool raised;
  };
  const Case cases[] = {
      {"all sensors", {}, -1, false},
      {"both positions lost", {kSensorPosition1, kSensorPosition2}, -1, true},
      {"one position lost", {kSensorPosition1}, -1, false},
      {"both headings lost", {kSensorHeading1, kSensorHeading2}, -1, true},
      {"water speed lost", {kSensorWaterSpeed}, -1, true},
      {"operator pressed Heading", {kSensorWaterSpeed}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Alerts().ClearAlert(1560, 560);
    Alerts().RaiseAlert(1562, 562, "");
    AllSensorsValid();
    for (int t : c.lost) Alerts().SetSensorState(t, false);
    Autopilot.firstAlertDelay = c.firstDelay;
    route_.trackStopMark = 0;
    In("$PRTNT,S,Track,0");
    Autopilot.trackEngageCountdown = 30;
    In("$PRTNT,S,Auto,0");
    EXPECT_EQ(Raised(560), c.raised);
    EXPECT_FALSE(Raised(562));
    EXPECT_EQ(route_.trackStopMark, 1);
    EXPECT_EQ(Autopilot.trackEngageCountdown, 0);
  }
}

TEST_F(AutopilotSentencesTest, AnschutzStatus) {
  Type(0);
  // A type 0 autopilot is taken with any identifier.
  In("$PANZSTA,A,C,,,,A,,FFFF0000,0");
  EXPECT_EQ(Autopilot.state, 'C');
  EXPECT_EQ(Autopilot.panelText, "Heading ctrl");
  EXPECT_EQ(Supervision(), 20);
  EXPECT_FALSE(Autopilot.headingButtonEnabled);
  struct Case {
    char mode;
    const char* text;
    bool headingButton;
  };
  const Case cases[] = {{'D', "Course ctrl", false}, {'O', "Override", true}, {'R', "ROT control", true},
                        {'T', "Track control", true}, {'H', "Manual", false}, {'Z', "Manual", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Autopilot.trackButtonEnabled = true;
    In(std::string("$PANZSTA,A,") + c.mode + ",,,,A,,X,0");
    EXPECT_EQ(Autopilot.state, c.mode);
    EXPECT_EQ(Autopilot.panelText, c.text);
    EXPECT_EQ(Autopilot.headingButtonEnabled, c.headingButton);
    EXPECT_EQ(Autopilot.trackButtonEnabled, c.mode != 'T' && c.mode != 'D' && c.mode != 'H');
    EXPECT_EQ(Autopilot.modeColourState, c.mode == 'T' ? 1 : 0);
  }
  // External mode shows the autopilot window; another mode hides it.
  In("$PANZSTA,A,E,,,,A,,X,0");
  EXPECT_TRUE(windowVisible_);
  In("$PANZSTA,A,C,,,,A,,X,0");
  EXPECT_FALSE(windowVisible_);
  // Not ready.
  Autopilot.headingButtonEnabled = true;
  In("$PANZSTA,V,C,,,,A,,X,0");
  EXPECT_EQ(Autopilot.state, 'V');
  EXPECT_EQ(Autopilot.panelText, "Not ready");
  EXPECT_FALSE(Autopilot.headingButtonEnabled);
  // A status other than A and V is no status.
  OwnShipState.sensorTimeouts[kSensorAutopilot] = 5;
  In("$PANZSTA,X,C,,,,A,,X,0");
  EXPECT_EQ(Supervision(), 5);
  EXPECT_EQ(Autopilot.state, 'V');
}

TEST_F(AutopilotSentencesTest, Np5500NeedsTheStationsIdentification) {
  Type(2);
  // Mode F is none of an NP5500's: ignored entirely.
  In("$PANZSTA,A,F,,,,A,,0A1B2C3D,0");
  EXPECT_EQ(Supervision(), -1);
  EXPECT_EQ(Autopilot.state, '-');
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,0");
  EXPECT_EQ(Autopilot.state, 'T');
  // A wrong identification: not an edition 2 autopilot, back to heading.
  Autopilot.trackButtonEnabled = true;
  calls_.clear();
  In("$PANZSTA,A,T,,,,A,,0A1B2C3E,0");
  EXPECT_EQ(Autopilot.state, 'X');
  EXPECT_EQ(Autopilot.panelText, "AP not IECed2");
  EXPECT_EQ(Autopilot.modeColourState, 2);
  EXPECT_FALSE(Autopilot.trackButtonEnabled);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.front(), "btnApHdgClick");
  EXPECT_TRUE(Raised(560));  // track mode was left towards X
  calls_.clear();
  In("$PANZSTA,A,T,,,,A,,0A1B2C3E,0");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(AutopilotSentencesTest, Np5500LeavingTrackAndWheelOver) {
  Np5500BeforeWheelOver(400);
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,1000");
  // (1000 m - 400 m) x 0.054 + 0.5 = 32.9: 32 hundredths of a NM.
  EXPECT_EQ(Settings.wol_dist, 32);
  EXPECT_EQ(calls_.back(), "redraw");
  calls_.clear();
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,1000");
  EXPECT_TRUE(calls_.empty());  // unchanged: no redraw
  route_.inTurn = true;
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,1000");
  EXPECT_EQ(Settings.wol_dist, -1);
  route_.inTurn = false;
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,300");
  EXPECT_EQ(Settings.wol_dist, -1);
  // The track stage advances on the confirmation character 'A'.
  Autopilot.np5500TrackStage = 1;
  In("$PANZSTA,A,T,,,,B,,0A1B2C3D,0");
  EXPECT_EQ(Autopilot.np5500TrackStage, 1);
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,0");
  EXPECT_EQ(Autopilot.np5500TrackStage, 2);

  // Leaving track to heading: the reminder goes, no alert, the second delay
  // starts; the wheel-over distance comes from the main window's control.
  Alerts().RaiseAlert(1562, 562, "");
  In("$PANZSTA,A,C,,,,A,,0A1B2C3D,0");
  EXPECT_FALSE(Raised(562));
  EXPECT_FALSE(Raised(560));
  EXPECT_EQ(Autopilot.secondAlertDelay, 3);
  EXPECT_EQ(Settings.wol_dist, 25);
  // Leaving track to not ready raises "track control stopped", unless
  // track control was stopped on purpose.
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,0");
  In("$PANZSTA,V,T,,,,A,,0A1B2C3D,0");
  EXPECT_TRUE(Raised(560));
  Alerts().ClearAlert(1560, 560);
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,0");
  route_.trackStopMark = 1;
  In("$PANZSTA,V,T,,,,A,,0A1B2C3D,0");
  EXPECT_FALSE(Raised(560));
}

TEST_F(AutopilotSentencesTest, LostAutopilotReportingTrackPressesHeading) {
  Type(0);
  OwnShipState.sensorTimeouts[kSensorAutopilot] = -1;
  In("$PANZSTA,A,T,,,,A,,X,0");
  EXPECT_EQ(calls_.front(), "btnApHdgClick");
}

TEST_F(AutopilotSentencesTest, SetCourseRateOfTurnAndRudder) {
  Type(0);
  In("$PANZSRR,1,2,350.0,20.0");
  EXPECT_FLOAT_EQ(Autopilot.setCourse, 10.0f);  // 350 + 20, normalised
  Autopilot.state = 'T';
  In("$PANZSRR,1,2,350.0,20.0");
  EXPECT_FLOAT_EQ(Autopilot.setCourse, 350.0f);

  // Course to steer and rate of turn, without a checksum from a type 0.
  Feed(kChannel, "$IICTS,123.4\r\n");
  EXPECT_FLOAT_EQ(Autopilot.setCourse, 123.4f);
  EXPECT_FLOAT_EQ(Autopilot.setCourseHidden, 123.4f);
  Feed(kChannel, "$PADRT,-12.7\r\n");
  EXPECT_FLOAT_EQ(Autopilot.setRateOfTurnHidden, -12.7f);
  EXPECT_TRUE(calls_.empty());
  windowVisible_ = true;
  In("$IICTS,200.0");
  In("$PADRT,8.9");
  knobHeld_ = true;
  sliderMoving_ = true;
  In("$IICTS,201.0");
  In("$PADRT,9.9");
  EXPECT_EQ(calls_, (std::vector<std::string>{"iSetCourse 2000", "iSlider1 8"}));
  EXPECT_FLOAT_EQ(Autopilot.setCourse, 201.0f);
  EXPECT_FLOAT_EQ(Autopilot.setCourseHidden, 123.4f);
  // A malformed value is refused.
  In("$IICTS,20x");
  EXPECT_FLOAT_EQ(Autopilot.setCourse, 201.0f);

  In("$PANZRSA,-5.5,A,4.0,V,-6.0,3.0");
  EXPECT_FLOAT_EQ(OwnShipState.rudderAngle, -5.5f);
  EXPECT_FLOAT_EQ(OwnShipState.rudderAngle2, 0.0f);
  EXPECT_FLOAT_EQ(Autopilot.rudderOrder1, -6.0f);
  EXPECT_FLOAT_EQ(Autopilot.rudderOrder2, 3.0f);
  In("$PANZRXX,1.0,A,2.0,A,3.0,4.0");  // another record
  EXPECT_FLOAT_EQ(Autopilot.rudderOrder1, -6.0f);
}

TEST_F(AutopilotSentencesTest, RateOfTurnOrderWithinTheSliderRange) {
  Type(0);
  windowVisible_ = true;
  struct Case {
    const char* rate;
    bool taken;
    const char* slider;  // the slider's whole degrees per minute
  };
  const Case cases[] = {
      {"720", true, "iSlider1 720"},
      {"-720.0", true, "iSlider1 -720"},
      {"-0.9", true, "iSlider1 0"},
      {"720.1", false, ""},
      {"-721", false, ""},
      {"2147483648", false, ""},   // beyond int: no defined conversion to the slider
      {"99999999999999999999999999999999999999999", false, ""},  // beyond float: infinity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Autopilot.setRateOfTurn = 5.0f;
    calls_.clear();
    In(std::string("$PADRT,") + c.rate);
    if (c.taken) {
      EXPECT_EQ(calls_, std::vector<std::string>{c.slider});
      EXPECT_NE(Autopilot.setRateOfTurn, 5.0f);
    } else {
      EXPECT_TRUE(calls_.empty());
      EXPECT_EQ(Autopilot.setRateOfTurn, 5.0f);
    }
  }
}

TEST_F(AutopilotSentencesTest, NumbersBeyondTheFloatRangeAreRefused) {
  Type(0);
  const std::string huge(40, '9');
  Autopilot.setCourse = 7.0f;
  In("$IICTS," + huge);
  EXPECT_EQ(Autopilot.setCourse, 7.0f);
  In("$PANZSRR,1,2," + huge + ",20.0");
  EXPECT_EQ(Autopilot.setCourse, 7.0f);
  In("$PANZRSA,-5.5,A,4.0,A,-" + huge + ",3.0");
  EXPECT_EQ(OwnShipState.rudderAngle, 0.0f);  // the whole sentence is refused
  EXPECT_EQ(Autopilot.rudderOrder1, 0.0f);
}

TEST_F(AutopilotSentencesTest, Np5500WheelOverDistanceMustFitTheWheelOverLine) {
  Np5500BeforeWheelOver(0);
  // 600 km gives 32400, the most Settings.wol_dist is given.
  In("$PANZSTA,A,T,,,,A,,0A1B2C3D,600000");
  EXPECT_EQ(Settings.wol_dist, 32400);
  // Beyond, the wheel-over line would not fit int16_t: refused, the line
  // and the autopilot's state stay.
  Autopilot.state = 'T';
  for (const char* n : {"600001", "2147483647", "2147483648"}) {
    SCOPED_TRACE(n);
    In(std::string("$PANZSTA,A,C,,,,A,,0A1B2C3D,") + n);
    EXPECT_EQ(Settings.wol_dist, 32400);
    EXPECT_EQ(Autopilot.state, 'T');
  }
}

TEST_F(AutopilotSentencesTest, OtherChannelsAndTypesAreNotAutopilots) {
  Type(3);
  Feed(5, S("$PRTNT,S,Auto,0"));  // another channel
  In("$PANZSTA,A,C,,,,A,,X,0");   // another type's sentence
  EXPECT_EQ(Autopilot.state, '-');
  EXPECT_EQ(Supervision(), -1);
}

TEST_F(AutopilotSentencesTest, HeadingOfTheAutopilotOnItsWindow) {
  Type(0);
  In("$HEHDT,95.5,T");
  EXPECT_TRUE(calls_.empty());
  windowVisible_ = true;
  In("$HEHDT,95.5,T");
  EXPECT_EQ(calls_, std::vector<std::string>{"iHdg 955"});
}

}  // namespace
