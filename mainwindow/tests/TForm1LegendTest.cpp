// The chart legend over the main view of the synthetic chart set: the
// legend button shows the cells the view drew, a new frame refreshes a
// legend on screen, several cells highlight the shown one, the pick report
// describes the cell at the picked position.
#include <gtest/gtest.h>

#include <string>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/forms/TLegend.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "testsupport/WindowPump.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr double kLegendLon = 10.65, kLegendLat = 59.09;  // on the 1:22,000 approach chart

class LegendWindowTest : public testing::StartedWindowTest {
 protected:
  explicit LegendWindowTest(bool noaa = false) : StartedWindowTest("kovren-legend"), charts_(noaa) {}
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
    view_ = form_->mainView();
    Legend = new TLegend(nullptr);
    LegendHooks& h = Legend->hooks;
    h.mainView = [this] { return form_->mainView(); };
    h.mainWindowHeight = [this] { return form_->Height.get(); };
    h.pickPosition = [] { return ChartPointer.pickReportPoint; };
    h.releaseButton = [this] { form_->btnLegend->Down = false; };
    h.presLibVersion = [] { return MapManagerInstance ? MapManagerInstance->GetPresLibVersion("S52") : std::string(); };
  }
  void TearDown() override {
    delete std::exchange(Legend, nullptr);
    ChartPointer.pickReportPoint = GeoPoint{0, 0};
    StopWindow();
  }
  // The main view at the chart's middle and a scale, drawn, and the tick
  // that takes the new frame.
  void Place(double scale, double lon = kLegendLon, double lat = kLegendLat) {
    const GeoPoint centre{deg2nrm(lon), deg2nrm(lat)};
    view_->BeginUpdate();
    view_->CenterAt(&centre);
    view_->SetScale(scale, 0);
    view_->EndUpdate(false);
    ASSERT_TRUE(testing::WaitForViewFrame(view_)) << "no frame of the move";
    form_->iTimers1Timer1(nullptr);
  }
  std::string Cell(int row) const { return Legend->Grid->Cells[1][row]; }

  test::ChartFolder charts_;
  MapView* view_ = nullptr;
};

TEST_F(LegendWindowTest, TheButtonShowsTheCellsOfTheViewAndANewFrameRefreshesThem) {
  Place(10000);
  form_->btnLegendClick(nullptr);
  ASSERT_TRUE(Legend->Visible);
  EXPECT_TRUE(form_->btnLegend->Down);
  ASSERT_FALSE(Legend->rows.empty());
  EXPECT_EQ(Legend->tcDataSet->Pages[Legend->tcDataSet->ActivePageIndex]->Caption.get(), "XX5DEMO1")
      << "the cell at the view centre is preselected";
  EXPECT_EQ(Cell(0), "XX5DEMO1");
  EXPECT_EQ(Cell(3), "1:22000");
  EXPECT_EQ(Cell(4), "1:10000 (x2.2 overscale)");
  EXPECT_EQ(Cell(5), "(S57)");
  EXPECT_GT(Legend->rows[0].displayedSafetyContour, 0) << "the frame tells the safety contour it drew";
  EXPECT_EQ(Cell(16).rfind("Preslib 4.0", 0), 0u);
  EXPECT_NE(Legend->Caption.get().find("Legend (at centre)"), std::string::npos);
  EXPECT_EQ(Legend->Top + Legend->Height, form_->Height.get());

  // The next frame's rows reach the legend on screen.
  Place(15000);
  EXPECT_EQ(Cell(4), "1:15000 (x1.5 overscale)");

  form_->btnLegendClick(nullptr);
  EXPECT_FALSE(Legend->Visible);
  EXPECT_FALSE(form_->btnLegend->Down);
}

TEST_F(LegendWindowTest, SeveralCellsHighlightTheShownOne) {
  Place(200000);
  form_->btnLegendClick(nullptr);
  ASSERT_TRUE(Legend->Visible);
  if (Legend->rows.size() < 2) GTEST_SKIP() << "the frame drew one cell";
  EXPECT_TRUE(Legend->tcDataSet->Visible);
  EXPECT_EQ(Legend->Height.get(), 516);
  const int shown = Legend->tcDataSet->ActivePageIndex;
  EXPECT_EQ(view_->highlightedObject(), Legend->rows[shown].dataSetKey);
  const int other = shown == 0 ? 1 : 0;
  Legend->tcDataSet->ActivePageIndex = other;
  Legend->tcDataSetChange(nullptr);
  EXPECT_EQ(view_->highlightedObject(), Legend->rows[other].dataSetKey);
  EXPECT_EQ(Cell(0), LegendTabCaption(Legend->rows[other].legendText2));
  Legend->Hide();
  EXPECT_TRUE(view_->highlightedObject().isNone()) << "hiding the legend clears the highlight";
}

TEST_F(LegendWindowTest, PickReportDescribesTheCellAtThePickedPosition) {
  Place(10000);
  ChartPointer.pickReportPoint = GeoPoint{deg2nrm(kLegendLon), deg2nrm(kLegendLat)};
  Legend->pickReport = true;
  Legend->Show();
  ASSERT_TRUE(Legend->pickRow.atPosition);
  EXPECT_EQ(Legend->Caption.get(), "Pick report legend");
  EXPECT_EQ(Cell(0), "XX5DEMO1");
  EXPECT_EQ(Legend->tabCount, 1);
  // The legend button turns a pick report into the legend.
  form_->btnLegendClick(nullptr);
  EXPECT_TRUE(Legend->Visible);
  EXPECT_FALSE(Legend->pickReport);
  EXPECT_NE(Legend->Caption.get(), "Pick report legend");
}

// The NOAA cell of the shared test data (skipped when absent): the legend
// and the pick report over Annapolis describe it.
class LegendNoaaTest : public LegendWindowTest {
 protected:
  LegendNoaaTest() : LegendWindowTest(true) {}
};

TEST_F(LegendNoaaTest, LegendAndPickReportDescribeTheNoaaCell) {
  if (!charts_.noaaImported()) GTEST_SKIP() << "no NOAA cell in the shared test data";
  constexpr double lon = -76.42, lat = 38.92;
  Place(80000, lon, lat);
  form_->btnLegendClick(nullptr);
  ASSERT_TRUE(Legend->Visible);
  // The legend on screen follows the frames the window's tick takes: it
  // shows the cell once a frame over Annapolis has drawn it.
  ASSERT_TRUE(testing::PumpWindowUntil([&] {
    if (!Legend->rows.empty() && Cell(0) == "US4MD81M") return true;
    if (view_->FrontSceneCurrent()) form_->iTimers1Timer1(nullptr);
    return !Legend->rows.empty() && Cell(0) == "US4MD81M";
  })) << "the legend shows " << (Legend->rows.empty() ? std::string("no cell") : Cell(0));
  ASSERT_FALSE(Legend->rows.empty());
  EXPECT_EQ(Cell(0), "US4MD81M");
  EXPECT_EQ(Cell(5), "(S57)");
  EXPECT_EQ(Cell(1).rfind("Edition ", 0), 0u);
  EXPECT_FALSE(Cell(2).empty()) << "the issue or update date";
  Legend->Hide();
  ChartPointer.pickReportPoint = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  Legend->pickReport = true;
  Legend->Show();
  ASSERT_TRUE(Legend->pickRow.atPosition);
  EXPECT_EQ(Cell(0), "US4MD81M");
  EXPECT_EQ(Legend->Caption.get(), "Pick report legend");
}

}  // namespace
}  // namespace kovren
