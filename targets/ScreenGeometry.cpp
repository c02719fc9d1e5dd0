#include "targets/ScreenGeometry.h"

#include <algorithm>

namespace kovren {

bool SegmentHitsRect(POINT a, POINT b, POINT corner, POINT opposite) {
  const double left = std::min(corner.x, opposite.x), right = std::max(corner.x, opposite.x);
  const double top = std::min(corner.y, opposite.y), bottom = std::max(corner.y, opposite.y);
  // Liang-Barsky: clip the parameter range of the segment to each edge.
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  double t0 = 0, t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;  // parallel to the edge and outside it
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace kovren
