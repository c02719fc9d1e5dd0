// MapView: the published zone danger results (the anti-grounding zone, the
// route-check lookups) and the viewing date range.
#include "chartview/ChartFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ZoneGeometry.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren {

// The count is taken under the same lock as the clearing, so it tells exactly what was removed.
// The update pair runs after the lock is released, and only if there was something to remove.
void MapView::ResetZoneResults() {
  size_t held = 0;
  {
    util::AutoLockCritSection lock(GlobalDangerListLock());
    ZoneDangerObjects& global = GlobalZoneDangerObjects();
    held = global.Count();
    ZoneDangerObjects::Clear(global);
  }
  if (held && initialised_) {
    BeginUpdate();
    EndUpdate();
  }
}

// Returns a copy made under the lock, so later changes to the global zone do not reach it. The
// caller owns the array and must free it with delete[]; without a zone the result is null and the
// count 0.
GeoPoint* MapView::GetAntiGroundingZone(int32_t* count) {
  if (!count) return nullptr;
  *count = 0;
  if (!initialised_) return nullptr;
  util::AutoLockCritSection lock(GlobalDangerListLock());
  const TGeoPolygone& zone = GlobalZoneDangerObjects().zone;
  if (zone.empty()) return nullptr;
  auto* points = new GeoPoint[zone.count()];
  std::copy(zone.points().begin(), zone.points().end(), points);
  *count = static_cast<int32_t>(zone.count());
  return points;
}

// A null record removes the entry instead of storing it. A waypoint whose last piece goes is
// removed too, so no empty inner maps stay behind. Sources other than 1 and 2 are ignored.
void MapView::SetRouteHighlight(int32_t source, int32_t waypoint, int32_t piece,
                                com::ComPtr<ZoneDangerObjects> record) {
  if (source != 1 && source != 2) return;
  util::AutoLockCritSection lock(routeMapLock_);
  auto& map = source == 1 ? routeHighlight1_ : routeHighlight2_;
  if (record) {
    map[waypoint][piece] = std::move(record);
    return;
  }
  auto it = map.find(waypoint);
  if (it == map.end()) return;
  it->second.erase(piece);
  if (it->second.empty()) map.erase(it);
}

bool MapView::FindRouteCheckResult(const ObjectKey& key, bool contourList, int32_t source,
                                   int32_t waypoint, int32_t piece) {
  if (!initialised_) return false;
  try {
    GeoPoint at;
    {
      // One lock only: the global record's or the route maps'.
      util::AutoLockCritSection lock(source == 0 ? GlobalDangerListLock() : routeMapLock_);
      // A borrowed pointer, valid only while the lock is held. The hit point is therefore copied
      // into at, and CenterAt is called after the lock has been released.
      const ZoneDangerObjects* record = nullptr;
      if (source == 0) {
        record = &GlobalZoneDangerObjects();
      } else if (source == 1 || source == 2) {
        const auto& map = source == 1 ? routeHighlight1_ : routeHighlight2_;
        auto w = map.find(waypoint);
        if (w == map.end()) return false;
        auto p = w->second.find(piece);
        if (p == w->second.end() || !p->second) return false;
        record = p->second.get();
      } else {
        return false;
      }
      com::ComPtr<zeza::IGeoObject> object = record->FindObject(key, contourList);
      if (!object || !GetZoneHitPoint(&record->zone, object.get(), record->safetyContour, &at))
        return false;
    }
    // A view already centred on the point counts as success without another move.
    if (at == centre) return true;
    return CenterAt(&at) == 1;
  } catch (...) {
    return false;
  }
}

void MapView::SetViewingDateRange(bool enabled, const double* start, bool endIsToday, const double* end) {
  // An enabled range needs a start, and an end is needed unless the range runs to today.
  if ((enabled && !start) || (!endIsToday && !end)) return;
  // The end is kept one day past the given date, 45000 as 45001, and the change test compares
  // against this shifted value.
  const double newEnd = end ? *end + 1.0 : 0.0;
  // While the range is off and stays off, new dates do not count as a change and are not stored.
  const bool changes =
      (enabled && !viewingDateOn_) || (enabled && start && *start != viewingStart_) ||
      (enabled && !endIsToday && (!viewingEndOn_ || newEnd != viewingEnd_)) ||
      (enabled && endIsToday && viewingEndOn_) || (!enabled && viewingDateOn_);
  if (!changes) return;
  BeginUpdate();
  viewingDateOn_ = enabled;
  if (start) viewingStart_ = *start;
  viewingEndOn_ = !endIsToday;
  if (end) viewingEnd_ = newEnd;
  if (owner_) owner_->SetViewingDate(viewingEndOn_, viewingEnd_);
  try {
    if (enabled) {
      // Both bounds are set before 127 is switched to 1, so if setting one throws, the switch is
      // not touched. The catch still lets EndUpdate close the update begun above.
      SetDisplayParam(128, com::Variant::Of<VT_DATE>(DateToVariantTime(viewingStart_)));
      const double last = endIsToday ? DateToVariantTime(util::Date()) + 2.0 : DateToVariantTime(viewingEnd_);
      SetDisplayParam(129, com::Variant::Of<VT_DATE>(last));
      SetDisplayParam(127, com::Variant::Of<VT_I4>(1));
    } else {
      SetDisplayParam(127, com::Variant::Of<VT_I4>(0));
    }
  } catch (...) {
    // The stored range stands; the parameters keep their last values.
  }
  EndUpdate();
}

}  // namespace kovren
