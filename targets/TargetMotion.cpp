#include "targets/TargetMotion.h"

#include <cmath>
#include <numbers>

#include "targets/table/TargetRecords.h"
#include "shell/GlobalTables.h"

namespace kovren {

void AddOwnVelocityToVector(int radar, bool useWaterSpeed, bool useHeading, float& speedKn,
                            float& courseDeg) {
  double s = OwnShipState.ownSog;
  double k = OwnShipState.ownCog;
  if (radar >= 0 && radar < kRadarCount && RadarInputState[radar].osdLife > 0) {
    const RadarInputState_typ& r = RadarInputState[radar];
    if (r.speedRef != 'N') s = r.speed;
    if (r.courseRef != 'N') k = r.course;
  } else {
    if (useHeading) k = OwnShipState.heading;
    if (useWaterSpeed && OwnShipState.stwValid > 0) s = OwnShipState.speedThroughWater;
  }
  constexpr double kRad = std::numbers::pi / 180.0;
  const double t = speedKn, d = courseDeg;
  const double n = s * std::cos(k * kRad) + t * std::cos(d * kRad);
  const double e = s * std::sin(k * kRad) + t * std::sin(d * kRad);
  const double sq = n * n + e * e;
  if (!(sq > 0)) {
    // The target moves exactly with the own ship: it stands still.
    speedKn = 0;
    courseDeg = 0;
    return;
  }
  speedKn = static_cast<float>(std::sqrt(sq));
  double dir = std::atan2(e, n) / kRad;
  if (dir < 0) dir += 360;
  if (dir >= 360) dir -= 360;
  courseDeg = static_cast<float>(dir);
}

}  // namespace kovren
