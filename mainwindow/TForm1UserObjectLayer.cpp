#include <string>

#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/UserObjectLayer.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kUserObjectLayer = 41;
// The route whose line the label names while routes are chosen.
constexpr int kRouteChoice = 2;

bool RouteButtonsUp() {
  TForm1* f = Form1;
  return f && !(f->btnPickRt && f->btnPickRt->Down) && !(f->btnAddRt && f->btnAddRt->Down);
}

// The kind of object being chosen: the selection form's pick state, or a
// route while the route bar chooses one in the object list.
int ListMode() {
  if (ObjectPickState >= 1 && ObjectPickState <= 3) return ObjectPickState;
  return Form1 && Form1->routeBarMode == kRouteChoice ? kRouteChoice : 0;
}

bool LayerRuns(const OverlayPassContext& ctx) {
  if (!ctx.full || (ChartDragging && CursorMode == 0) || !DbObj) return false;
  const int mode = ListMode();
  if (mode == 0) return false;
  return mode != kRouteChoice || Settings.show_all_routes_select || RouteButtonsUp();
}

void DrawLayer(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  const int mode = ListMode();
  ResetPickState();
  DbObj->DrawObjects(canvas, kWalkPick + mode);
  const int width = ChartDisplay.viewRect.right;
  if (PickState.objectHit) {
    uint32_t id = PickState.bestId;
    if (mode == kRouteChoice && ActiveRoute) {
      id = static_cast<uint32_t>(ActiveRoute->number);
      DbObj->LoadObjectScreenPoints(canvas, id);
      AddShiftedDirtyRect(0, 0, width, width);
      ActiveRoute->number = 0;
    }
    IdRecord rec;
    const std::string name =
        ReadIdRecord(static_cast<uint16_t>(mode), id, rec) == isam::NoError && rec.name[0] ? rec.Name()
                                                                                          : util::Format("id.%d", static_cast<int>(id));
    const POINT c = CursorPixel;
    const int w = DrawBoxedLabel(canvas, c.x + 6, OverlayColour(zeza::s52::SNDG2), name, clWindow, c.y - 10);
    AddShiftedDirtyRect(c.x + 5, c.y - 10, c.x + w + 10, c.y + 15);
    return;
  }
  if (mode == kRouteChoice && PreviewRouteId > 0) {
    DbObj->LoadObjectScreenPoints(canvas, PreviewRouteId);
    AddShiftedDirtyRect(0, 30, width - 5, width - 5);
  }
}

}  // namespace

std::vector<OverlayLayer> UserObjectLayers() {
  return {{kUserObjectLayer, "user database objects", false, &LayerRuns, &DrawLayer}};
}

}  // namespace kovren
