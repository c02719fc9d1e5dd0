// The arithmetic and texts of route activation: rates of turn (with the
// route defaults and a radius of 0), the "to" waypoint chosen from the own
// ship, the info text's tags and the weather-routing file names a route's
// info may give.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "mainwindow/RouteActivation.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "shell/RhumbBearingDistance.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

GeoPoint ActivationAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

TEST(RouteActivationTest, RatesOfTurn) {
  const struct {
    double knots, radiusNm;
    int32_t tenths;
  } cases[] = {
      {12.0, 0.5, 229},   // 22.9 degrees a minute
      {12.0, 0.0, 1146},  // no radius: the smallest, 0.1 NM
      {12.0, -0.3, 1146}, // a negative radius as well
      {0.0, 0.5, 0},
      {6.0, 1.0, 57},
      {1e12, 0.01, std::numeric_limits<int32_t>::max()},  // held within 32 bits
      {-1e12, 0.01, std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(RateOfTurnTenths(c.knots, c.radiusNm), c.tenths) << c.knots << " " << c.radiusNm;
}

// Each waypoint's own speed and radius, else the route's defaults; a
// radius of 0 everywhere divides by nothing.
TEST(RouteActivationTest, RatesOfTurnOfARouteTakeItsDefaults) {
  R_typ r;
  r.count = 4;
  r.stdSpeed = 120;
  r.stdTurn = 50;
  r.wp[1].speed = 60;
  r.wp[2].turn = 100;
  r.wp[3].turn = 0;
  r.wp[450].rateOfTurn10 = 77;  // beyond the count: untouched
  SetRatesOfTurn(r);
  EXPECT_EQ(r.wp[0].rateOfTurn10, 229);
  EXPECT_EQ(r.wp[1].rateOfTurn10, 115);
  EXPECT_EQ(r.wp[2].rateOfTurn10, 115);
  EXPECT_EQ(r.wp[3].rateOfTurn10, 229);
  EXPECT_EQ(r.wp[450].rateOfTurn10, 77);

  r.stdTurn = 0;
  SetRatesOfTurn(r);
  EXPECT_EQ(r.wp[0].rateOfTurn10, 1146);
}

// Route east along 59 N from 10.0 E to 10.5 E, then north to 59.25 N.
class ToWaypointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const GeoPoint points[] = {ActivationAt(59, 10), ActivationAt(59, 10.5), ActivationAt(59.25, 10.5)};
    r_.count = 3;
    for (int i = 0; i < 3; ++i) r_.wp[i].pos = points[i];
    for (int i = 0; i < 2; ++i) {
      double course = 0;
      RhumbBearingDistance(r_.wp[i].rlDistance, course, r_.wp[i + 1].pos, r_.wp[i].pos);
      r_.wp[i].course = static_cast<float>(course);
    }
    r_.wp[2].course = r_.wp[1].course;
  }
  R_typ r_;
};

TEST_F(ToWaypointTest, TheNearestWaypointAheadIsChosen) {
  ASSERT_NEAR(r_.wp[0].course, 90, 0.5);
  ASSERT_NEAR(r_.wp[1].course, 0, 0.5);
  const struct {
    const char* what;
    GeoPoint ship;
    double heading;
    int to;
  } cases[] = {
      {"far behind the first waypoint, heading for it", ActivationAt(59, 9.0), 90, 0},
      {"on the first leg, nearer its start", ActivationAt(59, 10.2), 90, 0},
      {"on the first leg, near its end", ActivationAt(59, 10.45), 90, 1},
      // Waypoint 2's inbound leg runs east, 90 degrees off the heading: it
      // is behind the ship however near.
      {"past the turn, heading north", ActivationAt(59.05, 10.5), 0, 2},
      {"heading back west", ActivationAt(59, 10.45), 270, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseToWaypoint(r_, c.ship, c.heading), c.to) << c.what;
}

TEST_F(ToWaypointTest, EqualDistancesKeepTheFirstAndAnEmptyRouteGivesZero) {
  r_.wp[1].pos = r_.wp[0].pos;
  r_.wp[0].course = 0;
  EXPECT_EQ(ChooseToWaypoint(r_, ActivationAt(58.9, 10), 0), 0);
  R_typ empty;
  EXPECT_EQ(ChooseToWaypoint(empty, ActivationAt(59, 10), 0), 0);
}

// A route that is not monitored for a turn that cannot be sailed says
// which waypoints and radii, in the leg table's numbering; a stop at the
// waypoint is no such turn.
TEST(RouteActivationTest, AnUnsailableTurnIsNamedForTheOperator) {
  R_typ r;
  r.count = 8;
  r.stdTurn = 50;
  EXPECT_EQ(UnsailableTurnText(r), "") << "every turn fits";
  r.wp[1].noTurnArc = 1;
  r.wp[1].turn = 20;
  r.wp[2].noTurnArc = 1;
  r.wp[2].delay = 5;  // the ship stops there and turns on the spot
  const std::string one = UnsailableTurnText(r);
  EXPECT_EQ(one.rfind("The turn at waypoint 2 (radius 0.20 NM) cannot be sailed", 0), 0u) << one;
  EXPECT_NE(one.find("activate again"), std::string::npos) << one;
  EXPECT_EQ(UnsailableTurnAdvice(r), "At waypoint 2: make the radius smaller or the legs longer.");
  for (int i = 3; i < 8; ++i) r.wp[i].noTurnArc = 1;  // radius from the route: 0.50 NM
  const std::string many = UnsailableTurnText(r);
  EXPECT_EQ(many.rfind("The turns at waypoints 2 (radius 0.20 NM), 4 (radius 0.50 NM), 5 (radius 0.50 NM), "
                       "6 (radius 0.50 NM) and 2 more cannot",
                       0),
            0u)
      << many;
  EXPECT_EQ(UnsailableTurnAdvice(r), "At waypoints 2, 4, 5, 6, ...: make the radius smaller or the legs longer.");
}

TEST(RouteActivationTest, InfoTextTags) {
  const RouteInfoTags t =
      SplitRouteInfoTags("{FR}Oslo\r\n{TO}Kiel\r\n{OW}Master\r\n{TG}x\r\n{SW}{AB12}\r\n{IM}9876543");
  EXPECT_EQ(t.from, "Oslo");
  EXPECT_EQ(t.to, "Kiel");
  EXPECT_EQ(t.owner, "Master");
  EXPECT_EQ(t.tag, "x");
  EXPECT_EQ(t.weatherRouting, "{AB12}");
  EXPECT_EQ(t.image, "9876543");
  const RouteInfoTags none = SplitRouteInfoTags("a note without tags");
  EXPECT_TRUE(none.from.empty());
  EXPECT_TRUE(none.weatherRouting.empty());
}

// The {SW} value comes with imported routes: only its base name is used,
// so the files it names always lie in the Routing folder.
TEST(RouteActivationTest, WeatherRoutingNamesStayInTheRoutingFolder) {
  const struct {
    const char* value;
    const char* base;
  } cases[] = {
      {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
      {"  plan 7 ", "plan 7"},
      {"..\\..\\Data_A\\id", "id"},
      {"../../etc/passwd", "passwd"},
      {"C:\\Windows\\win", "win"},
      {"D:plan", "plan"},
      {"..", ""},
      {".", ""},
      {"Routing\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WeatherRoutingBaseName(c.value), c.base) << c.value;

  kovren::testing::TempFolder folder("kovren-sw-names");
  ASSERT_TRUE(folder.ok());
  util::SetProgramFolder(folder.str());
  EXPECT_EQ(WeatherRoutingFile("..\\x", ".rsp"), folder.str() + "/Routing/x.rsp");
  EXPECT_EQ(WeatherRoutingFile("..", ".req"), "");
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The weather-routing results of the two routes: only a completed response
// with a route is a result; the reason of a refusal is kept.
TEST(WeatherRoutingResultsTest, OnlyCompletedResponsesAreResults) {
  kovren::testing::TempFolder folder("kovren-sw-results");
  ASSERT_TRUE(folder.ok());
  const auto& factory = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  auto write = [&folder](const std::string& name, const xmlBBase& e) {
    xmlBStringBuffer b;
    e.Print(b, nullptr, nullptr, 0);
    std::ofstream(folder.str() + "/" + name) << b.Text();
    return folder.str() + "/" + name;
  };
  // A result carries the weather of its waypoints and has its request
  // beside it.
  auto good = factory.NewResponse();
  good->status = 3;
  auto evaluated = factory.NewEvaluatedRoute();
  auto waypoint = factory.NewPerformanceWaypoint();
  waypoint->SetLegWeather(factory.NewWeather());
  evaluated->AddPerformanceWaypoint(std::move(waypoint));
  good->SetEvaluatedRoute(std::move(evaluated));
  auto failed = factory.NewResponse();
  failed->status = 4;
  failed->SetErrorMessage(std::string("No forecast for the route"));
  auto request = factory.NewRequest();
  request->SetRoute(factory.NewRoute());
  const std::string goodFile = write("good.rsp", *good);
  const std::string failedFile = write("failed.rsp", *failed);
  const std::string requestFile = write("request.rsp", *request);
  write("good.prc", *request);
  write("failed.prc", *request);
  // A response far too large to hold in memory (a sparse file): the reader
  // refuses it like any file it cannot read. Where memory is promised
  // without limit the reader would try to read it all, so it is left out.
  const std::string hugeFile = folder.str() + "/huge.rsp";
  std::string overcommit;
  std::getline(std::ifstream("/proc/sys/vm/overcommit_memory"), overcommit);
  std::error_code ec;
  std::ofstream(hugeFile).put('<');
  std::filesystem::resize_file(hugeFile, std::uintmax_t{8} << 40, ec);
  const bool withHuge = !ec && overcommit != "1";

  SWRoutingManager m;
  const struct {
    std::string file;
    int slot;
    bool loaded;
    const char* error;  // the start of the reason
  } cases[] = {
      {goodFile, 1, true, ""},
      {failedFile, 2, false, "No forecast for the route"},
      {requestFile, 2, false, "XML parser failed to accept response file."},
      // Any number but 1 is slot 2; a success leaves the last error as it was.
      {goodFile, 3, true, "XML parser failed to accept response file."},
      {folder.str() + "/missing.rsp", 2, false, "Could not find file"},
      {hugeFile, 2, false, "Error while loading file"},
  };
  for (const auto& c : cases) {
    if (c.file == hugeFile && !withHuge) continue;
    EXPECT_EQ(m.LoadResponse(c.file, c.slot), c.loaded) << c.file;
    EXPECT_EQ(m.GetLastError().rfind(c.error, 0), 0u) << m.GetLastError();
    EXPECT_EQ(m.HasRoute(c.slot == 1 ? 1 : 2), c.loaded);
  }
  EXPECT_TRUE(m.HasRoute(0)) << "slot 1 is the current slot";
  EXPECT_TRUE(m.HasRoute(3)) << "any other number asks about the current slot";
  m.SwapSlots();
  EXPECT_FALSE(m.HasRoute(1));
  EXPECT_TRUE(m.HasRoute(2));
  m.SelectSlot(2);
  EXPECT_TRUE(m.HasRoute(0));
  EXPECT_TRUE(m.LoadResponse("", 2));
  EXPECT_FALSE(m.HasRoute(2));
}

}  // namespace
}  // namespace kovren
