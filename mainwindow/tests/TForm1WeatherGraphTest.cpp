// The started main window with the weather panel's timeline view open on a
// real forecast: the "Map Center" mark drawn on the chart at the graph's
// position, the map centre following a chart moved with the mouse, the
// pointer driving the read-out and the "Cursor Pos" graph, and the 100 ms
// tick's "Vessel Pos" step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/ChartEvents.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "weather/WeatherDLManager.h"
#include "mainwindow/WeatherGraphCalls.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "routes/LegTimes.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

class WeatherGraphWindowTest : public testing::StartedWindowTest {
 protected:
  WeatherGraphWindowTest() : StartedWindowTest("kovren-weathergraph") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(WeatherManagerInstance, nullptr);
    zeza::weather::ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(zeza::weather::ParseForecastSpec("grid 5 55 15 63 1\ntimes 2026-12-17T00:00:00Z 3 17\n"
                                                 "field UGRD -200 + 20*lon + 0.2*h\nfield VGRD 2\n",
                                                 spec, error))
        << error;
    const std::string file = ProgramFolder() + "/f.prognosis.grb";
    ASSERT_TRUE(zeza::weather::WriteGribForecast(spec, file, error)) << error;
    ASSERT_EQ(WeatherManagerInstance->LoadForecast(file), S_OK);
    WeatherManagerInstance->SetDisplayTime(util::EncodeDate(2026, 12, 17) + 0.5, false);
    WeatherManagerInstance->ShowOverlay();
    dlg_ = std::make_unique<TWeatherDlg2>(nullptr);
    WeatherDlg2 = dlg_.get();
    ChartClickLink.weatherPoint = [](GeoPoint p, bool) { WeatherPanelFollowsPointer(p); };
    ChartClickLink.weatherClick = [](GeoPoint p) { WeatherPanelTakesClick(p); };
    dlg_->Show();  // the state report takes the forecast's parameters
    dlg_->sbtTimeline->Down = true;
    dlg_->sbtTimeline->Click();
    ASSERT_TRUE(dlg_->graphShown);
    ASSERT_TRUE(dlg_->graphInitialised);
  }
  void TearDown() override {
    ChartClickLink.weatherPoint = nullptr;
    ChartClickLink.weatherClick = nullptr;
    WeatherDlg2 = nullptr;
    dlg_.reset();
    LegTable = LegTableState{};
    StartedWindowTest::TearDown();
  }
  void Source(int index) {
    dlg_->cmbGraphType->ItemIndex = index;
    dlg_->cmbGraphTypeChange(dlg_->cmbGraphType);
    ASSERT_EQ(dlg_->graphSource, index);
  }
  // The mark's pixels around p: the ends of the arms and the circle.
  int MarkPixels(POINT p) {
    int n = 0;
    for (POINT q : {POINT{p.x + 17, p.y}, POINT{p.x - 17, p.y}, POINT{p.x, p.y + 17}, POINT{p.x, p.y - 17},
                    POINT{p.x + 7, p.y + 7}, POINT{p.x - 7, p.y - 7}})
      n += CountOverlay(q, 1, Colour::DNGHL) > 0;
    return n;
  }
  GeoPoint CursorGeo() {
    GeoPoint g{};
    EXPECT_TRUE(ChartDisplay.fromScreen(CursorPixel, &g));
    return g;
  }
  std::unique_ptr<TWeatherDlg2> dlg_;
};

// The weather download names the program to the data centre by its client
// name and version.
TEST_F(WeatherGraphWindowTest, TheWeatherDownloadNamesTheClientToTheDataCentre) {
  ASSERT_NE(WeatherDLManagerInstance, nullptr);
  EXPECT_EQ(WeatherDLManagerInstance->ClientName, "Brisca");
  EXPECT_EQ(WeatherDLManagerInstance->ClientVersion, "4.7.0.11");
}

TEST_F(WeatherGraphWindowTest, TheMapCentreGraphIsMarkedOnTheChartAndFollowsAMovedChart) {
  GeoPoint centre{};
  ASSERT_TRUE(WeatherManagerInstance->GetMapCentre(&centre));
  EXPECT_EQ(weatherGraphPosition, centre) << "the view opened on the map centre";
  form_->ShowNewMainFrame();
  const POINT p = Px(centre);
  EXPECT_EQ(MarkPixels(p), 6) << "two 40-pixel lines and a 20-pixel circle";
  EXPECT_EQ(CountOverlay(POINT{p.x + 30, p.y}, 2, Colour::DNGHL), 0) << "the arms end at 20 pixels";

  // The chart moved with the mouse: the graph and its mark follow.
  CentreMainView(59.4, 11.2);
  form_->MapBoxMouseUp(nullptr, mbLeft, TShiftState(), 100, 100);
  GeoPoint moved{};
  ASSERT_TRUE(WeatherManagerInstance->GetMapCentre(&moved));
  ASSERT_NE(moved, centre);
  EXPECT_EQ(weatherGraphPosition, moved);
  form_->ShowNewMainFrame();
  EXPECT_EQ(MarkPixels(Px(moved)), 6);

  // Another source: no mark.
  Source(1);
  form_->ShowNewMainFrame();
  EXPECT_EQ(MarkPixels(Px(moved)), 0);
  // Nor with the timeline view closed.
  Source(0);
  dlg_->sbtTimeline->Down = false;
  dlg_->sbtTimeline->Click();
  form_->ShowNewMainFrame();
  EXPECT_EQ(MarkPixels(Px(moved)), 0);
}

// A click on the chart pins the graph: "Cursor Pos" turns to "Map Center"
// at the clicked point, which the mark then shows; "Vessel Pos" stays.
TEST_F(WeatherGraphWindowTest, AChartClickPinsTheGraphAtTheClickedPoint) {
  struct Case {
    int source;
    int sourceAfter;
    bool pinned;
  };
  for (const Case c : {Case{2, 0, true}, Case{0, 0, true}, Case{1, 1, false}}) {
    SCOPED_TRACE(c.source);
    Source(c.source);
    const GeoPoint before = weatherGraphPosition;
    const GeoPoint clicked{deg2nrm(10.8), deg2nrm(59.1)};
    ASSERT_NE(clicked, before);
    ASSERT_TRUE(static_cast<bool>(ChartClickLink.weatherClick));
    ChartClickLink.weatherClick(clicked);
    EXPECT_EQ(dlg_->graphSource, c.sourceAfter);
    EXPECT_EQ(dlg_->cmbGraphType->ItemIndex, c.sourceAfter);
    EXPECT_EQ(weatherGraphPosition == clicked, c.pinned);
    GeoPoint mark{};
    EXPECT_EQ(WeatherMapCentreMark(&mark), c.pinned);
    if (c.pinned) EXPECT_EQ(mark, clicked);
    // Back to the map centre for the next case.
    Source(0);
  }
  // With the timeline view closed a click leaves the graph alone.
  Source(2);
  dlg_->sbtTimeline->Down = false;
  dlg_->sbtTimeline->Click();
  const GeoPoint held = weatherGraphPosition;
  ChartClickLink.weatherClick(GeoPoint{deg2nrm(10.9), deg2nrm(59.1)});
  EXPECT_EQ(dlg_->graphSource, 2);
  EXPECT_EQ(weatherGraphPosition, held);
}

TEST_F(WeatherGraphWindowTest, ThePointerDrivesTheReadOutAndTheCursorGraph) {
  Source(2);
  const POINT at = Px(GeoPoint{deg2nrm(10.6), deg2nrm(59.0)});
  for (int r = 0; r < dlg_->sgParams->RowCount; ++r) dlg_->sgParams->Cells[2][r] = "";
  form_->MapBoxMouseMove(nullptr, TShiftState(), at.x, at.y);
  EXPECT_TRUE(dlg_->routeReadoutShown) << "the read-out at the chart cursor";
  int windRow = -1;
  for (int r = 0; r < static_cast<int>(dlg_->graphRows.size()); ++r)
    if (dlg_->graphRows[r].name == "Wind") windRow = r;
  ASSERT_GE(windRow, 0);
  const std::string wind = dlg_->sgParams->Cells[2][windRow];
  EXPECT_FALSE(wind.empty());

  // Further east the wind is stronger (2 m/s a tenth of a degree of
  // longitude).
  const POINT east = Px(GeoPoint{deg2nrm(10.7), deg2nrm(59.0)});
  ASSERT_LT(east.x, ScreenWidth);
  form_->MapBoxMouseMove(nullptr, TShiftState(), east.x, east.y);
  const std::string windEast = dlg_->sgParams->Cells[2][windRow];
  EXPECT_EQ(wind, "14.5 m/s");
  EXPECT_EQ(windEast, "16.5 m/s");
}

TEST_F(WeatherGraphWindowTest, TheVesselGraphStepRunsOnlyForVesselPosWithTheOverlayShown) {
  EXPECT_FALSE(form_->WeatherVesselGraphDue()) << "source Map Center";
  Source(1);
  EXPECT_TRUE(form_->WeatherVesselGraphDue());
  OwnShipState.ownLat = 59.1;
  OwnShipState.ownLon = 10.7;
  form_->TickWeatherVesselGraph();  // runs on the panel's own provider
  WeatherManagerInstance->HideOverlay();
  EXPECT_FALSE(form_->WeatherVesselGraphDue());
  WeatherManagerInstance->ShowOverlay();
  dlg_->sbtTimeline->Down = false;
  dlg_->sbtTimeline->Click();
  EXPECT_FALSE(form_->WeatherVesselGraphDue()) << "timeline closed";
}

// The box with the weather at the chart pointer: by the panel's cursor
// information mode, only with the overlay shown, kept on the chart, and
// gone from where the pointer left it.
TEST_F(WeatherGraphWindowTest, TheCursorBoxShowsTheWeatherAtThePointerByTheCursorInfoMode) {
  dlg_->sbtTimeline->Down = false;
  dlg_->sbtTimeline->Click();  // the graph page closed: every class may show
  ASSERT_FALSE(dlg_->graphShown);
  const GeoPoint g{deg2nrm(10.6), deg2nrm(59.0)};
  const POINT at = Px(g);
  // The box's inside, right below the pointer.
  const POINT inside{at.x + 22, at.y + 20};
  auto boxPixels = [&](POINT c) { return CountOverlay(c, 3, Colour::UIBCK); };
  form_->ShowNewMainFrame();
  const int before = boxPixels(inside);

  struct Case {
    int mode;
    const char* text;  // the box's text; empty: no box
  };
  const Case cases[] = {
      {0, ""},
      {1, ""},  // "Cyclone": no cyclone here
      {2, ""},  // "Visible": the wind class is not selected for display
      {3, "Wind    : 14.5 m/s"},
      {4, "Wind    : 14.5 m/s 262\xB0"},  // the wind comes from the west-south-west
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    dlg_->cmbCursorInfo->ItemIndex = c.mode;
    dlg_->cmbCursorInfoChange(dlg_->cmbCursorInfo);
    EXPECT_EQ(WeatherCursorBoxText(g), c.text);
    form_->MapBoxMouseMove(nullptr, TShiftState(), at.x + 1, at.y + 1);
    ChartEvents.mainViewOverlayRedraw = false;
    form_->MapBoxMouseMove(nullptr, TShiftState(), at.x, at.y);
    if (c.mode >= 1) EXPECT_TRUE(ChartEvents.mainViewOverlayRedraw.load()) << "the box follows the pointer";
    form_->ShowNewMainFrame();
    if (*c.text) EXPECT_GT(boxPixels(inside), before + 30) << "the box is drawn beside the pointer";
    else EXPECT_EQ(boxPixels(inside), before);
  }

  // The pointer moved away: the box goes with it.
  form_->MapBoxMouseMove(nullptr, TShiftState(), at.x + 200, at.y + 150);
  form_->ShowNewMainFrame();
  EXPECT_EQ(boxPixels(inside), before);
  EXPECT_GT(boxPixels(POINT{at.x + 222, at.y + 170}), 30);
  // While the chart is dragged there is no box (it would ride on the
  // moving picture).
  const int withBox = boxPixels(POINT{at.x + 222, at.y + 170});
  ChartDragging = true;
  CursorMode = 0;
  form_->DrawOverlays(false);
  EXPECT_LT(boxPixels(POINT{at.x + 222, at.y + 170}), withBox / 2) << "dragged";
  ChartDragging = false;
  form_->ShowNewMainFrame();
  EXPECT_EQ(boxPixels(POINT{at.x + 222, at.y + 170}), withBox) << "back after the drag";

  // Near the chart's bottom right corner the box turns to the pointer's
  // upper left and stays whole on the chart.
  const RECT chart = ChartDisplay.viewRect;
  form_->MapBoxMouseMove(nullptr, TShiftState(), chart.right - 5, chart.bottom - 5);
  if (!WeatherCursorBoxText(CursorGeo()).empty()) {
    form_->ShowNewMainFrame();
    EXPECT_GT(boxPixels(POINT{chart.right - 5 - 16 - 8, chart.bottom - 5 - 16 - 4}), 10);
  }

  // The overlay hidden: no box, whatever the mode.
  WeatherManagerInstance->HideOverlay();
  EXPECT_EQ(WeatherCursorBoxText(g), "");
}

}  // namespace
}  // namespace kovren
