// The project's optimizer: evaluated times against distances and speeds,
// the optimisation priorities, the error answers, the leg weather against
// a forecast of known fields, and the program on an exchange folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/zeza/Geodesy.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"
#include "weather/tools/optimizer/Optimizer.h"
#include "xmlbinding/TextFiles.h"

namespace kovren::weather::optimizer {
namespace {

using namespace SWRouting;

const SWRoutingFactory& F() { return SWRoutingAcceptor_::Instance().Factory(); }

// One waypoint of a test route. The leg fields describe the leg that starts here, so on the last
// waypoint of a list they steer nothing that the tests look at.
struct Wp {
  double lat, lon;
  int32_t legType;    // 1 RL, 2 GC
  double speed;       // 0: the route's
  bool optimisable;
  double stopHours = 0;
};

// Builds a request in memory with a fixed ID and a fixed departure of 2026-12-17T00:00:00, from
// which the tests work out their arrival times. Type 1 is used here for evaluation and type 3 for
// optimisation.
std::unique_ptr<Request> MakeRequest(int32_t type, std::initializer_list<Wp> wps,
                                     double routeSpeed = 10) {
  auto r = F().NewRequest();
  r->SetRequestID("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
  r->requestType = type;
  auto route = F().NewRoute();
  route->SetETD("2026-12-17T00:00:00");
  route->RouteSpeedSetting = routeSpeed;
  for (const Wp& p : wps) {
    auto w = F().NewWaypoint();
    w->Lat = p.lat;
    w->Lon = p.lon;
    w->LegType = p.legType;
    w->LegSpeedSetting = p.speed;
    // The request holds this as a keyword number, 2 for yes and 1 for no, while the response holds
    // a plain 1 or 0; comparing the two fields directly would be wrong.
    w->LegIsSpeedOptimizable = p.optimisable ? 2 : 1;
    w->LegIsTrackOptimizable = 1;
    // A stop is given by two fields together: type 4 marks the waypoint and the duration gives its
    // hours. Without a stop the type is 1 and the duration 0.
    w->WaypointType = p.stopHours > 0 ? 4 : 1;
    w->StoppageDuration = p.stopHours;
    // Time is a mandatory child of a waypoint, so a waypoint with no time still needs the element,
    // marked as nil.
    auto t = F().NewNillable_Value();
    t->Nil = 1;
    w->SetTime(std::move(t));
    route->AddWaypoint(std::move(w));
  }
  r->SetRoute(std::move(route));
  return r;
}

// The response as the client gets it: printed and read back.
std::unique_ptr<Response> RoundTrip(const Response& r) {
  xmlBStringBuffer b;
  r.Print(b, nullptr, nullptr, 0);
  xmlBStringContext c;
  c.AppendInput(b.View());
  auto back = SWRoutingAcceptor_::Instance().AcceptResponse(c);
  // EXPECT is used because the ASSERT macros of GoogleTest only work in functions returning void.
  // The test therefore carries on after a failed read, with a null result that the caller has to
  // check.
  EXPECT_TRUE(back) << c.message;
  return back;
}

int64_t TimeOf(const PerformanceWaypoint& w) {
  int64_t t = 0;
  // The && keeps a missing Time from being dereferenced; the test then fails here and the function
  // returns 0.
  EXPECT_TRUE(w.Time && ParseTime(*w.Time, t));
  return t;
}

TEST(SeaWareOptimizer, EvaluatedTimesFollowDistancesAndSpeeds) {
  Optimizer o({});
  // Latitude 0 and a course of 000: the first waypoint's values read back.
  auto request = MakeRequest(1, {{0, 0, 1, 12, false, 0},
                                 {1, 0, 2, 0, true, 0.5},
                                 {10, 30, 1, 15, false},
                                 {10, 31, 1, 0, false}});
  auto r = RoundTrip(*o.Answer(*request));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 3);
  EXPECT_EQ(r->requestID, request->requestID);
  ASSERT_TRUE(r->evaluatedRoute);
  const EvaluatedRoute& e = *r->evaluatedRoute;
  ASSERT_EQ(e.PerformanceWaypointCount(), 4u);
  EXPECT_EQ(e.GetPerformanceWaypoint(0)->Lat, 0.0);
  EXPECT_EQ(e.GetPerformanceWaypoint(0)->LegCourse, 0.0);
  // GeoPoint takes the longitude first, the reverse of Wp: the waypoint {1, 0} above becomes
  // {deg2nrm(0), deg2nrm(1)}.
  const GeoPoint p[] = {{deg2nrm(0), deg2nrm(0)}, {deg2nrm(0), deg2nrm(1)},
                        {deg2nrm(30), deg2nrm(10)}, {deg2nrm(31), deg2nrm(10)}};
  double d[3];
  RL_InvPosComputation(p[0], p[1], &d[0]);
  InvPosComputation(p[1], p[2], &d[1]);  // great circle
  RL_InvPosComputation(p[2], p[3], &d[2]);
  // The second leg gives its speed as 0 and so takes the route's 10 knots; the other two keep
  // their own 12 and 15.
  const double speeds[] = {12, 10, 15};
  const double stops[] = {0, 0.5, 0};
  // The sum starts from the time the response gives the first waypoint, so the loop checks the
  // intervals between waypoints and not the departure itself.
  int64_t expected = TimeOf(*e.GetPerformanceWaypoint(0));
  double total = 0;
  for (size_t i = 0; i < 3; ++i) {
    const PerformanceWaypoint& w = *e.GetPerformanceWaypoint(i);
    EXPECT_NEAR(w.LegDistance, d[i], 1e-6) << i;
    EXPECT_NEAR(w.LegSpeedSetting, speeds[i], 1e-9) << i;
    EXPECT_NEAR(w.LegDurationHours, d[i] / speeds[i], 1e-9) << i;
    ASSERT_TRUE(w.LegPerformance);
    EXPECT_GT(w.LegPerformance->FORate, 0);
    // The stop comes before the leg that leaves the waypoint. The half hour at waypoint 1
    // therefore adds 1800 s to the time of waypoint 2, not to that of waypoint 1.
    expected += std::llround((stops[i] + d[i] / speeds[i]) * 3600);
    // Times are written in whole seconds, and rounding can differ by leg, hence the margin of 2 s.
    EXPECT_NEAR(static_cast<double>(TimeOf(*e.GetPerformanceWaypoint(i + 1))),
                static_cast<double>(expected), 2) << i;
    total += d[i];
  }
  EXPECT_NEAR(e.TotalDistance, total, 1e-6);
  EXPECT_EQ(e.GetPerformanceWaypoint(1)->StoppageDurationHours, 0.5);
  EXPECT_EQ(e.GetPerformanceWaypoint(1)->WaypointType, 4);
  EXPECT_EQ(e.GetPerformanceWaypoint(1)->LegType, 2);
  EXPECT_EQ(e.GetPerformanceWaypoint(1)->LegIsSpeedOptimizable, 1);
  EXPECT_EQ(e.GetPerformanceWaypoint(0)->LegIsSpeedOptimizable, 0);
  EXPECT_FALSE(e.GetPerformanceWaypoint(0)->LegWeather);  // no forecast
}

// The priorities used in these tests are 1 for a target arrival, 2 for the shortest time, 3 for
// the lowest fuel and 4 for the lowest cost. Without a target the field stays unset.
std::unique_ptr<OptimizerSettings> Settings(int32_t priority, double minSpeed, double maxSpeed,
                                            const char* target = nullptr) {
  auto s = F().NewOptimizerSettings();
  s->Priority = priority;
  s->MinSpeed = minSpeed;
  s->MaxSpeed = maxSpeed;
  if (target) s->SetTargetArrivalTime(std::string(target));
  return s;
}

TEST(SeaWareOptimizer, PrioritiesChooseTheSpeeds) {
  Optimizer o({});
  // A fresh request for each block. The first two legs may change speed; the third is fixed, and
  // having no speed of its own sails at the route's 10 knots.
  auto base = [] {
    return MakeRequest(3, {{50, 0, 1, 0, true}, {50, 10, 1, 0, true}, {52, 12, 2, 0, false},
                           {52, 13, 1, 0, false}});
  };
  auto arrival = [&](const Response& r) {
    const auto& e = *r.evaluatedRoute;
    return TimeOf(*e.GetPerformanceWaypoint(e.PerformanceWaypointCount() - 1));
  };
  {  // Target arrival met within a minute.
    auto q = base();
    // The target lies 54 h after departure. The fixed leg of about 37 miles takes some 3.7 h,
    // which leaves about 50 h for the other 528 miles: roughly 10.5 knots, well inside the limits
    // of 5 and 20.
    q->SetOptSettings(Settings(1, 5, 20, "2026-12-19T06:00:00"));
    auto r = RoundTrip(*o.Answer(*q));
    ASSERT_EQ(r->status, 3) << r->errorMessage.value_or("");
    int64_t target;
    ASSERT_TRUE(ParseTime("2026-12-19T06:00:00", target));
    EXPECT_NEAR(static_cast<double>(arrival(*r)), static_cast<double>(target), 60);
    const auto& e = *r->evaluatedRoute;
    // One common speed is expected on both optimisable legs, not merely a pair of speeds that
    // happens to arrive on time.
    EXPECT_NEAR(e.GetPerformanceWaypoint(0)->LegSpeedSetting, e.GetPerformanceWaypoint(1)->LegSpeedSetting,
                1e-9);
  }
  {  // Lowest fuel sails at the minimum speed, shortest time at the maximum.
    auto q = base();
    // Power grows with the cube of the speed and sailing time falls with its inverse, so fuel per
    // mile grows with the square: 16 knots burns about 5.2 times as much per mile as 7, and the
    // minimum wins.
    q->SetOptSettings(Settings(3, 7, 16));
    auto r = RoundTrip(*o.Answer(*q));
    EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(0)->LegSpeedSetting, 7, 1e-9);
    q->SetOptSettings(Settings(2, 7, 16));
    r = RoundTrip(*o.Answer(*q));
    EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(0)->LegSpeedSetting, 16, 1e-9);
    EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(2)->LegSpeedSetting, 10, 1e-9);  // not optimisable
  }
  {  // Lowest cost: a high day cost pushes the speed up, a high fuel price down.
    auto q = base();
    auto s = Settings(4, 6, 18);
    auto costs = F().NewOptimizerExplicitCosts();
    // With the default ship in calm water, 18 knots burns about 76 t a day and 6 knots about 2.8
    // t. At these prices a mile costs about 232 at 18 knots and 694 at 6, so time dominates and
    // the upper limit is cheapest.
    costs->DayCost = 100000;
    costs->HSFOCost = 1;
    s->SetCosts(std::move(costs));
    q->SetOptSettings(std::move(s));
    auto r = RoundTrip(*o.Answer(*q));
    EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(0)->LegSpeedSetting, 18, 0.06);
    // The request still owns the settings and costs moved into it, so they are changed in place.
    // With the prices swapped a mile costs about 1950 at 6 knots and over 17000 at 18.
    q->optSettings->Costs->DayCost = 1;
    q->optSettings->Costs->HSFOCost = 100000;
    r = RoundTrip(*o.Answer(*q));
    EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(0)->LegSpeedSetting, 6, 0.06);
  }
}

TEST(SeaWareOptimizer, ErrorsAnswerWithTheirMessage) {
  Optimizer o({});
  struct Case {
    std::unique_ptr<OptimizerSettings> settings;
    int32_t type;
    const char* message;
  };
  // In the second case the leg is about 386 miles long, so even the maximum of 6 knots needs some
  // 64 h, while the target leaves one hour. The last case holds no settings at all.
  Case cases[] = {
      {Settings(2, 15, 10), 3, "The minimum speed is above the maximum speed"},
      {Settings(1, 5, 6, "2026-12-17T01:00:00"), 3,
       "The target arrival time cannot be reached between the minimum and maximum speeds"},
      {Settings(1, 5, 6, "yesterday"), 3, "The target arrival time is missing or cannot be read"},
      {nullptr, 3, "The optimisation settings are missing"},
  };
  for (Case& c : cases) {
    auto q = MakeRequest(c.type, {{50, 0, 1, 0, true}, {50, 10, 1, 0, true}});
    q->SetOptSettings(std::move(c.settings));
    auto r = RoundTrip(*o.Answer(*q));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 4);
    // Comparing with an optional makes an absent message fail like a wrong one.
    EXPECT_EQ(r->errorMessage, std::optional<std::string>(c.message));
    EXPECT_FALSE(r->evaluatedRoute);
    EXPECT_EQ(r->requestID, q->requestID);
  }
  // A single waypoint has no leg to sail, which is an error even for a plain evaluation.
  auto one = MakeRequest(1, {{50, 0, 1, 0, true}});
  EXPECT_EQ(o.Answer(*one)->errorMessage,
            std::optional<std::string>("The route has fewer than two waypoints"));
}

// Gives each test its own GRIB file in a temporary folder. Values are constant in time and only
// the total waves vary, with longitude, so expected values don't depend on when the ship arrives.
class SeaWareForecast : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace wx = zeza::weather;
    wx::ForecastSpec spec;
    std::string error;
    // At every point: 1013.25 hPa, wind from the west 10 m/s, sea 288.15 K,
    // total waves 3 + 0.2*lon m, swell 1.5 m from 200 every 9 s.
    ASSERT_TRUE(wx::ParseForecastSpec(R"(
grid -10 40 20 60 1
times 2026-12-17T00:00:00Z 6 12
field PRMSL 101325
field UGRD 10
field VGRD 0
field HTSGW 3 + 0.2*lon
field WTMP 288.15
field SWELL 1.5
field SWDIR 200
field SWPER 9
)",
                                      spec, error))
        << error;
    forecast_ = (dir_.path() / "f.grb").string();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on the
    // file having been written.
    ASSERT_TRUE(wx::WriteGribForecast(spec, forecast_, error)) << error;
  }
  testing::TempFolder dir_{"seaware"};
  std::string forecast_;
};

TEST_F(SeaWareForecast, LegWeatherIsTheForecastAtTheWaypoints) {
  Options options;
  options.forecast = forecast_;
  Optimizer o(options);
  std::string error;
  ASSERT_TRUE(o.LoadForecast(error)) << error;
  // The first two positions lie inside the grid, the third at 60 W far outside it. The ship needs
  // about 39 h to the second one, which the forecast times must still cover.
  auto q = MakeRequest(1, {{50, 0, 1, 0, false}, {50, 10, 1, 0, false}, {30, -60, 1, 0, false}});
  auto r = RoundTrip(*o.Answer(*q));
  ASSERT_TRUE(r && r->evaluatedRoute);
  const auto& e = *r->evaluatedRoute;
  const Weather* w0 = e.GetPerformanceWaypoint(0)->LegWeather.get();
  ASSERT_TRUE(w0);
  EXPECT_NEAR(w0->AirPressure, 1013.25, 0.01);
  // The field is in m/s and the leg weather in knots: 10 m/s is 19.44 knots.
  EXPECT_NEAR(w0->WindSpeed, 10 * 3600.0 / 1852.0, 0.01);
  // The leg weather tells where the wind blows to: a west wind is held as 90, and 90 + 180 gives
  // the 270 it comes from. Swell is treated alike, 20 standing for a swell from 200.
  EXPECT_NEAR(std::fmod(w0->WindDir + 180, 360), 270, 0.5);  // turned back: from the west
  EXPECT_NEAR(w0->TotalSignWaveHeight, 3, 0.01);
  // Kelvin in the forecast, Celsius in the response: 288.15 - 273.15 = 15.
  EXPECT_NEAR(w0->SeaSurfaceTemperature, 15, 0.01);
  EXPECT_NEAR(w0->SwellHeight, 1.5, 0.01);
  EXPECT_NEAR(std::fmod(w0->SwellDir + 180, 360), 200, 0.5);
  EXPECT_NEAR(w0->SwellMeanPeriod, 9, 0.01);
  ASSERT_TRUE(e.GetPerformanceWaypoint(1)->LegWeather);
  // The wave field gives 3 + 0.2 * 10 = 5 m at 10 E.
  EXPECT_NEAR(e.GetPerformanceWaypoint(1)->LegWeather->TotalSignWaveHeight, 5, 0.01);
  // Outside the forecast: no leg weather.
  EXPECT_FALSE(e.GetPerformanceWaypoint(2)->LegWeather);
}

TEST_F(SeaWareForecast, ShortestTimeSlowsWhereWavesExceedTheLimit) {
  Options options;
  options.forecast = forecast_;
  Optimizer o(options);
  std::string error;
  ASSERT_TRUE(o.LoadForecast(error)) << error;
  // Waves 3 m at 0 E, 5 m at 10 E; limit 4 m.
  auto q = MakeRequest(3, {{50, 0, 1, 0, true}, {50, 10, 1, 0, true}, {50, 15, 1, 0, true}});
  auto s = Settings(2, 8, 16);
  // The first leg starts in 3 m and keeps the maximum of 16 knots; the second starts in 5 m, above
  // the limit, and drops to the minimum of 8.
  s->MaxWaveHeightConstraint = 4;
  q->SetOptSettings(std::move(s));
  auto r = RoundTrip(*o.Answer(*q));
  ASSERT_TRUE(r && r->evaluatedRoute);
  EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(0)->LegSpeedSetting, 16, 1e-9);
  EXPECT_NEAR(r->evaluatedRoute->GetPerformanceWaypoint(1)->LegSpeedSetting, 8, 1e-9);
}

// ---------------------------------------------------------------------------
// The program

int RunProgram(const std::vector<std::string>& args) {
  // Runs the optimizer as a child process and waits for it to end, so the arguments must make it
  // finish by itself. Returns its exit status, 127 when it could not be started, or -1 when it did
  // not exit normally.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    static std::string program = SEAWARE_OPTIMIZER_PATH;
    argv.push_back(program.data());
    // execv takes pointers to non-const characters but leaves the strings alone, so the cast
    // changes nothing in the caller's arguments.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("KOVREN_QUIET", "1", 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SeaWareForecast, ProgramAnswersTheExchangeFolder) {
  namespace fs = std::filesystem;
  const fs::path ex = dir_.path() / "exchange";
  fs::create_directory(ex);
  const std::string good = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";
  const std::string bad = "2B4E28BA-2FA1-11D2-883F-0016D3CCA427";
  auto q = MakeRequest(1, {{0, 0, 1, 0, false}, {0, 1, 1, 0, false}});
  // The declaration has to name UTF-16 because the file is saved in that encoding below.
  q->SetHeaderText("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
  xmlBStringBuffer b;
  q->Print(b, nullptr, nullptr, 0);
  ASSERT_TRUE(SaveTextFileUtf16((ex / (good + ".req")).string(), b.View()));
  ASSERT_TRUE(SaveTextFileUtf16((ex / (bad + ".req")).string(), "<Request><oops>"));
  ASSERT_TRUE(SaveTextFileUtf16((ex / "notaguid.req").string(), b.View()));
  // With --once the program ends after its pass over the folder, which is what lets RunProgram
  // return.
  ASSERT_EQ(RunProgram({"--exchange", ex.string(), "--forecast", forecast_, "--once"}), 0);

  std::string text;
  ASSERT_TRUE(LoadTextFileAnyEncoding((ex / (good + ".rsp")).string(), text));
  {
    xmlBStringContext c;
    c.AppendInput(text);
    auto r = SWRoutingAcceptor_::Instance().AcceptResponse(c);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->status, 3) << r->errorMessage.value_or("");
    ASSERT_TRUE(r->evaluatedRoute);
    EXPECT_EQ(r->evaluatedRoute->GetPerformanceWaypoint(0)->Lat, 0.0);  // latitude 0 reads back
  }
  ASSERT_TRUE(LoadTextFileAnyEncoding((ex / (good + ".prc")).string(), text));
  {
    xmlBStringContext c;
    c.AppendInput(text);
    EXPECT_TRUE(SWRoutingAcceptor_::Instance().AcceptRequest(c)) << c.message;
  }
  ASSERT_TRUE(LoadTextFileAnyEncoding((ex / (bad + ".rsp")).string(), text));
  {
    xmlBStringContext c;
    c.AppendInput(text);
    auto r = SWRoutingAcceptor_::Instance().AcceptResponse(c);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->status, 4);
    ASSERT_TRUE(r->errorMessage);
    // rfind with position 0 only matches at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(r->errorMessage->rfind("Cannot read the request: ", 0), 0u) << *r->errorMessage;
    // The document could not be read, so the ID in the answer can only come from the file name.
    EXPECT_EQ(r->requestID, std::optional<std::string>(bad));
  }
  EXPECT_TRUE(fs::exists(ex / (bad + ".prc")));
  EXPECT_FALSE(fs::exists(ex / (good + ".req"))) << "answered requests are taken away";
  // A file whose name is not a GUID is no request, even with valid content: it stays and gets no
  // answer.
  EXPECT_TRUE(fs::exists(ex / "notaguid.req"));
  EXPECT_FALSE(fs::exists(ex / "notaguid.rsp"));
  EXPECT_FALSE(fs::exists(ex / "notaguid.prc"));
  // Nothing left under a temporary name.
  for (const auto& e : fs::directory_iterator(ex))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST(SeaWareOptimizerProgram, WatchesTheFolderAndWritesTheResponseLast) {
  namespace fs = std::filesystem;
  testing::TempFolder dir("seaware-watch");
  const fs::path ex = dir.path();
  // Started without --once, the program keeps polling until it is told to stop, so it runs beside
  // the test and not through RunProgram.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("KOVREN_QUIET", "1", 1);
    ::execl(SEAWARE_OPTIMIZER_PATH, SEAWARE_OPTIMIZER_PATH, "--exchange", ex.c_str(), "--poll-ms",
            "20", "--delay-ms", "400", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string id = "3B4E28BA-2FA1-11D2-883F-0016D3CCA427";
  auto q = MakeRequest(1, {{50, 0, 1, 0, false}, {50, 1, 1, 0, false}});
  xmlBStringBuffer b;
  q->Print(b, nullptr, nullptr, 0);
  ASSERT_TRUE(SaveTextFileUtf16((ex / (id + ".req")).string(), b.View()));
  // The processed request comes first; the response only after the delay.
  bool sawPrcAlone = false;
  // The deadline keeps a program that never answers from hanging the test; the loop then ends and
  // loading the response fails below.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(ex / (id + ".rsp")) && std::chrono::steady_clock::now() < end) {
    // The loop condition has just found no response, so a processed request seen now stands alone.
    // The 400 ms delay leaves room for about 40 looks at 10 ms each.
    if (fs::exists(ex / (id + ".prc"))) sawPrcAlone = true;
    ::usleep(10000);
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // SIGTERM must lead to an orderly exit with status 0; a process killed by the signal would make
  // WIFEXITED false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(sawPrcAlone);
  std::string text;
  ASSERT_TRUE(LoadTextFileAnyEncoding((ex / (id + ".rsp")).string(), text));
  xmlBStringContext c;
  c.AppendInput(text);
  auto r = SWRoutingAcceptor_::Instance().AcceptResponse(c);
  ASSERT_TRUE(r) << c.message;
  EXPECT_EQ(r->status, 3);
}

}  // namespace
}  // namespace kovren::weather::optimizer
