// The weather panel's two chart frames on the overlay: drawn only from
// 1:500 000 outwards and only while shown; area picking started and ended
// through the rectangle tool's state.
#include <gtest/gtest.h>

#include <cmath>

#include "mainwindow/RouteEditing.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "mainwindow/WeatherDownloadFrames.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace vcl;

class WeatherDownloadFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(400, 300);
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 400, 300};
    // 10 pixels a degree from 0 E, 60 N.
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      p->x = static_cast<int>(std::lround(nrm2deg(g.x) * 10));
      p->y = static_cast<int>(std::lround((60 - nrm2deg(g.y)) * 10));
      return true;
    };
    ctx_.bitmap = &bitmap_;
    ctx_.canvas = bitmap_.Canvas;
    WeatherDownloadFrames = WeatherDownloadFrames_typ{};
  }
  void TearDown() override {
    ChartDisplay = ChartDisplay_typ{};
    WeatherDownloadFrames = WeatherDownloadFrames_typ{};
    EndWeatherAreaPick();
  }
  int Painted() {
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 400, 300));
    RunOverlayLayers(WeatherDownloadFrameLayers(), ctx_);
    int n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) n += bitmap_.Canvas->Pixels[x][y] != clWhite;
    return n;
  }
  TBitmap bitmap_;
  OverlayPassContext ctx_;
};

TEST_F(WeatherDownloadFramesTest, FramesFromHalfAMillionOutwardsWhileShown) {
  WeatherDownloadFrames.areaFrame = GeoRect{deg2nrm(5), deg2nrm(50), deg2nrm(15), deg2nrm(55)};
  WeatherDownloadFrames.modelFrame = GeoRect{deg2nrm(2), deg2nrm(40), deg2nrm(30), deg2nrm(58)};
  struct Case {
    const char* what;
    int32_t scale;
    bool model, area;
    bool drawn;
  };
  const Case cases[] = {
      {"nothing shown", 1000000, false, false, false},
      {"area at 1:500 000", 500000, false, true, true},
      {"model at 1:3 000 000", 3000000, true, false, true},
      {"both, zoomed in to 1:499 999", 499999, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartDisplay.chartScale = c.scale;
    WeatherDownloadFrames.modelFrameShown = c.model;
    WeatherDownloadFrames.areaFrameShown = c.area;
    const int painted = Painted();
    EXPECT_EQ(painted > 0, c.drawn) << painted;
    if (c.drawn && c.area) {
      // The frame's edges (x 50..150, y 50..100), not its inside.
      EXPECT_NE(bitmap_.Canvas->Pixels[100][50], clWhite);
      EXPECT_NE(bitmap_.Canvas->Pixels[50][75], clWhite);
      EXPECT_EQ(bitmap_.Canvas->Pixels[100][75], clWhite);
    }
  }
}

TEST_F(WeatherDownloadFramesTest, AreaPickingUsesTheRectangleTool) {
  WeatherDownloadFrames.modelFrame = GeoRect{deg2nrm(2), deg2nrm(40), deg2nrm(30), deg2nrm(58)};
  RouteEdit.editPointIndex = 1;
  StartWeatherAreaPick(250);
  EXPECT_TRUE(WeatherAreaPickActive());
  EXPECT_TRUE(ToolPreview.areaPickMode);
  EXPECT_EQ(UserObjectState.weatherLimits, WeatherDownloadFrames.modelFrame);
  EXPECT_EQ(UserObjectState.weatherMaxArea, 250);
  EXPECT_EQ(RouteEdit.editPointIndex, 0);
  WeatherDownloadFrames.areaFrameShown = WeatherDownloadFrames.modelFrameShown = true;
  HideWeatherDownloadFrames();  // no panel: the frames go, the pick stays for the panel to end
  EXPECT_FALSE(WeatherDownloadFrames.areaFrameShown || WeatherDownloadFrames.modelFrameShown);
  EndWeatherAreaPick();
  EXPECT_FALSE(WeatherAreaPickActive());
  EXPECT_FALSE(ToolPreview.areaPickMode);
}

}  // namespace
}  // namespace kovren
