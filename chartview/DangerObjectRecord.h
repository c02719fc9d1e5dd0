// TDangerObject: one result of a chart view's danger checks (the
// anti-grounding look-ahead and the route check): the chart object found,
// or a failure of the check, with where it was found (waypoint and piece of
// the route) and what the object says about depth, clearance and validity.
//
// DescribeDangerObject reads one chart object into a record;
// StoreRouteCheckHits turns a route-check piece's entries into records of
// the two route result lists; SortRouteCheckResults orders a list and drops
// duplicates.
//
// Threads: records are values, made on the worker threads and handed to
// the main thread under the view's locks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace zeza {
class IGeoDatabase;
class IGeoObject;
class IGeoDataSet;
}  // namespace zeza

class ZoneDangerObjects;
struct ZoneObjectEntry;

// Pseudo class codes of failure records.
inline constexpr int32_t kCheckFailureClass = 27270;
inline constexpr int32_t kCheckFailureTooManyClass = 27274;

struct TDangerObject {
  ObjectKey objectKey;         // zero in failure records
  std::string databaseName;    // empty when not known
  int32_t classCode = -1;      // S-57 class code; -1 before it is read
  uint8_t safetyContour = 0;   // found by the safety contour rule
  uint8_t hazard = 0;          // class of the hazard set (only when not safetyContour)
  uint8_t area = 0;            // geometry kind 3
  uint8_t ended = 0;           // end date before now (or an overview dataset's object)
  uint8_t notYetValid = 0;     // start date after now
  uint8_t datasetDanger = 0;   // IsDangerObject of the dataset (not for S-63 databases)
  uint8_t fromS63 = 0;         // database name begins with "(S63"
  uint8_t fromS57 = 0;         // database name begins with "(S57"
  std::string depthText;       // depth, depth range or "-clearance"
  double detectionTime = 0;    // OLE date the record was made
  int32_t waypointIndex = -1;  // route check: the leg's first waypoint
  int32_t pieceIndex = -1;     // route check: 0 turn area, 1.. leg sections
  uint8_t turnArea = 0;        // pieceIndex is 0
  int32_t spareIndex = -1;
  std::vector<int32_t> soundingIndices;  // class 129: the soundings reported
  // The vertical clearance in metres when depthText was made from a
  // clearance attribute; the clearance filter compares this number.
  std::optional<double> clearance;

  bool operator==(const TDangerObject&) const = default;
};

// The class sets of the checks.
bool IsHazardClassCode(int32_t code);
bool IsAreaClassCode(int32_t code);
bool IsHazardOrAreaClassCode(int32_t code);

// Database name flags: at least 4 characters beginning "(S63" / "(S57";
// an overview database is named exactly "World" or "Professional+".
bool IsS63DatabaseName(const std::string& name);
bool IsS57DatabaseName(const std::string& name);
bool IsOverviewDatabaseName(const std::string& name);

// Whether the dataset description (its bytes) marks an overview dataset:
// 32-bit values at 44 and 48 are 1 and 3000, and 56 is 189, or 16 and 572
// are 3000000 and 8, or 20000000 and 7. Offsets past the bytes count as
// not matching.
bool IsOverviewDataSetDescription(std::span<const uint8_t> description);
bool IsOverviewDataSet(zeza::IGeoDataSet* dataSet);
// The dataset flag: property 257 bit 2, else property 261 other than -1.
bool IsDangerDataSet(zeza::IGeoDataSet* dataSet);

// "%.3g" with three significant digits.
std::string FormatDepth(double value);

// Depth text and clearance of an object: 179, else 174 as "%.3g"; else 87
// ("%.3g", or "%.3g to %.3g" with 88); else the first present of 184, 181,
// 182, 183 as "-%.3g".
void ReadDepthText(zeza::IGeoObject* object, TDangerObject& record);
// The validity flags against `now` (OLE date): 86 else 119 later than now
// sets notYetValid; 85 else 118 earlier than now sets ended.
void ReadValidity(zeza::IGeoObject* object, double now, TDangerObject& record);

// Fills `record` from the object of `key` in `database` (the caller sets
// the route fields, detection time and safetyContour first). Returns 0.
int DescribeDangerObject(TDangerObject& record, zeza::IGeoDatabase* database, const ObjectKey& key,
                         double now);

// The vertical-clearance filter of contour records: true (drop) when the
// record's clearance is above the safety height, compared as numbers.
bool ClearanceAboveSafetyHeight(const TDangerObject& record, int32_t safetyHeight);

// One route-check record for a piece: key zero, class -1, flags 0, the
// route fields set, detection time `now`.
TDangerObject MakeRouteRecord(int32_t waypoint, int32_t piece, double now);

// Markers of the route check (handle 0): sixteen 0x09 (check failure) and
// sixteen 0x08 (too many objects).
ObjectKey FailureMarkerKey();
ObjectKey TooManyMarkerKey();

// Route-check entry kinds of StoreRouteCheckHits.
inline constexpr uint32_t kContourEntries = 2;
inline constexpr uint32_t kHazardEntries = 0x80000002u;

// Turns a piece's entries into records appended to the two route lists
// (the caller holds the view's result lock). Contour entries: described,
// clearance-filtered, ferry routes (53) and territorial seas (135) moved to
// the hazard list. Hazard entries: markers become failure records, objects
// are described and, for soundings, take the zone's sounding indices. Any
// other kind stores nothing. Entries with no database are skipped.
void StoreRouteCheckHits(uint32_t kind, int32_t waypoint, int32_t piece,
                         std::span<const ZoneObjectEntry> entries, const ZoneDangerObjects* zone,
                         int32_t safetyHeight, double now, std::vector<TDangerObject>& contour,
                         std::vector<TDangerObject>& hazard);

// Key order: first 4 bytes as uint32, then two uint16, then 8 bytes one by
// one (the GUID field order in the machine's byte order).
bool KeyGuidLess(const ObjectKey& a, const ObjectKey& b);
// Orders by key, waypoint, piece; drops adjacent duplicates of waypoint,
// piece, turn area and key; orders again by waypoint, piece, contour
// records first, areas first, key.
void SortRouteCheckResults(std::vector<TDangerObject>& list);

}  // namespace kovren
