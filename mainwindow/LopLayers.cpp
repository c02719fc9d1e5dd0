// The navigation calculator's lines of position on the chart overlay: each
// checked LOP as advanced with the ship (tools/LopTable.h), a bearing as a
// line (to the view's border with "Extend LOPs") with a ring at a
// hand-taken anchor or a mark along its observed direction, a range as a
// circle, each with its label. The pixels drawn are kept in the table: the
// position fix works on them.
#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/BearingListLayers.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "tools/LopTable.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

namespace {

constexpr int kAdvancedLopWidth = 3;
constexpr int kLopAnchorRing = 4;

// A checked LOP whose taken and advanced entries both hold a position.
bool LopShown(int k) {
  const int moved = k + kLopCount;
  return MarCalc && MarCalc->ckLop[size_t(k)]->Checked && LopPointsA[k].y != 0 && LopPointsB[k].y != 0 &&
         LopPointsA[moved].y != 0 && LopPointsB[moved].y != 0;
}

void DrawOneLop(TCanvas* canvas, int k, TColor colour) {
  LopTable_typ& t = LopTable;
  const size_t at = size_t(k + kLopCount);
  POINT a{}, e{};
  if (!ToScreen(LopPointsA[at], &a) || !ToScreen(LopPointsB[at], &e)) return;
  t.anchorPx[at] = a;
  t.endPx[at] = e;
  const POINT sa = Shift(a), se = Shift(e);
  canvas->Pen->Color = colour;
  canvas->Pen->Width = kAdvancedLopWidth;
  canvas->Brush->Style = bsClear;
  std::string label = MarCalc->edText[size_t(k)]->Text;
  if (k < kLopBearings) {
    POINT la = sa, le = se;
    if (MarCalc->ckExtendLop->Checked) ExtendLopLine(&la, &le);
    DrawStyledLine(canvas, colour, 0, la.x, la.y, le.x, le.y, kAdvancedLopWidth);
    if (t.handDrawn[size_t(k)]) {
      canvas->Pen->Width = 1;
      canvas->Ellipse(sa.x - kLopAnchorRing, sa.y - kLopAnchorRing, sa.x + kLopAnchorRing, sa.y + kLopAnchorRing);
    } else {
      DrawLopDirectionMark(canvas, sa, t.directionRad[size_t(k)]);
    }
    AddDirtyRect(std::min(sa.x, se.x) - 4, std::min(sa.y, se.y) - 4, std::max(sa.x, se.x) + 4,
                 std::max(sa.y, se.y) + 4);
  } else {
    const int r = static_cast<int>(std::hypot(double(e.x - a.x), double(e.y - a.y)));
    canvas->Ellipse(sa.x - r, sa.y - r, sa.x + r, sa.y + r);
    AddDirtyRect(sa.x - r - 4, sa.y - r - 4, sa.x + r + 4, sa.y + r + 4);
  }
  canvas->Font->Color = colour;
  canvas->TextOut(se.x + 6, se.y - 6, label);
  AddDirtyRect(se.x, se.y - 8, se.x + 80, se.y + 14);
}

void CalculatorLops(OverlayPassContext& ctx) {
  const TColor colour = BearingColour();
  for (int k = 0; k < kLopCount; ++k) {
    if (!LopShown(k)) continue;
    try {
      DrawOneLop(ctx.canvas, k, colour);
    } catch (const std::exception& e) {
      util::OutputDebugString(std::string("<CalculatorLops> LOP skipped: ") + e.what());
    }
  }
}

}  // namespace

std::vector<OverlayLayer> LopOverlayLayers() {
  std::vector<OverlayLayer> layers;
  layers.push_back({13, "calculator lines of position", false,
                    [](const OverlayPassContext&) { return MarCalc != nullptr; }, CalculatorLops});
  // The LOP picked for moving follows the pointer.
  layers.push_back({14, "calculator LOP being moved", false,
                    [](const OverlayPassContext&) { return MarCalc && MarCalc->PickedLop() >= 0; },
                    [](OverlayPassContext& ctx) {
                      MarCalc->DrawMovedLop(ctx.canvas, DragOffset.x, DragOffset.y, CursorPixel,
                                            BearingColour(), ChartDisplay.viewRect);
                    }});
  return layers;
}

// --- the bearing list ---------------------------------------------------------------

void DrawBearingListLines(TCanvas* canvas) {
  if (BrgList && BrgList->Visible) BrgList->DrawBearings(canvas, ChartDisplay.chartRotation);
}

std::vector<OverlayLayer> BearingListLayers() {
  return {{15, "bearing list re-anchor preview", false,
           [](const OverlayPassContext&) { return BrgList && BrgList->ReAnchorIndex >= 0; },
           [](OverlayPassContext& ctx) {
             BrgList->DrawReAnchor(ctx.canvas, DragOffset.x, DragOffset.y, ChartDisplay.chartRotation);
           }}};
}

}  // namespace kovren
