// The navigation tools on the information overlay and the search preview,
// drawn on a real bitmap with a flat projection (100 pixels a mile around
// 59 N 10 E): the lines of position as taken with their labels and times
// and as advanced on the chart overlay, the QRS grids of the search
// dialog, and the search pattern's preview.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "mainwindow/BearingTools.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "tools/forms/MarCalcPageLink.h"
#include "tools/LopTable.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TSarDlg.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kInfoLat = 59.0, kInfoLon = 10.0;
constexpr double kInfoPixelsPerMile = 100;
constexpr POINT kInfoCentre{400, 300};

GeoPoint InfoGeo(int x, int y) {
  const double n = (kInfoCentre.y - y) / kInfoPixelsPerMile / 60;
  const double e = (x - kInfoCentre.x) / kInfoPixelsPerMile / 60 / std::cos(kInfoLat * M_PI / 180);
  return GeoPoint{deg2nrm(kInfoLon + e), deg2nrm(kInfoLat + n)};
}

class ToolsInfoOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(800, 600);
    Clear();
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 800, 600};
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kInfoLat) * 60;
      const double e = (nrm2deg(g.x) - kInfoLon) * 60 * std::cos(kInfoLat * M_PI / 180);
      p->x = kInfoCentre.x + static_cast<int>(std::lround(e * kInfoPixelsPerMile));
      p->y = kInfoCentre.y - static_cast<int>(std::lround(n * kInfoPixelsPerMile));
      return true;
    };
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    DragOffset = POINT{0, 0};
    for (int k = 0; k < kLopPointCount; ++k) LopPointsA[k] = LopPointsB[k] = GeoPoint{};
    LopTable = LopTable_typ{};
    OwnShipState = OwnShip_typ{};
    OwnShipState.ownLat = kInfoLat;
    OwnShipState.ownLon = kInfoLon;
    calc_ = std::make_unique<TMarCalc>(nullptr);
    sar_ = std::make_unique<TSarDlg>(nullptr);
    MarCalc = calc_.get();
    SarDlg = sar_.get();
  }
  void TearDown() override {
    MarCalc = nullptr;
    SarDlg = nullptr;
    sar_.reset();
    calc_.reset();
    SarDlgLink = SarDlgHooks{};
    ChartDisplay = ChartDisplay_typ{};
  }
  void Clear() {
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, bitmap_.Width, bitmap_.Height));
  }
  TColor At(int x, int y) { return bitmap_.Canvas->Pixels[x][y]; }
  bool Bearing(int x, int y) { return At(x, y) == BearingColour(); }
  int PaintedIn(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += (At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }

  TBitmap bitmap_;
  std::unique_ptr<TMarCalc> calc_;
  std::unique_ptr<TSarDlg> sar_;
};

// A bearing LOP from (100, 100) to (300, 300) and a range LOP around
// (600, 300) through (650, 300): the line and the circle in the bearing
// colour, 2 pixels wide, the label and the time beside the end; their
// pixels kept in the table's taken entries. An unchecked LOP is not drawn.
TEST_F(ToolsInfoOverlayTest, TakenLopsWithTheirTimes) {
  LopPointsA[0] = InfoGeo(100, 100);
  LopPointsB[0] = InfoGeo(300, 300);
  LopTable.handDrawn[0] = 1;
  calc_->ckLop[0]->Checked = true;
  calc_->edTime[0]->Text = " 10:15";
  LopPointsA[3] = InfoGeo(600, 300);
  LopPointsB[3] = InfoGeo(650, 300);
  calc_->ckLop[3]->Checked = true;
  LopPointsA[1] = InfoGeo(100, 500);
  LopPointsB[1] = InfoGeo(300, 500);  // unchecked
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  EXPECT_TRUE(Bearing(200, 200));
  EXPECT_TRUE(Bearing(201, 200) || Bearing(200, 201)) << "2 pixels wide";
  EXPECT_FALSE(Bearing(200, 205));
  EXPECT_TRUE(Bearing(650, 300) || Bearing(649, 300));
  EXPECT_TRUE(Bearing(600, 250) || Bearing(600, 251));
  EXPECT_EQ(PaintedIn(120, 490, 280, 510), 0) << "the unchecked LOP";
  // The label above and the time below, right of the end.
  EXPECT_GT(PaintedIn(306, 294, 360, 308), 10) << "label";
  EXPECT_GT(PaintedIn(306, 310, 360, 328), 10) << "time";
  EXPECT_EQ(LopTable.anchorPx[0].x, 100);
  EXPECT_EQ(LopTable.endPx[0].y, 300);
  EXPECT_EQ(LopTable.anchorPx[3].x, 600);
}

// A bearing LOP that came from a sensor or the EBL (not a hand-placed
// landmark) has an arrow head at its anchor along its observed bearing,
// its arms back toward the observer; a hand-taken one has its ring there
// instead. The head follows the stored bearing, also where the line's
// pixels would give another direction, and the chart's rotation.
TEST_F(ToolsInfoOverlayTest, DirectionMarkAtASensorLopsAnchor) {
  const struct {
    uint8_t hand;
    double bearingDeg, rotationDeg;
    int armX, armY;  // the way the arms reach from the anchor
  } cases[] = {
      {0, 270, 0, 1, 0},    // observed to the west: arms east, along the line
      {1, 270, 0, 1, 0},    // hand-taken: the ring, no arms
      {0, 180, 0, 0, -1},   // observed to the south: arms north
      {0, 180, 90, -1, 0},  // south on a chart turned 90 degrees: arms west
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.hand) << " " << c.bearingDeg << " " << c.rotationDeg);
    Clear();
    ChartDisplay.chartRotation = c.rotationDeg;
    LopPointsA[0] = InfoGeo(400, 200);
    LopPointsB[0] = InfoGeo(600, 200);  // the line runs east from the anchor
    LopTable.handDrawn[0] = c.hand;
    LopTable.directionRad[0] = static_cast<float>(c.bearingDeg * M_PI / 180);
    calc_->ckLop[0]->Checked = true;
    DrawToolsInfoOverlay(bitmap_.Canvas, false);
    // The arms reach about 11 pixels out and 9 to each side.
    int arms = 0;
    for (int d = 6; d <= 10; ++d) {
      const int side = d * 3 / 4;
      if (c.armX != 0)
        arms += Bearing(400 + c.armX * d, 200 - side) || Bearing(400 + c.armX * d, 200 + side);
      else if (c.armY != 0)
        arms += Bearing(400 - side, 200 + c.armY * d) || Bearing(400 + side, 200 + c.armY * d);
    }
    if (c.hand)
      EXPECT_LE(arms, 1);
    else
      EXPECT_GE(arms, 4);
    EXPECT_EQ(Bearing(396, 200) || Bearing(400, 196), c.hand == 1) << "the ring";
  }
}

// "Extend LOPs": a bearing LOP runs on to the view's border on the
// information overlay as on the chart overlay; a range LOP stays a circle.
TEST_F(ToolsInfoOverlayTest, ExtendedLopsRunToTheBorder) {
  LopPointsA[0] = InfoGeo(300, 100);
  LopPointsB[0] = InfoGeo(500, 100);
  LopTable.handDrawn[0] = 1;
  calc_->ckLop[0]->Checked = true;
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  EXPECT_TRUE(Bearing(400, 100));
  EXPECT_FALSE(Bearing(50, 100) || Bearing(750, 100)) << "not extended";
  Clear();
  calc_->ckExtendLop->Checked = true;
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  EXPECT_TRUE(Bearing(5, 100) || Bearing(5, 101)) << "to the left border";
  EXPECT_TRUE(Bearing(795, 100) || Bearing(795, 101)) << "to the right border";
}

// The chart overlay's layer of the main pass draws the advanced entries
// (6..11), 3 pixels wide, extended with "Extend LOPs", and keeps their
// pixels at those entries; a LOP whose advanced entries are still empty is
// not drawn there.
TEST_F(ToolsInfoOverlayTest, AdvancedLopsOnTheChartOverlay) {
  std::vector<OverlayLayer> layers = LopOverlayLayers();
  ASSERT_FALSE(layers.empty());
  OverlayPassContext ctx;
  ctx.canvas = bitmap_.Canvas;
  ctx.bitmap = &bitmap_;
  LopPointsA[0] = InfoGeo(100, 100);
  LopPointsB[0] = InfoGeo(300, 100);
  LopPointsA[6] = InfoGeo(100, 200);  // advanced 100 pixels south
  LopPointsB[6] = InfoGeo(300, 200);
  LopTable.handDrawn[0] = 1;
  calc_->ckLop[0]->Checked = true;
  LopPointsA[1] = InfoGeo(100, 400);  // taken, not yet advanced
  LopPointsB[1] = InfoGeo(300, 400);
  calc_->ckLop[1]->Checked = true;
  calc_->ckExtendLop->Checked = true;
  ASSERT_TRUE(layers[0].condition(ctx));
  layers[0].draw(ctx);
  EXPECT_TRUE(Bearing(200, 200));
  EXPECT_TRUE(Bearing(200, 199) && Bearing(200, 201)) << "3 pixels wide";
  EXPECT_TRUE(Bearing(5, 200) && Bearing(795, 200)) << "extended";
  EXPECT_EQ(PaintedIn(0, 90, 800, 110), 0) << "the taken entries are not drawn here";
  EXPECT_EQ(PaintedIn(0, 380, 800, 420), 0) << "no advanced entries, nothing drawn";
  EXPECT_EQ(LopTable.anchorPx[6].y, 200);
  EXPECT_EQ(LopTable.endPx[6].x, 300);
  EXPECT_EQ(LopTable.anchorPx[7].x, 0) << "LOP 2 has no advanced pixels to keep";
  EXPECT_EQ(LopTable.anchorPx[7].y, 0);
}

// A ticked QRS grid of 0.2 NM cells (20 pixels) to the south from
// (100, 50): 16 cells south, 11 cells east of it (its port side); none on
// the standard display, none for an unticked box. Cells of 0.5 NM (50
// pixels) carry their numbers 1 to 176.
TEST_F(ToolsInfoOverlayTest, QrsGridsOnTheInformationOverlay) {
  sar_->rgType->ItemIndex = 3;  // ticks box 1
  sar_->QrsGrids[0] = QrsGrid{InfoGeo(100, 50), 2, 180};
  DrawToolsInfoOverlay(bitmap_.Canvas, true);
  EXPECT_EQ(PaintedIn(0, 0, 800, 600), 0) << "the standard display";
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  EXPECT_TRUE(Bearing(100, 50) || Bearing(101, 50));
  EXPECT_TRUE(Bearing(100, 368) || Bearing(101, 368)) << "16 cells south";
  EXPECT_TRUE(Bearing(318, 50) || Bearing(318, 51)) << "11 cells east";
  EXPECT_TRUE(Bearing(210, 210) || Bearing(210, 211)) << "a cell edge inside";
  EXPECT_EQ(PaintedIn(330, 0, 800, 600), 0) << "nothing beyond the grid";
  EXPECT_EQ(PaintedIn(0, 380, 800, 600), 0);
  Clear();
  sar_->QrsGrids[0] = QrsGrid{InfoGeo(20, 20), 5, 180};
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  // The "1" of the 8-point face, drawn without smoothing, is 11 pixels.
  EXPECT_GT(PaintedIn(30, 30, 60, 60), 6) << "cell 1's number inside its 50-pixel cell";
  Clear();
  sar_->ckQrs[0]->Checked = false;
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  EXPECT_EQ(PaintedIn(0, 0, 800, 600), 0);
}

// A cell size of 10 is a cell of one mile: heading north from (700, 580)
// the grid's lines run every 100 pixels, its columns to the left (port).
// The numbers go across first: 1 to 11 across the first column, 12 on in
// the next one along the orientation.
TEST_F(ToolsInfoOverlayTest, QrsGridCellsAndTheirNumbers) {
  sar_->rgType->ItemIndex = 3;  // ticks box 1
  sar_->QrsGrids[0] = QrsGrid{InfoGeo(700, 580), 10, 0};
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  const auto line = [&](int x, int y) { return Bearing(x, y) || Bearing(x + 1, y) || Bearing(x, y + 1); };
  EXPECT_TRUE(line(700, 550)) << "the first line along the orientation";
  EXPECT_TRUE(line(600, 550)) << "one cell to port";
  EXPECT_TRUE(line(650, 480)) << "one cell along";
  EXPECT_FALSE(line(650, 520)) << "inside the first cell";
  EXPECT_EQ(PaintedIn(705, 0, 800, 600), 0) << "nothing to starboard of the origin";

  // 50-pixel cells heading south from (20, 20): along is south, port east.
  // The columns a cell's number covers tell "12" from "2" or "17".
  Clear();
  sar_->QrsGrids[0] = QrsGrid{InfoGeo(20, 20), 5, 180};
  DrawToolsInfoOverlay(bitmap_.Canvas, false);
  const auto numberWidth = [&](int left, int top) {
    int first = -1, last = -1;
    for (int x = left + 4; x < left + 46; ++x)
      for (int y = top + 4; y < top + 46; ++y)
        if (Bearing(x, y)) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return first < 0 ? 0 : last - first + 1;
  };
  const int first = numberWidth(20, 20), alongOne = numberWidth(20, 70), acrossOne = numberWidth(70, 20);
  EXPECT_GT(first, 0) << "cell 1";
  EXPECT_GT(acrossOne, 0) << "cell 2";
  EXPECT_LE(acrossOne, first + 2) << "one cell to port is cell 2: one digit";
  EXPECT_GE(alongOne, first + acrossOne) << "one cell along is cell 12: two digits";
  // Cell 1's number starts 10 pixels left of the cell's centre (x 45).
  int leftmost = -1;
  for (int x = 24; x < 66 && leftmost < 0; ++x)
    for (int y = 24; y < 66; ++y)
      if (Bearing(x, y)) {
        leftmost = x;
        break;
      }
  EXPECT_NEAR(leftmost, 35, 2);

}

// The search pattern's preview while the dialog shows: the sector around
// the own ship in a 2-pixel pen (one leg of 0.5 NM is 50 pixels north).
TEST_F(ToolsInfoOverlayTest, SearchPatternPreview) {
  SarDlgLink.geoToScreen = [](GeoPoint g, POINT* p) { return ChartDisplay.toScreen(g, p); };
  OverlayPassContext ctx;
  ctx.bitmap = &bitmap_;
  ctx.canvas = bitmap_.Canvas;
  ctx.full = true;
  ctx.ownShipKnown = true;
  EXPECT_EQ(RunOverlayLayers(SarOverlayLayers(), ctx), 0) << "the dialog is hidden";
  sar_->Show();
  EXPECT_EQ(RunOverlayLayers(SarOverlayLayers(), ctx), 1);
  EXPECT_GT(PaintedIn(398, 255, 403, 295), 30) << "the first leg north";
  EXPECT_GT(PaintedIn(0, 0, 800, 600), 500);
  EXPECT_EQ(PaintedIn(0, 0, 300, 600), 0) << "nothing beyond the pattern's reach";
  sar_->Hide();
}

// The EBL/VRM crossing: a ringed cross 1.5 NM (150 pixels) east of the own
// ship while the LOP page shows and the VRM is on; nothing while it is off.
TEST_F(ToolsInfoOverlayTest, EblVrmCrossingMark) {
  OverlayPassContext ctx;
  ctx.bitmap = &bitmap_;
  ctx.canvas = bitmap_.Canvas;
  ctx.full = true;
  ctx.ownShipKnown = true;
  double range = 0;
  MarCalcPageLink.eblVrm = [&](GeoPoint* o, double* b, double* r) {
    *o = GeoPoint{deg2nrm(kInfoLon), deg2nrm(kInfoLat)};
    *b = 90;
    *r = range;
    return range > 0;
  };
  calc_->Show();
  EXPECT_EQ(RunOverlayLayers(SarOverlayLayers(), ctx), 1);
  EXPECT_EQ(PaintedIn(0, 0, 800, 600), 0) << "VRM off";
  range = 1.5;
  RunOverlayLayers(SarOverlayLayers(), ctx);
  EXPECT_GT(PaintedIn(535, 285, 566, 316), 20);
  EXPECT_EQ(PaintedIn(0, 0, 530, 600), 0);
  calc_->Hide();
  MarCalcPageLink = MarCalcPageHooks{};
}

}  // namespace
}  // namespace kovren
