/*
 * Turns scales, radar range and the charts' band data into the scale, band and frame the window
 * shows. ComputeBandState condenses the chart items into a BandState, from which FittingBand picks
 * a band; the scale functions look up kScaleTable. No state is kept between calls.
 */
#include "chartview/ScaleBands.h"

#include <algorithm>
#include <cmath>

namespace kovren {

int FirstLevelNotBelow(double scale) {
  for (int i = 0; i <= kAutoMaxLevel; ++i)
    if (kScaleTable[i] >= scale) return i;
  return kAutoMaxLevel;
}

uint32_t AutoScale(double currentScale, float radarRange, double extent, int* level) {
  const double r = radarRange > 0 ? radarRange : 1.0;
  const double s = extent > 0 ? std::round(currentScale * 2.0 * r / extent) : currentScale;
  // The clamp keeps the cast to 32 bits defined. With scale 50000, range 6 and extent 24, the
  // result is 25000 and the level 7 (30000).
  const uint32_t scale = static_cast<uint32_t>(std::clamp(s, 1.0, 4.0e9));
  if (level) *level = FirstLevelNotBelow(scale);
  return scale;
}

uint32_t ChartSelectionScale(bool step, int scaleBandIndex, uint32_t scale) {
  if (!step || scaleBandIndex < 0 || scaleBandIndex >= kScaleLevelCount) return 0;
  const uint32_t band = kScaleTable[scaleBandIndex];
  return band != scale ? band : 0;
}

BandState ComputeBandState(const std::vector<TMapScaleLevelItem>& items, bool ok) {
  BandState s;
  if (!ok) return s;
  s.known = true;
  std::array<bool, 8> official{};
  for (const TMapScaleLevelItem& e : items) {
    if (e.band > 7) continue;
    const size_t b = e.band;
    const bool primary = !e.vendorFamily;
    s.available[b] = primary || e.worldFamily || e.official;
    if (s.available[b]) s.lastAvailable = static_cast<int>(b);
    s.scale[b] = e.scale;
    s.primary[b] = primary && !e.worldFamily;
    official[b] = e.official;
  }
  int first = 9, last = -1;
  for (int b = 0; b < 8; ++b)
    if (s.primary[static_cast<size_t>(b)]) {
      first = std::min(first, b);
      last = std::max(last, b);
    }
  // With primary charts in bands 2 and 5, bands 3 and 4 stay available only if official. Without
  // any primary chart first stays 9, the loop does not run and FittingBand answers 0.
  for (int b = first + 1; b < last; ++b)
    if (!official[static_cast<size_t>(b)] && !s.primary[static_cast<size_t>(b)]) s.available[static_cast<size_t>(b)] = false;
  s.firstBand = first;
  return s;
}

int FittingBand(const BandState& bands, int firstBand, double displayScale) {
  if (firstBand <= 0 || firstBand > 7) return 0;
  for (int b = firstBand; b >= 1; --b) {
    const size_t i = static_cast<size_t>(b);
    // At display scale 50000 a band of 22000 fits (2.27), one of 20000 does not (2.5).
    if (bands.available[i] && bands.scale[i] > 0 && displayScale / bands.scale[i] < 2.5) return b;
  }
  return 0;
}

ZoomFrame ComputeZoomFrame(double current, double next, int w, int h, int cx, int cy) {
  ZoomFrame z;
  z.zoomIn = next < current;
  // The ratio is at most one half for positive scales, so the frame stays within the box width:
  // 800 wide, 100000 to 50000 gives f = 200.
  const double ratio = z.zoomIn ? next / current * 0.5 : current / next * 0.5;
  const int f = static_cast<int>(std::lround(w * ratio));
  const int g = w > 0 ? f * h / w : 0;
  z.left = cx - f;
  z.top = cy - g;
  z.right = cx + f;
  z.bottom = cy + g;
  return z;
}

}  // namespace kovren
