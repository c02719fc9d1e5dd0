/*
 * Checks how the main window turns sensor records in PositionSources into the own-ship values in
 * OwnShipState. The choice of sources is tried first as a plain table of countdowns and expected
 * indices, then the copying of position and of course and speed is tried with indices given by
 * hand. Slot 2 holds dead reckoning and is filled by SetOwnPosition. The last test runs the whole
 * chain through UpdateOwnShipSources, from the sensor countdowns to the reseeded slot 2. Inputs
 * and results pass through globals, so each test starts by resetting them.
 */
#include <gtest/gtest.h>

#include "mainwindow/TForm1.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"

using namespace kovren;

namespace {

// The form is shared by the tests, so only the two globals are put back between them. The member
// initialiser fetches the form before SetUp runs, so whatever constructing it writes to these
// globals is wiped as well.
class OwnShipSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
  }
  // Latitude comes before longitude here, while GeoPoint takes longitude first. The fix fields are
  // derived from k so that a copied value tells its slot: k = 0 gives 1, 7 and 0.5, k = 1 gives 2,
  // 8 and 1.5.
  static void Record(int k, double lat, double lon, float cog, float sog) {
    PositionSources[k].pos = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
    PositionSources[k].cog = cog;
    PositionSources[k].sog = sog;
    PositionSources[k].fixQuality = uint8_t(k + 1);
    PositionSources[k].fixByte2 = uint8_t(7 + k);
    PositionSources[k].fixValue = 0.5 + k;
    PositionSources[k].fixWord = int16_t(k + 1);
    PositionSources[k].modeChar = 'S';
    PositionSources[k].cogMark = 'P';
    PositionSources[k].sogMark = 'P';
  }
  // The main window, made once for the test binary (as the program makes
  // it once).
  static TForm1& Form() {
    static TForm1* form = new TForm1(nullptr);
    return *form;
  }
  TForm1& form = Form();
};

TEST_F(OwnShipSourcesTest, ChoiceTable) {
  struct Case { int mode, c1, c2, k1, k2; OwnShipSourceChoice want; };
  // Above 0 a sensor is live, 0 is timed out and -1 was never heard. Modes 0 and 1 prefer that
  // sensor, fall back to the other live one, then to 2. Row two: mode 0 with c1 = 5 and c2 = 0
  // keeps sensor 0 and has no secondary.
  const Case cases[] = {
      {0, 5, 5, 5, 5, {0, 1, 0, 0, 1}},
      {0, 5, 0, 5, -1, {0, -1, 0, 0, -1}},
      {0, 0, 5, 0, 5, {1, -1, 1, 1, -1}},
      {0, 0, -1, -1, 0, {2, -1, -1, 2, -1}},
      {1, 5, 5, 5, 5, {1, 0, 1, 1, 0}},
      {1, 5, 0, 5, 0, {0, -1, 0, 0, -1}},
      {1, -1, -1, -1, -1, {2, -1, -1, 2, -1}},
      {2, 0, 5, -1, 0, {2, 0, -1, 2, 1}},   // dead reckoning: heard once is enough
      {2, -1, 0, -1, -1, {2, 1, -1, 2, -1}},
      {2, -1, -1, 5, 5, {2, -1, -1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.c1 << " " << c.c2 << " " << c.k1 << " " << c.k2);
    auto got = TForm1::ChooseOwnShipSources(c.mode, c.c1, c.c2, c.k1, c.k2);
    EXPECT_EQ(got.positionPrimary, c.want.positionPrimary);
    EXPECT_EQ(got.positionSecondary, c.want.positionSecondary);
    EXPECT_EQ(got.seedFrom, c.want.seedFrom);
    EXPECT_EQ(got.courseSpeedPrimary, c.want.courseSpeedPrimary);
    EXPECT_EQ(got.courseSpeedSecondary, c.want.courseSpeedSecondary);
  }
}

TEST_F(OwnShipSourcesTest, PositionSelection) {
  Record(0, 54.5, 10.25, 10, 5);
  Record(1, 55.5, 11.25, 20, 6);
  form.SelectPositionSources(0, 1);
  EXPECT_NEAR(OwnShipState.ownLat, 54.5, 1e-7);
  EXPECT_NEAR(OwnShipState.ownLon, 10.25, 1e-7);
  EXPECT_NEAR(OwnShipState.ownSecondaryLat, 55.5, 1e-7);
  EXPECT_EQ(OwnShipState.ownFixQuality, 1);
  EXPECT_EQ(OwnShipState.ownFixByte2, 7);
  EXPECT_FLOAT_EQ(OwnShipState.ownFixValue, 0.5f);
  EXPECT_EQ(OwnShipState.ownModeChar, 'S');
  EXPECT_EQ(OwnShipState.ownSourceIndex, 0);
  // Out of range: nothing changes.
  form.SelectPositionSources(5, 7);
  // An index out of range keeps the old values, unlike -1, which clears them.
  EXPECT_NEAR(OwnShipState.ownLat, 54.5, 1e-7);
  EXPECT_NEAR(OwnShipState.ownSecondaryLat, 55.5, 1e-7);
  // None: position, quality, talker and mode cleared; satellites and HDOP kept.
  form.SelectPositionSources(-1, -1);
  EXPECT_EQ(OwnShipState.ownLat, 0);
  EXPECT_EQ(OwnShipState.ownFixQuality, 0);
  EXPECT_EQ(OwnShipState.ownFixWord, 0);
  EXPECT_EQ(OwnShipState.ownModeChar, ' ');
  EXPECT_EQ(OwnShipState.ownFixByte2, 7);
  EXPECT_FLOAT_EQ(OwnShipState.ownFixValue, 0.5f);
  EXPECT_EQ(OwnShipState.ownSecondaryLat, 0);
}

TEST_F(OwnShipSourcesTest, CourseAndSpeedLimits) {
  Record(0, 54, 10, 359.9f, 102.2f);
  form.SelectCourseSpeedSources(0, -1);
  EXPECT_FLOAT_EQ(OwnShipState.ownCog, 359.9f);
  EXPECT_FLOAT_EQ(OwnShipState.ownSog, 102.2f);
  EXPECT_EQ(OwnShipState.ownCogMark, 'P');
  // Just past both limits: the refused course also keeps its mark 'D' from being taken.
  PositionSources[0].cog = 360.0f;
  PositionSources[0].sog = 102.3f;
  PositionSources[0].cogMark = 'D';
  form.SelectCourseSpeedSources(0, -1);
  EXPECT_FLOAT_EQ(OwnShipState.ownCog, 359.9f);
  EXPECT_FLOAT_EQ(OwnShipState.ownSog, 102.2f);
  EXPECT_EQ(OwnShipState.ownCogMark, 'P');
  // A negative own COG left from before is reset even when the new one is refused.
  OwnShipState.ownCog = -5;
  // Slot 0 still holds the refused 360, so the 0 can only come from the reset.
  form.SelectCourseSpeedSources(0, -1);
  EXPECT_FLOAT_EQ(OwnShipState.ownCog, 0);
  // Secondary -1 zeroes the secondary values; the reference course follows
  // the heading while it is fresh.
  OwnShipState.ownSecondaryCog = 12;
  OwnShipState.heading = 77;
  OwnShipState.headingValid = 3;
  form.SelectCourseSpeedSources(5, -1);
  EXPECT_EQ(OwnShipState.ownSecondaryCog, 0);
  EXPECT_FLOAT_EQ(OwnShipState.DisplayHeading, 77);
  OwnShipState.headingValid = 0;
  // With the heading stale the display falls back to the own course, which is 0 by now and so
  // can't be mistaken for 77.
  form.SelectCourseSpeedSources(5, 5);
  EXPECT_FLOAT_EQ(OwnShipState.DisplayHeading, OwnShipState.ownCog);
}

TEST_F(OwnShipSourcesTest, SeedingDeadReckoning) {
  const GeoPoint p{deg2nrm(10.0), deg2nrm(54.0)};
  OwnShipState.heading = 45;
  OwnShipState.headingValid = 5;
  OwnShipState.ownSog = 8;
  // A source index of 0 or more leaves slot 2 running; -1, used below, freezes it. Course is taken
  // from the valid heading, speed from the own ship.
  form.SetOwnPosition(p, 0);
  EXPECT_EQ(PositionSources[2].pos, p);
  EXPECT_EQ(PositionSources[2].frozen, 0);
  EXPECT_EQ(PositionSources[2].cogMark, 'D');
  EXPECT_FLOAT_EQ(PositionSources[2].cog, 45);
  EXPECT_EQ(PositionSources[2].sogMark, 'X');
  EXPECT_FLOAT_EQ(PositionSources[2].sog, 8);
  EXPECT_EQ(PositionSources[2].seededFrom, 0);
  form.SetOwnPosition(p, -1);
  EXPECT_EQ(PositionSources[2].frozen, 1);
  EXPECT_EQ(PositionSources[2].seededFrom, -1);
}

TEST_F(OwnShipSourcesTest, TickStepFollowsTheSensors) {
  Record(0, 54.5, 10.25, 10, 5);
  Record(1, 55.5, 11.25, 20, 6);
  OwnShipState.sensorTimeouts[kSensorPosition1] = 0;  // timed out
  OwnShipState.sensorTimeouts[kSensorPosition2] = 4;
  OwnShipState.sensorTimeouts[kSensorCogSog1] = -1;
  OwnShipState.sensorTimeouts[kSensorCogSog2] = 4;
  // Only sensor 1 has countdowns above 0, so position, course and the seed of slot 2 must all come
  // from it.
  form.UpdateOwnShipSources();
  EXPECT_EQ(OwnShipState.ownSourceIndex, 1);
  EXPECT_NEAR(OwnShipState.ownLat, 55.5, 1e-7);
  EXPECT_FLOAT_EQ(OwnShipState.ownCog, 20);
  EXPECT_EQ(PositionSources[2].pos, PositionSources[1].pos);
  EXPECT_EQ(PositionSources[2].seededFrom, 1);
  // At the pole nothing is done.
  OwnShipState.ownLat = 90;
  // Sensor 0 is live again and mode 0 would return to it, so an index still at 1 shows that the
  // step stopped early.
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  form.UpdateOwnShipSources();
  EXPECT_EQ(OwnShipState.ownSourceIndex, 1);
}

}  // namespace
