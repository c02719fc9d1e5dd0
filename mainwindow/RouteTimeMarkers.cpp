#include "mainwindow/RouteTimeMarkers.h"

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/UserObjects.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "shell/SensorOffsets.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

namespace {
constexpr int kTimeMarkerSymbol = 51;
constexpr int kTimeMarkerColour = 6, kTimeMarkerOtherColour = 7;
// The symbol's circle and cross reach 10 pixels round the position, the
// pen 2 pixels wide.
constexpr int kTimeMarkerReach = 12;
constexpr int kTimeMarkerLayer = 43;
}  // namespace

int RouteTimeMarkerColour(int route, bool routingWindowVisible, int currentSlot) {
  return routingWindowVisible && currentSlot != route ? kTimeMarkerOtherColour : kTimeMarkerColour;
}

int DrawRouteTimeMarkers(vcl::TCanvas* canvas, bool routingWindowVisible, int currentSlot) {
  if (PrimaryRoute.number == 0) RouteTimeMarker1Shown = false;
  if (!canvas) return 0;
  struct Marker {
    int route;
    const GeoPoint& position;
    bool shown;
  };
  const Marker markers[] = {{1, RouteTimeMarker1, RouteTimeMarker1Shown}, {2, RouteTimeMarker2, RouteTimeMarker2Shown}};
  int drawn = 0;
  for (const Marker& m : markers) {
    POINT p{};
    if (!m.shown || !ToScreen(m.position, &p)) continue;
    p = Shift(p);
    if (!DrawUserSymbol(canvas, kTimeMarkerSymbol, RouteTimeMarkerColour(m.route, routingWindowVisible, currentSlot), p.x,
                        p.y))
      continue;
    AddDirtyRect(p.x - kTimeMarkerReach, p.y - kTimeMarkerReach, p.x + kTimeMarkerReach, p.y + kTimeMarkerReach);
    ++drawn;
  }
  return drawn;
}

std::vector<OverlayLayer> RouteTimeMarkerLayers() {
  OverlayLayer markers;
  markers.number = kTimeMarkerLayer;
  markers.name = "route time markers";
  markers.condition = [](const OverlayPassContext&) {
    return ChartDisplay.toScreen && (RouteTimeMarker1Shown || RouteTimeMarker2Shown);
  };
  markers.draw = [](OverlayPassContext& ctx) {
    const bool visible = SWRoutingDlg && SWRoutingDlg->Visible;
    DrawRouteTimeMarkers(ctx.canvas, visible, SWRoutingMgr ? SWRoutingMgr->currentSlot() : 1);
  };
  return {markers};
}

}  // namespace kovren
