// The search dialog's pattern preview (overlay layer 12, while the dialog
// shows), the EBL/VRM crossing mark (layer 17, while the calculator's LOP
// page shows and VRM 1 is on: a middle click on it takes two lines of
// position), and on the information overlay the lines of position as taken
// (with their times) and the ticked QRS grids of the search dialog.
#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/BearingTools.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "shell/SensorOffsets.h"
#include "tools/LopTable.h"
#include "tools/SarPattern.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TSarDlg.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

namespace {

constexpr int kTakenLopWidth = 2;
constexpr int kTakenLopRing = 4;
constexpr int kQrsLineWidth = 2;

constexpr int kCrossingMarkRadius = 6;

void DrawEblVrmCrossing(OverlayPassContext& ctx) {
  GeoPoint observed;
  POINT p{};
  if (!TMarCalc::EblVrmCrossing(&observed) || !ToScreen(observed, &p)) return;
  const POINT s = Shift(p);
  const int r = kCrossingMarkRadius;
  TCanvas* c = ctx.canvas;
  c->Pen->Color = Token(Colour::DNGHL);
  c->Pen->Width = 2;
  c->Pen->Style = psSolid;
  c->Brush->Style = bsClear;
  c->Ellipse(s.x - r, s.y - r, s.x + r, s.y + r);
  c->MoveTo(s.x - 2 * r, s.y);
  c->LineTo(s.x + 2 * r, s.y);
  c->MoveTo(s.x, s.y - 2 * r);
  c->LineTo(s.x, s.y + 2 * r);
  AddDirtyRect(s.x - 2 * r - 2, s.y - 2 * r - 2, s.x + 2 * r + 2, s.y + 2 * r + 2);
}

void DrawSarPreview(OverlayPassContext& ctx) {
  TCanvas* c = ctx.canvas;
  c->Pen->Color = static_cast<TColor>(clGrayText);
  c->Pen->Width = 2;
  c->Pen->Style = psSolid;
  SarDlg->BuildPattern(true, false, DragOffset.x, DragOffset.y, c);
}

}  // namespace

void DrawLopDirectionMark(TCanvas* canvas, POINT a, double bearingRad) {
  // The head at the anchor points along the observed bearing, its arms
  // back toward the observer; the chart's rotation is taken off by the
  // arrow head itself (count 1).
  DrawArrowHead(canvas, 1, bearingRad, a.x, a.y);
}

void ExtendLopLine(POINT* a, POINT* b) {
  const double dx = b->x - a->x, dy = b->y - a->y;
  const double len = std::hypot(dx, dy);
  if (len < 1) return;
  const RECT& v = ChartDisplay.viewRect;
  const double reach = std::hypot(double(v.right - v.left), double(v.bottom - v.top)) * 2;
  const POINT a0 = *a;
  *a = POINT{LONG(a0.x - dx / len * reach), LONG(a0.y - dy / len * reach)};
  *b = POINT{LONG(a0.x + dx / len * reach), LONG(a0.y + dy / len * reach)};
}

namespace {

// One LOP as taken (entries 0..5), with its label and its time.
void DrawTakenLop(TCanvas* canvas, int k, TColor colour) {
  LopTable_typ& t = LopTable;
  const size_t at = size_t(k);
  POINT a{}, e{};
  if (!ToScreen(LopPointsA[k], &a) || !ToScreen(LopPointsB[k], &e)) return;
  t.anchorPx[at] = a;
  t.endPx[at] = e;
  canvas->Pen->Color = colour;
  canvas->Pen->Width = kTakenLopWidth;
  canvas->Brush->Style = bsClear;
  if (k < kLopBearings) {
    POINT la = a, le = e;
    if (MarCalc->ckExtendLop->Checked) ExtendLopLine(&la, &le);
    DrawStyledLine(canvas, colour, 0, la.x, la.y, le.x, le.y, kTakenLopWidth);
    if (t.handDrawn[at]) {
      canvas->Pen->Width = 1;
      canvas->Ellipse(a.x - kTakenLopRing, a.y - kTakenLopRing, a.x + kTakenLopRing, a.y + kTakenLopRing);
    } else {
      DrawLopDirectionMark(canvas, a, t.directionRad[at]);
    }
  } else {
    const int r = static_cast<int>(std::hypot(double(e.x - a.x), double(e.y - a.y)));
    canvas->Ellipse(a.x - r, a.y - r, a.x + r, a.y + r);
  }
  const std::string time = util::Trim(std::string(MarCalc->edTime[at]->EditText.get()));
  canvas->Font->Color = colour;
  canvas->TextOut(e.x + 6, e.y - 6, std::string(MarCalc->edText[at]->Text.get()));
  canvas->TextOut(e.x + 6, e.y + 10, time);
}

void DrawQrsGrid(TCanvas* canvas, const QrsGrid& g, TColor colour) {
  if (g.cellTenths <= 0 || g.reference.y == 0) return;
  const std::vector<GeoPoint> corners = QrsGridCorners(g.reference, g.cellTenths, g.orientationDeg);
  std::vector<POINT> px(corners.size());
  for (size_t i = 0; i < corners.size(); ++i)
    if (!ToScreen(corners[i], &px[i])) return;
  canvas->Pen->Color = colour;
  canvas->Pen->Width = kQrsLineWidth;
  canvas->Pen->Style = psSolid;
  constexpr int cols = kQrsColumns + 1;
  const auto at = [&](int r, int c) { return px[size_t(r * cols + c)]; };
  for (int r = 0; r <= kQrsRows; ++r) {
    canvas->MoveTo(at(r, 0).x, at(r, 0).y);
    canvas->LineTo(at(r, kQrsColumns).x, at(r, kQrsColumns).y);
  }
  for (int c = 0; c <= kQrsColumns; ++c) {
    canvas->MoveTo(at(0, c).x, at(0, c).y);
    canvas->LineTo(at(kQrsRows, c).x, at(kQrsRows, c).y);
  }
  // Cells 1..176 from the reference corner: 1..11 across the first column
  // (to port of the orientation), 12..22 across the next one along it, and
  // so on; each number's top left corner 10 pixels up and left of its
  // cell's centre.
  canvas->Brush->Style = bsClear;
  canvas->Font->Color = colour;
  for (int r = 0; r < kQrsRows; ++r)
    for (int c = 0; c < kQrsColumns; ++c) {
      const POINT p0 = at(r, c), p1 = at(r + 1, c + 1);
      canvas->TextOut((p0.x + p1.x) / 2 - 10, (p0.y + p1.y) / 2 - 10, std::to_string(c * kQrsRows + r + 1));
    }
}

}  // namespace

std::vector<OverlayLayer> SarOverlayLayers() {
  std::vector<OverlayLayer> layers;
  layers.push_back({12, "search pattern preview", false,
                    [](const OverlayPassContext&) { return SarDlg && SarDlg->Visible; }, DrawSarPreview});
  layers.push_back({17, "EBL/VRM crossing mark", true,
                    [](const OverlayPassContext&) { return MarCalc && MarCalc->LopPageShown(); },
                    DrawEblVrmCrossing});
  return layers;
}

void DrawToolsInfoOverlay(TCanvas* canvas, bool standardDisplay) {
  if (!canvas) return;
  const TColor colour = BearingColour();
  if (MarCalc) {
    for (int k = 0; k < kLopCount; ++k) {
      if (!MarCalc->ckLop[size_t(k)]->Checked || LopPointsA[k].y == 0 || LopPointsB[k].y == 0) continue;
      try {
        DrawTakenLop(canvas, k, colour);
      } catch (const std::exception& e) {
        util::OutputDebugString(std::string("<DrawToolsInfoOverlay> LOP skipped: ") + e.what());
      }
    }
  }
  if (SarDlg && !standardDisplay)
    for (int n = 1; n <= 4; ++n)
      if (SarDlg->QrsShown(n)) DrawQrsGrid(canvas, SarDlg->QrsGrids[size_t(n - 1)], colour);
}

}  // namespace kovren
