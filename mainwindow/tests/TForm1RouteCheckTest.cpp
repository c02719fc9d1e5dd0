// The route check panel of the main window: a check shows it, a check of
// the other route waits (countdown -1), the 1 s tick hides the panel when
// the end is reported and starts the waiting check, or hides it when the
// countdown runs out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "alerts/forms/TAlarmDlg.h"
#include "links/forms/TFormReport.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "platform/util/Paths.h"
#include "shell/GlobalTables.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

void TwoPointRoute(R_typ& r, double lat) {
  r = R_typ{};
  r.number = 7;
  r.count = 2;
  r.wp[0].pos = GeoPoint{deg2nrm(10.0), deg2nrm(lat)};
  r.wp[1].pos = GeoPoint{deg2nrm(10.2), deg2nrm(lat + 0.1)};
  RhumbBearingDistance(r.wp[0].rlDistance, r.wp[0].course, r.wp[0].pos, r.wp[1].pos);
}

class TForm1RouteCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = new TForm1(nullptr);
    AlarmDlg = new TAlarmDlg(nullptr);
    TwoPointRoute(PrimaryRoute, 59.0);
    TwoPointRoute(SecondaryRoute, 60.0);
    ChartEvents.routeCheckDone = false;
  }
  void TearDown() override {
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    ChartEvents.routeCheckDone = false;
    AlarmDlg->Free();
    AlarmDlg = nullptr;
    form_->Free();
  }
  TForm1* form_ = nullptr;
};

TEST_F(TForm1RouteCheckTest, ReportedEndHidesThePanelAndStartsTheWaitingCheck) {
  ASSERT_NE(form_->CheckPanel, nullptr);
  EXPECT_FALSE(form_->CheckPanel->Visible);
  ActiveRoute = &PrimaryRoute;
  form_->CheckRoute();
  EXPECT_TRUE(form_->CheckPanel->Visible);
  EXPECT_EQ(std::string(form_->CheckPanel->Caption), "Checking route 1");
  EXPECT_EQ(PrimaryRoute.checkCountdown, 60);
  ActiveRoute = &SecondaryRoute;
  form_->CheckRoute();
  EXPECT_EQ(SecondaryRoute.checkCountdown, -1) << "waits for route 1";
  EXPECT_EQ(std::string(form_->CheckPanel->Caption), "Checking route 1");

  form_->TickRouteCheck();
  EXPECT_EQ(PrimaryRoute.checkCountdown, 59);
  EXPECT_TRUE(form_->CheckPanel->Visible);
  // The main view reports the end of the check (callback code 5).
  OnMainViewEvent(kViewEventRouteCheck, 0, nullptr, 0, std::string());
  form_->TickRouteCheck();
  EXPECT_EQ(PrimaryRoute.checkCountdown, 0);
  EXPECT_EQ(SecondaryRoute.checkCountdown, 60) << "the waiting check started";
  EXPECT_TRUE(form_->CheckPanel->Visible);
  EXPECT_EQ(std::string(form_->CheckPanel->Caption), "Checking route 2");
  EXPECT_EQ(ActiveRoute, &SecondaryRoute) << "the active route as it was";
  // The anti-grounding dialog shows route 1's results (no view here: the
  // route is clear).
  EXPECT_EQ(AlarmDlg->page, 1);
  ASSERT_EQ(AlarmDlg->shownResults.size(), 1u);
  EXPECT_EQ(AlarmDlg->shownResults[0].classCode, kRouteClearClass);
  EXPECT_FALSE(ChartEvents.routeCheckDone.load());
  // Route 2's end: the route whose countdown runs is the one that ended.
  OnMainViewEvent(kViewEventRouteCheck, 0, nullptr, 0, std::string());
  form_->TickRouteCheck();
  EXPECT_EQ(SecondaryRoute.checkCountdown, 0);
  EXPECT_FALSE(form_->CheckPanel->Visible);
}

TEST_F(TForm1RouteCheckTest, PanelHidesWhenTheCountdownRunsOut) {
  ActiveRoute = &PrimaryRoute;
  form_->CheckRoute();
  for (int i = 0; i < 59; ++i) form_->TickRouteCheck();
  EXPECT_TRUE(form_->CheckPanel->Visible);
  EXPECT_EQ(PrimaryRoute.checkCountdown, 1);
  form_->TickRouteCheck();
  EXPECT_EQ(PrimaryRoute.checkCountdown, 0);
  EXPECT_FALSE(form_->CheckPanel->Visible);
  form_->TickRouteCheck();
  EXPECT_EQ(PrimaryRoute.checkCountdown, 0) << "not below 0";
}

// A route report on screen is made again when a check of the route ends:
// its data file is written anew from the checked route.
TEST_F(TForm1RouteCheckTest, AShownRouteReportIsMadeAgainAfterTheCheck) {
  kovren::testing::TempFolder folder("kovren-routecheck-report");
  ASSERT_TRUE(folder.ok());
  util::SetProgramFolder(folder.str());
  FormReport = new TFormReport(nullptr);
  PrimaryRoute.state = 1;
  ActiveRoute = &PrimaryRoute;
  FormReport->SetReportType(1);
  FormReport->Show();
  const std::filesystem::path data = util::ProgramPath("Temp\\Route\\route.rpd");
  const auto idle = [] {
    return kovren::testing::WaitUntil([] { return FormReport->RouteManager().IsReady(); }, std::chrono::seconds(120));
  };
  ASSERT_TRUE(idle());
  ASSERT_TRUE(std::filesystem::exists(data)) << "the show wrote it";
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    std::filesystem::remove(data);
    if (!shown) FormReport->Hide();
    form_->CheckRoute();
    OnMainViewEvent(kViewEventRouteCheck, 0, nullptr, 0, std::string());
    form_->TickRouteCheck();
    ASSERT_TRUE(idle());
    EXPECT_EQ(std::filesystem::exists(data), shown);
  }
  delete FormReport;
  FormReport = nullptr;
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
