// The main window's Tide button over the synthetic chart set with the
// sample tide stations: pressed, the tide window shows the tide station
// nearest to the chart centre; pressed again, the window hides and the
// button is up.
#include <gtest/gtest.h>

#include <utility>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "tools/forms/TTideWin.h"

namespace kovren {
namespace {

class TideButtonTest : public testing::StartedWindowTest {
 protected:
  TideButtonTest() : StartedWindowTest("kovren-tidebutton") {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n";
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    StartWindow();
    if (HasFatalFailure()) return;
    ReleaseViewHold();
    if (HasFatalFailure()) return;
    TideWin = new TTideWin(nullptr);
  }
  void TearDown() override {
    if (TideWin && TideWin->Visible) TideWin->Hide();
    delete std::exchange(TideWin, nullptr);
    StopWindow();
  }

  test::ChartFolder charts_;
};

TEST_F(TideButtonTest, ShowsTheStationNearestToTheChartCentreAndHidesIt) {
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  const double now = util::EncodeDate(2026, 12, 17) + 0.25;
  view->SetPresentationTimes(now, now);
  const struct {
    double lon, lat;
    const char* station;
  } cases[] = {
      {10.660, 59.095, "Kovhavn"},
      {10.618, 59.071, "Utskjaer"},
  };
  for (const auto& c : cases) {
    const GeoPoint centre{deg2nrm(c.lon), deg2nrm(c.lat)};
    view->CenterAt(&centre);
    form_->btnTide->Down = true;
    form_->btnTideClick(form_->btnTide);
    ASSERT_TRUE(TideWin->Visible) << c.station;
    EXPECT_EQ(TideWin->stationName(), c.station);
    EXPECT_TRUE(form_->btnTide->Down);
    EXPECT_EQ(TideWin->m_pnlCurTime->Caption.get(), "06:00");
    // Pressed again: hidden, the button up.
    form_->btnTide->Down = false;
    form_->btnTideClick(form_->btnTide);
    EXPECT_FALSE(TideWin->Visible) << c.station;
    EXPECT_FALSE(form_->btnTide->Down);
  }
}

}  // namespace
}  // namespace kovren
