// The route check of a 12-waypoint route up the NOAA cell's ship channel
// (US4MD81M, 11 legs of about 1.8 NM, lanes 0.5 NM: 11 leg sections and
// 10 turn areas) from MapView::StartRouteCheck to the worker's end report
// (callback code 5), beside the anchor: the kernel's safety searches of the
// same pieces called directly (zone, database, search, items and their
// objects, data sets). The difference is the worker's own share: waking,
// classifying entries, describing records, sorting.
// bench-deps: chartview platform_zeza zeza_s57cellwriter
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "bench/ViewBench.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ISafetyNavigation.h"
#include "testsupport/TestData.h"

namespace {

using namespace kovren;

std::atomic<int> g_ends{0};
int OnViewEvent(int code, int, MapView*, int, const std::string&) {
  if (code == 5) ++g_ends;
  return 0;
}

TRouteCheckLeg Corridor(int32_t waypoint, int32_t piece, GeoPoint from, double course, double length,
                        double halfWidth) {
  const double h = deg2rad(course);
  const GeoPoint p1 = DirPosComputation(from, h + M_PI / 2, halfWidth);
  const GeoPoint p2 = DirPosComputation(from, h - M_PI / 2, halfWidth);
  const GeoPoint p3 = DirPosComputation(p2, h, length);
  const GeoPoint p4 = DirPosComputation(p1, h, length);
  TRouteCheckLeg leg;
  leg.waypointIndex = waypoint;
  leg.pieceIndex = piece;
  leg.turnArea = piece == 0;
  leg.laneHalfWidth = halfWidth;
  leg.corridor = {p2, p1, p4, p3, p2};
  leg.pointCount = 5;
  return leg;
}

// Turn areas: a square of the lane around the waypoint; sections: the leg.
std::vector<TRouteCheckLeg> Pieces() {
  std::vector<TRouteCheckLeg> out;
  GeoPoint wp{deg2nrm(-76.40), deg2nrm(38.64)};
  const double legNm = 20.0 / 11, course = 356, lane = 0.5;
  for (int i = 0; i < 11; ++i) {
    if (i > 0)
      out.push_back(Corridor(i, 0, DirPosComputation(wp, deg2rad(course + 180), lane), course,
                             2 * lane, lane));
    out.push_back(Corridor(i, 1, wp, course, legNm, lane));
    wp = RL_DirPosComputation(wp, deg2rad(course), legNm);
  }
  return out;
}

struct Station {
  test::ChartFolder folder{true};
  bench::ViewBench bench;
  MapView& view = bench.view;
  std::string& error = bench.error;
  Station() {
    if (folder.ok() && !folder.noaaImported()) {
      error = kovren::testing::NoNoaaCell();
      return;
    }
    if (!bench.Attach(folder, 800, 600, -76.40, 38.80, 80000)) return;
    view.SetDisplayParam(1, com::Variant::Of<VT_R4>(10.0f));
    view.SetDisplayParam(7, com::Variant::Of<VT_R4>(10.0f));
    view.SetAntiGroundingParams(10, 360, 0.25, 0, 0.2, false);
    view.callback = OnViewEvent;
  }
};

Station& TheStation() {
  static Station s;
  return s;
}

void BM_RouteCheckThroughTheView(benchmark::State& state) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::vector<TRouteCheckLeg> pieces = Pieces();
  size_t results = 0;
  for (auto _ : state) {
    s.view.ClearRouteCheckLegs();
    for (const auto& p : pieces) s.view.AddRouteCheckLeg(&p);
    const int before = g_ends.load();
    s.view.StartRouteCheck(true);
    s.view.requestWorker()->Wake();  // the drawing thread's wake after the next frame
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_ends.load() == before) {
      if (std::chrono::steady_clock::now() > end) {
        state.SkipWithError("no end report within 30 s");
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::vector<TDangerObject> contour, hazard;
    s.view.GetRouteCheckResults(&contour, &hazard);
    results = contour.size() + hazard.size();
  }
  state.counters["results"] = static_cast<double>(results);
}

void BM_RouteCheckKernelSearches(benchmark::State& state) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::vector<TRouteCheckLeg> pieces = Pieces();
  com::ComPtr<zeza::ISafetyNavigation2> nav;
  com::ComPtr<zeza::ISafetyContourCM93v3> contour;
  CreateKernelObject(zeza::CLSID_SafetyNavigation, nav);
  CreateKernelObject(zeza::CLSID_SafetyContour, contour);
  auto filter = contour.As<zeza::IGeoDatabaseQueryFilter>();
  nav->SetFilter(filter.get());
  auto f3 = contour.As<zeza::ISafetyNavigationFilter3>();
  nav.As<zeza::IGeoProperties>()->SetProperty(
      zeza::SAFETY_NAV_PROP_FILTER3, com::Variant::Unknown(com::ComPtr<com::IUnknown>(f3.get())));
  contour->SetSafetyContour(10);
  contour->SetSafetyHeight(10);
  contour->SetParameter(2, com::Variant::Of<VT_R8>(10.0));
  const auto databases = s.view.CheckedDatabases();
  size_t items = 0;
  for (auto _ : state) {
    items = 0;
    for (const auto& piece : pieces) {
      TGeoPolygone zone;
      for (const GeoPoint& p : piece.corridor) zone.add(p);
      nav->SetZone(&zone);
      for (const auto& d : databases) {
        nav->SelectDatabase(d.database.get());
        com::ComPtr<zeza::IEnumSafetyItems> found;
        if (nav->Search(found.ReleaseAndGetAddressOf()) == S_OK) {
          com::ComPtr<zeza::ISafetyItem> item;
          while (found->Next(1, item.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
            com::ComPtr<zeza::IGeoObject> object;
            item->GetObject(object.ReleaseAndGetAddressOf());
            ++items;
          }
          com::ComPtr<zeza::IGeoDataSetIterator> sets;
          nav->GetDataSetIterator(sets.ReleaseAndGetAddressOf());
        }
        nav->SelectDatabase(nullptr);
      }
    }
    nav->EndSearch();
  }
  state.counters["items"] = static_cast<double>(items);
}

BENCHMARK(BM_RouteCheckThroughTheView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RouteCheckKernelSearches)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
