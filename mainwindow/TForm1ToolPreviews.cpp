// Drawing tool previews (see ToolPreviews.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/SensorOffsets.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

ToolPreview_typ ToolPreview;

namespace {

// Layer 16.
void ConstrainToTypedBearing(OverlayPassContext&) {
  BearingTools_typ& t = BearingTools;
  int g = TypedLineBearing(&t.crossText);
  if (g <= 0) return;
  g += 180;
  if (g > 360) g -= 360;
  double d = 0;
  InvPosComputation_f(t.anchorGeo, t.cursorGeo, &d);
  t.endGeo = DirPosComputation_f(t.anchorGeo, g * kPi / 180, d);
  if (ChartDisplay.toScreen) ChartDisplay.toScreen(t.endGeo, &CursorPixel);
  t.cursorGeo = t.endGeo;
}

// Layer 21.
void DrawEditedLine(OverlayPassContext& ctx) {
  const int last = std::min<int>(RouteEdit.editPointIndex, static_cast<int>(ToolPreview.editPoints.size()) - 1);
  if (last < 0) return;
  try {
    std::vector<TPoint> pts;
    pts.reserve(static_cast<size_t>(last) + 1);
    for (int k = 0; k <= last; ++k) {
      const POINT p = Shift(ToolPreview.editPoints[static_cast<size_t>(k)]);
      pts.emplace_back(p.x, p.y);
      AddDirtyRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    }
    ctx.canvas->Pen->Color = UserColour(RouteEdit.lineColour);
    ctx.canvas->Pen->Width = 2;
    ctx.canvas->Polyline(pts);
    ctx.canvas->Pen->Width = 1;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<edited user line> not drawn: ") + e.what());
  }
}

// Layer 22.
void DrawObjectInProgress(OverlayPassContext& ctx) {
  const BearingTools_typ& t = BearingTools;
  const bool area = ToolPreview.areaPickMode;
  const int colour = area ? 6 : RouteEdit.lineColour;
  const int type = area ? 7 : RouteEdit.lineKind + 4;
  // A weather download area being picked: the rubber band, clamped by the
  // drawing, is the panel's area while it is drawn.
  UserObjectContext& objects = UserObjectState;
  GeoPoint corner = t.cursorGeo;
  const bool weatherBand = area && objects.weatherPick && RouteEdit.editPointIndex > 0;
  if (weatherBand) objects.pickedCorner = &corner;
  // The tool's own shape, no database route leg.
  TakeUserObjectViewState();
  objects.legOfRoutes = true;
  objects.legOfEditedRoute = false;
  DrawUserObject(ctx.canvas, &t.anchorGeo, DragOffset.y, DragOffset.x, colour, type, &t.cursorGeo);
  objects.pickedCorner = nullptr;
  if (weatherBand && ChartToolLink.setDownloadArea)
    ChartToolLink.setDownloadArea(WeatherAreaFromCorners(t.anchorGeo, corner));
  const POINT a = t.anchorPixel, c = CursorPixel;
  if (!area && RouteEdit.lineKind == 2) {
    const int r = static_cast<int>(1.5 * std::max(std::abs(a.x - c.x), std::abs(a.y - c.y)));
    AddShiftedDirtyRect(a.x - r, a.y - r, a.x + r, a.y + r);
  } else {
    for (const POINT& p : {a, c}) AddShiftedDirtyRect(p.x - 5, p.y - 10, p.x + 5, p.y + 10);
  }
}

// Layer 23.
void DrawSymbolInProgress(OverlayPassContext& ctx) {
  const POINT p = Shift(CursorPixel);
  DrawUserSymbol(ctx.canvas, ToolPreview.symbolCode, ToolPreview.symbolColour, p.x, p.y);
  AddShiftedDirtyRect(CursorPixel.x - 20, CursorPixel.y - 25, CursorPixel.x + 20, CursorPixel.y + 20);
}

// Layer 25.
void DrawNameBaseMarker(OverlayPassContext& ctx) {
  const POINT p = Shift(*ToolPreview.nameBasePixel);
  TCanvas* canvas = ctx.canvas;
  canvas->Pen->Color = static_cast<TColor>(OverlayColour(Colour::DNGHL));
  canvas->Pen->Width = 4;
  canvas->MoveTo(p.x - 10, p.y - 10);
  canvas->LineTo(p.x + 10, p.y + 10);
  canvas->MoveTo(p.x - 10, p.y + 10);
  canvas->LineTo(p.x + 10, p.y - 10);
  canvas->Pen->Width = 1;
  AddDirtyRect(p.x - 14, p.y - 14, p.x + 14, p.y + 14);
}

}  // namespace

int TypedLineBearing(std::string* text) {
  if (!text) return 0;
  const long g = std::atol(text->substr(0, 3).c_str());
  if (g > 360) {
    text->clear();
    return 0;
  }
  return static_cast<int>(g);
}

std::vector<OverlayLayer> ToolPreviewLayers() {
  const ToolPreview_typ& t = ToolPreview;
  std::vector<OverlayLayer> layers;
  layers.push_back({16, "typed bearing of the line tool", false,
                    [&t](const OverlayPassContext&) { return t.lineBarVisible && t.lineToolActive && RouteEdit.lineKind >= 2; },
                    ConstrainToTypedBearing});
  layers.push_back({21, "user line being edited", false,
                    [](const OverlayPassContext&) { return RouteEdit.lineToolMode == 3; }, DrawEditedLine});
  layers.push_back({22, "user object or area being drawn", false,
                    [&t](const OverlayPassContext&) {
                      return ((t.lineBarVisible && RouteEdit.lineKind >= 2) || t.areaPickMode) && RouteEdit.editPointIndex > 0;
                    },
                    DrawObjectInProgress});
  layers.push_back({23, "symbol being placed", false, [&t](const OverlayPassContext&) { return t.symbolPlacing != 0; },
                    DrawSymbolInProgress});
  layers.push_back({25, "name-base marker", false,
                    [&t](const OverlayPassContext&) {
                      return t.nameBaseVisible && *t.nameBaseVisible && t.nameBasePixel;
                    },
                    DrawNameBaseMarker});
  return layers;
}

}  // namespace kovren
