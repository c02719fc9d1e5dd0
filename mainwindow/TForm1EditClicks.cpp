// Chart clicks of the editing tools (see ChartTools.h): deleting tracks,
// lines and symbols, recolouring tracks, placing and moving symbols,
// selecting routes and lines, the two-point shapes of the line bar,
// drawing routes and lines point by point, moving, inserting and deleting
// their points, and the restart pick on the monitored route; and the right
// button's endings of these tools.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mainwindow/RouteActivation.h"
#include "mainwindow/DrawingBasics.h"
#include "chartview/MapView.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/CellEdit.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectWalk.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// A waypoint within this many pixels (absolute difference below reach + 1
// in x and in y) of the pointer is hit; a second point within kSamePlace
// pixels of the first is the same place.
constexpr int kWaypointReach = 10;
constexpr int kSamePlace = 4;
// The click that reaches this point count ends the drawing.
constexpr int kMaxClickPoints = 500;
// Waypoint numbers of a route's extra points start here.
constexpr int kFirstExtraPoint = 501;
// The symbol-moving tool's marker: symbol 60 in black.
constexpr int kHeldSymbolMarker = 60;
constexpr int kHeldSymbolColour = 6;
// A two-point shape's stored type is its shape kind plus this.
constexpr int kShapeTypeOffset = 4;
// A route made from the bearing line is not stored.
// The position line shape: the cross panel takes its typed bearing.
constexpr uint8_t kPositionLineShape = 4;
constexpr uint8_t kFirstTwoPointShape = 2;
// The monitored route's restart pick: on a leg of a route held in reverse
// order the picked index counts from the other end.
constexpr int kReversedLegPickOffset = 3;

bool NearPixel(int x, int y, int px, int py, int reach) { return std::abs(x - px) <= reach && std::abs(y - py) <= reach; }

int32_t Units(int32_t normalised) { return DegreesToUnits(nrm2deg(normalised)); }

uint32_t NowSeconds() { return static_cast<uint32_t>(DateTimeToUnixTime(util::Now(), false)); }

GeoPoint OwnShipGeo() { return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}; }

bool Pick(int code, UserObjectPickResult& result) {
  result = UserObjectPickResult{};
  return ChartToolLink.drawObjects && ChartToolLink.drawObjects(code, result) && result.picked;
}

bool PickOn(int code, uint32_t id, UserObjectPickResult& result) {
  result = UserObjectPickResult{};
  return ChartToolLink.drawObject && ChartToolLink.drawObject(code, id, result) && result.picked;
}

void ListRedraw() {
  if (ChartToolLink.listRedraw) ChartToolLink.listRedraw();
}

void FillLegTable() {
  if (WpDlg) WpDlg->FillLegTable();
}

void SelectWaypointRow(int row) {
  if (WpDlg && row >= 0 && row < WpDlg->Grid->RowCount) WpDlg->Grid->Row = row;
}

// The position dialog, while it shows, takes the keys back after a click
// that placed or picked a point, so that the next position can be typed.
void FocusPositionDialog() {
  if (PositionDlg && PositionDlg->Visible && PositionDlg->CanFocus()) PositionDlg->SetFocus();
}

}  // namespace

int RepairStoredWaypointNumbers(uint32_t routeId) {
  std::vector<int> numbers;
  ReadObjectPoints(routeId, [&](const PointRecord& p) {
    if (p.number >= 1) numbers.push_back(p.number);
    return true;
  });
  int counter = 1, first = 0;
  for (int number : numbers) {
    if (number == kFirstExtraPoint) counter = kFirstExtraPoint;
    if (number != counter) {
      if (!MoveStoredPoint(routeId, number, counter)) break;
      if (first == 0) first = counter;
    }
    ++counter;
  }
  return first;
}

// --- left button: object states, symbols, object selection --------------------------

bool TForm1::LeftEditingClick(TObject* Sender) {
  if (ObjectDeleteClick()) return true;
  if (CursorMode == kCursorRestriction) {
    if (!Shown(CRoutesDlg)) {
      CursorMode = kCursorNothing;
      ToolEditing.pending = false;
    } else if (ChartToolLink.restrictionDeleteClick && ChartToolLink.restrictionDeleteClick(BearingTools.cursorGeo)) {
      return true;
    }
  }
  if (ChartTools.trackColour) {
    UserObjectPickResult pick;
    if (Pick(kObjectPick + kObjTrack, pick)) {
      SelectedObject = IdRecord{};
      SelectedObject.type = kObjTrack;
      SelectedObject.id = pick.id;
      RecolourPickedTrack();
      RequestChartRedraw(0);
    }
    return true;
  }
  if (ToolEditing.symbolDraw) {
    PlaceSymbol();
    return true;
  }
  if (ToolEditing.symbolEdit && SymbolBtn->Down) return MoveSymbolClick();
  return ObjectSelectClick(Sender);
}

// Object states 1 (tracks), 3 (lines and the other line kinds) and 5
// (symbols): the object under the pointer is deleted.
bool TForm1::ObjectDeleteClick() {
  static constexpr int kLineDeletes[] = {303, 306, 307, 308, 309, 310};
  UserObjectPickResult pick;
  switch (CursorMode) {
    case kCursorTrack:
      Pick(kObjectDelete + kObjTrack, pick);
      return true;
    case kCursorLine:
      for (int code : kLineDeletes) Pick(code, pick);
      return true;
    case kCursorSymbol:
      Pick(kObjectDelete + kObjSymbol, pick);
      return true;
    default:
      return false;
  }
}

void TForm1::PlaceSymbol() {
  const GeoPoint at = BearingTools.cursorGeo;
  AddFixPoint(at, ToolEditing.symbol, 0, ToolEditing.symbolColour);
  // Drawn at once on both chart images and on the chart itself.
  const int symbol = ToolEditing.symbol, colour = ToolEditing.symbolColour;
  TakeUserObjectRecord(IdBuffer);  // the fix mark just stored
  TakeUserObjectViewState();
  for (TBitmap* image : MainChartImages())
    if (image) DrawUserSymbol(image->Canvas, symbol, colour, CursorPixel.x, CursorPixel.y);
  if (MapBox && MapBox->Canvas) DrawUserSymbol(MapBox->Canvas, symbol, colour, CursorPixel.x, CursorPixel.y);
  if (ChartToolLink.epButtonDown && ChartToolLink.epButtonDown()) {
    ToolEditing.symbolDraw = false;
    if (ChartToolLink.releaseEpButton) ChartToolLink.releaseEpButton();
    if (ChartToolLink.logPositionFix) ChartToolLink.logPositionFix(1, at);
    // The marked EP stays on the chart: the user symbols are shown, as an
    // EP made from lines of position shows them (it was drawn once, then
    // gone with the next redraw while the symbol button was up).
    for (TToolButton* b : {SymbolBtn, SymbolBtn2})
      if (b) b->Down = true;
    UpdateDataCopyOptions();
    RequestChartRedraw(0);
  }
}

// The symbol-moving tool: a first pick holds a symbol, the next pick puts
// it at the pointer; a click that picks nothing lets it go unchanged.
bool TForm1::MoveSymbolClick() {
  ChartTools_typ& s = ChartTools;
  UserObjectPickResult pick;
  if (!Pick(kObjectPick + kObjSymbol, pick)) {
    s.heldSymbol = 0;
    return true;
  }
  if (s.heldSymbol == 0) {
    s.heldSymbol = pick.id;
    if (MapBox && MapBox->Canvas)
      DrawUserSymbol(MapBox->Canvas, kHeldSymbolMarker, kHeldSymbolColour, CursorPixel.x, CursorPixel.y);
    BearingTools.anchorGeo = BearingTools.cursorGeo;
    if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
    UpdateDataPanels(0);
    return true;
  }
  IdRecord record;
  int rc = ReadIdRecord(kObjSymbol, s.heldSymbol, record);
  if (rc == isam::NoError) {
    record.lat1 = Units(BearingTools.cursorGeo.y);
    record.lon1 = Units(BearingTools.cursorGeo.x);
    record.kind = ToolEditing.symbolColour;
    record.time = NowSeconds();
    if (record.type == kObjSymbol) record.count = ToolEditing.symbol;
    rc = UserDb.id.ReWriteRecord(record.Encode());
  }
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("<symbol move> symbol %u not moved (%d)", s.heldSymbol, rc));
  s.heldSymbol = 0;
  RequestChartRedraw(0);
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = false;
  UpdateDataPanels(0);
  FocusPositionDialog();
  return true;
}

// Object select modes: 2 routes, 3 lines.
bool TForm1::ObjectSelectClick(TObject* Sender) {
  ChartTools_typ& s = ChartTools;
  const int mode = ObjectPickState;
  if (mode != kObjRoute && mode != kObjLine) return false;
  const bool pickButton = (btnPickRt && btnPickRt->Down) || (btnAddRt && btnAddRt->Down);
  // While the route bar's pick buttons choose from the list, a chart click
  // picks only with all routes shown for the choice (the buttons' option).
  if (mode == kObjRoute && pickButton && !Settings.show_all_routes_select) return false;
  R_typ& route = *ActiveRoute;
  UserObjectPickResult pick;
  bool picked = false;
  if (mode == kObjRoute) {
    const bool fromTrack = route.number == 0 && ChartToolLink.trackToRouteOption && ChartToolLink.trackToRouteOption();
    if (fromTrack && Pick(kObjectPick + kObjTrack, pick)) {
      // With the track-to-route option a route not yet stored is made from
      // the picked past track first: a new stored route, loaded as the one
      // edited.
      if (ChartToolLink.trackToRoute) ChartToolLink.trackToRoute(pick.id);
      picked = route.number != 0;
    } else if (Pick(kObjectSelect + kObjRoute, pick)) {
      picked = true;
      route.number = static_cast<int32_t>(pick.id);
      if (const int repaired = RepairStoredWaypointNumbers(pick.id); repaired != 0) {
        MessageBox(0, util::Format("WP %d is repaired. Check route onward from this wp!", repaired), "Warning !",
                   MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
      }
    }
    TakeSelectedRoute(picked, Sender != nullptr);
  } else if (Pick(kObjectSelect + kObjLine, pick)) {
    picked = true;
    ToolEditing.currentObjectId = pick.id;
    ObjectDrawing.objectId = pick.id;
    IdRecord line;
    if (RouteEdit.lineToolMode >= kLineToolDraw && ReadIdRecord(kObjLine, pick.id, line) == isam::NoError) {
      const int colour = line.kind > 10 ? line.kind - 10 : line.kind;
      if (colour >= 1 && colour <= 6) {
        RouteEdit.lineColour = static_cast<uint8_t>(colour);
        btnLiColour[static_cast<size_t>(colour)]->Down = true;
      }
    }
    ListRedraw();
  }
  if (picked) {
    if (DbObj) DbObj->Hide();
    ObjectPickState = 0;
    if (ChartToolLink.objectDialogSelectCleared) ChartToolLink.objectDialogSelectCleared();
    RequestChartRedraw(0);
  }
  return true;
}

// The selected route (or, with none, the route kept by the add-route
// command) becomes the shown route.
void TForm1::TakeSelectedRoute(bool picked, bool storedOrder) {
  R_typ& route = *ActiveRoute;
  if (picked && route.number != 0) {
    route.changed = 1;
    RouteDirectionForward = storedOrder ? 1 : 0;
    if (ChartToolLink.loadRoute) ChartToolLink.loadRoute(static_cast<uint32_t>(route.number), storedOrder);
    for (TSpeedButton* b : {btnPickRt, btnAddRt})
      if (b) b->Down = false;
    ToolEditing.objectEdit = false;
    if (!storedOrder) {
      const std::string caption = ChartToolLink.reverseCaption ? ChartToolLink.reverseCaption() : "";
      char* name = route.joined ? route.nameExt : route.name;
      std::string text = name;
      text += " (" + caption + ")";
      std::strncpy(name, text.c_str(), kRouteNameSize - 1);
      name[kRouteNameSize - 1] = 0;
    }
  } else if (route.number == 0 && routeToShowAgain != 0) {
    route.number = static_cast<int32_t>(routeToShowAgain);
    route.state = 1;
    LoadWeatherRoutingResult();
    FillLegTable();
  }
  ListRedraw();
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
}

// --- left button: shapes, drawing and editing ----------------------------------------

bool TForm1::LeftDrawingClick() {
  if (TwoPointShapeClick()) return true;
  R_typ* route = ActiveRoute;
  const bool routeDrawing = route && route->state == 2;
  if (routeDrawing || RouteEdit.lineToolMode == kLineToolDraw) {
    DrawingClick(routeDrawing);
    return true;
  }
  const bool routeEditing = route && route->state == 3;
  if (routeEditing || RouteEdit.lineToolMode == kLineToolEdit) {
    if (ChartPointer.livePoint > 0) DropLivePoint(routeEditing);
    else TakeLivePoint(routeEditing);
    return true;
  }
  return IndexLineClick();
}

// Circles, rectangles, position lines and current arrows: two clicks each.
bool TForm1::TwoPointShapeClick() {
  const bool lineTool = ToolEditing.objectEdit && RouteEdit.lineToolMode == kLineToolDraw;
  if (!Shown(LineBar) || !lineTool || RouteEdit.lineKind < kFirstTwoPointShape) return false;
  BearingTools_typ& t = BearingTools;
  int32_t& counter = RouteEdit.editPointIndex;
  if (counter == 0) {
    ++counter;
    t.anchorGeo = t.cursorGeo;
    t.anchorPixel = CursorPixel;
    if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
    if (RouteEdit.lineKind == kPositionLineShape) ShowCrossPanel();
    FocusPositionDialog();
    return true;
  }
  if (NearPixel(CursorPixel.x, CursorPixel.y, t.anchorPixel.x, t.anchorPixel.y, kSamePlace)) return true;
  ++counter;
  StoreTwoPointShape();
  counter = 0;
  t.crossPanelShown = false;
  FocusPositionDialog();
  return true;
}

void TForm1::StoreTwoPointShape() {
  BearingTools_typ& t = BearingTools;
  const uint8_t colour = RouteEdit.lineColour;
  IdBuffer = IdRecord{};
  IdBuffer.type = static_cast<uint16_t>(RouteEdit.lineKind + kShapeTypeOffset);
  IdBuffer.id = AllocateUserObjectId(IdRangeForType(IdBuffer.type));
  IdBuffer.lat1 = Units(t.anchorGeo.y);
  IdBuffer.lon1 = Units(t.anchorGeo.x);
  IdBuffer.lat2 = Units(t.cursorGeo.y);
  IdBuffer.lon2 = Units(t.cursorGeo.x);
  IdBuffer.time = NowSeconds();
  IdBuffer.kind = colour;
  float distance = 0;
  double bearing = 0;
  RhumbBearingDistance(distance, bearing, t.cursorGeo, t.anchorGeo);
  IdBuffer.length = static_cast<uint16_t>(std::lround(bearing * 10));
  const int rc = IdBuffer.id != 0 ? UserDb.id.AddRecord(IdBuffer.Encode()) : isam::NoError + 1;
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<line bar> shape of type %u not stored (%d)", IdBuffer.type, rc));
    return;
  }
  ++ChartTools.objectsAdded;
  ChartTools.lastShapeId = IdBuffer.id;
  // A colour the symbol dialog's colour filter hides is shown from now on.
  UserObjectSelection_typ& filter = UserObjectSelection;
  const uint8_t bit = static_cast<uint8_t>(1u << (colour - 1));
  if (colour >= 1 && colour <= 6 && (!filter.byColour || !(filter.colours & bit))) {
    filter.byColour = true;
    filter.colours |= bit;
    StoreUserObjectSelection();
    RequestChartRedraw(0);
  }
  TakeUserObjectRecord(IdBuffer);
  TakeUserObjectViewState();
  for (TBitmap* image : MainChartImages())
    if (image) DrawUserObject(image->Canvas, &t.anchorGeo, 0, 0, colour, IdBuffer.type, &t.cursorGeo);
  SelectedObject = IdBuffer;
  if (ChartClickLink.showObjectInformation) ChartClickLink.showObjectInformation(-1);
}

// One point of the route or line being drawn.
void TForm1::DrawingClick(bool route) {
  BearingTools_typ& t = BearingTools;
  int32_t& counter = RouteEdit.editPointIndex;
  if (counter > 0 && NearPixel(CursorPixel.x, CursorPixel.y, t.anchorPixel.x, t.anchorPixel.y, kSamePlace)) return;
  ++counter;
  if (counter >= kMaxClickPoints) {
    // The drawing ends here instead of taking one more point.
    if (route) RtOkExecute(nullptr);
    else LiOkExecute(nullptr);
    return;
  }
  if (route) {
    DrawRoutePoint();
  } else {
    if (AddUserObjectPoint(t.cursorGeo, kObjLine, false)) ToolEditing.currentObjectId = ObjectDrawing.objectId;
    else --counter;
    ListRedraw();
    RequestChartRedraw(0);
  }
  t.anchorPixel = CursorPixel;
  t.anchorGeo = t.cursorGeo;
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
  UpdateDataPanels(0);
}

void TForm1::DrawRoutePoint() {
  R_typ& r = *ActiveRoute;
  const int counter = RouteEdit.editPointIndex;
  if (!AddUserObjectPoint(BearingTools.cursorGeo, kObjRoute, false)) {
    --RouteEdit.editPointIndex;
    return;
  }
  r.wp[counter - 1].screenX = CursorPixel.x;
  r.wp[counter - 1].screenY = CursorPixel.y;
  // The slot after it is the point that follows the pointer, which is on
  // the new waypoint now (not at 0, 0 until the next move); the legs get
  // their distances, courses and turns for the table and the turn test.
  if (counter < kMaxRouteWaypoints) {
    r.wp[counter].pos = BearingTools.cursorGeo;
    r.wp[counter].screenX = CursorPixel.x;
    r.wp[counter].screenY = CursorPixel.y;
  }
  RecomputeRouteLegs();
  RequestChartRedraw(0);
  if (WpDlg) {
    TStringGrid* grid = WpDlg->Grid;
    if (grid->RowCount > r.count + 1) grid->Row = r.count + 1;
    grid->RowCount = r.count + 2;
    WpDlg->FillLegTable();
    SelectWaypointRow(counter + 1);
  }
  ListRedraw();
  ChartTools.routeZoomLevel = static_cast<int16_t>(scaleLevel);
  POINT centre{};
  const double course = counter > 1 ? r.wp[counter - 2].course : 0;
  if (Settings.route_draw_recenter_enabled && counter > 1 && ProposeAutoCentre(CursorPixel, course, &centre)) {
    if (MapView* view = mainView(); view && view->CenterAtPoint(centre)) {
      // The pointer goes back to the placed waypoint on the new picture.
      chartPicture()->movePointerToRoutePoint = true;
      ChartPointer.chartMovedSeconds = 0;
      ChartPointer.viewMovedByUser = true;
      if (AutoBtn->Down) {
        AutoBtn->Down = false;
        AutoBtn2->Down = false;
      }
    }
  }
}

bool TForm1::AddTypedRoutePoint(GeoPoint position) {
  R_typ& r = *ActiveRoute;
  if (r.state != 2) return false;
  RouteEdit.editPointIndex = r.count + 1;
  if (!AddUserObjectPoint(position, kObjRoute, false)) {
    RouteEdit.editPointIndex = r.count;
    return false;
  }
  BearingTools_typ& t = BearingTools;
  t.anchorGeo = position;
  POINT p{};
  if (mainView() && GeoToScreen(mainView(), position, &p)) t.anchorPixel = p;
  RequestChartRedraw(0);
  ListRedraw();
  if (WpDlg) {
    TStringGrid* grid = WpDlg->Grid;
    if (grid->Row > r.count + 1) grid->Row = r.count + 1;
    grid->RowCount = r.count + 2;
    if (WpDlg->Visible && WpDlg->CanFocus()) WpDlg->SetFocus();
  }
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
  UpdateDataPanels(0);
  return true;
}

// Editing without a live point: a waypoint near the pointer, else a leg or
// point of the edited route or line, becomes the live point.
void TForm1::TakeLivePoint(bool route) {
  ChartPointer_typ& p = ChartPointer;
  R_typ& r = *ActiveRoute;
  if (route) {
    for (int i = 0; i < r.count && i < kMaxRouteWaypoints; ++i) {
      const WP_typ& w = r.wp[i];
      if (!NearPixel(w.screenX, w.screenY, CursorPixel.x, CursorPixel.y, kWaypointReach)) continue;
      if (FollowedRouteWaypointLocked(i)) return;
      p.livePoint = i + 1;
      RequestChartRedraw(0);
      if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
      SelectWaypointRow(i + 1);
      BearingTools.anchorGeo = w.pos;
      ListRedraw();
      return;
    }
  }
  const uint32_t id = route ? static_cast<uint32_t>(r.number) : ObjectDrawing.objectId;
  UserObjectPickResult pick;
  if (PickOn(kObjectSelect + (route ? kObjRoute : kObjLine), id, pick)) {
    const int k = pick.waypoint;
    if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
    if (route && FollowedRouteWaypointLocked(k + 1)) return;
    if (pick.nearLeg) {
      BearingTools.anchorGeo = BearingTools.cursorGeo;
      RenumberStoredWaypoints(k + 1, true);
      p.livePoint = k + 2;
      ++RouteEdit.editPointIndex;
      if (route) InsertedWaypointInTable(k);
    } else {
      p.livePoint = k + 1;
    }
    if (route && !RouteDirectionForward) p.livePoint = r.count - k;
    if (route) {
      FillLegTable();
      SelectWaypointRow(p.livePoint);
    }
    RequestChartRedraw(0);
    MapBoxMouseMove(nullptr, TShiftState(), CursorPixel.x + 1, CursorPixel.y);
    FocusPositionDialog();
  }
  ListRedraw();
  const int live = p.livePoint;
  if (route && live > 0 && live <= kMaxRouteWaypoints) BearingTools.anchorGeo = r.wp[live - 1].pos;
}

// A waypoint inserted after index k: the route table's slot, the ETA
// target after it and the count follow.
void TForm1::InsertedWaypointInTable(int k) {
  R_typ& r = *ActiveRoute;
  ChartPointer_typ& p = ChartPointer;
  if (p.etaTarget > k) {
    ++p.etaTarget;
    p.etaEnd = p.etaTarget;
  }
  if (r.count < kMaxRouteWaypoints) {
    // RenumberStoredWaypoints moved the slots after it up in stored order.
    const int slot = RouteDirectionForward ? k + 1 : r.count - (k + 1);
    if (slot >= 0 && slot < kMaxRouteWaypoints) r.wp[slot].pos = BearingTools.cursorGeo;
    ++r.count;
  }
}

// Editing a copy of the followed route: the waypoints from one before to
// one after the to-waypoint, and the second after it once the autopilot
// has confirmed that it steers the track (track stage 2), cannot be taken.
bool TForm1::FollowedRouteWaypointLocked(int index) const {
  if (!routeEditCopy) return false;
  const int to = RouteMon.toWaypoint;
  if (index >= to - 1 && index <= to + 1) return true;
  return Autopilot.np5500TrackStage == 2 && index == to + 2;
}

// Editing with a live point: the click drops it at the pointer.
void TForm1::DropLivePoint(bool route) {
  ChartPointer_typ& p = ChartPointer;
  R_typ& r = *ActiveRoute;
  if (route && Shown(WpErrPanel)) return;
  const int live = p.livePoint;
  const uint32_t id = route ? static_cast<uint32_t>(r.number) : ObjectDrawing.objectId;
  const bool storedOrder = !route || RouteDirectionForward;
  const int number = storedOrder ? live : r.count - live + 1;
  const GeoPoint at = BearingTools.cursorGeo;
  PointRecord point;
  int rc = ReadPointRecord(id, static_cast<uint16_t>(number), point);
  if (rc == isam::NoError) {
    point.lat = Units(at.y);
    point.lon = Units(at.x);
    if (route && live - 1 < kRouteSlots) point.w[kPtLegType] = r.wp[live - 1].legKind;
    rc = UserDb.point.ReWriteRecord(point.Encode());
  }
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("<edit> point %u/%d not moved (%d)", id, number, rc));
  if (route && live >= 2 && live - 2 < kRouteSlots) {
    const int before = storedOrder ? number - 1 : number + 1;
    if (ReadPointRecord(id, static_cast<uint16_t>(before), point) == isam::NoError) {
      point.w[kPtLegType] = r.wp[live - 2].legKind;
      UserDb.point.ReWriteRecord(point.Encode());
    }
  }
  if (route && live <= kMaxRouteWaypoints) {
    WP_typ& w = r.wp[live - 1];
    w.pos = at;
    w.screenX = CursorPixel.x;
    w.screenY = CursorPixel.y;
    ChartTools.routeZoomLevel = static_cast<int16_t>(scaleLevel);
    DeleteIndexLinesAt(static_cast<uint32_t>(r.number), live - 1);
  } else if (!route && live >= 1 && static_cast<size_t>(live) <= ToolPreview.editPoints.size()) {
    ToolPreview.editPoints[static_cast<size_t>(live - 1)] = CursorPixel;
  }
  p.livePoint = -1;
  RequestChartRedraw(0);
  FillLegTable();
  ListRedraw();
  BearingTools.anchorGeo = OwnShipGeo();
}

// The stored parallel index lines of route `routeId` on the legs that
// start at waypoint `index` or the one before it.
void TForm1::DeleteIndexLinesAt(uint32_t routeId, int index) {
  std::vector<uint32_t> doomed;
  std::array<uint8_t, kIdRecordSize> buffer{};
  std::array<uint8_t, 6> key{};
  key[0] = static_cast<uint8_t>(kObjRouteAttached);
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.type != kObjRouteAttached) break;
    if (r.time == routeId && (r.kind == index || r.kind + 1 == index)) doomed.push_back(r.id);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  for (uint32_t id : doomed) DeleteUserObject(kObjRouteAttached, id);
}

// --- the monitored route's restart pick ----------------------------------------------

bool TForm1::RouteRestartClick() {
  R_typ& r = PrimaryRoute;
  if (!monitorRestartRequested || r.state != 1) return false;
  UserObjectPickResult pick;
  if (!Pick(kObjectPick + kObjRoute, pick)) return false;
  int k = pick.waypoint;
  if (pick.nearLeg && !RouteDirectionForward) k = r.count - k - kReversedLegPickOffset;
  if (k < 0 || k >= r.count) return true;
  // The waypoints before k go; the own ship becomes the first waypoint.
  const int kept = r.count - k;
  // Waypoint k moves to index 1: down for k above 1, up by one for k = 0.
  if (k >= 1) {
    for (int i = 0; i < kept && i + 1 < kMaxRouteWaypoints; ++i) r.wp[i + 1] = r.wp[i + k];
  } else {
    for (int i = std::min(kept, kMaxRouteWaypoints - 1) - 1; i >= 0; --i) r.wp[i + 1] = r.wp[i];
  }
  r.wp[0].pos = OwnShipGeo();
  r.wp[0].screenX = OwnShipPixel.x;
  r.wp[0].screenY = OwnShipPixel.y;
  r.count = std::min(kept + 1, kMaxRouteWaypoints);
  if (pick.nearLeg) {
    r.wp[1].pos = BearingTools.cursorGeo;
    r.wp[1].screenX = CursorPixel.x;
    r.wp[1].screenY = CursorPixel.y;
  }
  const int legs = pick.nearLeg ? 2 : 1;
  for (int i = 0; i < legs && i + 1 < r.count; ++i) {
    float distance = 0;
    double course = 0;
    RhumbBearingDistance(distance, course, r.wp[i + 1].pos, r.wp[i].pos);
    r.wp[i].rlDistance = distance;
    r.wp[i].course = static_cast<float>(course);
  }
  r.changed = 1;
  ActiveRoute = &PrimaryRoute;
  CheckRoute();
  ChartTools.waypointDialogEditState = 2;
  ChartPointer.etaTarget = r.count - 1;
  monitorRestartRequested = false;
  return true;
}

// --- right button -------------------------------------------------------------------

// Before the query is switched off: the route generator's point states,
// route selection, the symbol tools, route and line finishing, the bearing
// list's re-anchor and the calculator's LOP move.
bool TForm1::RightToolBeforeQuery(POINT click) {
  ChartTools_typ& s = ChartTools;
  ChartToolHooks& link = ChartToolLink;
  if (s.restrictionPoint > 0 || CursorMode == kCursorRestriction) {
    s.restrictionPoint = -1;
    if (CursorMode == kCursorRestriction) CursorMode = kCursorNothing;
    if (link.routeGeneratorButtonsUp) link.routeGeneratorButtonsUp();
    if (link.routeGeneratorControls) link.routeGeneratorControls();
    return true;
  }
  if (ObjectPickState == kObjRoute) {
    if (CursorMode == kCursorRoute) RtOkExecute(nullptr);
    else HandleChartClick(nullptr, mbLeft, TShiftState(), click.x, click.y);
    return true;
  }
  if (ToolEditing.symbolDraw || ToolEditing.symbolEdit || CursorMode == kCursorSymbol) {
    btnSyOk->Down = true;
    SyOkExecute(btnSyOk);
    return true;
  }
  R_typ* route = ActiveRoute;
  if ((route && route->state == 2) || (CursorMode == kCursorRoute && ToolEditing.objectEdit)) {
    RtOkExecute(nullptr);
    return true;
  }
  // Line drawing (two-point shapes included) and line delete.
  const bool lineTool = RouteEdit.lineToolMode == kLineToolDraw || CursorMode == kCursorLine;
  if ((Shown(LineBar) && lineTool) || ObjectPickState == kObjLine) {
    btnLiOk->Down = true;
    LiOkExecute(btnLiOk);
    return true;
  }
  if (link.reanchorDown && link.reanchorDown()) {
    if (link.releaseReanchor) link.releaseReanchor();
    return true;
  }
  if (link.movingLop && link.movingLop()) {
    if (link.releaseLopButtons) link.releaseLopButtons();
    return true;
  }
  return false;
}

// After the query is switched off: track modes, point deletion, the
// select mode, the bearing tool, the data area, index lines and the
// waypoint-check range.
bool TForm1::RightToolAfterQuery(POINT click, bool ownShipHit) {
  ChartTools_typ& s = ChartTools;
  if (s.trackColour || s.trackCut || CursorMode == kCursorTrack) {
    s.trackColour = s.trackCut = false;
    if (CursorMode == kCursorTrack) CursorMode = kCursorNothing;
    ToolEditing.pending = false;
    return true;
  }
  R_typ* route = ActiveRoute;
  if (route && route->state == 3 && ChartPointer.livePoint <= 0) {
    if (route->number != kUnstoredRoute) DeleteWaypointsAtPointer();
    return true;
  }
  if (RouteEdit.lineToolMode == kLineToolEdit && ChartPointer.livePoint <= 0) {
    UserObjectPickResult pick;
    if (PickOn(kObjectSelect + kObjLine, ObjectDrawing.objectId, pick)) {
      RenumberStoredWaypoints(pick.waypoint + 1, false);
      RequestChartRedraw(0);
    }
    ListRedraw();
    return true;
  }
  if (ObjectPickState >= 1 && RouteEdit.lineToolMode != kLineToolEdit) {
    ObjectPickState = 0;
    if (ChartToolLink.objectDialogSelectCleared) ChartToolLink.objectDialogSelectCleared();
    return true;
  }
  if (BearingToolRightClick(click, ownShipHit)) return true;
  // The area being drawn for the data page ends (back to copy in).
  if (DataAreaRightClick()) return true;
  if (btnRtIndex && btnRtIndex->Down) {
    UserObjectPickResult pick;
    Pick(kObjectDelete + kObjRouteAttached, pick);
    return true;
  }
  return WaypointCheckRangeClick();
}

// Every waypoint of the edited route near the pointer is deleted.
void TForm1::DeleteWaypointsAtPointer() {
  R_typ& r = *ActiveRoute;
  ChartPointer_typ& p = ChartPointer;
  bool deleted = false;
  for (int i = std::min(r.count, kMaxRouteWaypoints) - 1; i >= 0; --i) {
    const WP_typ& w = r.wp[i];
    if (!NearPixel(w.screenX, w.screenY, CursorPixel.x, CursorPixel.y, kWaypointReach)) continue;
    RenumberStoredWaypoints(i + 1, false);
    if (p.etaTarget > i) {
      --p.etaTarget;
      p.etaEnd = p.etaTarget;
    }
    --r.count;
    if (RouteEdit.editPointIndex > 0) --RouteEdit.editPointIndex;
    p.livePoint = i + 1;
    RequestChartRedraw(0);
    p.livePoint = -1;
    deleted = true;
  }
  if (deleted) FillLegTable();
  ListRedraw();
}

}  // namespace kovren
