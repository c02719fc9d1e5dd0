#include "mainwindow/RouteGeneratorOverlay.h"

#include <vector>

#include "chartview/MapView.h"
#include "links/CRoutesManager.h"
#include "mainwindow/OverlayPass.h"
#include "platform/vcl/TCanvas.h"

namespace kovren {

using vcl::TCanvas;
using vcl::TColor;
using vcl::TPenStyle;
using vcl::TPoint;
using vcl::psDash;
using vcl::psSolid;
using vcl::bsClear;
using vcl::bsHorizontal;

namespace {

std::vector<TPoint> Pixels(MapView* view, const std::vector<GeoPoint>& points) {
  std::vector<TPoint> out;
  for (const GeoPoint& p : points) {
    int x = 0, y = 0;
    if (SUCCEEDED(view->GeoToScreen(p.y, p.x, &x, &y))) out.emplace_back(x, y);
  }
  return out;
}

void SetPen(TCanvas* c, TPenStyle style, int width, int entry) {
  c->Pen->Style = style;
  c->Pen->Width = width;
  c->Pen->Color = static_cast<TColor>(OverlayColour(entry));
}

}  // namespace

int DrawRouteGeneratorOverlay(TCanvas* canvas, MapView* view, bool dialogShown) {
  const CRoutesManager* m = CRoutesMgr;
  if (!canvas || !view || !m || !m->started()) return 0;
  int drawn = 0;
  if (m->passageShown() && !m->passageOutline().empty()) {
    const auto pts = Pixels(view, m->passageOutline());
    SetPen(canvas, psSolid, 3, 1);
    canvas->Brush->Style = bsHorizontal;
    canvas->Brush->Color = static_cast<TColor>(OverlayColour(1));
    if (pts.size() >= 2) {
      canvas->Polygon(pts);
      ++drawn;
    }
    canvas->Brush->Style = bsClear;
  }
  if (!dialogShown) return drawn;
  for (const TCRoutesRestriction& r : m->restrictions()) {
    const auto pts = Pixels(view, {r.from, r.to});
    if (pts.size() < 2) continue;
    SetPen(canvas, psSolid, 3, 1);
    canvas->Polyline(pts);
    ++drawn;
  }
  for (const TCRoutesLeg& leg : m->previewLegs()) {
    std::vector<GeoPoint> geo;
    for (const TCRoutesWaypoint& w : leg.points) geo.push_back(w.position);
    const auto pts = Pixels(view, geo);
    if (pts.size() < 2) continue;
    if (leg.generated)
      SetPen(canvas, psSolid, 3, 7);
    else
      SetPen(canvas, psDash, 1, 1);
    canvas->Polyline(pts);
    ++drawn;
  }
  SetPen(canvas, psSolid, 1, 1);
  return drawn;
}

}  // namespace kovren
