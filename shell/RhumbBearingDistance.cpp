#include "shell/RhumbBearingDistance.h"

#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

// The last computation of this thread: the AIS input asks for the same two
// positions twice in a row (range filter, then the target's range), and the
// ellipsoidal rhumb line is the costliest step of a report.
struct LastRhumb {
  bool valid = false;
  GeoPoint first, second;
  float distanceNm = 0;
  double bearingDeg = 0;
};
thread_local LastRhumb last;

}  // namespace

void RhumbBearingDistance(float& distanceNm, double& bearingDeg, const GeoPoint& first,
                          const GeoPoint& second) {
  if (first == second) {
    distanceNm = 0;
    bearingDeg = 0;
    return;
  }
  if (last.valid && last.first == first && last.second == second) {
    distanceNm = last.distanceNm;
    bearingDeg = last.bearingDeg;
    return;
  }
  double distance = 0, course = 0;
  RL_InvPosComputation(second, first, &distance, &course);
  distanceNm = static_cast<float>(distance);
  bearingDeg = rad2deg(course);
  if (bearingDeg >= 360) bearingDeg -= 360;
  last = LastRhumb{true, first, second, distanceNm, bearingDeg};
}

}  // namespace kovren
