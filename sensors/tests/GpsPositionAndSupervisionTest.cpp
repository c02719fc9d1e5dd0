#include <gtest/gtest.h>

#include <vector>

#include "SensorTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/WindConversion.h"

using namespace kovren;
using kovren::testing::SensorTest;

namespace {

class GpsPositionTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    Entry(kEntryPosition1, 1, 1);
    OwnShipState.ownSourceIndex = 0;
    Settings.gps_sets_clock = true;
    SetGpsClockAccess([this] { return clock_; },
                      [this](const util::SYSTEMTIME& t) {
                        written_.push_back(t);
                        clock_ = t;
                        return true;
                      });
  }
  static util::SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
    util::SYSTEMTIME t;
    t.wYear = uint16_t(y);
    t.wMonth = uint16_t(mo);
    t.wDay = uint16_t(d);
    t.wHour = uint16_t(h);
    t.wMinute = uint16_t(mi);
    t.wSecond = uint16_t(s);
    return t;
  }
  void Gga(const char* hhmmss) {
    Feed(0, S(std::string("$GPGGA,") + hhmmss + ",4807.038,N,01131.000,E,1,08,0.9,,M,,M,,"));
  }
  static bool Same(const util::SYSTEMTIME& a, const util::SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
  }
  util::SYSTEMTIME clock_ = Time(2024, 5, 1, 12, 0, 7);
  std::vector<util::SYSTEMTIME> written_;
};

TEST(ValidateParsedPositionTest, Limits) {
  struct Case { int latDeg; double latMin; char ns; int lonDeg; double lonMin; char ew; bool ok; };
  const Case cases[] = {
      {85, 0, 'N', 10, 0, 'E', true},     // 85 degrees is the last latitude taken
      {85, 0.01, 'N', 10, 0, 'E', false},
      {85, 30, 'S', 10, 0, 'E', false},
      {90, 0, 'S', 10, 0, 'E', false},
      {90, 0.5, 'N', 10, 0, 'E', false},
      {91, 0, 'N', 10, 0, 'E', false},
      {0, 0, 'N', 0, 0, 'E', false},      // (0, 0): no position
      {0, 0, 'N', 0, 0.001, 'E', true},
      {10, 0, 'N', 180, 0, 'W', true},
      {10, 0, 'N', 180, 0.1, 'W', false},
      {10, 60, 'N', 10, 0, 'E', false},   // minutes must be below 60
      {10, -1, 'N', 10, 0, 'E', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.latDeg * 100 + c.latMin);
    ParsedPositions[3] = ParsedPosition_typ{c.latDeg, c.latMin, c.ns, c.lonDeg, c.lonMin, c.ew, {}};
    double lon = 0, lat = 0;
    EXPECT_EQ(ValidateParsedPosition(3, lon, lat), c.ok);
  }
  ParsedPositions[3] = ParsedPosition_typ{45, 30, 'S', 12, 15, 'W', {}};
  double lon = 0, lat = 0;
  ASSERT_TRUE(ValidateParsedPosition(3, lon, lat));
  EXPECT_DOUBLE_EQ(lat, -45.5);
  EXPECT_DOUBLE_EQ(lon, -12.25);
  EXPECT_EQ(ParsedPositions[3].nrm.y, deg2nrm(-45.5));
  EXPECT_FALSE(ValidateParsedPosition(kParsedPositionSlots, lon, lat));
  EXPECT_TRUE(IsAngleInvalid(360.5f));
  EXPECT_TRUE(IsAngleInvalid(-0.1f));
  EXPECT_FALSE(IsAngleInvalid(360.0f));
}

TEST_F(GpsPositionTest, ClockIsSetAtFullHoursWhenMoreThanFiveSecondsOff) {
  Gga("120000");  // the clock is 7 s off
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_TRUE(Same(written_[0], Time(2024, 5, 1, 12, 0, 0)));
  clock_ = Time(2024, 5, 1, 13, 0, 5);
  Gga("130000");  // 5 s off: left alone
  EXPECT_EQ(written_.size(), 1u);
  clock_ = Time(2024, 5, 1, 14, 20, 0);
  Gga("141500");  // not a full hour: nothing
  EXPECT_EQ(written_.size(), 1u);
  clock_ = Time(2024, 5, 1, 1, 0, 30);
  Gga("010000");  // 01:00 is outside 02:00..22:00
  EXPECT_EQ(written_.size(), 1u);
}

TEST_F(GpsPositionTest, DateIsAppliedOnceWithFourDigitYears) {
  OwnShipState.sensorDay = 2;
  OwnShipState.sensorMonth = 3;
  OwnShipState.sensorYear = 18;  // two digits: 2018
  Gga("101010");
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_TRUE(Same(written_[0], Time(2018, 3, 2, 10, 10, 10)));
  EXPECT_EQ(OwnShipState.sensorYear, 2018);
  EXPECT_TRUE(OwnShipState.sensorDateApplied);
  Gga("101520");  // date applied, not a full hour
  EXPECT_EQ(written_.size(), 1u);

  // A year past 2037 is a year like any other.
  OwnShipState.sensorDateApplied = false;
  OwnShipState.sensorDay = 15;
  OwnShipState.sensorMonth = 1;
  OwnShipState.sensorYear = 2041;
  Gga("101600");
  ASSERT_EQ(written_.size(), 2u);
  EXPECT_EQ(written_[1].wYear, 2041);
}

TEST_F(GpsPositionTest, CorrectionAcrossMidnightKeepsTheNearestDay) {
  // The clock is three hours ahead, already past midnight: the 22:00 fix
  // belongs to the day before, not to the clock's day.
  clock_ = Time(2024, 5, 2, 1, 0, 0);
  Gga("220000");
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_TRUE(Same(written_[0], Time(2024, 5, 1, 22, 0, 0)));
  // The clock is behind, still before midnight: 02:00 is the next day.
  clock_ = Time(2024, 5, 1, 23, 0, 0);
  Gga("020000");
  ASSERT_EQ(written_.size(), 2u);
  EXPECT_TRUE(Same(written_[1], Time(2024, 5, 2, 2, 0, 0)));
}

TEST_F(GpsPositionTest, ClockIsLeftAloneUnlessConfigured) {
  Settings.gps_sets_clock = false;
  OwnShipState.sensorDay = 2;
  OwnShipState.sensorMonth = 3;
  OwnShipState.sensorYear = 2018;
  Gga("120000");
  EXPECT_TRUE(written_.empty());
  // The satellite count is never touched by the clock check.
  EXPECT_EQ(PositionSources[0].fixByte2, 8);
}

TEST_F(GpsPositionTest, UtcFromPositionOnlyWhileNoZda) {
  OwnShipState.sensorTimeouts[kSensorTime] = 5;
  Gga("101010");
  EXPECT_EQ(OwnShipState.utcHour, 0);
  OwnShipState.sensorTimeouts[kSensorTime] = -1;
  Gga("101010");
  EXPECT_EQ(OwnShipState.utcHour, 10);
}

TEST(ConvertWindTest, RelativeAndTrue) {
  kovren::testing::ResetSensorGlobals();
  OwnShip_typ& o = OwnShipState;
  // Relative 10 m/s from ahead, ship still: true wind 10 m/s from the heading.
  o.heading = 90;
  o.ownSog = 0;
  o.windAngle = 0;
  o.windSpeed = 10;
  ConvertWind(true);
  EXPECT_NEAR(o.trueWindSpeed, 10, 1e-4);
  EXPECT_NEAR(o.trueWindDirection, 90, 1e-4);
  EXPECT_TRUE(o.windRelative);
  // All of the apparent wind is the ship's own motion: no true wind.
  o.heading = 0;
  o.ownSog = 10.0f / 0.5144f;
  o.windAngle = 0;
  o.windSpeed = 10;
  ConvertWind(true);
  EXPECT_NEAR(o.trueWindSpeed, 0, 1e-3);
  // A true reading gives the relative wind: 10 m/s from the beam, ship
  // still, heading 0: relative 90.
  o.ownSog = 0;
  o.windAngle = 90;
  o.windSpeed = 10;
  ConvertWind(false);
  EXPECT_FALSE(o.windRelative);
  EXPECT_NEAR(o.relativeWindSpeed, 10, 1e-4);
  EXPECT_NEAR(o.relativeWindAngle, 90, 1e-4);
  EXPECT_NEAR(o.trueWindDirection, 90, 1e-4);
  // Moving at 10 m/s north into a 10 m/s wind from 270: relative from
  // 315 at 14.14 m/s.
  o.ownSog = 10.0f / 0.5144f;
  o.windAngle = 270;
  ConvertWind(false);
  EXPECT_NEAR(o.relativeWindSpeed, 14.142, 1e-2);
  EXPECT_NEAR(o.relativeWindAngle, 315, 1e-2);
  kovren::testing::ResetSensorGlobals();
}

class SupervisionTest : public SensorTest {};

TEST_F(SupervisionTest, CountdownReportsALostSensorOnce) {
  SetSensorTimeout(kSensorHeading1, 10);
  EXPECT_TRUE(Alerts().GetSensorState(kSensorHeading1));
  const int changes = Alerts().SensorStateChanges(kSensorHeading1);
  for (int s = 0; s < 9; ++s) CountDownSensorTimeouts();
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorHeading1], 1);
  EXPECT_TRUE(Alerts().GetSensorState(kSensorHeading1));
  CountDownSensorTimeouts();
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorHeading1], 0);
  EXPECT_FALSE(Alerts().GetSensorState(kSensorHeading1));
  CountDownSensorTimeouts();
  CountDownSensorTimeouts();
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorHeading1], -1);
  EXPECT_EQ(Alerts().SensorStateChanges(kSensorHeading1), changes + 1);
  // The next sentence reports the sensor valid again before the counter is set.
  SetSensorTimeout(kSensorHeading1, 10);
  EXPECT_TRUE(Alerts().GetSensorState(kSensorHeading1));
}

TEST_F(SupervisionTest, HeadingEveryFiveSecondsStaysAlive) {
  Entry(kEntryHeading1, 1, 20);
  for (int s = 0; s < 60; ++s) {
    if (s % 5 == 0) Feed(0, S("$HEHDT,10.0,T"));
    CountDownSensorTimeouts();
    EXPECT_GT(OwnShipState.sensorTimeouts[kSensorHeading1], 0);
  }
}

TEST_F(SupervisionTest, StartValues) {
  for (int t = 0; t <= 20; ++t) {
    if (t == 17 || t == 19 || t == 18) continue;
    EXPECT_EQ(OwnShipState.sensorTimeouts[t], -1) << t;
  }
  EXPECT_EQ(OwnShipState.sensorTimeouts[17], 1);
  EXPECT_EQ(OwnShipState.sensorTimeouts[19], 1);
  EXPECT_EQ(OwnShipState.sensorTimeouts[18], 300);
  EXPECT_EQ(OwnShipState.groundSpeedLongValid, -1);
}

TEST_F(SupervisionTest, OperatorActivity) {
  OwnShipState.operatorInactivity = 5;
  NoteOperatorActivity(0);
  EXPECT_FALSE(OwnShipState.bnwasReport);
  OwnShipState.operatorInactivity = 10;
  NoteOperatorActivity(0);
  EXPECT_TRUE(OwnShipState.bnwasReport);
  EXPECT_EQ(OwnShipState.operatorInactivity, 0);
  OwnShipState.bnwasReport = false;
  OwnShipState.operatorInactivity = -1;
  NoteOperatorActivity(3);
  EXPECT_TRUE(OwnShipState.bnwasReport);
  OwnShipState.bnwasReport = false;
  OwnShipState.operatorInactivity = 20;
  NoteOperatorActivity(15);  // not an operator action
  EXPECT_FALSE(OwnShipState.bnwasReport);
  EXPECT_EQ(OwnShipState.operatorInactivity, 15);
}

}  // namespace
