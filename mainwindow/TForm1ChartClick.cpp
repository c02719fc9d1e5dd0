// A click on the main chart: the view's own clicks (recentring at the
// edges, notices), the tools in their order of precedence, the query and
// its pick report, the picks of own ship, targets, NAVTEX messages, the
// monitored route's waypoints, tide stations and piracy incidents, and the
// zoom-in; then the closing steps.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "mainwindow/DrawingBasics.h"
#include "chartview/AioLayers.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "charts/forms/TCM93Inspector.h"
#include "chartview/forms/TLegend.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/ChartCursor.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "platform/com/Variant.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TWpDlg.h"
#include "sensors/SensorSupervision.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "shell/TextFormats.h"
#include "targets/TargetSelection.h"

namespace kovren {

using namespace vcl;

namespace {

// The pick report's caption before the position.
constexpr const char* kPickReportCaption = "Cursor pick report at  ";
// The Auto button's picture while the view follows a click.
constexpr int kAutoFollowImage = 16;
// Radar target numbers from this one on belong to the second radar.
constexpr int32_t kSecondRadarNumbers = 3000;
// The own ship shown in the target window: its slot and kind.
constexpr uint8_t kOwnShipTargetKind = 6;
// The user database's position symbol that fixes the own position.
constexpr int32_t kPositionSymbolKind = 5;
constexpr int32_t kEpFixSymbol = 54;
// The name-base program takes positions while it answers this.
constexpr int32_t kNameBaseTakesPositions = 2;

bool Within(int x, int y, int px, int py, int reach) { return std::abs(x - px) <= reach && std::abs(y - py) <= reach; }

bool Down(const TToolButton* b) { return b && b->Down; }

int32_t To600000(int32_t normalised) { return static_cast<int32_t>(std::lround(nrm2deg(normalised) * 600000)); }

}  // namespace

bool TForm1::EdgeClick(POINT click) {
  if (!ChartCursorWanted()) {
    const TCursor cursor = MapBox->Cursor;
    return cursor >= kFirstEdgeCursor && cursor <= kLastEdgeCursor;
  }
  ChartCursorState state = GatherChartCursorState(click);
  state.moved = false;
  const ChartCursorChoice choice = ChooseChartCursor(state);
  return !choice.showRouteBar && choice.cursor >= kFirstEdgeCursor && choice.cursor <= kLastEdgeCursor;
}

void TForm1::HandleChartClick(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
  NoteOperatorActivity(0);
  if (!ChartsReady || X > ScreenWidth) return;
  if (Button == mbMiddle && AcknowledgeAlarms(true, false, 0)) return;
  ChartPointer_typ& p = ChartPointer;
  const POINT click{X, Y};
  // Near the chart's edges the cursor shows an arrow: the click moves the
  // chart there. The cursor on the chart is chosen on the 100 ms tick from
  // the last move, so a press soon after a move would find the cursor of
  // where the pointer was before (an edge arrow left from the way onto the
  // chart): whether the click is at an edge is asked for the click's own
  // pixel.
  if (EdgeClick(click)) {
    if (MapView* view = mainView(); view && view->CenterAtPoint(click)) p.chartMovedSeconds = 0;
    AutoBtn->Down = false;
    AutoBtn2->Down = false;
    p.viewMovedByUser = true;
    return;
  }
  if (Notices().Click(X, Y)) return;
  if (Button == mbLeft) MarkedPosition = BearingTools.cursorGeo;
  const bool ownShipHit = OwnShipState.ownFixWord != 0 && Within(X, Y, OwnShipPixel.x, OwnShipPixel.y, kShipHitReach);
  bool closing = false;
  switch (Button) {
    case mbLeft: closing = LeftChartClick(Sender, click, ownShipHit); break;
    case mbRight: closing = RightChartClick(click, ownShipHit); break;
    case mbMiddle: closing = MiddleChartClick(click); break;
  }
  if (!closing) return;
  // The closing steps.
  if (ChartClickLink.weatherClick) ChartClickLink.weatherClick(BearingTools.cursorGeo);
  if (Button == mbMiddle || AutoBtn->ImageIndex == kAutoFollowImage) {
    AutoBtn->Down = false;
    AutoBtn2->Down = false;
  }
  p.viewMovedByUser = true;
  // The keys go to the chart again: the focus leaves any setting field
  // for the scale panel of the tool bar shown.
  if (ToolBar1->Visible && ZoomPanel->CanFocus()) ZoomPanel->SetFocus();
  else if (ToolBar2->Visible && ZoomPanel2->CanFocus()) ZoomPanel2->SetFocus();
}

// The left button: the first branch that applies takes the click. True
// when the closing steps follow.
bool TForm1::LeftChartClick(TObject* Sender, POINT click, bool ownShipHit) {
  ChartPointer_typ& p = ChartPointer;
  ChartClickHooks& link = ChartClickLink;
  const GeoPoint cursor = BearingTools.cursorGeo;
  if (Shown(CRoutesDlg) && link.routeGeneratorPoint) link.routeGeneratorPoint(cursor);
  if (LeftToolBeforeQuery(click)) return false;
  if (Down(QueryBtn)) {
    QueryChartClick();
    return false;
  }
  if (LeftEditingClick(Sender)) return false;
  if (LeftToolClick(click, ownShipHit)) return false;
  if (NameBaseLink.TGetActive && NameBaseLink.TPut_Cursor && NameBaseLink.TGetActive() == kNameBaseTakesPositions)
    NameBaseLink.TPut_Cursor(To600000(cursor.y), To600000(cursor.x));
  if (LeftDrawingClick()) return false;
  if (TargetChartClick(click, ownShipHit)) return false;
  if (CameraAimClick()) return false;
  if (link.navtexPick && link.navtexPick(CursorPixel)) return false;
  // While route monitoring asks for a new start, a click on route 1 picks
  // it instead of an ETA waypoint.
  if (monitorRestartRequested && PrimaryRoute.state == 1) {
    if (RouteRestartClick()) return false;
  } else if (MonitoredRouteClick()) {
    return false;
  }
  if (TideStationClick()) return false;
  if (link.piracyPick && link.piracyPick(click)) return false;
  if (link.manualUpdateClick && link.manualUpdateClick(0, cursor)) {
    RequestChartRedraw(0);
    return false;
  }
  const bool drawingOrEditing = ActiveRoute && ActiveRoute->state >= 2;
  if (!drawingOrEditing && ClickLightSector(0, CursorPixel.x, CursorPixel.y)) return false;
  if (AcknowledgeAlarms(true, false, 0)) return false;
  // A click of the mouse (not one made by a key) with no tool zooms in
  // around the click.
  if (Sender && scaleLevel >= 1) {
    // The place clicked is taken before the scale changes, so the view
    // comes to rest on it at the new scale.
    MapView* view = mainView();
    GeoPoint clicked;
    const bool onChart = view && ScreenToGeo(view, click, &clicked);
    if (view) view->BeginUpdate();
    --scaleLevel;
    SetChartScaleLevel(false);
    if (onChart && view->CenterAt(&clicked)) p.chartMovedSeconds = 0;
    if (view) view->EndUpdate();
    ++p.zoomInClicks;
  }
  return true;
}

// The query (the Query button down): the user database's objects first,
// cycling through overlapping ones on repeated clicks; then the past
// track, AIS history points, overlay features and the chart's objects.
void TForm1::QueryChartClick() {
  ChartPointer_typ& p = ChartPointer;
  ChartClickHooks& link = ChartClickLink;
  const GeoPoint cursor = BearingTools.cursorGeo;
  if (AcknowledgeAlarms(true, false, 0)) return;
  if (QueryDlg) QueryDlg->Hide();
  UserObjectHit hit;
  bool waypointPicked = false;
  const struct {
    UserObjectPick category;
    bool wanted;
  } categories[] = {
      {UserObjectPick::Symbols, Down(SymbolBtn)},
      {UserObjectPick::Route1Waypoints, PrimaryRoute.number != 0},
      {UserObjectPick::Route2Waypoints, SecondaryRoute.number != 0},
      {UserObjectPick::Lines, Down(SymbolBtn) || RouteEdit.lineToolMode == 3},
      {UserObjectPick::Tracks, Down(TrackBtn)},
  };
  for (const auto& c : categories) {
    if (hit.id != 0 || !c.wanted || !link.pickUserObject) continue;
    hit = link.pickUserObject(c.category, CursorPixel, cursor);
    // The object reported last time gives the next category its turn.
    if (hit.id != 0 && hit.id == p.lastReportedId) hit = UserObjectHit{};
    if (hit.id != 0 && hit.waypoint > 0) waypointPicked = true;
  }
  p.pickedId = hit.id;
  p.pickedKind = hit.kind;
  p.pickedWaypoint = hit.waypoint;
  if (QueryDlg) QueryDlg->selection.index = -1;
  if (!waypointPicked) p.secondPoint = cursor;
  if (hit.id != 0) {
    p.lastReportedId = hit.id;
    if (hit.kind == kPositionSymbolKind && hit.symbol == kEpFixSymbol && link.epFixDown && link.epFixDown()) {
      // A fix on the position symbol: the own ship goes there and dead
      // reckoning continues from it.
      QueryBtn->Down = false;
      QueryBtn2->Down = false;
      SetOwnPosition(hit.position, -1);
      newSensorData = false;
      OwnShipState.positionMode = 2;
      if (link.positionFixed) link.positionFixed(hit.position);
    } else if (link.showObjectInformation) {
      link.showObjectInformation(-1);
    }
    return;
  }
  if (p.lastReportedId != kPastTrackReportId && PastTrackPick()) return;
  if (p.lastReportedId == p.pickedId && p.lastReportedId != 0) return;
  p.lastReportedId = 0;
  if (Down(AisBtn) && HistoryPointPick()) return;
  if (OverlayFeaturePick()) return;
  ShowPickReport();
}

bool TForm1::PastTrackPick() {
  MapView* view = mainView();
  if (!view) return false;
  for (int i = 0; i < kPastTrackPoints; ++i) {
    const PastTrackPoint_typ& sample = SettingsBlock.pastTrack[i];
    if (sample.time == 0) continue;
    POINT at{};
    if (!GeoToScreen(view, sample.pos, &at) || !Within(at.x, at.y, CursorPixel.x, CursorPixel.y, kPointPickReach))
      continue;
    if (ChartClickLink.showObjectInformation) ChartClickLink.showObjectInformation(i);
    ChartPointer.lastReportedId = kPastTrackReportId;
    ChartPointer.pickedId = 0;
    ChartPointer.pickedKind = 0;
    RequestChartRedraw(0);
    return true;
  }
  return false;
}

// The history points of the targets shown: the first one near the pointer
// opens its target.
bool TForm1::HistoryPointPick() {
  for (int slot = 0; slot < kTargetSlotCount; ++slot) {
    const Arpa_typ& t = TargetTable[slot];
    if (t.number == -1 || !IsTargetShown(slot, false, 0)) continue;
    const int count = std::min<int>(t.histCount, kHistoryPoints);
    for (int i = 1; i < count; ++i) {
      if (!Within(t.histScreen[i].x, t.histScreen[i].y, CursorPixel.x, CursorPixel.y, kPointPickReach)) continue;
      SelectedTargetIndex = slot;
      if (ChartClickLink.showTarget) ChartClickLink.showTarget();
      return true;
    }
  }
  return false;
}

bool TForm1::OverlayFeaturePick() {
  MapView* view = mainView();
  ChartClickHooks& link = ChartClickLink;
  // The main view shows the overlay when its layers are made and drawn.
  if (!view || SdkLevel() < 1 || !view->aioLayersOn() || !view->aioShown || !link.overlayInspectorExists ||
      !link.overlayInspectorExists())
    return false;
  // The overlay answers in pixels from the view's centre, y up.
  const POINT offset = view->ScreenToDevice(CursorPixel.x, CursorPixel.y);
  std::vector<AioFeature> features;
  AioFeatureId selected{};
  view->PickAioFeatures(offset, &features, &selected);
  const bool underClick = !(selected == AioFeatureId{});
  if (features.empty() || !underClick) {
    if (link.hideOverlayInspector) link.hideOverlayInspector();
    return false;
  }
  if (QueryDlg) QueryDlg->Hide();
  if (CM93Inspector) CM93Inspector->Hide();
  if (link.showOverlayFeatures) link.showOverlayFeatures(features, selected, BearingTools.cursorGeo);
  return true;
}

// The chart's objects at the pointer in the chart object inspector, at
// the bottom of the window unless it is already shown.
void TForm1::ShowPickReport() {
  const GeoPoint cursor = BearingTools.cursorGeo;
  com::Variant objects;
  if (MapView* view = mainView()) view->GetObjectsAt(&cursor, kChartPickRadius, &objects);
  if (CM93Inspector) {
    if (!CM93Inspector->Visible) {
      if (QueryDlg) QueryDlg->Hide();
      if (ChartClickLink.hideOverlayInspector) ChartClickLink.hideOverlayInspector();
      CM93Inspector->Top = Height - CM93Inspector->Height;
      CM93Inspector->Show();
    } else if (Legend && Legend->Visible && Legend->pickReport) {
      // Shown where the operator left it; the keys go to the report,
      // in the legend when that shows it.
      if (Legend->CanFocus()) Legend->SetFocus();
    } else if (CM93Inspector->CanFocus()) {
      CM93Inspector->SetFocus();
    }
    CM93Inspector->Caption = std::string(kPickReportCaption) + FormatLatLon(To600000(cursor.y), false) + "   " +
                             FormatLatLon(To600000(cursor.x), true);
  }
  ChartPointer.pickReportPoint = cursor;
  if (ChartClickLink.showChartObjects) ChartClickLink.showChartObjects(objects);
  DrawOverlays(false);
}

// Own ship and targets under the click (no tool took it). True when the
// click was taken.
bool TForm1::TargetChartClick(POINT click, bool ownShipHit) {
  if (Down(AisBtn) && ownShipHit) {
    if (CameraAimClick()) return true;
    SelectedTargetIndex = kOwnAisSlot;
    TargetTable[kOwnAisSlot].kind = kOwnShipTargetKind;
    if (ChartClickLink.showTarget) ChartClickLink.showTarget();
    return true;
  }
  bool selectedUnderClick = false;
  for (int slot = 0; slot < kTargetSlotCount; ++slot) {
    const Arpa_typ& t = TargetTable[slot];
    if (t.number == -1 || !Within(t.screenX, t.screenY, click.x, click.y, kShipHitReach)) continue;
    const bool ais = t.kind >= kTargetKindAis && t.kind <= kTargetKindAisOther && Down(AisBtn);
    const bool radar = t.kind < kTargetKindAis && ((Down(Arpa1Btn) && t.number < kSecondRadarNumbers) ||
                                                   (Down(Arpa2Btn) && t.number >= kSecondRadarNumbers));
    if (!(ais || radar || t.kind == kTargetKindPosition) || !IsTargetShown(slot, false, 0)) continue;
    // The camera's target and aim point count only under camera control.
    const bool cameraOn = camera.controlPresent && ckCamera && ckCamera->Checked;
    if (cameraOn && slot == camera.targetIndex) {
      // The camera target clicked again: the aim point follows the
      // pointer once more.
      camera.targetIndex = camera.secondIndex = -1;
      camera.caption.clear();
      camera.secondText.clear();
      ChartTools.cameraChanged = true;
      ChartTools.cameraFollowsCursor = true;
      return true;
    }
    if (cameraOn && ChartTools.cameraFollowsCursor) {
      camera.targetIndex = slot;
      ChartTools.cameraFollowsCursor = false;
      ChartTools.cameraChanged = true;
      SelectedTargetIndex = slot;
      if (ChartClickLink.showTarget) ChartClickLink.showTarget();
      return true;
    }
    if (slot == SelectedTargetIndex) {
      // A second click on stacked targets goes on to the next one.
      selectedUnderClick = true;
      continue;
    }
    SelectedTargetIndex = slot;
    if (ChartClickLink.showTarget) ChartClickLink.showTarget();
    return true;
  }
  if (!selectedUnderClick) return false;
  if (ChartClickLink.showTarget) ChartClickLink.showTarget();
  return true;
}

// A waypoint of the monitored route near the pointer: from the
// to-waypoint on it becomes the waypoint whose ETA the panel shows.
bool TForm1::MonitoredRouteClick() {
  if (PrimaryRoute.state != 1) return false;
  ChartPointer_typ& p = ChartPointer;
  for (int i = 0; i < PrimaryRoute.count && i < kMaxRouteWaypoints; ++i) {
    const WP_typ& w = PrimaryRoute.wp[i];
    if (!Within(w.screenX, w.screenY, CursorPixel.x, CursorPixel.y, kPointPickReach)) continue;
    if (i >= RouteMon.toWaypoint) {
      p.etaTarget = i;
      RouteMon.etaWaypoint = i;
      RequestChartRedraw(0);
    }
    p.etaEnd = p.etaTarget;
    if (Shown(WpDlg) && ActiveRoute == &PrimaryRoute && ChartClickLink.selectWaypointRow)
      ChartClickLink.selectWaypointRow(p.etaTarget);
    if (ChartClickLink.etaListChanged) ChartClickLink.etaListChanged();
    return true;
  }
  return false;
}

// A tide or stream station near the pointer opens in the tide window.
bool TForm1::TideStationClick() {
  MapView* view = mainView();
  if (!view || !ChartClickLink.showTideStation) return false;
  const GeoPoint cursor = BearingTools.cursorGeo;
  SpecialSearch station;
  std::vector<ObjectKey> others;
  if (view->GetObjectsNear(&cursor, kChartPickRadius, &station, &others) != 1) return false;
  ChartClickLink.showTideStation(station);
  return true;
}

// The right button: tool endings, the query switched off, light sectors,
// the manual-update window, the alerts, then the zoom-out.
bool TForm1::RightChartClick(POINT click, bool ownShipHit) {
  ChartClickHooks& link = ChartClickLink;
  const GeoPoint cursor = BearingTools.cursorGeo;
  if (Shown(CRoutesDlg) && link.routeGeneratorPoint) link.routeGeneratorPoint(cursor);
  if (RightToolBeforeQuery(click)) return false;
  if (Down(QueryBtn)) {
    QueryBtn->Down = false;
    QueryBtn2->Down = false;
    if (CM93Inspector) CM93Inspector->Hide();
    if (link.hideOverlayInspector) link.hideOverlayInspector();
    if (QueryDlg) QueryDlg->Hide();
    if (link.queryEnded) link.queryEnded();
    RequestChartRedraw(0);
    return false;
  }
  if (RightToolAfterQuery(click, ownShipHit)) return false;
  if (ClickLightSector(1, CursorPixel.x, CursorPixel.y)) return false;
  if (link.manualUpdateClick && link.manualUpdateClick(1, cursor)) return false;
  if (AcknowledgeAlarms(true, false, 0)) return false;
  ZoomOutClick(click);
  return true;
}

// The middle button: the tools' uses, else the chart centred on the click.
bool TForm1::MiddleChartClick(POINT click) {
  ChartClickHooks& link = ChartClickLink;
  if (MiddleToolClick(click)) return false;
  if (Shown(CRoutesDlg) && link.routeGeneratorPoint) link.routeGeneratorPoint(BearingTools.cursorGeo);
  if (MapView* view = mainView(); view && view->CenterAtPoint(click)) ChartPointer.chartMovedSeconds = 0;
  // The user objects window's list sorted by distance from the chart's
  // centre is collected again for the new centre.
  if (DbObj && DbObj->Visible && DbObj->rbSort->Checked && DbObj->lbListObj->Items->Count > 0)
    DbObj->listDirty = true;
  return true;
}

}  // namespace kovren
