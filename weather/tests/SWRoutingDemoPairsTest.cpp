// The demo folder's prepared answers: MakeRoutingDemo has the optimizer
// answer a route of each demo case's name and goal under the case's
// identifier; each pair loads as a result with the weather along its route,
// and a route sent under a case's name with the local exchange folder gets
// the prepared pair instead of a request.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "weather/SWRoutingRequest.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(SWRoutingDemoPairs, TheOptimizerAnswersEveryDemoCaseUnderItsIdentifier) {
  testing::TempFolder folder("kovren-routing-demo");
  testing::ChildProcess make({std::string(KOVREN_BIN_DIR) + "/MakeRoutingDemo", folder.str(),
                              std::string(KOVREN_SOURCE_DIR) + "/demo/routing-demo-forecast.txt"},
                             {}, ".", folder.str() + "/make.log");
  ASSERT_EQ(make.WaitExit(60s).value_or(-1), 0) << make.Log();
  const std::string demo = folder.str() + "/Routing Demo/";
  EXPECT_FALSE(fs::exists(demo + "work")) << "the work folder is removed";
  const struct {
    const char* name;
    int goal;
  } cases[] = {{"Case2 South Africa-Australia", 0}, {"Case2 South Africa-Australia", 1}, {"Case1 EU-US", 0},
               {"Case1 EU-US", 1}, {"Europa - USA 4", 1}};
  int galeLegs = 0;
  for (const auto& c : cases) {
    const std::string id = DemoRoutingRequestId(c.name, c.goal);
    ASSERT_EQ(id.size(), 36u) << c.name;
    ASSERT_TRUE(fs::exists(demo + id + ".prc")) << id;
    SWRoutingManager manager;
    ASSERT_TRUE(manager.LoadResponse(demo + id + ".rsp", 1)) << c.name << ": " << manager.GetLastError();
    EXPECT_EQ(manager.CurrentRouteName(), c.name);
    ASSERT_NE(manager.CurrentWeatherParams(), nullptr);
    EXPECT_FALSE(manager.CurrentWeatherParams()->empty()) << c.name << ": the weather along the route";
    for (const TWRoutePoint& p : *manager.RoutePoints(1)) galeLegs += p.alarmState == 2;
  }
  EXPECT_GT(galeLegs, 0) << "the long passages meet the freshening westerly beyond 40 kn";

  // Sent as the request page sends it, "Case1 EU-US" for evaluation takes
  // its prepared pair.
  const std::string exchange = folder.str() + "/Routing Vorodo Directory/";
  fs::create_directories(exchange);
  RoutingRequestForm form;
  form.routeName = "Demo Case1 EU-US";
  form.departure = 46373.25;
  form.draught = "11", form.trim = "0", form.displacement = "60000", form.lcg = "-5", form.tpi = "70";
  RoutingRequestRoute route;
  route.number = 3;
  route.stdSpeed10 = 150;
  route.waypoints = {{49.9, -5.0, 270, 300, 0, 0, 0, 0}, {49.9, -12.8, 0, 0, 0, 0, 0, 0}};
  const RoutingRequestResult sent = WriteRoutingRequest(form, route, exchange, true, demo);
  ASSERT_TRUE(sent.ok) << sent.error;
  EXPECT_TRUE(sent.demo);
  EXPECT_TRUE(fs::exists(exchange + "f41ec8c2-b982-4577-a872-1a89989773c0.rsp"));
}

}  // namespace
}  // namespace kovren
