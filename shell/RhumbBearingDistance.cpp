#include "shell/RhumbBearingDistance.h"

#include "platform/zeza/Geodesy.h"

namespace kovren {

void RhumbBearingDistance(float& distanceNm, double& bearingDeg, const GeoPoint& first,
                          const GeoPoint& second) {
  if (first == second) {
    distanceNm = 0;
    bearingDeg = 0;
    return;
  }
  double distance = 0, course = 0;
  RL_InvPosComputation(second, first, &distance, &course);
  distanceNm = static_cast<float>(distance);
  bearingDeg = rad2deg(course);
  if (bearingDeg >= 360) bearingDeg -= 360;
}

}  // namespace kovren
