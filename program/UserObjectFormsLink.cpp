#include "program/UserObjectFormsLink.h"

#include <cmath>

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/DataCopy.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/Marks.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/RouteActivation.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/UserObjects.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/ReceivedUserObjects.h"
#include "routes/RouteSnapshot.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/TrackToRoute.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TTrackDlg.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "targets/table/TargetInputHooks.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/TWeatherDlg2.h"
#include "charts/forms/TCM93Inspector.h"
#include "platform/vcl/TPanel.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TQueryDlg.h"
#include "shell/StartupState.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {

// --- backups, replication, snapshot, received user objects ---
namespace {

// A date of the settings (days since 1899, local) in seconds since 1970;
// 0 for none.
uint32_t SettingsDateToUnix(double date) {
  if (date <= 0) return 0;
  const int64_t t = util::DateTimeToUnix(util::LocalToUtc(date));
  return t > 0 ? static_cast<uint32_t>(t) : 0;
}

// The display selection as the overlay pass last set it from the symbol,
// line and past-track dialogs.
void FillDisplaySelection(UserDataCopyOptions& o) {
  const UserObjectFilters& f = DrawFilters;
  o.trackWindow = {f.trackFrom, f.trackTo, f.trackAfter};
  o.objectWindow = {f.objectFrom, f.objectTo, f.objectAfter};
  o.colourMask = f.colourMask;
  o.objectsFixed = Settings.obj_sel_fixed;
}

UserDataCopyOptions OptionsOf(const UserDataCopyRequest& r) {
  UserDataCopyOptions o;
  o.deleteMode = r.deleteData;
  o.copyOut = r.writeOut;
  o.displaySelection = r.displaySelectionOnly;
  o.askOverwrite = r.toFile;
  o.limitedArea = r.limitedArea;
  o.tracks = r.tracks, o.routes = r.routes, o.symbols = r.symbols, o.lines = r.linesAndAreas;
  o.oldFormat = r.oldFormat;
  o.south = r.area.south, o.north = r.area.north, o.west = r.area.west, o.east = r.area.east;
  // The picker's date at local midnight.
  o.fromTime = SettingsDateToUnix(std::floor(r.fromDate));
  return o;
}

void InstallBackupHooks(TForm1& form) {
  UserBackupHooks& b = UserBackupLink;
  b.ftpReceivePending = [] { return Form1 && Form1->ftpReceivePending; };
  b.foreignTransfer = [] { return Form1 && Form1->foreignTransfer; };
  b.sendConfirmation = [](uint32_t id) { return Form1 && Form1->SendRouteConfirmation(id); };
  b.setReplicationCountdown = [](int ticks) {
    if (Form1) Form1->transferHoldOffTicks = ticks;
  };
  b.connectFtpClient = [] { return Form1 && Form1->ConnectFtpClient(); };
  b.clearOldFormat = [] {
    if (Form1 && Form1->ckOldFormat) Form1->ckOldFormat->Checked = false;
  };
  b.displaySelection = &FillDisplaySelection;

  form.dataCopyHooks.importUserData = [](const UserDataCopyRequest& r) {
    // The user database's confirm flag: the first protected track that the
    // copy would delete or replace says so once.
    if (r.confirmOnce) TrackDeleteArmed = true;
    ImportUserData(OptionsOf(r), r.path);
    TrackDeleteArmed = false;
  };
  form.transferHooks.importTransfer = [](const std::string& path, bool) {
    UserDataCopyOptions o;
    o.tracks = o.routes = o.symbols = o.lines = true;
    ImportUserData(o, path);
  };
  form.transferHooks.exportTransfer = [] { return WriteTransferData(false); };
  // The route the editor works on: the active route (0 when none).
  form.transferHooks.editedRouteId = [] {
    return ActiveRoute && ActiveRoute->state != 0 ? static_cast<uint32_t>(ActiveRoute->number) : 0u;
  };
  form.routeBarHooks.saveRouteSnapshot = [](const std::string& operation) {
    if (SaveRouteSnapshot(3, operation) && Form1) Form1->routeUndoAvailable = true;
  };
  form.routeBarHooks.importUserData = [](const std::string& path) {
    UserDataCopyOptions o;
    o.routes = true;
    o.singleRoute = true;
    ImportUserData(o, path);
  };
  InstallUserDataReception();
}

}  // namespace
// --- end of backups, replication, snapshot, received user objects ---

// --- route import and export, text view ---
namespace {

void InstallTextViewHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.textViewAnchor = [] {
    UserObjectFormsHooks::TextViewAnchor a;
    if (!Form1) return a;
    a.mainHeight = Form1->Height;
    a.chartBoxWidth = Form1->MapBox ? Form1->MapBox->Width.get() : Form1->Width.get();
    if (Form1->ToolBar2 && Form1->ToolBar2->Visible) a.sideToolBarWidth = Form1->ToolBar2->Width;
    return a;
  };
  h.releaseRoutePrintButton = [] {
    if (Form1 && Form1->btnPrintRt) Form1->btnPrintRt->Down = false;
  };
  h.routeImported = [](uint32_t) {
    if (!Form1) return;
    for (vcl::TSpeedButton* b : {Form1->btnPickRt, Form1->btnAddRt})
      if (b) b->Down = false;
    Form1->UpdateDataCopyOptions();
  };
  h.rememberRouteId = [](uint32_t id) {
    if (Form1) Form1->routeToShowAgain = id;
  };
  if (!Form1) return;
  // The log buttons and the data information file open the text view.
  Form1->dataCopyHooks.showTextFile = [](const TextFileRequest& r) {
    if (!DlgFileEdit) return;
    TDlgFileEdit::OpenRequest o;
    o.path = r.path;
    o.width = r.width;
    o.height = r.height;
    o.readOnly = r.readOnly;
    o.headerLines = r.headerLines;
    o.encLogMode = r.encSnapshot;
    o.routeMode = r.routeReport;
    DlgFileEdit->OpenFile(o);
  };
  // The route bar's print button: the route listing in route mode. The
  // report form shows it when there is one; without it the text view does,
  // so that the listing can still be saved, exported and printed.
  Form1->routeBarHooks.showRouteReport = [](const std::string&, const std::string& path) {
    if (!DlgFileEdit) return;
    TDlgFileEdit::OpenRequest o;
    o.path = path;
    o.width = 755;
    o.height = 400;
    o.readOnly = false;
    o.headerLines = 5;
    o.routeMode = true;
    o.show = !UserObjectFormsLink.printReport;
    DlgFileEdit->OpenFile(o);
    DlgFileEdit->routeMode = true;
  };
  Form1->routeBarHooks.hideRouteReport = [] {
    if (UserObjectFormsLink.hideReport) UserObjectFormsLink.hideReport();
    if (DlgFileEdit && DlgFileEdit->Visible) DlgFileEdit->Hide();
  };
}

}  // namespace
// --- end of route import and export, text view ---


namespace {

// --- drawing and picking walk ---

bool Down(const vcl::TToolButton* b) { return b && b->Down; }

// The main view and the tool buttons as the walk reads them.
void FillView(UserObjectView& v) {
  TForm1* f = Form1;
  MapView* view = f ? f->mainView() : nullptr;
  if (!f || !view || !ChartDisplay.toScreen) return;
  const ChartDisplay_typ& d = ChartDisplay;
  v.scale = d.chartScale;
  v.scaleLevel = d.scaleLevel;
  v.visible = d.viewRect;
  v.pixelsPerMile = d.pixelsPerMile;
  if (view->GetVisibleArea(&v.bounds) != 1) v.bounds = GeoRect::World();
  v.cursor = CursorPixel;
  if (d.fromScreen) d.fromScreen(POINT{d.viewRect.right / 2, d.viewRect.bottom / 2}, &v.centre);
  v.trackButton = Down(f->TrackBtn);
  v.symbolButton = Down(f->SymbolBtn);
  v.queryButton = Down(f->QueryBtn);
  v.ownShipShown = OwnShipState.ownLat != 0 || OwnShipState.ownLon != 0;
  v.ownShip = OwnShipPixel;
  v.lineToolState = RouteEdit.lineToolMode;
  v.linePointMoving = RouteEdit.lineToolMode == 3 && ChartPointer.livePoint > 0;
  v.colourChoice = RouteEdit.lineColour;
  v.routeIndexButton = f->btnRtIndex && f->btnRtIndex->Down;
  v.pastTrackDialogOpen = TrackDlg && TrackDlg->Visible;
  v.weatherWindowsOpen = (WeatherDlg2 && WeatherDlg2->Visible) || (SWRoutingDlg && SWRoutingDlg->Visible);
}

// A walk's results as the main window's tools take them.
bool TakePick(UserObjectPickResult& r) {
  const UserObjectPickState& s = PickState;
  r = UserObjectPickResult{};
  r.picked = s.objectHit || s.objectSelected || s.deletedId != 0;
  if (!r.picked) return false;
  r.id = s.objectSelected ? SelectedObject.id : s.deletedId != 0 ? s.deletedId : s.bestId;
  r.nearLeg = s.legSelected;
  r.waypoint = s.legSelected || s.selectedLeg >= 0 ? s.selectedLeg : s.selectedPoint;
  return true;
}

// One category of the query click's hit test.
UserObjectHit PickForQuery(UserObjectPick category, POINT pixel) {
  UserObjectHit hit;
  if (!DbObj) return hit;
  CursorPixel = pixel;
  auto selectWith = [&](std::initializer_list<int> codes) {
    for (int code : codes) {
      ResetPickState();
      DbObj->DrawObjects(nullptr, code);
      if (!PickState.objectSelected) continue;
      hit.id = static_cast<int32_t>(SelectedObject.id);
      hit.kind = SelectedObject.type;
      hit.symbol = SelectedObject.type == kObjSymbol ? SelectedObject.count : 0;
      hit.position = GeoPoint{deg2nrm(SelectedObject.lon1 / kUnitsPerDegree), deg2nrm(SelectedObject.lat1 / kUnitsPerDegree)};
      return;
    }
  };
  auto waypointOf = [&](R_typ& route) {
    if (route.number == 0) return;
    R_typ* previous = ActiveRoute;
    ActiveRoute = &route;
    ResetPickState();
    if (DbObj->FindRoutePointAt(pixel.x, pixel.y)) {
      hit.id = route.number;
      hit.kind = kObjRoute;
      hit.waypoint = PickState.selectedPoint + 1;
      hit.position = route.wp[PickState.selectedPoint].pos;
    }
    ActiveRoute = previous;
  };
  switch (category) {
    case UserObjectPick::Symbols:
      selectWith({405, 406, 407, 408});
      break;
    case UserObjectPick::Route1Waypoints:
      waypointOf(PrimaryRoute);
      break;
    case UserObjectPick::Route2Waypoints:
      waypointOf(SecondaryRoute);
      break;
    case UserObjectPick::Lines:
      selectWith({403});
      break;
    case UserObjectPick::Tracks:
      selectWith({401});
      break;
  }
  return hit;
}

// The filters and options of the display pass from the info overlay's
// selection windows and the settings.
void TakeFilters() {
  UserObjectFilters& f = DrawFilters;
  f.trackFrom = TrackWindow.from;
  f.trackTo = TrackWindow.to;
  f.trackAfter = TrackWindow.after;
  f.trackAfter2 = TrackWindow.start;
  f.objectFrom = ObjectWindow.from;
  f.objectTo = ObjectWindow.to;
  f.objectAfter = ObjectWindow.after;
  const Settings_typ& s = Settings;
  f.selection = s.obj_sel_fixed;
  f.symbols = s.symb_show;
  f.linesAreas = s.line_show;
  f.colourMask = s.obj_sel_color != 0 ? static_cast<uint32_t>(s.obj_sel_color) : 0xFFFFu;
  UserObjectDrawingOptions.symbolDates = s.obj_show_date;
  UserObjectDrawingOptions.fontScale = ResFactMapFactor();
}

void InstallWalkHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.viewState = &FillView;
  h.toScreen = [](GeoPoint g, POINT* p) { return ChartDisplay.toScreen && ChartDisplay.toScreen(g, p); };
  // The walk holds the record being drawn in IdBuffer.
  h.drawUserSymbol = [](vcl::TCanvas* c, int symbol, int colour, int x, int y) {
    TakeUserObjectRecord(IdBuffer);
    TakeUserObjectViewState();
    return DrawUserSymbol(c, symbol, colour, x, y);
  };
  h.drawUserObject = [](vcl::TCanvas* c, const GeoPoint& a, const GeoPoint& b, int colour, int type) {
    TakeUserObjectRecord(IdBuffer);
    TakeUserObjectViewState();
    return DrawUserObject(c, &a, 0, 0, colour, type, &b);
  };
  h.drawTimeTick = [](vcl::TCanvas* c, int cog, int style, int64_t time, int x, int y) {
    return DrawTimeTick(c, cog, style, time, x, y);
  };
  h.drawArrowHead = [](vcl::TCanvas* c, int count, double direction, int x, int y) {
    DrawArrowHead(c, count, direction, x, y);
  };
  h.drawBoxedLabel = [](vcl::TCanvas* c, int x, vcl::TColor colour, const std::string& text, vcl::TColor back,
                        int y) { return DrawBoxedLabel(c, x, colour, text, back, y); };
  h.linePointCount = [](int points) { RouteEdit.editPointIndex = points; };
  // drawRouteLeg stays unset: the main window draws the legs of routes 1
  // and 2 itself (DrawRoutesOnChart); the walk adds their waypoint labels
  // and critical points.

  // The main window's tools.
  ChartToolLink.drawObjects = [](int code, UserObjectPickResult& r) {
    if (!DbObj) return false;
    ResetPickState();
    DbObj->DrawObjects(nullptr, code);
    return TakePick(r);
  };
  ChartToolLink.drawObject = [](int code, uint32_t id, UserObjectPickResult& r) {
    if (!DbObj) return false;
    ResetPickState();
    DbObj->DrawObject(nullptr, code, true, id);
    return TakePick(r);
  };
  ChartToolLink.loadRoute = [](uint32_t id, bool storedOrder) {
    if (!DbObj || !ActiveRoute) return;
    RouteLoadPending = true;
    DbObj->LoadStoredRoute(*ActiveRoute, id, storedOrder, ActiveRoute->joined != 0);
    RouteLoadPending = false;
    if (UserObjectFormsLink.routeLoaded) UserObjectFormsLink.routeLoaded(*ActiveRoute);
  };
  ChartClickLink.pickUserObject = [](UserObjectPick category, POINT pixel, GeoPoint) {
    return PickForQuery(category, pixel);
  };
  // The info overlay's user database layers, with the selection windows it
  // worked out and the symbols dialog's switches.
  UserDatabaseLink.drawLayer = [](vcl::TCanvas* c, int layer) {
    if (!DbObj) return;
    TakeFilters();
    DbObj->DrawObjects(c, layer);
  };
  UserDatabaseLink.drawPicked = [](vcl::TCanvas* c) {
    if (DbObj && SelectedLineId != 0) DbObj->DrawObject(c, kObjLine, false, SelectedLineId);
  };
  UserDatabaseLink.routeChoice = [](vcl::TCanvas* c) {
    const bool choosing = ObjectPickState == kObjRoute || (Form1 && Form1->routeBarMode == kObjRoute);
    if (!DbObj || (!choosing && !RouteLoadPending)) return;
    DbObj->DrawObjects(c, kObjRoute);
    DbObj->collectPending = false;
  };
  UserDatabaseLink.drawRoute = [](vcl::TCanvas* c, R_typ& route) {
    if (DbObj && route.state > 0) DbObj->DrawEditedRoute(c);
  };
  // The AIS vessel watch of the target input: a target's movement over
  // the vessel-watch time against the red lines, zones and fields.
  TargetHooks.segmentCrossesUserObject = [](const GeoPoint& from, const GeoPoint& to) {
    if (!DbObj) return false;
    WatchSegment movement;
    movement.a = to;
    movement.b = movement.c = movement.d = from;
    return DbObj->SegmentCrossesUserObject(movement, false) == 1;
  };
  if (Form1)
    Form1->routeBarHooks.loadStoredRoute = [](R_typ& route, uint32_t id) {
      if (!DbObj || !DbObj->LoadStoredRoute(route, id, RouteDirectionForward != 0, false).found) return false;
      // Its own turns and turn warning, not those of the route it replaced.
      ComputeRouteGeometry(route);
      return true;
    };
}

// --- end of drawing and picking walk ---

// --- past track dialog ---

void SetTrackButtons(bool down) {
  if (!Form1) return;
  for (vcl::TToolButton* b : {Form1->TrackBtn, Form1->TrackBtn2})
    if (b) b->Down = down;
}

void InstallPastTrackDialogHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.delayedRedraw = [](int seconds) {
    if (Form1) Form1->DelayChartRedraw(seconds);
  };
  h.trackButtons = &SetTrackButtons;
  h.secondTrackButtonFollows = [] {
    if (Form1 && Form1->TrackBtn && Form1->TrackBtn2) Form1->TrackBtn2->Down = Form1->TrackBtn->Down;
  };
  h.updateDataCopyOptions = [] {
    if (Form1) Form1->UpdateDataCopyOptions();
  };
  h.armTrackColour = [] {
    ChartTools.trackColour = true;
    const uint8_t colour = SettingsBlock.trackDialog.pickColour;
    if (colour >= 1 && colour <= 6) ObjectDrawing.trackColour = colour;
  };
  h.armTrackCut = [] { ChartTools.trackCut = true; };
  h.armTrackDelete = [] {
    CursorMode = kCursorTrack;
    ToolEditing.pending = true;
    TrackDeleteArmed = true;
  };
  // The selection form collects and picks past tracks.
  h.selectTracks = [] {
    ObjectPickState = kObjTrack;
    ObjectPickType = kObjTrack;
    if (DbObj) DbObj->Show();
  };
  h.trackOptionsChanged = [] {
    if (Form1) Form1->ApplyTrackDialogOptions();
  };
  h.secondaryTrackCleared = &RestartPastTrack;
  // A past track picked in route-pick mode becomes the edited route.
  ChartToolLink.trackToRouteOption = [] { return SettingsBlock.trackDialog.trackToRoute != 0; };
  ChartToolLink.trackToRoute = [](uint32_t trackId) {
    if (ReadIdRecord(kObjTrack, trackId, SelectedObject) != isam::NoError) return;
    SimplifyPolyline();
  };
  if (Form1) Form1->routeBarHooks.simplifyPolyline = [] { SimplifyPolyline(); };
}

// --- end of past track dialog ---

// --- object dialogs (object information, picture, symbols and lines) ---

vcl::TPanel* BarPanel(TForm1& f, EditingBar bar) {
  switch (bar) {
    case EditingBar::Route: return f.RouteBar;
    case EditingBar::Symbol: return f.SymbBar;
    case EditingBar::Line: return f.LineBar;
  }
  return nullptr;
}

// The bar's OK pressed and run, the bar hidden.
void FinishBar(TForm1& f, EditingBar bar) {
  switch (bar) {
    case EditingBar::Route:
      if (f.btnRtOk) f.btnRtOk->Down = true;
      f.RtOkExecute(nullptr);
      if (f.RouteBar) f.RouteBar->Visible = false;
      f.PlaceAlertBox();
      break;
    case EditingBar::Symbol:
      f.btnSyOk->Down = true;
      f.SyOkExecute(nullptr);
      f.SymbBar->Visible = false;
      f.SymbSelection->Visible = false;
      f.SymbSelBtn->Down = false;
      break;
    case EditingBar::Line:
      f.btnLiOk->Down = true;
      f.LiOkExecute(nullptr);
      f.LineBar->Visible = false;
      break;
  }
}

// The query's pick as the object information window takes it: a waypoint
// of route 1 or 2 makes that route the active one and its stored record the
// selected object; other objects were selected by the pick walk.
void ShowObjectInformation(int sample) {
  if (!QueryDlg) return;
  const ChartPointer_typ& p = ChartPointer;
  QueryDlg->PastTrackPoint = sample;
  if (sample < 0) {
    TQueryDlg::PointSelection& sel = QueryDlg->selection;
    sel = TQueryDlg::PointSelection{};
    sel.position = BearingTools.cursorGeo;
    R_typ* route = nullptr;
    if (p.pickedWaypoint > 0)
      for (R_typ* r : {&PrimaryRoute, &SecondaryRoute})
        if (r->number != 0 && r->number == p.pickedId) route = r;
    if (route) {
      const int index = std::min(p.pickedWaypoint - 1, kMaxRouteWaypoints - 1);
      ActiveRoute = route;
      IdRecord stored;
      if (ReadIdRecord(kObjRoute, static_cast<uint32_t>(route->number), stored) == isam::NoError)
        SelectedObject = stored;
      sel.index = index;
      sel.number = StoredPointNumber(*route, index);
      sel.routePoint = true;
      sel.position = route->wp[index].pos;
    } else {
      sel.index = SelectedObject.type == kObjTrack ? PickState.selectedPoint : -1;
    }
  }
  if (QueryDlg->Visible)
    QueryDlg->FormActivate(QueryDlg);
  else
    QueryDlg->Show();
}

void InstallObjectDialogHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.barVisible = [](EditingBar bar) {
    vcl::TPanel* panel = Form1 ? BarPanel(*Form1, bar) : nullptr;
    return panel && panel->Visible;
  };
  h.finishBar = [](EditingBar bar) {
    if (Form1) FinishBar(*Form1, bar);
  };
  h.showBar = [](EditingBar bar) {
    vcl::TPanel* panel = Form1 ? BarPanel(*Form1, bar) : nullptr;
    if (!panel) return;
    panel->Visible = true;
    panel->BringToFront();
  };
  h.hideObjectBars = [] {
    TForm1* f = Form1;
    if (!f) return;
    for (vcl::TPanel* panel : {f->SymbBar, f->SymbSelection, f->LineBar}) panel->Visible = false;
    f->SymbSelBtn->Down = false;
    for (vcl::TToolButton* b : {f->SymbolBtn, f->SymbolBtn2})
      if (b) b->Down = false;
  };
  h.recolourGlyphs = [](int set) {
    if (Form1) Form1->RecolourGlyphs(set);
  };
  h.mainBottom = [] { return Form1 ? static_cast<int>(Form1->Top + Form1->Height) : 0; };
  h.hideChartInspectors = [] {
    if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->Hide();
  };
  // queryChartObjects is the chart object inspector's (ChartCatalogueLink).
  h.focusPositionDialog = [] {
    if (PositionDlg && PositionDlg->Visible && PositionDlg->CanFocus()) PositionDlg->SetFocus();
  };
  h.leftToolBarShown = [] { return UseToolBar2; };
  // While the monitor shows another station's picture, a key in the
  // selection list or the point list first gives the monitor back.
  h.sendPanelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
  h.markTrackPoint = [](const PointRecord& p) {
    // The picked point's tick goes on the chart picture whatever the
    // track's interval (the every-minute style), across the point's course.
    TForm1* f = Form1;
    if (!f || !f->chartPicture()->chartBitmap()) return;
    const GeoPoint at{deg2nrm(p.lon / kUnitsPerDegree), deg2nrm(p.lat / kUnitsPerDegree)};
    POINT px{};
    if (!ChartDisplay.toScreen || !ChartDisplay.toScreen(at, &px)) return;
    DrawTimeTick(f->chartPicture()->chartBitmap()->Canvas, p.w[kPtCog], 3, p.time, px.x, px.y);
  };
  h.objectSelectionChanged = [] {
    // The main window's copy of the dialog's selection (marks of a hidden
    // colour join it).
    UserObjectSelection_typ& m = UserObjectSelection;
    m.byColour = Settings.obj_sel_fixed;
    m.colours = static_cast<uint8_t>(Settings.obj_sel_color & 0x3F);
    m.symbolsShown = Settings.symb_show;
    m.linesShown = Settings.line_show;
  };
  ChartClickLink.showObjectInformation = &ShowObjectInformation;
  // The walk highlights the past track the object information is about.
  h.viewState = [walkView = h.viewState](UserObjectView& v) {
    if (walkView) walkView(v);
    v.objectDialogTrack = QueryDlg ? QueryDlg->ShownTrackId() : 0;
  };
}

// --- end of object dialogs ---

}  // namespace



// --- object selection form and point list ---
namespace {

void InstallObjectListHooks(TForm1& form) {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.releaseRouteButtons = [] {
    if (!Form1) return;
    for (vcl::TSpeedButton* b : {Form1->btnPickRt, Form1->btnAddRt, Form1->btnDelRt})
      if (b) b->Down = false;
  };
  h.routeSelect = [](vcl::TObject* sender) {
    if (Form1) Form1->RtSelectExecute(sender);
  };
  h.routeOk = [](vcl::TObject* sender) {
    if (Form1) Form1->RtOkExecute(sender);
  };
  h.routeChoiceTaken = [] {
    if (Form1) Form1->routeBarMode = 0;
  };
  h.cursorDeleteMode = [] { return Form1 && Form1->routeDeletePickMode ? 2 : static_cast<int>(CursorMode); };
  h.clearCursorDeleteMode = [] {
    CursorMode = 0;
    if (Form1) Form1->routeDeletePickMode = false;
  };
  h.clearEditTool = [] { ToolEditing.objectEdit = false; };
  h.fillLegTable = [] {
    if (WpDlg) WpDlg->FillLegTable();
  };
  h.lineEditState = [] { return static_cast<int>(RouteEdit.lineToolMode); };
  h.editedLineId = [] { return ObjectDrawing.objectId; };
  h.setEditedLineId = [](uint32_t id) {
    ObjectDrawing.objectId = id;
    ToolEditing.currentObjectId = id;
  };
  h.drawingIndex = [] { return static_cast<int>(RouteEdit.editPointIndex); };
  h.setDrawingIndex = [](int count) { RouteEdit.editPointIndex = count; };
  h.newLineKind = [] {
    // A polygon (line kind 1) is stored as an area: its colour plus 10.
    const int kind = RouteEdit.lineColour + (RouteEdit.lineKind == 1 ? 10 : 0);
    return static_cast<uint16_t>(kind);
  };
  h.setLastEnteredPosition = [](GeoPoint position) { BearingTools.anchorGeo = position; };
  h.renumberStoredWaypoints = [](int n, bool insert) {
    if (!Form1) return;
    // The main window renumbers the line it edits; a line being drawn is
    // renumbered the same way.
    const int32_t mode = RouteEdit.lineToolMode;
    if (mode == kLineToolDraw) RouteEdit.lineToolMode = kLineToolEdit;
    Form1->RenumberStoredWaypoints(n, insert);
    RouteEdit.lineToolMode = mode;
  };
  h.chartBoxHeight = [] { return Form1 && Form1->MapBox ? static_cast<int>(Form1->MapBox->Height) : 0; };

  TForm1::RouteBarHooks& r = form.routeBarHooks;
  r.openRouteList = [](bool) {
    if (!DbObj) return;
    ObjectPickState = 2;
    ObjectPickType = kObjRoute;
    DbObj->listDirty = true;
    // An open list is kept: the choice starts again over the same entries.
    if (!DbObj->Visible) DbObj->Show();
  };
  r.routeListOpen = [] { return DbObj && DbObj->Visible; };
  r.routeListHasChoice = [] { return DbObj && DbObj->btnSelect->Enabled && DbObj->HighlightedId() != 0; };
  r.takeRouteListChoice = [] {
    if (DbObj) DbObj->btnSelectClick(DbObj->btnSelect);
  };
  r.confirmRouteList = [] {
    if (DbObj) DbObj->btnOKClick(DbObj->btnOK);
  };
  r.clearRouteListSelection = [] {
    if (!DbObj) return;
    DbObj->lbListObj->ItemIndex = -1;
    DbObj->btnSelect->Enabled = false;
    DbObj->btnRetour->Enabled = false;
  };
  r.hideRouteList = [] {
    if (DbObj) DbObj->Hide();
  };
  ChartToolLink.listRedraw = [] {
    if (ListDlg && ListDlg->Visible) ListDlg->FormShow(ListDlg);
  };
  ChartToolLink.reverseCaption = [] { return DbObj ? DbObj->btnRetour->Caption.get() : std::string("Retour"); };
  // A pick or a right click ends the choice: the walk's select flag goes
  // with it, so no later pick reads the object chosen here.
  ChartToolLink.objectDialogSelectCleared = [] { PickState.objectSelected = false; };
  UserDatabaseLink.objectListPass = [](vcl::TCanvas* canvas) {
    if (!DbObj) return;
    DbObj->CollectRouteChoice(canvas);
    if (ObjectPickType == 100 + kObjTrack || ObjectPickType == 100 + kObjLine) DbObj->TakeObjectLines();
  };
}

}  // namespace
// --- end of object selection form and point list ---


void InstallUserObjectFormsHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  // --- language files ---
  h.applyLanguage = [] {
    if (Form1) Form1->cmbLanguageChange(nullptr);
  };

  h.chartView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  InstallWalkHooks();
  InstallPastTrackDialogHooks();
  InstallObjectDialogHooks();
  // --- backups, replication, snapshot, received user objects ---
  if (Form1) InstallBackupHooks(*Form1);
  // --- object selection form and point list ---
  if (Form1) InstallObjectListHooks(*Form1);
  InstallTextViewHooks();  // route import and export, text view
}

}  // namespace kovren
