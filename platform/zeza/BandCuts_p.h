// Where a frame drawn in horizontal bands is cut (private to platform/zeza).
//
// A chart's work is not spread evenly over its rows: a coast, a harbour or
// a cluster of labels can make one band take twice as long as another, and
// the frame waits for the slowest. The drawing object keeps each band's
// drawing time of the last frame and cuts the next one so that the bands
// take about the same: the cost of a band is taken as spread evenly over
// its rows, and every cut moves three quarters of the way to where that
// estimate balances the bands (not all the way: the estimate is only as
// even as the work inside a band, and each band also has work that does
// not shrink with its rows, the labels it places and the lines crossing
// it, so a full step would overshoot and swing back).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kovren::zeza::detail {

// The last banded frame: its first and last row, the rows between its
// bands (bands + 1 entries, from the first to the last row) and what each
// band took (any unit).
struct BandHistory {
  int32_t top = 0, bottom = 0;
  std::vector<int32_t> cuts;
  std::vector<double> costs;
};

// The narrowest band a cut may leave.
constexpr int32_t kMinBalancedBandRows = 32;

// The bands + 1 rows that cut [top, bottom) into `bands` bands: even cuts
// unless `last` was a frame of the same rows and band count with a cost
// for every band, then cuts moved most of the way towards balancing its
// costs.
inline std::vector<int32_t> BandCuts(int32_t top, int32_t bottom, int bands, const BandHistory& last) {
  std::vector<int32_t> cuts(static_cast<size_t>(bands) + 1);
  const int64_t height = bottom - top;
  for (int i = 0; i <= bands; ++i) cuts[static_cast<size_t>(i)] = top + static_cast<int32_t>(height * i / bands);
  if (bands < 2 || last.top != top || last.bottom != bottom || last.cuts.size() != cuts.size() ||
      last.costs.size() != static_cast<size_t>(bands))
    return cuts;
  double total = 0;
  for (size_t i = 0; i < last.costs.size(); ++i) {
    if (!(last.costs[i] > 0) || last.cuts[i + 1] <= last.cuts[i]) return cuts;
    total += last.costs[i];
  }
  // The row where the cumulative cost reaches each band's share.
  size_t band = 0;
  double before = 0;  // the cost of the bands above `band`
  for (int k = 1; k < bands; ++k) {
    const double share = total * k / bands;
    while (band + 1 < last.costs.size() && before + last.costs[band] < share) before += last.costs[band++];
    const double rows = last.cuts[band + 1] - last.cuts[band];
    const double balanced = last.cuts[band] + rows * std::clamp((share - before) / last.costs[band], 0.0, 1.0);
    const double from = last.cuts[static_cast<size_t>(k)];
    cuts[static_cast<size_t>(k)] = static_cast<int32_t>(from + (balanced - from) * 0.75 + 0.5);
  }
  // Every band keeps some rows; a frame too small for that is cut evenly.
  if (height < int64_t{kMinBalancedBandRows} * bands) {
    for (int i = 0; i <= bands; ++i) cuts[static_cast<size_t>(i)] = top + static_cast<int32_t>(height * i / bands);
    return cuts;
  }
  for (int k = 1; k < bands; ++k)
    cuts[static_cast<size_t>(k)] =
        std::clamp(cuts[static_cast<size_t>(k)], cuts[static_cast<size_t>(k) - 1] + kMinBalancedBandRows,
                   bottom - (bands - k) * kMinBalancedBandRows);
  return cuts;
}

}  // namespace kovren::zeza::detail
