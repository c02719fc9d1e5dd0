// The weather panel's time strip: steps of 3 hours and a day clamped to the
// forecast, "Now", the pickers and the track bar of one position per hour,
// and a forecast whose items give no times.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "weather/forms/tests/WeatherPanelFixture.h"

namespace kovren::testing {
namespace {

using namespace vcl;

constexpr double kHour = 1.0 / 24.0;

class WeatherPanelTimeTest : public WeatherPanelFixture {
 protected:
  double DisplayTime() const {
    double t = 0;
    EXPECT_EQ(manager_->GetDisplayTime(&t), S_OK);
    return t;
  }
  // The strip's enabled controls as a word: one letter each for back a day,
  // back 3 h, date, time, Now, forward 3 h, forward a day, track bar, first
  // and last label; '-' for a disabled one.
  std::string Enabled() const {
    std::string s;
    const std::pair<TControl*, char> controls[] = {
        {dlg_->WbtnTimeStepPrevDay, 'D'}, {dlg_->WbtnTimeStepPrev, 'd'},    {dlg_->WdtpDate, 'p'},
        {dlg_->WdtpTime, 't'},            {dlg_->WbtnTimeNow, 'N'},         {dlg_->WbtnTimeStepNext, 'f'},
        {dlg_->WbtnTimeStepNextDay, 'F'}, {dlg_->WtbTime, 'T'},             {dlg_->WlblStartTime, 's'},
        {dlg_->WlblEndTime, 'e'},
    };
    for (const auto& [c, letter] : controls) s += c->Enabled ? letter : '-';
    return s;
  }
  // A cyclone track alone, from 00:00 to 02:30 on the forecast's first day.
  void LoadTwoAndAHalfHours() {
    zeza::weather::ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(zeza::weather::ParseForecastSpec(R"(
grid -10 40 10 60 1
times 2026-12-17T00:00:00Z 6 2
storm ALPHA WTPQ21_RJTD 2
fix 2026-12-17T00:00:00Z 45 5 315 4.5 40 55 3
fix 2026-12-17T02:30:00Z 46 4 315 4.5 42 56 2
)",
                                                 spec, error))
        << error;
    const std::string xml = (dir_ / "a.cyclones.xml").string();
    ASSERT_TRUE(zeza::weather::WriteCycloneFile(spec, xml, error)) << error;
    ASSERT_EQ(manager_->LoadCyclones(xml), S_OK);
  }
};

TEST_F(WeatherPanelTimeTest, TenDaysGiveOnePositionPerHour) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  EXPECT_EQ(dlg_->WtbTime->Max, 240);
  EXPECT_EQ(dlg_->WtbTime->Position, 0);
  EXPECT_EQ(std::string(dlg_->WlblStartTime->Caption.get()), util::FormatDateTime("ddddd tt", kForecastStart));
  EXPECT_EQ(std::string(dlg_->WlblEndTime->Caption.get()), util::FormatDateTime("ddddd tt", kForecastStart + 10));
  // At the first time, the clock a day in: all but the back steps.
  EXPECT_EQ(Enabled(), "--ptNfFTse");

  struct Case {
    const char* what;
    std::function<void()> act;
    double display;  // days after the start
    int position;
    const char* enabled;
  } cases[] = {
      {"forward 3 hours", [&] { dlg_->WbtnTimeStepNext->Click(); }, 0.125, 3, "DdptNfFTse"},
      {"forward a day", [&] { dlg_->WbtnTimeStepNextDay->Click(); }, 1.125, 27, "DdptNfFTse"},
      {"back a day", [&] { dlg_->WbtnTimeStepPrevDay->Click(); }, 0.125, 3, "DdptNfFTse"},
      {"back a day clamps to the first time", [&] { dlg_->WbtnTimeStepPrevDay->Click(); }, 0, 0, "--ptNfFTse"},
      {"Now: the clock", [&] { dlg_->WbtnTimeNow->Click(); }, 1.0, 24, "DdptNfFTse"},
      {"track bar at 100 hours",
       [&] {
         dlg_->WtbTime->Position = 100;
       },
       100 * kHour, 100, "DdptNfFTse"},
      {"track bar at the end", [&] { dlg_->WtbTime->Position = 240; }, 10, 240, "DdptN--Tse"},
      {"forward a day clamps to the last time", [&] { dlg_->WbtnTimeStepNextDay->Click(); }, 10, 240, "DdptN--Tse"},
      {"back 3 hours", [&] { dlg_->WbtnTimeStepPrev->Click(); }, 10 - 0.125, 237, "DdptNfFTse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_NEAR(DisplayTime(), kForecastStart + c.display, 1e-9);
    EXPECT_EQ(dlg_->WtbTime->Position, c.position);
    EXPECT_EQ(Enabled(), c.enabled);
    // The pickers follow: the date with no time, the time on day 1.0.
    EXPECT_EQ(dlg_->WdtpDate->Date.get(), std::floor(DisplayTime()));
    EXPECT_NEAR(dlg_->WdtpTime->DateTime.get(), 1.0 + DisplayTime() - std::floor(DisplayTime()), 1e-9);
    // The labels stay.
    EXPECT_EQ(std::string(dlg_->WlblStartTime->Caption.get()), util::FormatDateTime("ddddd tt", kForecastStart));
  }
}

TEST_F(WeatherPanelTimeTest, PickingATimeOfDay) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  dlg_->WbtnTimeStepNextDay->Click();  // day D + 1, 00:00
  dlg_->WdtpTime->DateTime = 1.0 + 23.5 * kHour;  // the operator picks 23:30
  dlg_->WdtpTime->OnChange(dlg_->WdtpTime);
  EXPECT_NEAR(DisplayTime(), kForecastStart + 1 + 23.5 * kHour, 1e-9);
  EXPECT_EQ(dlg_->WtbTime->Position, 47);
}

TEST_F(WeatherPanelTimeTest, PartHourForecastEndsOnItsLastTime) {
  MakePanel();
  LoadTwoAndAHalfHours();
  dlg_->Show();
  ASSERT_EQ(dlg_->WtbTime->Max, 2);
  const double first = kForecastStart, last = kForecastStart + 2.5 * kHour;
  const double want[] = {first, first + kHour, last};
  for (int p : {1, 2, 0}) {
    SCOPED_TRACE(p);
    dlg_->WtbTime->Position = p;
    EXPECT_NEAR(DisplayTime(), want[p], 1e-9);
  }
  // One hour in, "Back 3 Hours" clamps to the first time.
  dlg_->WtbTime->Position = 1;
  dlg_->WbtnTimeStepPrev->Click();
  EXPECT_NEAR(DisplayTime(), first, 1e-9);
  EXPECT_FALSE(dlg_->WbtnTimeStepPrev->Enabled);
  EXPECT_FALSE(dlg_->WbtnTimeStepPrevDay->Enabled);
  EXPECT_EQ(dlg_->WtbTime->Position, 0);
}

TEST_F(WeatherPanelTimeTest, NowOutsideTheForecast) {
  MakePanel();
  LoadForecast();
  clock_ = kForecastStart + 12;  // after the last time
  dlg_->Show();
  EXPECT_FALSE(dlg_->WbtnTimeNow->Enabled);
  clock_ = kForecastStart - 1;
  dlg_->ShowForecastState();
  EXPECT_FALSE(dlg_->WbtnTimeNow->Enabled);
  // Enabled at the refresh, the clock then passes the last time: "Now"
  // stays enabled and sets the last time.
  clock_ = kForecastStart + 9.9;
  dlg_->ShowForecastState();
  ASSERT_TRUE(dlg_->WbtnTimeNow->Enabled);
  clock_ = kForecastStart + 11;
  dlg_->WbtnTimeNow->Click();
  EXPECT_NEAR(DisplayTime(), kForecastStart + 10, 1e-9);
  EXPECT_TRUE(dlg_->WbtnTimeNow->Enabled);
}

TEST_F(WeatherPanelTimeTest, SingleTimeStepLeavesOnlyTheLabels) {
  MakePanel();
  LoadForecast("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 1\nfield PRMSL 101325\n");
  dlg_->Show();
  EXPECT_EQ(dlg_->WtbTime->Max, 0);
  EXPECT_EQ(Enabled(), "--------se");
}

TEST_F(WeatherPanelTimeTest, NoForecastDisablesTheStrip) {
  MakePanel();
  dlg_->Show();
  EXPECT_EQ(Enabled(), "----------");
  dlg_->WbtnTimeStepNext->Click();  // nothing happens
}

// A data set whose items give no times keeps the range's start values: the
// largest double first and the smallest last. Its hour count is minus
// infinity, which no track bar position holds; the strip is disabled and
// its handlers do nothing.
TEST_F(WeatherPanelTimeTest, RangeWithoutTimesDisablesTheStrip) {
  MakePanel();
  ASSERT_TRUE(manager_->BeginLoad());
  WeatherLoadState s = manager_->ReadForecast(WriteTenDayForecast());
  ASSERT_TRUE(s.itemsRead);
  s.firstTime = DBL_MAX;
  s.lastTime = DBL_MIN;
  manager_->ApplyLoad(s, false);
  ASSERT_TRUE(manager_->IsDataLoaded());
  dlg_->Show();
  EXPECT_EQ(Enabled(), "----------");
  dlg_->WtbTime->Position = 5;
  dlg_->WbtnTimeStepNextDay->Click();
  dlg_->SetForecastTime(kForecastStart, false);
  double t = 0;
  manager_->GetDisplayTime(&t);
  EXPECT_FALSE(std::isfinite(t) && std::fabs(t - kForecastStart) < 1);
}

TEST_F(WeatherPanelTimeTest, RouteMarksMoveOnlyWithTheRouteButtonDown) {
  MakePanel();
  LoadForecast();
  dlg_->Show();
  RouteTimeMarker1Shown = true;  // a mark left from before
  routeButtonDown_ = false;
  dlg_->WbtnTimeStepNext->Click();
  EXPECT_TRUE(RouteTimeMarker1Shown);
  // With the button down the marks are placed again (no route loaded: none).
  routeButtonDown_ = true;
  dlg_->WbtnTimeStepNext->Click();
  EXPECT_FALSE(RouteTimeMarker1Shown);
}

}  // namespace
}  // namespace kovren::testing
