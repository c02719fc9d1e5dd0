// The route check of a chart view: the main window hands the view a
// route's corridor pieces (turn areas and leg sections); the view's request
// worker searches every attached database for each piece with the kernel's
// safety search, files the findings as records of the two route result
// lists and keeps the pieces with findings in the route's highlight map.
//
// One StartRouteCheck is served by exactly one request: the view counts
// its requests and the worker serves a wake-up only when the count moved,
// so the drawing thread's wake after the next frame cannot serve a second,
// empty request that would wipe the results.
#include <algorithm>
#include <mutex>

#include "chartview/CThreadData.h"
#include "chartview/DangerWorkers.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/PackedGeoDataSetIterator.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/ZoneGeometry.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ISafetyNavigation.h"

namespace kovren {

namespace {

// Serialises the enumerations of all views' route checks.
std::mutex& ObjectEntryLock() {
  // A function-local static is built on first use, and C++ makes that safe when two workers arrive
  // together.
  static std::mutex lock;
  return lock;
}

void Notify(MapView* view, const std::string& line) {
  util::OutputDebugString(line);
  if (view->callback) view->callback(3, 0, view, 0, line);
}

// contour and filter are two interfaces of one object, so the depths set through contour later act
// on the filter handed to navigation. Create must succeed before the other functions use these
// pointers.
struct RouteSafetyObjects {
  com::ComPtr<zeza::ISafetyNavigation2> navigation;
  com::ComPtr<zeza::ISafetyContourCM93v3> contour;
  com::ComPtr<zeza::IGeoDatabaseQueryFilter> filter;

  bool Create() {
    if (FAILED(CreateKernelObject(zeza::CLSID_SafetyNavigation, navigation)) || !navigation)
      return false;
    if (FAILED(CreateKernelObject(zeza::CLSID_SafetyContour, contour)) || !contour) return false;
    filter = contour.As<zeza::IGeoDatabaseQueryFilter>();
    return static_cast<bool>(filter);
  }
};

// Empty when the parameter is missing or cannot be converted to a double. The caller decides what
// that means: the safety value fails the request, the date parameters fall back to 0.
std::optional<double> DisplayDouble(MapView* view, com::DISPID key) {
  com::Variant v;
  if (FAILED(view->GetDisplayParam(key, &v)) || FAILED(v.ChangeType(VT_R8))) return std::nullopt;
  return v.Get<VT_R8>();
}

// Configures the safety objects for one request; the reason of a failure
// in *error.
bool ConfigureRouteCheck(RouteSafetyObjects& s, MapView* view, int32_t safetyHeight,
                         double* safetyValue, std::string* error) {
  if (s.navigation->SetFilter(s.filter.get()) != S_OK) {
    *error = "the contour filter was refused";
    return false;
  }
  auto filter3 = s.contour.As<zeza::ISafetyNavigationFilter3>();
  auto properties = s.navigation.As<zeza::IGeoProperties>();
  auto contour3 = s.filter.As<zeza::ISafetyContourCM93v3>();
  // This extension is optional. Without one of the three interfaces the request goes on with the
  // plain contour filter.
  if (filter3 && properties && contour3) {
    s.contour->SetParameter(zeza::SAFETY_PARAM_SOUNDINGS_BY_POINT, com::Variant::Of<VT_I4>(1));
    properties->SetProperty(zeza::SAFETY_NAV_PROP_FILTER3,
                            com::Variant::Unknown(com::ComPtr<com::IUnknown>(filter3.get())));
  }
  // Standby: the safety depth; otherwise the safety contour.
  const com::DISPID key = view->standbyMode() ? 7 : 1;
  // There is no default for the safety value: a check against a guessed depth would give
  // misleading findings, so the request fails instead.
  std::optional<double> value = DisplayDouble(view, key);
  if (!value) {
    *error = "display parameter " + std::to_string(key) + " (safety value) is missing or not a number";
    return false;
  }
  *safetyValue = *value;
  // The one value serves as both contour and safety depth. In standby, for example, parameter 7 is
  // read and goes into both; outside standby parameter 1 does.
  s.contour->SetSafetyContour(*value);
  s.contour->SetParameter(zeza::SAFETY_PARAM_SAFETY_DEPTH, com::Variant::Of<VT_R8>(*value));
  s.contour->SetSafetyHeight(static_cast<double>(safetyHeight));
  // The date dependency: off when the view has no such parameters.
  const struct {
    int32_t id;
    com::Variant value;
  } parameters[] = {
      {zeza::SAFETY_PARAM_UNKNOWN_DEPTH, com::Variant::Of<VT_I4>(0)},
      {zeza::SAFETY_PARAM_DATE_FIRST, com::Variant::Of<VT_R8>(DisplayDouble(view, 51).value_or(0))},
      {zeza::SAFETY_PARAM_DATE_LAST, com::Variant::Of<VT_R8>(DisplayDouble(view, 52).value_or(0))},
      {zeza::SAFETY_PARAM_DATE_DEPENDENT,
       com::Variant::Of<VT_I4>(static_cast<int32_t>(DisplayDouble(view, 50).value_or(0)))},
  };
  // One refused parameter fails the whole request, because the search would otherwise run with a
  // setting left from an earlier request.
  for (const auto& p : parameters)
    if (s.contour->SetParameter(p.id, p.value) != S_OK) {
      *error = "contour parameter " + std::to_string(p.id) + " was refused";
      return false;
    }
  return true;
}

// Thrown by CheckAlive and caught in DangerRequestWorker. Unwinding destroys the Request with its
// database references and its unpublished highlights; records already filed stay in the result
// lists.
struct RequestAbandoned {};

// One request of the worker.
struct Request {
  MapView* view;
  CThreadData* worker;
  // A reference to the worker's own objects, which outlive the request and are configured anew for
  // the next one.
  RouteSafetyObjects& safety;
  double safetyValue = 0;
  int32_t safetyHeight = 0;
  std::vector<MapView::CheckedDatabase> databases;
  // Collected here without a lock and handed to the view in one exchange at the end, so drawing
  // does not see a half-filled map.
  MapView::RouteHighlightMap highlights;
};

// Called between searches, so a stop request takes effect after the running kernel search returns,
// not during it.
void CheckAlive(const Request& q) {
  if (!q.worker->RunFlag()) throw RequestAbandoned{};
}

// Searches one database for a piece; the piece's delivery lists get the
// zone's entries so far, or a marker for a failure.
void SearchDatabase(Request& q, const MapView::CheckedDatabase& d, ZoneDangerObjects& zone,
                    std::vector<ZoneObjectEntry>& contour, std::vector<ZoneObjectEntry>& hazard) {
  zeza::ISafetyNavigation2* nav = q.safety.navigation.get();
  // A failure becomes an entry without a database in the hazard list. It travels the same way as
  // real findings, and the remaining databases are still searched.
  auto fail = [&] {
    zone.error = 1;
    hazard.push_back({nullptr, FailureMarkerKey()});
  };
  if (nav->SelectDatabase(d.database.get()) != S_OK) {
    fail();
    return;
  }
  com::ComPtr<zeza::IEnumSafetyItems> items;
  const HRESULT hr = nav->Search(items.ReleaseAndGetAddressOf());
  if (hr == S_OK && items) {
    // The zone's own vectors are passed, so the entry limit inside CheckLegDangers counts over all
    // databases of the piece, not per database.
    if (CheckLegDangers(items.get(), zone.contourEntries, zone.hazardEntries, &zone) == S_OK) {
      contour.insert(contour.end(), zone.contourEntries.begin(), zone.contourEntries.end());
      hazard.insert(hazard.end(), zone.hazardEntries.begin(), zone.hazardEntries.end());
    } else if (zone.tooMany) {
      hazard.push_back({nullptr, TooManyMarkerKey()});
    } else {
      fail();
    }
  } else if (hr != E_NOINTERFACE) {
    fail();
  }
  items.Reset();
  if (zone.Count()) {
    com::ComPtr<zeza::IGeoDataSetIterator> sets;
    if (nav->GetDataSetIterator(sets.ReleaseAndGetAddressOf()) == S_OK && sets)
      zone.iterators[d.database.get()] = MakePackedDataSetIterator(sets.get());
  }
  // Reached after a failed search as well, so the navigation object is not left with this database
  // selected.
  nav->SelectDatabase(nullptr);
}

void CheckPiece(Request& q, const TRouteCheckLeg& piece) {
  CheckAlive(q);
  com::ComPtr<ZoneDangerObjects> zone = com::MakeCom<ZoneDangerObjects>();
  std::vector<ZoneObjectEntry> contour, hazard;
  TGeoPolygone polygon;
  // Limits the count to what corridor holds: a negative pointCount gives 0, and 7 with a corridor
  // of 5 points gives 5.
  const size_t count = std::min(static_cast<size_t>(std::max(piece.pointCount, 0)), piece.corridor.size());
  for (size_t i = 0; i < count; ++i) polygon.add(piece.corridor[i]);
  // The zone must be loaded before the search, since CheckLegDangers tests areas against it.
  LoadGeoPolygon(&zone->zone, &polygon);
  zone->zone.calcCover(&zone->cover);
  zone->safetyContour = q.safetyValue;
  zone->laneHalfWidth = piece.laneHalfWidth;
  // Three outcomes: a negative result files a failure marker, S_OK searches the databases, and any
  // other success code skips the search without a marker.
  const HRESULT r = q.safety.navigation->SetZone(&polygon);
  if (r < 0) {
    zone->error = 1;
    hazard.push_back({nullptr, FailureMarkerKey()});
  }
  if (r == S_OK)
    for (const MapView::CheckedDatabase& d : q.databases) {
      SearchDatabase(q, d, *zone, contour, hazard);
      CheckAlive(q);
    }
  // Last look before filing: a worker told to stop adds no records for this piece.
  CheckAlive(q);
  {
    // Both lists are filled under one lock and with one time, so a reader gets the piece's
    // findings together.
    util::AutoLockCritSection lock(*q.view->resultListLock());
    const double now = util::Now();
    if (r == S_OK)
      StoreRouteCheckHits(kContourEntries, piece.waypointIndex, piece.pieceIndex, contour,
                          zone.get(), q.safetyHeight, now, q.view->RouteContourDangerList,
                          q.view->RouteHazardDangerList);
    // Filed even when the zone was refused, because the failure marker is in the hazard entries.
    StoreRouteCheckHits(kHazardEntries, piece.waypointIndex, piece.pieceIndex, hazard, zone.get(),
                        q.safetyHeight, now, q.view->RouteContourDangerList,
                        q.view->RouteHazardDangerList);
  }
  if (zone->Count()) q.highlights[piece.waypointIndex].emplace(piece.pieceIndex, zone);
}

// Busy is cleared before the callback, so a receiver that looks at the flag or starts the next
// check from there finds it already 0.
void FinishRequest(MapView* view, int contour, int hazard) {
  if (view->owner()) view->owner()->routeCheckBusy = 0;
  if (view->callback) view->callback(5, contour, view, hazard, std::string());
}

// A request whose safety objects could not be made or configured: one
// check-failure record, the end reported.
void ReportConfigurationFailure(MapView* view, const std::string& reason) {
  Notify(view, "<DangerRequestWorker> Route check failed: " + reason);
  int contour = 0, hazard = 0;
  {
    util::AutoLockCritSection lock(*view->resultListLock());
    // Waypoint and piece are -1 because the failure concerns the whole request. The record is
    // appended to what the lists hold, and the counts reported below include it.
    TDangerObject failure = MakeRouteRecord(-1, -1, util::Now());
    failure.turnArea = 0;
    failure.classCode = kCheckFailureClass;
    view->RouteHazardDangerList.push_back(std::move(failure));
    contour = static_cast<int>(view->RouteContourDangerList.size());
    hazard = static_cast<int>(view->RouteHazardDangerList.size());
  }
  // Called after the lock is released, so the callback does not run while the result lists are
  // held.
  FinishRequest(view, contour, hazard);
}

// Serves one request; false when the worker must end.
bool ServeRequest(MapView* view, CThreadData* worker, RouteSafetyObjects& safety) {
  // Read before the pieces are taken and kept for the whole request, so the highlights go to one
  // route from start to end.
  const bool route1 = view->checkingRoute1();
  std::vector<TRouteCheckLeg> pieces = view->TakeRouteCheckLegs();
  // A request without pieces is a valid way to empty the results: lists and highlight are cleared
  // and the end is reported with zero findings.
  if (pieces.empty()) {
    {
      util::AutoLockCritSection lock(*view->resultListLock());
      view->RouteContourDangerList.clear();
      view->RouteHazardDangerList.clear();
    }
    MapView::RouteHighlightMap none;
    view->ReplaceRouteHighlight(route1, none);
    FinishRequest(view, 0, 0);
    return true;
  }
  // One snapshot for all pieces, so a change of the settings during the check cannot mix two
  // safety heights in its results.
  const MapView::AntiGroundingValues values = view->AntiGroundingSnapshot();
  Request q{view, worker, safety};
  q.safetyHeight = values.safetyHeight;
  std::string error;
  if (!ConfigureRouteCheck(safety, view, q.safetyHeight, &q.safetyValue, &error)) {
    ReportConfigurationFailure(view, error);
    // Ends the worker. The next StartRouteCheck finds the thread ended and starts it again.
    return false;
  }
  for (MapView::CheckedDatabase& d : view->CheckedDatabases())
    if (d.database && !(values.excludeOverview && IsOverviewDatabaseName(d.name)))
      q.databases.push_back(std::move(d));
  for (const TRouteCheckLeg& piece : pieces) CheckPiece(q, piece);
  safety.navigation->EndSearch();
  size_t contour = 0, hazard = 0;
  {
    // Sorting waits until all pieces are filed. The counts are taken under the same lock, so they
    // match the sorted lists; marker records count too.
    util::AutoLockCritSection lock(*view->resultListLock());
    SortRouteCheckResults(view->RouteContourDangerList);
    SortRouteCheckResults(view->RouteHazardDangerList);
    contour = view->RouteContourDangerList.size();
    hazard = view->RouteHazardDangerList.size();
  }
  // Too many results to mark: the operator's highlight mode stays, this
  // check's highlights are left out and the notice says so.
  if (contour + hazard > kMaxHighlightedRouteResults) {
    Notify(view, "<DangerRequestWorker> " + std::to_string(contour + hazard) +
                     " route check results: more than " +
                     std::to_string(kMaxHighlightedRouteResults) +
                     ", the route's dangers are listed but not highlighted");
    q.highlights.clear();
  }
  // Also runs with an emptied map, which removes the route's previous highlight. It comes before
  // FinishRequest so the new highlight is in place when the end is reported.
  view->ReplaceRouteHighlight(route1, q.highlights);
  FinishRequest(view, static_cast<int>(contour), static_cast<int>(hazard));
  return true;
}

}  // namespace

// Sorts the found objects into the two lists. S_OK means the enumeration ended below the limit;
// E_FAIL means too many entries, with both lists emptied and zone->tooMany set. zone may be null:
// the area test and the sounding indices are then left out.
HRESULT CheckLegDangers(zeza::IEnumSafetyItems* items, std::vector<ZoneObjectEntry>& contour,
                        std::vector<ZoneObjectEntry>& hazard, ZoneDangerObjects* zone) {
  if (!items) return E_POINTER;
  std::lock_guard lock(ObjectEntryLock());
  com::ComPtr<zeza::ISafetyItem> item;
  uint32_t fetched = 0;
  while (items->Next(1, item.ReleaseAndGetAddressOf(), &fetched) == S_OK && item) {
    com::ComPtr<zeza::IGeoObject> object;
    if (FAILED(item->GetObject(object.ReleaseAndGetAddressOf())) || !object) continue;
    ObjectKey key;
    com::ComPtr<zeza::IGeoDataSet> dataSet;
    com::ComPtr<zeza::IGeoDatabase> database;
    int32_t kind = 0, code = -1;
    // An object whose key, data set, geometry kind or database cannot be read is passed over; the
    // others are still listed.
    if (object->GetKey(&key) != S_OK || object->GetDataSet(dataSet.ReleaseAndGetAddressOf()) != S_OK ||
        !dataSet || object->GetGeometryKind(&kind) != S_OK ||
        dataSet->GetDatabase(database.ReleaseAndGetAddressOf()) != S_OK)
      continue;
    // If the class cannot be read, both flags are false and the object goes to the contour list
    // instead of being lost.
    const bool classRead = object->GetClassCode(&code) == S_OK;
    const bool hazardClass = classRead && IsHazardClassCode(code);
    const bool listedAsHazard = classRead && IsHazardOrAreaClassCode(code);
    ZoneObjectEntry entry{database, key};
    if (kind == 3) {
      if (!listedAsHazard)
        contour.push_back(std::move(entry));
      else if (!hazardClass && zone && !IsZoneNotWithinArea(&zone->zone, object.get()))
        ;  // the piece lies wholly inside the area
      else
        hazard.push_back(std::move(entry));
    } else {
      if (kind == 6 && zone) {
        // The element size is checked before the cast to 32-bit indices. They are stored under the
        // object's key, and an empty array without data gives an empty list.
        com::Variant indices;
        if (SUCCEEDED(item->GetProperty(zeza::SAFETY_ITEM_PROP_SOUNDINGS, &indices)))
          if (const com::SafeArray* a = indices.array(); a && a->GetElemsize() == 4) {
            const auto* p = static_cast<const int32_t*>(a->data());
            zone->soundings[key].assign(p, p ? p + a->size() : p);
          }
      }
      auto& list = listedAsHazard ? hazard : contour;
      // Kind 3 is appended and other kinds go to the front, so these come first. In one list, kind
      // 3 A, kind 6 B, kind 3 C, kind 6 D end as D, B, A, C.
      list.insert(list.begin(), std::move(entry));
    }
    // Tested after each addition. Everything is dropped, including entries from databases searched
    // earlier for this piece, and SearchDatabase files the too-many marker in their place.
    if (contour.size() + hazard.size() > kMaxPieceEntries) {
      contour.clear();
      hazard.clear();
      if (zone) {
        zone->soundings.clear();
        zone->tooMany = 1;
      }
      return E_FAIL;
    }
  }
  return S_OK;
}

// Thread function started by StartRouteCheck. It makes the safety objects once and reuses them for
// later requests; a configuration failure or a stop ends the loop.
void DangerRequestWorker(CThreadData* worker, void* parameter) {
  auto* view = static_cast<MapView*>(parameter);
  if (!view || !worker) return;
  // Keeps the thread data alive until this function returns, even if the view lets go of it
  // earlier.
  com::ComPtr<CThreadData> hold(worker);
  RouteSafetyObjects safety;
  const bool created = safety.Create();
  // Starts at 0 while the view's counter is at least 1 by then, so a new or restarted worker
  // serves the waiting request. If the counter moves from 3 to 5 before a wake-up, one pass serves
  // both.
  uint64_t served = 0;
  while (worker->RunFlag()) {
    worker->WaitForWake();
    if (!worker->RunFlag()) break;
    // Reset before the counter is read. In the other order, a request arriving in between could
    // lose its wake-up and wait unserved.
    worker->ResetWake();
    const uint64_t wanted = view->RouteCheckRequests();
    if (wanted == served) continue;  // a wake-up without a new request
    served = wanted;
    if (!created) {
      ReportConfigurationFailure(view, "the safety objects could not be made");
      break;
    }
    try {
      if (!ServeRequest(view, worker, safety)) break;
    } catch (const RequestAbandoned&) {
      break;
    }
  }
  // Needed for an abandoned request, which never reaches FinishRequest and would leave the flag at
  // 1.
  if (view->owner()) view->owner()->routeCheckBusy = 0;
}

// --- MapView's side ---------------------------------------------------------------

void MapView::ClearRouteCheckLegs() {
  if (!legLock_) return;
  util::AutoLockCritSection lock(*legLock_);
  routeCheckLegs_.clear();
}

// Returns 0 when the piece is stored and 1 when it is refused. The caller's pointCount is ignored:
// the stored copy uses the whole corridor.
int MapView::AddRouteCheckLeg(const TRouteCheckLeg* leg) {
  if (!initialised_ || !leg || !legLock_) return 1;
  util::AutoLockCritSection lock(*legLock_);
  routeCheckLegs_.push_back(*leg);
  routeCheckLegs_.back().pointCount = static_cast<int32_t>(leg->corridor.size());
  return 0;
}

// Hands over all waiting pieces in one swap and leaves the list empty, so pieces added later
// belong to the next request.
std::vector<TRouteCheckLeg> MapView::TakeRouteCheckLegs() {
  std::vector<TRouteCheckLeg> out;
  if (!legLock_) return out;
  util::AutoLockCritSection lock(*legLock_);
  out.swap(routeCheckLegs_);
  return out;
}

// The pieces must be added before this call, because the worker takes what is there when it wakes.
// Returns 0 when the worker runs, 1 otherwise.
int MapView::StartRouteCheck(bool route1) {
  if (!initialised_ || !requestWorker_ || !resultLock_) return 1;
  ClearRouteCheckResults(route1 ? 1 : 2);
  checkingRoute1_ = route1;
  // Busy before the request exists: a worker may finish it at once.
  if (owner_) owner_->routeCheckBusy = 1;
  // Counted before a new worker starts, so its first wake-up serves it.
  ++routeRequests_;
  int result = 0;
  if (requestWorker_->ThreadEnded()) requestWorker_->Stop();  // ended on a failure: again
  if (!requestWorker_->Running()) {
    requestWorker_->waitPeriod = -1;
    result = requestWorker_->Start(this, DangerRequestWorker) ? 1 : 0;
  }
  // Set before the update pair, whose frame leads the drawing thread to wake the worker.
  requestWorkerWake_ = true;
  BeginUpdate();
  EndUpdate();
  return result;
}

// Moves the results out: a second call without a new check gives empty lists.
int MapView::GetRouteCheckResults(std::vector<TDangerObject>* contour,
                                  std::vector<TDangerObject>* hazard) {
  if (!initialised_ || !contour || !hazard || !resultLock_) return 1;
  // Emptied first because the swap below puts the caller's vectors into the view; old records
  // would otherwise return as new results.
  contour->clear();
  hazard->clear();
  util::AutoLockCritSection lock(*resultLock_);
  contour->swap(RouteContourDangerList);
  hazard->swap(RouteHazardDangerList);
  return 0;
}

// Clears a highlight map, not the result lists. Values other than 1 and 2 mean the selected route:
// 0 with route 2 selected clears the second map.
void MapView::ClearRouteCheckResults(int32_t which) {
  if (!initialised_) return;
  if (which != 1 && which != 2) which = selectedRoute_.load() == 2 ? 2 : 1;
  RouteHighlightMap old;  // released after the lock
  {
    util::AutoLockCritSection lock(routeMapLock_);
    old.swap(which == 1 ? routeHighlight1_ : routeHighlight2_);
  }
  BeginUpdate();
  EndUpdate();
}

void MapView::SelectCheckedRoute(int32_t route) {
  // Values below 2 select route 1 and the rest route 2, so 0 gives 1 and 7 gives 2. The exchange
  // tells whether a redraw is needed.
  const int32_t value = route < 2 ? 1 : 2;
  if (selectedRoute_.exchange(value) != value && initialised_) {
    BeginUpdate();
    EndUpdate();
  }
}

void MapView::SetBothRoutesHighlight(bool on) {
  if (bothRoutes_.exchange(on) != on && initialised_) {
    BeginUpdate();
    EndUpdate();
  }
}

// Exchanges the highlights without a new check; the selected route and the result lists stay as
// they are.
void MapView::SwapRouteCheckResults() {
  if (!initialised_) return;
  {
    util::AutoLockCritSection lock(routeMapLock_);
    routeHighlight1_.swap(routeHighlight2_);
  }
  BeginUpdate();
  EndUpdate();
}

// The copy lets the caller go through the map without the lock while the worker replaces the
// original.
MapView::RouteHighlightMap MapView::RouteHighlightCopy(int32_t route) {
  util::AutoLockCritSection lock(routeMapLock_);
  return route == 2 ? routeHighlight2_ : routeHighlight1_;
}

// Takes the content of map and leaves it empty. The previous highlight moves into old and is
// destroyed after the lock is gone, so releasing its objects does not hold up drawing.
void MapView::ReplaceRouteHighlight(bool route1, RouteHighlightMap& map) {
  RouteHighlightMap old;
  {
    util::AutoLockCritSection lock(routeMapLock_);
    auto& target = route1 ? routeHighlight1_ : routeHighlight2_;
    old.swap(target);
    target.swap(map);
  }
  map.clear();
}

}  // namespace kovren
