// The thread procedures of a chart view's two danger workers and the pieces
// of them that are tested on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "chartview/DangerObjectRecord.h"
#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/TGeoPolygone.h"

namespace kovren {

class CThreadData;
class ZoneDangerObjects;
struct ZoneObjectEntry;
namespace zeza {
class IEnumSafetyItems;
}

// A route-check piece collects at most this many entries; more fail the
// piece with the too-many-objects record.
inline constexpr size_t kMaxPieceEntries = 10000;
// Above this many results a route check's dangers are listed but not
// highlighted.
inline constexpr size_t kMaxHighlightedRouteResults = 5000;

// The anti-grounding check: every wake-up (or wait period) after the own
// ship moved, the look-ahead zone is searched in every database and the
// view's contour and hazard lists and the global zone record are renewed.
// `parameter` is the MapView.
void DangerObjectWorker(CThreadData* worker, void* parameter);
// The route check: serves the view's route-check requests. `parameter` is
// the MapView.
void DangerRequestWorker(CThreadData* worker, void* parameter);

// Sorts the items of one route-check search into entries: areas of no
// class set appended to `contour`; hazard-class areas and area-class areas
// that do not hold the whole zone appended to `hazard`; other geometries
// inserted at the front of theirs, with the sounding indices of
// multipoints kept in the zone's map. More than kMaxPieceEntries entries:
// both lists and the sounding map emptied, the zone's tooMany flag set,
// E_FAIL. E_POINTER for no items.
HRESULT CheckLegDangers(zeza::IEnumSafetyItems* items, std::vector<ZoneObjectEntry>& contour,
                        std::vector<ZoneObjectEntry>& hazard, ZoneDangerObjects* zone);

// The look-ahead zone: a rectangle `halfWidth` NM to each side of the own
// ship, `length` NM long in the heading (degrees): P1, P2, P3, P4, P1.
TGeoPolygone LookAheadZone(GeoPoint ownShip, double headingDeg, double halfWidth, double length);

// Files an anti-grounding record into a view list: appended when the list
// is empty or the hold time is 0 (unless ended or not yet valid); else a
// record of the same key is looked for: in the contour list its detection
// time is renewed, in the hazard list it stays; without one the record is
// appended unless ended or not yet valid.
void InsertAntiGroundingRecord(std::vector<TDangerObject>& list, TDangerObject record,
                               bool contourList, int32_t holdSeconds, double now);
// Drops the records whose age reached the hold time (0: all, 60: none).
void ExpireAntiGroundingRecords(std::vector<TDangerObject>& list, int32_t holdSeconds, double now);

}  // namespace kovren
