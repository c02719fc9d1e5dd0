// ZoneDangerObjects: the answer of one danger check for one zone: the zone
// polygon, the chart objects found in it (contour entries and hazard
// entries), the soundings of multipoint objects that lay in it, the safety
// contour the check used, and per checked database the iterator over the
// datasets the search touched. The anti-grounding worker builds one per
// check and publishes it into the one global record (AddResult), which the
// danger highlight, the zone outline of the main window and the route-check
// lookup read under the global danger-list lock. The route check keeps
// records of its own, one per corridor piece.
//
// Counted like a COM object (IUnknown only, interlocked count, the last
// Release deletes it).
//
// Threads: the global record only under GlobalDangerListLock(); a local
// record on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/util/CritSection.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/ObjectEntry.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/TGeoPolygone.h"

namespace kovren {

namespace zeza {
class IGeoDatabase;
class IGeoDataSetIterator;
class IGeoObject;
}  // namespace zeza

// An object found: its database (one reference, released with the entry)
// and its key.
struct ZoneObjectEntry {
  com::ComPtr<zeza::IGeoDatabase> database;
  ObjectKey key;
  // The 20-byte form handed to the kernel (the database's handle).
  zeza::ObjectEntry ToEntry() const;
};

// Keys ordered as unsigned bytes, first byte first.
struct ObjectKeyLess {
  bool operator()(const ObjectKey& a, const ObjectKey& b) const;
};

class ZoneDangerObjects final : public com::ComObject<com::IUnknown> {
 public:
  ZoneDangerObjects() = default;
  ~ZoneDangerObjects() override;

  TGeoPolygone zone;
  GeoRect cover = GeoRect::World();
  std::vector<ZoneObjectEntry> contourEntries;  // classes of neither hazard nor area set
  std::vector<ZoneObjectEntry> hazardEntries;   // hazard and area classes
  // Multipoint objects: the indices of their soundings the search returned.
  std::map<ObjectKey, std::vector<int32_t>, ObjectKeyLess> soundings;
  double safetyContour = 0;  // metres, the depth limit of GetZoneHitPoint
  std::map<zeza::IGeoDatabase*, com::ComPtr<zeza::IGeoDataSetIterator>> iterators;
  uint8_t error = 0;     // the check that built the record failed somewhere
  uint8_t tooMany = 0;   // the route check stopped collecting (over 10000 entries)
  double laneHalfWidth = 0;  // NM, the route check's corridor piece

  // Entries of both lists.
  size_t Count() const { return contourEntries.size() + hazardEntries.size(); }

  // Moves `source` into `global`: the zone, cover and safety contour are
  // copied, the entry lists and maps exchanged, the flags and half-width
  // copied; then the source is emptied (its old entries, now the global
  // record's previous ones, released). The caller holds the danger-list
  // lock for the global record.
  static void AddResult(ZoneDangerObjects& source, ZoneDangerObjects& global);
  // Releases both entry lists, empties both maps and clears the error flag;
  // the zone, cover and safety contour stay.
  static void Clear(ZoneDangerObjects& record);
  // The first entry of the contour (or hazard) list with the key whose
  // database gives the object; null when none does.
  com::ComPtr<zeza::IGeoObject> FindObject(const ObjectKey& key, bool contourList) const;
};

// The global record and its lock, made on first use and kept for the
// process's life.
ZoneDangerObjects& GlobalZoneDangerObjects();
util::CritSection& GlobalDangerListLock();

}  // namespace kovren
