#include "shell/SensorOffsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {
namespace {

constexpr double kPi = std::numbers::pi;

class SensorOffsetsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    ShipOffsets = ShipOffsets_typ{};
    RedrawRect = RedrawRect_typ{};
    ScreenWidth = ScreenHeight = 0;
  }
};

TEST_F(SensorOffsetsTest, AntennaOffsetsAgainstTheConningPosition) {
  Settings.conn_bow = 30;
  Settings.conn_stbd = 0;
  Settings.gps_bow1 = 30;  // at the conning position
  Settings.gps_stbd1 = 0;
  Settings.gps_bow2 = 30;  // 10 m to starboard
  Settings.gps_stbd2 = 10;
  ComputeSensorOffsets();
  EXPECT_FLOAT_EQ(PositionSources[0].antennaDistance, 0);
  EXPECT_FLOAT_EQ(PositionSources[0].antennaAngle, 0);
  EXPECT_FLOAT_EQ(PositionSources[1].antennaDistance, 10.0f / 1852);
  EXPECT_FLOAT_EQ(PositionSources[1].antennaAngle, static_cast<float>(kPi / 2));
  EXPECT_FLOAT_EQ(PositionSources[2].antennaDistance, 0) << "dead reckoning set by hand";
  EXPECT_EQ(ShipOffsets.referenceAntenna, 0) << "no primary source: the conning position";
  EXPECT_FLOAT_EQ(ShipOffsets.primarySource.distanceNm, 0);
}

TEST_F(SensorOffsetsTest, DeadReckoningBasedOnSource2UsesAntenna2) {
  Settings.conn_bow = 40;
  Settings.gps_bow1 = 35;
  Settings.gps_stbd1 = -2;
  Settings.gps_bow2 = 20;
  Settings.gps_stbd2 = 3;
  Settings.dpt_bow = 20;
  Settings.anchor_bow = 5;
  Settings.anchor_stbd = 3;
  Settings.radar_bow1 = 25;
  Settings.radar_bow2 = 50;
  Settings.boat_length = 100;
  PositionSources[2].seededFrom = 1;
  OwnShipState.ownSourceIndex = 2;
  OwnShipState.ownSecondarySourceIndex = 0;
  ComputeSensorOffsets(2);
  EXPECT_EQ(ShipOffsets.referenceAntenna, 2);
  EXPECT_FLOAT_EQ(PositionSources[2].antennaDistance, PositionSources[1].antennaDistance);
  EXPECT_FLOAT_EQ(PositionSources[2].antennaAngle, PositionSources[1].antennaAngle);
  EXPECT_FLOAT_EQ(ShipOffsets.primarySource.distanceNm, PositionSources[1].antennaDistance);
  EXPECT_FLOAT_EQ(ShipOffsets.secondarySource.distanceNm, PositionSources[0].antennaDistance);
  // Depth sounder 20 m from the bow, on the centre line; antenna 2 is 3 m to starboard.
  EXPECT_FLOAT_EQ(ShipOffsets.depth.distanceNm, 3.0f / 1852);
  EXPECT_FLOAT_EQ(ShipOffsets.depth.directionRad, static_cast<float>(-kPi / 2));
  // Anchor 15 m ahead of antenna 2, on the same side line.
  EXPECT_FLOAT_EQ(ShipOffsets.anchor.distanceNm, 15.0f / 1852);
  EXPECT_FLOAT_EQ(ShipOffsets.anchor.directionRad, 0);
  // Radar 2 in use lies 30 m aft: direction pi.
  EXPECT_FLOAT_EQ(ShipOffsets.radarInUse.distanceNm, static_cast<float>(std::hypot(30, 3) / 1852));
  EXPECT_NEAR(ShipOffsets.radarInUse.directionRad, std::atan2(-3.0, -30.0), 1e-6);
  EXPECT_NEAR(ShipOffsets.radarOther.directionRad, std::atan2(-3.0, -5.0), 1e-6);
  // Midship: x = 20 - 50, y = +3 (the reverse of the usual sign).
  EXPECT_NEAR(ShipOffsets.midship.directionRad, std::atan2(3.0, -30.0), 1e-6);
}

TEST_F(SensorOffsetsTest, HullOutline) {
  Settings.boat_length = 100;
  Settings.boat_width = 20;
  Settings.conn_bow = 30;
  Settings.conn_stbd = 0;
  ComputeSensorOffsets();
  const struct {
    double ahead, starboard;
  } want[5] = {{30, 0}, {10, 10}, {-70, 10}, {-70, -10}, {10, -10}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(ShipOffsets.hull[i].distanceNm, std::hypot(want[i].ahead, want[i].starboard) / 1852,
                1e-12);
    EXPECT_NEAR(ShipOffsets.hull[i].directionRad, std::atan2(want[i].starboard, want[i].ahead),
                1e-12);
  }
}

TEST_F(SensorOffsetsTest, DirtyRectangles) {
  ScreenWidth = 1280;
  ScreenHeight = 1024;
  AddDirtyRect(-10, 5, 2000, 20);
  EXPECT_EQ(RedrawRect.left, -10) << "the first rectangle is taken unchanged";
  EXPECT_EQ(RedrawRect.right, 2000);
  AddDirtyRect(100, -5, 200, 300);
  EXPECT_TRUE(RedrawRect.valid);
  EXPECT_EQ(RedrawRect.left, 0);
  EXPECT_EQ(RedrawRect.top, 0);
  EXPECT_EQ(RedrawRect.right, 1280);
  EXPECT_EQ(RedrawRect.bottom, 300);
  RedrawRect.valid = false;
  AddDirtyRect(10, 20, 30, 40);
  AddDirtyRect(50, 60, 70, 80);
  EXPECT_EQ(RedrawRect.left, 10);
  EXPECT_EQ(RedrawRect.top, 20);
  EXPECT_EQ(RedrawRect.right, 70);
  EXPECT_EQ(RedrawRect.bottom, 80);
}

}  // namespace
}  // namespace kovren
