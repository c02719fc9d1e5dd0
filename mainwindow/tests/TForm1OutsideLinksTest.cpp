// The RuvOvaruro button and the routes the route planning link activates,
// on the started main window with the links' hooks of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/RouteEditing.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TSpeedButton.h"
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
  RouteEdit.movedWaypoint = 3;
  form_->sbRuvOvaruroClick(nullptr);
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(boxes.Requests.size(), 2u);
  EXPECT_EQ(boxes.Requests[1].text, "Place the waypoint being edited before switching to RuvOvaruro.");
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

}  // namespace
}  // namespace kovren
