// The main window's monitoring methods drive route monitoring on route 1,
// started with the state route activation sets.
#include <gtest/gtest.h>

#include "alerts/AlarmManager.h"
#include "mainwindow/TForm1.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

GeoPoint At(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class TForm1RouteTest : public ::testing::Test {
 protected:
  static TForm1& Form() {
    static TForm1* form = new TForm1(nullptr);
    return *form;
  }
  void SetUp() override {
    Form();  // made first: its constructor sets the start-up state
    StartupComplete = true;
    Settings.tc_ap_type = 3;
    Settings.alarm_wp = true;
    Settings.wol_dist = 10;
    AlarmManagerInstance = &alarms_;
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    R_typ& r = PrimaryRoute;
    r.number = 7;
    r.count = 3;
    const GeoPoint points[] = {At(59, 10), At(59, 10.5), At(59.25, 10.5)};
    for (int i = 0; i < 3; ++i) {
      r.wp[i].pos = points[i];
      r.wp[i].lane = 50;  // 0.5 NM
    }
    for (int i = 0; i < 2; ++i) RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
    r.wp[2].course = r.wp[1].course;
    for (int i = 0; i < 3; ++i) ComputeWaypointTurn(i);
    for (int i = 0; i < 3; ++i) ComputeLegCourse(i);
    RouteMon = RouteMonitor{};
    RouteMon.positionEstablished = true;
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    StartupComplete = false;
    PrimaryRoute = R_typ{};
    RouteMon = RouteMonitor{};
    Settings.tc_ap_type = 0;
    Settings.alarm_wp = false;
    Settings.wol_dist = 0;
  }
  void ShipAt(const GeoPoint& p) {
    OwnShipPoint = p;
    OwnShipState.ownLat = nrm2deg(p.y);
    OwnShipState.ownLon = nrm2deg(p.x);
  }
  AlarmManager alarms_;
};

TEST_F(TForm1RouteTest, TheTickMonitorsRouteOneFromActivation) {
  TForm1& form = Form();
  ShipAt(DirPosComputation_f(At(59, 10.2), deg2rad(180), 0.6));
  RouteMon.Activate(1);
  for (int i = 0; i < 6; ++i) form.MonitorRoute();
  EXPECT_EQ(RouteMon.engageCountdown, 0);
  EXPECT_NEAR(RouteMon.values.crossTrack, -0.6, 1e-4);
  auto alert = alarms_.GetAlert(1261, kAlertOffTrack);
  ASSERT_TRUE(alert.has_value());
  EXPECT_TRUE(alert->active);
}

TEST_F(TForm1RouteTest, TheCriticalPointCheckRaisesOncePerPoint) {
  TForm1& form = Form();
  PrimaryRoute.wp[1].cpKind = 2;
  PrimaryRoute.wp[1].cpValue = 1;
  ShipAt(DirPosComputation_f(At(59, 10.5), deg2rad(270), 0.5));
  RouteMon.Activate(1);
  RouteMon.engageCountdown = 0;
  form.CheckCriticalPoints(1, true);
  form.CheckCriticalPoints(1, true);
  int raised = 0;
  for (const TAlarm& a : alarms_.Alerts()) raised += a.id == kAlertCriticalPoint;
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(RouteMon.criticalPointText, "Critical point at WP 2");
}

}  // namespace
}  // namespace kovren
