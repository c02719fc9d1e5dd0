// The mouse over the main chart and the overview: the pointer's pixel and
// position, what it rests on (lights, waypoints of the monitored route,
// line labels), the live drawings that follow it, the readouts, whether
// the overlays must be redrawn, the auto-hidden toolbars and data panel;
// and the overview's zoom clicks.
#include <cstdlib>
#include <vector>

#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "routes/RouteEditorLink.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/ToolPreviews.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "sensors/RouteLink.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

ChartPointer_typ ChartPointer;
ChartClickHooks ChartClickLink;

namespace {

// The chart cursor the 100 ms timer shows while a chart object is moved.
constexpr TCursor kMoveCursor = 8;
// Pixels from the screen's right edge where the hidden data panel comes
// back, and the margin the pointer must pass to hide it again.
constexpr int kDataPanelEdge = 30;
constexpr int kDataPanelHysteresis = 10;
// The side toolbar comes back when the pointer is this near the left edge.
constexpr int kSideToolbarEdge = 30;
// The logo under the side toolbar only on screens taller than this.
constexpr int kLogoScreenHeight = 1199;

bool Near(int x, int y, int px, int py) { return std::abs(x - px) < kHoverReach && std::abs(y - py) < kHoverReach; }

bool RouteIndexValid(const R_typ* r, int index) { return r && index >= 0 && index < kMaxRouteWaypoints; }

// Point `index` of the user line's pixel points takes `pixel`; the point
// after the last one extends the line. False for any other index.
bool SetLinePoint(int index, POINT pixel) {
  std::vector<POINT>& points = ToolPreview.editPoints;
  if (index < 0 || static_cast<size_t>(index) > points.size()) return false;
  if (static_cast<size_t>(index) == points.size())
    points.push_back(pixel);
  else
    points[static_cast<size_t>(index)] = pixel;
  return true;
}

}  // namespace

void TForm1::MapBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The click works on the pointer's pixel and position: a press at a
  // pixel the pointer's last move did not report is taken as a move there
  // first, so that what the click places lands where it was made.
  if (X != CursorPixel.x || Y != CursorPixel.y) MapBoxMouseMove(Sender, Shift, X, Y);
  HandleChartClick(Sender, Button, Shift, X, Y);
}

void TForm1::MapBoxMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  NoteOperatorActivity(0);
  WeatherChartMoved();
}

void TForm1::MiniBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  MiniChartClick(Sender, Button, Shift, X, Y);
}

void TForm1::MiniBoxMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  NoteOperatorActivity(0);
  WeatherChartMoved();
}

void TForm1::MiniChartClick(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  MapView* view = overview();
  if (!view || AcknowledgeAlarms(true, false, 0) || MiniPanel->Height < 11) return;
  if (Button == mbRight && overviewScaleLevel > kOverviewMaxZoomOutLevel) return;
  if (Button == mbLeft && overviewScaleLevel < kOverviewMinZoomInLevel) return;
  const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
  view->CenterAt(&own);
  if (Button == mbMiddle) return;
  overviewScaleLevel += Button == mbLeft ? -1 : 1;
  UpdateOverviewScale();
}

void TForm1::MapBoxMouseMove(TObject*, TShiftState, int X, int Y) {
  if ((X == CursorPixel.x && Y == CursorPixel.y) || X > ScreenWidth || !ChartsReady) return;
  ChartPointer_typ& p = ChartPointer;
  BearingTools_typ& tools = BearingTools;
  if (std::abs(X - CursorPixel.x) > 1 || std::abs(Y - CursorPixel.y) > 1) {
    NoteOperatorActivity(0);
    p.mouseMoved = true;
  }
  Notices().UpdateHint(X, Y, MapBox);
  // Back on the chart: the scale panels lose their button look.
  if (zoomPanelHover) {
    zoomPanelHover = false;
    UpdateScaleStatus(false);
  }
  // The pointer is the chart's again (the route editor's grid sets 2).
  CursorOwner = 0;
  CursorPixel = POINT{X, Y};
  pointerX = X;
  pointerY = Y;
  if (MapView* view = mainView()) ScreenToGeo(view, CursorPixel, &tools.cursorGeo);
  if (ChartClickLink.weatherPoint) ChartClickLink.weatherPoint(tools.cursorGeo, false);

  // The leg being drawn follows the pointer: the slot after the last
  // placed waypoint takes it.
  R_typ* route = ActiveRoute;
  if (route && route->state == 2 && RouteIndexValid(route, RouteEdit.editPointIndex)) {
    const int k = RouteEdit.editPointIndex;
    route->wp[k].pos = tools.cursorGeo;
    route->wp[k].screenX = X;
    route->wp[k].screenY = Y;
    if (ChartClickLink.waypointRowChanged) {
      ChartClickLink.waypointRowChanged(k);
      if (k > 0) ChartClickLink.waypointRowChanged(k - 1);
    }
  }
  // A user line being drawn: its next point follows the pointer.
  if (RouteEdit.lineToolMode == 2) SetLinePoint(RouteEdit.editPointIndex, CursorPixel);
  if (ChartClickLink.tideValues) ChartClickLink.tideValues();
  ShowCursorPosition(tools.cursorGeo.x, tools.cursorGeo.y);

  // What the pointer rests on.
  p.hoveredLight = -1;
  RouteEdit.hoverWaypoint = -1;
  UpdateHoverLightList(X, Y);
  for (int index : hoverLightList) {
    p.hoveredLight = index;
    p.lightOrLabelHoverChanged = true;
  }
  if (scaleLevel < kWaypointHoverLevels && PrimaryRoute.state == 1) {
    for (int i = 0; i < PrimaryRoute.count && i < kMaxRouteWaypoints; ++i) {
      const WP_typ& w = PrimaryRoute.wp[i];
      if (!Near(X, Y, w.screenX, w.screenY)) continue;
      RouteEdit.hoverWaypoint = i;
      p.waypointHoverChanged = true;
    }
  }
  p.hoveredLabel = -1;
  if (scaleLevel < kLightHoverLevels) {
    for (size_t i = 0; i < InfoLabelList.size(); ++i) {
      if (!Near(X, Y, InfoLabelList[i].x, InfoLabelList[i].y)) continue;
      p.hoveredLabel = static_cast<int>(i);
      p.lightOrLabelHoverChanged = true;
      break;
    }
  }

  // The waypoint (or line point) being moved follows the pointer; the
  // anchor is the point before it.
  const int n = p.livePoint;
  if (n > 0 && route && route->state == 3 && RouteIndexValid(route, n - 1)) {
    route->wp[n - 1].pos = tools.cursorGeo;
    route->wp[n - 1].screenX = X;
    route->wp[n - 1].screenY = Y;
    const WP_typ& before = route->wp[n > 1 ? n - 2 : n - 1];
    tools.anchorPixel = POINT{before.screenX, before.screenY};
    if (ChartClickLink.waypointRowChanged) {
      if (n > 1) ChartClickLink.waypointRowChanged(n - 2);
      ChartClickLink.waypointRowChanged(n - 1);
    }
  }
  if (n > 0 && RouteEdit.lineToolMode == 3 && SetLinePoint(n - 1, CursorPixel)) {
    const std::vector<POINT>& points = ToolPreview.editPoints;
    tools.anchorPixel = points[static_cast<size_t>(n > 1 ? n - 2 : n - 1)];
  }
  // The camera's aim point, while it follows the pointer under camera
  // control, is where the pointer is.
  if (ChartTools.cameraFollowsCursor && ckCamera && ckCamera->Checked) {
    camera.geo = tools.cursorGeo;
    camera.pixel = CursorPixel;
  }
  const bool manualUpdateFollows = ChartClickLink.manualUpdateFollows && ChartClickLink.manualUpdateFollows();
  if (manualUpdateFollows && ChartClickLink.manualUpdateCursor) ChartClickLink.manualUpdateCursor(tools.cursorGeo);

  // The overlays change with the pointer only where something follows it
  // (the bearing line from the own ship, the camera's aim point, an index
  // line being placed, a bearing of the bearing list or a line of position
  // being moved, the anchor being moved) or a hover began or ended.
  const ChartToolHooks& toolLink = ChartToolLink;
  const bool bearingFollows = BearingBtn->Down && !tools.fromPoint;
  const bool bearingMoved = toolLink.bearingBeingMoved && toolLink.bearingBeingMoved();
  const bool lopMoved = toolLink.movingLop && toolLink.movingLop();
  const bool cameraFollows = ChartTools.cameraFollowsCursor && ckCamera && ckCamera->Checked;
  bool redraw = bearingFollows || p.hoveredLight >= 0 || RouteEdit.hoverWaypoint >= 0 || cameraFollows ||
                ChartTools.indexLineState != 0 || bearingMoved || lopMoved;
  const bool anchorMoved = ChartTools.anchorHeld && toolLink.anchorMoveArmed && toolLink.anchorMoveArmed();
  if (!redraw && anchorMoved) {
    redraw = true;
  } else if (!redraw && MapBox->Cursor != crDrag && MapBox->Cursor != kMoveCursor && !manualUpdateFollows) {
    if (p.lightOrLabelHoverChanged) {
      p.lightOrLabelHoverChanged = false;
      redraw = true;
    } else if (p.waypointHoverChanged) {
      p.waypointHoverChanged = false;
      redraw = true;
    }
  }
  if (redraw) {
    ++p.overlayRedraws;
    DrawOverlays(false);
  }
  UpdateCursorBearing(true);
  AutoHideOnPointer(X, Y);
}

// The toolbars and the data panel that the "Hide" boxes let the chart
// cover come back while the pointer is near their edge.
void TForm1::AutoHideOnPointer(int X, int Y) {
  if (ckHide->Checked) {
    TToolBar* bar = UseToolBar2 ? ToolBar2 : ToolBar1;
    const int at = UseToolBar2 ? X : Y;
    const int extent = UseToolBar2 ? ToolBar2->Width : ToolBar1->Height;
    if (at > extent && bar->Visible) {
      bar->Visible = false;
      ArrangePanels();
    } else if (at < extent - 10 && !bar->Visible) {
      bar->Visible = true;
      ArrangePanels();
    }
  }
  if (ckHide2->Checked) {
    if (X < kSideToolbarEdge && !ToolBar2->Visible) {
      ToolBar2->Visible = true;
      if (ScreenHeight > kLogoScreenHeight) pnLogo->Visible = true;
      ArrangePanels();
    } else if (X > ToolBar2->Width && ToolBar2->Visible) {
      ToolBar2->Visible = false;
      pnLogo->Visible = false;
      ArrangePanels();
    }
  }
  if (ckHideX->Checked) {
    int limit = ScreenWidth - kDataPanelEdge;
    if (UseToolBar2 && !ckHide2->Checked) limit -= ToolBar2->Width;
    const bool held = AlarmOutputOn;
    if (X < limit && MainPanel->Visible) {
      if (!held && !CurrentRouteMonitorValues().trackControl) {
        MainPanel->Visible = false;
        SlavePanel->Visible = true;
      }
    } else if ((X > limit + kDataPanelHysteresis || held) && !MainPanel->Visible) {
      MainPanel->Visible = true;
      SlavePanel->Visible = false;
      if (!ToolBar1->Visible) SlavePanel->Top = ToolBar1->Height;
      ArrangePanels();
    }
  }
}

}  // namespace kovren
