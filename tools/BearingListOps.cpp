/*
 * Works in place on the caller's bearing table and derives which actions the present selection
 * allows. One predicate decides both whether Range is enabled and which lines it changes, so the
 * two stay in step. Re-anchoring measures a line before moving it, and the estimated position
 * works on pixel ends alone. Nothing is kept between calls.
 */
#include "tools/BearingListOps.h"

#include <algorithm>
#include <cmath>

#include "platform/zeza/Geodesy.h"
#include "shell/Geometry.h"
#include "shell/RhumbBearingDistance.h"

namespace kovren {

namespace {

bool RangeCanChange(const TBearings& b) { return b.Kind != 3 && !(b.Kind == 1 && b.IsLop); }

bool CrossingOf(const BearingPixels& p, const BearingPixels& q, ScreenPoint& at) {
  return IntersectSegments(p.a.x, p.a.y, p.b.x, p.b.y, q.a.x, q.a.y, q.b.x, q.b.y, &at) == 1;
}

}  // namespace

BearingButtons BearingButtonStates(const std::vector<TBearings>& table) {
  const size_t n = table.size();
  size_t s = 0, r = 0;
  for (const TBearings& b : table)
    if (b.Selected) {
      ++s;
      if (RangeCanChange(b)) ++r;
    }
  BearingButtons k;
  k.all = k.none = n > 1;
  k.del = k.print = s > 0;
  k.range = r > 0;
  // False when there are lines but none is selected; an empty table turns it on again.
  k.exportOrImport = s > 0 || n == 0;
  k.saveEp = s >= 1 && s <= 3;
  k.reAnchor = n > 0;
  return k;
}

void DeleteSelectedBearings(std::vector<TBearings>& table) {
  table.erase(std::remove_if(table.begin(), table.end(), [](const TBearings& b) { return b.Selected; }), table.end());
}

bool ToggleSelectedRanges(std::vector<TBearings>& table) {
  bool changed = false;
  for (TBearings& b : table) {
    if (!b.Selected || !RangeCanChange(b)) continue;
    if (b.Kind == 4) {
      b.Kind = 5;
    } else {
      float nm = 0;
      double brg = 0;
      // Only the distance is used; the bearing is computed because the call returns both.
      RhumbBearingDistance(nm, brg, b.To, b.From);
      b.Kind = 4;
      b.Distance = nm;
    }
    changed = true;
  }
  return changed;
}

double ReAnchorLength(const TBearings& line, const GeoPoint& cursor) {
  if (line.Kind == 4) return line.Distance;
  float nm = 0;
  double brg = 0;
  RhumbBearingDistance(nm, brg, cursor, line.From);
  const double d = std::max(line.Distance, double(nm));
  return line.IsLop ? d : d * 1.25;
}

void ReAnchorBearing(TBearings& line, const GeoPoint& cursor) {
  // The length must be taken first, because it is measured from the old observer end, which is
  // overwritten below. A kind 1 line of 4 miles with the cursor 6 miles off gets 6 * 1.25 = 7.5.
  const double d = ReAnchorLength(line, cursor);
  line.To = cursor;
  line.From = DirPosComputation_f(cursor, deg2rad(line.Bearing + 180.0), d, 0);
  line.Distance = d;
  line.IsLop = true;
}

std::optional<ScreenPoint> BearingEpPixel(const std::vector<BearingPixels>& lines) {
  if (lines.size() == 1) return lines[0].a;
  ScreenPoint at;
  if (lines.size() == 2) {
    if (!CrossingOf(lines[0], lines[1], at)) return std::nullopt;
    return at;
  }
  if (lines.size() != 3) return std::nullopt;
  // Dividing by the crossings found keeps a pair that misses out of the mean: x values 10 and 11
  // give 21 / 2 = 10.
  int64_t sx = 0, sy = 0, count = 0;
  for (auto [i, j] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}})
    if (CrossingOf(lines[i], lines[j], at)) {
      sx += at.x;
      sy += at.y;
      ++count;
    }
  if (count == 0) return std::nullopt;
  return ScreenPoint{static_cast<int32_t>(sx / count), static_cast<int32_t>(sy / count)};
}

}  // namespace kovren
