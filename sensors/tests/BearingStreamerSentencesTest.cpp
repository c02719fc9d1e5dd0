// Bearing, streamer and user-data sentences written by the device side of
// a pseudo-terminal into COM1 and read by the sentence input as the 100 ms
// tick reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PtyPorts.h"
#include "TargetTestSupport.h"
#include "platform/util/Ticks.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/BearingStreamerSentences.h"
#include "sensors/PeriodicOutput.h"
#include "shell/BearingStreamerState.h"
#include "targets/table/TargetTable.h"
#include "testsupport/ZoneScope.h"

using namespace kovren;

namespace {

class BearingStreamerSentencesTest : public kovren::testing::PtyPortsTest<1> {
 protected:
  void SetUp() override {
    PtyPortsTest::SetUp();
    kovren::testing::ResetTargetGlobals();
    BearingInput = BearingInputHooks{};
    Streamers = Streamers_typ{};
    OpticalBearingChannel = -1;
    OpenPort(1);
    BearingInput.externalBearingChanged = [this] { ++bearingChanges_; };
  }
  void TearDown() override {
    BearingInput = BearingInputHooks{};
    Streamers = Streamers_typ{};
    kovren::testing::ResetTargetGlobals();
    PtyPortsTest::TearDown();
  }

  // Writes one line into COM1 and runs the input's reads until the
  // sentence input has dispatched it.
  void Send(const std::string& line) {
    const uint64_t dispatched = TotalDispatched();
    Pty(1).Write(line);
    const uint64_t start = util::GetTickCount64();
    while (TotalDispatched() == dispatched && util::GetTickCount64() - start < 30000) {
      ReadSensorInputs();
      util::Sleep(2);
    }
    ASSERT_GT(TotalDispatched(), dispatched) << "not dispatched: " << line;
  }
  void SendSum(const std::string& body) { Send(S(body)); }
  static uint64_t TotalDispatched() {
    uint64_t n = 0;
    for (uint64_t c : SentenceCounts) n += c;
    return n;
  }

  int bearingChanges_ = 0;
};

TEST_F(BearingStreamerSentencesTest, ExternalBearingsFromTheThreeDevices) {
  struct Case {
    const char* what;
    float heading;       // heading kept for conversions
    const char* body;
    float bearing;       // expected; -1: not taken
    int8_t valid;        // expected freshness afterwards
  };
  const Case cases[] = {
      {"BRG relative, turned through north", 20, "$IIBRG,1,2,3,350,R", 10, 10},
      {"BRG true", 20, "$IIBRG,1,2,3,123,T", 123, 10},
      {"BRG bearing not a number", 20, "$IIBRG,1,2,3,abc,T", -1, 0},
      {"BRG without reference", 20, "$IIBRG,1,2,3,123,", -1, 0},
      {"direction finder", 10, "$PRHO,1,DFSTD,2,3,x,4,5,6,90", 100, 10},
      {"direction finder, other word", 10, "$PRHO,1,DFXXX,2,3,x,4,5,6,90", -1, 0},
      {"direction finder, bearing 0", 10, "$PRHO,1,DFSTD,2,3,x,4,5,6,0", -1, 0},
      {"direction finder, bearing 360", 10, "$PRHO,1,DFSTD,2,3,x,4,5,6,360", -1, 0},
      {"optical, relative", 330, "$POBLN,E,A,1,,0,,45", 15, 10},
      {"optical, true", 330, "$POBLN,E,A,1,,200.5,,45", 200.5f, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExternalBearing.bearing = -1;
    ExternalBearing.valid = 0;
    OwnShipState.headingForConversion = c.heading;
    bearingChanges_ = 0;
    SendSum(c.body);
    if (c.bearing < 0) {
      EXPECT_FLOAT_EQ(ExternalBearing.bearing, -1);
      EXPECT_EQ(bearingChanges_, 0);
    } else {
      EXPECT_FLOAT_EQ(ExternalBearing.bearing, c.bearing);
      EXPECT_EQ(ExternalBearing.whole, static_cast<int16_t>(c.bearing));
      EXPECT_EQ(bearingChanges_, 1);
    }
    EXPECT_EQ(ExternalBearing.valid, c.valid);
  }
}

TEST_F(BearingStreamerSentencesTest, OpticalDeviceStatusMarksTheBearingInvalidAndRedraws) {
  int redraws = 0;
  BearingInput.drawOverlays = [&] { ++redraws; };
  OwnShipState.headingForConversion = 0;
  SendSum("$POBLN,E,A,1,,40,,0");
  EXPECT_EQ(ExternalBearing.valid, 10);
  EXPECT_EQ(redraws, 1);
  // Another status: the bearing is marked invalid (it keeps its value).
  SendSum("$POBLN,E,V,1,,50,,0");
  EXPECT_EQ(ExternalBearing.valid, -1);
  EXPECT_FLOAT_EQ(ExternalBearing.bearing, 40);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(bearingChanges_, 2);
  // A fresh bearing ages with the 1 s tick; an invalid one stays marked.
  CountDownSensorTimeouts();
  EXPECT_EQ(ExternalBearing.valid, -1);
  SendSum("$POBLN,E,A,1,,40,,0");
  for (int s = 0; s < kExternalBearingFresh; ++s) CountDownSensorTimeouts();
  EXPECT_EQ(ExternalBearing.valid, 0);
}

TEST_F(BearingStreamerSentencesTest, OpticalBearingsReachTheCalculatorOrTheBearingList) {
  kovren::testing::ZoneScope zone("<+02>-2");  // two hours east of UTC
  struct Delivery {
    std::string to;
    int device = 0;
    std::string name;
    double time = 0, bearing = 0;
  };
  std::vector<Delivery> got;
  bool calculatorOnBearingPage = false;
  BearingInput.calculatorBearing = [&](int device, std::string_view name, double time, double bearing) {
    if (!calculatorOnBearingPage) return false;
    got.push_back({"calculator", device, std::string(name), time, bearing});
    return true;
  };
  BearingInput.bearingListAdd = [&](int kind, double time, double bearing, int) {
    got.push_back({"list " + std::to_string(kind), 0, "", time, bearing});
  };
  OwnShipState.headingForConversion = 100;
  struct Case {
    const char* what;
    bool calculator;
    const char* body;
    const char* to;      // "" nothing delivered
    double hours;        // time of day expected, hours
    double bearing;
  };
  const Case cases[] = {
      {"UTC 23:30 two hours east wraps to 1:30", false, "$POLOP,7,x,A,CAM1,1,2,3,x,45.5,T,0,23,30,0,U", "list 3", 1.5,
       45.5},
      {"local time kept", false, "$POLOP,7,x,A,CAM1,1,2,3,x,45,T,0,10,15,30,A", "list 3", 10.25833333, 45},
      {"relative bearing turned true past north", true, "$POLOP,3,x,A,CAM2,1,2,3,x,300,R,0,8,0,0,A", "calculator", 8,
       40},
      {"time status V ends the handling", true, "$POLOP,3,x,A,CAM2,1,2,3,x,300,R,0,8,0,0,V", "", 0, 0},
      {"unknown reference ends the handling", true, "$POLOP,3,x,A,CAM2,1,2,3,x,300,M,0,8,0,0,A", "", 0, 0},
      {"hour 24 is refused", true, "$POLOP,3,x,A,CAM2,1,2,3,x,30,T,0,24,0,0,A", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    got.clear();
    calculatorOnBearingPage = c.calculator;
    SendSum(c.body);
    if (std::string(c.to).empty()) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to, c.to);
    EXPECT_NEAR(got[0].time * 24, c.hours, 1e-6);
    EXPECT_NEAR(got[0].bearing, c.bearing, 1e-9);
    if (c.calculator) {
      EXPECT_EQ(got[0].device, 3);
      EXPECT_EQ(got[0].name, "CAM2");
    }
  }
}

TEST_F(BearingStreamerSentencesTest, OpticalTargetRequestIsAnsweredOnTheDevicesChannel) {
  bool delivered = false;
  BearingInput.bearingListAdd = [&](int, double, double, int) { delivered = true; };
  OwnShipState.headingForConversion = 90;
  SendSum("$POLOP,12,x,?,CAM1,1,2,3,x,10,R,0,12,0,0,A");
  EXPECT_FALSE(delivered);
  EXPECT_EQ(OpticalBearingChannel, 0);
  PeriodicOutputSources.findTargetOnBearing = [](double bearing, OpticalBearingTarget& t) {
    t.number = static_cast<int32_t>(bearing);
    return true;
  };
  PublishPeriodicOutputInputs();
  const PeriodicOutputInputs in = TakePeriodicOutputInputs();
  PeriodicOutputSources = PeriodicOutputHooks{};
  EXPECT_TRUE(in.opticalPending);
  EXPECT_EQ(in.opticalPort, 0);
  EXPECT_EQ(in.opticalNumber, 12);
  EXPECT_EQ(in.opticalTarget.number, 100);  // 10 relative at heading 90
}

TEST_F(BearingStreamerSentencesTest, TrinavReferenceAndCoordinateRows) {
  // Streamer sentences may come without a checksum.
  Send("$PRTNS,P,0,59.5,5.25,30\r\n");
  EXPECT_DOUBLE_EQ(Streamers.referenceHeading, 30);
  EXPECT_EQ(Streamers.reference, (GeoPoint{deg2nrm(5.25), deg2nrm(59.5)}));

  Streamers.points[1] = {7, 7};
  Send("$PRTNS,C,0,2,0,300,400,0,500,100001,5,-300,-400,1,1,1,1,1,1,1,1\r\n");
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorTrinavStreamers], kTrinavStreamerTimeoutS);
  // Row 2 starts at point 9: (300, 400) is 500 m at atan2(300, 400) + 30.
  EXPECT_NEAR(Streamers.points[9].first, 500 / 1852.0, 1e-12);
  EXPECT_NEAR(Streamers.points[9].second, 36.8698976458 + 30, 1e-9);
  // (0, 500) and a value beyond 100 km give zero.
  EXPECT_EQ(Streamers.points[10], (StreamerPoint_typ{0, 0}));
  EXPECT_EQ(Streamers.points[11], (StreamerPoint_typ{0, 0}));
  // (-300, -400) points astern: 180 + 36.87 + 30.
  EXPECT_NEAR(Streamers.points[12].second, 246.8698976458, 1e-9);
  EXPECT_EQ(Streamers.points[1], (StreamerPoint_typ{7, 7})) << "another row untouched";

  // Row 14 would start at 117: ignored, and so is row 0.
  Streamers.points[117] = {3, 3};
  Send("$PRTNS,C,0,14,0,300,400,300,400,300,400,300,400,300,400,300,400,300,400,300,400,300,400\r\n");
  Send("$PRTNS,C,0,0,0,300,400,300,400,300,400,300,400,300,400,300,400,300,400,300,400,300,400\r\n");
  EXPECT_EQ(Streamers.points[117], (StreamerPoint_typ{3, 3}));
  EXPECT_EQ(Streamers.points[0], (StreamerPoint_typ{0, 0}));
  // Rows far beyond 13 are refused before anything is computed from them:
  // (477218590 - 1) * 9 wraps round to 5 in 32 bits.
  Streamers.points[5] = {4, 4};
  for (const char* row : {"477218590", "244444444", "2147483647", "-2147483647"})
    Send(std::string("$PRTNS,C,0,") + row + ",0,300,400,300,400,300,400,300,400,300,400,300,400,300,400,300,400,300,400\r\n");
  EXPECT_EQ(Streamers.points[5], (StreamerPoint_typ{4, 4}));

  // The points go when the system falls silent.
  for (int s = 0; s < kTrinavStreamerTimeoutS; ++s) CountDownSensorTimeouts();
  EXPECT_EQ(Streamers.points[9], (StreamerPoint_typ{0, 0}));
  EXPECT_EQ(Streamers.points[117], (StreamerPoint_typ{0, 0}));
}

TEST_F(BearingStreamerSentencesTest, TrinavTailBuoyNeedsAValidPositionAndOwnPosition) {
  MainWindowReady = true;
  OwnShipState.ownSourceIndex = 0;
  OwnShipState.ownLat = -33.4;
  OwnShipState.ownLon = 151.2;
  struct Case {
    const char* what;
    const char* body;
    bool taken;
  };
  const Case cases[] = {
      {"southern tail buoy", "$PRTNS,TBT,0,0,4,-33.5,151.3,270,4.5", true},
      {"latitude beyond 90", "$PRTNS,TBT,0,0,5,95,151.3,270,4.5", false},
      {"longitude beyond 180", "$PRTNS,TBT,0,0,6,-33.5,200,270,4.5", false},
      {"third letter not T", "$PRTNS,TBX,0,0,7,-33.5,151.3,270,4.5", false},
      {"missing latitude", "$PRTNS,TBT,0,0,8,,151.3,270,4.5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Streamers.points[kStreamerTailBuoyPoint] = {};
    Send(std::string(c.body) + "\r\n");
    const int number = 9000 + (c.body[15] - '0');
    int slot = -1;
    for (int i = 0; i < 2000; ++i)
      if (TargetTable[i].number == number) slot = i;
    EXPECT_EQ(slot >= 0, c.taken);
    if (!c.taken) {
      EXPECT_EQ(Streamers.points[kStreamerTailBuoyPoint], (StreamerPoint_typ{0, 0}));
      continue;
    }
    EXPECT_EQ(Streamers.points[kStreamerTailBuoyPoint], (StreamerPoint_typ{151.3, -33.5}));
    EXPECT_EQ(TargetTable[slot].pos, (GeoPoint{deg2nrm(151.3), deg2nrm(-33.5)}));
    EXPECT_FLOAT_EQ(TargetTable[slot].cog, 270);
    EXPECT_FLOAT_EQ(TargetTable[slot].sog, 4.5f);
    EXPECT_TRUE(OwnShipState.targetsUpdated) << "the input's target flag";
  }
  // No own position: the buoy waits.
  OwnShipState.ownSourceIndex = -1;
  Send("$PRTNS,TBT,0,0,9,-33.5,151.3,270,4.5\r\n");
  for (int i = 0; i < 2000; ++i) EXPECT_NE(TargetTable[i].number, 9009);
}

TEST_F(BearingStreamerSentencesTest, TrinavLineBecomesAUserLine) {
  std::vector<std::pair<GeoPoint, GeoPoint>> lines;
  BearingInput.addUserLine = [&](GeoPoint a, GeoPoint b) {
    lines.push_back({a, b});
    return true;
  };
  Send("$PRTNS,L,0,3,60.1,4.5,60.2,-4.6\r\n");
  Send("$PRTNS,L,0,3,60.1,4.5,91,4.6\r\n");  // refused
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, (GeoPoint{deg2nrm(4.5), deg2nrm(60.1)}));
  EXPECT_EQ(lines[0].second, (GeoPoint{deg2nrm(-4.6), deg2nrm(60.2)}));
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorTrinavStreamers], kTrinavStreamerTimeoutS);
}

TEST_F(BearingStreamerSentencesTest, OrcaRowsAndEndPoints) {
  const std::string pos = "5930.000,N,00515.000,E,";
  std::string row2 = "$DNCN,2,";
  for (int k = 0; k < 5; ++k) row2 += k == 3 ? "0000.000,N,00000.000,E," : pos;
  row2 += "7\r\n";
  Streamers.points[8] = {1, 1};
  Send(row2);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorOrcaStreamers], kOrcaStreamerTimeoutS);
  for (int i : {5, 6, 7, 9}) EXPECT_EQ(Streamers.points[i], (StreamerPoint_typ{5.25, 59.5})) << i;
  EXPECT_EQ(Streamers.points[8], (StreamerPoint_typ{1, 1})) << "a (0, 0) position leaves its point";

  struct Case {
    const char* address;
    int point;  // -1: none
  };
  const Case cases[] = {{"$DNPSR", 120}, {"$DNPST", 121}, {"$DNPET", 122}, {"$DNPER", 123}, {"$DNPSX", -1},
                        {"$DNPES", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Streamers = Streamers_typ{};
    Send(std::string(c.address) + ",1,6000.000,S,01030.500,W\r\n");
    for (int i = 0; i < kStreamerPointCount; ++i)
      EXPECT_EQ(Streamers.points[i], i == c.point ? (StreamerPoint_typ{-(10 + 30.5 / 60), -60}) : StreamerPoint_typ{})
          << i;
  }
  for (int s = 0; s < kOrcaStreamerTimeoutS; ++s) CountDownSensorTimeouts();
  Send("$DNPSR,1,6000.000,S,01030.500,W\r\n");
  for (int s = 0; s < kOrcaStreamerTimeoutS; ++s) CountDownSensorTimeouts();
  EXPECT_EQ(Streamers.points[120], (StreamerPoint_typ{0, 0}));
}

TEST_F(BearingStreamerSentencesTest, UserDataSentencesGoToTheUserDatabase) {
  std::vector<std::string> lines;
  int redraws = 0;
  BearingInput.receiveUserData = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  BearingInput.requestOverlayRedraw = [&] { ++redraws; };
  SendSum("$PKVRS,5,5930.000,N,00515.000,E,1,Buoy");
  SendSum("$PKVRP,8,5930.000,N,00515.000,E,10,20,150");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "$PKVRS,5,5930.000,N,00515.000,E,1,Buoy");
  EXPECT_EQ(lines[1], "$PKVRP,8,5930.000,N,00515.000,E,10,20,150");
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(UnhandledSentenceCounts[90], 0u);
}

}  // namespace
