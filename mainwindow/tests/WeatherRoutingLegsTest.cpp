// The legs of a route through a gale drawn in the alarm colour: only the
// part of the route between the crossing into the gale and the crossing
// out of it.
#include <gtest/gtest.h>

#include <cmath>

#include "mainwindow/OverlayPass.h"
#include "mainwindow/WeatherRoutingLegs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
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
void WriteGale(const std::string& stem) {
  const auto& f = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  auto response = f.NewResponse();
  response->status = 3;
  auto route = f.NewEvaluatedRoute();
  const double winds[] = {20, 30, 50, 45, 25, 20};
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

}  // namespace
}  // namespace kovren
