// Weather along routes: alarm states of a route through a gale, and time
// series with directions relative to the course.
#include <gtest/gtest.h>

#include <cfloat>

#include "platform/util/DateTime.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherManager2.h"

namespace kovren {
namespace {

namespace wx = zeza::weather;
const double kRoutesT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;

TWRoutePoint At(double hours, double lon, double lat, double course) {
  return {kRoutesT0 + hours / 24, GeoPoint{deg2nrm(lon), deg2nrm(lat)}, 12, course, 0};
}

class WeatherRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wx::ForecastSpec spec;
    std::string error;
    // A gale east of 5 E: wind from the west (u > 0) growing 2 m/s per degree.
    ASSERT_TRUE(wx::ParseForecastSpec("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 3\n"
                                      "field UGRD 2*lon\nfield VGRD 0\nfield HTSGW 2\nfield DIRPW 340\n"
                                      "field PERPW 7\n",
                                      spec, error))
        << error;
    ASSERT_TRUE(wx::WriteGribForecast(spec, (dir_ / "f.grb").string(), error)) << error;
    WeatherHooks hooks;
    hooks.setDisplayParam = [](int32_t, int32_t) {};
    m_.CreateComponents(hooks);
    ASSERT_EQ(m_.LoadForecast((dir_ / "f.grb").string()), S_OK);
  }
  testing::TempFolder dir_{"wx-routes"};
  WeatherManager2 m_{(dir_ / "Weather.ini").string()};
};

TEST_F(WeatherRoutesTest, RouteThroughAGale) {
  TWAlarmSet set;
  set.Owner = &m_.alarms;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,20.000000,32;"));  // wind above 20 kn
  m_.alarms.Sets.push_back(set);
  m_.alarms.CheckAvailable();
  m_.UpdateAlarmText(false);
  ASSERT_EQ(m_.AlarmText(), "4,15,>,10.295798");
  std::vector<TWRoutePoint> route;
  for (double lon : {1.0, 3.0, 5.0, 5.5, 7.0, 9.0}) route.push_back(At(3, lon, 50, 90));
  route.push_back(At(30, 9, 50, 90));  // after the forecast
  ASSERT_EQ(m_.AnalyzeRoute(&route), S_OK);
  std::vector<int32_t> states;
  for (const auto& p : route) states.push_back(p.alarmState);
  EXPECT_EQ(states, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 1}));
  std::vector<TWRoutePoint> none;
  EXPECT_EQ(m_.AnalyzeRoute(&none), S_OK);
  EXPECT_EQ(m_.AnalyzeRoute(nullptr), E_INVALIDARG);
}

TEST_F(WeatherRoutesTest, TimeSeriesWithRelativeDirections) {
  // Wind from 270 at 1 E; waves from 340.
  std::vector<TWRoutePoint> pts{At(0, 1, 50, 350), At(6, 1, 50, 20), At(40, 1, 50, 0)};
  std::vector<TWAttribute> attrs;
  std::vector<std::vector<s_TimeSeriesPoint>> series;
  ASSERT_EQ(m_.GetTimeSeries(&pts, &attrs, &series, true), S_OK);
  ASSERT_EQ(attrs.size(), 5u);  // wind 14, 15; waves 24, 25, 28
  ASSERT_EQ(series.size(), 5u);
  EXPECT_EQ(attrs[0].Type, 4);
  EXPECT_EQ(attrs[0].ValueId, 14);
  EXPECT_NEAR(series[0][0].value, 280, 1e-6);  // 270 on course 350
  EXPECT_NEAR(series[0][1].value, 250, 1e-6);  // 270 on course 20
  EXPECT_EQ(series[0][2].value, DBL_MAX);      // after the forecast
  EXPECT_NEAR(series[2][0].value, 350, 1e-4);  // 340 on course 350
  EXPECT_NEAR(series[2][1].value, 320, 1e-4);  // 340 on course 20
  EXPECT_NEAR(series[1][0].value, 2, 1e-5);    // speeds are not turned
  EXPECT_DOUBLE_EQ(series[1][1].time, kRoutesT0 + 0.25);
  ASSERT_EQ(m_.GetTimeSeries(&pts, &attrs, &series, false), S_OK);
  EXPECT_NEAR(series[0][0].value, 270, 1e-6);
  std::vector<TWRoutePoint> none;
  EXPECT_EQ(m_.GetTimeSeries(&none, &attrs, &series, false), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TWGraphParam Row(std::initializer_list<std::pair<uint32_t, uint32_t>> series) {
  TWGraphParam r;
  for (auto [cls, attr] : series) r.series[static_cast<size_t>(r.seriesCount++)] = {cls, attr, ""};
  r.values = {7, 7, 7};
  return r;
}

// The graph's current values at a point: display units in the first slot,
// the raw values in the others, the largest double where the data has
// none, the alarm state in the alarm zone row.
TEST_F(WeatherRoutesTest, GraphValuesAtAPoint) {
  std::vector<TWGraphParam> rows = {
      Row({{1, 5}}),                      // no pressure in the data
      Row({{4, 15}, {4, 14}}),            // wind speed and direction
      Row({{4, 15}}),                     // a second wind row keeps its values
      Row({{10, 25}, {10, 24}, {10, 28}}),
      Row({{15, 0}}),                     // the alarm zone
  };
  EXPECT_EQ(m_.GetGraphValuesAtPoint(GeoPoint{deg2nrm(6), deg2nrm(50)}, nullptr), E_INVALIDARG);
  std::vector<TWGraphParam> empty;
  EXPECT_EQ(m_.GetGraphValuesAtPoint(GeoPoint{}, &empty), E_INVALIDARG);

  TWAlarmSet set;
  set.Owner = &m_.alarms;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,20.000000,32;"));  // wind above 20 kn
  m_.alarms.Sets.push_back(set);
  m_.alarms.CheckAvailable();
  m_.UpdateAlarmText(false);
  ASSERT_EQ(m_.SetClassUnits(4, 32), S_OK);  // wind shown in knots

  struct Case {
    double lon;
    double speedKn;
    double alarm;
  } cases[] = {{6, 12 * 1.94254, 2}, {2, 4 * 1.94254, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lon);
    ASSERT_EQ(m_.GetGraphValuesAtPoint(GeoPoint{deg2nrm(c.lon), deg2nrm(50)}, &rows), S_OK);
    EXPECT_EQ(rows[0].values[0], DBL_MAX);
    EXPECT_NEAR(rows[1].values[0], c.speedKn, 1e-4);
    EXPECT_NEAR(rows[1].values[1], 270, 1e-6);  // from the west, raw degrees
    EXPECT_EQ(rows[2].values[0], 7);
    EXPECT_NEAR(rows[3].values[0], 2, 1e-6);
    EXPECT_NEAR(rows[3].values[1], 340, 1e-6);
    EXPECT_NEAR(rows[3].values[2], 7, 1e-6);
    EXPECT_EQ(rows[4].values[0], c.alarm);
  }
  double v = 10;
  EXPECT_EQ(m_.ConvertToDisplayUnits(4, &v), S_OK);
  EXPECT_NEAR(v, 19.4254, 1e-9);
  EXPECT_EQ(m_.ConvertToDisplayUnits(0, &v), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren
