// Chart clicks of the navigation and pointing tools (see ChartTools.h):
// the anchor plot, area selection for the data copy and the weather
// download, the route generator's restriction lines, lines of position,
// the bearing list and the calculator's LOP moves, the bearing tool (left,
// right and middle button), parallel index lines, the waypoint-check range
// of route 1, the camera aim point and the zoom-out click.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "mainwindow/RouteActivation.h"
#include "mainwindow/DrawingBasics.h"
#include "chartview/MapView.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

ChartTools_typ ChartTools;
ChartToolHooks ChartToolLink;

namespace {

// A tool point within this many pixels (absolute difference below reach + 1
// in x and in y) is hit.
constexpr int kToolReach = 10;
// The bearing tool's ends snap to a drawn light within this many pixels.
constexpr int kLightSnapReach = 19;
// Own-ship speed above which the bearing tool shows the ETA or CPA panel.
constexpr double kMovingKnots = 1.0;
// A route made from the bearing line is not stored.
// The interface message that asks to make a route of the bearing line.
constexpr int kBearingRouteMessage = 23;
// Index line records and the countdown of the station data change.
constexpr uint16_t kIndexLineKind = kObjRouteAttached;
constexpr uint16_t kTransferWaiting = 27;
constexpr int kDataChangeSeconds = 3600;
// The scale levels the zoom-out click steps through, and the Auto
// button's picture while it keeps the own ship in view.
constexpr int kZoomOutLevels = 20;
constexpr int kAutoKeepsShipImage = 34;

bool Within(POINT a, int x, int y, int reach = kToolReach) {
  return std::abs(a.x - x) <= reach && std::abs(a.y - y) <= reach;
}

void SetCaption(TLabel* label, const char* text) {
  if (label) label->Caption = text;
}

int32_t ToolUnits(int32_t normalised) { return DegreesToUnits(nrm2deg(normalised)); }

GeoPoint ToolOwnShipGeo() { return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}; }

// The interface message `index` of the language file ([Messages]); a
// missing text is empty.
std::string InterfaceMessage(int index) {
  util::TIniFile ini(LanguageFilePath());
  return ini.ReadString("Messages", std::to_string(index), "");
}

}  // namespace

// --- pure rules ---------------------------------------------------------------------

void StepWaypointCheckRange(int i, int etaTarget, int32_t* first, int32_t* last) {
  int32_t& f = *first;
  int32_t& l = *last;
  if (f < 0) {
    f = i;
    l = etaTarget;
  } else if (l < 0 || l == etaTarget) {
    l = i;
  } else if (l < i) {
    l = i;
  } else if (i < f) {
    f = i;
  } else if (i == f || i == l) {
    f = l = -1;
  } else if (std::abs(i - f) < std::abs(i - l)) {
    f = i;
  } else {
    // Nearer the last (or halfway): the last moves in, also when the first
    // is the ETA target, which keeps the range anchored there.
    l = i;
  }
  if (f >= 0 && f == l) f = l = -1;
  if (f >= 0 && l >= 0 && l < f) std::swap(f, l);
}

AreaLimits AreaFromCorners(const GeoPoint& a, const GeoPoint& b) {
  AreaLimits r;
  r.north = ToolUnits(std::max(a.y, b.y));
  r.south = ToolUnits(std::min(a.y, b.y));
  r.east = ToolUnits(std::max(a.x, b.x));
  r.west = ToolUnits(std::min(a.x, b.x));
  return r;
}

GeoRect WeatherAreaFromCorners(const GeoPoint& a, const GeoPoint& b) {
  GeoRect r;
  r.south = std::min(a.y, b.y);
  r.north = std::max(a.y, b.y);
  // The signed difference of the normalised longitudes wraps round the
  // circle, so its sign tells which corner lies west on the shorter way.
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(b.x) - static_cast<uint32_t>(a.x));
  r.west = d >= 0 ? a.x : b.x;
  r.east = d >= 0 ? b.x : a.x;
  return r;
}

int32_t IndexLineOffset(double bearingDeg, double legCourseDeg, double distanceNm) {
  constexpr double kPi = 3.14159265358979323846;
  return static_cast<int32_t>(100.0 * std::fabs(std::sin((bearingDeg - legCourseDeg) * kPi / 180)) * distanceNm + 0.5);
}

// --- helpers ------------------------------------------------------------------------

// The point takes the first drawn light within reach (its pixel and
// position).
void TForm1::SnapToDrawnLight(GeoPoint* geo, POINT* pixel) {
  for (int i = 0; i < lightCount && i < static_cast<int>(lights.size()); ++i) {
    const LightSectorRecord& l = lights[static_cast<size_t>(i)];
    if (!Within(*pixel, l.screenX, l.screenY, kLightSnapReach)) continue;
    *pixel = POINT{l.screenX, l.screenY};
    *geo = l.pos;
    return;
  }
}

// The cross panel beside the tool's start: right of and above it in the
// side toolbar layout, left of and below it otherwise; emptied and shown.
void TForm1::ShowCrossPanel() {
  BearingTools_typ& t = BearingTools;
  t.crossPanelPlace = UseToolBar2 ? POINT{t.anchorPixel.x + 48, t.anchorPixel.y - 30}
                                  : POINT{t.anchorPixel.x - 34, t.anchorPixel.y + 4};
  t.crossText.clear();
  t.crossPanelShown = true;
  ShowCrossPanelState();
}

// The cross panel where the tool state puts it: shown beside the tool's
// start with the typed bearing, focused when it comes up so that the
// digits go into it; its edit emptied when the tools took the number.
void TForm1::ShowCrossPanelState() {
  if (!CrossPanel) return;
  const BearingTools_typ& t = BearingTools;
  if (edCross->Text.get() != t.crossText) edCross->Text = t.crossText;
  const bool coming = t.crossPanelShown && !CrossPanel->Visible;
  if (t.crossPanelShown && (CrossPanel->Left != t.crossPanelPlace.x || CrossPanel->Top != t.crossPanelPlace.y))
    CrossPanel->SetBounds(t.crossPanelPlace.x, t.crossPanelPlace.y, CrossPanel->Width, CrossPanel->Height);
  if (CrossPanel->Visible != t.crossPanelShown) CrossPanel->Visible = t.crossPanelShown;
  if (!coming) return;
  CrossPanel->BringToFront();
  if (edCross->CanFocus()) edCross->SetFocus();
}

void TForm1::HideBearingPanels() {
  BearingTools.crossText.clear();
  BearingTools.crossPanelShown = false;
  ShowCrossPanelState();
  if (readouts.EtaPanel) readouts.EtaPanel->Visible = false;
  if (readouts.CpaPanel) readouts.CpaPanel->Visible = false;
  if (pnBrgHint) pnBrgHint->Visible = false;
}

void TForm1::SetBearingButtons(bool down, bool enabled) {
  for (TToolButton* b : {BearingBtn, BearingBtn2}) {
    b->Down = down;
    b->Enabled = enabled;
  }
  BearingTools.bearingButton = down;
}

// The drawing tools' previews follow the tools' state (each overlay pass).
void TForm1::FillToolPreviewSwitches() {
  ToolPreview_typ& p = ToolPreview;
  p.lineBarVisible = LineBar && LineBar->Visible;
  p.lineToolActive = ToolEditing.objectEdit && (RouteEdit.lineToolMode >= 2 || CursorMode == kCursorLine);
  p.symbolPlacing = ToolEditing.symbolDraw ? 1 : 0;
  p.symbolCode = ToolEditing.symbol;
  p.symbolColour = ToolEditing.symbolColour;
}

// --- left button --------------------------------------------------------------------

// Before the query: the anchor plot's move and the area selection.
// The anchor plot's move, then the area selections (the data page's area,
// the weather download area).
bool TForm1::LeftToolBeforeQuery(POINT) {
  return AnchorPlotClick() || DataAreaChartClick() || AreaSelectionClick();
}

bool TForm1::AnchorPlotClick() {
  ChartToolHooks& link = ChartToolLink;
  if (!link.anchorMoveArmed || !link.anchorMoveArmed()) return false;
  ChartTools_typ& s = ChartTools;
  if (s.anchorHeld) {
    s.anchorHeld = false;
    if (link.anchorDropped) link.anchorDropped();
    RequestChartRedraw(0);
    return true;
  }
  const POINT anchor = link.anchorPixel ? link.anchorPixel() : POINT{-9999, -9999};
  if (!Within(anchor, CursorPixel.x, CursorPixel.y)) return false;
  s.anchorHeld = true;
  RequestChartRedraw(0);
  return true;
}

bool TForm1::AreaSelectionClick() {
  if (!ToolPreview.areaPickMode) return false;
  ChartTools_typ& s = ChartTools;
  UserObjectContext& weather = UserObjectState;
  BearingTools_typ& t = BearingTools;
  int32_t& counter = RouteEdit.editPointIndex;
  const GeoRect& w = weather.weatherLimits;
  const bool limited = w.north > w.south;
  if (weather.weatherPick && counter == 0 && limited) {
    const GeoPoint c = t.cursorGeo;
    if (c.y < w.south || c.y > w.north || c.x < w.west || c.x > w.east) return true;
  }
  ++counter;
  if (counter == 1) {
    t.anchorGeo = t.cursorGeo;
    t.anchorPixel = CursorPixel;
    return true;
  }
  const AreaLimits a = AreaFromCorners(t.anchorGeo, t.cursorGeo);
  s.areaNorth = a.north;
  s.areaSouth = a.south;
  s.areaEast = a.east;
  s.areaWest = a.west;
  counter = 0;
  DrawOverlays(false);
  ToolPreview.areaPickMode = false;
  if (weather.weatherPick) {
    // The corner as the painting keeps it for the area being picked: inside
    // the permitted rectangle and no larger than the largest area.
    GeoPoint corner = t.cursorGeo;
    if (limited) {
      corner.x = std::clamp(corner.x, w.west, w.east);
      corner.y = std::clamp(corner.y, w.south, w.north);
    }
    if (weather.weatherMaxArea > 0) corner = LimitRectangleArea(t.anchorGeo, corner, weather.weatherMaxArea);
    if (ChartToolLink.setDownloadArea) ChartToolLink.setDownloadArea(WeatherAreaFromCorners(t.anchorGeo, corner));
    if (ChartToolLink.setAreaSelectMode) ChartToolLink.setAreaSelectMode(true);
  } else {
    btnDataExecuteClick(nullptr);
  }
  weather.weatherPick = false;
  return true;
}

// After the object tools: restriction lines, lines of position, the
// bearing list, the calculator's LOP moves and the bearing tool.
bool TForm1::LeftToolClick(POINT click, bool ownShipHit) {
  if (RestrictionLineClick()) return true;
  if (LopStepClick()) return true;
  ChartToolHooks& link = ChartToolLink;
  const GeoPoint cursor = BearingTools.cursorGeo;
  if (link.bearingListShown && link.bearingListShown() && link.reanchorDown && link.reanchorDown()) {
    if (link.reanchor) link.reanchor(cursor);
    return true;
  }
  if (link.lopPageShown && link.lopPageShown() && link.movingLop && link.movingLop()) {
    if (link.pickLop) link.pickLop(cursor);
    return true;
  }
  return BearingToolLeftClick(click, ownShipHit);
}

bool TForm1::RestrictionLineClick() {
  ChartTools_typ& s = ChartTools;
  BearingTools_typ& t = BearingTools;
  if (s.restrictionPoint == 1) {
    t.anchorPixel = CursorPixel;
    t.anchorGeo = t.cursorGeo;
    s.restrictionPoint = 2;
    return true;
  }
  if (s.restrictionPoint != 2) return false;
  t.endPixel = CursorPixel;
  t.endGeo = t.cursorGeo;
  const bool adding = ChartToolLink.addRestrictionDown && ChartToolLink.addRestrictionDown();
  if (Shown(CRoutesDlg) && adding && ChartToolLink.addRestriction) {
    ChartToolLink.addRestriction(t.anchorGeo, t.endGeo);
    if (ChartToolLink.routeGeneratorControls) ChartToolLink.routeGeneratorControls();
  }
  s.restrictionPoint = 1;
  return true;
}

bool TForm1::LopStepClick() {
  LopTable_typ& s = LopTable;
  BearingTools_typ& t = BearingTools;
  const int n = s.takeMode;
  if (n < 1 || n > 2 * kLopCount) return false;
  if (n <= kLopCount) {
    // The first click: the landmark, with the bearing tool held from it.
    LopAges[n - 1] = 0;
    LopPointsA[n - 1] = LopPointsB[n - 1] = t.cursorGeo;
    SetBearingButtons(true, false);
    // The bearing tool comes on with its bearing and distance readouts.
    BearingExecute(nullptr);
    readouts.eblRelative = false;
    t.fromPoint = true;
    if (MapView* view = mainView()) GeoToScreen(view, t.cursorGeo, &CursorPixel);
    t.anchorGeo = t.cursorGeo;
    t.anchorPixel = CursorPixel;
    ShowCrossPanel();
    s.takeMode = n + kLopCount;
    // Without position input the own ship is put at the chart centre and
    // dead reckoning shown, so the line has a reference.
    if (!Shown(pnDR) && !newSensorData) {
      GeoPoint centre;
      if (MapView* view = mainView(); view && ScreenToGeo(view, POINT{MapBox->Width / 2, MapBox->Height / 2}, &centre))
        SetOwnPosition(centre, -1);
      ShowDeadReckoningPanel();
    }
    return true;
  }
  // The second click: the end on the landmark's bearing line; the
  // calculator's stamping sets the take mode (Auto 2xLOP arms LOP 2).
  const int lop = n - kLopCount - 1;
  // The end on the landmark's bearing line: the click itself while the
  // tool follows the pointer (the overlay's copy in endGeo may not have
  // caught up with the pointer yet), else the typed line's end.
  LopPointsB[lop] = t.panelShown || t.endFixed ? t.endGeo : t.cursorGeo;
  SetBearingButtons(false, true);
  s.handDrawn[static_cast<size_t>(lop)] = 1;
  if (ChartToolLink.stampLopTime)
    ChartToolLink.stampLopTime(0);
  else
    s.takeMode = 0;
  // The bearing tool goes off with its readouts.
  BearingExecute(nullptr);
  HideBearingPanels();
  RequestChartRedraw(0);
  return true;
}

bool TForm1::BearingToolLeftClick(POINT, bool ownShipHit) {
  ChartTools_typ& s = ChartTools;
  BearingTools_typ& t = BearingTools;
  if (!BearingBtn->Down || s.bearingLocked) return false;
  if (AcknowledgeAlarms(true, false, 0)) return true;
  if (ownShipHit) {
    t.fromPoint = false;
    t.endFixed = false;
    t.crossText.clear();
    if (OwnShipState.ownSog > kMovingKnots) {
      TPanel* panel = Settings.show_bearing_cpa ? readouts.CpaPanel : readouts.EtaPanel;
      if (panel) {
        panel->Visible = true;
        panel->BringToFront();
      }
    }
    t.crossPanelShown = false;
    SetCaption(txBrgHintC, "Save");
    SetCaption(txBrgHintR, "Target");
  } else {
    t.fromPoint = true;
    if (Settings.show_bearing_cpa && readouts.CpaPanel && readouts.EtaPanel) {
      readouts.CpaPanel->Visible = false;
      readouts.EtaPanel->Visible = true;
      readouts.EtaPanel->BringToFront();
    }
    readouts.cursorRelative = false;
    t.anchorGeo = t.cursorGeo;
    t.anchorPixel = CursorPixel;
    SnapToDrawnLight(&t.anchorGeo, &t.anchorPixel);
    t.crossPanelPlace = UseToolBar2 ? POINT{t.anchorPixel.x + 48, t.anchorPixel.y - 30}
                                    : POINT{t.anchorPixel.x - 34, t.anchorPixel.y + 4};
    if (ChartToolLink.bearingListShown && ChartToolLink.bearingListShown()) ShowCrossPanel();
    SetCaption(txBrgHintC, "Save");
    if (!Shown(readouts.BrgPanelY)) SetCaption(txBrgHintR, "WP 2");
    RequestChartRedraw(0);
  }
  ArrangePanels();
  return true;
}

namespace {

// A stored index line picked for a copy: the painting shows it where it is
// stored until the second click, its course taken from its leg.
void FollowPickedIndexLine(uint32_t id) {
  IdRecord line;
  if (ReadIdRecord(kIndexLineKind, id, line) != isam::NoError) {
    util::OutputDebugString(util::Format("<index line> picked line %u not found", id));
    return;
  }
  RouteEdit_typ& e = RouteEdit;
  e.storedLat1 = line.lat1;
  e.storedLon1 = line.lon1;
  e.storedLat2 = line.lat2;
  e.storedLon2 = line.lon2;
  // The leg's waypoint number as the line was stored with it, else its
  // waypoint index.
  const std::string number = line.Name();
  char* end = nullptr;
  const long n = std::strtol(number.c_str(), &end, 10);
  e.storedWaypoint = static_cast<uint16_t>(!number.empty() && end && *end == '\0' && n >= 0 && n <= 0xFFFF ? n : line.kind);
  e.criticalPointMode = 2;
}

}  // namespace

// After the line and route drawing: parallel index lines.
bool TForm1::IndexLineClick() {
  if (!btnRtIndex || !btnRtIndex->Down) return false;
  ChartTools_typ& s = ChartTools;
  if (s.indexLineState == 0) {
    UserObjectPickResult pick;
    if (ChartToolLink.drawObjects && ChartToolLink.drawObjects(kObjectPick + kIndexLineKind, pick) && pick.picked) {
      s.indexLineState = 2;
      s.indexLineId = pick.id;
      FollowPickedIndexLine(pick.id);
      return true;
    }
    R_typ* route = ActiveRoute;
    if (route && route->state == 1 && ChartToolLink.drawObject &&
        ChartToolLink.drawObject(kObjectSelect + kObjRoute, static_cast<uint32_t>(route->number), pick) &&
        pick.nearLeg && pick.waypoint >= 0 && pick.waypoint < kMaxRouteWaypoints &&
        route->wp[pick.waypoint].dangerFlags == 0) {
      s.indexLineState = 1;
      s.indexWaypoint = pick.waypoint;
      // Until the second click the painting shows the new line through
      // the pointer, parallel to the picked leg.
      const WP_typ& leg = route->wp[pick.waypoint];
      RouteEdit.criticalPointMode = 1;
      RouteEdit.criticalPointCourse = leg.course;
      RouteEdit.criticalPointWaypointId = leg.srcPoint;
    }
    return true;
  }
  StoreIndexLine();
  return true;
}


// The second click of an index line: the line is stored, attached to its
// leg, with the ends the chart painting keeps for the line it shows (the
// preview through the pointer, or the picked line where it is stored).
void TForm1::StoreIndexLine() {
  ChartTools_typ& s = ChartTools;
  BearingTools_typ& t = BearingTools;
  R_typ* route = ActiveRoute;
  IdBuffer = IdRecord{};
  IdBuffer.type = kIndexLineKind;
  IdBuffer.id = AllocateUserObjectId(IdRangeForType(kIndexLineKind));
  IdBuffer.lat1 = ToolUnits(t.anchorGeo.y);
  IdBuffer.lon1 = ToolUnits(t.anchorGeo.x);
  IdBuffer.lat2 = ToolUnits(t.endGeo.y);
  IdBuffer.lon2 = ToolUnits(t.endGeo.x);
  int waypoint = s.indexWaypoint;
  if (s.indexLineState == 1 && route && waypoint >= 0 && waypoint + 1 < kMaxRouteWaypoints) {
    const WP_typ& leg = route->wp[waypoint];
    // The leg's reference position: the next waypoint when the table
    // marks the leg's own so.
    const WP_typ& ref = leg.noTurnArc ? route->wp[waypoint + 1] : leg;
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, t.cursorGeo, ref.pos);
    IdBuffer.kind = static_cast<uint16_t>(waypoint);
    IdBuffer.time = static_cast<uint32_t>(route->number);
    IdBuffer.count = static_cast<uint16_t>(std::lround(leg.course));
    IdBuffer.length = static_cast<uint16_t>(IndexLineOffset(bearing, leg.course, distance));
    IdBuffer.SetName(std::to_string(leg.srcPoint));
  } else if (s.indexLineState == 2) {
    IdRecord picked;
    if (ReadIdRecord(kIndexLineKind, s.indexLineId, picked) == isam::NoError) {
      IdBuffer.kind = picked.kind;
      IdBuffer.time = picked.time;
      IdBuffer.length = picked.length;
      IdBuffer.count = picked.count;
      waypoint = picked.kind;
    }
  }
  const int rc = IdBuffer.id != 0 ? UserDb.id.AddRecord(IdBuffer.Encode()) : isam::NoError + 1;
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<index line> not stored (%d)", rc));
  } else {
    ++s.objectsAdded;
    if (ServiceMode && route) MarkRouteForTransfer(static_cast<uint32_t>(route->number));
  }
  s.indexLineState = 0;
  RouteEdit.criticalPointMode = 0;
  RequestChartRedraw(0);
  if (route && waypoint >= 0 && waypoint < kMaxRouteWaypoints) route->wp[waypoint].ixLinked = 1;
}

void TForm1::MarkRouteForTransfer(uint32_t routeId) {
  IdRecord r;
  if (const int rc = ReadIdRecord(kObjRoute, routeId, r); rc != isam::NoError) {
    util::OutputDebugString(
        util::Format("<index line> route %u not found to mark for the other station (%d)", routeId, rc));
    return;
  }
  r.kind = kTransferWaiting;
  if (UserDb.id.ReWriteRecord(r.Encode()) != isam::NoError)
    util::OutputDebugString(util::Format("<index line> route %u not marked for the other station", routeId));
  transferHoldOffTicks = kDataChangeSeconds;
}

// The camera aim point: a click on it toggles whether it follows the
// pointer; a target clicked while it follows becomes the camera target.
bool TForm1::CameraAimClick() {
  // The aim point is on the chart only while camera control is ticked.
  if (!camera.controlPresent || !ckCamera || !ckCamera->Checked) return false;
  ChartTools_typ& s = ChartTools;
  if (!Within(camera.pixel, CursorPixel.x, CursorPixel.y)) return false;
  s.cameraFollowsCursor = !s.cameraFollowsCursor;
  if (!s.cameraFollowsCursor) {
    camera.targetIndex = -1;
    camera.secondIndex = -1;
  } else {
    camera.caption.clear();
    camera.secondText.clear();
  }
  s.cameraChanged = true;
  return true;
}

// --- right button -------------------------------------------------------------------

bool TForm1::BearingToolRightClick(POINT, bool ownShipHit) {
  ChartTools_typ& s = ChartTools;
  BearingTools_typ& t = BearingTools;
  if (!BearingBtn->Down || CalcBtn->Down || s.bearingLocked) return false;
  if (Shown(readouts.BrgPanelY)) {
    const GeoPoint origin = t.fromPoint ? t.anchorGeo : ToolOwnShipGeo();
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, t.cursorGeo, origin);
    // The set bearing and range are the click's: the panel's controls and
    // the line on the chart follow them.
    const short tenths = static_cast<short>(std::clamp(std::lround(bearing * 10), 0L, 3599L));
    readouts.eblSetting = static_cast<float>(tenths / 10.0);
    readouts.vrmSetting = distance;
    t.panelBearing = readouts.eblSetting;
    t.panelRange = distance;
    const int source = eblInputSource;
    eblInputSource = 3;  // neither control drives the other back
    udEBL->Position = tenths;
    iKnobEBL->Position = std::trunc(readouts.eblSetting);
    eblInputSource = source;
    overlayRefresh = true;
    return true;
  }
  if (!AcknowledgeAlarms(true, false, 0)) {
    if (ownShipHit) t.endFixed = t.fromPoint;
    else if (!t.fromPoint) t.endFixed = true;
    else AskRouteFromBearingLine();
  }
  t.endGeo = t.cursorGeo;
  t.endPixel = CursorPixel;
  SnapToDrawnLight(&t.endGeo, &t.endPixel);
  return true;
}

// A right click with a fixed bearing origin offers to make a route of the
// bearing line: own ship, the origin and the click.
void TForm1::AskRouteFromBearingLine() {
  SetCursorPos(MessageAnchor.x - 25, MessageAnchor.y + 60);
  const int answer = MessageBox(0, InterfaceMessage(kBearingRouteMessage), "???",
                                MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST);
  if (answer != IDYES || !ConfirmRouteDeactivate()) return;
  BearingTools_typ& t = BearingTools;
  R_typ& r = *ActiveRoute;
  const GeoPoint points[3] = {ToolOwnShipGeo(), t.anchorGeo, t.cursorGeo};
  const POINT pixels[3] = {OwnShipPixel, t.anchorPixel, CursorPixel};
  const int count = t.anchorGeo == t.cursorGeo ? 2 : 3;
  for (int i = 0; i < kRouteSlots; ++i) r.wp[i] = WP_typ{};
  for (int i = 0; i < 3; ++i) {
    WP_typ& w = r.wp[i];
    w.pos = points[i];
    w.screenX = pixels[i].x;
    w.screenY = pixels[i].y;
    w.forward = 1;
  }
  for (int i = 0; i + 1 < 3; ++i) {
    float distance = 0;
    double course = 0;
    RhumbBearingDistance(distance, course, r.wp[i + 1].pos, r.wp[i].pos);
    r.wp[i].rlDistance = distance;
    r.wp[i].course = static_cast<float>(course);
    r.wp[i].lane = static_cast<uint16_t>(Settings.wp_index_std);
  }
  r.number = kUnstoredRoute;
  r.count = count;
  t.endGeo = t.cursorGeo;
  RouteDirectionForward = 1;
  CheckRoute();
  r.changed = 1;
  r.visible = 1;
  SetBearingButtons(false, true);
  RouteBtn->Down = true;
  RouteBtn2->Down = true;
  HideBearingPanels();
  RequestChartRedraw(0);
}


bool TForm1::WaypointCheckRangeClick() {
  if (PrimaryRoute.state != 1) return false;
  ChartPointer_typ& p = ChartPointer;
  for (int i = 0; i < PrimaryRoute.count && i < kMaxRouteWaypoints; ++i) {
    const WP_typ& w = PrimaryRoute.wp[i];
    if (!Within(CursorPixel, w.screenX, w.screenY)) continue;
    if (p.etaTarget < 0) p.etaTarget = FirstActiveWaypoint();
    StepWaypointCheckRange(i, p.etaTarget, &wpCheckFirst, &wpCheckLast);
    const bool both = wpCheckFirst >= 0 && wpCheckLast >= 0;
    if (pnChkWp && pnChkWp->Visible != both) {
      pnChkWp->Visible = both;
      ArrangePanels();
    }
    if (edChkWp && edChkWp->Height != 25) edChkWp->Height = 25;
    UpdateWaypointCheckPanel(-1);
    if (ChartClickLink.etaListChanged) ChartClickLink.etaListChanged();
    RequestChartRedraw(0);
    return true;
  }
  return false;
}

// The zoom-out click: the chart centred on the click a level further out
// (or the Auto button's zoom-out while it keeps the own ship in view).
void TForm1::ZoomOutClick(POINT click) {
  if (scaleLevel >= kZoomOutLevels) return;
  if (AutoBtn->Down && AutoBtn->ImageIndex == kAutoKeepsShipImage) {
    ZoomOutBtnMouseDown(nullptr, mbLeft, TShiftState(), 0, 0);
    return;
  }
  MapView* view = mainView();
  if (!view) return;
  view->BeginUpdate();
  if (view->CenterAtPoint(click)) ChartPointer.chartMovedSeconds = 0;
  if (static_cast<uint32_t>(std::lround(view->GetScale())) == ScaleLevelTable[scaleLevel]) ++scaleLevel;
  SetChartScaleLevel(false);
  view->EndUpdate();
}

// --- middle button ------------------------------------------------------------------

bool TForm1::MiddleToolClick(POINT) {
  ChartToolHooks& link = ChartToolLink;
  const bool lopPage = link.lopPageShown && link.lopPageShown();
  POINT radar{};
  const bool radarNear = link.radarPoint && link.radarPoint(&radar) &&
                         Within(radar, CursorPixel.x, CursorPixel.y, kLightSnapReach);
  if (BearingBtn->Down && !ChartTools.bearingLocked) {
    if (BearingTools.fromPoint) {
      if (!lopPage) {
        if (link.addBearing) link.addBearing(2, 0);
        BearingTools.crossText.clear();
        BearingTools.crossPanelShown = false;
      }
    } else if (radarNear) {
      if (link.addBearing) link.addBearing(4, 0);
      RequestChartRedraw(0);
      return true;
    } else if (!lopPage && link.addBearing) {
      link.addBearing(1, 0);
    }
    RequestChartRedraw(0);
    return true;
  }
  if (lopPage && radarNear) {
    if (link.setLopFromCursor) link.setLopFromCursor(BearingTools.cursorGeo);
    RequestChartRedraw(0);
    return true;
  }
  return false;
}

}  // namespace kovren
