// The track control sentences: their formats, and where each autopilot type
// gets them (written to the autopilot port, queued for the NP5500 writer,
// or nothing but a question to the operator).
#include <gtest/gtest.h>

#include "AutopilotTestSupport.h"
#include "PtyPorts.h"
#include "platform/zeza/Geodesy.h"
#include "alerts/AlertHooks.h"
#include "sensors/RouteLink.h"
#include "sensors/SensorSupervision.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"

using namespace kovren;

namespace {

class TrackControlTest : public kovren::testing::PtyPortsTest<2> {
 protected:
  void SetUp() override {
    PtyPortsTest::SetUp();
    kovren::testing::ResetAutopilotAndRoute();
    TrackControlUi = TrackControlHooks{};
  }
  void TearDown() override {
    TrackControlStopped = false;
    AlertLink = AlertHooks{};
    RouteLink = RouteLinkHooks{};
    TrackControlUi = TrackControlHooks{};
    PtyPortsTest::TearDown();
  }
  void UseAutopilot(int type, int port = 2) {
    Settings.tc_ap_type = static_cast<uint8_t>(type);
    Entry(kEntryTrackControl, port);
    PublishOutputRoles();
  }
  // A route whose waypoint i lies at (54 + i / 2, 10 + i / 4) degrees.
  void InstallRoute(int count, int16_t stdTurn, int16_t stdLane) {
    RouteLink.primaryRoute = [=](OutputRoute& r) {
      r.count = count;
      r.stdTurn = stdTurn;
      r.stdLane = stdLane;
      r.wp.resize(count);
      for (int i = 0; i < count; ++i) {
        r.wp[i].pos = GeoPoint{deg2nrm(10 + i * 0.25), deg2nrm(54 + i * 0.5)};
        r.wp[i].lane = i == 3 ? 25 : 0;
        r.wp[i].turn = i == 4 ? 120 : 0;
      }
    };
    RouteLink.monitor = [](RouteMonitorValues& m) { m.activeIndex = 3; };
  }
};

TEST_F(TrackControlTest, AnschutzFormats) {
  OpenPort(2);
  UseAutopilot(2);
  InstallRoute(6, 50, 10);
  OwnShipState.ownLat = 59.999995;  // 59 degrees 59.9997 minutes
  OwnShipState.ownLon = -10.5;
  SendTrackControlSentence(5, ' ', 0);  // sets the off-track limit of the active leg
  struct Case {
    int type;
    char c;
    float x;
    const char* want;
  };
  const Case cases[] = {
      {1, 'T', 0, "$PANZCRQ,T,,,"},
      {2, ' ', 5.04f, "$IIHSC,005.0,T"},
      {3, ' ', -2.25f, "$IIHTR,-2.2"},
      {4, ' ', 12.34f, "$PANZPSR,0.0,V,12.3,A"},
      {5, ' ', 0, "$EIHTD,,,,,,,,,,,0.25,,,,,,"},
      {6, ' ', 0, "$PANZEST,A,0A1B2C3D,,"},
      {7, 'A', -0.25f, "$PANZXTD,A,0.250,L,N"},
      {7, 'A', 0.0f, "$PANZXTD,A,0.000,L,N"},
      {7, 'V', 1.5f, "$PANZXTD,V,1.500,R,N"},
      {8, ' ', 3.45f, "$PANZSAR,3.5,N"},
      {9, ' ', 12345.678f, "$PANZSAE,012345.68,,N"},
      {10, ' ', 0, "$INGGA,,6000.000,N,01030.000,W,2,,,,,,,,"},
      // Waypoint 2; the turn radius is the next waypoint's, the default here.
      {11, 'B', 2, "$PANZWPT,5500.000,N,01030.000,E,S,B,L,0.50,N,S"},
      // Waypoint 3: the next one has its own radius.
      {11, 'C', 3.9f, "$PANZWPT,5530.000,N,01045.000,E,S,C,L,1.20,N,S"},
      // 'D', and the route's last waypoint, are marked last.
      {11, 'D', 2, "$PANZWPT,5500.000,N,01030.000,E,L,D,L,0.50,N,S"},
      {11, 'A', 5, "$PANZWPT,5630.000,N,01115.000,E,L,A,L,0.50,N,S"},
      {11, 'A', 6, ""},
      {12, ' ', 0, ""},
      {0, ' ', 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatTrackControlSentence(c.type, c.c, c.x, 2), c.want);
  }
  // Only an NP5500 is given the station's identification.
  EXPECT_EQ(FormatTrackControlSentence(6, ' ', 0, 0), "$PANZEST,A,,,");
}

TEST_F(TrackControlTest, Np2025IsWrittenToTheAutopilotPort) {
  OpenPort(2);
  UseAutopilot(0);
  SendTrackControlSentence(1, 'T', 0);
  SendTrackControlSentence(4, ' ', 12.34f);
  ExpectNext(2, "$PANZCRQ,T,,,*11\r\n$PANZPSR,0.0,V,12.3,A*73\r\n");
}

TEST_F(TrackControlTest, Np5500GoesThroughTheAlertManagersQueue) {
  OpenPort(2);
  UseAutopilot(2);
  SendTrackControlSentence(6, ' ', 0);
  SendTrackControlSentence(7, 'A', -0.25f);
  std::vector<std::string> queued;
  Alerts().TakeNP5000Sentences(queued);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0], "$PANZEST,A,0A1B2C3D,,*02\r\n");
  EXPECT_EQ(queued[1], "$PANZXTD,A,0.250,L,N*27\r\n");
  EXPECT_EQ(Pty(2).Drain(100), "");

  // Without an alert manager the NP5500 is written to directly.
  AlarmManagerInstance = nullptr;
  SendTrackControlSentence(2, ' ', 5.04f);
  ExpectNext(2, "$IIHSC,005.0,T*27\r\n");
}

// The alert manager's watchdog stops track control through the hook the
// sensor layer installs: from then on nothing goes to the autopilot, by
// either path, until the flag is cleared.
TEST_F(TrackControlTest, StoppedTrackControlSendsNothing) {
  OpenPort(2);
  UseAutopilot(0);
  InstallAlertHooks();
  ASSERT_TRUE(AlertLink.stopTrackControl);
  AlertLink.stopTrackControl();
  EXPECT_TRUE(TrackControlStopped);
  SendTrackControlSentence(1, 'T', 0);
  UseAutopilot(2);
  SendTrackControlSentence(6, ' ', 0);
  std::vector<std::string> queued;
  Alerts().TakeNP5000Sentences(queued);
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(Pty(2).Drain(100), "");
  TrackControlStopped = false;
  UseAutopilot(0);
  SendTrackControlSentence(1, 'T', 0);
  ExpectNext(2, "$PANZCRQ,T,,,*11\r\n");
}

TEST_F(TrackControlTest, NothingWithoutAnOpenAutopilotPort) {
  UseAutopilot(2);  // COM2 is not open
  SendTrackControlSentence(6, ' ', 0);
  UseAutopilot(2, 0);  // no port
  SendTrackControlSentence(6, ' ', 0);
  UseAutopilot(2, 13);  // a network input is no autopilot port
  SendTrackControlSentence(6, ' ', 0);
  std::vector<std::string> queued;
  Alerts().TakeNP5000Sentences(queued);
  EXPECT_TRUE(queued.empty());
}

TEST_F(TrackControlTest, EmriAsksTheOperatorAndSendsNothing) {
  OpenPort(2);
  UseAutopilot(1);
  std::vector<std::string> boxes;
  TrackControlUi.warn = [&](const std::string& text, const std::string& caption) {
    boxes.push_back(caption + ": " + text);
  };
  Autopilot.trackCounter = 4;
  SendTrackControlSentence(1, 'T', 0);
  EXPECT_EQ(Autopilot.lastControlRequest, 'T');
  EXPECT_EQ(Autopilot.trackCounter, 4);
  SendTrackControlSentence(1, 'C', 0);
  EXPECT_EQ(Autopilot.lastControlRequest, 'C');
  EXPECT_EQ(Autopilot.trackCounter, 0);
  SendTrackControlSentence(2, ' ', 100);  // other types do nothing for an Emri
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Track Control: Press 'GO TO TRACK'!");
  EXPECT_EQ(boxes[1], "Track Control: Press 'HEADING CONTROL'!");
  EXPECT_EQ(Pty(2).Drain(100), "");

  UseAutopilot(3);  // the Simrad gets nothing either
  SendTrackControlSentence(1, 'T', 0);
  EXPECT_EQ(Autopilot.lastControlRequest, 'C');
  EXPECT_EQ(Pty(2).Drain(100), "");
}

}  // namespace
