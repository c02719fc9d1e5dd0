// bench-deps: mainwindow
// One overlay pass of the main chart on a 1920 x 1080 bitmap: 2000 AIS
// targets (half of them activated, 30 history points each), routes 1 and 2
// of 100 waypoints with lanes, a full 720-point past track, EBL, VRM and two
// range rings, with the chart picture copied in and the whole view copied
// out. Goal: 15 ms median on one core. Anchors in the same run: the pass's
// fixed cost alone (the two copies), the same pass with the drawing layer's
// remembered wide-pen strokes forgotten before each pass (every target
// symbol stroked anew, as when all of them turned), and the CPA/TCPA of
// 2000 targets (goal 1 ms or less).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "mainwindow/BearingTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/RouteDrawing.h"
#include "mainwindow/TargetDrawing.h"
#include "platform/gdi/StrokeCache_p.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/Geometry.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "targets/table/TargetTable.h"

using namespace kovren;
using namespace kovren::vcl;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kLat = 59.0, kLon = 10.6, kPpm = 60;  // 60 pixels a mile: the view spans 32 x 18 NM

GeoPoint Off(double northNm, double eastNm) {
  return GeoPoint{deg2nrm(kLon + eastNm / 60 / std::cos(kLat * M_PI / 180)), deg2nrm(kLat + northNm / 60)};
}

struct Scene {
  TBitmap chart, overlay, screen;
  Scene() {
    for (TBitmap* b : {&chart, &overlay, &screen}) {
      b->PixelFormat = pf32bit;
      b->SetSize(kWidth, kHeight);
    }
    chart.Canvas->Brush->Color = RGB(200, 220, 240);
    chart.Canvas->FillRect(TRect(0, 0, kWidth, kHeight));
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, kWidth, kHeight};
    ChartDisplay.pixelsPerMile = kPpm;
    ChartDisplay.pixelsPerMetre = 3780;
    ChartDisplay.pixelsPerMm = 3.78f;
    ChartDisplay.chartScale = 100000;
    ChartDisplay.scaleLevel = 10;
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kLat) * 60, e = (nrm2deg(g.x) - kLon) * 60 * std::cos(kLat * M_PI / 180);
      p->x = kWidth / 2 + static_cast<int>(std::lround(e * kPpm));
      p->y = kHeight / 2 - static_cast<int>(std::lround(n * kPpm));
      return true;
    };
    ChartDisplay.fromScreen = [](POINT p, GeoPoint* g) {
      *g = Off((kHeight / 2 - p.y) / kPpm, (p.x - kWidth / 2) / kPpm);
      return true;
    };
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    Settings.vectorMinutes = 6;
    OwnShipState.ownLat = kLat;
    OwnShipState.ownLon = kLon;
    OwnShipState.ownFixWord = 1;
    OwnShipState.ownCog = 30;
    OwnShipState.ownSog = 12;
    OwnShipState.headingValid = 5;
    OwnShipState.heading = 30;
    OwnShipPoint = Off(0, 0);
    ChartDisplay.toScreen(OwnShipPoint, &OwnShipPixel);
    MakeTargets();
    MakeRoute(PrimaryRoute, 1, -3);
    MakeRoute(SecondaryRoute, 2, 3);
    MakePastTrack();
    BearingTools = BearingTools_typ{};
    BearingTools.eblShown[0] = BearingTools.eblShown[1] = true;
    BearingTools.eblBearing[0] = 45;
    BearingTools.eblBearing[1] = 120;
    BearingTools.vrmShown[0] = BearingTools.vrmShown[1] = true;
    BearingTools.vrmRange[0] = 2;
    BearingTools.vrmRange[1] = 4;
    TargetDraw = TargetDrawSwitches{};
    TargetDraw.ais = true;
  }
  static void MakeTargets() {
    for (int i = 0; i < kTargetSlotCount; ++i) {
      Arpa_typ& t = TargetTable[i];
      t = Arpa_typ{};
      t.number = 257000000 + i;
      t.kind = kTargetKindAis;
      t.status = 'T';
      t.tracked = i % 2;
      t.showTrack = 1;
      const double n = ((i * 37) % 160) / 10.0 - 8, e = ((i * 91) % 300) / 10.0 - 15;
      t.pos = t.lastPos = t.aisDynamic.aisPos = Off(n, e);
      t.cog = static_cast<float>((i * 13) % 360);
      t.sog = static_cast<float>(5 + i % 15);
      t.aisDynamic.cogRaw = static_cast<uint16_t>(t.cog * 10);
      t.aisDynamic.headingRaw = static_cast<uint16_t>(t.cog * 10);
      t.aisDynamic.mmsi = t.number;
      t.histCount = 30;
      for (int k = 0; k < 30; ++k) t.history[k] = Off(n - (30 - k) * 0.02, e);
      POINT p{};
      ChartDisplay.toScreen(t.pos, &p);
      t.screenX = p.x;
      t.screenY = p.y;
      for (int k = 0; k < 30; ++k) {
        ChartDisplay.toScreen(t.history[k], &p);
        t.histScreen[k] = ScreenPoint{p.x, p.y};
      }
    }
  }
  static void MakeRoute(R_typ& r, int32_t number, double east) {
    r = R_typ{};
    r.number = number;
    r.stdLane = 20;
    r.stdTurn = 30;
    r.stdSpeed = 120;
    r.count = 100;
    for (int i = 0; i < 100; ++i) r.wp[i].pos = Off(-8 + i * 0.16, east + ((i % 2) ? 0.5 : -0.5));
    for (int i = 0; i + 1 < r.count; ++i) ::RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
    R_typ* active = ActiveRoute;
    ActiveRoute = &r;
    for (int i = 0; i < r.count; ++i) ComputeWaypointTurn(i);
    ActiveRoute = active;
  }
  static void MakePastTrack() {
    SettingsBlock_typ& b = SettingsBlock;
    for (int i = 0; i < kPastTrackPoints; ++i) {
      b.pastTrack[i].pos = Off(-6 + i * 0.008, -2 + std::sin(i * 0.05));
      b.pastTrack[i].time = 1700000000u + static_cast<uint32_t>(i) * 60;
    }
    b.pastTrackIndex = 0;
    PastTrack = PastTrackState{};
    PastTrack.trackButton = true;
  }
  // The whole pass: chart picture in, routes and past track (the chart
  // picture's share), every overlay layer, the whole view out.
  std::vector<OverlayLayer> layers = [] {
    std::vector<OverlayLayer> all = OwnShipOverlayLayers();
    for (auto* make : {&PastTrackOverlayLayers, &BearingToolLayers, &TargetLayers})
      for (OverlayLayer& l : make()) all.push_back(std::move(l));
    return all;
  }();
  void Pass() {
    overlay.Canvas->Draw(0, 0, &chart);
    RedrawRect = RedrawRect_typ{};
    DrawRouteLegs(overlay.Canvas, PrimaryRoute, true, 0, 0);
    DrawRouteLegs(overlay.Canvas, SecondaryRoute, false, 0, 0);
    DrawPastTrackOnChart(overlay.Canvas, 1700000000u + 720 * 60);
    ReservedLabelRects.clear();
    OverlayPassContext ctx;
    ctx.bitmap = &overlay;
    ctx.canvas = overlay.Canvas;
    ctx.chart = &chart;
    ctx.full = false;
    ctx.ownShipKnown = true;
    RunOverlayLayers(layers, ctx);
    DrawRangeRing(overlay.Canvas, OwnShipPoint, 0, 6);
    screen.Canvas->CopyRect(TRect(0, 0, kWidth, kHeight), overlay.Canvas, TRect(0, 0, kWidth, kHeight));
  }
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void BM_OverlayPass(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.Pass();
  state.SetLabel("2000 targets, 2 x 100 waypoints, 720 track points, EBL, VRM, rings");
}
BENCHMARK(BM_OverlayPass)->Unit(benchmark::kMillisecond);

void BM_OverlayPassStrokesForgotten(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    gdi::ForgetRememberedStrokes();
    s.Pass();
  }
}
BENCHMARK(BM_OverlayPassStrokesForgotten)->Unit(benchmark::kMillisecond);

void BM_OverlayPassFixedCost(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.overlay.Canvas->Draw(0, 0, &s.chart);
    s.screen.Canvas->CopyRect(TRect(0, 0, kWidth, kHeight), s.overlay.Canvas, TRect(0, 0, kWidth, kHeight));
  }
}
BENCHMARK(BM_OverlayPassFixedCost)->Unit(benchmark::kMillisecond);

void BM_CpaTcpa2000(benchmark::State& state) {
  TheScene();
  for (auto _ : state) {
    for (int i = 0; i < kTargetSlotCount; ++i) {
      Arpa_typ& t = TargetTable[i];
      ComputeCpaTcpa(OwnShipPoint, OwnShipState.ownCog, OwnShipState.ownSog, t.pos, t.cog, t.sog, t.tcpa, t.cpa);
    }
    benchmark::DoNotOptimize(TargetTable[0].cpa);
  }
}
BENCHMARK(BM_CpaTcpa2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
