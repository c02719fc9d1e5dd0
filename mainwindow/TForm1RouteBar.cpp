// The route bar: its buttons over the chart and the commands for choosing,
// editing and finishing routes (route 1 or 2, swap, draw, continue drawing,
// edit, select, add, leg table, print, check, index lines, route
// generator, weather routing, search pattern, activate and finish), the
// 1 s tick's button states and idle countdown, and the hooks the route
// editor and the Route button read. Delete, copy, undo and reverse are in
// TForm1RouteBarStore.cpp.
//
// A command called from code (sender null) skips what belongs to a click:
// finishing when its button is clicked again, moving the mouse pointer.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "mainwindow/RouteActivation.h"
#include "mainwindow/DrawingBasics.h"
#include "alerts/forms/TAlarmDlg.h"
#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "sensors/PeriodicOutput.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/ColourScheme.h"
#include "chartview/TMapConfig.h"
#include "chartview/DisplayPresets.h"
#include "mainwindow/TWaypointPanel.h"
#include "mainwindow/ToolCommands.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NetworkSettings.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "weather/forms/TWeatherDlg2.h"
#include "platform/vcl/TComboBox.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// The question before route 1 stops being monitored.
constexpr int kBarDeactivateQuestion = 37;
// Seconds an idle route bar stays open.
constexpr int kBarIdleSeconds = 60;
// The route check button's "not checked" look.
constexpr int kBarRouteNotChecked = 15;
// The button groups: route 1 or 2, the editing commands (one at a time),
// and the toggles of their own.
constexpr int kRouteChoiceGroup = 20;
constexpr int kRouteEditGroup = 21;
constexpr int kFirstToggleGroup = 22;
// Where the pointer goes when a click closes the bar.
constexpr int kClosedBarPointerX = 45, kClosedBarPointerY = 420;


void ClearSlots(R_typ& r) {
  for (WP_typ& w : r.wp) w = WP_typ{};
}

void Raise(std::initializer_list<TToolButton*> buttons) {
  for (TToolButton* b : buttons)
    if (b) b->Down = false;
}
void Raise(std::initializer_list<TSpeedButton*> buttons) {
  for (TSpeedButton* b : buttons)
    if (b) b->Down = false;
}

// A waypoint whose turn cannot be sailed and which has no stop there.
bool HasInvalidTurn(const R_typ& r) {
  for (int i = 0; i < std::min(r.count, kMaxRouteWaypoints); ++i)
    if (r.wp[i].noTurnArc && r.wp[i].delay == 0) return true;
  return false;
}

struct RouteBarButton {
  TSpeedButton* TForm1::*slot;
  const char* caption;
  const char* hint;
  int group;  // 0 plain; kFirstToggleGroup: a toggle of its own
  void (TForm1::*click)(TObject*);
};

}  // namespace

void TForm1::CreateRouteBar() {
  static const RouteBarButton kButtons[] = {
      {&TForm1::btnR1, "R1", "Route 1", kRouteChoiceGroup, &TForm1::Rt1Execute},
      {&TForm1::btnR2, "R2", "Route 2", kRouteChoiceGroup, &TForm1::Rt2Execute},
      {&TForm1::btnRx, "<>", "Swap route 1 and route 2", 0, &TForm1::RtSwapExecute},
      {&TForm1::btnDrawRt, "New", "Draw a new route", kRouteEditGroup, &TForm1::RtDrawExecute},
      {&TForm1::btnDrawPlusRt, "New+", "Continue drawing the route", kRouteEditGroup, &TForm1::RtDrawPlusExecute},
      {&TForm1::btnChangeRt, "Chg", "Edit the route", kRouteEditGroup, &TForm1::RtEditExecute},
      {&TForm1::btnPickRt, "Sel", "Select a stored route", kRouteEditGroup, &TForm1::RtSelectExecute},
      {&TForm1::btnAddRt, "Add", "Add routes from the list", kRouteEditGroup, &TForm1::RtAddExecute},
      {&TForm1::btnDelRt, "Del", "Delete the route", kRouteEditGroup, &TForm1::RtDelExecute},
      {&TForm1::btnCopyRt, "Copy", "Store a copy of the route", 0, &TForm1::RtCopyExecute},
      {&TForm1::btnRtUndo, "Undo", "Undo the last route operation", 0, &TForm1::btnRtUndoClick},
      {&TForm1::btnRtBack, "Rev", "Reverse the route", 0, &TForm1::btnRtBackExecute},
      {&TForm1::btnCalcRt, "Tab", "Leg table", kFirstToggleGroup, &TForm1::RtCalcExecute},
      {&TForm1::btnPrintRt, "Prn", "Route report", kFirstToggleGroup, &TForm1::RtPrintExecute},
      {&TForm1::btnRtDng, "Chk", "Check the route", 0, &TForm1::btnRtDngClick},
      {&TForm1::btnRtIndex, "PI", "Parallel index lines", kFirstToggleGroup, &TForm1::btnRtIndexExecute},
      {&TForm1::btnCRoutes, "Gen", "Route generator", kFirstToggleGroup, &TForm1::btnCRoutesClick},
      {&TForm1::btnSWRouting, "WR", "Weather routing", kFirstToggleGroup, &TForm1::btnSWRoutingClick},
      {&TForm1::btnSar, "SAR", "Search pattern", 0, &TForm1::RtSarExecute},
      {&TForm1::btnActivate, "Act", "Activate the route", 0, &TForm1::btnActivateClick},
      {&TForm1::btnRtOk, "OK", "Finish", 0, &TForm1::RtOkExecute},
  };
  constexpr int kCount = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
  RouteBar = new TPanel(this);
  RouteBar->Parent = MapPanel;
  RouteBar->SetBounds(0, 0, 2 + kCount * 34, 32);
  RouteBar->Caption = "";
  RouteBar->Visible = false;
  int toggle = kFirstToggleGroup;
  for (int i = 0; i < kCount; ++i) {
    const RouteBarButton& b = kButtons[i];
    auto* button = new TSpeedButton(this);
    button->Parent = RouteBar;
    button->SetBounds(2 + i * 34, 2, 32, 28);
    button->Caption = b.caption;
    button->Hint = b.hint;
    button->ShowHint = true;
    if (b.group != 0) {
      button->GroupIndex = b.group == kFirstToggleGroup ? ++toggle : b.group;
      button->AllowAllUp = b.group != kRouteChoiceGroup;
    }
    button->OnClick = Bind(this, b.click);
    this->*b.slot = button;
  }
  btnR1->Down = true;
  btnRtDng->Tag = kBarRouteNotChecked;
  // A right press on a route tool that is down switches whether all stored
  // routes are drawn while choosing (Sel, Add) or while editing (New, New+,
  // Chg).
  struct RouteTool {
    TSpeedButton* TForm1::*button;
    bool selectTool;
  };
  for (const RouteTool& t : {RouteTool{&TForm1::btnPickRt, true}, {&TForm1::btnAddRt, true},
                             {&TForm1::btnDrawRt, false}, {&TForm1::btnDrawPlusRt, false},
                             {&TForm1::btnChangeRt, false}}) {
    const bool selectTool = t.selectTool;
    (this->*t.button)->OnMouseDown = [this, selectTool](TObject* sender, TMouseButton button, TShiftState, int, int) {
      RouteToolMouseDown(sender, button, selectTool);
    };
  }
}

void TForm1::InstallRouteBarHooks() {
  // The weather routing client's results: one store for the program, empty
  // at every start of a main window.
  static SWRoutingManager weatherRouting;
  SWRoutingMgr = &weatherRouting;
  weatherRouting.LoadResponse("", 1);
  weatherRouting.LoadResponse("", 2);
  // The routing window read the stored limits and direction mode before
  // this manager existed: they go into it now, or the chart, the tables
  // and the next save would take the manager's defaults.
  if (SWRoutingDlg) SWRoutingDlg->ApplySettingsToManager();
  toolHooks.routeBarVisible = [this] { return RouteBar && RouteBar->Visible; };
  toolHooks.showRouteBar = [this](bool show) {
    if (!RouteBar) return;
    RouteBar->Visible = show;
    if (show) {
      RouteBar->BringToFront();
      routeBarIdle = kBarIdleSeconds;
    }
    PlaceAlertBox();
  };
  RouteEditorLink.routeEditing = [this] {
    return (btnDrawRt && btnDrawRt->Down) || (btnDrawPlusRt && btnDrawPlusRt->Down) ||
           (btnChangeRt && btnChangeRt->Down);
  };
  RouteEditorLink.recolourGlyphs = [this](int set) { RecolourGlyphs(set); };
  RouteEditorLink.editWaypoints = [this](bool edit) {
    if (edit) {
      btnChangeRt->Down = true;
      RtEditExecute(nullptr);
    } else {
      RtOkExecute(nullptr);
    }
  };
}

void TForm1::PlaceAlertBox() {
  if (!Notice || !MapPanel) return;
  // Its home in the chart's top left corner, under whichever bar is open
  // along the chart's top (the route bar with the route check's panel
  // below it, the symbol bar and its choice bar, the line bar): it covers
  // none of their buttons and none covers it.
  constexpr int kHome = 8;
  int top = kHome;
  if (RouteBar && RouteBar->Visible)
    top = std::max(top, RouteBar->Top + RouteBar->Height + (CheckPanel ? CheckPanel->Height.get() : 0) + kHome);
  for (TPanel* bar : {SymbBar, SymbSelection, LineBar})
    if (bar && bar->Visible) top = std::max(top, bar->Top + bar->Height + kHome);
  if (Notice->Left != kHome) Notice->Left = kHome;
  if (Notice->Top != top) Notice->Top = top;
  // The alert list button right of the box (in its place while the box is
  // empty), then the route's "Invalid turn !" in the same row.
  int left = Notice->Visible ? kHome + Notice->Width + kHome : kHome;
  if (btnAlert) {
    if (btnAlert->Left != left) btnAlert->Left = left;
    if (btnAlert->Top != top) btnAlert->Top = top;
    if (btnAlert->Visible) left += btnAlert->Width + kHome;
  }
  // Its counters, side by side.
  for (TPanel* counter : {txAlarms, txCautions, txMessages}) {
    if (!counter || !counter->Visible) continue;
    if (counter->Left != left) counter->Left = left;
    if (counter->Top != top) counter->Top = top;
    left += counter->Width + 2;
  }
  if (txAlarms && txAlarms->Visible) left += kHome - 2;
  if (WpErrPanel) {
    if (WpErrPanel->Left != left) WpErrPanel->Left = left;
    if (WpErrPanel->Top != top) WpErrPanel->Top = top;
  }
  KeepAlertAreaOnTop();
}

// The alert area stays in view whatever opens: a panel of the chart shown
// over it (the key help, a tool's panel) goes under it.
void TForm1::KeepAlertAreaOnTop() {
  auto overlap = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  for (TControl* c : AlertAreaControls()) {
    if (!c || !c->Visible || !c->Parent) continue;
    TWinControl* parent = c->Parent;
    bool after = false, covered = false;
    for (int i = 0; i < parent->ControlCount && !covered; ++i) {
      TControl* other = parent->Controls[i];
      if (other == c) {
        after = true;
        continue;
      }
      covered = after && other->Visible && overlap(other->BoundsRect, c->BoundsRect);
    }
    if (covered) c->BringToFront();
  }
}

std::vector<TControl*> TForm1::AlertAreaControls() const {
  return {Notice, btnAlert, txAlarms, txCautions, txMessages};
}

// The alert counters' colour pairs: alarm, warning and caution (the pairs
// the acknowledged states of the box repeat).
constexpr int kAlarmCounterPair = 4;
constexpr int kWarningCounterPair = 5;
constexpr int kCautionCounterPair = 6;

void TForm1::ShowAlertCounters(const AlertBoxCounters& c) {
  // Shown while any alert stands, as the alert list button is.
  const bool any = c.alarms + c.warnings + c.cautions > 0;
  const struct {
    TPanel* panel;
    int count;
    int pair;
  } rows[] = {{txAlarms, c.alarms, kAlarmCounterPair},
              {txCautions, c.warnings, kWarningCounterPair},
              {txMessages, c.cautions, kCautionCounterPair}};
  for (const auto& r : rows) {
    if (!r.panel) continue;
    const PanelColourPair& pair = CurrentColourScheme.panels[static_cast<size_t>(r.pair)];
    r.panel->Caption = std::to_string(r.count);
    r.panel->Color = static_cast<TColor>(pair.background);
    r.panel->Font->Color = static_cast<TColor>(pair.text);
    r.panel->Visible = any;
  }
}

void TForm1::FollowLookAheadDanger(bool danger) {
  if (danger == lookAheadDangerShown_) return;
  lookAheadDangerShown_ = danger;
  if (CurrentMapConfig && Settings.auto_safe_haz >= 1) {
    TMapConfig& config = *CurrentMapConfig;
    const bool shown = config.GetBool(kCfgDangersAll);
    const bool wanted = danger ? true : (Settings.auto_safe_haz == 2 ? false : shown);
    if (wanted != shown) {
      config.SetBool(kCfgDangersAll, wanted);
      ShowChartSettings();
    }
  }
  // The next 1 s tick applies the chart display settings.
  ApplySettingsCountdown = 1;
}

// --- choosing the route -----------------------------------------------------------

static void ChooseRoute(TForm1& f, int which) {
  if (WpDlg && WpDlg->Visible) WpDlg->Hide();
  ActiveRoute = which == 1 ? &PrimaryRoute : &SecondaryRoute;
  RouteEdit.route2Selected = which == 2;
  f.btnR1->Down = which == 1;
  f.btnR2->Down = which == 2;
  if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->Hide();
  f.routeBarIdle = kBarIdleSeconds;
  if (f.mainView()) f.mainView()->SelectCheckedRoute(which);
  if (SWRoutingMgr && SWRoutingDlg) SWRoutingDlg->SelectRoute(which);
}

void TForm1::Rt1Execute(TObject*) { ChooseRoute(*this, 1); }
void TForm1::Rt2Execute(TObject*) { ChooseRoute(*this, 2); }

void TForm1::RtSwapExecute(TObject*) {
  if (WpDlg && WpDlg->Visible) WpDlg->Hide();
  if (routeMonitoringOn && PrimaryRoute.state == 1) {
    MoveCursorToMessageAnchor();
    if (MessageBox(0, LngTexts[kBarDeactivateQuestion], "???", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) !=
        IDYES)
      return;
  }
  trackControlHold = 3;
  if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->Hide();
  if (MapView* view = mainView()) {
    view->BeginUpdate();
    try {
      view->SwapRouteCheckResults();
      if (btnR2->Down) {
        btnR1->Down = true;
        Rt1Execute(nullptr);
      }
    } catch (const std::exception&) {
      // The view's part is skipped; the routes are swapped all the same.
    }
    view->EndUpdate();
  } else if (btnR2->Down) {
    btnR1->Down = true;
    Rt1Execute(nullptr);
  }
  // The whole records change places (heap: a route record is large).
  auto held = std::make_unique<R_typ>(PrimaryRoute);
  PrimaryRoute = SecondaryRoute;
  SecondaryRoute = *held;
  if (AlarmDlg) AlarmDlg->SwapRouteResults();
  if (WpPanel) WpPanel->Visible = false;
  ApplyLookAheadHighlight();
  routeMonitoringOn = false;
  if (SWRoutingMgr && SWRoutingDlg) SWRoutingDlg->SwapRoutes();
  LoadWeatherRoutingResult();
  ActivateRoute();
  RequestChartRedraw(0);
  routeBarIdle = kBarIdleSeconds;
}

void TForm1::RtSelectExecute(TObject* Sender) {
  if (ActiveRoute == &PrimaryRoute && !ConfirmRouteDeactivate()) return;
  const bool listOpen = routeBarHooks.routeListOpen && routeBarHooks.routeListOpen();
  if (routeBarMode == 2) {
    if (Sender && listOpen) {
      if (routeBarHooks.clearRouteListSelection) routeBarHooks.clearRouteListSelection();
      if (routeBarHooks.confirmRouteList) routeBarHooks.confirmRouteList();
    } else if (routeBarHooks.takeRouteListChoice) {
      routeBarHooks.takeRouteListChoice();
    }
    return;
  }
  R_typ& r = *ActiveRoute;
  routeActionInProgress = true;
  routeToShowAgain = 0;
  r.number = 0;
  r.count = 0;
  r.cpCount = 0;
  r.state = 0;
  RouteDirectionForward = 1;
  RouteMon.etaWaypoint = -1;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  LoadWeatherRoutingResult();
  r.changed = 1;
  r.joined = 0;
  routeBarMode = 2;
  if (btnPickRt) btnPickRt->Down = true;
  if (routeBarHooks.openRouteList) routeBarHooks.openRouteList(Sender != nullptr);
  RequestChartRedraw(0);
  ClearSlots(r);
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
  RebuildRouteWeather();
}

void TForm1::RtAddExecute(TObject* Sender) {
  if (Sender && !btnAddRt->Down && routeBarMode == 2) {
    RtOkExecute(Sender);
    return;
  }
  R_typ& r = *ActiveRoute;
  routeActionInProgress = true;
  routeToShowAgain = static_cast<uint32_t>(r.number);
  r.number = 0;
  r.state = 0;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  LoadWeatherRoutingResult();
  r.changed = 1;
  routeBarMode = 2;
  if (routeBarHooks.openRouteList) routeBarHooks.openRouteList(false);
  RouteMon.etaWaypoint = -1;
}

// --- drawing and editing ------------------------------------------------------------

void TForm1::RtDrawExecute(TObject* Sender) {
  R_typ& r = *ActiveRoute;
  if (Sender && !btnDrawRt->Down && r.state == 2) {
    RtOkExecute(Sender);
    return;
  }
  if (ActiveRoute == &PrimaryRoute && !ConfirmRouteDeactivate()) return;
  btnDrawRt->Down = true;
  routeActionInProgress = true;
  Raise({AutoBtn, AutoBtn2});
  routeDeletePickMode = false;
  RouteEdit.editPointIndex = 0;
  r.state = 2;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  RequestChartRedraw(0);
  r.number = 0;
  r.count = 0;
  r.cpCount = 0;
  if (ActiveRoute == &PrimaryRoute) RouteMon.toWaypoint = 0;
  RouteMon.etaWaypoint = -1;
  RouteDirectionForward = 1;
  r.changed = 1;
  r.joined = 0;
  r.name[0] = 0;
  r.nameExt[0] = 0;
  ClearSlots(r);
  if (WpDlg && WpDlg->Grid) {
    WpDlg->Grid->RowCount = 2;
    WpDlg->Grid->Row = 1;
  }
  RebuildRouteWeather();
  Raise({BearingBtn, BearingBtn2});
  ApplyChartDisplaySettings();
}

// Loads the stored route again in place of the record (continue drawing,
// editing); a route with nothing to load from keeps its record.
static void ReloadStoredRoute(TForm1& f, R_typ& r) {
  if (!RouteStored(r) || !f.routeBarHooks.loadStoredRoute) return;
  r.count = 0;
  r.cpCount = 0;
  r.changed = 1;
  f.routeBarHooks.loadStoredRoute(r, static_cast<uint32_t>(r.number));
  r.changed = 0;
}

void TForm1::RtEditExecute(TObject* Sender) {
  if (Sender && !btnChangeRt->Down && ActiveRoute->state == 3) {
    RtOkExecute(Sender);
    return;
  }
  btnChangeRt->Down = true;
  if (routeBarHooks.saveRouteSnapshot) routeBarHooks.saveRouteSnapshot("edit");
  // Route 1 steered by the autopilot keeps steering: the edit is made on a
  // copy in route 2, which OK copies back.
  if (TrackControlAvailable() && ActiveRoute == &PrimaryRoute && routeMonitoringOn && Autopilot.state == 'T') {
    routeEditCopy = true;
    Autopilot.trackButtonEnabled = false;
    SecondaryRoute = PrimaryRoute;
    btnR2->Down = true;
    Rt2Execute(nullptr);
  }
  R_typ& r = *ActiveRoute;
  routeActionInProgress = true;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  r.state = 3;
  RouteMon.etaWaypoint = -1;
  RouteEdit.editPointIndex = r.count;
  ReloadStoredRoute(*this, r);
  if (WpDlg && WpDlg->Visible) {
    WpDlg->FillLegTable();
    if (WpDlg->ckEditWp) WpDlg->ckEditWp->Checked = true;
  }
  // The panel keys give commands until a cell of the table is chosen.
  if (WpDlg) WpDlg->SetPanelFocus(0);
  RequestChartRedraw(0);
}

void TForm1::RtDrawPlusExecute(TObject* Sender) {
  R_typ& r = *ActiveRoute;
  if (Sender && !btnDrawPlusRt->Down && r.state == 2) {
    btnDrawPlusRt->Down = true;
    RtOkExecute(Sender);
    return;
  }
  btnDrawPlusRt->Down = true;
  if (routeBarHooks.saveRouteSnapshot) routeBarHooks.saveRouteSnapshot("continue draw");
  routeActionInProgress = true;
  Raise({AutoBtn, AutoBtn2});
  if (r.count > 0 && mainView()) {
    GeoPoint last = r.wp[std::min(r.count, kMaxRouteWaypoints) - 1].pos;
    mainView()->CenterAt(&last);
    // The scale the route was drawn at, when it was drawn in this run.
    if (ChartTools.routeZoomLevel >= 0 && ChartTools.routeZoomLevel < kScaleLevelCount) {
      scaleLevel = ChartTools.routeZoomLevel;
      SetChartScaleLevel(false);
    }
  }
  HideWaypointCheckPanel();
  r.state = 2;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  RouteMon.etaWaypoint = -1;
  ReloadStoredRoute(*this, r);
  RouteEdit.editPointIndex = r.count;
  if (r.count > 0) BearingTools.anchorGeo = r.wp[std::min(r.count, kMaxRouteWaypoints) - 1].pos;
  if (WpDlg && WpDlg->Visible) {
    WpDlg->FillLegTable();
    if (WpDlg->ckEditWp) WpDlg->ckEditWp->Checked = true;
  }
  RequestChartRedraw(0);
  RebuildRouteWeather();
  ApplyChartDisplaySettings();
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = true;
  UpdateDataPanels(0);
}

void TForm1::btnRtIndexExecute(TObject* Sender) {
  if (Sender && !btnRtIndex->Down) {
    btnRtIndex->Down = true;
    RtOkExecute(Sender);
    return;
  }
  if (routeBarHooks.saveRouteSnapshot) routeBarHooks.saveRouteSnapshot("parallel index line edit");
  routeActionInProgress = true;
  Raise({BearingBtn, BearingBtn2});
  // The index lines take the chart clicks: the cross bearing, ETA, CPA and
  // bearing hint panels of the bearing tool go.
  HideBearingPanels();
  RequestChartRedraw(0);
}

// --- windows of the bar ---------------------------------------------------------------

void TForm1::RtCalcExecute(TObject*) {
  if (!WpDlg) return;
  if (WpDlg->Visible)
    WpDlg->Hide();
  else
    WpDlg->Show();
}

void TForm1::RtPrintExecute(TObject*) {
  if (!btnPrintRt->Down) {
    if (routeBarHooks.hideRouteReport) routeBarHooks.hideRouteReport();
    return;
  }
  const std::string first(PrimaryRoute.name, strnlen(PrimaryRoute.name, kRouteNameSize));
  const std::string second(SecondaryRoute.name, strnlen(SecondaryRoute.name, kRouteNameSize));
  std::string title = "Waypoint list";
  if (!first.empty() && !second.empty())
    title = first + " /--/ " + second;
  else if (!first.empty())
    title = first;
  if (routeBarHooks.showRouteReport) routeBarHooks.showRouteReport(title, util::ProgramPath("\\log\\route.txt"));
}

void TForm1::btnRtDngClick(TObject*) {
  if (btnRtDng->Tag == kBarRouteNotChecked) {
    CheckRoute();
    btnRtDng->Tag = 0;
    btnRtDng->Down = false;
    return;
  }
  if (!AlarmDlg) return;
  AlarmDlg->page = ActiveRoute == &SecondaryRoute ? 2 : 1;
  if (AlarmDlg->Visible)
    AlarmDlg->Hide();
  else
    AlarmDlg->Show();
}

void TForm1::btnCRoutesClick(TObject*) {
  if (!routeBarHooks.showRouteGenerator) return;
  const bool shown = routeBarHooks.routeGeneratorShown && routeBarHooks.routeGeneratorShown();
  routeBarHooks.showRouteGenerator(!shown);
}

void TForm1::btnSWRoutingClick(TObject*) {
  if (!SWRoutingMgr || !SWRoutingDlg) return;
  if (SWRoutingDlg->Visible)
    SWRoutingDlg->Hide();
  else if (SWRoutingMgr->HasRoute(0))
    SWRoutingDlg->ShowTablePage();
  else
    SWRoutingDlg->ShowRequestPage();
}

void TForm1::RtSarExecute(TObject*) {
  if (routeBarHooks.showSearchPattern) routeBarHooks.showSearchPattern();
  routeActionInProgress = true;
}

void TForm1::btnActivateClick(TObject*) {
  CheckRoute();
  routeActivationRequested = true;
  routeActivationPending = true;
}

// --- finishing ----------------------------------------------------------------------

// Step 1: an edit copy goes back to route 1 unless a turn is invalid.
static void ReturnEditCopy(TForm1& f) {
  if (!f.routeEditCopy || HasInvalidTurn(SecondaryRoute)) return;
  PrimaryRoute = SecondaryRoute;
  SecondaryRoute.number = 0;
  SecondaryRoute.count = 0;
  SecondaryRoute.cpCount = 0;
  SecondaryRoute.state = 0;
  f.routeEditCopy = false;
  f.btnR1->Down = true;
  f.Rt1Execute(nullptr);
}

// Step 6: the stored points of a drawn route take their waypoints' leg kinds.
static void StoreLegKinds(const R_typ& r) {
  if (!RouteStored(r) || !UserDb.point.isOpen()) return;
  for (int i = 0; i < std::min(r.count, kMaxRouteWaypoints); ++i) {
    PointRecord p;
    if (ReadPointRecord(static_cast<uint32_t>(r.number), static_cast<uint16_t>(StoredPointNumber(r, i)), p) !=
        isam::NoError)
      continue;
    if (p.w[kPtLegType] == r.wp[i].legKind) continue;
    p.w[kPtLegType] = r.wp[i].legKind;
    PointBuffer = p;
    SavePoint();
  }
}

// The stored route's Id record: its waypoint count and the time now.
static void TouchRouteRecord(const R_typ& r, bool withCount) {
  if (!RouteStored(r)) return;
  IdRecord rec;
  if (ReadIdRecord(kObjRoute, static_cast<uint32_t>(r.number), rec) != isam::NoError) return;
  if (withCount) rec.count = static_cast<uint16_t>(std::clamp(r.count, 0, kMaxRouteWaypoints));
  rec.time = static_cast<uint32_t>(std::time(nullptr));
  UserDb.id.ReWriteRecord(rec.Encode());
}

void TForm1::RtOkExecute(TObject* Sender) {
  if (!ActiveRoute) return;
  ReturnEditCopy(*this);
  R_typ& r = *ActiveRoute;
  // What the leg table holds typed and not yet stored goes into the
  // stored route first: finishing loads the route again from there.
  if (WpDlg && (r.state == 2 || r.state == 3)) WpDlg->CommitWaitingEdit();
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = false;
  UpdateDataPanels(0);
  const bool listOpen = routeBarHooks.routeListOpen && routeBarHooks.routeListOpen();
  if (routeBarMode == 2 && routeBarHooks.routeListHasChoice && routeBarHooks.routeListHasChoice()) {
    if (routeBarHooks.takeRouteListChoice) routeBarHooks.takeRouteListChoice();
    if (listOpen && routeBarHooks.confirmRouteList) routeBarHooks.confirmRouteList();
    return;
  }
  if (transferHoldOffTicks > 30) transferHoldOffTicks = 6;
  RequestChartRedraw(0);

  if (routeActionInProgress) {
    routeActionInProgress = false;
    // The route transfer offers the changed route again.
    if (RtzTransferEnabled && UserObjectFormsLink.markRouteTransferChanged) UserObjectFormsLink.markRouteTransferChanged();
    Raise({btnDelRt});
    if (btnDrawPlusRt->Down || btnRtIndex->Down) TouchRouteRecord(r, false);
    Raise({btnDrawRt, btnDrawPlusRt, btnChangeRt, btnRtIndex, btnPickRt, btnAddRt});
    RouteEdit.movedWaypoint = -1;
    // An index line picked and not yet placed goes with the tool.
    ChartTools.indexLineState = 0;
    RouteEdit.criticalPointMode = 0;
    if (WpDlg) {
      if (WpDlg->ckEditWp) WpDlg->ckEditWp->Checked = false;
      if (WpDlg->Grid && (WpDlg->Grid->Col < 6 || WpDlg->Grid->Col == 12)) WpDlg->Grid->Col = 6;
    }
    routeDeletePickMode = false;
    routeBarMode = 0;
    r.changed = 0;
    if (listOpen && routeBarHooks.routeListHasChoice && !routeBarHooks.routeListHasChoice() &&
        routeBarHooks.hideRouteList)
      routeBarHooks.hideRouteList();
  } else {
    if (RouteBar) RouteBar->Visible = false;
    PlaceAlertBox();
    ArrangePanels();
    if (Sender) SetCursorPos(kClosedBarPointerX, kClosedBarPointerY);
    Raise({RouteBtn, RouteBtn2});
  }

  if (r.state == 2) StoreLegKinds(r);
  if (r.state == 3) {
    if (r.number == kUnstoredRoute) {
      // A route made from the bearing line is not stored: it is shown as it is.
      r.state = 1;
      LoadWeatherRoutingResult();
      routeActivationPending = true;
      RequestChartRedraw(0);
      return;
    }
    TouchRouteRecord(r, true);
    routeActivationPending = true;
  }
  if (r.state == 2 || r.state == 3) {
    if (r.count > 1) {
      r.state = 1;
      LoadWeatherRoutingResult();
      routeActivationPending = true;
      ReloadStoredRoute(*this, r);
      legTableCountdown = 1;
      transferHoldOffTicks = 1;
      CheckRoute();
    } else {
      if (RouteStored(r)) DeleteUserObject(kObjRoute, static_cast<uint32_t>(r.number));
      r.number = 0;
      r.state = 0;
    }
  }
  RouteEdit.editPointIndex = 0;
  PickedWaypointRow = -1;
  if (routeBarHooks.routeGeneratorShown && routeBarHooks.routeGeneratorShown() && routeBarHooks.showRouteGenerator) {
    routeBarHooks.showRouteGenerator(false);
    routeActivationPending = false;
  }
  ApplyChartDisplaySettings();
  if (routeBarHooks.hideRouteList) routeBarHooks.hideRouteList();
}

// --- shared steps -----------------------------------------------------------------

void TForm1::RebuildRouteWeather() {
  if (!WeatherDlg2 || !WeatherDlg2->Visible) return;
  WeatherDlg2->UpdateRouteWeather();
  // A graph along route 1 or 2 follows.
  if (WeatherDlg2->graphShown && WeatherDlg2->cmbGraphType && WeatherDlg2->cmbGraphType->ItemIndex > 2)
    WeatherDlg2->cmbGraphTypeChange(WeatherDlg2->cmbGraphType);
}

void TForm1::HideWaypointCheckPanel() {
  wpCheckFirst = wpCheckLast = -1;
  if (pnChkWp && pnChkWp->Visible) {
    pnChkWp->Visible = false;
    ArrangePanels();
  }
}

// --- the 1 s tick ------------------------------------------------------------------

// The waypoint dialog's countdown: the leg table filled again a moment
// after OK.
void TForm1::RouteBarSecondTick() {
  if (legTableCountdown > 0 && --legTableCountdown == 0) {
    if (WpDlg && WpDlg->Visible) WpDlg->FillLegTable();
    RouteSentenceCountdown = 0;
  }
}

}  // namespace kovren
