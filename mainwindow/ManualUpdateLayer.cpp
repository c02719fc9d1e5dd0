#include "mainwindow/ManualUpdateLayer.h"

#include <algorithm>
#include <climits>

#include "charts/forms/TFormMU.h"
#include "mainwindow/DrawingBasics.h"
#include "platform/vcl/TCanvas.h"
#include "shell/SensorOffsets.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

namespace {

// Above the chart's own marks and the weather frames.
constexpr int kManualUpdateLayer = 42;
// Half the side of a point's square; the grabbed point's is larger.
constexpr int kPointMark = 3;
constexpr int kGrabbedMark = 6;

bool PointsDrawn() { return FormMU && FormMU->IsMetricsEditing() && ChartDisplay.toScreen; }

void DrawEditedPoints(OverlayPassContext& ctx) {
  const TFormMU& w = *FormMU;
  std::vector<TPoint> pixels;
  pixels.reserve(w.m_points.size() + 1);
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const GeoPoint& g : w.m_points) {
    POINT p{};
    if (!ToScreen(g, &p)) return;
    ApplyDragOffset(&p, p.x, p.y);
    pixels.emplace_back(p.x, p.y);
    left = std::min(left, int(p.x));
    right = std::max(right, int(p.x));
    top = std::min(top, int(p.y));
    bottom = std::max(bottom, int(p.y));
  }
  if (pixels.empty()) return;
  TCanvas* c = ctx.canvas;
  c->Pen->Color = static_cast<TColor>(OverlayColour(Colour::DNGHL));
  c->Pen->Width = 2;
  c->Pen->Style = psSolid;
  c->Brush->Style = bsClear;
  const int kind = w.m_geometryKind;  // 0 point, 1 line, 2 area
  if (kind > 0 && pixels.size() > 1) {
    std::vector<TPoint> outline = pixels;
    if (kind == 2 && pixels.size() > 2) outline.push_back(pixels.front());
    c->Polyline(outline);
  }
  c->Brush->Style = bsSolid;
  c->Brush->Color = static_cast<TColor>(OverlayColour(Colour::DNGHL));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int r = static_cast<int>(i) == w.m_grabbedPoint ? kGrabbedMark : kPointMark;
    c->Rectangle(pixels[i].x - r, pixels[i].y - r, pixels[i].x + r + 1, pixels[i].y + r + 1);
  }
  c->Brush->Style = bsClear;
  c->Pen->Width = 1;
  AddDirtyRect(left - kGrabbedMark - 2, top - kGrabbedMark - 2, right + kGrabbedMark + 2, bottom + kGrabbedMark + 2);
}

}  // namespace

std::vector<OverlayLayer> ManualUpdateLayers() {
  OverlayLayer points;
  points.number = kManualUpdateLayer;
  points.name = "manual update points";
  points.condition = [](const OverlayPassContext&) { return PointsDrawn(); };
  points.draw = DrawEditedPoints;
  return {points};
}

}  // namespace kovren
