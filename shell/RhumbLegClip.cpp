#include "shell/RhumbLegClip.h"

#include "platform/zeza/Geodesy.h"

namespace kovren {

bool ClipRhumbLeg(const GeoPoint& start, const GeoPoint& end, double stepNm, GeoPoint* cut,
                  double* courseRad) {
  double distance = 0, course = 0;
  RL_InvPosComputation(start, end, &distance, &course);
  if (courseRad) *courseRad = course;
  if (!cut || !(stepNm > 0) || distance <= stepNm + 1e-4) return false;
  *cut = RL_DirPosComputation(start, course, stepNm);
  return true;
}

}  // namespace kovren
