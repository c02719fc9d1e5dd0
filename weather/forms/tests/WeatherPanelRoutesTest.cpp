// The weather panel's departure pickers (the next full hour as default,
// the midnight roll-over, the ship's zone between the pickers and the
// route editor), the weather along route 1 on a real forecast, and the
// alarm page opened and left through the panel's "Alarms" button.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TScreen.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"
#include "weather/forms/TWeatherDlg2.h"
#include "weather/forms/WeatherRouteTimes.h"

namespace kovren {
namespace {

using namespace vcl;
using util::EncodeDate;
using util::EncodeTime;

TDateTime At(int day, int hour, int minute) { return EncodeDate(2026, 12, day) + EncodeTime(hour, minute, 0, 0); }

TEST(DepartureRules, TheDefaultIsTheNextFullHour) {
  const struct {
    TDateTime now, expected;
  } cases[] = {
      {At(18, 23, 40), At(19, 0, 0)},
      {At(18, 10, 0), At(18, 11, 0)},
      {At(18, 10, 59) + 59.0 / 86400, At(18, 11, 0)},
      {At(18, 0, 0), At(18, 1, 0)},
      {At(31, 23, 0), EncodeDate(2027, 1, 1)},
  };
  for (const auto& c : cases) EXPECT_NEAR(DefaultWeatherDeparture(c.now), c.expected, 1e-9) << c.now;
}

TEST(DepartureRules, TheDatePickerFollowsTheTimePickerAcrossMidnight) {
  const struct {
    int oldHour, newHour, days;
  } cases[] = {
      {23, 0, 1}, {0, 23, -1}, {20, 1, 1}, {1, 20, -1}, {19, 0, 1}, {4, 23, -1},
      {22, 3, 1}, {3, 22, -1}, {20, 2, 0}, {2, 20, 0},  {12, 13, 0}, {23, 22, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeparturePickerDayShift(c.oldHour, c.newHour), c.days) << c.oldHour << " -> " << c.newHour;
}

void MakeRoute(R_typ& r, const char* name, int32_t id, int count) {
  r = R_typ{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.number = id;
  r.state = 1;
  r.count = count;
  r.stdSpeed = 10;  // 1 kn
  for (int i = 0; i < count; ++i) {
    r.wp[i].pos = GeoPoint{deg2nrm(2.0), deg2nrm(50.0 + 2.5 * i)};
    r.wp[i].straight = i + 1 < count ? 150 : 0;  // NM
    r.wp[i].course = 0;
    r.wp[i].turn = 10;
  }
}

class WeatherPanelRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LegTable = LegTableState{};
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    Settings.time_zone = 6;  // ship time one hour ahead of the clock
    dlg = std::make_unique<TWeatherDlg2>(nullptr);
    dlg->now = [] { return At(18, 23, 40); };
  }
  void TearDown() override {
    dlg.reset();
    WeatherManagerInstance = nullptr;
    LegTable = LegTableState{};
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    Settings.time_zone = 0;
  }
  std::unique_ptr<TWeatherDlg2> dlg;
};

TEST_F(WeatherPanelRoutesTest, ARouteWithoutDepartureGetsTheNextFullHourInPickersAndRouteEditor) {
  MakeRoute(PrimaryRoute, "North", 7, 3);
  LegTable.departure1 = 1.0;
  dlg->SetGraphRoute(false);
  EXPECT_DOUBLE_EQ(dlg->dtpRoute1Date->Date.get(), At(19, 0, 0));
  EXPECT_NEAR(dlg->dtpRoute1Time->DateTime.get(), 1.0, 1e-9);
  EXPECT_NEAR(dlg->route1PickerTime, 1.0, 1e-9);
  EXPECT_NEAR(LegTable.departure1, At(19, 1, 0), 1e-9) << "stored in ship time";
  EXPECT_TRUE(dlg->dtpRoute1Date->Visible);
  EXPECT_TRUE(dlg->lblRoute1Time->Visible);
  EXPECT_FALSE(dlg->dtpRoute2Date->Visible) << "route 2 is not loaded";
  EXPECT_EQ(dlg->lblRoute2Time->Caption.get(), "Rt.2");

  // A departure that is set is shown in clock time, and route 2's default
  // starts from it.
  MakeRoute(SecondaryRoute, "South", 8, 2);
  LegTable.departure1 = At(20, 7, 30);
  LegTable.departure2 = 0;  // the route editor's initial value: not set either
  dlg->SetGraphRoute(false);
  EXPECT_DOUBLE_EQ(dlg->dtpRoute1Date->Date.get(), At(20, 0, 0));
  EXPECT_NEAR(dlg->dtpRoute1Time->DateTime.get(), 1.0 + 6.5 / 24, 1e-9);
  EXPECT_NEAR(LegTable.departure2, At(20, 7, 30), 1e-9);
  EXPECT_DOUBLE_EQ(dlg->dtpRoute2Date->Date.get(), At(20, 0, 0));
  EXPECT_TRUE(dlg->dtpRoute2Time->Visible);
}

TEST_F(WeatherPanelRoutesTest, OnlyRoute2ShownReadsDepartRt2) {
  MakeRoute(SecondaryRoute, "South", 8, 2);
  dlg->route2Points.push_back(TWRoutePoint{});
  dlg->SetGraphRoute(false);
  EXPECT_FALSE(dlg->dtpRoute1Date->Visible);
  EXPECT_FALSE(dlg->dtpRoute1Time->Visible);
  EXPECT_FALSE(dlg->lblRoute1Time->Visible);
  EXPECT_TRUE(dlg->dtpRoute2Date->Visible);
  EXPECT_EQ(dlg->lblRoute2Time->Caption.get(), "Depart Rt.2");
  EXPECT_NEAR(LegTable.departure2, At(19, 1, 0), 1e-9);
}

TEST_F(WeatherPanelRoutesTest, MovingATimePickerAcrossMidnightMovesItsDate) {
  MakeRoute(PrimaryRoute, "North", 7, 3);
  const struct {
    int fromHour, fromMinute, toHour, toMinute, days;
  } cases[] = {
      {23, 30, 0, 30, 1}, {0, 15, 23, 15, -1}, {20, 0, 1, 0, 1}, {10, 0, 11, 0, 0}, {1, 0, 20, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromHour) + " -> " + std::to_string(c.toHour));
    LegTable.departure1 = At(20, c.fromHour, c.fromMinute) + 1.0 / 24;  // ship time
    dlg->SetGraphRoute(false);
    ASSERT_DOUBLE_EQ(dlg->dtpRoute1Date->Date.get(), At(20, 0, 0));
    dlg->dtpRoute1Time->DateTime = 1.0 + (c.toHour + c.toMinute / 60.0) / 24;
    dlg->dtpRouteChange(dlg->dtpRoute1Time);
    EXPECT_DOUBLE_EQ(dlg->dtpRoute1Date->Date.get(), At(20 + c.days, 0, 0));
    EXPECT_NEAR(LegTable.departure1, At(20 + c.days, c.toHour, c.toMinute) + 1.0 / 24, 1e-9);
    EXPECT_NEAR(dlg->route1PickerTime, dlg->dtpRoute1Time->DateTime.get(), 1e-12);
  }
  // A date picker moved alone only writes the departure.
  dlg->dtpRoute1Date->Date = At(25, 0, 0);
  dlg->dtpRouteChange(dlg->dtpRoute1Date);
  EXPECT_NEAR(LegTable.departure1, At(25, 20, 0) + 1.0 / 24, 1e-9);
}

TEST_F(WeatherPanelRoutesTest, RouteWeatherCoversTheFirstTenDaysOfALongForecast) {
  testing::TempFolder dir("wx-panel-routes");
  zeza::weather::ForecastSpec spec;
  std::string error;
  // 16 days in 6-hour steps; a westerly growing 10 m/s per degree north
  // of 50 N.
  ASSERT_TRUE(zeza::weather::ParseForecastSpec(
      "grid -5 45 10 65 1\ntimes 2026-12-17T00:00:00Z 6 65\nfield UGRD 10*lat-500\nfield VGRD 0\n", spec, error))
      << error;
  ASSERT_TRUE(zeza::weather::WriteGribForecast(spec, (dir / "f.grb").string(), error)) << error;
  WeatherManager2 m((dir / "Weather.ini").string());
  WeatherHooks hooks;
  hooks.setDisplayParam = [](int32_t, int32_t) {};
  ASSERT_EQ(m.CreateComponents(hooks), S_OK);
  ASSERT_EQ(m.LoadForecast((dir / "f.grb").string()), S_OK);
  TWAlarmSet set;
  set.Owner = &m.alarms;
  ASSERT_TRUE(set.ParseIniText("1;4,15,1,30.000000,32;"));  // wind above 30 kn
  m.alarms.Sets.push_back(set);
  m.alarms.CheckAvailable();
  m.UpdateAlarmText(false);
  WeatherManagerInstance = &m;
  TDateTime first = 0, last = 0;
  ASSERT_EQ(m.GetFirstTime(&first), S_OK);
  ASSERT_EQ(m.GetLastTime(&last), S_OK);
  ASSERT_NEAR(last - first, 16, 1e-6);

  // 450 NM northwards at 1 kn: under way for almost 19 days from the
  // forecast's first time.
  MakeRoute(PrimaryRoute, "North", 7, 4);
  LegTable.departureMode = true;
  LegTable.departure1 = first;
  dlg->UpdateRouteWeather();
  ASSERT_FALSE(dlg->route1Points.empty());
  EXPECT_TRUE(dlg->route2Points.empty());
  EXPECT_EQ(dlg->route1Points.size(), 10u * 96 + 1) << "every 15 minutes for ten days";
  EXPECT_NEAR(dlg->route1Points.front().time, first, 1e-9);
  EXPECT_NEAR(dlg->route1Points.back().time, first + 10, 1e-6);
  // Each point has the alarm result where the ship is then: calm while
  // the wind is below 30 kn, alarm beyond (about 51.5 N).
  int calm = 0, alarm = 0;
  const double limit = 30 / 1.94254;
  for (const TWRoutePoint& p : dlg->route1Points) {
    const double wind = 10 * nrm2deg(p.position.y) - 500;
    const int expected = wind > limit + 0.1 ? 2 : wind < limit - 0.1 ? 1 : 0;
    if (expected == 0) continue;
    EXPECT_EQ(p.alarmState, expected) << wind;
    (expected == 2 ? alarm : calm)++;
  }
  EXPECT_GT(calm, 0);
  EXPECT_GT(alarm, 0);

  // A route that can no longer be sampled empties its list.
  PrimaryRoute.count = 0;
  dlg->UpdateRouteWeather();
  EXPECT_TRUE(dlg->route1Points.empty());

  // A forecast whose items give no times (its range stays first above
  // last): there is nothing to sample, and the points of the forecast
  // before go with their alarm states.
  MakeRoute(PrimaryRoute, "North", 7, 4);
  dlg->UpdateRouteWeather();
  ASSERT_FALSE(dlg->route1Points.empty());
  WeatherLoadState none;
  none.itemsRead = true;
  none.itemCount = 1;
  none.itemTypes = {4};
  none.firstTime = DBL_MAX;
  none.lastTime = DBL_MIN;
  ASSERT_TRUE(m.BeginLoad());
  m.ApplyLoad(none, false);
  ASSERT_TRUE(m.IsDataLoaded());
  dlg->UpdateRouteWeather();
  EXPECT_TRUE(dlg->route1Points.empty());
}

TEST_F(WeatherPanelRoutesTest, TheAlarmsButtonOpensThePageAndLeavingItWritesWeatherIni) {
  testing::TempFolder dir("wx-panel-alarms");
  const std::string ini = (dir / "Weather.ini").string();
  auto m = std::make_unique<WeatherManager2>(ini);
  WeatherManagerInstance = m.get();
  int redraws = 0;
  dlg->hooks.mainWindowExists = [] { return true; };
  dlg->hooks.requestOverlayRedraw = [&] { ++redraws; };
  dlg->hooks.layout = [] {
    WeatherPanelLayout l;
    l.mainPanelVisible = true;
    l.mainPanelLeft = 1000;
    return l;
  };
  dlg->sbtAlarms->Down = true;
  dlg->sbtAlarms->Click();
  EXPECT_EQ(dlg->PageControlClient->ActivePage.get(), dlg->TabSheetAlarms);
  EXPECT_EQ(dlg->Width.get(), 1000);
  EXPECT_EQ(dlg->Height.get(), kWeatherPanelHeight);
  EXPECT_EQ(dlg->Top.get(), static_cast<int>(Screen->Height) - kWeatherPanelHeight);
  EXPECT_GE(redraws, 1) << "the page-leave reset";
  ASSERT_FALSE(std::filesystem::exists(ini));

  dlg->hooks.layout = {};
  dlg->sbtAlarms->Down = false;
  dlg->sbtAlarms->Click();
  EXPECT_EQ(dlg->Width.get(), kWeatherPanelCompactWidth);
  EXPECT_TRUE(std::filesystem::exists(ini)) << "written on leaving, though nothing changed";

  dlg->sbtAlarms->Down = true;
  dlg->sbtAlarms->Click();
  EXPECT_EQ(dlg->Width.get(), std::min(static_cast<int>(Screen->Width), 1127));
  WeatherManagerInstance = nullptr;
}

}  // namespace
}  // namespace kovren
