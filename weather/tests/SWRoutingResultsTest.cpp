// The result slots of the weather routing client: loading, swapping, the
// limits, the weather parameters, the colouring of a route through a gale,
// the limit crossings and the timing along a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/Geodesy.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "weather/SWRoutingTable.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

using namespace SWRouting;

struct LegSpec {
  double lat, lon;
  const char* time;
  double wind;   // kn; < 0 none
  double waves;  // m; < 0 none
  double stopHours = 0;
};

const SWRoutingFactory& Fac() { return SWRoutingAcceptor_::Instance().Factory(); }

std::unique_ptr<Response> MakeResult(std::initializer_list<LegSpec> legs, const char* name = "Gale") {
  auto r = Fac().NewResponse();
  r->SetRequestID("0b7e4a52-2c38-4a0c-9e8b-0e0a8c0f1d2e");
  r->requestType = 1;
  r->status = 3;
  auto route = Fac().NewEvaluatedRoute();
  if (name) route->SetRouteId(name);
  for (const LegSpec& l : legs) {
    auto w = Fac().NewPerformanceWaypoint();
    w->Lat = l.lat;
    w->Lon = l.lon;
    w->SetTime(l.time);
    w->StoppageDuration = l.stopHours;
    w->HasStoppageDuration = l.stopHours > 0;
    if (l.wind < 0 && l.waves < 0) {
      route->AddPerformanceWaypoint(std::move(w));
      continue;
    }
    auto weather = Fac().NewWeather();
    if (l.wind >= 0) weather->WindSpeed = l.wind, weather->HasWindSpeed = 1, weather->WindDir = 90, weather->HasWindDir = 1;
    if (l.waves >= 0) weather->TotalSignWaveHeight = l.waves, weather->HasTotalSignWaveHeight = 1;
    w->SetLegWeather(std::move(weather));
    auto perf = Fac().NewPerformance();
    perf->Speed = 12;
    w->SetLegPerformance(std::move(perf));
    route->AddPerformanceWaypoint(std::move(w));
  }
  r->SetEvaluatedRoute(std::move(route));
  return r;
}

class SWRoutingResultsTest : public ::testing::Test {
 protected:
  // Writes the response and a request beside it; the response's path.
  std::string Write(const Response& r, const std::string& base, bool withRequest = true) {
    const std::string path = folder_.str() + "/" + base + ".rsp";
    xmlBStringBuffer b;
    r.Print(b, nullptr, nullptr, 0);
    const std::string text = b.Text();
    EXPECT_TRUE(SaveTextFileUtf16(path, text));
    if (withRequest) {
      auto q = Fac().NewRequest();
      q->SetRoute(Fac().NewRoute());
      xmlBStringBuffer qb;
      q->Print(qb, nullptr, nullptr, 0);
      EXPECT_TRUE(SaveTextFileUtf16(folder_.str() + "/" + base + ".prc", qb.Text()));
    }
    return path;
  }
  testing::TempFolder folder_;
  SWRoutingManager m_;
};

// Through a gale: calm, rising past 40 kn on the second leg, in the gale on
// the third, easing below the limit on the fourth, calm at the end.
std::unique_ptr<Response> Gale() {
  // 120 NM legs sailed at 12 kn in 10 hours.
  return MakeResult({{50.0, 5.0, "2026-12-17T00:00:00", 20, 2},
                     {52.0, 5.0, "2026-12-17T10:00:00", 30, 3},
                     {54.0, 5.0, "2026-12-17T20:00:00", 50, 4},
                     {56.0, 5.0, "2026-12-18T06:00:00", 45, 4},
                     {58.0, 5.0, "2026-12-18T16:00:00", 25, 3},
                     {60.0, 5.0, "2026-12-19T02:00:00", 20, 2}});
}

TEST_F(SWRoutingResultsTest, LoadSwapAndClear) {
  const std::string gale = Write(*Gale(), "gale");
  const std::string calm = Write(*MakeResult({{57, 5, "2026-12-17T00:00:00", 10, 1}, {57, 6, "2026-12-17T10:00:00", 10, 1}}, nullptr), "calm");
  ASSERT_TRUE(m_.LoadResponse(gale, 1)) << m_.GetLastError();
  ASSERT_TRUE(m_.LoadResponse(calm, 2)) << m_.GetLastError();
  EXPECT_EQ(m_.CurrentRouteName(), "Gale");
  m_.SelectSlot(3);
  EXPECT_EQ(m_.currentSlot(), 1);
  m_.SelectSlot(2);
  EXPECT_EQ(m_.CurrentRouteName(), "Unnamed");
  m_.SwapSlots();
  EXPECT_EQ(m_.CurrentRouteName(), "Gale") << "the current slot shows the other result";
  EXPECT_TRUE(m_.HasRoute(0));
  ASSERT_TRUE(m_.LoadResponse("", 2));
  EXPECT_FALSE(m_.HasRoute(2));
  EXPECT_EQ(m_.RoutePoints(3), nullptr);
  EXPECT_EQ(m_.CurrentRouteName(), "");

  // Failures and their reasons.
  auto failed = MakeResult({{57, 5, "2026-12-17T00:00:00", 10, 1}});
  failed->status = 4;
  failed->SetErrorMessage("No forecast for the area");
  EXPECT_FALSE(m_.LoadResponse(Write(*failed, "failed"), 1));
  EXPECT_EQ(m_.GetLastError(), "No forecast for the area");
  EXPECT_FALSE(m_.HasRoute(1));
  const std::string alone = Write(*Gale(), "alone", false);
  EXPECT_FALSE(m_.LoadResponse(alone, 1));
  EXPECT_EQ(m_.GetLastError(), "Could not find file " + folder_.str() + "/alone.prc")
      << "the reason is set, not left from before";
  EXPECT_FALSE(m_.LoadResponse(folder_.str() + "/none.rsp", 1));
  EXPECT_EQ(m_.GetLastError(), "Could not find file " + folder_.str() + "/none.rsp");
  auto dry = MakeResult({{57, 5, "2026-12-17T00:00:00", -1, -1}});
  EXPECT_FALSE(m_.LoadResponse(Write(*dry, "dry"), 1));
  EXPECT_EQ(m_.GetLastError(), "No weather data found in response file " + folder_.str() + "/dry.rsp");
}

TEST_F(SWRoutingResultsTest, WeatherParametersAndUnits) {
  auto all = MakeResult({{57, 5, "2026-12-17T00:00:00", 10, 1}});
  Weather& w = *all->evaluatedRoute->GetPerformanceWaypoint(0)->LegWeather;
  w.HasAirPressure = w.HasOceanCurrentDir = w.HasOceanCurrentSpeed = w.HasPrecipitation = 1;
  w.HasSeaSurfaceTemperature = w.HasSwellDir = w.HasSwellHeight = w.HasSwellMeanPeriod = 1;
  w.HasWindWaveDir = w.HasWindWaveHeight = w.HasWindWaveMeanPeriod = 1;
  ASSERT_TRUE(m_.LoadResponse(Write(*all, "all"), 1));
  std::vector<int> classes;
  for (const TWParam& p : *m_.CurrentWeatherParams()) classes.push_back(p.type);
  EXPECT_EQ(classes, (std::vector<int>{1, 5, 6, 13, 8, 10, 4, 9, 15}));
  int unit = -1;
  SWRoutingManager::ParameterUnit(9, &unit);
  EXPECT_EQ(unit, 1024);
  SWRoutingManager::ParameterUnit(2, &unit);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(SWRoutingManager::UnitName(1024, true), "m");
  EXPECT_EQ(SWRoutingManager::UnitName(1024, false), "Meters");
  EXPECT_EQ(SWRoutingManager::UnitName(3, true), "");
  EXPECT_EQ(SWRoutingManager::UnitName(4, true), "\xB0" "C");
}

TEST_F(SWRoutingResultsTest, RouteThroughAGaleIsColouredByTheLimits) {
  ASSERT_TRUE(m_.LoadResponse(Write(*Gale(), "gale"), 1)) << m_.GetLastError();
  const std::vector<TWRoutePoint>& points = *m_.RoutePoints(1);
  // Five leg points and the crossings of the inner legs: into the gale on
  // leg 2, out of it on leg 4.
  std::vector<int> states;
  for (const TWRoutePoint& p : points) states.push_back(p.alarmState);
  EXPECT_EQ(states, (std::vector<int>{1, 1, 2, 2, 2, 1, 1}));
  bool entering = false;
  const double t = m_.LimitCrossingTime(1, entering, false, 1);
  EXPECT_TRUE(entering);
  // 30 -> 50 kn over 10 h, stored limit 39.99: 4.995 h after the start.
  EXPECT_NEAR((t - points[1].time) * 24, 4.995, 1e-6);
  EXPECT_NEAR(points[2].time, t, 1e-9);
  // 4.995 h at 12 kn: 59.94 NM north of the leg's start.
  EXPECT_NEAR(nrm2deg(points[2].position.y), 52.0 + 59.94 / 60, 0.01);
  EXPECT_EQ(m_.LimitCrossingTime(2, entering, false, 1), 0) << "the whole leg is in the gale";
  // A limit set higher takes the gale away; 0 makes every wind exceed it.
  m_.SetWindLimit(60);
  for (const TWRoutePoint& p : *m_.RoutePoints(1)) EXPECT_EQ(p.alarmState, 1);
  m_.SetWindLimit(0);
  EXPECT_EQ(m_.WindLimit(), 0);
  for (const TWRoutePoint& p : *m_.RoutePoints(1)) EXPECT_EQ(p.alarmState, 2);
  m_.SetWindLimit(40);
  // A wind exactly at the set limit counts as exceeding it.
  auto at = MakeResult({{57, 5, "2026-12-17T00:00:00", 40, 1}, {57, 6, "2026-12-17T10:00:00", 40, 1}});
  ASSERT_TRUE(m_.LoadResponse(Write(*at, "at"), 2));
  EXPECT_EQ(m_.RoutePoints(2)->front().alarmState, 2);
  // Wind entering while the waves leave on the same leg: no crossing.
  auto mixed = MakeResult({{57, 5, "2026-12-17T00:00:00", 30, 9}, {57, 6, "2026-12-17T10:00:00", 50, 6}});
  ASSERT_TRUE(m_.LoadResponse(Write(*mixed, "mixed"), 2));
  EXPECT_EQ(m_.LimitCrossingTime(0, entering, false, 2), 0);
}

TEST_F(SWRoutingResultsTest, RouteTableWithRedCellsBeyondTheLimits) {
  RouteTable table;
  EXPECT_FALSE(BuildRouteTable(m_, table));
  ASSERT_TRUE(m_.LoadResponse(Write(*Gale(), "gale"), 1));
  ASSERT_TRUE(BuildRouteTable(m_, table));
  ASSERT_EQ(table.size(), 7u);
  std::vector<std::string> headers;
  for (const RouteTableCell& c : table[0]) headers.push_back(c.text);
  ASSERT_GE(headers.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(headers.begin(), headers.begin() + 5),
            (std::vector<std::string>{"WP", "ETA", "Speed (kn)", "Wind speed (kn)", "Wind dir (R)"}));
  const size_t wind = 3;
  EXPECT_EQ(table[0][wind].mark, 1) << "the column has an alarm";
  EXPECT_EQ(table[1][0].text, "1");
  EXPECT_EQ(table[1][1].text, util::FormatDateTime("d/mmm t", util::EncodeDate(2026, 12, 17)));
  EXPECT_EQ(table[3][wind].text, "50.0");
  EXPECT_EQ(table[3][wind].mark, 1);
  EXPECT_EQ(table[2][wind].mark, 0);
  for (const auto& row : table) EXPECT_EQ(row.size(), headers.size()) << "every row keeps the first row's columns";
  // The wind direction relative to the northward legs.
  EXPECT_EQ(table[1][wind + 1].text, "90\xB0");
  struct Case {
    double dir, course;
    int mode;
    const char* text;
  } cases[] = {{270, 300, 0, "330\xB0"}, {270, 300, 1, "-30\xB0"}, {270, 300, 2, " 30\xB0 P"}, {90, 0, 2, " 90\xB0 S"}};
  for (const Case& c : cases) EXPECT_EQ(RelativeBearingText(c.dir, c.course, c.mode), c.text) << c.mode;
}

// The graph's series of the gale: a point per leg, knots as metres per
// second, the wind turned round (and relative to the leg course when asked),
// and the alarm zone stepping up where the second leg enters the gale and
// down where the fourth leaves it.
TEST_F(SWRoutingResultsTest, WeatherSeriesOfTheGale) {
  std::vector<TWAttribute> attributes;
  std::vector<std::vector<s_TimeSeriesPoint>> series;
  EXPECT_FALSE(m_.BuildWeatherSeries(attributes, series, false)) << "no result";
  ASSERT_TRUE(m_.LoadResponse(Write(*Gale(), "gale"), 1)) << m_.GetLastError();
  ASSERT_TRUE(m_.BuildWeatherSeries(attributes, series, false));
  ASSERT_EQ(attributes.size(), series.size());
  auto find = [&](int cls, int kind) -> const std::vector<s_TimeSeriesPoint>& {
    for (size_t i = 0; i < attributes.size(); ++i)
      if (attributes[i].Type == cls && attributes[i].ValueId == kind) return series[i];
    ADD_FAILURE() << "no series " << cls << "/" << kind;
    static const std::vector<s_TimeSeriesPoint> none;
    return none;
  };
  std::vector<std::pair<int, int>> order;
  for (const TWAttribute& a : attributes) order.emplace_back(a.Type, a.ValueId);
  const std::vector<std::pair<int, int>> galeOrder{{10, 24}, {10, 25}, {10, 28}, {4, 14}, {4, 15}, {15, 38}};
  ASSERT_GE(order.size(), galeOrder.size());
  EXPECT_TRUE(std::equal(galeOrder.begin(), galeOrder.end(), order.end() - 6) || order == galeOrder)
      << "the classes in the order of the parameter list, each with its quantities";
  const auto& speed = find(4, 15);
  ASSERT_EQ(speed.size(), 5u) << "one point per leg";
  EXPECT_DOUBLE_EQ(speed[2].value, 50 * 0.5144);
  EXPECT_DOUBLE_EQ(speed[0].time, util::DateTimeToVariantTime(ParseRoutingTime("2026-12-17T00:00:00")));
  EXPECT_DOUBLE_EQ(find(4, 14)[0].value, 270) << "the wind from 90 turned round";
  EXPECT_DOUBLE_EQ(find(10, 25)[3].value, 4);
  const auto& alarm = find(15, 38);
  // The first leg's start, the two steps of the second and fourth legs, the last leg's start.
  ASSERT_EQ(alarm.size(), 6u);
  EXPECT_DOUBLE_EQ(alarm[0].value, 1.1);
  EXPECT_DOUBLE_EQ(alarm[1].value, 1.1);
  EXPECT_DOUBLE_EQ(alarm[2].value, 2.1);
  EXPECT_DOUBLE_EQ(alarm[3].value, 2.1);
  EXPECT_DOUBLE_EQ(alarm[4].value, 1.1);
  EXPECT_DOUBLE_EQ(alarm[5].value, 1.1);
  bool entering = false;
  EXPECT_NEAR(alarm[2].time - 0.001, m_.LimitCrossingTime(1, entering, true, 1), 1e-9);
  // Relative to the leg course (north, 0): the same bearing; the turn is kept.
  ASSERT_TRUE(m_.BuildWeatherSeries(attributes, series, true));
  EXPECT_NEAR(find(4, 14)[0].value, 270, 1e-6);
}

TEST_F(SWRoutingResultsTest, TimingAlongTheResult) {
  EXPECT_DOUBLE_EQ(ParseRoutingTime("2017-11-30T06:30:15Z"),
                   util::EncodeDate(2017, 11, 30) + util::EncodeTime(6, 30, 15, 0));
  EXPECT_EQ(ParseRoutingTime("2017-11-30T06:30"), 0);
  EXPECT_DOUBLE_EQ(ParseRoutingTime("2017-11-30Txx:30:15"),
                   util::EncodeDate(2017, 11, 30) + util::EncodeTime(12, 30, 15, 0));
  EXPECT_THROW(ParseRoutingTime("2017-13-30T06:30:15"), std::exception);
  struct Case {
    double span;
    const char* text;
  } cases[] = {{2.5, "2 days, 12.0 hours"}, {3, "3 days"}, {1, "1 days"}, {0.5 / 24, "0.5 hours"},
               {0.05 / 24, ""}, {-1, "Unknown"}};
  for (const Case& c : cases) EXPECT_EQ(FormatVoyageDuration(100, 100 + c.span), c.text) << c.span;

  auto r = MakeResult({{57, 5, "2026-12-17T06:00:00", 10, 1},
                       {57, 6, "2026-12-17T08:00:00", 10, 1},
                       {57, 7, "2026-12-17T10:00:00", 10, 1, 2},
                       {57, 8, "2026-12-17T14:00:00", 10, 1}});
  ASSERT_TRUE(m_.LoadResponse(Write(*r, "timed"), 1));
  EXPECT_EQ(m_.WaypointTime(4), -1);
  const double day = util::EncodeDate(2026, 12, 17);
  EXPECT_DOUBLE_EQ(m_.WaypointTime(1), day + 8.0 / 24);
  double start = 0;
  ASSERT_TRUE(m_.RouteStartTime(start));
  EXPECT_NEAR(start, day + 0.25, 1e-9);
  GeoPoint p;
  ASSERT_TRUE(m_.PositionAtTime(1, p, day));
  EXPECT_EQ(p.x, deg2nrm(5.0));
  ASSERT_TRUE(m_.PositionAtTime(1, p, day + 1));
  EXPECT_EQ(p.x, deg2nrm(8.0));
  ASSERT_TRUE(m_.PositionAtTime(1, p, day + 11.0 / 24));
  EXPECT_EQ(p.x, deg2nrm(7.0)) << "stopped at waypoint 3";
  ASSERT_TRUE(m_.PositionAtTime(1, p, day + 13.0 / 24));
  EXPECT_NEAR(nrm2deg(p.x), 7.5, 0.01) << "halfway along the leg after the stop";
  EXPECT_FALSE(m_.PositionAtTime(3, p, day));
}

// Without documents of its own the route file is made of the current
// slot's response and its request: the request's route speed and
// priority; a file that cannot be written says so.
TEST_F(SWRoutingResultsTest, RouteFileOfTheCurrentSlotAndAWriteThatFails) {
  auto result = Gale();
  result->requestType = 3;
  const std::string gale = Write(*result, "gale");
  auto q = Fac().NewRequest();
  q->SetRoute(Fac().NewRoute());
  q->route->RouteSpeedSetting = 14;
  auto settings = Fac().NewOptimizerSettings();
  settings->Priority = 2;
  q->SetOptSettings(std::move(settings));
  xmlBStringBuffer qb;
  q->Print(qb, nullptr, nullptr, 0);
  ASSERT_TRUE(SaveTextFileUtf16(folder_.str() + "/gale.prc", qb.Text()));
  ASSERT_TRUE(m_.LoadResponse(gale, 1)) << m_.GetLastError();
  const std::string path = folder_.str() + "/gale.lst";
  ASSERT_TRUE(m_.WriteRouteFile(path, 10, nullptr, nullptr, 100, 20)) << m_.GetLastError();
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("$PKVRP,8,5000.000,N,00500.000,E,10,20,140,0,L,N,0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("$PKVRI,{TG}SeaWare,Optimized,SailingTime\r\n"), std::string::npos) << text;

  const std::string nowhere = folder_.str() + "/no such folder/gale.lst";
  EXPECT_FALSE(m_.WriteRouteFile(nowhere, 10, nullptr, nullptr, 100, 20));
  EXPECT_EQ(m_.GetLastError(), "Error while writing file " + nowhere);
}

}  // namespace
}  // namespace kovren
