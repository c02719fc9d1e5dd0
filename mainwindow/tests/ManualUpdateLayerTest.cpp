// The manual update window's points on the overlay: squares at the points,
// the grabbed one larger, joined as a line or closed as an area by the
// edited geometry's kind; nothing without the window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "charts/forms/TFormMU.h"
#include "mainwindow/ManualUpdateLayer.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace vcl;

class ManualUpdateLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(400, 300);
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 400, 300};
    // 10 pixels a degree from 0 E, 30 N.
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      p->x = static_cast<int>(std::lround(nrm2deg(g.x) * 10));
      p->y = static_cast<int>(std::lround((30 - nrm2deg(g.y)) * 10));
      return true;
    };
    ctx_.bitmap = &bitmap_;
    ctx_.canvas = bitmap_.Canvas;
    window_ = std::make_unique<TFormMU>(nullptr);
    // A triangle: (100, 100), (200, 100), (200, 200) on the bitmap.
    window_->m_points = {GeoPoint{deg2nrm(10), deg2nrm(20)}, GeoPoint{deg2nrm(20), deg2nrm(20)},
                         GeoPoint{deg2nrm(20), deg2nrm(10)}};
  }
  void TearDown() override {
    FormMU = nullptr;
    window_.reset();
    ChartDisplay = ChartDisplay_typ{};
  }
  // Draws the layer (its condition asks for the Metrics page of a shown
  // window) on a white bitmap.
  void DrawPoints() {
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 400, 300));
    FormMU = window_.get();
    ManualUpdateLayers().front().draw(ctx_);
  }
  bool Painted(int x, int y) { return bitmap_.Canvas->Pixels[x][y] != clWhite; }
  TBitmap bitmap_;
  OverlayPassContext ctx_;
  std::unique_ptr<TFormMU> window_;
};

TEST_F(ManualUpdateLayerTest, PointsAreJoinedByTheGeometryKindWithTheGrabbedPointMarked) {
  struct Case {
    int kind;
    bool edges, closing;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    window_->m_geometryKind = c.kind;
    window_->m_grabbedPoint = 1;
    DrawPoints();
    EXPECT_TRUE(Painted(100, 100)) << c.kind;
    EXPECT_TRUE(Painted(200, 200)) << c.kind;
    EXPECT_EQ(Painted(150, 100), c.edges) << c.kind;    // first edge
    EXPECT_EQ(Painted(200, 150), c.edges) << c.kind;    // second edge
    EXPECT_EQ(Painted(150, 150), c.closing) << c.kind;  // back to the first point
    // The grabbed point's square is larger than the others.
    EXPECT_TRUE(Painted(205, 95)) << c.kind;
    EXPECT_FALSE(Painted(95, 105)) << c.kind;
  }
}

TEST_F(ManualUpdateLayerTest, NothingIsDrawnWithoutTheWindowOnItsMetricsPage) {
  OverlayLayer layer = ManualUpdateLayers().front();
  FormMU = nullptr;
  EXPECT_FALSE(layer.condition(ctx_));
  FormMU = window_.get();  // hidden
  EXPECT_FALSE(layer.condition(ctx_));
}

}  // namespace
}  // namespace kovren
