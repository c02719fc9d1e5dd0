// The docking conning computation, run once a second whether the conning
// window shows or not: the rate of turn from the heading (while no
// rate-of-turn sensor is valid), the smoothed turn rate of the heading
// predictor, the speeds ahead and sideways at bow and stern (while no
// docking speed sensor is valid), the movement bits of the conning state
// word; and the wind values the window shows.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>

namespace kovren {

// What one tick reads.
struct DockingInputs {
  double cogDeg = 0, sogKn = 0;
  double headingDeg = 0;   // the heading in use
  double shipLengthM = 0;  // boat_length
  int rotValid = 0;        // the rate-of-turn sensor's counter
  // Counters of the longitudinal, bow and stern speed sensors and their
  // values (knots, positive ahead and to starboard).
  std::array<int, 3> speedValid{};
  std::array<double, 3> sensorSpeeds{};
  int supervision4 = 0, supervision5 = 0;  // sensor supervision of types 4 and 5
  bool waypointPassed = false;
};

// Bits of the conning state word this computation owns (2 to 9).
enum ConningBits : uint32_t {
  kConningAhead = 4,
  kConningAstern = 8,
  kConningBowStbd = 16,
  kConningBowPort = 32,
  kConningSternStbd = 64,
  kConningSternPort = 128,
  kConningWaypointPassed = 256,
  kConningHeadingLost = 512,
  kConningOwnedBits = 0x3FC,
};

// What one tick gives.
struct DockingResult {
  bool rateWritten = false;    // the rate of turn was computed (no valid sensor)
  double rateOfTurn = 0;       // degrees per minute
  double predictorTurnRate = 0;  // degrees per minute
  // Longitudinal, bow and stern speeds in use (the sensor's where valid).
  std::array<double, 3> speeds{};
  uint32_t conningBits = 0;    // bits 2 to 9 only
};

// The histories of the computation (zeros at start).
class DockingComputer {
 public:
  DockingResult Tick(const DockingInputs& in);
  double previousHeading() const { return previousHeading_; }

 private:
  std::array<double, 9> headingChanges_{};
  double rotPreviousHeading_ = 0;
  std::array<double, 6> recentHeadings_{};
  std::array<double, 21> smoothedChanges_{};
  double previousSmoothed_ = 0;
  double previousHeading_ = 0;
};

// A heading difference brought into -180..180.
double HeadingChange(double difference);

// The rate of turn from nine one-second heading changes: 60 / 9 times
// their sum, so a steady degree a second is 60 degrees a minute.
double RateOfTurnFromChanges(const std::array<double, 9>& changes);

// The predictor's turn rate from 21 one-second changes of the smoothed
// heading, oldest first: 0 while their mean is below 0.15 degrees a second,
// else 60 x the changes weighted by their age rank over the sum of ranks;
// a rate within 0.45 of 0 is 0.
double PredictorTurnRate(const std::array<double, 21>& changes);

// --- wind -------------------------------------------------------------------------

enum WindUnit : int { kWindMetresPerSecond = 0, kWindKnots = 1, kWindBeaufort = 2 };

// 0 below 5 m/s, 1 below 9.5, 2 below 14.5, else 3.
int WindCategory(double trueSpeedMs);
// The Beaufort number: how many of the scale's limits lie strictly below.
int BeaufortNumber(double speedMs);

struct WindShown {
  double value = 0;
  int precision = 1;  // one decimal below 10, none from 10
};
// The wind speed as the window shows it in `unit` (the relative speed with
// the relative reference); a negative value is 0.
WindShown WindDisplayValue(double speedMs, int unit);

// The arrow's angle: relative reference 360 - the relative angle, true
// reference the heading in use - the true direction; within 0..360.
double WindArrowAngle(bool relative, double relativeAngle, double headingDeg, double trueDirection);

}  // namespace kovren
