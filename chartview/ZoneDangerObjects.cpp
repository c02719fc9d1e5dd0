#include "chartview/ZoneDangerObjects.h"

#include <cstring>
#include <utility>

#include "chartview/ZoneGeometry.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren {

zeza::ObjectEntry ZoneObjectEntry::ToEntry() const {
  return zeza::MakeObjectEntry(database.get(), key);
}

bool ObjectKeyLess::operator()(const ObjectKey& a, const ObjectKey& b) const {
  return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) < 0;
}

ZoneDangerObjects::~ZoneDangerObjects() {
  contourEntries.clear();
  hazardEntries.clear();
  soundings.clear();
  iterators.clear();
  zone.clear();
}

void ZoneDangerObjects::AddResult(ZoneDangerObjects& source, ZoneDangerObjects& global) {
  try {
    LoadGeoPolygon(&global.zone, &source.zone);
    global.cover = source.cover;
    global.safetyContour = source.safetyContour;
    std::swap(global.contourEntries, source.contourEntries);
    std::swap(global.hazardEntries, source.hazardEntries);
    std::swap(global.soundings, source.soundings);
    std::swap(global.iterators, source.iterators);
    global.error = source.error;
    global.tooMany = source.tooMany;
    global.laneHalfWidth = source.laneHalfWidth;
    source.zone.clear();
    Clear(source);
  } catch (...) {
    // What was exchanged stays exchanged; the source keeps the rest.
  }
}

void ZoneDangerObjects::Clear(ZoneDangerObjects& r) {
  r.contourEntries.clear();
  r.hazardEntries.clear();
  r.soundings.clear();
  r.iterators.clear();
  r.error = 0;
}

com::ComPtr<zeza::IGeoObject> ZoneDangerObjects::FindObject(const ObjectKey& key, bool contourList) const {
  for (const ZoneObjectEntry& e : contourList ? contourEntries : hazardEntries) {
    if (!(e.key == key) || !e.database) continue;
    com::ComPtr<zeza::IGeoObject> o;
    if (SUCCEEDED(e.database->GetObject(key, o.ReleaseAndGetAddressOf())) && o) return o;
  }
  return nullptr;
}

ZoneDangerObjects& GlobalZoneDangerObjects() {
  // One reference held for the process's life.
  static ZoneDangerObjects* global = com::MakeCom<ZoneDangerObjects>().Detach();
  return *global;
}

util::CritSection& GlobalDangerListLock() {
  static util::CritSection lock;
  return lock;
}

}  // namespace kovren
