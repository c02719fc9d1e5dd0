// MapView: chart coverage at a position and the scale choice from it.
#include "chartview/ChartFunctions.h"
#include "chartview/MapView.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"

namespace kovren {

namespace {

bool Contains(const GeoRect& r, GeoPoint p) {
  if (p.y < r.south || p.y > r.north) return false;
  // Longitudes as an unsigned arc from west eastwards (west > east crosses 180).
  uint32_t span = static_cast<uint32_t>(r.east) - static_cast<uint32_t>(r.west);
  uint32_t off = static_cast<uint32_t>(p.x) - static_cast<uint32_t>(r.west);
  return off <= span;
}

// The compilation scales of the chart data sets of `db` whose bounds hold p.
void ScalesAt(zeza::IGeoDatabase* db, GeoPoint p, std::vector<uint32_t>& scales) {
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  if (!db || FAILED(db->GetDataSetIterator(it.ReleaseAndGetAddressOf()))) return;
  for (;;) {
    ObjectKey key;
    uint32_t fetched = 0;
    if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched == 0) return;
    com::SafeArray record;
    if (FAILED(db->GetDataSetInfo(key, &record)) || !record.data()) continue;
    auto info = zeza::DatasetInfo::FromBytes(
        std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
    if (!info || info->type != 0 || info->scale == 0) continue;
    if (Contains(info->bounds, p)) scales.push_back(info->scale);
  }
}

}  // namespace

uint32_t MapView::GetBestScale(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  std::vector<uint32_t> scales;
  for (const auto& d : databases_) ScalesAt(d.database.get(), p, scales);
  if (scales.empty()) return 0;
  return *std::min_element(scales.begin(), scales.end());
}

uint32_t MapView::GetTopChartScale(const GeoPoint* position, bool skipFamilies) {
  GeoPoint p = position ? *position : centre;
  std::vector<uint32_t> scales;
  for (const auto& d : databases_) {
    if (skipFamilies && (d.name == "World" || d.name == "Professional+")) continue;
    ScalesAt(d.database.get(), p, scales);
  }
  if (scales.empty()) return 0;
  return *std::min_element(scales.begin(), scales.end());
}

}  // namespace kovren
