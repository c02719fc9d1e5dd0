// The periodic output round: every sentence against its format, byte for
// byte, on the ports of its role (pseudo-terminals), the conning clients
// and the radar's route socket (loopback), and the one-shot requests and
// countdowns that decide when route sentences go out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PtyPorts.h"
#include "platform/util/MainThread.h"
#include "platform/win/WSocket.h"
#include "platform/win/WSocketServer.h"
#include "platform/win/tests/SocketTestUtil.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/RouteLink.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "targets/table/TargetTable.h"

using namespace kovren;
using kovren::win::testing::PumpUntil;

namespace {

// Waypoint i at (54 + i/4 N, 10 + i/2 E) with leg course 10 i + 5 and leg
// length i + 1.5 NM; waypoint 2 has a turn radius of 0.75 NM and a planned
// speed of 12.0 kn, waypoint 1 an off-track limit of 0.30 NM.
OutputRoute TestRoute(int count) {
  OutputRoute r;
  r.count = count;
  r.state = 1;
  r.stdSpeed = 80;
  r.stdLane = 20;
  r.stdTurn = 50;
  r.wp.resize(count);
  for (int i = 0; i < count; ++i) {
    auto& w = r.wp[i];
    w.pos = GeoPoint{deg2nrm(10 + i * 0.5), deg2nrm(54 + i * 0.25)};
    w.legCourse = static_cast<float>(10 * i + 5);
    w.legLength = static_cast<float>(i + 1.5);
    if (i == 2) {
      w.turn = 75;
      w.speed = 120;
    }
    if (i == 1) w.lane = 30;
  }
  return r;
}

class PeriodicOutputTest : public kovren::testing::PtyPortsTest<4> {
 protected:
  void SetUp() override {
    PtyPortsTest::SetUp();
    RouteSentenceCountdown = -1;
    TrackButtonHoldOff = 0;
    TrackButtonRequest = -1;
    TakePeriodicOutputInputs();  // nothing left from another test
    in_.shipTime = util::EncodeDate(2024, 5, 17) + util::EncodeTime(12, 34, 56, 789);
    in_.localYear = 2024;
    in_.localMonth = 5;
    in_.localDay = 18;
    in_.utcHour = 12;
    in_.utcMinute = 34;
    in_.utcSecond = 56;
    in_.sensorYear = 2024;
    in_.sensorMonth = 5;
    in_.sensorDay = 17;
    in_.sensorTimeouts[kSensorTime] = 5;
    in_.positionText = "5430.500,N,01015.250,E";
    in_.cog = 123.4f;
    in_.sog = 12.5f;
    in_.heading = 120.0f;
    in_.fixQuality = 1;
    in_.satellites = 8;
  }
  void TearDown() override {
    SetOutputSockets(nullptr, nullptr);
    TakePeriodicOutputInputs();
    PtyPortsTest::TearDown();
  }
  void Round() {
    PublishPeriodicOutputInputs(in_);
    WritePeriodicOutput();
  }
  // The next bytes of COMn are exactly `want`, and nothing follows.
  void ExpectOut(int n, const std::string& want) {
    ExpectNext(n, want);
    EXPECT_EQ(Pty(n).Drain(30), "") << "COM" << n;
  }
  // A monitored route with the ship heading for waypoint `active`.
  void Monitor(int count, int active) {
    in_.primary = TestRoute(count);
    in_.active = in_.primary;
    auto& m = in_.monitor;
    m.activated = true;
    m.holdOffOver = true;
    m.monitoring = true;
    m.activeIndex = active;
    m.courseToSteer = 47.25;
    m.bearingToWaypoint = 46.0;
    m.distanceToWaypoint = 3.456;
    m.nextLegCourse = 35.0;
    m.distanceToWheelOver = 2.5;
    m.timeToGo = 0.25;
    m.crossTrack = -0.123;
    m.offTrackLimit = 0.3;
    m.courseDeviation = 1.25;
    m.distanceToEnd = 12.75;
    m.emriHeadingCommand = 48.5;
  }

  PeriodicOutputInputs in_;
};

TEST_F(PeriodicOutputTest, RmcGoesToThePortsOfItsMaskBit) {
  OpenPort(1);
  OpenPort(2);
  Settings.port_xmit[1] = 4;  // RMC
  in_.portXmit[1] = 4;
  in_.portXmit[2] = 1 | 2 | 8;  // everything but RMC
  Round();
  // Literal checksum: the sentence itself is the reference here.
  ExpectOut(1, "$EIRMC,123456,A,5430.500,N,01015.250,E,12.5,123.4,170524,,,A*5E\r\n");
  ExpectOut(2, "");

  struct Case {
    const char* what;
    int quality;
    int zdaCounter;
    int year;
    const char* want;
  };
  const Case cases[] = {
      {"no fix", 0, 5, 2024, "$EIRMC,123456,V,5430.500,N,01015.250,E,12.5,123.4,170524,,,A"},
      // Without ZDA the date is the computer's, with a two-digit year.
      {"no ZDA", 1, -1, 2024, "$EIRMC,123456,A,5430.500,N,01015.250,E,12.5,123.4,180524,,,A"},
      {"ZDA before 2000", 2, 5, 1999, "$EIRMC,123456,A,5430.500,N,01015.250,E,12.5,123.4,180524,,,A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    in_.fixQuality = c.quality;
    in_.sensorTimeouts[kSensorTime] = c.zdaCounter;
    in_.sensorYear = c.year;
    Round();
    ExpectOut(1, S(c.want));
  }
}

TEST_F(PeriodicOutputTest, Np5500PositionInput) {
  OpenPort(3);
  in_.autopilotType = 2;
  in_.np5500PositionPort = 3;
  in_.sensorTimeouts[kSensorPosition2] = 3;
  in_.sensorTimeouts[kSensorCogSog1] = 9;
  in_.fixQuality = 2;
  Round();
  ExpectOut(3, S("$EIGGA,123456,5430.500,N,01015.250,E,2,,,,,,,,") +
                   S("$IIVTG,123.4,T,,,12.5,N,,,D") + S("$EIZDA,123456.789,17,05,2024,,"));

  // A stale COG/SOG leaves out the VTG; a dead-reckoned position is quality 6
  // and leaves out the GGA too; the simulator is quality 8.
  in_.sensorTimeouts[kSensorCogSog1] = 8;
  Round();
  ExpectOut(3, S("$EIGGA,123456,5430.500,N,01015.250,E,2,,,,,,,,") + S("$EIZDA,123456.789,17,05,2024,,"));
  in_.deadReckoning = true;
  Round();
  ExpectOut(3, S("$EIZDA,123456.789,17,05,2024,,"));
  in_.deadReckoning = false;
  in_.simulator = true;
  Round();
  ExpectOut(3, S("$EIZDA,123456.789,17,05,2024,,"));
  // Only the NP5500 takes it.
  in_.simulator = false;
  in_.autopilotType = 0;
  Round();
  ExpectOut(3, "");
}

// The conning word: the live conning mode's bits (the working copy of the
// stored mode, which the auxiliary menu toggles) beside the docking
// computation's movement bits (2 to 9), neither overwriting the other; the
// stored mode itself is not what is sent.
TEST_F(PeriodicOutputTest, ConningWordJoinsTheModeAndTheMovementBits) {
  OwnShipState.conningMode = 2 | 0x400;
  OwnShipState.conningMovementBits = 4 | 64 | 512;
  PublishPeriodicOutputInputs();
  EXPECT_EQ(TakePeriodicOutputInputs().conningStatus, 2 | 0x400 | 4 | 64 | 512);
  OwnShipState.conningMode = 1 | 8;  // a stale movement bit in the stored word
  OwnShipState.conningMovementBits = 0;
  Settings.conning = 3;
  PublishPeriodicOutputInputs();
  EXPECT_EQ(TakePeriodicOutputInputs().conningStatus, 1);
  OwnShipState.conningMode = 0;
  Settings.conning = 0;
}

TEST_F(PeriodicOutputTest, ConningSentencesOnTheMakersPort) {
  OpenPort(4);
  in_.serialPkvrPort = 3;  // COM4
  in_.paletteIndex = 1;
  in_.conningStatus = 2;
  in_.speedThroughWater = 11.25f;
  in_.depth = 15.3f;
  in_.unitNumber = 77;
  in_.trueWindDirection = 225.0f;
  in_.trueWindSpeed = 7.5f;
  in_.rateOfTurn = -3.2f;
  in_.relativeWindAngle = 45.0f;
  in_.relativeWindSpeed = 9.1f;
  in_.groundSpeedTrans = 0.2f;
  in_.groundSpeedSternTrans = -0.1f;
  in_.groundSpeedLong = 11.2f;
  in_.rudderAngle = 5.5f;
  in_.autopilotType = 3;  // no track control: no $DOZEZ
  // Draught in tenths: whole metres, rounded up when more than 0.1 m over;
  // field 4 is the depth less what the rounding took off.
  struct Case {
    int draught;
    const char* fields4to9;
  };
  const Case cases[] = {
      {0, "15.3,77,225.0,7.5,-3.2,0"},
      {60, "15.3,77,225.0,7.5,-3.2,6"},
      {61, "15.2,77,225.0,7.5,-3.2,6"},
      {62, "16.1,77,225.0,7.5,-3.2,7"},
      {65, "15.8,77,225.0,7.5,-3.2,7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draught);
    in_.draught = c.draught;
    Round();
    ExpectOut(4, S(std::string("$PKVRC,1,2,11.2,") + c.fields4to9 + ",45.0,9.1,0.2,-0.1,11.2,5.5"));
  }

  // With route monitoring $PKVRW follows, and with a track control autopilot
  // $DOZEZ, whose alert text loses the characters a sentence cannot carry.
  in_.draught = 0;
  in_.autopilotType = 0;
  Monitor(5, 2);
  in_.apSetHeading = 47.0f;
  in_.apSecondHeading = 46.5f;
  in_.apMode = 'H';
  in_.alertBoxState = 2;
  in_.alertNumber = 261;
  in_.alertText = "Off track,\nXTD*";
  Round();
  ExpectOut(4, S("$PKVRC,1,2,11.2,15.3,77,225.0,7.5,-3.2,0,45.0,9.1,0.2,-0.1,11.2,5.5") +
                   S("$PKVRW,47.2,35.0,2.50,0.250000,-0.123,N,0.30,1.2,3.5,12.8,3") +
                   S("$DOZEZ,1,47.0,46.5,12.0,0.50,H,2,261,Off track  XTD "));
  // In track mode the leg is the active one, the waypoint number the index
  // itself and the turn radius the active waypoint's.
  in_.monitor.trackMode = true;
  Round();
  ExpectOut(4, S("$PKVRC,1,2,11.2,15.3,77,225.0,7.5,-3.2,0,45.0,9.1,0.2,-0.1,11.2,5.5") +
                   S("$PKVRW,47.2,35.0,2.50,0.250000,-0.123,N,0.30,1.2,2.5,12.8,2") +
                   S("$DOZEZ,1,47.0,46.5,12.0,0.75,H,2,261,Off track  XTD "));
  // At the last waypoint outside track mode the next leg is -1.0; without
  // monitoring $DOZEZ has -1.0 for speed and radius.
  in_.monitor.trackMode = false;
  in_.monitor.activeIndex = 4;
  in_.monitor.monitoring = false;
  Round();
  ExpectOut(4, S("$PKVRC,1,2,11.2,15.3,77,225.0,7.5,-3.2,0,45.0,9.1,0.2,-0.1,11.2,5.5") +
                   S("$DOZEZ,1,47.0,46.5,-1.0,-1.00,H,2,261,Off track  XTD "));
  in_.monitor.monitoring = true;
  Round();
  const std::string pkvrw = S("$PKVRW,47.2,35.0,2.50,0.250000,-0.123,N,0.30,1.2,-1.0,12.8,5");
  EXPECT_NE(ReadUntil(4, pkvrw).find(pkvrw), std::string::npos);
}

TEST_F(PeriodicOutputTest, RouteSentencesToTheirMasks) {
  OpenPort(1);
  OpenPort(2);
  OpenPort(3);
  in_.portXmit[1] = 2;  // RMB
  in_.portXmit[2] = 1;  // APB
  in_.portXmit[3] = 8;  // WPL and RTE
  Monitor(6, 3);
  RouteSentenceCountdown = 0;  // activation
  Round();
  ExpectOut(1, S("$EIRMB,A,0.123,L,3,4,5445.000,N,01130.000,E,3.46,47.2,12.0,V,A"));
  ExpectOut(2, S("$EIAPB,A,A,0.123,L,N,V,V,025.0,T,4,047.2,T,,"));
  // From the waypoint before the active one: WPL 3..6, one RTE, then six
  // radar waypoints, the last ones beyond the route's end.
  ExpectOut(3, S("$EIWPL,5430.000,N,01100.000,E,3") + S("$EIWPL,5445.000,N,01130.000,E,4") +
                   S("$EIWPL,5500.000,N,01200.000,E,5") + S("$EIWPL,5515.000,N,01230.000,E,6") +
                   S("$EIRTE,1,1,w,Rt,3,4,5,6,") +
                   S("$PAESW,5430.000,N,01100.000,E,3,1,0.75,0.30,A") +
                   S("$PAESW,5445.000,N,01130.000,E,4,2,0.50,0.20,A") +
                   S("$PAESW,5500.000,N,01200.000,E,5,3,0.50,0.20,A") +
                   S("$PAESW,5515.000,N,01230.000,E,6,4,0.50,0.20,L") + S("$PAESW,,,,,,5,,,V") +
                   S("$PAESW,,,,,,6,,,V"));
  EXPECT_EQ(RouteSentenceCountdown.load(), 60);

  // Not again until the countdown is back at 0; the arrival mark shows.
  in_.monitor.arrivalCircle = true;
  in_.monitor.crossTrack = 0.5;
  Round();
  ExpectOut(1, S("$EIRMB,A,0.500,R,3,4,5445.000,N,01130.000,E,3.46,47.2,12.0,A,A"));
  ExpectOut(2, S("$EIAPB,A,A,0.500,R,N,A,V,025.0,T,4,047.2,T,,"));
  ExpectOut(3, "");
  for (int i = 0; i < 60; ++i) CountDownRouteSentences();
  EXPECT_EQ(RouteSentenceCountdown.load(), 0);

  // Before the first leg the cross-track text is 0.000,R.
  in_.monitor.activeIndex = 0;
  Round();
  ExpectOut(1, S("$EIRMB,A,0.000,R,0,1,5400.000,N,01000.000,E,3.46,47.2,8.0,A,A"));
  ExpectOut(2, S("$EIAPB,A,A,0.000,R,N,A,V,005.0,T,1,047.2,T,,"));
  ExpectOut(3, S("$EIWPL,5400.000,N,01000.000,E,1") + S("$EIWPL,5415.000,N,01030.000,E,2") +
                   S("$EIWPL,5430.000,N,01100.000,E,3") + S("$EIWPL,5445.000,N,01130.000,E,4") +
                   S("$EIWPL,5500.000,N,01200.000,E,5") + S("$EIWPL,5515.000,N,01230.000,E,6") +
                   S("$EIRTE,1,1,w,Rt,1,2,3,4,5,6,") +
                   S("$PAESW,5400.000,N,01000.000,E,1,1,0.50,0.20,A") +
                   S("$PAESW,5415.000,N,01030.000,E,2,2,0.50,0.20,A") +
                   S("$PAESW,5430.000,N,01100.000,E,3,3,0.75,0.30,A") +
                   S("$PAESW,5445.000,N,01130.000,E,4,4,0.50,0.20,A") +
                   S("$PAESW,5500.000,N,01200.000,E,5,5,0.50,0.20,A") +
                   S("$PAESW,5515.000,N,01230.000,E,6,6,0.50,0.20,L"));

  // Ending the route sends the empty route once.
  in_.monitor = RouteMonitorValues{};
  Round();
  std::string cleared = S("$EIRTE,1,1,w,,");
  for (int k = 1; k <= 6; ++k) cleared += S(("$PAESW,,,,,," + std::to_string(k) + ",,,V").c_str());
  cleared += S("$PAESC,,,,,,,,,N");
  ExpectOut(3, cleared);
  EXPECT_EQ(RouteSentenceCountdown.load(), -1);
  Round();
  ExpectOut(3, "");
}

TEST_F(PeriodicOutputTest, RouteOutputWaitsForMonitoringAndItsOwnRoute) {
  OpenPort(1);
  in_.portXmit[1] = 2 | 8;
  Monitor(4, 1);
  RouteSentenceCountdown = 0;
  struct Case {
    const char* what;
    void (*change)(RouteMonitorValues&);
  };
  const Case cases[] = {
      {"not activated", [](RouteMonitorValues& m) { m.activated = false; }},
      {"received RTE", [](RouteMonitorValues& m) { m.fromReceivedRte = true; }},
      {"hold-off", [](RouteMonitorValues& m) { m.holdOffOver = false; }},
      {"not monitoring", [](RouteMonitorValues& m) { m.monitoring = false; }},
  };
  const RouteMonitorValues monitored = in_.monitor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    in_.monitor = monitored;
    c.change(in_.monitor);
    Round();
    const std::string out = Pty(1).Drain(50);
    EXPECT_EQ(out.find("RMB"), std::string::npos);
    EXPECT_EQ(out.find("WPL"), std::string::npos);
  }
  // A Simrad that requests the route gets it without monitoring.
  in_.monitor = monitored;
  in_.monitor.monitoring = false;
  in_.autopilotType = 3;
  in_.apRequestCounter = 1;
  Round();
  EXPECT_NE(ReadUntil(1, "$EIRMB,").find("$EIRMB,"), std::string::npos);
}

TEST_F(PeriodicOutputTest, AutopilotSentencesByType) {
  OpenPort(2);
  in_.autopilotPort = 2;
  Entry(kEntryTrackControl, 2);  // the track control sentences' own port
  PublishOutputRoles();
  Monitor(5, 2);
  in_.monitor.trackMode = true;
  in_.satellites = 9;
  // NP2025: APB, cross-track, rate of turn for the active waypoint's radius
  // (12.5 kn at 0.75 NM: 15.9 degrees per minute) and the position.
  in_.autopilotType = 0;
  Round();
  ExpectOut(2, S("$EIAPB,A,A,0.123,L,N,V,V,015.0,T,3,047.2,T,,") + S("$PANZXTD,A,0.123,L,N") +
                   S("$PANZPSR,0.0,V,15.9,A") + S("$EIGGA,123456,5430.500,N,01015.250,E,1,9"));
  // From the second track-mode sensor fault the position stops.
  in_.trackModeSensorFaults = 2;
  in_.monitor.trackMode = false;
  Round();
  ExpectOut(2, S("$EIAPB,A,A,0.123,L,N,V,V,015.0,T,3,047.2,T,,") + S("$PANZXTD,A,0.123,L,N"));

  // Emri, only while its track counter runs.
  in_.autopilotType = 1;
  Round();
  ExpectOut(2, "");
  in_.apTrackCounter = 3;
  in_.apReferenceLetter = 'R';
  Round();
  ExpectOut(2, S("$PESSA,,048.5,,,,,,,,,") + S("$PESSD,,,0.75,N,,,,,,R,G,I,T,2000,,0000") +
                   S("$PESSX,227.8,L,035.0,"));
  in_.emriSendPessdSog = true;
  in_.apRequestCounter = 1;
  in_.monitor.trackMode = true;
  in_.monitor.crossTrack = 0.05;
  Round();
  ExpectOut(2, S("$PESSA,,048.5,,,,,,,,,") + S("$PESSD,,,0.75,N,,,12.50,N,,R,G,I,C,2000,,4000") +
                   S("$PESSX,92.6,R,015.0,"));

  // NP5500: the handshake and the cross-track distance through the queue.
  in_.autopilotType = 2;
  Settings.tc_ap_type = 2;
  PublishOutputRoles();
  Round();
  std::vector<std::string> queued;
  Alerts().TakeNP5000Sentences(queued);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0], S("$PANZEST,A,00000001,,"));
  EXPECT_EQ(queued[1], S("$PANZXTD,A,0.050,R,N"));

  // A Simrad gets RMB while it tracks, and nothing of the others.
  in_.autopilotType = 3;
  in_.apMode = 'T';
  Round();
  ExpectOut(2, S("$EIRMB,A,0.050,R,2,3,5430.000,N,01100.000,E,3.46,47.2,8.0,V,A"));
}

TEST_F(PeriodicOutputTest, TrackButtonFollowsTheAutopilot) {
  Monitor(4, 1);
  in_.autopilotType = 0;
  struct Case {
    int type;
    char mode;
    bool track;
    int want;
  };
  const Case cases[] = {
      {0, 'C', false, 1}, {0, 'H', false, -1}, {0, 'V', false, -1}, {2, 'R', false, 1},
      {2, '-', false, -1}, {3, 'A', false, 1}, {3, 'N', false, -1}, {1, 'C', false, -1},
      {0, 'C', true, 0},  {3, 'A', true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.mode) + std::to_string(c.type));
    in_.autopilotType = c.type;
    in_.apMode = c.mode;
    in_.monitor.trackMode = c.track;
    TrackButtonRequest = -1;
    Round();
    EXPECT_EQ(TrackButtonRequest.load(), c.want);
  }
  // The main thread applies the wish.
  Autopilot.trackButtonEnabled = true;
  EXPECT_TRUE(ApplyTrackButtonRequest());
  EXPECT_FALSE(Autopilot.trackButtonEnabled);
  EXPECT_FALSE(ApplyTrackButtonRequest());
  // A hold-off of 2 leaves the button alone for two rounds; a larger one
  // stays until the buttons change it.
  in_.monitor.trackMode = false;
  in_.autopilotType = 0;
  in_.apMode = 'C';
  TrackButtonHoldOff = 2;
  Round();
  Round();
  EXPECT_EQ(TrackButtonRequest.load(), -1);
  Round();
  EXPECT_EQ(TrackButtonRequest.load(), 1);
  TrackButtonHoldOff = 5;
  TrackButtonRequest = -1;
  Round();
  EXPECT_EQ(TrackButtonHoldOff.load(), 5);
  EXPECT_EQ(TrackButtonRequest.load(), -1);
}

TEST_F(PeriodicOutputTest, RadarCourseOfAReceivedRoute) {
  OpenPort(1);
  in_.portXmit[1] = 8;
  in_.active = TestRoute(3);
  in_.active.received = true;
  in_.monitor.trackMode = true;  // keeps the route-cleared step quiet
  RouteSentenceCountdown = 10;
  Round();
  ExpectOut(1, "");
  in_.active.state = 3;
  Round();
  ExpectOut(1, S("$PAESC,5430.500,N,01015.250,E,5.0,0.50,1.50,15.0,L"));
}

TEST_F(PeriodicOutputTest, BnwasSentencesWhenAReportIsDue) {
  OpenPort(1);
  in_.bnwasPort = 1;
  in_.bnwasMode = 1;
  in_.operatorInactivity = 0;
  Round();
  ExpectOut(1, "");  // nothing due
  in_.bnwasDue = true;
  Round();
  ExpectOut(1, S("$EIEVE,,,Operator activity"));
  // The back-up navigator call is reported on its change only.
  // The autopilot reports its back-up navigator call (ALF 20084) active.
  Alerts().HandleAlertReport(1, 1, 0, "0", 'A', 'A', 'V', "ANZ", 20084, 1, 1, 0, "BNA");
  ASSERT_TRUE(Alerts().BackupNavigatorActive());
  in_.bnwasTagInEve = true;
  in_.operatorInactivity = 12;
  Round();
  ExpectOut(1, S("$TCALR,,260,A,V,Emergency Call"));
  EXPECT_TRUE(Alerts().GetLatchedBackupNavigatorAlarm());
  Round();
  ExpectOut(1, "");
  Alerts().HandleAlertReport(1, 1, 1, "0", 'A', 'A', 'N', "ANZ", 20084, 1, 2, 0, "BNA");
  ASSERT_FALSE(Alerts().BackupNavigatorActive());
  in_.operatorInactivity = 3;
  Round();
  ExpectOut(1, S("$EIEVE,,BNWAS,Operator activity") + S("$TCALR,,260,A,A,Emergency Call"));
  // The report is due once per request, and also in replay.
  in_.bnwasDue = false;
  in_.replay = true;
  Round();
  ExpectOut(1, "");
}

TEST_F(PeriodicOutputTest, OneShotRequestsSurviveUntilARoundTakesThem) {
  OwnShipState.bnwasReport = true;
  RequestNavtexQuery();
  PublishPeriodicOutputInputs();
  EXPECT_FALSE(OwnShipState.bnwasReport);
  PublishPeriodicOutputInputs();  // a second tick before the round
  PeriodicOutputInputs taken = TakePeriodicOutputInputs();
  EXPECT_TRUE(taken.bnwasDue);
  EXPECT_TRUE(taken.navtexQuery);
  taken = TakePeriodicOutputInputs();
  EXPECT_FALSE(taken.bnwasDue);
  EXPECT_FALSE(taken.navtexQuery);
}

TEST_F(PeriodicOutputTest, NavtexQueryDateAndPosition) {
  OpenPort(2);
  in_.navtexPort = 2;
  in_.navtexQuery = true;
  Round();
  ExpectOut(2, S("$EICRQ,NRM"));
  in_.navtexQuery = false;
  Round();
  ExpectOut(2, "");  // nothing without a NAVTEX receiver heard
  in_.ntSendZdaRmc = true;
  in_.navtexHeardPort = 1;
  in_.timeZone = -13;  // -2 h 10 min: -2 whole hours
  Round();
  ExpectOut(2, S("$EIZDA,123456.00,18,05,2024,-2") +
                   S("$EIRMC,123456,A,5430.500,N,01015.250,E,12.5,123.4,180524,,,A"));
}

TEST_F(PeriodicOutputTest, ThermalCameraAndOpticalBearingReplies) {
  OpenPort(3);
  OpenPort(4);
  in_.cameraPort = 3;
  in_.cameraId = 35;
  in_.cameraTarget = true;
  in_.cameraDistanceNm = 1.234;
  in_.cameraBearingDeg = 100.0;  // 20 degrees to port of the heading 120
  Round();
  ExpectOut(3, S("$EITTM,00,1.23,340.0,R,,,,,,,FLIR,T,,,"));
  in_.cameraId = 34;
  Round();
  ExpectOut(3, "");

  PeriodicOutputSources.findTargetOnBearing = [](double bearing, OpticalBearingTarget& t) {
    if (std::fabs(bearing - 45.0) >= 5) return false;
    t.number = 211234560;
    t.identity1 = "DABC";
    t.identity2 = "9876543";
    t.name = "A VERY LONG SHIP NAME";
    t.rangeNm = 3.25;
    return true;
  };
  RequestOpticalBearingReply(3, 7, 43.0);  // COM4
  PublishPeriodicOutputInputs();
  in_ = TakePeriodicOutputInputs();
  ASSERT_TRUE(in_.opticalPending);
  PublishPeriodicOutputInputs(in_);
  WritePeriodicOutput();
  ExpectOut(4, S("$POAIS, 7,M,211234560,DABC,9876543,A VERY LONG SHI,3.2"));
  // No target near the bearing: no reply, and the request is gone.
  RequestOpticalBearingReply(3, 8, 200.0);
  PublishPeriodicOutputInputs();
  WritePeriodicOutput();
  ExpectOut(4, "");
  EXPECT_FALSE(TakePeriodicOutputInputs().opticalPending);
  PeriodicOutputSources = PeriodicOutputHooks{};
}

TEST_F(PeriodicOutputTest, RadarRouteSocketFraming) {
  win::TWSocket rx;
  rx.Proto = "udp";
  rx.Addr = "127.0.0.1";
  rx.Port = "0";
  std::vector<std::string> datagrams;
  rx.OnDataAvailable = [&](win::TWSocket* s, uint16_t) {
    char buf[2048];
    std::string addr, port;
    int n = s->ReceiveFrom(buf, sizeof buf, addr, port);
    if (n > 0) datagrams.emplace_back(buf, size_t(n));
  };
  rx.Listen();
  auto tx = std::make_shared<win::TWSocket>();
  tx->Proto = "udp";
  tx->Addr = "127.0.0.1";
  tx->Port = rx.GetXPort();
  tx->LocalAddr = "127.0.0.1";
  tx->Connect();
  SetOutputSockets(nullptr, tx);

  // The route's end goes to the radar as well: six PAESW and the PAESC.
  RouteSentenceCountdown = 5;
  in_.routeToRadarPort = 15003;
  Round();
  ASSERT_TRUE(PumpUntil([&] { return datagrams.size() == 7; }, 30000));
  EXPECT_EQ(datagrams[0], S("$PAESW,,,,,,1,,,V"));
  EXPECT_EQ(datagrams[6], S("$PAESC,,,,,,,,,N"));

  datagrams.clear();
  RouteSentenceCountdown = 5;
  in_.routeToRadarPort = 15010;
  Round();
  ASSERT_TRUE(PumpUntil([&] { return datagrams.size() == 7; }, 30000));
  EXPECT_EQ(datagrams[0], std::string(8, '\0') + S("$PAESW,,,,,,1,,,V"));
}

TEST_F(PeriodicOutputTest, ConningClientsGetRmcAndTheHeading) {
  auto server = std::make_shared<win::TWSocketServer>();
  server->Proto = "tcp";
  server->Addr = "127.0.0.1";
  server->Port = "0";
  server->MaxClients = 2;
  server->Listen();
  SetOutputSockets(server, nullptr);
  win::TWSocket client;
  client.Proto = "tcp";
  client.Addr = "127.0.0.1";
  client.Port = server->GetXPort();
  std::string got;
  client.OnDataAvailable = [&](win::TWSocket* s, uint16_t) { got += s->ReceiveStr(); };
  client.Connect();
  ASSERT_TRUE(PumpUntil([&] { return got.find("Welcome to TcpSrv\r\n") != std::string::npos; }, 30000));
  got.clear();

  // Clients count only when the conning server is configured: this round
  // sends them nothing, so the next round's sentences are all that arrive
  // (the stream keeps its order).
  in_.autopilotType = 3;
  Round();
  in_.conningIp = true;
  Round();
  const std::string want = S("$EIRMC,123456,A,5430.500,N,01015.250,E,12.5,123.4,170524,,,A") +
                           S("$PKVRC,0,0,0.0,0.0,0,0.0,0.0,0.0,0,0.0,0.0,0.0,0.0,0.0,0.0");
  ASSERT_TRUE(PumpUntil([&] { return got.size() >= want.size(); }, 30000));
  EXPECT_EQ(got, want);

  got.clear();
  OwnShipState.heading = 7.25f;
  SendHeadingToClients();
  ASSERT_TRUE(PumpUntil([&] { return got.size() >= 19; }, 30000));
  EXPECT_EQ(got, S("$EIHDT,007.2,T"));
  server->Close();
}

TEST_F(PeriodicOutputTest, TheOutputThreadRunsARoundWhenSignalled) {
  OpenPort(1);
  Settings.port_xmit[1] = 4;
  OwnShipState.utcHour = 1;
  OwnShipState.utcMinute = 2;
  OwnShipState.utcSecond = 3;
  std::strcpy(OwnShipState.positionText, "0100.000,S,00200.000,W");
  OwnShipState.ownFixQuality = 2;
  OwnShipState.ownCog = 10;
  OwnShipState.ownSog = 1;
  OwnShipState.sensorTimeouts[kSensorTime] = 3;
  OwnShipState.sensorYear = 2031;
  OwnShipState.sensorMonth = 12;
  OwnShipState.sensorDay = 24;
  StartComOutThread();
  PublishPeriodicOutputInputs();
  SignalComOut();
  ExpectNext(1, S("$EIRMC,010203,A,0100.000,S,00200.000,W,1.0,10.0,241231,,,A"));
}

TEST(FindTargetOnBearingTest, NearestTargetWithinFiveDegrees) {
  InitTargetTable();
  Arpa_typ& a = TargetTable[3];
  a.number = 211000001;
  a.bearing = 358.0f;
  a.range = 2.5f;
  std::strcpy(a.aisStatic.callSign, "DABC");
  std::strcpy(a.aisStatic.name, "NORTHERN STAR");
  a.aisStatic.imo = 9123456;
  Arpa_typ& b = TargetTable[7];
  b.number = 1017;  // a radar target with a name of its own
  b.bearing = 4.5f;
  b.range = 0.8f;
  SetTargetText(b, "BUOY TENDER");
  TargetTable[9].bearing = 1.0f;  // a free slot
  OpticalBearingTarget t;
  ASSERT_TRUE(FindTargetOnBearing(1.0, t));  // 3 degrees across north
  EXPECT_EQ(t.number, 211000001);
  EXPECT_EQ(t.identity1, "DABC");
  EXPECT_EQ(t.identity2, "9123456");
  EXPECT_EQ(t.name, "NORTHERN STAR");
  EXPECT_FLOAT_EQ(float(t.rangeNm), 2.5f);
  ASSERT_TRUE(FindTargetOnBearing(6.0, t));
  EXPECT_EQ(t.number, 1017);
  EXPECT_EQ(t.identity1, "");
  EXPECT_EQ(t.identity2, "");
  EXPECT_EQ(t.name, "BUOY TENDER");
  EXPECT_FALSE(FindTargetOnBearing(9.5, t));  // 5 degrees off is too far
  EXPECT_FALSE(FindTargetOnBearing(180.0, t));
  InitTargetTable();
}

TEST(SentenceSafeText, ReservedAndControlCharactersBecomeBlanks) {
  EXPECT_EQ(SentenceSafeText("Lost connection to\nBAM"), "Lost connection to BAM");
  EXPECT_EQ(SentenceSafeText("a,b*c$d!e\\f^g~h\x7f\xb0"), "a b c d e f g h  ");
  EXPECT_EQ(SentenceSafeText("Depth < 5 m (OK)"), "Depth < 5 m (OK)");
}

}  // namespace
