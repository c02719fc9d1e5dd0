// The RuvOvaruro button and the routes the route planning link activates,
// on the started main window with the links' hooks of the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmDlg.h"
#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"

namespace kovren {
namespace {

class OutsideLinksTest : public testing::StartedWindowTest {
 protected:
  OutsideLinksTest() : StartedWindowTest("kovren-outsidelinks") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    TForm1::OutsideLinkHooks& h = form_->outsideLinkHooks;
    h.routePlanningPresent = [this] { return present_; };
    h.syncRoutesToRoutePlanning = [this] {
      calls_.push_back("push");
      return pushOk_;
    };
    h.openRoutePlanning = [this] {
      calls_.push_back("open");
      return true;
    };
    h.takeRoutePlanningError = [] { return std::string("Cannot find the RuvOvaruro route library"); };
  }
  void TearDown() override {
    RouteEdit.movedWaypoint = -1;
    form_->outsideLinkHooks = {};
    StartedWindowTest::TearDown();
  }
  bool present_ = true, pushOk_ = true;
  std::vector<std::string> calls_;
};

TEST_F(OutsideLinksTest, ButtonPushesThenSwitchesAndShowsTheTakenError) {
  vcl::ScriptedDialogs boxes;
  form_->RoutePlanningSecondTick();
  EXPECT_TRUE(form_->sbRuvOvaruro->Visible) << "shown while installed";
  form_->sbRuvOvaruroClick(nullptr);
  EXPECT_EQ(calls_, (std::vector<std::string>{"push", "open"}));
  EXPECT_TRUE(boxes.Requests.empty());
  calls_.clear();
  pushOk_ = false;
  form_->sbRuvOvaruroClick(nullptr);
  EXPECT_EQ(calls_, (std::vector<std::string>{"push", "open"})) << "a failed push still switches";
  ASSERT_EQ(boxes.Requests.size(), 1u);
  EXPECT_EQ(boxes.Requests[0].caption, "Error");
  EXPECT_EQ(boxes.Requests[0].text, "Cannot find the RuvOvaruro route library");
  calls_.clear();
  // A waypoint being edited: the operator is told, and the switch goes on.
  pushOk_ = true;
  RouteEdit.movedWaypoint = 3;
  form_->sbRuvOvaruroClick(nullptr);
  EXPECT_EQ(calls_, (std::vector<std::string>{"push", "open"}));
  ASSERT_EQ(boxes.Requests.size(), 2u);
  EXPECT_EQ(boxes.Requests[1].text, "Place the waypoint being edited before switching to RuvOvaruro.");
  calls_.clear();
  RouteEdit.movedWaypoint = -1;
  present_ = false;
  form_->RoutePlanningSecondTick();
  EXPECT_FALSE(form_->sbRuvOvaruro->Visible);
  form_->sbRuvOvaruroClick(nullptr);
  EXPECT_TRUE(calls_.empty()) << "nothing while RuvOvaruro is absent";
}

TEST_F(OutsideLinksTest, NamedRoutesBecomeRouteOneAndTwo) {
  std::vector<uint32_t> loaded;
  form_->outsideLinkHooks.findRouteByDisplayName = [](const std::string& name) {
    return name == "North (4)" ? 4u : name == "South (9)" ? 9u : 0u;
  };
  form_->routeBarHooks.loadStoredRoute = [&](R_typ& route, uint32_t id) {
    loaded.push_back(id);
    route.number = static_cast<int32_t>(id);
    route.count = 2;
    return true;
  };
  form_->ActivateRoutesByName("North (4)", "South (9)", {}, {});
  EXPECT_EQ(loaded, (std::vector<uint32_t>{4, 9}));
  EXPECT_EQ(PrimaryRoute.number, 4);
  EXPECT_EQ(SecondaryRoute.number, 9);
  EXPECT_EQ(PrimaryRoute.state, 1);
  form_->ActivateRoutesByName("", "", {}, {});
  EXPECT_EQ(PrimaryRoute.number, 0) << "an empty name empties the route";
  EXPECT_EQ(SecondaryRoute.count, 0);
  form_->routeBarHooks.loadStoredRoute = nullptr;
}

// Route 1 becomes the active route with the route bar shown and the chart
// fitted to the rectangle of its corners; a name the planner gives that
// no stored route has leaves its slot empty, and without route 1 the bar
// hides and the chart stays.
TEST_F(OutsideLinksTest, RouteOneIsActiveWithTheBarAndAnUnknownNameEmptiesItsSlot) {
  form_->outsideLinkHooks.findRouteByDisplayName = [](const std::string& name) {
    return name == "North (4)" ? 4u : name == "South (9)" ? 9u : 0u;
  };
  form_->routeBarHooks.loadStoredRoute = [](R_typ& route, uint32_t id) {
    route.number = static_cast<int32_t>(id);
    route.count = 2;
    return true;
  };
  std::vector<bool> bar;
  form_->toolHooks.showRouteBar = [&](bool show) { bar.push_back(show); };
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const GeoPoint a{deg2nrm(10.5), deg2nrm(59.0)}, b{deg2nrm(10.8), deg2nrm(59.2)};
  const auto centre = [view] {
    int32_t lon = 0, lat = 0;
    view->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    return std::make_pair(nrm2deg(lat), nrm2deg(lon));
  };
  ActiveRoute = &SecondaryRoute;
  form_->scaleLevel = 19;  // no level a fitted scale gives
  form_->ActivateRoutesByName("South (9)", "North (4)", a, b);
  EXPECT_EQ(ActiveRoute, &PrimaryRoute);
  EXPECT_EQ(form_->scaleLevel, ScaleLevelForScale(view->GetScale())) << "the scale level follows the fit";
  EXPECT_EQ(PrimaryRoute.number, 9);
  EXPECT_EQ(bar, std::vector<bool>{true});
  EXPECT_TRUE(form_->RouteBtn->Down && form_->RouteBtn2->Down) << "the route tool is on with its bar";
  const auto fitted = centre();
  EXPECT_NEAR(fitted.first, 59.1, 0.05);
  EXPECT_NEAR(fitted.second, 10.65, 0.05);

  // Corners on one meridian span no area: the chart stays where it is.
  const GeoPoint c{deg2nrm(20.0), deg2nrm(60.0)}, d{deg2nrm(20.0), deg2nrm(61.0)};
  form_->ActivateRoutesByName("North (4)", "", c, d);
  EXPECT_EQ(PrimaryRoute.number, 4);
  EXPECT_EQ(SecondaryRoute.number, 0);
  EXPECT_NEAR(centre().first, fitted.first, 1e-6);

  bar.clear();
  form_->ActivateRoutesByName("Gone (12)", "North (4)", a, b);
  EXPECT_EQ(PrimaryRoute.number, 0) << "no stored route of that name: the slot is empty";
  EXPECT_EQ(PrimaryRoute.count, 0);
  EXPECT_EQ(SecondaryRoute.number, 4);
  EXPECT_EQ(bar, std::vector<bool>{false});
  // The tool is off with its bar, so the next press of "Route" opens it.
  EXPECT_FALSE(form_->RouteBtn->Down || form_->RouteBtn2->Down);

  // Without the route planning program nothing changes.
  present_ = false;
  form_->ActivateRoutesByName("South (9)", "", a, b);
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_EQ(SecondaryRoute.number, 4);
  form_->toolHooks.showRouteBar = nullptr;
  form_->routeBarHooks.loadStoredRoute = nullptr;
}

// With the anti-grounding dialog open the chart is fitted through its leg
// walk: own-ship following stops and the main window takes the level of
// the fitted scale.
TEST_F(OutsideLinksTest, WithTheAlertDialogTheFitGoesThroughItsLegWalk) {
  form_->outsideLinkHooks.findRouteByDisplayName = [](const std::string& name) { return name == "North (4)" ? 4u : 0u; };
  form_->routeBarHooks.loadStoredRoute = [](R_typ& route, uint32_t id) {
    route.number = static_cast<int32_t>(id);
    route.count = 2;
    return true;
  };
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const AlarmFormsHooks kept = AlarmFormsLink;
  std::vector<int> levels;
  int stops = 0;
  AlarmFormsLink.chartView = [view] { return view; };
  AlarmFormsLink.mainWindowExists = [] { return true; };
  AlarmFormsLink.setChartScaleLevel = [&](int level) { levels.push_back(level); };
  AlarmFormsLink.stopOwnShipFollowing = [&] { ++stops; };
  AlarmDlg = new TAlarmDlg(nullptr);
  const GeoPoint a{deg2nrm(10.5), deg2nrm(59.0)}, b{deg2nrm(10.8), deg2nrm(59.2)};
  form_->ActivateRoutesByName("North (4)", "", a, b);
  int32_t lon = 0, lat = 0;
  view->GetView(nullptr, &lon, &lat, nullptr, nullptr);
  EXPECT_NEAR(nrm2deg(lat), 59.1, 0.05);
  EXPECT_NEAR(nrm2deg(lon), 10.65, 0.05);
  EXPECT_EQ(stops, 1);
  ASSERT_EQ(levels.size(), 1u);
  // The first level whose scale holds the fitted one.
  ASSERT_GT(levels[0], 0);
  EXPECT_GE(kScaleTable[levels[0]], view->GetScale());
  EXPECT_LT(kScaleTable[levels[0] - 1], view->GetScale());
  delete AlarmDlg;
  AlarmDlg = nullptr;
  AlarmFormsLink = kept;
  form_->routeBarHooks.loadStoredRoute = nullptr;
}

// A monitored route 1 is replaced only after the operator agreed; the
// slots the planner fills keep nothing of the routes before (waypoints
// past the new count, critical points, the reversed direction), route 1
// is the chosen route with its bar, and without routes the bar hides.
TEST_F(OutsideLinksTest, AMonitoredRouteOneIsReplacedOnlyWhenAgreedAndNothingOldIsKept) {
  vcl::ScriptedDialogs boxes;
  form_->outsideLinkHooks.findRouteByDisplayName = [](const std::string& name) {
    return name == "North (4)" ? 4u : name == "South (9)" ? 9u : 0u;
  };
  form_->routeBarHooks.loadStoredRoute = [](R_typ& route, uint32_t id) {
    route.number = static_cast<int32_t>(id);
    route.count = 2;
    route.wp[0].forward = 1;
    return true;
  };
  const auto monitoredRouteOne = [this] {
    PrimaryRoute.number = 7;
    PrimaryRoute.count = 6;
    PrimaryRoute.state = 1;
    PrimaryRoute.cpCount = 1;
    std::snprintf(PrimaryRoute.name, sizeof PrimaryRoute.name, "Skagerrak");
    PrimaryRoute.wp[5].pos = GeoPoint{deg2nrm(10.0), deg2nrm(58.0)};
    PrimaryRoute.wp[501].pos = GeoPoint{deg2nrm(10.1), deg2nrm(58.1)};
    SecondaryRoute.wp[3].pos = GeoPoint{deg2nrm(11.0), deg2nrm(57.0)};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 0;
    form_->routeMonitoringOn = true;
  };
  monitoredRouteOne();
  form_->btnR1->Down = false;
  form_->btnR2->Down = true;
  boxes.Answer(IDNO);
  form_->ActivateRoutesByName("North (4)", "South (9)", {}, {});
  ASSERT_EQ(boxes.Requests.size(), 1u);
  EXPECT_EQ(boxes.Requests[0].caption, "Skagerrak") << "asked about the monitored route";
  EXPECT_EQ(PrimaryRoute.number, 7) << "refused: route 1 stays";
  EXPECT_EQ(PrimaryRoute.state, 1);
  EXPECT_EQ(SecondaryRoute.number, 0);
  EXPECT_TRUE(form_->routeMonitoringOn);

  boxes.Answer(IDYES);
  form_->ActivateRoutesByName("North (4)", "South (9)", {}, {});
  EXPECT_EQ(PrimaryRoute.number, 4);
  EXPECT_EQ(SecondaryRoute.number, 9);
  EXPECT_EQ(PrimaryRoute.cpCount, 0);
  EXPECT_EQ(PrimaryRoute.wp[5].pos, GeoPoint{}) << "a waypoint past the new count";
  EXPECT_EQ(PrimaryRoute.wp[501].pos, GeoPoint{}) << "a critical point of the old route";
  EXPECT_EQ(SecondaryRoute.wp[3].pos, GeoPoint{});
  EXPECT_EQ(RouteDirectionForward, 1);
  EXPECT_TRUE(form_->btnR1->Down);
  EXPECT_FALSE(form_->btnR2->Down);
  EXPECT_TRUE(form_->RouteBar->Visible);
  EXPECT_TRUE(PrimaryRoute.changed && SecondaryRoute.changed) << "drawn from the store again";

  // Nothing named: both slots empty, the bar and the route tool off.
  form_->routeMonitoringOn = false;
  form_->ActivateRoutesByName("", "", {}, {});
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_EQ(SecondaryRoute.number, 0);
  EXPECT_FALSE(form_->RouteBar->Visible);
  EXPECT_FALSE(form_->RouteBtn->Down);
  EXPECT_EQ(boxes.Requests.size(), 2u);
  form_->routeBarHooks.loadStoredRoute = nullptr;
}

}  // namespace
}  // namespace kovren
