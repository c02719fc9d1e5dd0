// The 100 ms tick: its steps in their order, each under its request flag
// and its condition (the table TForm1TickTable below). A request flag is read at
// the start of the tick and cleared by the step that serves it, so a
// request that a step of this tick raises for a later step waits for the
// next tick.
//
//   cursor clamp     keep the mouse pointer off the right screen edge
//   danger results   the overview's danger-object results taken
//   alert summary    the alert box and the alarm relay after a deferred
//                    change or a colour-scheme change
//   chart-set list   listed again when the chart layer asked for it
//   main scene       a finished frame of the main view: the view's geometry,
//                    the name-base program's limits, the screen points of
//                    the ship and the targets, the end of a colour scheme
//                    change, the chart notices with the chart status and
//                    its alerts and the band buttons' hints (the brightness
//                    notice follows each own-ship update, after set and
//                    drift), the scale level and its panel; then the chart
//                    panel repaints and the pointer goes to the chart's
//                    centre when that was asked for
//   overlay redraw   the main view asked for its overlays again
//   overview scene   a finished frame of the overview, to its panel
//   server scene     a finished frame of the server view, sent to the
//                    remote view clients waiting for it (and saved as
//                    Screens/server.jpg)
//   chart redraw     a redraw that code on the main thread asked for
//   auto request     the automatic mode the start-up asked for: the Auto
//                    buttons pressed and their command run
//   route activation a pending activation of the active route, after the
//                    leg table and the chart display settings; the
//                    settings are saved ten seconds later
//   status panel     the position sensor's status, when it changed
//   sensor input     the open serial ports, the six network buffers (one
//                    shared budget of repeat reads; what is left is dropped,
//                    counted and logged), the IEC 61162-450 queues; then
//                    the INS status copied for the own-ship sentences when
//                    it changed
//   route monitoring one step of route 1's monitoring
//   own-ship update  on the cadence of OwnShipCadence: the position and
//                    course sources (sensor offsets again when the pair
//                    changed), antennas, reference points and sensor
//                    points, the targets led on from their last report,
//                    the dead-reckoned source records with the position
//                    text of the periodic output, the lines of position,
//                    the output thread's wake-up, set and drift, the event
//                    mark button
//   weather vessel   the weather panel's "Vessel Pos" graph at the own
//     graph          ship, while the overlay is shown and the timeline
//                    view is open
//   weather download the visible chart area to the weather panel's order
//     area           page after a change of the main view, while it shows
//   depth label      the depth, when it changed
//   DTR hold         the alarm port's DTR line dropped after its 2.5 s
//   chart cursor     the cursor over the chart by the pointer's place and
//                    the editing state (the edge cursors near the edges),
//                    or the route bar brought up at the left edge
//   name-base link   the outside name-base program's mark, blinking
//   light sectors    the lights of a new frame, their sectors and flashes
//   relay break      the alarm relay on again after signalling a new alarm
//   colour-scheme    the day/dusk/night lists filled again when the pointer
//   lists            is in the top left corner and they lost their items
//   radar off        the radar overlay's buttons released when it went off
//   standby auto-off standby ends by time or speed; its box is disabled
//                    while the ship is faster than the standby limit (only
//                    with the off-lane alarm in use)
//
// Not among the steps: the tool-bar glyph recolouring (a colour scheme
// change recolours the glyphs at once), the automatic scale level (the
// radar range scale step serves it) and the user danger-object check
// (the danger results step runs it with each result). The panel's acknowledge key keeps its own
// one-second hold by the clock (TForm1OperatorPanel.cpp), so the tick has no
// key-hold countdown.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmDlg.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TCM93Inspector.h"
#include "chartview/MapManager.h"
#include "routes/TWpDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "sensors/SensorSupervision.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/WeatherGraphCalls.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "shell/DriverLibraries.h"
#include "platform/instruments/TiGauge.h"
#include "shell/GlobalTables.h"
#include "shell/PanelEntryState.h"
#include "shell/Settings.h"
#include "shell/SensorOffsets.h"
#include "shell/StartupState.h"
#include "tools/forms/TReplayDlg.h"
#include "targets/table/TargetTable.h"
#include "shell/TextFormats.h"
#include "tools/forms/TMarCalc.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"

namespace kovren {

using namespace vcl;

namespace {

// The pointer stays this many pixels left of the right screen edge.
constexpr int kCursorEdgeMargin = 10;
// The curved vector's turn: over at most this look-ahead, at most this angle.
constexpr int kMaxTurnLookAheadS = 60;
constexpr double kMaxVectorTurnDeg = 45.0;
// The event mark needs the ship under way, knots.
constexpr float kEventMarkMinSpeed = 0.2f;
// The name-base mark's blink: a new mark starts at 9, shows from the
// count passing 9 and hides at 7.
constexpr int kNameBaseNewMark = 9;
constexpr int kNameBaseShownTicks = 7;
// A danger result holds the chart redraw for this many ticks.
constexpr int kDangerRedrawHoldTicks = 38;
// The view limits are widened by 8 degrees of latitude and 16 of longitude
// (1/600000 degree) for the overlays' clipping.
constexpr int32_t kLatitudeMargin = 4800000;
constexpr int32_t kLongitudeMargin = 9600000;
// Targets beyond this slot (the own ship's AIS record) are not drawn.
constexpr int kDrawnTargetSlots = 2000;

uint64_t TotalSentenceCount() {
  uint64_t total = 0;
  for (uint64_t c : SentenceCounts) total += c;
  return total;
}

template <std::atomic<bool> ChartEventFlags::*Flag>
std::atomic<bool>* ChartFlag(TForm1&) {
  return &(ChartEvents.*Flag);
}
std::atomic<bool>* AlertSummaryFlag(TForm1&) { return &AlertBoxRefreshPending; }
std::atomic<bool>* RedrawFlag(TForm1& f) { return &f.chartRedrawRequested; }
std::atomic<bool>* AutoRequestFlag(TForm1& f) { return &f.autoModeRequested; }

}  // namespace

// The steps in their order. Numbers are those of the tick's full order;
// the gaps are the steps whose parts do not exist yet (see the top).
struct TForm1TickTable {
  // One step. `request` names the flag that asks for the step (null:
  // none); it is read at the start of the tick and cleared when the step
  // runs. `when` is the step's further condition (null: none).
  struct Step {
    int number;  // the step's place in the tick's order
    const char* name;
    std::atomic<bool>* (*request)(TForm1&);
    bool (TForm1::*when)();
    void (TForm1::*run)();
  };
  static constexpr int kCount = 31;
  static const Step steps[kCount];
};
using TickStep = TForm1TickTable::Step;

const TForm1TickTable::Step TForm1TickTable::steps[kCount] = {
    {2, "cursor clamp", nullptr, &TForm1::CursorBeyondEdge, &TForm1::TickClampCursor},
    {3, "danger results", ChartFlag<&ChartEventFlags::dangerResultsPending>, nullptr,
     &TForm1::TakeDangerObjectResults},
    {4, "alert summary", AlertSummaryFlag, nullptr, &TForm1::TickAlertSummary},
    {6, "chart-set list", ChartFlag<&ChartEventFlags::chartSetListRefreshPending>, nullptr,
     &TForm1::TickChartSetList},
    {9, "main scene", ChartFlag<&ChartEventFlags::mainViewFrameReady>, &TForm1::MainSceneShowable,
     &TForm1::RefreshMainScene},
    {10, "overlay redraw", ChartFlag<&ChartEventFlags::mainViewOverlayRedraw>, &TForm1::InitialValuesLoaded,
     &TForm1::TickOverlayRedraw},
    {10, "overview scene", ChartFlag<&ChartEventFlags::overviewFrameReady>, &TForm1::InitialValuesLoaded,
     &TForm1::TickOverviewScene},
    {10, "server scene", ChartFlag<&ChartEventFlags::serverViewFrameReady>, &TForm1::ServerSceneShowable,
     &TForm1::TickServerScene},
    {10, "chart redraw", RedrawFlag, nullptr, &TForm1::RunPendingChartRedraw},
    {10, "auto request", AutoRequestFlag, nullptr, &TForm1::TickAutoRequest},
    {10, "route activation", nullptr, &TForm1::RouteActivationDue, &TForm1::TickRouteActivation},
    {11, "status panel", nullptr, &TForm1::PositionStatusChanged, &TForm1::TickStatusPanel},
    {12, "sensor input", nullptr, nullptr, &TForm1::TickReadSensorInputs},
    {12, "route monitoring", nullptr, &TForm1::RouteMonitored, &TForm1::MonitorRoute},
    {13, "radar range scale", nullptr, &TForm1::RadarRangeScaleDue, &TForm1::TickRadarRangeScale},
    {15, "own-ship update", nullptr, &TForm1::OwnShipUpdateDue, &TForm1::UpdateOwnShip},
    {15, "weather vessel graph", nullptr, &TForm1::WeatherVesselGraphDue, &TForm1::TickWeatherVesselGraph},
    {15, "weather download area", nullptr, &TForm1::WeatherDownloadAreaDue, &TForm1::TickWeatherDownloadArea},
    {16, "depth label", nullptr, &TForm1::DepthChanged, &TForm1::TickDepthLabel},
    {16, "radar position", nullptr, &TForm1::RadarOverlayShown, &TForm1::TickRadarPosition},
    {17, "DTR hold", nullptr, &TForm1::DtrHeld, &TForm1::TickDtrHold},
    {18, "chart cursor", nullptr, &TForm1::ChartCursorWanted, &TForm1::TickChartCursor},
    {19, "name-base link", nullptr, &TForm1::NameBaseInUse, &TForm1::TickNameBase},
    {20, "light sectors", nullptr, &TForm1::LightsWanted, &TForm1::TickLights},
    {21, "relay break", nullptr, &TForm1::RelayBreakRunning, &TForm1::TickRelayBreak},
    {22, "colour-scheme lists", nullptr, &TForm1::ColourSchemeListsLost, &TForm1::TickColourSchemeLists},
    {23, "radar off", ChartFlag<&ChartEventFlags::radarOffRequest>, nullptr, &TForm1::TickRadarOff},
    {24, "standby auto-off", nullptr, &TForm1::StandbyLimitsDue, &TForm1::TickStandbyLimits},
    {25, "object inspector", nullptr, &TForm1::ObjectInspectorDue, &TForm1::TickObjectInspector},
    {26, "overlay picture", nullptr, &TForm1::PresentationSwitched, &TForm1::TickOverlayPicture},
    {27, "panel key hold", nullptr, &TForm1::PanelKeyHeld, &TForm1::TickPanelKeyHold},
};

std::vector<std::string> TForm1::TickStepNames() {
  std::vector<std::string> names;
  for (const TickStep& s : TForm1TickTable::steps) names.emplace_back(s.name);
  return names;
}

void TForm1::iTimers1Timer1(TObject*) {
  if (!MainLoopReady) return;
  constexpr int n = TForm1TickTable::kCount;
  // The requests as they stand at the start of the tick.
  bool asked[n];
  for (int i = 0; i < n; ++i) {
    const TickStep& s = TForm1TickTable::steps[i];
    asked[i] = !s.request || s.request(*this)->load();
  }
  for (int i = 0; i < n; ++i) {
    const TickStep& s = TForm1TickTable::steps[i];
    if (!asked[i]) continue;
    if (s.when && !(this->*s.when)()) continue;
    if (s.request) s.request(*this)->store(false);
    // A step that fails is reported and the tick goes on with the next
    // one: no failure stops the tick.
    try {
      NoteTickStep(s.name);
      (this->*s.run)();
    } catch (const std::exception& e) {
      util::OutputDebugString(util::Format("<100 ms tick> step \"%s\" failed: %s", s.name, e.what()));
    }
  }
  MainWindowReady = true;
}

void TForm1::NoteTickStep(const char* name) {
  if (onTickStep) onTickStep(name);
}

bool TForm1::CursorBeyondEdge() {
  if (ServiceMode || ScreenWidth <= kCursorEdgeMargin) return false;
  POINT p{};
  return GetCursorPos(&p) && p.x > ScreenWidth - kCursorEdgeMargin;
}

void TForm1::TickClampCursor() {
  POINT p{};
  if (GetCursorPos(&p)) SetCursorPos(ScreenWidth - kCursorEdgeMargin, p.y);
}

// The overview's danger-object results: the count and the reporting view
// are taken; with an alert manager every result goes to the area and
// hazard alerts and to the user danger-object check, so that an empty
// result clears what the last one raised. A result with dangers, from a
// known view or while the main view highlights route dangers asks for a
// redraw of the chart (held for 38 ticks) and is remembered for the zone
// outline. When dangers come into the look-ahead zone or the last one
// leaves it, the next 1 s tick applies the chart display settings again.
void TForm1::TakeDangerObjectResults() {
  const int32_t count = ChartEvents.dangerResultCount.exchange(0);
  const int32_t other = ChartEvents.dangerResultOther.exchange(0);
  MapView* view = ChartEvents.dangerResultView.exchange(nullptr);
  if (!AlarmManagerInstance) return;
  HandOverAreaResults(view);
  if (count != 0 || view || (mainView() && mainView()->displayCategoryFlag())) {
    RequestChartRedraw(0);
    redrawHoldTicks = kDangerRedrawHoldTicks;
  }
  if ((count != 0) != (dangerZoneCount != 0)) ApplySettingsCountdown = 1;
  dangerZoneCount = count;
  dangerZoneView = view;
  LookAheadZoneDangers = count;
  LookAheadZoneOtherHits = other;
  TakeLookAheadZone();
  CheckUserDangerObjects();
}

// The overview's look-ahead zone outline (its first five points), drawn on
// the overview chart and by the overlay pass.
void TForm1::TakeLookAheadZone() {
  if (!overview()) return;
  int32_t n = 0;
  std::unique_ptr<GeoPoint[]> zone(overview()->GetAntiGroundingZone(&n));
  LookAheadZoneValid = zone && n >= 5;
  if (LookAheadZoneValid) std::copy(zone.get(), zone.get() + 5, LookAheadZonePoints);
}

void TForm1::TickAlertSummary() { RefreshAlertBox(); }

void TForm1::TickChartSetList() { RefreshChartSetList(true); }

void TForm1::TickAutoRequest() {
  AutoBtn->Down = true;
  AutoBtn2->Down = true;
  AutoExecute(nullptr);
}

// A finished frame of the main view waits until the initial values are
// loaded (the panel is laid out then). While a remote view client waits for
// the server view in another colour scheme, the chart manager's palette is
// that scheme's: a main frame drawn meanwhile is dropped, not shown.
bool TForm1::MainSceneShowable() {
  if (ScreenDumpRequests >= 1 && CurrentColourMode != ScreenDumpPalette) {
    ChartEvents.mainViewFrameReady = false;
    return false;
  }
  return StartupComplete && mainView();
}

// The main scene refresh: the view's geometry and the screen points are
// taken before the scene is shown, so that the overlays of every later
// tick draw at ready screen coordinates. The chart's paint box then
// repaints, copying the front scene, which never waits for a frame being
// drawn.
void TForm1::RefreshMainScene() {
  ++mainScenesShown;
  lastMainSceneAt_ = std::chrono::steady_clock::now();
  TakeSceneGeometry();
  SendNameBaseLimits();
  TakeScreenPoints();
  if (paletteChanged) {
    paletteChanged = false;
    ServeColourSchemeChange();
  }
  UpdateChartNotices();
  ShowNewMainFrame();
  NoteMainViewShown();
  if (centreCursorRequest) {
    centreCursorRequest = false;
    const TPoint centre = MapPanel->ClientToScreen(TPoint(MapPanel->Width >> 1, MapPanel->Height >> 1));
    SetCursorPos(centre.x, centre.y);
  }
  scaleLevel = SceneScaleLevel(static_cast<uint32_t>(viewScale));
  // A new frame shows its own scale on the scale panels, also while the
  // mouse rests on one (the button look offering the compilation scale
  // comes back with the next move over the chart and onto the panel).
  UpdateScaleStatus(false);
  WeatherPanelFollowsScale(viewScale);
}

// A scene that shows the main view as it now is and shows another view
// than the chart did (a zoom, a pan, a turn, a colour scheme, the first fix)
// is written to the debug output: the chart's answer to the change. A
// scene drawn before a later change of the view answers nothing yet, and a
// redraw of the same view (new dangers, notices) is no new view.
void TForm1::NoteMainViewShown() {
  MapView* view = mainView();
  Scene::Key key;
  if (!view->FrontSceneCurrent() || !view->FrontSceneState(&key, nullptr, nullptr)) return;
  const ShownView shown{key.centre, key.scale, key.rotation, CurrentColourMode};
  if (shown == mainViewShown) return;
  mainViewShown = shown;
  static constexpr const char* kSchemes[] = {"day", "dusk", "night"};
  util::OutputDebugString(util::Format("<TForm1::RefreshMainScene> the chart shows 1:%d at %.5f %.5f, %.1f degrees, %s",
                                       static_cast<int>(key.scale), nrm2deg(key.centre.y), nrm2deg(key.centre.x),
                                       key.rotation,
                                       CurrentColourMode >= 0 && CurrentColourMode <= 2 ? kSchemes[CurrentColourMode]
                                                                                        : "another scheme"));
}

void TForm1::ServeColourSchemeChange() {
  for (TForm* f : {static_cast<TForm*>(WpDlg), static_cast<TForm*>(ArpaDlg), static_cast<TForm*>(AlarmDlg)})
    if (f && f->Visible) f->Invalidate();
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->UpdateFromView();
  // The chart loader window takes the window colours of the scheme while
  // the palette has calibrated colours.
  if (!mapManager()) return;
  std::vector<uint32_t> colours;
  const bool s52 = Settings.pres_mode == 0;
  if (mapManager()->UpdateSystemColours(CurrentColourMode + 1, &colours, s52 ? 1 : 0) && CIMainWin)
    CIMainWin->ApplyDisplayColours(CurrentColourMode + 1, colours);
}

void TForm1::TakeReadyMainFrame() {
  ChartEvents.mainFrameWakePosted = false;
  // It runs the tick's main-scene step early: not while the tick is off.
  if (!MainLoopReady || !iTimers1->TimerEnabled[1] || !ChartEvents.mainViewFrameReady.load()) return;
  // Only the frames that answer an operator's action (a zoom, a pan, a
  // palette change) are taken early; the others (the ship moving, the
  // start-up) wait for the tick as before. At most one refresh a tick's
  // length: frames drawn faster than that (a drag) wait for the tick too.
  constexpr auto kTick = std::chrono::milliseconds(100);
  constexpr auto kAnswering = std::chrono::seconds(2);
  const auto now = std::chrono::steady_clock::now();
  if (now - LastOperatorAction() > kAnswering || now - lastMainSceneAt_ < kTick) return;
  if (!MainSceneShowable()) return;
  ChartEvents.mainViewFrameReady = false;
  RefreshMainScene();
}

void TForm1::TakeSceneGeometry() {
  MapView* view = mainView();
  sceneClientRect = RECT{0, 0, MapBox->Width, MapBox->Height};
  GeoRect area{};
  if (view->ScreenRectToGeo(&sceneClientRect, &area) == 0) ViewGeoRect = area;
  sceneCentre = POINT{(sceneClientRect.right + 1) >> 1, (sceneClientRect.bottom + 1) >> 1};
  const GeoRect& g = ViewGeoRect;
  const auto units = [](int32_t nrm) { return static_cast<int32_t>(nrm2deg(nrm) * 600000.0); };
  viewLimits[0] = units(g.north);
  viewLimits[1] = units(g.south);
  viewLimits[2] = units(g.west);
  viewLimits[3] = units(g.east);
  GeoPoint left{}, centre{};
  ScreenToGeo(view, POINT{0, sceneCentre.y}, &left);
  ScreenToGeo(view, sceneCentre, &centre);
  double miles = 0;
  InvPosComputation(left, centre, &miles);
  pixelsPerMile = miles > 0 ? static_cast<float>(sceneCentre.x / miles) : 0.0f;
  viewScale = static_cast<int32_t>(view->GetScale());
}

void TForm1::TakeScreenPoints() {
  viewLimits[0] += kLatitudeMargin;
  viewLimits[1] -= kLatitudeMargin;
  viewLimits[2] -= kLongitudeMargin;
  viewLimits[3] += kLongitudeMargin;
  MapView* view = mainView();
  if (positionKnown) {
    GeoToScreen(view, OwnShipPoint, &ownShipScreen);
    GeoToScreen(view, ShipPlacement.secondaryShipPoint, &secondaryShipScreen);
  }
  for (int i = 0; i < kDrawnTargetSlots; ++i) {
    Arpa_typ& t = TargetTable[i];
    if (t.number == -1) continue;
    POINT p{};
    GeoToScreen(view, t.pos, &p);
    t.screenX = p.x;
    t.screenY = p.y;
  }
}

// The main view asked for its overlays to be drawn again: a full overlay
// pass over the chart picture as it is. While the radar overlay is on, the
// view draws each turn's echoes into its front scene without a new frame
// and asks for this pass: the chart picture takes the front scene again
// first, or the echoes would not reach the screen.
void TForm1::TickOverlayRedraw() {
  RefreshChartDisplay();
  if (MapView* view = mainView(); view && view->radarOverlayMode() != 0) RenderChart();
  DrawOverlays(true);
}

bool TForm1::InitialValuesLoaded() { return StartupComplete; }

void TForm1::TickOverviewScene() {
  if (!overview()) return;
  PaintMiniChart();
}

bool TForm1::OwnShipUpdateDue() { return ownShipCadence_.Tick(newSensorData, OwnShipState.ownLat); }

// Route 1 is monitored once start-up has finished and it has a leg, while
// route monitoring is on (activation started it) and the route is shown as
// the monitored route (state 1) or is the route received from outside,
// which has no stored id. A route being drawn, edited or deleted is not
// followed, nor one that is only shown: activation refused it or was not
// asked for, and it raises no route alerts.
bool TForm1::RouteMonitored() {
  return StartupComplete && routeMonitoringOn && PrimaryRoute.count >= 2 &&
         (PrimaryRoute.state == 1 || PrimaryRoute.number == 65535);
}

bool TForm1::DepthChanged() { return OwnShipState.depthBelowSurface != shownDepth; }

// The depth label: "---" while the depth is not fresh, one decimal below
// 100 m.
void TForm1::TickDepthLabel() {
  shownDepth = OwnShipState.depthBelowSurface;
  txDpt->Caption = FormatDepthLabel(shownDepth, OwnShipState.depthValid);
}

// The name-base program learns the chart's extent: the view's limits and
// a search range of 2.5 times the scale, at least 50000.
void TForm1::SendNameBaseLimits() {
  if (!NameBaseLinked) return;
  constexpr int32_t kMinRange = 50000;
  const int32_t range = std::max(kMinRange, static_cast<int32_t>(viewScale * 2.5));
  NameBaseLink.TPutLimit(viewLimits[0], viewLimits[1], viewLimits[2], viewLimits[3], range);
  nameBaseBlink = kNameBaseNewMark;
}

bool TForm1::NameBaseInUse() { return NameBaseLinked; }

// The name-base program's mark blinks while the program is active: shown
// for 7 ticks, hidden for 4. A mark that moved is shown from the second
// tick on.
void TForm1::TickNameBase() {
  if (NameBaseLink.TGetActive() != 0) {
    const int old = nameBaseBlink++;
    if (old > kNameBaseNewMark) {
      nameBaseBlink = 0;
      nameBaseMarkVisible = true;
      DrawOverlays(false);
    }
    if (nameBaseBlink == kNameBaseShownTicks) {
      nameBaseMarkVisible = false;
      DrawOverlays(false);
    }
  } else {
    nameBaseMarkVisible = false;
  }
  int32_t lon = 0, lat = 0;
  NameBaseLink.TGetMark(&lon, &lat);
  if (lon == lastNameBaseMark_[0] && lat == lastNameBaseMark_[1]) return;
  lastNameBaseMark_[0] = lon;
  lastNameBaseMark_[1] = lat;
  nameBaseMark = GeoPoint{deg2nrm(lon / 600000.0), deg2nrm(lat / 600000.0)};
  if (mainView()) GeoToScreen(mainView(), nameBaseMark, &nameBaseMarkScreen);
  nameBaseBlink = kNameBaseNewMark;
}

bool TForm1::RelayBreakRunning() { return PortBreakTicks > 0; }

// The alarm relay, switched off for a moment to signal a new alarm, goes
// on again.
void TForm1::TickRelayBreak() { CountDownRelayBreak(); }

// The radar overlay switched itself off: its buttons are released.
// The overlay lost its radar: the button is released and the overlay
// switched off, but the "lost connection" message the 1 s tick may have put
// up already stays for its time (releasing the button by hand takes it).
void TForm1::TickRadarOff() {
  RadarBtn->Down = false;
  RadarBtn2->Down = false;
  const bool message = pnRadarMsg && pnRadarMsg->Visible;
  RadarExecute(RadarBtn);  // switches the overlay off
  if (message) pnRadarMsg->Visible = true;
}

bool TForm1::PanelKeyHeld() { return PanelKeyHoldTicks > 0; }
void TForm1::TickPanelKeyHold() { --PanelKeyHoldTicks; }

bool TForm1::DtrHeld() { return DtrHoldTicks > 0; }

// The alarm port's DTR line, raised by an acknowledgement, drops when its
// hold runs out.
void TForm1::TickDtrHold() {
  if (--DtrHoldTicks == 0) SetAlarmPortDtr(false);
}

void TForm1::TickReadSensorInputs() {
  for (int port = 0; port < kSerialPortCount; ++port)
    if (SerialPorts[port].open) ReadSerialPort(port);
  const NetworkPollResult r = PollNetworkInput(
      kNetInputCount, [](int n) { return ReadNetworkInput(n); },
      [](int n) -> uint64_t {
        const size_t size = NetInputLines[n].size(), pos = NetInputReadPos[n];
        return size > pos ? size - pos : 0;
      },
      [](int n) {
        NetInputLines[n].clear();
        NetInputReadPos[n] = 0;
      });
  if (NetworkInputDrops.Note(r)) {
    util::OutputDebugString(util::Format(
        "<100 ms tick> network input over the budget of %d reads a tick: %llu characters dropped "
        "(%llu in all, on %llu ticks)",
        kNetworkReadBudget, static_cast<unsigned long long>(NetworkInputDrops.unloggedChars),
        static_cast<unsigned long long>(NetworkInputDrops.totalChars),
        static_cast<unsigned long long>(NetworkInputDrops.totalTicks)));
    NetworkInputDrops.LineWritten();
  }
  PollIec450Queues();
  // The own-ship sentences read the INS status through their own copy.
  if (!(NsrStatusInUse == NsrStatus)) NsrStatusInUse = NsrStatus;
  // Every sentence the input handled since the last update counts as new data.
  const uint64_t total = TotalSentenceCount();
  if (total != sentencesAtLastUpdate_) newSensorData = true;
}

void TForm1::UpdateOwnShip() {
  overlayBlinkPhase = !overlayBlinkPhase;
  newSensorData = false;
  sentencesAtLastUpdate_ = TotalSentenceCount();
  ++ownShipUpdates;

  UpdateOwnShipSources();
  OwnShip_typ& o = OwnShipState;
  const std::pair<int, int> pair{o.ownSourceIndex, o.ownSecondarySourceIndex};
  if (pair != appliedSourcePair_) {
    ComputeSensorOffsets(radar1Reference ? 1 : 2);
    appliedSourcePair_ = pair;
  }
  if (!positionKnown && o.ownFixWord == 0)
    util::OutputDebugString("<TForm1::UpdateOwnShip> no own-ship position yet: the views wait for the first fix");
  // The first update: the 1 s tick's per-minute work runs at its next tick
  // (the target history, the chart under the own ship).
  if (!positionKnown) lastMinute = -1;
  positionKnown = true;
  if (o.ownCog < 0 || o.ownCog > 360) o.ownCog = 0;
  ShowNavigationValues();
  PlaceOwnShip(positionUnchanged != 0);
  ShowPositionLabels();
  // The first fix, whenever it comes: sensors that start talking after the
  // first updates (which found no position) still bring the views to the
  // ship. Dead reckoning from nowhere (0, 0) is no fix to go to.
  const bool placed = OwnShipPoint.x != 0 || OwnShipPoint.y != 0;
  // Route monitoring's engage check and off-track alert wait for a first
  // fix; dead reckoning sets it when its panel shows.
  if (o.ownFixWord != 0 && placed) RouteMon.positionEstablished = true;
  if (!viewsAtFirstFix && o.ownFixWord != 0 && placed) {
    viewsAtFirstFix = true;
    TakeFirstScaleAtOwnShip();
  }
  // A replay leads the own ship and the targets on by its own step between
  // the recorded minutes; live targets are led from their last report.
  const double replaySeconds = ReplayMode ? ReplayDeadReckoningSeconds() : 0;
  if (replaySeconds > 0) {
    const GeoPoint p1{deg2nrm(o.ownLon), deg2nrm(o.ownLat)};
    const GeoPoint moved = DirPosComputation(p1, o.ownCog * M_PI / 180.0, o.ownSog * replaySeconds / 3600.0);
    o.ownLon = nrm2deg(moved.x);
    o.ownLat = nrm2deg(moved.y);
  }
  if (AisBtn->Down || Arpa1Btn->Down || Arpa2Btn->Down || o.targetsUpdated)
    ExtrapolateTargets(ReplayMode, replaySeconds / 3600.0);
  ShowOwnShipOnViews();
  DrawOwnShipPass();
  if (!ReplayMode) DeadReckonPositionSources();
  // The line the calculator is taking does not age until it is stamped.
  const int taking = LopTable.takeMode > kLopCount ? LopTable.takeMode - kLopCount - 1 : -1;
  AgeLinesOfPosition(taking);
  if (MarCalc && MarCalc->Visible) MarCalc->SecondTick();

  if (StartupComplete) {
    NoteTickStep("output signal");
    PublishPeriodicOutputInputs();
    SignalComOut();
  }
  TakeDrift();
  UpdateBrightnessNotice();
  const bool underWay = o.ownSog >= kEventMarkMinSpeed;
  EventMarkBtn->Enabled = underWay;
  EventMarkBtn2->Enabled = underWay;
}

// Start-up takes its first scale and centre at the own ship before any
// sensor has been read; when an own-ship update first finds a position,
// the main view zooms to the best chart there and both views centre on it.
void TForm1::TakeFirstScaleAtOwnShip() {
  if (!mainView()) return;
  NoteTickStep("first scale");
  mainView()->BeginUpdate();
  const uint32_t s = mainView()->ZoomToBestScale(&OwnShipPoint);
  if (s != 0) scaleLevel = ScaleLevelForScale(s);
  mainView()->CenterAt(&OwnShipPoint);
  mainView()->EndUpdate(false);
  if (overview()) overview()->CenterAt(&OwnShipPoint);
  util::OutputDebugString(util::Format("<TForm1::TakeFirstScaleAtOwnShip> the first fix: the views at the own ship "
                                       "%.5f %.5f, %s",
                                       nrm2deg(OwnShipPoint.y), nrm2deg(OwnShipPoint.x),
                                       s != 0 ? util::Format("1:%u", s).c_str() : "no chart there"));
}

// The ship's symbol and vector on the main view and the overview. With the
// curved vector the turn over the look-ahead time (at most 60 s, at most 45
// degrees either way) bends the vector from the heading. The rate of turn
// is only read: drawing never changes the ship's state.
void TForm1::ShowOwnShipOnViews() {
  const OwnShip_typ& o = OwnShipState;
  const int t = lookAheadSeconds >= 0 && lookAheadSeconds <= kMaxTurnLookAheadS ? lookAheadSeconds : kMaxTurnLookAheadS;
  double turn = 0;
  double course = o.ownCog;
  if (Settings.curved_vector) {
    turn = std::clamp(static_cast<double>(o.rateOfTurn) * t / 120.0, -kMaxVectorTurnDeg, kMaxVectorTurnDeg);
    course = o.DisplayHeading;
  }
  for (MapView* view : {mainView(), overview()}) {
    if (!view) continue;
    if (o.ownFixWord == 0)
      view->ClearOwnShip();
    else
      view->SetOwnShip(OwnShipPoint, course, o.ownSog, AutoBtn->Down, turn);
  }
}

double TForm1::ReplayDeadReckoningSeconds() {
  TReplayDlg* d = ReplayDlg;
  if (!d) return 0;
  const bool stepped = d->StepFlag;
  d->StepFlag = false;
  if (!d->ckDR->Checked || !d->Playing || !d->BeforeLastRecord() || stepped) return 0;
  return d->StepSeconds();
}

void TForm1::DeadReckonPositionSources() {
  OwnShip_typ& o = OwnShipState;
  const double now = ShipTimeNow();
  const double hours = lastDeadReckoning_ != 0 ? (now - lastDeadReckoning_) * 24.0 : 1.0 / 3600.0;
  lastDeadReckoning_ = now;
  const double distance = o.ownSog * hours;
  const double course = o.ownCog * M_PI / 180.0;
  for (int k = 0; k < 3; ++k) {
    PosSource_typ& s = PositionSources[k];
    if (k == 2 && s.fixWord == 0) continue;
    if (distance > 0) s.pos = DirPosComputation(s.pos, course, distance);
    if (k < 2 && k == o.ownSourceIndex) {
      const std::string text = FormatNmeaLatLon(s.pos.x, s.pos.y);
      std::snprintf(o.positionText, sizeof o.positionText, "%s", text.c_str());
    }
  }
}

}  // namespace kovren

namespace kovren {

// Set and drift on the data panel, and the time of this update.
void TForm1::TakeDrift() {
  const OwnShip_typ& o = OwnShipState;
  drift.Update(o.heading, o.speedThroughWater, o.ownCog, o.ownSog);
  txDriftSpd->Caption = util::Format("%.1f", drift.speed);
  txDriftDir->Caption = util::Format("%03.0f\xB0", drift.direction);
  if (sDrift) {
    sDrift->CenterDisplayValue = drift.speed;
    sDrift->Pointer1Position = o.heading;
    sDrift->Pointer2Position = drift.direction;
  }
  lastUpdateTime = ShipTimeNow();
}

}  // namespace kovren
