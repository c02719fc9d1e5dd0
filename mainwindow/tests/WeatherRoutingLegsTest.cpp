// The legs of a route through a gale drawn in the alarm colour: only the
// part of the route between the crossing into the gale and the crossing
// out of it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteTimeMarkers.h"
#include "mainwindow/UserObjects.h"
#include "mainwindow/WeatherRoutingLegs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

using namespace vcl;

// Northwards along 5° E: 120 NM legs at 12 kn, the wind rising past 40 kn
// on the second leg and easing below it on the fourth.
void WriteGale(const std::string& stem, const std::array<double, 6>& winds = {20, 30, 50, 45, 25, 20}) {
  const auto& f = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  auto response = f.NewResponse();
  response->status = 3;
  auto route = f.NewEvaluatedRoute();
  const char* times[] = {"2026-12-17T00:00:00", "2026-12-17T10:00:00", "2026-12-17T20:00:00",
                         "2026-12-18T06:00:00", "2026-12-18T16:00:00", "2026-12-19T02:00:00"};
  for (int i = 0; i < 6; ++i) {
    auto w = f.NewPerformanceWaypoint();
    w->Lat = 50 + 2 * i;
    w->Lon = 5;
    w->SetTime(times[i]);
    auto weather = f.NewWeather();
    weather->WindSpeed = winds[i];
    weather->TotalSignWaveHeight = 2;
    w->SetLegWeather(std::move(weather));
    auto perf = f.NewPerformance();
    perf->Speed = 12;
    w->SetLegPerformance(std::move(perf));
    route->AddPerformanceWaypoint(std::move(w));
  }
  response->SetEvaluatedRoute(std::move(route));
  xmlBStringBuffer b;
  response->Print(b, nullptr, nullptr, 0);
  ASSERT_TRUE(SaveTextFileUtf16(stem + ".rsp", b.Text()));
  auto request = f.NewRequest();
  request->SetRoute(f.NewRoute());
  xmlBStringBuffer q;
  request->Print(q, nullptr, nullptr, 0);
  ASSERT_TRUE(SaveTextFileUtf16(stem + ".prc", q.Text()));
}

TEST(WeatherRoutingLegsTest, GaleLegsInTheAlarmColour) {
  testing::TempFolder folder;
  WriteGale(folder.str() + "/gale");
  SWRoutingManager manager;
  ASSERT_TRUE(manager.LoadResponse(folder.str() + "/gale.rsp", 1)) << manager.GetLastError();
  TBitmap bitmap;
  bitmap.PixelFormat = pf32bit;
  bitmap.SetSize(100, 400);
  bitmap.Canvas->Brush->Color = clWhite;
  bitmap.Canvas->FillRect(TRect(0, 0, 100, 400));
  ChartDisplay = ChartDisplay_typ{};
  // 30 pixels a degree of latitude, 50° N at the bottom.
  ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
    p->x = 50;
    p->y = static_cast<int>(std::lround(390 - (nrm2deg(g.y) - 50) * 30));
    return true;
  };
  EXPECT_EQ(DrawWeatherRoutingLegs(*bitmap.Canvas, manager), 3);
  const TColor alarm = static_cast<TColor>(OverlayColour(zeza::s52::DNGHL));
  auto at = [&](double lat) {
    return static_cast<TColor>(bitmap.Canvas->Pixels[50][static_cast<int>(std::lround(390 - (lat - 50) * 30))]);
  };
  // Into the gale about 60 NM north of 52° N, out of it about 30 NM north
  // of 56° N (45 -> 25 kn over the leg: the limit after 2.5 of 10 hours).
  EXPECT_NE(at(52.5), alarm);
  EXPECT_EQ(at(53.5), alarm);
  EXPECT_EQ(at(55), alarm);
  EXPECT_EQ(at(56.3), alarm);
  EXPECT_NE(at(57.5), alarm);
  EXPECT_NE(at(51), alarm);
  ChartDisplay = ChartDisplay_typ{};
}

// A gale on the last leg: the route points stop at that leg's start, and
// the leg is drawn on to the route's last waypoint.
TEST(WeatherRoutingLegsTest, LastLegInTheGaleReachesTheLastWaypoint) {
  testing::TempFolder folder;
  WriteGale(folder.str() + "/gale", {20, 20, 20, 20, 50, 50});
  SWRoutingManager manager;
  ASSERT_TRUE(manager.LoadResponse(folder.str() + "/gale.rsp", 1)) << manager.GetLastError();
  TBitmap bitmap;
  bitmap.PixelFormat = pf32bit;
  bitmap.SetSize(100, 400);
  bitmap.Canvas->Brush->Color = clWhite;
  bitmap.Canvas->FillRect(TRect(0, 0, 100, 400));
  ChartDisplay = ChartDisplay_typ{};
  ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
    p->x = 50;
    p->y = static_cast<int>(std::lround(390 - (nrm2deg(g.y) - 50) * 30));
    return true;
  };
  // From the crossing on the fourth leg (20 -> 50 kn: the 40 kn limit two
  // thirds along, about 57.3 N) to 58 N, and the last leg.
  EXPECT_EQ(DrawWeatherRoutingLegs(*bitmap.Canvas, manager), 2);
  const TColor alarm = static_cast<TColor>(OverlayColour(zeza::s52::DNGHL));
  auto at = [&](double lat) {
    return static_cast<TColor>(bitmap.Canvas->Pixels[50][static_cast<int>(std::lround(390 - (lat - 50) * 30))]);
  };
  EXPECT_NE(at(57), alarm);
  EXPECT_EQ(at(57.6), alarm);
  EXPECT_EQ(at(58.5), alarm);
  EXPECT_EQ(at(59.7), alarm) << "the last leg ends at the last waypoint, 60 N";
  ChartDisplay = ChartDisplay_typ{};
}

// The two route time markers: the shown result's marker in the first
// marker colour, the other route's in the second while the routing window
// is visible, both in the first while it is hidden; route 1's marker goes
// when route 1 holds no route.
TEST(WeatherRoutingLegsTest, RouteTimeMarkersColouredByTheCurrentSlot) {
  struct Case {
    int route;
    bool visible;
    int slot;
    int colour;
  } const cases[] = {{1, true, 1, 6}, {2, true, 1, 7}, {1, true, 2, 7}, {2, true, 2, 6},
                     {1, false, 2, 6}, {2, false, 1, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(RouteTimeMarkerColour(c.route, c.visible, c.slot), c.colour)
        << "route " << c.route << (c.visible ? ", window visible" : ", window hidden") << ", slot " << c.slot;

  TBitmap bitmap;
  bitmap.PixelFormat = pf32bit;
  bitmap.SetSize(200, 100);
  auto clear = [&] {
    bitmap.Canvas->Brush->Style = bsSolid;
    bitmap.Canvas->Brush->Color = clWhite;
    bitmap.Canvas->FillRect(TRect(0, 0, 200, 100));
  };
  ChartDisplay = ChartDisplay_typ{};
  // Route 1's marker at x 50, route 2's at x 150 (a degree of longitude is
  // 100 pixels from 4° E).
  ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
    p->x = static_cast<int>(std::lround((nrm2deg(g.x) - 4) * 100));
    p->y = 50;
    return true;
  };
  RouteTimeMarker1 = GeoPoint{deg2nrm(4.5), deg2nrm(50)};
  RouteTimeMarker2 = GeoPoint{deg2nrm(5.5), deg2nrm(50)};
  RouteTimeMarker1Shown = RouteTimeMarker2Shown = true;
  PrimaryRoute.number = 7;
  // The cross's right arm, 8 pixels right of each marker's centre.
  auto arm = [&](int x) { return static_cast<TColor>(bitmap.Canvas->Pixels[x + 8][50]); };
  clear();
  EXPECT_EQ(DrawRouteTimeMarkers(bitmap.Canvas, true, 2), 2);
  // (The symbol draws its second marker colour in the own-ship track's
  // colour.)
  const TColor other = static_cast<TColor>(OverlayColour(zeza::s52::SYTRK));
  EXPECT_EQ(arm(50), other) << "route 1 is not the shown result";
  EXPECT_EQ(arm(150), UserColour(6));
  EXPECT_NE(UserColour(6), other);
  clear();
  EXPECT_EQ(DrawRouteTimeMarkers(bitmap.Canvas, false, 2), 2);
  EXPECT_EQ(arm(50), UserColour(6));
  PrimaryRoute.number = 0;
  clear();
  EXPECT_EQ(DrawRouteTimeMarkers(bitmap.Canvas, true, 1), 1);
  EXPECT_FALSE(RouteTimeMarker1Shown) << "route 1 holds no route";
  EXPECT_EQ(arm(50), clWhite);
  RouteTimeMarker2Shown = false;
  ChartDisplay = ChartDisplay_typ{};
}

}  // namespace
}  // namespace kovren
