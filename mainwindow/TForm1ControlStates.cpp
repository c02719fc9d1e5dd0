// The tools' states, derived again every second from the editing state
// rather than set by each action that changes it: the query tools, the
// route bar (its idle close and the enabled state of each button), the
// symbol and line bars, the waypoint and anti-grounding dialogs, the replay
// button. Rules read earlier rules' results, so their order matters.
#include "alerts/forms/TAlarmDlg.h"
#include "charts/forms/TCM93Inspector.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1AlarmDlg.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ToolCommands.h"
#include <cmath>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TUpDown.h"
#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TSpeedButton.h"
#include "mainwindow/ChartEvents.h"
#include "shell/GlobalTables.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "shell/SettingsBlock.h"
#include "tools/forms/TSarDlg.h"
#include "shell/AutopilotState.h"
#include "shell/Settings.h"
#include "weather/SWRoutingManager.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

namespace {

// The language's hints of the route check button ([BtnHint] 23 and 23b).
constexpr int kLngRouteCheck = 49;
constexpr int kLngRouteDangersFound = 50;

// Seconds an idle route bar stays open.
constexpr int kRouteBarIdleCloseSeconds = 60;
// Temporary route (received, not stored).
constexpr int32_t kTemporaryRoute = 65535;
// Symbols from this type on have no colour of their own.
constexpr int kFirstFixedColourSymbol = 50;
// Images of the check button: dangers found, none.
constexpr int kDangersFoundImage = 4;
constexpr int kNoDangersImage = 15;
// Images of the weather routing button: a result for the route, none.
constexpr int kWeatherRouteImage = 19;
constexpr int kNoWeatherRouteImage = 20;
// Colours of the symbol and line bars the rules cover: red, blue, green,
// magenta, black.
constexpr int kRuledColours[] = {1, 2, 3, 5, 6};

// The waypoint grid's column a locked grid moves to when it stands on an
// editable one (below it, or the last).
constexpr int kFirstViewColumn = 6;
constexpr int kLastEditColumn = 12;

bool IsShown(const TControl* c) { return c && c->Visible; }

}  // namespace

void TForm1::SecondTickControlStates() {
  QueryToolStates();
  RouteBarStates();
  SymbolBarStates();
  LineBarStates();
  DialogStates();
  ReplayButtonState();
}

// The query tools are off while a user object is being edited.
void TForm1::QueryToolStates() {
  const bool editing = ToolEditing.objectEdit;
  // Editing a user object ends the track dialog's cut and colour picks.
  if (editing) ChartTools.trackCut = ChartTools.trackColour = false;
  QueryBtn->Enabled = !editing;
  QueryBtn2->Enabled = !editing;
  if (QueryBtn->Enabled || !QueryBtn->Down) return;
  // The query ends with the chart object inspector and the overlay
  // inspector it opened.
  QueryBtn->Down = false;
  QueryBtn2->Down = false;
  if (CM93Inspector) CM93Inspector->Hide();
  if (IsShown(NavtorAIOInspector)) NavtorAIOInspector->Hide();
}

bool TForm1::TrackControlInTrackMode() const { return Settings.tc_ap_type != 3 && Autopilot.state == 'T'; }

bool TForm1::RouteGeneratorShown() const { return routeBarHooks.routeGeneratorShown && routeBarHooks.routeGeneratorShown(); }

// The route bar's idle close: a minute without editing, index lines or a
// route dialog ends the editing (OK).
void TForm1::RouteBarIdleClose() {
  const bool busy = ToolEditing.objectEdit || btnRtIndex->Down || IsShown(WpDlg) ||
                    IsShown(AlarmDlg) || RouteGeneratorShown();
  if (busy) {
    routeBarIdle = kRouteBarIdleCloseSeconds;
    return;
  }
  if (routeBarIdle > 0 && --routeBarIdle == 0) {
    util::OutputDebugString("<TForm1::RouteBarIdleClose> a minute without use: the route bar is finished");
    RtOkExecute(nullptr);
  }
}

void TForm1::RouteBarStates() {
  if (!IsShown(RouteBar)) return;
  RouteBarIdleClose();
  if (!IsShown(RouteBar)) return;  // the idle close finished the editing
  const R_typ& r = *ActiveRoute;
  const bool listShown = routeBarHooks.routeListOpen && routeBarHooks.routeListOpen();
  const bool checkPending = ChartEvents.routeCheckDone.load();
  const bool trackMode = TrackControlInTrackMode();
  const bool editing = ToolEditing.objectEdit;
  const bool generator = RouteGeneratorShown();

  btnR1->Enabled = r.state <= 1 && !IsShown(WpDlg) && !checkPending;
  btnR2->Enabled = btnR1->Enabled;
  btnRx->Enabled = btnR1->Enabled && !trackMode;
  btnPrintRt->Enabled = !listShown && r.number != 0 && r.state <= 1;
  btnRtDng->Enabled = btnPrintRt->Enabled;
  RouteCheckButtonLook();
  btnDelRt->Enabled = !(listShown && !btnDelRt->Down) && !r.joined && !r.visible && r.state <= 1 &&
                      r.number != kTemporaryRoute && !generator;
  btnCopyRt->Enabled = !listShown && btnPrintRt->Enabled && r.number != kTemporaryRoute;
  btnAddRt->Enabled = !(listShown && !btnAddRt->Down) &&
                      !(!btnPrintRt->Enabled && (!btnAddRt->Down || routeBarMode != 2)) && !trackMode;
  btnDrawPlusRt->Enabled = !listShown && (btnPrintRt->Enabled || (btnDrawPlusRt->Down && r.state == 2)) &&
                           RouteDirectionForward && !r.joined && r.number != kTemporaryRoute;
  btnPickRt->Enabled = !(listShown && !btnPickRt->Down) && r.state <= 1 && CursorMode != kCursorRoute &&
                       !checkPending && !generator && !btnAddRt->Down;
  btnRtUndo->Enabled = !listShown && btnPickRt->Enabled && !btnPickRt->Down && routeUndoAvailable;
  btnRtBack->Enabled = !listShown && r.number != 0 && r.state == 1;
  btnCalcRt->Enabled = !listShown && (r.number != 0 || r.state == 2);
  btnRtIndex->Enabled = !listShown && r.state == 1 && !r.joined;
  // The index-line tool is on while its button is down.
  if (btnRtIndex->Down && !btnRtIndex->Enabled) btnRtIndex->Down = false;
  btnChangeRt->Enabled = (!listShown && r.state == 1 && !r.joined) || r.state == 3;
  btnDrawRt->Enabled = !listShown && !(r.number != 0 && editing && (!btnDrawRt->Down || r.state != 2)) &&
                       CursorMode != kCursorRoute && !(r.visible && !btnDrawRt->Down) && !generator;
  btnActivate->Enabled = !listShown && PrimaryRoute.state == 1 && btnR1->Down && PrimaryRoute.number != 0 &&
                         PrimaryRoute.count > 1 && !PrimaryRoute.turnWarning;
  btnSar->Enabled = !listShown && btnDrawRt->Enabled && !btnDrawRt->Down;
  btnCRoutes->Enabled = !listShown && !(r.number != 0 && editing) && CursorMode != kCursorRoute && !r.visible &&
                        routeGeneratorAvailable && routeGeneratorAvailable();
  WeatherRoutingButtonState(listShown, generator);
}

// The check button shows whether the check of the chosen route found
// dangers; a route that is gone has none.
void TForm1::RouteCheckButtonLook() {
  if (!AlarmDlg) return;
  if (PrimaryRoute.number == 0) AlarmDlg->route1ResultCount = 0;
  if (SecondaryRoute.number == 0) AlarmDlg->route2ResultCount = 0;
  const bool found = (btnR1->Down && AlarmDlg->route1ResultCount != 0) ||
                     (btnR2->Down && AlarmDlg->route2ResultCount != 0);
  const int image = found ? kDangersFoundImage : kNoDangersImage;
  // The button's image is its tag: with the no-dangers image a click
  // checks the route, with the dangers image it shows the results.
  if (btnRtDng->Tag != image) btnRtDng->Tag = image;
  // The hint is the language's text for found dangers or for none (empty
  // until the first language switch: the hint then stays as it is).
  const std::string& hint = LngTexts[found ? kLngRouteDangersFound : kLngRouteCheck];
  if (!hint.empty() && btnRtDng->Hint != hint) btnRtDng->Hint = hint;
}

void TForm1::WeatherRoutingButtonState(bool listShown, bool generator) {
  const bool on = SWRoutingMgr && weatherRoutingEnabled && weatherRoutingEnabled();
  btnSWRouting->Visible = on;
  if (!on) {
    btnSWRouting->Enabled = false;
    return;
  }
  const R_typ& r = *ActiveRoute;
  const bool wasEnabled = btnSWRouting->Enabled;
  const int wasImage = btnSWRouting->Tag;
  btnSWRouting->Enabled = !listShown && r.state == 1 && !r.joined && !generator;
  const bool hasRoute = btnSWRouting->Enabled && SWRoutingMgr->HasRoute(SWRoutingMgr->currentSlot());
  btnSWRouting->Tag = hasRoute ? kWeatherRouteImage : kNoWeatherRouteImage;
  // What a click on the button now opens goes to the debug output, once
  // a change.
  if (btnSWRouting->Enabled == wasEnabled && btnSWRouting->Tag == wasImage) return;
  const int route = ActiveRoute == &SecondaryRoute ? 2 : 1;
  util::OutputDebugString(
      !btnSWRouting->Enabled
          ? util::Format("<TForm1::WeatherRoutingButtonState> \"WR\" is off for route %d", route)
      : hasRoute ? util::Format("<TForm1::WeatherRoutingButtonState> \"WR\" opens route %d's weather routing result",
                                route)
                 : util::Format("<TForm1::WeatherRoutingButtonState> \"WR\" opens the request page for route %d", route));
}

void TForm1::SymbolBarStates() {
  if (!IsShown(SymbBar)) return;
  const bool editing = ToolEditing.objectEdit;
  for (TSpeedButton* b : {btnSyDel, btnSyDraw, btnSyEdit}) b->Enabled = !editing;
  SymbSelBtn->Enabled = ToolEditing.symbol < kFirstFixedColourSymbol;
  for (int c : kRuledColours)
    if (btnSyColour[c]) btnSyColour[c]->Enabled = SymbSelBtn->Enabled;
}

void TForm1::LineBarStates() {
  if (!IsShown(LineBar)) return;
  const bool editing = ToolEditing.objectEdit;
  for (TSpeedButton* b : {btnLiDel, btnLiDraw, btnLine, btnPoly, btnCircle, btnRect}) b->Enabled = !editing;
  const int lineState = RouteEdit.lineToolMode;
  btnLiList->Enabled = lineState == 1 || (lineState > 1 && ToolEditing.currentObjectId != 0);
  btnLiEdit->Enabled = !editing && (btnLine->Down || btnPoly->Down);
  const bool colours = !btnPosLine->Down && !btnCurrent1->Down && !btnCurrent2->Down;
  for (int c : kRuledColours)
    if (btnLiColour[c]) btnLiColour[c]->Enabled = colours;
}

// The anti-grounding dialog closes when what it shows is gone: the route
// it showed (unless the alert list keeps it open), or the area results.
void TForm1::DialogStates() {
  WaypointDialogState();
  TickAlarmDlg();
}

// The waypoint dialog's editing is off for a joined route and while route 1
// is edited as a copy; the grid then leaves the editable columns. A dialog
// without a route closes.
void TForm1::WaypointDialogState() {
  if (!IsShown(WpDlg)) return;
  const R_typ& r = *ActiveRoute;
  if (r.joined || routeEditCopy) {
    WpDlg->ckEditWp->Checked = false;
    if (!WpDlg->ckEditWp->Checked && (WpDlg->Grid->Col < kFirstViewColumn || WpDlg->Grid->Col == kLastEditColumn))
      WpDlg->Grid->Col = kFirstViewColumn;
    WpDlg->ckEditWp->Enabled = false;
  } else {
    WpDlg->ckEditWp->Enabled = true;
  }
  if (r.number == 0 && r.state == 0) WpDlg->Hide();
}

// Replay only while the ship lies still. The day's replay and DR log files
// appear while the program runs (today's first record comes after start-up),
// so the log buttons follow the files of the chosen date while the page shows.
void TForm1::ReplayButtonState() {
  if (!ToolDlg || !TabLog || ToolDlg->ActivePage != TabLog || !btnReplay) return;
  btnReplay->Enabled = OwnShipState.ownSog < 1.0f;
  if (dtLogDate && btnDRfix) dtLogDateChange(nullptr);
}

// The edit fields that up/down buttons and settings change show their
// values again; a field is written only when its text differs, and a field
// that has the focus gives it to the chart.
void TForm1::RefreshFieldTexts() {
  // A value being typed is checked first: taken, or refused with its
  // message, never dropped without a word.
  if (typing_) TypedEntryCommit(typing_);
  bool focusToChart = false;
  const auto put = [&focusToChart](TEdit* e, const std::string& text) {
    if (!e) return;
    if (e->Text.get() != text) e->Text = text;
    if (e->Focused()) focusToChart = true;
  };
  put(edDraught, util::Format(" %.1f m", Settings.draught / 10.0));
  put(edSafetyContour,
      util::Format(" %d m", standbyMode ? Settings.harbour_mode_safety_contour : int(Settings.safety)));
  put(edSafetyDepth, util::Format(" %d m", int(Settings.safety_depth)));
  if (CurrentMapConfig) {
    put(edCSShallowCont, util::Format(" %g", CurrentMapConfig->GetDouble(kCfgShallowContour)));
    put(edCSDeepCont, util::Format(" %g", CurrentMapConfig->GetDouble(kCfgDeepContour)));
  }
  if (udWheelover && udWheelover->Enabled) {
    const int wol = udWheelover->Position;
    put(edWheelover, wol < 0 ? "------" : util::Format("%.2f NM", wol / 100.0));
  }
  if (IsShown(pnDR)) {
    const OwnShip_typ& o = OwnShipState;
    const int crs = udDRcrs->Position;
    put(edDRcrs, util::Format(o.ownCogMark == 'D' && crs >= 0 ? "+%d" : "%d", crs));
    const int spd = udDRspd->Position;
    put(edDRspd, util::Format(o.ownSogMark == 'D' && spd >= 0 ? "+%.1f" : "%.1f", spd * 0.1));
  }
  if (IsShown(pnChkWp)) put(edChkWp, util::Format("%.1f kn", udChkWp->Position * 0.1));
  if (focusToChart && MapPanel->Visible) MapPanel->SetFocus();
  // The dialogs' up-down fields show their values again; these keep their
  // focus (the operator may be stepping them).
  const auto show = [](TEdit* e, const std::string& text) {
    if (e && e->Text.get() != text) e->Text = text;
  };
  if (IsShown(SarDlg)) {
    show(SarDlg->edCourse, util::Format(" %i \xB0", int(SarDlg->udCourse->Position)));
    show(SarDlg->edDistance, util::Format(" %.1f NM", SarDlg->udDistanse->Position * 0.1));
    show(SarDlg->edIterations, util::Format(" %i", int(SarDlg->udIterations->Position)));
    show(SarDlg->edWidth, util::Format(" %.1f NM", SarDlg->udWidth->Position * 0.1));
  }
  if (IsShown(TrackDlg))
    show(TrackDlg->edTrackConv, util::Format("%.2f NM", SettingsBlock.trackDialog.conversionTolerance * 0.01));
  if (IsShown(WpDlg)) {
    show(WpDlg->edSpd, util::Format("%.1f", WpDlg->udSpd->Position * 0.1));
    show(WpDlg->edIdx, util::Format("%.2f", WpDlg->udIdx->Position * 0.01));
    show(WpDlg->edTurn, util::Format("%.2f", WpDlg->udTurn->Position * 0.01));
    // The zone offset is kept as a signed byte.
    const int zone = static_cast<int8_t>(Settings.wp_t_eta);
    show(WpDlg->edEta, util::Format(zone < 0 ? " %d" : " +%d", zone));
  }
}

// The dead-reckoning panel follows the sensors: with a heading the course
// is entered as an offset on it ("HDT"), without one as the course itself
// ("COG"); with speed through water the speed is an offset on it ("STW"),
// otherwise the speed itself ("SOG"). The dead-reckoned source's marks say
// which, as the up-downs' own handlers read them.
void TForm1::DeadReckoningPanelStates() {
  if (!IsShown(pnDR)) return;
  OwnShip_typ& o = OwnShipState;
  if (o.headingValid < 1) {
    if (drCourseMode != 'X') {
      txDRcrs->Caption = "COG";
      drCourseMode = 'X';
      PositionSources[2].cogMark = 'X';
      const int course = static_cast<int>(drCourse + 0.5f);
      udDRcrs->Position = static_cast<short>(course);
      edDRcrs->Text = util::Format("%d", course);
    }
    o.DisplayHeading = drCourse;
  } else {
    if (drCourseMode != 'D') {
      txDRcrs->Caption = "HDT";
      edDRcrs->Text = "+0";
      drCourseMode = 'D';
      PositionSources[2].cogMark = 'D';
      udDRcrs->Position = static_cast<short>(static_cast<int>(drCourse - o.heading));
    }
    drCourse = static_cast<float>(std::fmod(udDRcrs->Position + o.heading + 360.0, 360.0));
    o.DisplayHeading = o.heading;
  }
  PositionSources[2].cog = drCourse;
  if (o.stwValid > 0) {
    if (drSpeedMode != 'D') {
      txDRspd->Caption = "STW";
      edDRspd->Text = "+0";
      drSpeedMode = 'D';
      PositionSources[2].sogMark = 'D';
      udDRspd->Position = static_cast<short>(static_cast<int>((drSpeed - o.speedThroughWater) * 10));
    }
    drSpeed = static_cast<float>(udDRspd->Position * 0.1 + o.speedThroughWater);
  } else if (drSpeedMode != 'X') {
    txDRspd->Caption = "SOG";
    drSpeedMode = 'X';
    PositionSources[2].sogMark = 'X';
    const int tenths = static_cast<int>(drSpeed * 10);
    udDRspd->Position = static_cast<short>(tenths);
    edDRspd->Text = util::Format("%.1f", tenths * 0.1);
  }
  PositionSources[2].sog = drSpeed;
}

}  // namespace kovren
