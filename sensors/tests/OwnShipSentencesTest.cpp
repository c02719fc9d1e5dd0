#include "sensors/OwnShipSentences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SensorTestSupport.h"
#include "sensors/SentenceRefusals.h"
#include "platform/zeza/Geodesy.h"

using namespace kovren;
using kovren::testing::SensorTest;

namespace {

struct Case {
  const char* body;   // sentence without checksum
  bool applies;       // whether it changes what `changed` looks at
};

class OwnShipSentencesTest : public SensorTest {
 protected:
  // Runs every case on a fresh state: a case that applies must change
  // the state, and must not with a bad checksum; a case that does not
  // apply must leave it unchanged.
  void RunFamily(const std::vector<Case>& cases, const std::function<void()>& configure,
                 const std::function<bool()>& changed, int channel = 0) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.body);
      TearDown();
      SetUp();
      configure();
      Feed(channel, S(c.body));
      EXPECT_EQ(changed(), c.applies);
      if (!c.applies) continue;
      TearDown();
      SetUp();
      configure();
      Feed(channel, BadSum(c.body));
      EXPECT_FALSE(changed()) << "accepted with a bad checksum";
    }
  }
  static double Lat(int k) { return nrm2deg(PositionSources[k].pos.y); }
  static double Lon(int k) { return nrm2deg(PositionSources[k].pos.x); }
};

// ---- refusals -------------------------------------------------------------

// A position sentence refused for its contents is counted with what was
// wrong and where.
TEST_F(OwnShipSentencesTest, RefusedPositionSentencesSayWhatAndWhere) {
  struct R {
    const char* body;
    int code;
    Sentence sentence;
    const char* reason;
  };
  const R cases[] = {
      {"$GPGGA,123519,,N,01131.000,E,1,08,0.9,,M,,M,,", 1, Sentence::Gga, "GGA field 2: no valid position"},
      {"$GPGGA,123519,4867.038,N,01131.000,E,1,08,0.9,,M,,M,,", 1, Sentence::Gga,
       "GGA field 2: not degrees and minutes"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,x8,0.9,,M,,M,,", 1, Sentence::Gga,
       "GGA field 7: not a whole number"},
      {"$GPGGA,1235,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,", 1, Sentence::Gga, "GGA field 1: not a time"},
      {"$GPGLL,4807.038,N,,E,123519,A,A", 2, Sentence::Gll, "GLL field 1: no valid position"},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,361.0,230394,003.1,W,A", 3, Sentence::Rmc,
       "RMC field 8: not an angle"},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,2303,003.1,W,A", 3, Sentence::Rmc,
       "RMC field 9: not a date"},
  };
  for (const R& c : cases) {
    SCOPED_TRACE(c.body);
    TearDown();
    SetUp();
    Entry(kEntryPosition1, 1, c.code);
    const uint64_t before = RefusalsOf(c.sentence).count;
    EXPECT_EQ(Feed(0, S(c.body)), 0u);
    EXPECT_EQ(RefusalsOf(c.sentence).count, before + 1);
    EXPECT_EQ(RefusalsOf(c.sentence).lastReason, c.reason);
  }
}

// ---- positions ------------------------------------------------------------

TEST_F(OwnShipSentencesTest, PositionSentences) {
  struct P { const char* body; int code; bool applies; double lat, lon; int quality; };
  const P cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 1, true, 48.1173, 11.5167, 1},
      {"$GPGGA,123519,4807.038,S,01131.000,W,2,08,0.9,545.4,M,46.9,M,,", 1, true, -48.1173, -11.5167, 2},
      {"$GPGGA,123519,4800.000,N,01131.000,E,1,08,0.9,,M,,M,,", 1, true, 48.0, 11.5167, 1},
      {"$GPGGA,123519,4800.000,N,01100.000,E,1,08,0.9,,M,,M,,", 1, true, 48.0, 11.0, 1},  // whole degrees
      {"$GPGGA,123519,8500.000,N,18000.000,W,1,08,0.9,,M,,M,,", 1, true, 85.0, -180.0, 1},
      {"$GPGGA,123519,8500.000,S,01131.000,E,1,08,0.9,,M,,M,,", 1, true, -85.0, 11.5167, 1},
      {"$GPGGA,123519,8530.000,N,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // beyond 85
      {"$GPGGA,123519,9000.000,S,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // no fix
      {"$GPGGA,123519,4807.038,N,01131.000,E,6,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // estimated
      {"$GPGGA,123519,,N,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},           // missing field
      {"$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // hemisphere
      {"$GPGGA,123519,4867.038,N,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // minutes >= 60
      {"$GPGGA,123519,9100.000,N,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // latitude 91
      {"$GPGGA,123519,0000.000,N,00000.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // (0, 0)
      {"$GPGGA,123519,48A7.038,N,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},   // not a number
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,x8,0.9,,M,,M,,", 1, false, 0, 0, 0},   // satellites
      {"$GPGGA,1235,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,", 1, false, 0, 0, 0},     // time
      {"$GPGNS,123519,4807.038,N,01131.000,E,AN,08,0.9,545.4,46.9,,,S", 0, true, 48.1173, 11.5167, 1},
      {"$GNGNS,123519,4807.038,N,01131.000,E,ND,08,0.9,545.4,46.9,,,S", 0, true, 48.1173, 11.5167, 2},
      {"$GNGNS,123519,4807.038,N,01131.000,E,DN,08,0.9,545.4,46.9,,,V", 0, true, 48.1173, 11.5167, 2},
      {"$GPGLL,4807.038,N,01131.000,E,123519,A,A", 2, true, 48.1173, 11.5167, 1},
      {"$GPGLL,4807.038,N,01131.000,E,123519,A,D", 2, true, 48.1173, 11.5167, 2},
      {"$GPGLL,4807.038,N,01131.000,E,123519,A", 2, true, 48.1173, 11.5167, 1},      // no mode: 'A'
      {"$GPGLL,4800.000,N,01100.000,E,123519,A,A", 2, true, 48.0, 11.0, 1},          // whole degrees
      {"$GPGLL,4807.038,N,01131.000,E,123519,A,E", 2, false, 0, 0, 0},               // estimated mode
      {"$GPGLL,4807.038,N,,E,123519,A,A", 2, false, 0, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", 3, true, 48.1173, 11.5167, 1},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", 3, true, 48.1173, 11.5167, 1},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,D,S", 3, true, 48.1173, 11.5167, 2},
      {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", 3, false, 0, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,361.0,230394,003.1,W,A", 3, false, 0, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,2303,003.1,W,A", 3, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<Case> one{{c.body, c.applies}};
    RunFamily(
        one, [&] { Entry(kEntryPosition1, 1, c.code); OwnShipState.ownSourceIndex = 0; },
        [&] { return PositionSources[0].pos != GeoPoint{}; });
    if (!c.applies) continue;
    SCOPED_TRACE(c.body);
    TearDown();
    SetUp();
    Entry(kEntryPosition1, 1, c.code);
    OwnShipState.ownSourceIndex = 0;
    EXPECT_EQ(Feed(0, S(c.body)), kInputPrimaryFix);
    EXPECT_NEAR(Lat(0), c.lat, 1e-4);
    EXPECT_NEAR(Lon(0), c.lon, 1e-4);
    EXPECT_EQ(PositionSources[0].fixQuality, c.quality);
    EXPECT_EQ(PositionSources[0].fixWord, std::string_view(c.body).substr(1, 2) == "GP" ? 1 : 6);
    EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorPosition1], 10);
  }
}

TEST_F(OwnShipSentencesTest, PositionRecordFields) {
  Entry(kEntryPosition1, 1, 1);
  OwnShipState.ownSourceIndex = 0;
  Feed(0, S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  EXPECT_EQ(PositionSources[0].fixByte2, 8);
  EXPECT_DOUBLE_EQ(PositionSources[0].fixValue, 0.9);
  EXPECT_EQ(PositionSources[0].modeChar, ' ');
  EXPECT_STREQ(OwnShipState.positionText, "4807.038,N,01131.000,E");
  EXPECT_EQ(OwnShipState.utcHour, 12);
  EXPECT_EQ(OwnShipState.utcMinute, 35);
  EXPECT_EQ(OwnShipState.utcSecond, 19);
  EXPECT_EQ(PositionSources[0].frozen, 0);
  Feed(0, S("$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  EXPECT_EQ(PositionSources[0].frozen, 1);

  Entry(kEntryPosition1, 1, 0);
  Feed(0, S("$GPGNS,123519,4807.038,N,01131.000,E,AN,08,0.9,545.4,46.9,,,U"));
  EXPECT_EQ(PositionSources[0].modeChar, 'U');
  Feed(0, S("$GPGNS,123519,4807.038,N,01131.000,E,AN,08,0.9,545.4,46.9,,,X"));
  EXPECT_EQ(PositionSources[0].modeChar, ' ');
  // Mode N and N: no fix; the record says so and the sensor is not renewed.
  OwnShipState.sensorTimeouts[kSensorPosition1] = 3;
  Feed(0, S("$GPGNS,123519,4807.038,N,01131.000,E,NN,08,0.9,545.4,46.9,,,S"));
  EXPECT_EQ(PositionSources[0].fixQuality, 0);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorPosition1], 3);
}

TEST_F(OwnShipSentencesTest, SecondSensorIsStoredButNotPrimary) {
  Entry(kEntryPosition1, 1, 1);
  Entry(kEntryPosition2, 2, 1);
  OwnShipState.ownSourceIndex = 0;
  EXPECT_EQ(Feed(1, S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,")), 0u);
  EXPECT_NEAR(Lat(1), 48.1173, 1e-4);
  EXPECT_EQ(PositionSources[0].pos, GeoPoint{});
  EXPECT_STREQ(OwnShipState.positionText, "");
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorPosition2], 10);
}

TEST_F(OwnShipSentencesTest, NoFixOfPosition1WhileSensor2LivesIsRefused) {
  Entry(kEntryPosition1, 1, 0);
  OwnShipState.ownSourceIndex = 0;
  OwnShipState.sensorTimeouts[kSensorPosition2] = 5;
  // GNS with an empty mode field reads as "0": refused while Position 2 lives.
  Feed(0, S("$GPGNS,123519,4807.038,N,01131.000,E,,08,0.9,545.4,46.9,,,S"));
  EXPECT_EQ(PositionSources[0].pos, GeoPoint{});
}

TEST_F(OwnShipSentencesTest, RmcDateIsKeptEvenWithoutFix) {
  Entry(kEntryPosition1, 1, 3);
  Feed(0, S("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A"));
  EXPECT_EQ(OwnShipState.sensorDay, 23);
  EXPECT_EQ(OwnShipState.sensorMonth, 3);
  EXPECT_EQ(OwnShipState.sensorYear, 2094);
  EXPECT_EQ(PositionSources[0].pos, GeoPoint{});
}

TEST_F(OwnShipSentencesTest, Rmc2000GoesToPosition2AndCogSog2) {
  Entry(kEntryPosition2, 1, 5);
  Entry(kEntryCogSog2, 1, 14);
  OwnShipState.ownSourceIndex = 1;
  EXPECT_EQ(Feed(0, S("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,S")),
            kInputPrimaryFix);
  EXPECT_EQ(PositionSources[1].modeChar, 'S');
  EXPECT_FLOAT_EQ(PositionSources[1].cog, 84.4f);
  EXPECT_FLOAT_EQ(PositionSources[1].sog, 22.4f);
  EXPECT_EQ(PositionSources[1].cogMark, 'P');
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorCogSog2], 10);
}

TEST_F(OwnShipSentencesTest, InsVetoesPositionsOnTheInsPort) {
  Entry(kEntryPosition1, 1, 1);
  Settings.tc_ap_type = 2;
  Settings.ins_port = 1;
  NsrStatusInUse.validity = 70;
  NsrStatusInUse.marks[kNsrPositionMark] = 'F';
  OwnShipState.ownSourceIndex = 0;
  const std::string gga = S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,");
  Feed(0, gga);
  EXPECT_EQ(PositionSources[0].pos, GeoPoint{});
  NsrStatusInUse.marks[kNsrPositionMark] = 'P';
  Feed(0, gga);
  EXPECT_NE(PositionSources[0].pos, GeoPoint{});
  // The INS falling silent (count below 0) ends the veto.
  PositionSources[0] = PosSource_typ{};
  NsrStatusInUse.marks[kNsrPositionMark] = 'D';
  NsrStatusInUse.validity = -1;
  Feed(0, gga);
  EXPECT_NE(PositionSources[0].pos, GeoPoint{});
}

// ---- course and speed over ground ----------------------------------------------

TEST_F(OwnShipSentencesTest, CourseAndSpeedSentences) {
  auto configure = [] {
    Entry(kEntryCogSog1, 1, 10);
    PositionSources[0].fixQuality = 1;
  };
  auto changed = [] { return PositionSources[0].cog != 0 || PositionSources[0].sog != 0; };
  RunFamily({{"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A", true},
             {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,D", true},
             {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", true},
             {"$GPVTG,054.7,T,034.4,M,005.5,K,010.2,K,A", false},   // unit
             {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,E", false},   // estimated
             {"$GPVTG,360.1,T,034.4,M,005.5,N,010.2,K,A", false},   // course
             {"$GPVTG,,T,034.4,M,005.5,N,010.2,K,A", false},        // no course
             {"$GPVTG,05x.7,T,034.4,M,005.5,N,010.2,K,A", false}},  // not a number
            configure, changed);
  // Without a fix in record 0 the course is not taken.
  TearDown();
  SetUp();
  Entry(kEntryCogSog1, 1, 10);
  Feed(0, S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
  EXPECT_FLOAT_EQ(PositionSources[0].cog, 0.0f);

  RunFamily({{"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", true},
             {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,N", false},
             {"$GPRMC,123519,A,4807.038,N,01131.000,E,,084.4,230394,003.1,W,A", false}},
            [] { Entry(kEntryCogSog1, 1, 11); PositionSources[0].fixQuality = 1; }, changed);
  RunFamily({{"$RAOSD,035.0,A,054.7,T,005.5,B,,,N", true},
             {"$RAOSD,035.0,A,361.0,T,005.5,B,,,N", false},
             {"$RAOSD,035.0,A,054.7,T,5.5.5,B,,,N", false}},
            [] { Entry(kEntryCogSog1, 1, 12); PositionSources[0].fixQuality = 1; }, changed);
  TearDown();
  SetUp();
  Entry(kEntryCogSog1, 1, 12);
  PositionSources[0].fixQuality = 1;
  Feed(0, S("$RAOSD,035.0,A,054.7,T,005.5,B,,,N"));
  EXPECT_EQ(PositionSources[0].cogMark, 'T');
  EXPECT_EQ(PositionSources[0].sogMark, 'B');
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorCogSog1], 10);
}

// ---- heading -------------------------------------------------------------------

TEST_F(OwnShipSentencesTest, HeadingSentences) {
  auto changed = [] { return OwnShipState.headingValid == 10; };
  RunFamily({{"$HEHDT,123.4,T", true},
             {"$HCHDT,123.4,T", false},     // magnetic compass talker
             {"$GPHDT,123.4,T", false},     // not a heading sensor talker
             {"$HEHDT,,T", false},          // empty heading
             {"$HEHDT,360.5,T", false},
             {"$HEHDT,123.4,M", false},
             {"$HEHDT,12x,T", false}},
            [] { Entry(kEntryHeading1, 1, 20); }, changed);
  RunFamily({{"$HETHS,123.4,A", true}, {"$HETHS,123.4,E", false}, {"$HETHS,123.4,V", false}},
            [] { Entry(kEntryHeading1, 1, 24); }, changed);
  RunFamily({{"$VWVHW,123.4,T,120.0,M,10.5,N,19.4,K", true},
             {"$VWVHW,,T,120.0,M,10.5,N,19.4,K", false},
             {"$VWVHW,400.0,T,120.0,M,10.5,N,19.4,K", false}},
            [] { Entry(kEntryHeading1, 1, 22); }, changed);
  RunFamily({{"$RAOSD,123.4,A,054.7,T,005.5,B,,,N", true},
             {"$RAOSD,123.4,V,054.7,T,005.5,B,,,N", false}},
            [] { Entry(kEntryHeading1, 1, 21); }, changed);
}

// The docking window's heading instrument is shown each own heading as it
// arrives (turned when mounted backwards), never a secondary one.
TEST_F(OwnShipSentencesTest, HeadingOfSecondSensorAndBackwardMounting) {
  std::vector<float> docking;
  OwnShipSentenceLink.showDockingHeading = [&](float h) { docking.push_back(h); };
  Entry(kEntryHeading1, 1, 20);
  Entry(kEntryHeading2, 2, 20);
  OwnShipState.sensorTimeouts[kSensorHeading1] = 5;
  EXPECT_EQ(Feed(1, S("$HEHDT,200.0,T")), 0u);
  EXPECT_FLOAT_EQ(OwnShipState.secondaryHeading, 200.0f);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 0.0f);
  // Exactly 0: timed out this second, Heading 2 waits.
  OwnShipState.sensorTimeouts[kSensorHeading1] = 0;
  EXPECT_EQ(Feed(1, S("$HEHDT,201.0,T")), 0u);
  EXPECT_TRUE(docking.empty());
  OwnShipState.sensorTimeouts[kSensorHeading1] = -1;
  Settings.backward = true;
  EXPECT_EQ(Feed(1, S("$HEHDT,200.0,T")), kInputHeadingUpdated);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 20.0f);
  EXPECT_EQ(docking, std::vector<float>{20.0f});
  OwnShipSentenceLink.showDockingHeading = nullptr;
  EXPECT_FLOAT_EQ(OwnShipState.headingForConversion, 20.0f);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorHeading2], 10);
  // The IEC 61162-450 input takes any talker but a magnetic compass.
  Entry(kEntryHeading1, kIec450PortNumber, 20);
  Feed(kIec450Channel, S("$GPHDT,100.0,T"));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 280.0f);
  Feed(kIec450Channel, S("$HCHDT,110.0,T"));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 280.0f);
}

// ---- speed through water ---------------------------------------------------------

TEST_F(OwnShipSentencesTest, WaterSpeedSentences) {
  auto changed = [] { return OwnShipState.stwValid == 10; };
  RunFamily({{"$VWVHW,,T,,M,10.5,N,19.4,K", true},
             {"$VWVHW,,T,,M,10.5,K,19.4,K", false},
             {"$VWVHW,,T,,M,,N,19.4,K", false},
             {"$VWVHW,,T,,M,1O.5,N,19.4,K", false}},
            [] { Entry(kEntryWaterSpeed, 1, 40); }, changed);
  RunFamily({{"$VDVBW,10.5,0.2,A,10.4,0.1,A,0.0,A,0.0,A", true},
             {"$VDVBW,10.5,0.2,V,10.4,0.1,A,0.0,A,0.0,A", false},
             {"$VDVBW,x,0.2,A,10.4,0.1,A,0.0,A,0.0,A", false}},
            [] { Entry(kEntryWaterSpeed, 1, 42); }, changed);
  RunFamily({{"$RAOSD,035.0,A,054.7,W,005.5,W,,,N", true},
             {"$RAOSD,035.0,A,054.7,W,005.5,B,,,N", false},
             {"$RAOSD,035.0,A,054.7,W,005.5,W,,,K", false}},
            [] { Entry(kEntryWaterSpeed, 1, 41); }, changed);
  RunFamily({{"$PKVRC,1,2,10.5,25.0,0,45.0,7.5", true}, {"$PKVRC,1,2,,25.0,0,45.0,7.5", false}},
            [] { Entry(kEntryWaterSpeed, 1, 43); }, changed);
}

TEST_F(OwnShipSentencesTest, WaterSpeedReturnClearsItsAlerts) {
  Entry(kEntryWaterSpeed, 1, 40);
  Alerts().RaiseAlert(1276, 276, "");
  Alerts().RaiseAlert(1529, 529, "");
  Feed(0, S("$VWVHW,,T,,M,10.5,N,19.4,K"));
  EXPECT_FALSE(Alerts().GetAlert(1276, 276)->active);
  EXPECT_FALSE(Alerts().GetAlert(1529, 529)->active);
  EXPECT_FLOAT_EQ(OwnShipState.speedThroughWater, 10.5f);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorWaterSpeed], 10);
}

TEST_F(OwnShipSentencesTest, VbwGroundSpeedsWaitForTheFirstNonzeroValue) {
  Entry(kEntryWaterSpeed, 1, 42);
  Feed(0, S("$VDVBW,10.5,0.2,A,0.0,0.1,A,0.0,A,0.3,A"));
  EXPECT_EQ(OwnShipState.groundSpeedLongValid, -1);  // still never nonzero
  EXPECT_EQ(OwnShipState.groundSpeedTransValid, 10);
  EXPECT_FLOAT_EQ(OwnShipState.groundSpeedTrans, 0.1f);
  EXPECT_EQ(OwnShipState.groundSpeedSternTransValid, 10);
  Feed(0, S("$VDVBW,10.5,0.2,A,9.0,0.0,A,0.0,A,0.3,V"));
  EXPECT_EQ(OwnShipState.groundSpeedLongValid, 10);
  EXPECT_FLOAT_EQ(OwnShipState.groundSpeedLong, 9.0f);
  EXPECT_FLOAT_EQ(OwnShipState.groundSpeedTrans, 0.0f);  // armed: zero is stored now
}

// ---- depth -------------------------------------------------------------------------

TEST_F(OwnShipSentencesTest, DepthSentences) {
  auto changed = [] { return OwnShipState.depthValid == 30; };
  RunFamily({{"$SDDPT,12.5,0.5", true}, {"$SDDPT,,0.5", false}, {"$SDDPT,12.5,x", false}},
            [] { Entry(kEntryDepth, 1, 30); }, changed);
  RunFamily({{"$SDDBT,41.0,f,12.5,M,6.8,F", true}, {"$SDDBT,,f,,M,,F", false}, {"$SDDBT,41,f,1-2,M,,F", false}},
            [] { Entry(kEntryDepth, 1, 31); }, changed);
  RunFamily({{"$PKVRC,1,2,10.5,25.0,0,45.0,7.5", true}, {"$PKVRC,1,2,10.5,,0,45.0,7.5", false}},
            [] { Entry(kEntryDepth, 1, 32); }, changed);
}

TEST_F(OwnShipSentencesTest, DepthBelowSurface) {
  Entry(kEntryDepth, 1, 30);
  Settings.boat_transducer = 20;  // 2.0 m above the keel
  Settings.draught = 55;          // 5.5 m
  Feed(0, S("$SDDPT,10.0,0.5"));
  EXPECT_NEAR(OwnShipState.depthBelowSurface, 10.0 - 2.0 + 5.5, 1e-5);
  EXPECT_FALSE(Alerts().GetAlert(1552, 552));
  Feed(0, S("$SDDPT,10.0,-2.0"));
  EXPECT_FALSE(Alerts().GetAlert(1552, 552));
  Feed(0, S("$SDDPT,10.0,-1.5"));
  EXPECT_NEAR(OwnShipState.depthBelowSurface, 10.0 - 1.5 + 5.5, 1e-5);
  ASSERT_TRUE(Alerts().GetAlert(1552, 552));
  EXPECT_EQ(Alerts().GetAlert(1552, 552)->text, "Sounder position mismatch in Setup/Sounder");

  Entry(kEntryDepth, 1, 31);
  Feed(0, S("$SDDBT,,f,,M,5.0,F"));
  EXPECT_NEAR(OwnShipState.depthBelowSurface, 5.0 * 1.8288 - 2.0 + 5.5, 1e-5);
  Feed(0, S("$SDDBT,10.0,f,,M,,F"));
  EXPECT_NEAR(OwnShipState.depthBelowSurface, 3.048 - 2.0 + 5.5, 1e-5);
}

// ---- wind, time, datum and the rest ---------------------------------------------

TEST_F(OwnShipSentencesTest, WindSentences) {
  Entry(kEntryRelWind, 1);
  OwnShipState.heading = 90;
  Feed(0, S("$WIMWV,0.0,R,10.0,M,A"));
  EXPECT_FLOAT_EQ(OwnShipState.windSpeed, 10.0f);
  EXPECT_NEAR(OwnShipState.trueWindSpeed, 10.0, 1e-4);
  EXPECT_NEAR(OwnShipState.trueWindDirection, 90.0, 1e-4);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorWind], 30);
  Feed(0, S("$WIMWV,45.0,T,10.0,N,A"));
  EXPECT_NEAR(OwnShipState.windSpeed, 5.144, 1e-5);
  Feed(0, S("$WIMWV,45.0,T,10.0,K,A"));
  EXPECT_NEAR(OwnShipState.windSpeed, 2.778, 1e-5);
  Feed(0, S("$WIMWV,45.0,T,10.0,X,A"));
  EXPECT_NEAR(OwnShipState.windSpeed, 2.778, 1e-5);  // unknown unit keeps the speed
  // A void reading stores its angle only.
  Feed(0, S("$WIMWV,120.0,R,50.0,M,V"));
  EXPECT_FLOAT_EQ(OwnShipState.windAngle, 120.0f);
  EXPECT_NEAR(OwnShipState.windSpeed, 2.778, 1e-5);
  // From another port nothing.
  Feed(1, S("$WIMWV,10.0,R,50.0,M,A"));
  EXPECT_FLOAT_EQ(OwnShipState.windAngle, 120.0f);
  Feed(0, S("$WIMWV,1x0.0,R,50.0,M,A"));
  EXPECT_FLOAT_EQ(OwnShipState.windAngle, 120.0f);
}

TEST_F(OwnShipSentencesTest, PkvrcWindGoesWithDepthAndWindPort) {
  Entry(kEntryDepth, 1, 32);
  Entry(kEntryRelWind, 1);
  Feed(0, S("$PKVRC,1,2,10.5,25.0,0,45.0,7.5"));
  EXPECT_FLOAT_EQ(OwnShipState.depthBelowSurface, 25.0f);
  EXPECT_FLOAT_EQ(OwnShipState.trueWindDirection, 45.0f);
  EXPECT_FLOAT_EQ(OwnShipState.trueWindSpeed, 7.5f);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorWind], 30);
}

TEST_F(OwnShipSentencesTest, TimeAndDate) {
  Entry(kEntryPosition1, 1, 1);
  Feed(0, S("$GPZDA,235960.50,31,12,2041,00,00"));
  EXPECT_EQ(OwnShipState.utcHour, 23);
  EXPECT_EQ(OwnShipState.utcMinute, 59);
  EXPECT_EQ(OwnShipState.utcSecond, 59);
  EXPECT_EQ(OwnShipState.sensorYear, 2041);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorTime], 10);
  // Field-bad and foreign ones change nothing.
  Feed(0, S("$GPZDA,101010,3x,12,2041,00,00"));
  Feed(0, S("$GPZDA,101010,31,13,2041,00,00"));
  Feed(1, S("$GPZDA,101010,31,12,2041,00,00"));
  Feed(0, BadSum("$GPZDA,101010,31,12,2041,00,00"));
  EXPECT_EQ(OwnShipState.utcHour, 23);
  // Position 2's ZDA counts while Position 1 is silent.
  Entry(kEntryPosition2, 2, 1);
  OwnShipState.sensorTimeouts[kSensorPosition1] = 0;
  Feed(1, S("$GPZDA,101010,31,12,2041,00,00"));
  EXPECT_EQ(OwnShipState.utcHour, 23);
  OwnShipState.sensorTimeouts[kSensorPosition1] = -1;
  Feed(1, S("$GPZDA,101010,31,12,2041,00,00"));
  EXPECT_EQ(OwnShipState.utcHour, 10);
}

TEST_F(OwnShipSentencesTest, DatumAlerts) {
  Entry(kEntryPosition1, 1, 1);
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  Feed(0, S("$GPDTM,W72,,0.0,N,0.0,E,0.0,W84"));
  EXPECT_EQ(OwnShipState.datumCorrect[0], 0);
  ASSERT_TRUE(Alerts().GetAlert(1265, 265));
  EXPECT_TRUE(Alerts().GetAlert(1265, 265)->active);
  Feed(0, S("$GPDTM,W84,,0.0,N,0.0,E,0.0,W84"));
  EXPECT_EQ(OwnShipState.datumCorrect[0], 1);
  EXPECT_FALSE(Alerts().GetAlert(1265, 265)->active);
}

TEST_F(OwnShipSentencesTest, RateOfTurnRudderTemperatureAndCurrent) {
  Entry(kEntryHeading1, 1, 20);
  Entry(kEntryHeading2, 2, 20);
  OwnShipState.sensorTimeouts[kSensorHeading2] = 5;
  Feed(0, S("$HEROT,-12.5,A"));  // Heading 2 alive on another port: refused
  EXPECT_FLOAT_EQ(OwnShipState.rateOfTurn, 0.0f);
  OwnShipState.sensorTimeouts[kSensorHeading2] = 0;
  Feed(0, S("$HEROT,-12.5,A"));
  EXPECT_FLOAT_EQ(OwnShipState.rateOfTurn, -12.5f);
  EXPECT_EQ(OwnShipState.rotValid, 20);
  Feed(0, S("$HEROT,-13.5,V"));
  EXPECT_FLOAT_EQ(OwnShipState.rateOfTurn, -12.5f);

  Feed(3, S("$AGRSA,10.5,A,-3.0,A"));
  EXPECT_FLOAT_EQ(OwnShipState.rudderAngle, 10.5f);
  EXPECT_FLOAT_EQ(OwnShipState.rudderAngle2, -3.0f);
  Feed(3, S("$AGRSA,11.5,V,-4.0,A"));
  EXPECT_FLOAT_EQ(OwnShipState.rudderAngle, 10.5f);
  EXPECT_FLOAT_EQ(OwnShipState.rudderAngle2, -4.0f);

  Feed(4, S("$YXMTW,17.5,C"));
  EXPECT_FLOAT_EQ(OwnShipState.waterTemperature, 17.5f);
  Feed(4, S("$YXMTW,,C"));
  EXPECT_FLOAT_EQ(OwnShipState.waterTemperature, 17.5f);

  Feed(5, S("$VMVDR,045.0,T,040.0,M,1.5,N"));
  EXPECT_DOUBLE_EQ(OwnShipState.currentSet, 45.0);
  EXPECT_DOUBLE_EQ(OwnShipState.currentDrift, 1.5);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorSetAndDrift], 10);
  Feed(5, S("$VMVDR,050.0,M,040.0,M,1.5,N"));
  EXPECT_DOUBLE_EQ(OwnShipState.currentSet, 45.0);
}

}  // namespace
