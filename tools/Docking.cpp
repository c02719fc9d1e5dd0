/*
 * Turns one-second samples of heading, course and speed into docking speeds, turn rates and state
 * bits, and converts wind values for display. Each tick first settles the three speeds, since the
 * movement bits are taken from them, then updates the histories behind the two turn rates. The
 * histories live in the computer object and assume evenly spaced ticks, so an extra or omitted
 * call distorts the rates. The wind functions are independent of it and hold no state.
 */
#include "tools/Docking.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "chartview/ChartKernelFunctions.h"

namespace kovren {

namespace {

constexpr double kLampThresholdKn = 0.1;
constexpr double kPredictorQuietMean = 0.15;
constexpr double kPredictorDeadBand = 9.0 / 20.0;
constexpr double kKnotsPerMetrePerSecond = 1.943846;
constexpr double kBeaufortLimits[] = {0.2, 1.5, 3.3, 5.4, 7.9, 10.7, 13.8, 17.1, 20.7, 24.4, 28.4, 32.6};

// Drops the oldest entry and puts `newest` last.
template <size_t N>
void ShiftInto(std::array<double, N>& a, double newest) {
  std::rotate(a.begin(), a.begin() + 1, a.end());
  a.back() = newest;
}

// The bits of one speed: `positive` when at least 0.1 kn one way,
// `negative` the other way, neither below.
uint32_t DirectionBits(double speed, uint32_t positive, uint32_t negative) {
  if (std::fabs(speed) < kLampThresholdKn) return 0;
  return speed > 0 ? positive : negative;
}

}  // namespace

// At most one full turn is added or removed, which is enough for two headings within 0 to 360:
// from 359 to 1 the difference is -358, which becomes 2.
double HeadingChange(double d) {
  if (d < -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

double RateOfTurnFromChanges(const std::array<double, 9>& changes) {
  return 60.0 / 9.0 * std::accumulate(changes.begin(), changes.end(), 0.0);
}

// The weights run from 0 for the oldest change to 20 for the newest and add up to 210, so recent
// turning counts most. A steady 0.2 degrees a second gives 60 * 42 / 210 = 12 degrees a minute.
double PredictorTurnRate(const std::array<double, 21>& changes) {
  const double mean = std::accumulate(changes.begin(), changes.end(), 0.0) / 21.0;
  if (std::fabs(mean) < kPredictorQuietMean) return 0;
  double weighted = 0;
  for (size_t k = 0; k < changes.size(); ++k) weighted += static_cast<double>(k) * changes[k];
  const double r = 60.0 * weighted / 210.0;
  return std::fabs(r) <= kPredictorDeadBand ? 0.0 : r;
}

DockingResult DockingComputer::Tick(const DockingInputs& in) {
  DockingResult out;
  out.speeds = in.sensorSpeeds;
  // Docking speeds from course, speed and the heading's turn, for each
  // speed whose sensor is not valid.
  if (std::any_of(in.speedValid.begin(), in.speedValid.end(), [](int v) { return v < 1; })) {
    const TransverseSpeeds t =
        ComputeTransverseSpeeds(in.cogDeg, in.sogKn, previousHeading_, in.headingDeg, in.shipLengthM);
    const double computed[3] = {t.longitudinal, t.bow, t.stern};
    for (int i = 0; i < 3; ++i)
      if (in.speedValid[i] < 1) out.speeds[i] = computed[i];
  }
  // Stored on every tick, even when all sensors are valid, so that the computed speeds start from
  // a heading one tick old when a sensor drops out. It must follow the computation, which needs
  // the old value.
  previousHeading_ = in.headingDeg;

  uint32_t bits = DirectionBits(out.speeds[0], kConningAhead, kConningAstern) |
                  DirectionBits(out.speeds[1], kConningBowStbd, kConningBowPort) |
                  DirectionBits(out.speeds[2], kConningSternStbd, kConningSternPort);
  if (in.waypointPassed) bits |= kConningWaypointPassed;
  if (in.supervision4 == -1 && in.supervision5 >= 0) bits |= kConningHeadingLost;
  out.conningBits = bits;

  if (in.rotValid == 0) {
    // This branch has its own previous heading because it moves on only while the rate is computed
    // here.
    ShiftInto(headingChanges_, HeadingChange(in.headingDeg - rotPreviousHeading_));
    rotPreviousHeading_ = in.headingDeg;
    out.rateWritten = true;
    out.rateOfTurn = RateOfTurnFromChanges(headingChanges_);
  }

  // The smoothed heading: the mean of the last six, each brought within
  // 180 degrees of the newest.
  ShiftInto(recentHeadings_, in.headingDeg);
  // Without this step a mean across north would be far off. Five headings of 359 followed by 1
  // become five of -1 and 1, with a mean of -0.67; against the earlier mean of 359, HeadingChange
  // then gives 0.33. The adjusted values stay in the history.
  for (size_t i = 0; i + 1 < recentHeadings_.size(); ++i) {
    double& h = recentHeadings_[i];
    while (h - in.headingDeg > 180) h -= 360;
    while (h - in.headingDeg < -180) h += 360;
  }
  const double smoothed = std::accumulate(recentHeadings_.begin(), recentHeadings_.end(), 0.0) / 6.0;
  ShiftInto(smoothedChanges_, HeadingChange(smoothed - previousSmoothed_));
  previousSmoothed_ = smoothed;
  out.predictorTurnRate = PredictorTurnRate(smoothedChanges_);
  return out;
}

int WindCategory(double v) {
  if (v < 5) return 0;
  if (v < 9.5) return 1;
  if (v < 14.5) return 2;
  return 3;
}

int BeaufortNumber(double v) {
  // A speed equal to a limit stays in the lower number: 5.4 gives 3, 5.5 gives 4, and anything
  // above 32.6 gives 12.
  return static_cast<int>(std::count_if(std::begin(kBeaufortLimits), std::end(kBeaufortLimits),
                                        [v](double limit) { return limit < v; }));
}

WindShown WindDisplayValue(double speedMs, int unit) {
  WindShown w;
  double v = speedMs;
  if (unit == kWindKnots) v *= kKnotsPerMetrePerSecond;
  if (unit == kWindBeaufort) v = BeaufortNumber(v);
  if (v < 0) v = 0;
  w.value = v;
  // Chosen after the conversion, so 6 m/s has one decimal while the same wind as 11.66 knots has
  // none.
  w.precision = v < 10 ? 1 : 0;
  return w;
}

double WindArrowAngle(bool relative, double relativeAngle, double headingDeg, double trueDirection) {
  double a = relative ? 360 - relativeAngle : headingDeg - trueDirection;
  if (a < 0) a += 360;
  return a;
}

}  // namespace kovren
