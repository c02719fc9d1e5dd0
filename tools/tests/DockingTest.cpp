// The docking computation's rate of turn, predictor turn rate, docking
// speeds, conning bits and wind values.
#include "tools/Docking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kovren {
namespace {

// Runs `ticks` ticks turning `step` degrees a second from `start`.
DockingResult TurnSteadily(DockingComputer& c, double start, double step, int ticks) {
  DockingResult r;
  for (int i = 1; i <= ticks; ++i) {
    DockingInputs in;
    in.headingDeg = std::fmod(start + step * i + 3600, 360);
    r = c.Tick(in);
  }
  return r;
}

TEST(DockingComputerTest, RateOfTurnAndPredictorFromTheHeading) {
  struct Case {
    std::string name;
    double step;
    int ticks;
    double rate, predictor;
  };
  const Case cases[] = {
      // Nine changes of a degree: 60 degrees a minute.
      {"a degree a second", 1.0, 9, 60.0, -1},
      // The smoothed heading settles after six seconds; 21 changes later
      // the predictor reads the same 60.
      {"predictor after the turn settled", 1.0, 27, 60.0, 60.0},
      {"to port", -1.0, 27, -60.0, -60.0},
      // Mean 0.1 degrees a second is below the predictor's threshold.
      {"a tenth of a degree", 0.1, 40, 60.0 / 9 * 0.9, 0.0},
      {"steady heading", 0.0, 30, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockingComputer d;
    const DockingResult r = TurnSteadily(d, 0, c.step, c.ticks);
    EXPECT_TRUE(r.rateWritten);
    EXPECT_NEAR(r.rateOfTurn, c.rate, 1e-9);
    if (c.predictor != -1) EXPECT_NEAR(r.predictorTurnRate, c.predictor, 1e-9);
  }
}

TEST(DockingComputerTest, HeadingThroughNorthCountsTheShortWay) {
  EXPECT_DOUBLE_EQ(HeadingChange(1 - 359), 2);
  EXPECT_DOUBLE_EQ(HeadingChange(359 - 1), -2);
  DockingComputer d;
  // 350, 351 ... 9: eighteen ticks across north at a degree a second.
  const DockingResult r = TurnSteadily(d, 341, 1.0, 28);
  EXPECT_NEAR(r.rateOfTurn, 60.0, 1e-9);
  EXPECT_NEAR(r.predictorTurnRate, 60.0, 1e-9);
}

TEST(DockingComputerTest, AValidRateSensorKeepsItsRateAndHistory) {
  DockingComputer d;
  DockingInputs in;
  in.rotValid = 15;
  for (int i = 1; i <= 5; ++i) {
    in.headingDeg = i * 10;
    EXPECT_FALSE(d.Tick(in).rateWritten);
  }
  // The sensor lapses: the first change is from the heading the history
  // last saw (0), not the five steps the sensor covered.
  in.rotValid = 0;
  in.headingDeg = 51;
  EXPECT_NEAR(d.Tick(in).rateOfTurn, 60.0 / 9 * 51, 1e-9);
}

TEST(DockingComputerTest, PredictorWeighsTheNewestChangesMost) {
  std::array<double, 21> c{};
  c[20] = 21 * 0.2;  // mean 0.2: one recent jerk
  EXPECT_NEAR(PredictorTurnRate(c), 60.0 * 20 * 4.2 / 210, 1e-9);
  c = {};
  c[0] = 21 * 0.2;  // the same change, oldest: weight 0
  EXPECT_DOUBLE_EQ(PredictorTurnRate(c), 0);
  c = {};
  c[1] = 21 * 0.2;  // 60 * 4.2 / 210 = 1.2
  EXPECT_NEAR(PredictorTurnRate(c), 1.2, 1e-9);
  // A turning ship whose weighted rate stays within the dead band of 0.45.
  c = {};
  c[0] = 3.15;
  c[1] = 0.3;  // 60 * 0.3 / 210 = 0.086
  EXPECT_DOUBLE_EQ(PredictorTurnRate(c), 0);
  c[1] = 1.75;  // 0.5
  EXPECT_NEAR(PredictorTurnRate(c), 0.5, 1e-9);
}

TEST(DockingComputerTest, SpeedsAndTheirConningBits) {
  struct Case {
    std::string name;
    double cog, sog, previousHeading, heading;
    std::array<int, 3> valid;
    std::array<double, 3> sensor;
    uint32_t bits;
  };
  const Case cases[] = {
      {"ahead", 90, 5, 90, 90, {0, 0, 0}, {}, kConningAhead},
      {"astern", 270, 5, 90, 90, {0, 0, 0}, {}, kConningAstern},
      {"sideways to starboard", 180, 2, 90, 90, {0, 0, 0}, {}, kConningBowStbd | kConningSternStbd},
      // Dead in the water turning to starboard: the bow goes to starboard,
      // the stern to port.
      {"turning at rest", 0, 0, 90, 91, {0, 0, 0}, {}, kConningBowStbd | kConningSternPort},
      {"a twentieth of a knot", 90, 0.05, 90, 90, {0, 0, 0}, {}, 0},
      // Valid sensors keep their values.
      {"sensor speeds", 90, 5, 90, 90, {5, 5, 5}, {-0.5, -0.2, 0.3},
       kConningAstern | kConningBowPort | kConningSternStbd},
      {"one sensor valid", 90, 5, 90, 90, {0, 3, 0}, {0, -0.5, 0}, kConningAhead | kConningBowPort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockingComputer d;
    DockingInputs in;
    in.headingDeg = c.previousHeading;
    in.rotValid = 1;
    d.Tick(in);
    in.cogDeg = c.cog;
    in.sogKn = c.sog;
    in.headingDeg = c.heading;
    in.shipLengthM = 100;
    in.speedValid = c.valid;
    in.sensorSpeeds = c.sensor;
    const DockingResult r = d.Tick(in);
    EXPECT_EQ(r.conningBits, c.bits);
    for (int i = 0; i < 3; ++i)
      if (c.valid[i] > 0) EXPECT_DOUBLE_EQ(r.speeds[i], c.sensor[i]);
    if (c.sog == 0) {
      EXPECT_DOUBLE_EQ(r.speeds[0], 0);
      EXPECT_NEAR(r.speeds[1], -r.speeds[2], 1e-12);
    }
  }
}

TEST(DockingComputerTest, WaypointAndHeadingSupervisionBits) {
  struct Case {
    bool passed;
    int s4, s5;
    uint32_t bits;
  };
  const Case cases[] = {
      {true, 5, 5, kConningWaypointPassed},
      {false, -1, 0, kConningHeadingLost},
      {false, -1, 3, kConningHeadingLost},
      {false, -1, -1, 0},
      {false, 0, 5, 0},
  };
  for (const Case& c : cases) {
    DockingComputer d;
    DockingInputs in;
    in.waypointPassed = c.passed;
    in.supervision4 = c.s4;
    in.supervision5 = c.s5;
    EXPECT_EQ(d.Tick(in).conningBits, c.bits) << c.s4 << " " << c.s5;
  }
}

TEST(DockingWindTest, CategoryBeaufortUnitsAndArrow) {
  EXPECT_EQ(WindCategory(4.99), 0);
  EXPECT_EQ(WindCategory(5), 1);
  EXPECT_EQ(WindCategory(9.5), 2);
  EXPECT_EQ(WindCategory(14.49), 2);
  EXPECT_EQ(WindCategory(14.5), 3);
  struct Case {
    double speed;
    int unit;
    double value;
    int precision;
  };
  const Case cases[] = {
      {5.4, kWindBeaufort, 3, 1},   // the limit itself is not below
      {5.5, kWindBeaufort, 4, 1},
      {40, kWindBeaufort, 12, 0},
      {0, kWindBeaufort, 0, 1},
      {10, kWindKnots, 19.43846, 0},  // shown as 19
      {9.99, kWindMetresPerSecond, 9.99, 1},
      {10, kWindMetresPerSecond, 10, 0},
      {-1, kWindMetresPerSecond, 0, 1},
  };
  for (const Case& c : cases) {
    const WindShown w = WindDisplayValue(c.speed, c.unit);
    EXPECT_NEAR(w.value, c.value, 1e-9) << c.speed << " unit " << c.unit;
    EXPECT_EQ(w.precision, c.precision) << c.speed << " unit " << c.unit;
  }
  EXPECT_DOUBLE_EQ(WindArrowAngle(true, 90, 0, 0), 270);
  EXPECT_DOUBLE_EQ(WindArrowAngle(true, 0, 0, 0), 360);
  EXPECT_DOUBLE_EQ(WindArrowAngle(false, 0, 10, 40), 330);
  EXPECT_DOUBLE_EQ(WindArrowAngle(false, 0, 40, 10), 30);
}

}  // namespace
}  // namespace kovren
