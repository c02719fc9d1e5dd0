// MapView: the charts covering a position, their compilation scales and
// officialness, the scale levels at a position and the coverage polygons.
#include <algorithm>

#include "chartview/ChartFunctions.h"
#include "chartview/MapView.h"
#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

// Sources that rule out official status in Official(). The comparison is unsigned, so a source of
// -1 is cast to 4294967295 and matches the last entry.
constexpr uint32_t kCoverageForeignSources[] = {3000, 3001, 3005, 3008, 3011, 65535, 4294967295u};

bool IsChartType(int32_t type) { return type == 0 || type == 1 || type == 2 || type == 189; }

bool Official(const zeza::DatasetInfo& info) {
  if (info.unofficial != 0) return false;
  uint32_t source = static_cast<uint32_t>(info.sourceAgency);
  return std::find(std::begin(kCoverageForeignSources), std::end(kCoverageForeignSources), source) ==
         std::end(kCoverageForeignSources);
}

// Needs a non-null db, since it is dereferenced unchecked. Callers that loop over DatasetsAt get
// this for free, because a null database yields no keys there. A failed call or a record without
// data gives nullopt, which callers treat as "skip this dataset" or as a reason to fall back.
std::optional<zeza::DatasetInfo> InfoOf(zeza::IGeoDatabase* db, const ObjectKey& key) {
  com::SafeArray record;
  if (FAILED(db->GetDataSetInfo(key, &record)) || !record.data()) return std::nullopt;
  return zeza::DatasetInfo::FromBytes(
      std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
}

// The keys of the datasets of `db` whose area holds p, scales min..max.
std::vector<ObjectKey> DatasetsAt(zeza::IGeoDatabase* db, GeoPoint p, uint32_t minScale,
                                  uint32_t maxScale) {
  std::vector<ObjectKey> keys;
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  if (!db || FAILED(db->GetDataSetIterator(it.ReleaseAndGetAddressOf()))) return keys;
  // A rectangle of zero size, both corners at p, turns the area selection into a point query.
  GeoRect point{p.x, p.y, p.x, p.y};
  GeoCover cover;
  GeoCover__asn_GeoRect(&cover, &point);
  it->Reset();
  if (FAILED(it->Select(&cover, minScale, maxScale))) return keys;
  for (;;) {
    ObjectKey key;
    uint32_t fetched = 0;
    // Keys are fetched one at a time. A failure ends the loop just as the end of the selection
    // does, so the keys gathered so far are still returned.
    if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched == 0) break;
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

// Layout: polygon count, then for each polygon its hole count, outer point count and outer x,y
// pairs, followed by a point count and pairs for each hole. For example {1, 0, 3, x0,y0, x1,y1,
// x2,y2} is one triangle without holes. A lone 0 gives an empty list, not nullopt; an empty input
// is refused. Values after the last polygon are ignored.
std::optional<std::vector<CoveragePolygon>> ReadCoveragePolygons(std::span<const int32_t> values,
                                                                 std::string* error) {
  // Every count is checked against what is left of the array before it is
  // used: a count beyond the array refuses the whole record.
  std::vector<CoveragePolygon> polygons;
  size_t at = 0;
  // Reads one value and advances the shared position. It and ring() are the only places that move
  // `at`, and neither lets it pass values.size(), so the subtractions values.size() - at can't
  // wrap around.
  auto take = [&](const char* what, int32_t& out) {
    if (at >= values.size()) {
      if (error) *error = util::Format("%s missing at value %zu of %zu", what, at, values.size());
      return false;
    }
    out = values[at++];
    return true;
  };
  auto ring = [&](int32_t count, std::vector<GeoPoint>& out) {
    // The remainder is halved instead of doubling count, which could overflow. With 9 values and
    // at = 3, (9 - 3) / 2 = 3 points fit and a count of 4 is refused. The test also has to precede
    // reserve(), or a corrupt count could request a huge allocation.
    if (count < 0 || static_cast<size_t>(count) > (values.size() - at) / 2) {
      if (error) *error = util::Format("ring of %d points at value %zu exceeds the %zu values", count, at, values.size());
      return false;
    }
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i, at += 2) out.push_back(GeoPoint{values[at], values[at + 1]});
    return true;
  };
  int32_t polygonCount = 0;
  if (!take("polygon count", polygonCount)) return std::nullopt;
  // Only a coarse bound, as each polygon takes at least two values; the checks inside the loop
  // catch the rest.
  if (polygonCount < 0 || static_cast<size_t>(polygonCount) > values.size()) {
    if (error) *error = util::Format("polygon count %d exceeds the %zu values", polygonCount, values.size());
    return std::nullopt;
  }
  for (int32_t p = 0; p < polygonCount; ++p) {
    CoveragePolygon polygon;
    int32_t holes = 0, outer = 0;
    if (!take("hole count", holes) || !take("point count", outer)) return std::nullopt;
    if (holes < 0 || static_cast<size_t>(holes) > values.size() - at) {
      if (error) *error = util::Format("hole count %d of polygon %d exceeds the values", holes, p);
      return std::nullopt;
    }
    if (!ring(outer, polygon.outer)) return std::nullopt;
    for (int32_t h = 0; h < holes; ++h) {
      int32_t n = 0;
      polygon.holes.emplace_back();
      if (!take("hole point count", n) || !ring(n, polygon.holes.back())) return std::nullopt;
    }
    polygons.push_back(std::move(polygon));
  }
  return polygons;
}

// The exact test behind the area query of DatasetsAt: it reads the dataset's coverage polygons and
// tests p against them in map pixels. A null projection means the canvas projection. Any property
// that can't be read, and any coverage that is malformed, counts as not covered.
bool MapView::IsInDatasetCoverage(GeoPoint p, const ObjectKey& key, zeza::IGeoDatabase* db,
                                  zeza::IGeoProjection* projection) {
  com::ComPtr<zeza::IGeoDatabase2> source;
  if (!projection) projection = canvasProjection_.get();
  if (!db || !projection) return false;
  com::ComPtr<zeza::IGeoDatabase> holder(db);
  if (FAILED(holder.As(source))) return false;
  com::Variant type;
  if (FAILED(source->GetDataSetProperty(key, zeza::GEODS_PROP_COVERAGE_TYPE, &type))) return false;
  auto t = type.As<VT_I4>();
  // Only coverage types 0 and 189 are tested further; datasets of other types are never reported
  // as covering the position.
  if (!t || (*t != 0 && *t != 189)) return false;
  com::Variant coverage;
  if (FAILED(source->GetDataSetProperty(key, zeza::GEODS_PROP_COVERAGE, &coverage))) return false;
  const com::SafeArray* a = coverage.array();
  if (!a || a->vt() != VT_I4 || !a->data()) return false;
  std::string error;
  auto polygons = ReadCoveragePolygons(
      std::span<const int32_t>(static_cast<const int32_t*>(a->data()), a->size()), &error);
  if (!polygons) {
    Report("<MapView::IsInDatasetCoverage> Coverage refused: " + error);
    return false;
  }
  POINT at;
  // The position and the rings must go through the same projection, because the ring test compares
  // pixels with pixels.
  projection->GeoToMap(1, &p, &at);
  auto inRing = [&](const std::vector<GeoPoint>& ring) {
    std::vector<POINT> pts(ring.size());
    if (!ring.empty()) projection->GeoToMap(static_cast<uint32_t>(ring.size()), ring.data(), pts.data());
    return IsPixelInRing(at.x, at.y, pts.data(), pts.size());
  };
  for (const auto& polygon : *polygons) {
    int sum = inRing(polygon.outer);
    for (const auto& hole : polygon.holes) sum += inRing(hole);
    // Parity settles holes: inside the outer ring only gives 1, odd, so covered; inside the outer
    // ring and one hole gives 2, even, so not covered by this polygon. A later polygon, such as an
    // island within the hole, can still match.
    if (sum % 2 == 1) return true;
  }
  return false;
}

// Walks the type 0 datasets at the position and keeps the best by band first, then officialness
// and scale. A null position means the view centre. Returns 0 if nothing was accepted.
uint32_t MapView::GetLargestChartScale(const GeoPoint* position, bool excludeWorld) {
  GeoPoint p = position ? *position : centre;
  int32_t bestBand = -1;
  uint32_t bestScale = 0xFFFFFFFFu;
  bool bestUnofficial = true, accepted = false;
  // On screen the coverage polygons tell the charts apart; off screen the
  // datasets whose area holds the position count.
  const bool checkCoverage = IsPointVisible(p.x, p.y);
  for (const auto& d : databases_) {
    if (excludeWorld && (d.name == "World" || d.name == "Professional+")) continue;
    for (const ObjectKey& key : DatasetsAt(d.database.get(), p, 0, 0xFFFFFFFFu)) {
      if (checkCoverage && !IsInDatasetCoverage(p, key, d.database.get())) continue;
      auto info = InfoOf(d.database.get(), key);
      if (!info || info->type != 0) continue;
      const bool unofficial = info->unofficial != 0;
      // A higher band wins; within the same band only an official chart may replace the current
      // best.
      const bool bandOk = bestBand < 0 || info->band > bestBand || (info->band == bestBand && !unofficial);
      // The scale limit binds only when both the best and the candidate are official. With an
      // official best of 50000, an official candidate of 60000 is refused even in a higher band,
      // while 12000 passes. A candidate scale of 0 is exempt.
      const bool scaleOk = bestUnofficial || unofficial || info->scale == 0 || info->scale <= bestScale;
      if (bandOk && scaleOk) {
        bestScale = info->scale;
        bestBand = info->band;
        bestUnofficial = unofficial;
        accepted = true;
      }
    }
  }
  return accepted ? bestScale : 0;
}

// Falls back in steps: the scale found by GetChartScaleAt, then the dataset record's scale, and
// the view's own scale when no dataset or no record is found.
uint32_t MapView::GetBestScale(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  // The chart on screen at the position, else the first dataset a database
  // has there.
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  if (GetChartAt(nrm2deg(p.x), nrm2deg(p.y), db.ReleaseAndGetAddressOf(), &key) != S_OK) {
    // The failed call may have left something in db, and the test after the loop relies on null
    // meaning that no dataset was found.
    db = nullptr;
    for (const auto& d : databases_) {
      auto keys = DatasetsAt(d.database.get(), p, 0, 100000000);
      if (keys.empty()) continue;
      db = d.database;
      key = keys.front();
      break;
    }
  }
  if (!db || key.isNone()) return scale;
  auto info = InfoOf(db.get(), key);
  if (!info) return scale;
  // The compilation scale of the chart's own area at the position (its
  // M_CSCL), else the dataset's.
  if (uint32_t s = GetChartScaleAt(&p); s != 0) return s;
  return info->scale;
}

uint32_t MapView::GetTopChartScale(const GeoPoint* position, bool skipFamilies) {
  return GetLargestChartScale(position, skipFamilies);
}

// When GetChartAt finds a chart on screen, its answer is final: an unofficial chart or an
// unreadable record gives false, even if another database has an official chart there.
bool MapView::IsOfficialChartAt(const GeoPoint* position) {
  GeoPoint p = position ? *position : centre;
  if (IsPointVisible(p.x, p.y)) {
    // On screen the chart drawn there answers; before the first frame (no
    // scene to ask) the coverage walk below does.
    com::ComPtr<zeza::IGeoDatabase> db;
    ObjectKey key;
    if (GetChartAt(nrm2deg(p.x), nrm2deg(p.y), db.ReleaseAndGetAddressOf(), &key) == S_OK) {
      auto info = InfoOf(db.get(), key);
      return info && Official(*info);
    }
  }
  for (const auto& d : databases_) {
    if (d.name == "World" || d.name == "Professional+") continue;
    for (const ObjectKey& key : DatasetsAt(d.database.get(), p, 0, 0xFFFFFFFFu)) {
      auto info = InfoOf(d.database.get(), key);
      // The coverage test comes last because it reads and projects whole polygons; the record
      // checks before it discard datasets cheaply.
      if (info && info->type >= 0 && info->type <= 2 && Official(*info) &&
          IsInDatasetCoverage(p, key, d.database.get()))
        return true;
    }
  }
  return false;
}

// Keeps the dataset with the smallest scale value. On a tie the later one wins: 50000, 12000,
// 12000 keeps the third. If none qualifies, key and scaleOut stay untouched and the result is
// false. key must not be null; scaleOut may be.
bool MapView::SmallestScaleDatasetAt(zeza::IGeoDatabase* db, GeoPoint p, ObjectKey* key,
                                     uint32_t* scaleOut) {
  std::optional<uint32_t> kept;
  for (const ObjectKey& k : DatasetsAt(db, p, 0, 100000000)) {
    auto info = InfoOf(db, k);
    // Chart data sets only: a tide data set beside a cell is no cell.
    if (!info || info->scale > 100000000 || !IsChartType(info->type)) continue;
    if (!kept || info->scale <= *kept) {
      kept = info->scale;
      *key = k;
    }
  }
  if (kept && scaleOut) *scaleOut = *kept;
  return kept.has_value();
}

// Appends one entry to both lists for each database with a chart at the position, so equal indexes
// belong together as long as the caller passes lists of equal length. Existing entries are kept.
bool MapView::GetCellNames(const GeoPoint* position, std::vector<std::string>* databaseNames,
                           std::vector<std::string>* cellNames, bool skipS63, bool skipS57,
                           bool onlyBracketed) {
  if (!databaseNames || !cellNames) return false;
  GeoPoint p = position ? *position : centre;
  bool any = false;
  for (const auto& d : databases_) {
    if (skipS63 && d.name.size() >= 4 && d.name.starts_with("(S63")) continue;
    if (skipS57 && d.name.size() >= 4 && d.name.starts_with("(S57")) continue;
    // An empty database name passes this filter, since there is no first character to test.
    if (onlyBracketed && !d.name.empty() && d.name[0] != '(') continue;
    ObjectKey keptKey;
    if (!SmallestScaleDatasetAt(d.database.get(), p, &keptKey)) continue;
    databaseNames->push_back(d.name);
    // The cell name is taken from the 8 key bytes starting at offset 8 and cut at the first zero
    // byte. A name filling all 8 bytes stays whole, because the string adds its own terminator.
    std::string cell(reinterpret_cast<const char*>(keptKey.bytes.data() + 8), 8);
    cell.resize(std::strlen(cell.c_str()));
    cellNames->push_back(cell);
    any = true;
  }
  return any;
}

// Collects the levels at the position, drops those superseded within their band and appends the
// rest, sorted, to items. What items already held stays in front and is neither compared nor
// sorted. Returns 1 if something was appended, else 0.
int MapView::ComputeScaleLevels(std::vector<TMapScaleLevelItem>* items, bool excludeWorld,
                                const GeoPoint* position, zeza::IGeoProjection* projection) {
  if (!items || !Ready()) return 0;
  GeoPoint p = position ? *position : centre;
  std::vector<TMapScaleLevelItem> found;
  for (const auto& d : databases_) {
    if (d.name.empty() || (excludeWorld && (d.name == "World" || d.name == "Professional+"))) continue;
    for (const ObjectKey& key : DatasetsAt(d.database.get(), p, 0, 100000000)) {
      if (!IsInDatasetCoverage(p, key, d.database.get(), projection)) continue;
      auto info = InfoOf(d.database.get(), key);
      if (!info || (info->type != 0 && info->type != 189)) continue;
      TMapScaleLevelItem item;
      item.band = static_cast<uint32_t>(info->band);
      item.scale = info->scale;
      item.official = Official(*info);
      item.worldFamily = d.name == "World" || d.name == "Professional+";
      item.vendorFamily = d.name == "ZezaPRIMAR" || d.name == "ENC+";
      found.push_back(item);
    }
  }
  for (auto& i : found) {
    for (const auto& j : found) {
      if (&i == &j || j.band != i.band || j.superseded) continue;
      // Within a band, official beats unofficial at whatever scale, and between equals in
      // officialness the smaller scale value wins. Given official 22000, unofficial 12000 and
      // official 12000, only the last survives. Entries equal in both are all kept. Skipping
      // superseded rivals loses nothing, since whatever beat them also beats i.
      if ((j.official && !i.official) || ((!i.official || j.official) && j.scale < i.scale)) {
        i.superseded = true;
        break;
      }
    }
  }
  // Order: band, then scale, then unofficial before official, then the vendor families last. The
  // sort moves elements, so it must not run inside the pairwise loop above, which holds references
  // into found.
  std::stable_sort(found.begin(), found.end(), [](const TMapScaleLevelItem& a, const TMapScaleLevelItem& b) {
    if (a.band != b.band) return a.band < b.band;
    if (a.scale != b.scale) return a.scale < b.scale;
    if (a.official != b.official) return !a.official;
    return !a.vendorFamily && b.vendorFamily;
  });
  size_t before = items->size();
  for (const auto& i : found)
    if (!i.superseded) items->push_back(i);
  return items->size() > before ? 1 : 0;
}

// Recomputes the levels for the query position, stores them with that position in the cache and
// returns the reference scale, or 0 if no official level has a scale.
uint32_t MapView::RefreshQueryScaleLevels(zeza::IGeoProjection* projection, const RECT& area) {
  // At the own ship when it is set and inside the frame, else the centre.
  GeoPoint at = centre;
  const AntiGroundingValues own = AntiGroundingSnapshot();
  if (viewId_ == 27 && own.ownShipSet && projection) {
    POINT p{};
    projection->GeoToMap(1, &own.ownShip, &p);
    // The frame's edges count as inside, all four of them.
    if (p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom) at = own.ownShip;
  }
  std::vector<TMapScaleLevelItem> levels;
  ComputeScaleLevels(&levels, false, &at, projection);
  // The smallest compilation scale among the official levels: the
  // reference of the query distribution.
  uint32_t reference = 0;
  // Official 22000 and 90000 beside an unofficial 12000 give 22000. This has to run before levels
  // is moved into the cache.
  for (const auto& l : levels)
    if (l.official && l.scale != 0 && (reference == 0 || l.scale < reference)) reference = l.scale;
  // The lock is taken only now, so the database reads above don't hold up other users of the
  // cache. The list and the fields describing it change under one lock, so that a reader holding
  // it never sees new levels with an old position.
  std::lock_guard<std::mutex> guard(scaleLevelLock_);
  scaleLevelCache_ = std::move(levels);
  scaleLevelCacheValid_ = true;
  // Must match the excludeWorld argument passed to ComputeScaleLevels above, as it records how the
  // cached list was made.
  scaleLevelCacheExclude_ = false;
  scaleLevelCacheHasPos_ = true;
  scaleLevelCachePos_ = at;
  return reference;
}

}  // namespace kovren
