// The anti-grounding check of a chart view: the zone ahead of the own ship
// is searched in every attached database by the kernel's safety search;
// what is found goes into the view's contour and hazard lists (records for
// the alerts) and into the global zone record (for the highlight and the
// zone outline).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chartview/CThreadData.h"
#include "chartview/DangerWorkers.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/ZoneGeometry.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ISafetyNavigation.h"

namespace kovren {

namespace {

// The three safety objects of one worker thread.
struct SafetyObjects {
  com::ComPtr<zeza::ISafetyNavigation2> navigation;
  com::ComPtr<zeza::ISafetyContourCM93v3> contour;
  com::ComPtr<zeza::IGeoDatabaseQueryFilter> filter;

  bool Create() {
    if (FAILED(CreateKernelObject(zeza::CLSID_SafetyNavigation, navigation)) || !navigation)
      return false;
    if (FAILED(CreateKernelObject(zeza::CLSID_SafetyContour, contour)) || !contour) return false;
    // The filter is a second interface of the contour object, so what is set through contour also
    // governs the filter given to the navigation object.
    filter = contour.As<zeza::IGeoDatabaseQueryFilter>();
    return static_cast<bool>(filter);
  }
};

double DisplayNumber(MapView* view, com::DISPID key, double fallback) {
  com::Variant v;
  if (FAILED(view->GetDisplayParam(key, &v)) || FAILED(v.ChangeType(VT_R8))) return fallback;
  return v.Get<VT_R8>().value_or(fallback);
}

// Configures the safety objects in the kernel's call order; false when any
// checked call failed.
bool ConfigureAntiGrounding(SafetyObjects& s, MapView* view, int32_t safetyHeight) {
  bool ok = s.navigation->SetFilter(s.filter.get()) == S_OK;
  auto filter3 = s.contour.As<zeza::ISafetyNavigationFilter3>();
  auto properties = s.navigation.As<zeza::IGeoProperties>();
  auto contour3 = s.filter.As<zeza::ISafetyContourCM93v3>();
  // These interfaces are optional: without them the two settings are left out, and neither their
  // absence nor a failure of the two calls makes the result false.
  if (filter3 && properties && contour3) {
    s.contour->SetParameter(zeza::SAFETY_PARAM_SOUNDINGS_BY_POINT, com::Variant::Of<VT_I4>(1));
    properties->SetProperty(zeza::SAFETY_NAV_PROP_FILTER3,
                            com::Variant::Unknown(com::ComPtr<com::IUnknown>(filter3.get())));
  }
  const double safetyContour = DisplayNumber(view, 1, 30.0);
  const double safetyDepth = DisplayNumber(view, 7, 30.0);
  // The &= evaluates its right side even when ok is already false, so one failed call does not
  // keep the later settings from being made.
  ok &= s.contour->SetSafetyContour(safetyContour) == S_OK;
  ok &= s.contour->SetSafetyHeight(static_cast<double>(safetyHeight)) == S_OK;
  const struct {
    int32_t id;
    com::Variant value;
  } parameters[] = {
      {zeza::SAFETY_PARAM_SAFETY_DEPTH, com::Variant::Of<VT_R4>(static_cast<float>(safetyDepth))},
      {zeza::SAFETY_PARAM_UNKNOWN_DEPTH, com::Variant::Of<VT_I4>(0)},
      {zeza::SAFETY_PARAM_DATE_FIRST, com::Variant::Of<VT_R8>(DisplayNumber(view, 51, 0))},
      {zeza::SAFETY_PARAM_DATE_LAST, com::Variant::Of<VT_R8>(DisplayNumber(view, 52, 0))},
      {zeza::SAFETY_PARAM_DATE_DEPENDENT,
       com::Variant::Of<VT_I4>(static_cast<int32_t>(DisplayNumber(view, 50, 0)))},
  };
  for (const auto& p : parameters) ok &= s.contour->SetParameter(p.id, p.value) == S_OK;
  return ok;
}

// What one check needs besides the view.
struct Check {
  MapView* view;
  CThreadData* worker;
  SafetyObjects& safety;
  const MapView::AntiGroundingValues& values;
  ZoneDangerObjects& local;
  double now;
  // Once set it stays set for the pass; RunPass turns it into a failure record at the end.
  bool error = false;
};

// Thrown by CheckDatabase when the worker is told to stop. It leaves RunPass and is caught in
// DangerObjectWorker, where pass is then still 0, so Publish passes nothing on.
struct CheckAborted {};

// One item of a search: its entry and record, or nothing when skipped.
void TakeItem(Check& c, zeza::ISafetyItem* item, bool overviewDatabase, bool s63, bool s57) {
  com::ComPtr<zeza::IGeoObject> object;
  if (FAILED(item->GetObject(object.ReleaseAndGetAddressOf())) || !object) return;
  com::ComPtr<zeza::IGeoDataSet> dataSet;
  if (FAILED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf())) || !dataSet) return;
  if (overviewDatabase && IsOverviewDataSet(dataSet.get())) return;
  com::ComPtr<zeza::IGeoDatabase> database;
  if (FAILED(dataSet->GetDatabase(database.ReleaseAndGetAddressOf())) || !database) return;
  TDangerObject r;
  r.detectionTime = c.now;
  r.fromS63 = s63 ? 1 : 0;
  r.fromS57 = s57 ? 1 : 0;
  if (!s63) r.datasetDanger = IsDangerDataSet(dataSet.get()) ? 1 : 0;
  int32_t code = 0, kind = 0;
  if (object->GetKey(&r.objectKey) != S_OK || object->GetClassCode(&code) != S_OK ||
      object->GetGeometryKind(&kind) != S_OK)
    return;
  r.classCode = code;
  const bool hazardSet = IsHazardClassCode(code), areaSet = IsAreaClassCode(code);
  if (kind == 3 && areaSet && !IsZoneNotWithinArea(&c.local.zone, object.get())) return;
  // The zone entry is stored before depth and validity are read. An object dropped further down by
  // the clearance test therefore has an entry in the zone record but no alert record.
  auto& entries = hazardSet || areaSet ? c.local.hazardEntries : c.local.contourEntries;
  ZoneObjectEntry entry{database, r.objectKey};
  // Areas go to the back and all else to the front, so areas come last. Arrivals area A, point P,
  // area B, point Q end up as Q, P, A, B.
  if (kind == 3)
    entries.push_back(std::move(entry));
  else
    entries.insert(entries.begin(), std::move(entry));
  if (kind == 6) {
    com::Variant indices;
    // The array is read as 32-bit integers, so one with another element size is ignored. A later
    // item with the same key replaces the indices stored before.
    if (SUCCEEDED(item->GetProperty(zeza::SAFETY_ITEM_PROP_SOUNDINGS, &indices)))
      if (const com::SafeArray* a = indices.array(); a && a->data() && a->GetElemsize() == 4) {
        const auto* p = static_cast<const int32_t*>(a->data());
        c.local.soundings[r.objectKey].assign(p, p + a->size());
      }
  }
  if (code == 129)
    if (auto it = c.local.soundings.find(r.objectKey); it != c.local.soundings.end())
      r.soundingIndices = it->second;
  r.area = kind == 3 ? 1 : 0;
  ReadDepthText(object.get(), r);
  ReadValidity(object.get(), c.now, r);
  // Whatever is in neither the hazard nor the area class set counts as a contour object. An area
  // class goes to the hazard list, but with hazard 0.
  const bool contour = !hazardSet && !areaSet;
  if (contour) {
    r.safetyContour = 1;
    // A clearance above the safety height is no danger, whatever its text.
    if (ClearanceAboveSafetyHeight(r, c.values.safetyHeight)) return;
  } else {
    r.hazard = hazardSet ? 1 : 0;
  }
  InsertAntiGroundingRecord(contour ? c.view->ContourDangerList : c.view->HazardDangerList,
                            std::move(r), contour, c.values.resultHold, c.now);
}

// Searches one database and leaves it unselected on every path that follows a successful
// selection, including the one that throws. An error in one database is noted in the check and
// does not keep the next from being searched.
void CheckDatabase(Check& c, const MapView::CheckedDatabase& d) {
  const bool overview = IsOverviewDatabaseName(d.name);
  if (overview && c.values.excludeOverview) return;
  if (!d.database) return;
  zeza::ISafetyNavigation2* nav = c.safety.navigation.get();
  if (nav->SelectDatabase(d.database.get()) != S_OK) {
    util::OutputDebugString("<DangerObjectWorker> Database \"" + d.name + "\" not selected");
    c.error = true;
    return;
  }
  com::ComPtr<zeza::IEnumSafetyItems> items;
  const HRESULT hr = nav->Search(items.ReleaseAndGetAddressOf());
  if (hr != S_OK || !items) {
    // A database that answers E_NOINTERFACE is passed over without counting as an error.
    if (hr != E_NOINTERFACE) {
      util::OutputDebugString("<DangerObjectWorker> Search of \"" + d.name + "\" failed");
      c.error = true;
    }
    nav->SelectDatabase(nullptr);
    return;
  }
  const bool s63 = IsS63DatabaseName(d.name), s57 = IsS57DatabaseName(d.name);
  com::ComPtr<zeza::ISafetyItem> item;
  uint32_t fetched = 0;
  while (items->Next(1, item.ReleaseAndGetAddressOf(), &fetched) == S_OK && item)
    TakeItem(c, item.get(), overview, s63, s57);
  items.Reset();
  com::ComPtr<zeza::IGeoDataSetIterator> iterator;
  if (nav->GetDataSetIterator(iterator.ReleaseAndGetAddressOf()) != S_OK || !iterator)
    c.error = true;
  else
    c.local.iterators[d.database.get()] = iterator;
  nav->SelectDatabase(nullptr);
  // Tested only here, after the database is released, so a stop request takes effect between
  // databases and not within a search.
  if (!c.worker->RunFlag()) throw CheckAborted{};
}

void RedrawAndReport(MapView* view) {
  view->BeginUpdate();
  view->EndUpdate(false);
  // The callback gets the contour count as its second argument and the hazard count as its fourth.
  if (view->callback)
    view->callback(4, static_cast<int>(view->ContourDangerList.size()), view,
                   static_cast<int>(view->HazardDangerList.size()), std::string());
}

// The private state of one worker run.
struct WorkerState {
  // Lives on the worker's stack across passes and is touched by that thread alone, so it needs no
  // lock.
  GeoPoint previous;
  size_t previousCount = 0;
  int emptyChecks = 0;
};

// One pass under the view's danger-list lock: 0 no check, 1 checking pass,
// 2 clearing pass.
int RunPass(MapView* view, CThreadData* worker, SafetyObjects& safety, WorkerState& state,
            ZoneDangerObjects& local) {
  const MapView::AntiGroundingValues values = view->AntiGroundingSnapshot();
  const int32_t period = worker->waitPeriod.load();
  // A ship that has not moved is not checked again, and its records do not expire meanwhile. If
  // the position is lost while three records are held, this pass clears them and returns 2; the
  // next finds previousCount 0 and returns 0.
  if (period == -1 || !values.ownShipSet || values.ownShip == state.previous) {
    if (values.ownShipSet || state.previousCount == 0) return 0;
    state.previousCount = 0;
    view->ContourDangerList.clear();
    view->HazardDangerList.clear();
    RedrawAndReport(view);
    return 2;
  }
  const double now = util::Now();
  // Expiry comes before the search: with a hold of 0 it empties both lists, so they then hold only
  // what this pass finds.
  ExpireAntiGroundingRecords(view->ContourDangerList, values.resultHold, now);
  ExpireAntiGroundingRecords(view->HazardDangerList, values.resultHold, now);
  Check c{view, worker, safety, values, local, now};
  try {
    c.error = !ConfigureAntiGrounding(safety, view, values.safetyHeight);
  } catch (...) {
    c.error = true;
  }
  // The speed is per hour and the look-ahead in seconds: speed 12 over 600 s gives a length of 2.
  // The minimum speed keeps a zone ahead of a ship that is slow or stopped.
  const double length = std::max(values.speed, values.minimumSpeed) * values.lookAheadSeconds / 3600.0;
  TGeoPolygone zone =
      LookAheadZone(values.ownShip, values.heading, values.corridorHalfWidth, length);
  state.previous = values.ownShip;
  if (safety.navigation->SetZone(&zone) != S_OK) c.error = true;
  LoadGeoPolygon(&local.zone, &zone);
  local.zone.calcCover(&local.cover);
  local.safetyContour = DisplayNumber(view, 1, 30.0);
  for (const MapView::CheckedDatabase& d : view->CheckedDatabases()) CheckDatabase(c, d);
  if (c.error) {
    // The failure enters the hazard list as a record of its own class, so it is included in the
    // count that the callback reports.
    TDangerObject failure;
    failure.classCode = kCheckFailureClass;
    failure.detectionTime = util::Now();
    view->HazardDangerList.push_back(std::move(failure));
    local.error = 1;
  }
  // The worker may have been stopped or its period set to -1 during the search; the results are
  // then dropped before they are reported.
  if (worker->waitPeriod.load() == -1 || !worker->RunFlag()) {
    view->ContourDangerList.clear();
    view->HazardDangerList.clear();
  }
  state.previousCount = view->ContourDangerList.size() + view->HazardDangerList.size();
  RedrawAndReport(view);
  return 1;
}

// Holds back the first empty check, so that a single pass without finds does not wipe the zone
// record. Checks that find 3, 0 and 0 objects publish, hold back and publish. A clearing pass is
// published at once.
void Publish(int pass, WorkerState& state, ZoneDangerObjects& local) {
  if (pass == 0 && !local.error) return;
  if (state.emptyChecks == 0 && pass == 1 && local.Count() == 0) {
    state.emptyChecks = 1;
    return;
  }
  state.emptyChecks = 0;
  util::AutoLockCritSection lock(GlobalDangerListLock());
  ZoneDangerObjects::AddResult(local, GlobalZoneDangerObjects());
}

}  // namespace

// p1 and p2 lie abeam of the ship on either side, and p3 and p4 the given length ahead of p2 and
// p1. In this order the sides do not cross, and the repeated p1 closes the ring. A half width of
// 0.5 gives a corridor 1 wide.
TGeoPolygone LookAheadZone(GeoPoint ownShip, double headingDeg, double halfWidth, double length) {
  const double h = headingDeg * std::numbers::pi / 180.0;
  const double side = std::numbers::pi / 2;
  const GeoPoint p1 = ::DirPosComputation(ownShip, h + side, halfWidth);
  const GeoPoint p2 = ::DirPosComputation(ownShip, h - side, halfWidth);
  const GeoPoint p3 = ::DirPosComputation(p2, h, length);
  const GeoPoint p4 = ::DirPosComputation(p1, h, length);
  TGeoPolygone zone;
  for (const GeoPoint& p : {p1, p2, p3, p4, p1}) zone.add(p);
  return zone;
}

// With a hold, an object already listed keeps its first record. A contour find renews the time, so
// it stays while it is being found; a hazard keeps its first time and expires from then. Without a
// hold, keys are not compared. Ended or not yet valid records are never added.
void InsertAntiGroundingRecord(std::vector<TDangerObject>& list, TDangerObject record,
                               bool contourList, int32_t holdSeconds, double now) {
  const bool valid = !record.ended && !record.notYetValid;
  if (list.empty() || holdSeconds == 0) {
    if (valid) list.push_back(std::move(record));
    return;
  }
  for (TDangerObject& held : list) {
    if (!(held.objectKey == record.objectKey)) continue;
    if (contourList) held.detectionTime = now;
    return;
  }
  if (valid) list.push_back(std::move(record));
}

// Times are in days, so a hold of 30 s becomes 30/86400, about 0.00035. A hold of 0 empties the
// list, and one of 60 or more keeps records without limit.
void ExpireAntiGroundingRecords(std::vector<TDangerObject>& list, int32_t holdSeconds, double now) {
  if (holdSeconds == 0) {
    list.clear();
    return;
  }
  if (holdSeconds >= 60) return;
  const double hold = holdSeconds / 86400.0;
  std::erase_if(list, [&](const TDangerObject& r) { return now - r.detectionTime >= hold; });
}

void DangerObjectWorker(CThreadData* worker, void* parameter) {
  auto* view = static_cast<MapView*>(parameter);
  if (!view || !worker) return;
  com::ComPtr<CThreadData> hold(worker);
  SafetyObjects safety;
  if (!safety.Create()) {
    util::OutputDebugString("<DangerObjectWorker> Safety objects not created; the check ends");
    return;
  }
  WorkerState state;
  // Starting from the present position means that the first pass, which the thread's start
  // triggers, makes no check until the ship has moved.
  state.previous = view->AntiGroundingSnapshot().ownShip;
  while (worker->RunFlag()) {
    // The result is not used: a period that has run out leads to a pass just as a wake does.
    worker->WaitForWake();
    if (!worker->RunFlag()) break;
    // Reset before the work, so a wake that arrives during the pass stays set and brings another
    // one.
    worker->ResetWake();
    com::ComPtr<ZoneDangerObjects> local = com::MakeCom<ZoneDangerObjects>();
    int pass = 0;
    util::CritSection* lock = view->dangerListLock();
    if (!lock) continue;
    {
      util::AutoLockCritSection held(*lock);
      try {
        pass = RunPass(view, worker, safety, state, *local);
      } catch (...) {
        util::OutputDebugString("<DangerObjectWorker> Check abandoned");
      }
      // Reached after an exception too, and still under the view's lock, so each pass closes its
      // search before the next begins.
      safety.navigation->EndSearch();
    }
    // Called after the view's lock is released, so this function does not hold it while Publish
    // takes the global lock.
    Publish(pass, state, *local);
  }
}

}  // namespace kovren
