// The main window of the main program: one global instance, `Form1`, made
// first by the program entry and alive until the program ends. Its members
// are spread over several files by concern:
//
// TForm1.cpp          construction, the message map, teardown
// TForm1Layout.cpp    the toolbar layout for the screen and the two "Hide"
//                     check boxes that give the chart the whole screen
// TForm1Exit.cpp      the exit command: end the program (service mode) or
//                     switch the computer off
// TForm1Startup.cpp   the start-up stages run by the 1 s timer, and the
//                     timers' handlers
// TForm1OwnShip.cpp   the own-ship position, course and speed taken every
//                     100 ms from the three position source records
//                     (0 = position sensor 1, 1 = position sensor 2,
//                     2 = dead reckoning) into the own-ship state
// TForm1Tick.cpp      the 100 ms tick's table of steps and the own-ship
//                     update
// TForm1Charts.cpp    the chart initialisation: chart manager, chart sets,
//                     the three views
// TForm1Overlay.cpp   the chart picture and the overlay pass over it
// TForm1Panels.cpp    the places of the floating dialogs and the data
//                     panel's stack
// TForm1NavPanel.cpp  the navigation panel's status and values
// TForm1EditClicks.cpp, TForm1ToolClicks.cpp
//                     the editing and pointing tools' chart clicks
//                     (ChartTools.h)
//
// The frame: the top toolbar ToolBar1 (or the side toolbar ToolBar2 in the
// alternative layout), the chart panel MapPanel with its paint box MapBox,
// the data panel MainPanel on the right (with the overview chart MiniPanel)
// or its narrow replacement SlavePanel, the server-view panel ServPanel
// (never shown; the remote view server draws from it) and the notice panel.
//
// Threads: main thread only.
#pragma once

#include <chrono>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "chartview/DisplayBlink.h"
#include "chartview/LegendData.h"
#include "chartview/MapRecords.h"
#include "chartview/MapViewLights.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/DataCopy.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/NavigationPanel.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TargetDrawing.h"
#include "mainwindow/TickGuard.h"
#include "mainwindow/TickWatches.h"
#include "shell/MainSettingsFile.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "texts/LanguageSwitch.h"
#include "platform/vcl/TUpDown.h"

struct R_typ;

namespace kovren {

class MapManager;
class MapView;
class WeatherManager2;
class WeatherDLManager;
struct TForm1TickTable;
struct ChartCursorState;
struct AlertBoxCounters;

namespace vcl {
class TImageList;
class TAreaSeries;
class TBevel;
class TBitmap;
class TChart;
class TButton;
class TCanvas;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TCheckListBox;
class TEdit;
class TGroupBox;
class TListBox;
struct THintInfo;
class TLabel;
class TMemo;
class TPageControl;
class TPaintBox;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TSpeedButton;
class TStringList;
class TTabSheet;
class TTimer;
class TToolBar;
class TToolButton;
class TTrackBar;
class TUpDown;
class TWinControl;
struct MSG;
struct TPoint;
}  // namespace vcl

namespace util {
class TIniFile;
}  // namespace util

namespace win {
class MountWatcher;
class TCustomWinSocket;
class TServerSocket;
class TWSocket;
class TWSocketServer;
}  // namespace win

namespace ftp {
class TFtpClient;
class TFtpCtrlSocket;
class TFtpServer;
}  // namespace ftp

class RemoteCommandBuffer;
struct RouteMonitorValues;
struct StationExchangeSettings;

namespace instruments {
class TiCompass;
class TiKnob;
class TiOdometer;
class TiSlider;
class TiThreadTimers;
class TiTimers;
}  // namespace instruments

// The record indexes a 100 ms tick chooses for position and for course and
// speed (-1 none), and which sensor record seeds dead reckoning (-1 none).
struct OwnShipSourceChoice {
  int positionPrimary = -1;
  int positionSecondary = -1;
  int seedFrom = -1;
  int courseSpeedPrimary = -1;
  int courseSpeedSecondary = -1;
};

// Where the main window's message map sends a window message.
enum class MainWindowMessage {
  CopyData,        // WM_COPYDATA: the route planning link and the chart synchronizer
  DeviceChange,    // WM_DEVICECHANGE: a drive arrived or left
  VdrContact,      // 0x803: the VDR screen sender has contact again
  VdrContactLost,  // 0x804: the VDR screen sender lost contact
  MainFrameReady,  // kMainFrameReadyMessage: the main view has a new frame
  Inherited,       // every other message
};
// Posted by the main view's drawing thread when it has presented a frame.
inline constexpr UINT kMainFrameReadyMessage = 0x8068;
// The width of each alert counter beside the alert box (pixels).
inline constexpr int kAlertCounterWidth = 36;
MainWindowMessage RouteMainWindowMessage(UINT msg);

class TForm1 : public vcl::TForm {
 public:
  explicit TForm1(vcl::TComponent* Owner);
  ~TForm1() override;

  // --- components ------------------------------------------------------------------
  instruments::TiTimers* iTimers1;            // 1: 100 ms, 2: 200 ms, 3: 1 s, 4: 10 s, 5: 5 s
  instruments::TiThreadTimers* iThreadTimers1;  // 1: 20 ms, 2: 200 ms

  vcl::TToolBar* ToolBar1;  // top toolbar
  vcl::TToolBar* ToolBar2;  // side toolbar (alternative layout)
  // The tool buttons of ToolBar1 and their twins on ToolBar2.
  vcl::TToolButton *ExitBtn, *AutoBtn, *ZoomInBtn, *ZoomOutBtn, *Wbtn, *Abtn, *Bbtn, *Cbtn, *Dbtn, *Ebtn,
      *Fbtn, *Gbtn, *StdBtn, *UserBtn, *RouteBtn, *QueryBtn, *BearingBtn, *CalcBtn, *TrackBtn, *SymbolBtn,
      *AisBtn, *Arpa1Btn, *Arpa2Btn, *RadarBtn, *WeatherBtn, *NavtexBtn, *ConningBtn, *EventMarkBtn,
      *ToolBtn, *DefBtn;
  vcl::TToolButton *ExitBtn2, *AutoBtn2, *ZoomInBtn2, *ZoomOutBtn2, *Wbtn2, *Abtn2, *Bbtn2, *Cbtn2, *Dbtn2,
      *Ebtn2, *Fbtn2, *Gbtn2, *StdBtn2, *UserBtn2, *RouteBtn2, *QueryBtn2, *BearingBtn2, *CalcBtn2, *TrackBtn2,
      *SymbolBtn2, *AisBtn2, *Arpa1Btn2, *Arpa2Btn2, *RadarBtn2, *WeatherBtn2, *NavtexBtn2, *ConningBtn2,
      *EventMarkBtn2, *ToolBtn2, *DefBtn2;
  // "Query ais database": down while the AIS ship database window shows
  // (the program fills its click).
  vcl::TSpeedButton* btnAisDb;
  vcl::TToolButton* tbSeparator;  // fills ToolBar1 up to the scale panel
  vcl::TPanel* ZoomPanel;         // the displayed scale, on ToolBar1
  vcl::TPanel* pnLogo;            // below the side toolbar's buttons on a tall screen
  vcl::TPanel* pnStdBtnX;         // the floating "Std" button while a toolbar is hidden
  vcl::TSpeedButton* StdBtnX;

  vcl::TPanel* MapPanel;  // the chart
  vcl::TPaintBox* MapBox;
  vcl::TPanel* MainPanel;  // the data panel on the right
  vcl::TPanel* MiniPanel;  // the overview chart
  vcl::TPaintBox* MiniBox;
  vcl::TSpeedButton* ToolBtnX;
  vcl::TPanel* pnData;  // the user data copy functions
  vcl::TSpeedButton* sbRTZTransfer;
  vcl::TButton* btnDataInfo;
  vcl::TRadioGroup* rgDataData;
  vcl::TPanel* pnSafety;
  vcl::TEdit* edDraught;
  vcl::TEdit* edSafetyContour;
  vcl::TEdit* edSafetyDepth;
  vcl::TCheckBox* ckHideX;  // side layout: no data panel
  vcl::TPanel* SlavePanel;  // narrow data panel: cursor position, bearing and distance
  vcl::TPanel* ServPanel;   // the server view (never shown)
  vcl::TPaintBox* ServBox;
  vcl::TPanel* Notice;
  // Beside the alert box while any alert stands: down shows the alert
  // list, up hides it (and the anti-grounding alert dialog).
  vcl::TSpeedButton* btnAlert = nullptr;
  // Right of the alert list button while any alert stands: the numbers of
  // active alarms, warnings and cautions, each in its panel colour pair.
  vcl::TPanel* txAlarms = nullptr;
  vcl::TPanel* txCautions = nullptr;
  vcl::TPanel* txMessages = nullptr;
  // The navigation panel: satellites, position source, latitude and
  // longitude, course and speed over ground with their reference marks,
  // heading and speed through water.
  vcl::TPanel *GpsPanel, *DepthPanel, *DriftPanel;
  vcl::TLabel *txSats, *txGPS, *txLat, *txLon, *txCOG, *txCOGref, *txSOG, *txSOGref, *txHDT, *txSTW;
  // The clock of the navigation panel: date "dd.mm.yy", hours and minutes
  // (written once a minute), and the separator shown on odd seconds.
  vcl::TLabel* TimeDateLabel = nullptr;
  vcl::TLabel* TimeHrLabel = nullptr;
  vcl::TLabel* TimeSepLabel = nullptr;
  vcl::TLabel* TimeMinLabel = nullptr;
  void ShowClockLabels();
  vcl::TLabel* txHDG2 = nullptr;  // "2": the heading of the second compass
  // The navigation panel's large variant over it (its click shows and
  // hides it): course and speed over ground with their reference marks,
  // heading with the second compass's mark and speed through water in
  // large type. Every write of a value of the navigation panel writes its
  // twin here too.
  vcl::TPanel* GpsPanelX = nullptr;
  vcl::TLabel *txCOGX = nullptr, *txSOGX = nullptr, *txCOGrefX = nullptr, *txSOGrefX = nullptr;
  vcl::TLabel *txCOGlblX = nullptr, *txSOGlblX = nullptr, *txHDGX = nullptr, *txHDG2X = nullptr;
  vcl::TLabel *txHDTX = nullptr, *txSTWX = nullptr, *txSTWlblX = nullptr;
  void CreateLargeNavigationPanel();
  // A value of the navigation panel and its twin on the large variant.
  void ShowNavText(vcl::TLabel* plain, vcl::TLabel* large, const std::string& text);
  // The navigation panel: the position sensor's status (the 100 ms tick,
  // when it changed) and the values of each own-ship update.
  void TickStatusPanel();
  void ShowNavigationValues();
  // Position status bits of the satellite caption (0x800 no position,
  // 0x400 the second sensor).
  uint32_t positionStatusBits = 0;
  // The depth below the surface (metres) and the current's speed (knots)
  // and direction, on the data panel.
  vcl::TLabel *txDpt, *txDriftSpd, *txDriftDir;
  // The drift compass of the opened drift panel: the current's speed in its
  // centre, the heading and the current's direction as its two pointers.
  instruments::TiCompass* sDrift = nullptr;
  bool driftPanelOpen = false;
  // Set and drift, taken by each own-ship update.
  DriftEstimate drift;
  // Local time of the last own-ship update (0 none).
  double lastUpdateTime = 0;
  // "Checking route 1/2" while a route check runs (made by whoever lays out
  // the panels; null: nothing shown).
  vcl::TPanel* CheckPanel = nullptr;
  // The main chart view the route check runs on (null: no check).
  MapView* mainChartView = nullptr;

  // Starts the danger check of the active route on the main chart view
  // (TForm1RouteCheck.cpp).
  void CheckRoute();
  // The 1 s tick's part of the route check: both routes' countdowns (the
  // panel hides when one runs out), and a reported end: the main view
  // redrawn, the panel hidden, the countdowns of the checked route ended
  // and a check that waited for it (countdown -1) started.
  void TickRouteCheck();
  vcl::TCheckBox* ckHide;   // top layout: chart over the whole screen height
  vcl::TCheckBox* ckHide2;  // side layout: no side toolbar

  // --- the frame ---------------------------------------------------------------------
  // Enables the 1 s timer, whose first ticks run the start-up.
  void FormShow(vcl::TObject* Sender);
  // Runs the exit command with no sender; the window stays when the exit
  // did not go ahead (refused, answered No, or the shutdown failed).
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);

  // Stacks the navigation, depth and drift panels on the data panel; the
  // drift panel only while course or speed over ground, heading and speed
  // through water are all fresh. `expand` opens a large panel (none built
  // yet).
  void UpdateDataPanels(int expand);
  // Places every floating dialog over the chart from what is visible now
  // (TForm1Panels.cpp); nothing until the 100 ms timer runs.
  void ArrangePanels();
  // The panels moved since the frame was last painted.
  bool layoutChanged = false;
  // Half the window's width and height, rounded up.
  POINT windowCentre{};
  // Sizes the toolbars for the screen (ScreenWidth x ScreenHeight) and the
  // count of visible tool buttons.
  void LayoutToolbars();
  // The ARPA 1 buttons (and the ARPA 2 buttons with `secondSet`) back on
  // both toolbars, for a replay or the simulator on a station without the
  // radars' inputs; the toolbar is laid out again for the buttons now shown.
  void ShowArpaButtons(bool secondSet);
  // The "Hide" check boxes: the chart over the whole screen height (top
  // layout), without the side toolbar or the data panel (side layout).
  void ckHideClick(vcl::TObject* Sender);
  void ckHideXClick(vcl::TObject* Sender);

  // The exit command (ExitBtn, ExitBtn2). Sender null: not asked for by the
  // operator (window close, fatal start-up message), so nothing is asked.
  // In service mode it ends the program; otherwise it switches the computer
  // off through the platform's shutdown command (only the program ends when
  // none is configured). A shutdown that fails is reported, and the program
  // goes on working.
  void ExitExecute(vcl::TObject* Sender);
  // The exit command has committed to ending.
  bool Exiting() const { return exiting_; }

  // The start-up stages and the steady work of the 1 s tick.
  void iTimers1Timer3(vcl::TObject* Sender);
  // --- the 1 s tick's steady work (TForm1SecondTick.cpp) -------------------------
  // The stages of start-up; true when the steady work may run.
  bool RunStartupStages();
  // The names of the steady steps in their order (tests, diagnostics), and
  // a watcher told each step's name before it runs.
  static std::vector<std::string> SecondTickStepNames();
  std::function<void(const char*)> onSecondTickStep;
  // Step 2: the report window takes its workers' results (unset: there is
  // no report window).
  std::function<void()> reportJobsTick;
  void ReportJobsTick() {
    if (reportJobsTick) reportJobsTick();
  }
  // Whether a run of the 1 s tick is under way, and the ticks skipped
  // because one was.
  TickRunState secondTickRun;
  bool SecondTickStarted();
  void SecondTickTimeBase();
  void StartupUpkeepSecondTick();
  void SecondTickSensorCountdown();
  void SecondTickAlertManager();
  void TickTargetAgeing();
  // The AIS vessels' CPA/TCPA alerts (TargetCpaAlerts.h).
  void TickTargetCpaAlerts();
  // Single panels and requests (TForm1SecondTickSteps.cpp).
  void WaypointWarningPanelTick();
  void BandZoomFlagTick();
  void DockingWindowTick();
  void AutopilotPanelTick();
  void RadarHeadingTick();
  void OverviewCourseUpTick();
  void ChartDrawTimerTick();
  void WindPanelTick();
  void TrackControlSecondTick();
  void NavtexMaskQueryTick();
  // The first tick of each minute: the cell in use into the ENC usage ring.
  void EncUsageMinute();
  float lastWindSum_ = -1;
  int navtexMaskCountdown_ = 10;
  // The tools' states (TForm1ControlStates.cpp): query tools, route bar,
  // symbol and line bars, dialogs, replay button.
  void SecondTickControlStates();
  void QueryToolStates();
  void RouteBarIdleClose();
  void RouteBarStates();
  void RouteCheckButtonLook();
  void WeatherRoutingButtonState(bool listShown, bool generator);
  void SymbolBarStates();
  void LineBarStates();
  void DialogStates();
  void WaypointDialogState();
  void ReplayButtonState();
  void RefreshFieldTexts();
  void DeadReckoningPanelStates();
  bool TrackControlInTrackMode() const;
  bool RouteGeneratorShown() const;
  // What the rules read of windows built elsewhere (null: absent, false):
  // the route generator's manager is there and enabled; weather routing is
  // enabled.
  std::function<bool()> routeGeneratorAvailable, weatherRoutingEnabled;
  // The weather routing client's exchange folder poll (the 10 s tick);
  // unset: no client.
  std::function<void()> weatherRoutingPoll;
  void PollWeatherRouting();
  // The legs of routes 1 and 2 beyond the weather routing limits, in the
  // alarm colour, while the SeaWare Routing window is shown.
  void DrawWeatherRoutingLegs(vcl::TCanvas* canvas);
  // A replay is paused (targets do not age meanwhile).
  bool replayPaused = false;
  // The replay's second: recording outside replay mode, playback steps in it.
  void ReplaySecondTick();
  // --- end of the 1 s tick's block ---
  // 100 ms: the steps of TForm1Tick.cpp in their order.
  void iTimers1Timer1(vcl::TObject* Sender);
  // The names of the tick's steps in their order (tests, diagnostics).
  static std::vector<std::string> TickStepNames();
  // Danger-object results taken (TakeDangerObjectResults): the last count
  // and the view that reported it (main thread).
  int32_t dangerZoneCount = 0;
  MapView* dangerZoneView = nullptr;
  // Ticks of 100 ms that the danger results hold a redraw for.
  int redrawHoldTicks = 0;
  // The main scene refresh: the chart panel's client rectangle, its centre,
  // the view's limits in 1/600000 degree (north, south, west, east; widened
  // by 8 degrees of latitude and 16 of longitude once the screen points
  // are taken), pixels per nautical mile on the centre row and the scale.
  RECT sceneClientRect{};
  POINT sceneCentre{};
  int32_t viewLimits[4] = {};
  float pixelsPerMile = 0;
  int32_t viewScale = 0;
  // Screen points of the own ship's reference point and of the secondary
  // antenna's reference point in the main view.
  POINT ownShipScreen{}, secondaryShipScreen{};
  // The outside name-base program's mark: its blink count, whether it shows
  // now, its position and its screen point in the main view.
  int nameBaseBlink = 0;
  bool nameBaseMarkVisible = false;
  GeoPoint nameBaseMark{};
  POINT nameBaseMarkScreen{};
  // Depth last written to the depth label.
  float shownDepth = 0;
  // The own-ship update of the 100 ms tick (run on OwnShipCadence).
  void UpdateOwnShip();
  // The anti-grounding look-ahead in seconds (-1 not chosen yet): the
  // curved vector turns over it, 60 s at most.
  int lookAheadSeconds = -1;
  // Told the name of each tick step that acts (tests follow the order).
  std::function<void(const char*)> onTickStep;
  // A sentence was handled since the last own-ship update.
  bool newSensorData = false;
  // Inverted by each own-ship update; the overlays blink with it.
  bool overlayBlinkPhase = false;
  // The own-ship update has run once.
  bool positionKnown = false;
  // The views came to the own ship at its first fix (TakeFirstScaleAtOwnShip),
  // which may come long after the first own-ship update; cleared again when
  // the position is given up (dead reckoning stopped from the keyboard).
  bool viewsAtFirstFix = false;
  uint64_t ownShipUpdates = 0;
  // Frames of the main view copied to the chart panel.
  uint64_t mainScenesShown = 0;
  // The view the chart panel shows since its scene came (centre, scale,
  // rotation and colour scheme; NoteMainViewShown).
  struct ShownView {
    GeoPoint centre{0, 0};
    int32_t scale = 0;
    double rotation = 0;
    int colourMode = -1;
    bool operator==(const ShownView&) const = default;
  } mainViewShown;
  const OwnShipCadence& ownShipCadence() const { return ownShipCadence_; }
  // The chart initialisation of stage 1: the alert manager, the chart
  // manager with the chosen chart sets and the three views, held by their
  // update locks. A fatal message ends it where it is shown.
  void InitCharts();
  // Day (0), dusk (1) or night (2): the views' palette and the program's
  // own colours (system colours of this process, panel pairs, glyphs).
  void SetColourMode(int mode);
  // The chart manager and the views (null before InitCharts).
  MapManager* mapManager() const { return mapManager_.get(); }
  MapView* mainView() const { return mainView_.get(); }
  MapView* overview() const { return overview_.get(); }
  MapView* serverView() const { return serverView_.get(); }
  // The chart sets listed at start-up: label and whether it is in use.
  struct ChartSetRow {
    std::string label;
    bool checked = false;
  };
  std::vector<ChartSetRow> chartSets;
  int redrawCountdown() const { return redrawCountdown_; }
  // The chart sets as the operator sees them (rows of `chartSets`), and
  // the anti-grounding check over the whole world.
  vcl::TCheckListBox* cklDataSet;
  vcl::TCheckBox* ckWorldCheck;
  void ckWorldCheckClick(vcl::TObject* Sender);
  // The world rule over the chart set rows: the world chart set (or the
  // professional one) alone in use forces the world check on and locks it;
  // both in use, the plain world set is closed and unticked.
  void ApplyWorldRule();
  // The chart set rows as the settings save writes them to
  // [SelectedChartDBs].
  std::vector<ChartDatabaseListItem> ChartDatabaseList() const;
  // The settings save's snapshot of the window: the target, track and
  // symbol buttons' states and the colour scheme (restored by "Load
  // initials").
  void TakeSettingsSnapshot();
  // Lists the chart manager's databases again: a database whose row was
  // marked the other way than `checkState` keeps that mark, every other
  // one (new ones included) gets `checkState`.
  void RefreshChartSetList(bool checkState);
  // Shows the main view's scale on the tool bar's scale panel.
  void UpdateScaleStatus(bool fromOperator);
  // The zoom buttons' level, an index into ScaleLevelTable.
  int scaleLevel = 0;

  // The off-screen images of the charts (two each of the main chart and the
  // overview, 32-bit, the size of their paint boxes; one of the server
  // view) and the user-symbol sheet, made by "Load initials". The main
  // chart's two (4 MB each on a full-screen window, which only placed user
  // symbols are drawn into) are made by the first symbol that needs them
  // (MainChartImages); "Load initials" lets go of any held.
  std::array<vcl::TBitmap*, 2> chartImages{};
  std::array<vcl::TBitmap*, 2>& MainChartImages();
  std::array<vcl::TBitmap*, 2> overviewImages{};
  vcl::TBitmap* serverImage = nullptr;
  vcl::TBitmap* SymbolImages = nullptr;
  // The sheet's colour table as loaded (0x00RRGGBB; empty before a sheet
  // loads): its fixed entries are dimmed from these at dusk and night.
  std::vector<uint32_t> symbolSheetLoadedColours;
  // "Invalid turn !": the active route has a waypoint whose turn does not
  // fit (shown and hidden by the overlay pass).
  vcl::TPanel* WpErrPanel = nullptr;
  // Auto mode: re-centres the main view when the own ship has moved far
  // enough (or `force`); true when it did. Once per chart picture. The view
  // takes viewRotation as it re-centres; course up (DispMode item 2) and
  // the relative-motion modes then take the rotation that follows the ship
  // (FollowedRotation) for the next re-centring.
  bool AutoScrollChart(bool force);
  // The rotation the chart follows: the heading (the course over ground
  // without one), or in a relative-motion mode by its orientation letter
  // 'N' north (0) and 'C' the course-up reference.
  float FollowedRotation() const;
  // The own-ship update re-centres at every update while the chart is
  // head up: course up, or a relative-motion mode with letter 'H'.
  bool HeadingUpFollowing() const;
  // The ship has its place on the chart: a fix (or dead reckoning from one)
  // has moved its point from 0 N 0 E, where it stands before the first.
  static bool OwnShipPlaced();
  // A floating form kept inside the chart area: Keep moves a shown one,
  // Place moves it shown or not (a dialog before its first showing).
  void KeepFormInMapArea(vcl::TForm* form);
  void PlaceFormInMapArea(vcl::TForm* form);
  // The auto-scroll rules for a clicked point and course: true and the
  // centre the chart should take when the point should be re-centred.
  bool ProposeAutoCentre(POINT point, double courseDeg, POINT* centre);
  // "To show further ahead" and "How frequent to change chart display"
  // (0..10, [MenuSetup] boat_off and boat_sens): the auto-scroll's offset
  // and sensitivity. Kept by the window until the tool page's Boat tab
  // shows them.
  vcl::TTrackBar* tbBoatOff = nullptr;
  vcl::TTrackBar* tbBoatSens = nullptr;
  void tbBoatOffChange(vcl::TObject* Sender);
  void tbBoatSensChange(vcl::TObject* Sender);
  // The dead-reckoning panel over the chart's top right corner: the course
  // and speed captions ("COG"/"HDT", "SOG"/"STW") and their edits.
  vcl::TPanel* pnDR = nullptr;
  vcl::TLabel *txDRcrs = nullptr, *txDRspd = nullptr;
  vcl::TEdit *edDRcrs = nullptr, *edDRspd = nullptr;
  // Shows the dead-reckoning panel in the scheme's colours with the sources
  // of course and speed marked, and lets the own ship be drawn.
  void ShowDeadReckoningPanel();
  // The three position source records cleared, no source selected.
  void ClearPositionSources();
  // The constructor's part: the track bars and the dead-reckoning panel.
  void CreateFollowControls();
  // The 1 s tick's part: a position sensor that just ran out while other
  // sentences still arrive (no replay) brings up the dead-reckoning panel.
  void TickDeadReckoningPanel();
  uint64_t sentencesAtPositionLoss = 0;  // the input seen up to the last loss of a position sensor
  // Composes the overview mini chart (the overview's picture, the own ship
  // and, in Auto mode, the main chart's frame) and repaints MiniBox; false
  // when nothing was painted.
  bool PaintMiniChart();
  // --- the chart cursor (TForm1ChartCursor.cpp) ------------------------------------
  // The 100 ms tick's step: the cursor over the chart chosen from the
  // pointer and the editing state (ChartCursor.h), or the route bar brought
  // up at the left edge; the pointer's moved mark is taken.
  void TickChartCursor();
  bool ChartCursorWanted();  // once the start-up is complete and the charts are ready
  // The state for the pointer at `mouse` (chart pixels).
  ChartCursorState GatherChartCursorState(POINT mouse);
  int chartCursor_ = 0;            // the cursor last put on the chart
  bool chartCursorsMade_ = false;  // the program's cursor shapes registered
  bool miniFrameDrawn_ = false;  // the last mini chart carries the main chart's frame
  POINT miniFrame_[4] = {};      // its corners, clockwise from the top left
  bool miniComposed_ = false;
  bool miniZoneDrawn_ = false;  // the last mini chart carries the look-ahead zone
  bool autoScrollDone_ = false;
  // The info overlay pass on the chart picture (quick: while dragging, no
  // north arrow, scale bar or depth label).
  void DrawInfoOverlay(vcl::TCanvas* canvas, bool quick);
  // Each new picture: the overview centred and turned as the main view (in
  // the side tool bar's layout), and, once asked for by a click that
  // re-centred the chart while a route is drawn, the pointer moved just
  // ahead of the placed waypoint.
  void FollowMainViewWithOverview();
  // The own-ship marks' view of the controls (OwnShipLayers.h).
  void FillOwnShipMarkSwitches();
  void MovePointerToPlacedRoutePoint();
  // The latitude scale bar at the chart's left edge (lat/long grid on, not
  // the base display, north up), else the main view's scale indicator.
  void DrawScaleBar(vcl::TCanvas* canvas);
  void DrawUserDatabaseLayers(vcl::TCanvas* canvas, std::initializer_list<int> layers);
  // The NAVTEX messages' marks (NavtexMarks.h, TForm1NavtexMarks.cpp): all
  // shown messages, the NAVTEX window's current one last; one message's
  // marks (row 0..299) with its code `dx` left of and `dy` below each.
  void DrawNavtexMessages(vcl::TCanvas* canvas);
  void DrawNavtexMessage(vcl::TCanvas* canvas, int row, bool highlight, int dy, int dx);
  // The marks show now (`show_navtex`, NAVTEX button, zoom level, window).
  bool NavtexMarksOn() const;
  // The message whose mark lies at the chart click, -1 when none (or the
  // marks are not shown).
  int PickNavtexMark(POINT pixel);
  int navtexLastPicked_ = -1;
  // --- user objects drawn and picked ---
  // The look-ahead zone ahead of the own ship against the user database's
  // red lines, zones and fields: alert 267 "Danger OBJ" raised or cleared
  // (TForm1DangerObjects.cpp); run after every danger-object result.
  void CheckUserDangerObjects();
  // --- end of user objects drawn and picked ---
  // Trail dots per target.
  int TrailDotCount = 5;
  // The target buttons, the blink phase and the target window's choice for
  // the target pass.
  void FillTargetDrawSwitches();
  // Working buffers of the chart painting: bytes, points, two text lists
  // and the lock of the lists.
  std::vector<uint8_t> workBuffer;
  std::vector<POINT> workPoints;
  std::unique_ptr<vcl::TStringList> workListA, workListB;
  std::mutex workListLock;
  // The route undo button may restore the route snapshot.
  bool routeUndoAvailable = false;
  // The AIS ship database and the user database's info file, open from
  // stage 1 on when their files could be opened (else null).
  // 10 s: the hourly save of the settings and the NAVTEX store.
  void iTimers1Timer4(vcl::TObject* Sender);
  // The part of "Load initials" that exists, step by step: the initial
  // values, the toolbars and hide boxes, the alert manager, sensor
  // supervision, output threads, serial ports, panels and timers. A fatal
  // message in a step ends it there.
  void LoadInitials();
  // Told the name of each step of LoadInitials before it runs (tests).
  std::function<void(const char*)> onLoadInitialsStep;

  // --- the 10 s tick; the 1 s tick's per-minute work, sensor supervision
  // and watches (TForm1TenSecondTick.cpp, TForm1SensorWatch.cpp) ---------------------
  // The 10 s tick's steps, in their order.
  void TenSecondPanels();
  void TenSecondLists();
  void TenSecondEtaList();
  void TenSecondTransfers();
  // The link to the partner station (Settings.tcp_adr[6]) from this
  // station's interface addresses, then alert 547 from it and from the
  // route transfer's own link.
  void CheckPartnerLink();
  void UpdatePartnerLinkAlert(bool partnerSet);
  // The chart loader's newly found medium offered on the message panel.
  void OfferFoundChartMedium();
  // Once an hour, but never while a chart redraw runs: the display settings
  // applied again, the daily replication armed at noon, the settings and
  // NAVTEX store saved, the chart update monitor restarted.
  void HourlyMaintenance();
  // Whether a run of the 10 s tick is under way, and the ticks skipped
  // because one was.
  TickRunState tenSecondTickRun;
  // The partner link as last found: present, lost (both false until a
  // check could run).
  bool partnerLinkPresent = false;
  bool partnerLinkLost = false;
  // The station's own addresses for the link check (the platform's host
  // address list; tests give their own).
  std::function<std::vector<std::string>()> ownAddresses;
  // The route transfer's link to the other station is lost (unset: route
  // transfer reports no link of its own).
  std::function<bool()> routeTransferLinkLost;
  // The 1 s tick's part: with the route transfer on, its window's timers
  // are started (TForm1RouteTransfer.cpp).
  void RouteTransferSecondTick();
  // A chart medium the chart loader found since the last call, taken from
  // it (its two folders, the target database and a description of the
  // medium); unset or nullopt: none.
  struct FoundChartMedium {
    std::string chartFolder, overlayFolder, database, description;
  };
  std::function<std::optional<FoundChartMedium>()> takeFoundMedium;
  // A folder of the last chart or overlay load is there (a drive-letter
  // folder on its volume, else in the file system).
  static bool LastLoadFolderExists(const std::string& folder);
  // The 10 s ticks since the last hourly block.
  int hourTicks() const { return hourTicks_; }
  // The 1 s tick's per-minute block (run when the clock's minute changed,
  // or once more when lastMinute is set to -1): the targets' history
  // points, the target redraw, the track-control sensor watch.
  bool MinuteChanged();
  void PerMinuteWork();
  int lastMinute = -1;
  void StoreTargetHistory(int minute);
  void TrackControlSensorMinute();
  // After the sensor countdown: what each sensor that ran out on this tick
  // leaves behind (depth "---", the autopilot offline...).
  void SensorExpiryCleanUp();
  void UpdatePresentationTimes();
  // The own ship lies on an official chart of the main view (checked once
  // a minute; the overview's look-ahead excludes the non-ENC bases then).
  void UpdateOwnShipOnEnc();
  bool ownShipOnEnc = false;
  void CountDownValueFreshness();
  void CountDownRadarInputs();
  void CountDownIntegrityInformation();
  // Heading 1 against heading 2 (alert 268), position 1 against position 2
  // (alert 272) and the low speed in track mode (277, or 564).
  void HeadingDifferenceWatch();
  void PositionDifferenceWatch();
  SensorDifferenceWatch headingDifferenceWatch, positionDifferenceWatch;
  TrackControlSensorWatch trackControlSensorWatch;
  // The camera head's state, errors and aim.
  void CameraLinkTick();
  CameraErrorEpisode cameraErrorEpisode;
  bool cameraPanResetPending = false;
  // --- end of the 10 s tick and sensor watches block ---

  // VDR screen sender messages: the alert for lost screenshot contact.
  void OnVdrScreenshotContact();
  void OnVdrScreenshotLost();

  // Timers 1..5 of iTimers1 and timer 2 of iThreadTimers1 off (a fatal
  // message and the exit command).
  void StopTimers();

  // Seeds the dead-reckoning record with `point` (normalised) from sensor
  // record `seededFrom` (0 or 1; -1 for a position set by hand): marks it
  // unchanged when the point equals its stored copy, takes the heading as
  // its course while the heading is fresh (mark 'D', else own COG and 'X')
  // and the speed through water while fresh (mark 'D', else own SOG, 'X').
  void SetOwnPosition(GeoPoint point, int seededFrom);

  // Copies the chosen primary and secondary records' positions into the
  // own-ship state. Index 0..2 or -1 (none: the primary clears position,
  // fix quality, talker and mode; the secondary clears its position); any
  // other value leaves that side unchanged.
  void SelectPositionSources(int primary, int secondary);

  // Copies the chosen records' COG (taken below 360) and SOG (taken below
  // 102.3 kn) into the own-ship state, with the same index rule; a COG
  // outside 0..360 is then set to 0; the reference course is the heading
  // while the heading is fresh, else own COG.
  void SelectCourseSpeedSources(int primary, int secondary);

  // The 100 ms tick's choice of sources from the position mode and the
  // supervision counters of the two position and the two COG/SOG sensors.
  static OwnShipSourceChoice ChooseOwnShipSources(int positionMode, int32_t position1,
                                                  int32_t position2, int32_t cogSog1,
                                                  int32_t cogSog2);

  // The tick's own-ship step: choose the sources, then in this order
  // SelectCourseSpeedSources, SetOwnPosition (in the sensor modes, from the
  // chosen sensor record) and SelectPositionSources; skipped while the own
  // latitude is 90 degrees or more. In replay the choice is fixed to
  // primary 0 and no secondary.
  void UpdateOwnShipSources();

  // The main window's copy of the primary source's position-unchanged flag.
  uint8_t positionUnchanged = 0;

  // Buttons left on a toolbar after start-up has hidden those not
  // configured; divides the toolbar length among the buttons.
  int visibleToolButtonCount = 30;

  // Route monitoring (TForm1Route.cpp): one tick of the 100 ms timer.
  void MonitorRoute();
  // The 10 s timer's walk over route 1's critical points (its waypoints
  // 0..499 and extra route points 501..550).
  void CheckRouteCriticalPoints();
  // The 10 s timer's own-ship track: a new track object on a day change
  // (its points come with the overlay pass's past-track recording,
  // routes/TrackRecording.h).
  void RecordOwnTrack();
  // Start-up: route monitoring's hooks to this window, the route output
  // link, the critical-point acknowledgement and the warning lead times.
  void InstallRouteHooks();
  // What the overlay layers need of the window and its dialogs: the sensor
  // input window's past-track hooks (track button, secondary track
  // emptied), the symbol sheet of the user objects.
  void InstallOverlayHooks();
  // The route editor's view and window hooks (TForm1RouteEditor.cpp).
  void InstallRouteEditorHooks();
  // The route editor's change mark: 0 once the leg table was filled again,
  // 1 after a cell was left (committed), 2 after a default, the lane or
  // the turn changed. A mark of 1 or 2 redraws the chart, whose route
  // follows the table.
  int routeChangeMark = 0;
  // The engage question (language texts AuxText 20 caption, 21 text; OK or
  // Cancel) with the route editor hidden first; true for OK.
  bool AskEngage();
  // A chart redraw for the next 100 ms tick, with the code of who asked
  // (0 keeps the last code); route monitoring waits while one is pending.
  void RequestChartRedraw(int cause);
  // The 100 ms tick's redraw of a requested chart redraw; clears the flag.
  void RunPendingChartRedraw();
  std::atomic<bool> chartRedrawRequested{false};
  int chartRedrawCause = 0;
  // The automatic mode asked for (set by the start-up): the 100 ms tick
  // presses the Auto buttons and runs their command.
  std::atomic<bool> autoModeRequested{false};
  void TickAutoRequest();
  // The waypoint panel on the data panel (made with the route hooks).
  class TWaypointPanel* WpPanel = nullptr;
  // Under the waypoint panel's rows: ETAs at the actual speed (down, in
  // the highlight colours) or at each leg's planned speed (wp_eta_curr).
  vcl::TSpeedButton* btnWpSpd = nullptr;
  void btnWpSpdClick(vcl::TObject* Sender);
  // Under the waypoint panel's rows: route 1's name, or the note of the
  // waypoint ahead (RouteNoteShown); a click on a stored route opens its
  // information at that waypoint. Written when the waypoint ahead or the
  // ETA waypoint changes (shownEtaWaypoint -1: at the next refresh).
  vcl::TPanel* pnRouteName = nullptr;
  int shownEtaWaypoint = -1, shownNoteWaypoint = -1;
  bool RouteNoteShown = false;
  void ShowRouteName();
  void pnRouteNameClick(vcl::TObject* Sender);

  // --- chart display settings (TForm1ChartDisplay.cpp) ------------------------------
  // The preset buttons "B", "S", "1", "2", "3" (presets 0..4), the
  // presentation buttons and the switches the safety values read.
  vcl::TPanel* pnCSPresets;
  vcl::TRadioButton *rbBase, *rbStd, *rbFull1, *rbFull2, *rbFull3;
  vcl::TSpeedButton *btnS52, *btnInt1;
  vcl::TCheckBox* ckNoAlarm;      // "Standby Mode"
  vcl::TCheckBox* ckSafeHazards;  // "Auto danger display"
  vcl::TPanel* pnChartTimer;      // seconds since the last application
  // "More": the viewing groups dialog; "Select highlighting": the danger
  // highlight dialog (each down while its dialog shows).
  vcl::TSpeedButton *btnChartMore, *btnDangerHighlight;
  std::function<void(bool show)> showViewGroups;
  std::function<void(bool show)> showDangerHighlightDialog;
  // Pushes the current preset and the safety values to the main view, then
  // to the overview; the alert "Refer to paper charts" follows the chart
  // notice state.
  void ApplyChartDisplaySettings();
  void ApplyOverviewDisplaySettings();
  void LockAutoDangerDisplay();
  // The four date pickers and settings 28, 29, 31, 32 in step with the
  // chosen periods and today; true when a picker was set.
  bool UpdateDateDependentRange();
  // Preset selection (radio buttons and the "Std" tool buttons).
  void rbBaseClick(vcl::TObject* Sender);
  void rbStdClick(vcl::TObject* Sender);
  void rbFull1Click(vcl::TObject* Sender);
  void StdExecute(vcl::TObject* Sender);
  void SelectDisplayPreset(int preset);
  void btnS52Click(vcl::TObject* Sender);
  void btnInt1Click(vcl::TObject* Sender);
  // The 1 s tick's part: the apply countdown, the periods, the overview.
  void ChartDisplaySecondTick();
  // Seconds to the next application after a settings change (0: none).
  int ApplySettingsCountdown = 0;
  // Any light setting on in the current preset (the light drawing reads it).
  bool lightFeatures = false;
  // The scale level index of the last application.
  int lastAppliedScaleLevel = 17;
  // The chart status of the last main frame (ChartStatusCode: 1 non-ENC
  // data in view, 2 non-S-52 presentation, 3 ENC beyond the band in use,
  // 5 no chart, 7 safety filter released; UpdateChartNotices).
  int ChartNoticeState = 0;
  // The "Std" button's hint without its category text (language texts).
  std::string StandardDisplayHint;
  int chartTimerSeconds = 0;
  // Applications made (tests count them).
  uint64_t chartDisplayApplications = 0;
  // The route highlight word the main view takes with the look-ahead word:
  // the route word while the route check shows its dangers (no route
  // monitoring panel in view) or the alert list lists alerts, else 0.
  int32_t RouteHighlightWord() const;
  // The look-ahead highlight word to the main view at once, and a redraw.
  void ApplyLookAheadHighlight();
  // The two danger highlight notices from the highlight words; a change
  // redraws the chart (reason 94).
  void UpdateRouteHighlightNotice();
  // Whether the anti-grounding dialog shows route check results and the
  // route editor shows lanes (null: no).
  std::function<bool()> alarmDlgShowsRouteResults;
  std::function<bool()> routeLanesShown;
  // A preset was selected (the viewing groups dialog follows it).
  std::function<void()> presetSelected;
  // The route range for "route date range" (null: today to today).
  std::function<bool(double* first, double* last)> routeDateRange;
  // --- presentation commands (TForm1DisplayCommands.cpp, TForm1ScaleStatus.cpp) -------
  // Twin controls on the two toolbars: the colour scheme (0 day, 1 dusk,
  // 2 night) and the chart orientation (0 north up, 1 and 2 head up, 3 and
  // 4 relative motion on radar 1 or 2); the displayed scale on ToolBar2.
  vcl::TComboBox *Daylight, *Daylight2, *DispMode, *DispMode2;
  vcl::TPanel* ZoomPanel2;
  // The brilliance panel: the slider over the 11 steps and "Cal".
  vcl::TPanel* pnBrill;
  instruments::TiSlider* sBrillVal;
  vcl::TButton* btnBrillCal;
  void DaylightChange(vcl::TObject* Sender);
  void DaylightDropDown(vcl::TObject* Sender);
  void sBrillValPositionChange(vcl::TObject* Sender);
  void sBrillValPositionChangeUser(vcl::TObject* Sender);
  void btnBrillCalClick(vcl::TObject* Sender);
  void DispModeChange(vcl::TObject* Sender);
  void StdBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void UserExecute(vcl::TObject* Sender);
  void WeatherExecute(vcl::TObject* Sender);
  void ZoomPanelClick(vcl::TObject* Sender);
  void ZoomPanelMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void GlobalExecute(vcl::TObject* Sender);
  void WorldExecute(vcl::TObject* Sender);
  void OverviewExecute(vcl::TObject* Sender);
  void CrossingExecute(vcl::TObject* Sender);
  void CoastalExecute(vcl::TObject* Sender);
  void ApproachExecute(vcl::TObject* Sender);
  void HarbourExecute(vcl::TObject* Sender);
  void PlanExecute(vcl::TObject* Sender);
  void AutoExecute(vcl::TObject* Sender);
  void AutoBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // The standard preset with its default viewing groups and category.
  void SelectStandardPresentation();
  // An open viewing-group dialog shows the preset now chosen.
  void RefreshOpenViewGroupsDialog();
  // Closes every tool and dialog and returns the display to its standard
  // state (north up, no radar overlay, stored supplementary layers).
  void ResetDisplayToStandard(vcl::TObject* Sender);
  // A view command of the operator panel or the keyboard (codes 0..20).
  void ExecuteViewCommand(int code);
  // The brilliance panel's seconds left (the 1 s tick hides it at 0).
  int brillPanelCountdown = 0;
  // The display brilliance of the current scheme (255 for none).
  int displayBrilliance = 255;
  // Orientation: relative motion (modes 3 and 4), the view's rotation,
  // the relative-motion orientation letter ('N' north, 'C' course, other
  // heading), the radar chosen (0 radar 1, 1 radar 2) and whether the
  // sensor offsets are computed for radar 1.
  bool relativeMotion = false;
  float viewRotation = 0;
  char relativeOrientation = 'H';
  int radarSelection = 0;
  bool radar1Reference = true;
  // Sensor offset computations for a changed radar (tests count them).
  int radarOffsetComputations = 0;
  // The painting's flags: palette and orientation changed. A palette
  // change is finished by the next main scene (ServeColourSchemeChange).
  bool paletteChanged = false, orientationChanged = false;
  // The mouse pointer goes to the chart's centre once the next main scene
  // is shown (the chart was centred where it pointed).
  bool centreCursorRequest = false;
  // Set by a switch of the chart presentation; the 100 ms tick clears it.
  bool presentationChanged = false;
  // Set while the standard preset is being selected.
  bool presentationChanging = false;
  // The service-mode palette test has switched the views to the standard
  // palette.
  bool paletteTestActive = false;
  // The right zoom buttons step by bands (kept by the 1 s tick).
  bool bandZoom = false;
  // The scale status: the mouse rests on a scale panel, the chart on
  // screen is overscaled, ticks until the painting updates the panel.
  bool zoomPanelHover = false;
  bool overscaleShown = false;
  int scaleStatusDelay = 0;
  // The X-factor in tenths and the user presentation byte (bits 0-1 the
  // user preset, bit 2 keeps the supplementary layers, bit 4 standard).
  int xFactor = 10;
  std::function<void()> showWeatherDialog, hideWeatherDialog;
  // A cached value of the 1 s tick's panels (-1: repaint them).
  int cachedPanelValue = -1;
  // What the view commands reach in windows built elsewhere: the legend,
  // the position dialog, the next tool page, the display switched to its
  // first video source, the waypoint dialog of the route editor, the key
  // action "z" (null: nothing happens).
  struct ViewCommandHooks {
    std::function<void()> legend, positionDialog, nextToolPage, videoSource0, waypointDialog, keyZ;
  } viewCommandHooks;
  // --- tool commands (TForm1ToolCommands.cpp) -------------------------------------
  // The symbol bar (own symbols: four fixed buttons, thirteen chosen
  // through the symbol choice bar, colours, delete, change, new, finish)
  // and the line bar (kinds, colours, list, delete, edit, draw, finish);
  // each "Finish" ends the tool first and closes the bar when pressed again.
  vcl::TPanel *SymbBar = nullptr, *SymbSelection = nullptr, *LineBar = nullptr;
  vcl::TSpeedButton* SymbSelBtn;
  std::array<vcl::TSpeedButton*, 18> SyBtn{};        // 1..17
  // The symbol picker under the choice buttons: one button per image of
  // the symbol sheet (0..49, the tag is the image); a click gives the
  // choice button last pressed (SyBtn5 when none) that image.
  std::array<vcl::TSpeedButton*, 50> SymbToolBtn{};
  std::array<vcl::TSpeedButton*, 7> btnSyColour{};   // 1 red .. 6 black
  vcl::TSpeedButton *btnSyDel, *btnSyEdit, *btnSyDraw, *btnSyOk;
  vcl::TSpeedButton *btnLine, *btnPoly, *btnCircle, *btnRect, *btnPosLine, *btnCurrent1, *btnCurrent2;
  std::array<vcl::TSpeedButton*, 7> btnLiColour{};   // 1 red .. 6 black
  vcl::TSpeedButton *btnLiList, *btnLiDel, *btnLiEdit, *btnLiDraw, *btnLiOk;
  void QueryExecute(vcl::TObject* Sender);
  void Arpa1Execute(vcl::TObject* Sender);
  void Arpa2Execute(vcl::TObject* Sender);
  void Arpa1BtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void Arpa2BtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void RouteExecute(vcl::TObject* Sender);
  void TrackExecute(vcl::TObject* Sender);
  void SymbolExecute(vcl::TObject* Sender);
  void CalcBtnClick(vcl::TObject* Sender);
  void NavtexBtnClick(vcl::TObject* Sender);
  void NavtexBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void ToolsExecute(vcl::TObject* Sender);
  void SyBtnFixedClick(vcl::TObject* Sender);  // SyBtn1..SyBtn4
  void SyExecute(vcl::TObject* Sender);        // SyBtn5..SyBtn17
  void SyChange(vcl::TObject* Sender);
  void SymbToolBtnClick(vcl::TObject* Sender);
  void SyColourExecute(vcl::TObject* Sender);
  void sy_delExecute(vcl::TObject* Sender);
  void sy_editExecute(vcl::TObject* Sender);
  void sy_drawExecute(vcl::TObject* Sender);
  void SyOkExecute(vcl::TObject* Sender);
  void LiKindExecute(vcl::TObject* Sender);    // line, polygon, circle, rectangle
  void LiFixedKindClick(vcl::TObject* Sender); // position line, current arrows
  void LiColourExecute(vcl::TObject* Sender);
  void btnLiListClick(vcl::TObject* Sender);
  void LiDdelExecute(vcl::TObject* Sender);
  void LiEditExecute(vcl::TObject* Sender);
  void LiDrawExecute(vcl::TObject* Sender);
  void LiOkExecute(vcl::TObject* Sender);
  // What the tool commands reach in windows built elsewhere: the tool
  // pages (shown or hidden), the route bar (visible, shown or hidden), the
  // user data copy options (null: nothing).
  struct ToolCommandHooks {
    std::function<void(bool show)> toolPages;
    std::function<bool()> routeBarVisible;
    std::function<void(bool show)> showRouteBar;
    std::function<void()> dataCopyOptions;
  } toolHooks;
  // The overlays are drawn again on the next 100 ms tick.
  bool overlayRefresh = false;
  // --- scale levels and scale bands (TForm1ScaleLevels.cpp) -------------------------
  // The main view's scale from scaleLevel (step: the band's charts chosen
  // for the step), or from the radar range in Auto mode.
  void SetChartScaleLevel(bool step);
  void UpdateOverviewScale();
  // Band buttons: availability and pictures at the view centre (at own
  // ship in Auto), and the band that fits the display scale pressed.
  void UpdateScaleBandButtons();
  // A band button: its level, then the scale (0 Global .. 7 Plan).
  void SelectScaleBand(int band);
  void ZoomInBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void ZoomOutBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // The 100 ms tick: a changed radar range rescales in Auto mode.
  void TickRadarRangeScale();
  std::array<std::pair<vcl::TToolButton*, vcl::TToolButton*>, 8> BandButtons() const;
  int overviewScaleLevel = 17;
  uint32_t lastOverviewScale = 0;
  int scaleBandIndex = 17;
  int scaleBandNumber = 0;
  BandState bands;
  // Whether the chart in use at the reference position (a row of the
  // legend rows) is of a primary chart kind, or not.
  bool primaryChartInUse = false;
  bool nonPrimaryChartInUse = false;
  // The band level the selected lights were kept at; set when it changed
  // (the light selection is dropped).
  int lightsKeptBandLevel = 17;
  bool zoomFrame = false;
  int zoomFramesDrawn = 0;
  int pointerX = 0, pointerY = 0;
  // --- light sectors (TForm1LightSectors.cpp) ----------------------------------------
  // The 100 ms tick's light step: fetched on a new chart frame while a light
  // feature is on (scale level below 14), sectors, flashes.
  void TickLights();
  bool LightsInUse() const;
  // The tick's conditions of the light and radar range steps.
  bool LightsWanted() { return LightsInUse() || lightCount != 0; }
  bool RadarRangeScaleDue();
  void UpdateActiveLightSectors();
  void RefreshLightSectors();
  // Draws (lit) or erases the flash of record `index`: on the chart's
  // paint box with the drag offset, or on `canvas` with `offset`.
  void DrawLightFlash(int index, bool lit);
  void DrawLightFlash(vcl::TCanvas* canvas, int index, bool lit, POINT offset);
  // Fetches the lights of a chart frame not yet fetched.
  void FetchLights();
  // The label of record `index`: hover labels (name and description) on the
  // overlay image beside the light, the plain description on the clean
  // chart image. Returns the widest text drawn (0 none); `box` is widened
  // by the drawn labels. With `measureOnly` nothing is drawn: the box and
  // the widths are what a drawing would give.
  int DrawLightLabel(int index, bool hover, bool* hasName, bool* drawn, bool suppressName, int offsetY, int offsetX,
                     RECT* box = nullptr, bool measureOnly = false);
  // The hover labels of the lights under the pointer (stacked 20 pixels
  // apart, the name only once), drawn or only measured; each label's box
  // is reserved for the overlap avoidance of the other labels.
  void PlaceHoverLightLabels(bool draw);
  // The rendering pass's light steps on the clean chart image.
  void DrawLightsOnChart(vcl::TCanvas* chart);
  // The overlay pass's light steps: flashes again and the hover labels.
  void DrawLightsOnOverlay(vcl::TCanvas* overlay, bool full);
  // The records within 20 pixels of the pointer (setting 12 on, scale
  // level index below 14), kept by the pointer-move handler.
  void UpdateHoverLightList(int x, int y);
  std::vector<int> hoverLightList;
  // A click on the chart (mode 0 left, 1 right): picks or drops a light.
  bool ClickLightSector(int mode, int x, int y);
  std::string GetLightName(int index) const;
  std::string GetLightDescription(int index) const;
  bool UpdateHoverLight();
  void DrawSectorLimitLine(vcl::TCanvas* canvas, int limit, int side, int colourClass, int range, int x, int y,
                           const GeoPoint& position);
  // The limit lines of picked lights (with their range circles), the full
  // light lines and the active lead sectors.
  void DrawLightSectorLines(vcl::TCanvas* canvas);
  std::vector<LightSectorRecord> lights;
  int lightCount = 0;
  std::vector<std::string> lightNames;
  std::vector<GeoPoint> lightNamePositions;
  int lightNameCount = 0;
  int hoverLight = -1;
  // The camera aim: the followed target, the aim point and its two texts
  // (the target drawing and the light hover fill them).
  CameraAim camera;
  bool flashRedraw = false;
  int flashesDrawn = 0;
  // --- chart notices (TForm1ChartNotices.cpp) ----------------------------------------
  // The notices over the chart on `canvas` (quick: the mouse drags the
  // chart; none).
  void DrawChartNotices(vcl::TCanvas* canvas, bool quick);
  void InstallNoticeActions();
  // Opens the danger highlight dialog on tab 0 (route) or 1 (look-ahead).
  std::function<void(int tab)> showDangerHighlights;
  // After each new frame of the main view: the legend rows at own ship
  // (while the chart follows it) or at the view centre, judged into the
  // notice conditions of the cells not up to date; a change redraws.
  void UpdateCellNotices();
  std::vector<TMapLegendData> legendRows;
  // --- chart notices and chart status after each frame (TForm1ChartNotices.cpp) ---
  // After the cell notices of a new main frame: the notice conditions of
  // the frame's charts, bands, presentation and settings; a change asks
  // for a redraw (held 20 ticks). The chart status then follows
  // (ChartNoticeState) and with it the two "Refer to paper charts" alerts.
  void UpdateChartNotices();
  struct ChartNoticeInputs GatherChartNoticeInputs();
  void RaiseChartStatusAlerts();
  // The own-ship update's brightness notice: the display brightness
  // against the level stored for the colour scheme, when it changed.
  void UpdateBrightnessNotice();
  int shownBrightness = -1;
  // Evaluations of the chart notices (tests count them).
  uint64_t chartNoticeUpdates = 0;
  // Whether the anti-grounding check reported a result in an outdated
  // S-57 cell (the program asks the anti-grounding dialog).
  std::function<bool()> alertResultInOutdatedCell;
  // The relative-vectors option (the AIS page's "Relative COG vectors"):
  // the setting, the notice condition and a chart redraw.
  void SetRelativeVectors(bool on);
  // Notice 9: moves the date-dependent viewing range of a route or custom
  // period to take in today, and applies it.
  void ExtendViewingDateRange();
  // --- program colours (TForm1ChartColours.cpp) -------------------------------------
  // The program colours from the main view's colour table of `palette`
  // (0 day, 1 dusk, 2 night) and the symbol sheet's reserved entries.
  void LoadChartColours(int palette);
  // Lets the target window recolour its panels for the palette while it is
  // shown (the program fills it once the target window has its panels).
  std::function<void()> recolourTargetWindow;
  // Gives the report window the colours of the scheme (the program fills it).
  std::function<void()> recolourReportWindow;
  // --- glyphs in the scheme's colours (TForm1Glyphs.cpp) ----------------------------
  // Recolours glyph set `set` (GlyphSetNumber) for CurrentColourMode from its
  // design pictures; a set already in that mode is left alone. The bars'
  // recoloured lists are kept per presentation and colour mode.
  void RecolourGlyphs(int set);
  // After a colour switch: the main tool bar and the route bar, the symbol
  // and line bars, the waypoint dialog and the logo when shown.
  void RecolourShownGlyphs();
  // A presentation change: every set is recoloured on the next switch.
  void MarkGlyphColoursStale();
  // The symbol bar's buttons show the symbol each places, drawn as the chart
  // draws it in the scheme's colours: SyBtn1..4 the fixed marks 50..53 in
  // yellow, SyBtn5..17 the sheet's symbol of their image in the chosen
  // symbol colour.
  void DrawSymbolButtonGlyphs();
  // The design pictures of the main tool bar and the symbol, line and route
  // bars, drawn in the design colours, and the lists the bars show.
  std::array<vcl::TImageList*, 4> barDesignImages{};
  std::array<vcl::TImageList*, 4> barImages{};
  // --- the 200 ms display tick (TForm1BlinkTick.cpp) --------------------------------
  void iThreadTimers1Timer2(vcl::TObject* Sender);
  // From the alert list: the top unacknowledged alert is an alarm; nothing
  // unacknowledged blinks (no alarm or warning).
  void UpdateAlertBlinkState();
  bool alertTopIsAlarm = false;
  bool alertNoBlink = true;
  LightPhaseCounters lightPhases;
  AlertBlink alertBlink;
  HarbourRefresh harbourRefresh;
  TripOdometer tripOdometer;
  // The harbour-mode panel's colours, taken every tenth tick in standby.
  PanelColourPair harbourColours;
  // --- the chart settings panel (TForm1ChartSettings.cpp) ---------------------------
  vcl::TPanel* pnCSMain;
  vcl::TPanel *pnCSPage1, *pnCSPage2, *pnCSPage3, *pnCSPage4;
  vcl::TRadioButton *rbCSPage1, *rbCSPage2, *rbCSPage3, *rbCSPage4;
  vcl::TLabel *lblCSPage, *lblCSFourShadesLine2, *lblCSContourShallowDeep, *lblCSDateDep, *lblCSUpdate,
      *lblCSDateDash, *lblCSUpdateDash;
  vcl::TEdit *edCSShallowCont, *edCSDeepCont;
  vcl::TUpDown *udCSShallowCont, *udCSDeepCont;
  vcl::TComboBox *cbCSDateDep, *cbCSUpdate;
  vcl::TDateTimePicker *dtpCSDateDepStart, *dtpCSDateDepStop, *dtpCSUpdateStart, *dtpCSUpdateStop;
  // The panel's check boxes by the id of their setting (null: none).
  std::array<vcl::TCheckBox*, 34> csCheck{};
  void ShowChartSettings();
  void ShowChartSettingsPage(int page);
  // Texts of the panel from a language file (null: nothing).
  void LoadChartSettingsTexts(const util::TIniFile* languageFile);
  void ckCSClick(vcl::TObject* Sender);
  void cbCSChange(vcl::TObject* Sender);
  void dtpCSChange(vcl::TObject* Sender);
  // A date typed into a picker: taken when it reads in the short date
  // format, else refused (the picker keeps its date).
  void dtpCSUserInput(vcl::TObject* Sender, const std::string& UserString, double& DateAndTime,
                      bool& AllowChange);
  void edCSContKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void udCSContChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void rbCSPageClick(vcl::TObject* Sender);
  void TabChartShow(vcl::TObject* Sender);
  // The chart picture and its overlays (TForm1Overlay.cpp): RenderChart
  // copies the main view's finished scene into ChartBitmap; DrawOverlays
  // rebuilds OverlayBitmap from it with the overlay layers and copies the
  // changed area to MapBox. A pass asked for on another thread is queued
  // to the main thread.
  void RenderChart();
  void DrawOverlays(bool full);
  void MapBoxPaint(vcl::TObject* Sender);
  // RenderChart and a full pass (a new frame of the main view, a redraw
  // request), with the display values taken from the main view first.
  void ShowNewMainFrame();
  // The own-ship update's pass: the ship's pixel points again, a full pass.
  void DrawOwnShipPass();
  class MainChartPicture* chartPicture();

  // --- target settings: the target page "TGT" and the AIS buttons (TForm1TargetSettings.cpp) ---
  // The page TabAis (a panel the tool pages show): the sleeping-target
  // range, the activation range, the track length, the lost-target limit,
  // the CPA positions and the target display switches.
  vcl::TPanel* TabAis = nullptr;
  vcl::TComboBox *cmbAisRange = nullptr, *cmbAisActive = nullptr, *cmbAisTrack = nullptr, *cmbAisLost = nullptr,
                 *cmbCpaPos = nullptr;
  vcl::TCheckBox *ckAisClassB = nullptr, *ckLostAlarm = nullptr, *ckAssRadarShow = nullptr, *ckTargetNames = nullptr,
                 *ckShowAtoN = nullptr, *ckShowSART = nullptr, *ckShowAisSarAir = nullptr, *ckAisRelCrs = nullptr;
  vcl::TLabel* txAisClassBMore = nullptr;  // "(DIST above active range)" while class B is hidden
  void CreateTargetSettingsTab();
  // The tool pages take the target page (it fills `targetPage`, a "TGT"
  // tab) and the chart menu (onto `setupPage`); null leaves one where it is.
  void PlaceSettingsPages(vcl::TWinControl* targetPage, vcl::TWinControl* setupPage);
  // Start-up: the stored choices shown and applied.
  void LoadTargetSettings();
  void cmbAisRangeChange(vcl::TObject* Sender);
  void cmbAisActiveChange(vcl::TObject* Sender);
  void cmbAisTrackChange(vcl::TObject* Sender);
  void cmbAisLostChange(vcl::TObject* Sender);
  void cmbCpaPosChange(vcl::TObject* Sender);
  void ckAisClassBClick(vcl::TObject* Sender);
  void ckLostAlarmClick(vcl::TObject* Sender);
  void ckAssRadarShowClick(vcl::TObject* Sender);
  void ckTargetNamesClick(vcl::TObject* Sender);
  void ckShowAtoNClick(vcl::TObject* Sender);
  void ckShowSARTClick(vcl::TObject* Sender);
  void ckShowAisSarAirClick(vcl::TObject* Sender);
  void ckAisRelCrsClick(vcl::TObject* Sender);
  // AisBtn and AisBtn2: the twin follows, then the left-click step; the AIS
  // display switched off clears the vessel-watch alert of every target.
  void AisExecute(vcl::TObject* Sender);
  // Left: a repaint, and the target window closes when it shows an AIS
  // target; right: the AIS target list shown or hidden.
  void AisBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // AIS targets (and radar targets with an AIS report) farther than both
  // the sleeping and the activation range get age 600 s (sleeping).
  void AgeFarAisTargets();
  void ClearVesselWatchAlerts();
  void StoreTargetFlag(vcl::TCheckBox* box);

  // --- chart selection and the chart menu (TForm1ChartSelection.cpp) ---
  // The chart menu of the setup page: title, chart library, chart loader,
  // manual updates, update order, update status report, INT-1 dictionary,
  // radar trim (texts from the language file's [MenuSetup]).
  vcl::TComboBox* cmbSetup = nullptr;
  void CreateChartMenu();
  void LoadChartMenuTexts(const util::TIniFile* languageFile);
  // Start-up: the menu's texts from the language file when there is one.
  void LoadChartMenu();
  void cmbSetupChange(vcl::TObject* Sender);
  // A row of the chart-set list clicked: its database opened or closed
  // ("World" and "Professional+" exclude each other); its state kept.
  void cklDataSetClickCheck(vcl::TObject* Sender);
  // The world check forced on (and locked) while only a world chart set is
  // in use.
  void UpdateWorldCheck();
  // The chart loader's calls around a load: the database (or "AIO", the
  // overlay) let go of and taken back (empty: the released one); the
  // chart windows hidden (with the loader's own when `includeLoader`).
  bool ReleaseChartDatabase(const std::string& name);
  void ReloadChartDatabase(const std::string& name);
  void HideChartWindows(bool includeLoader);
  std::string releasedDatabase;  // empty: none released
  int ClickedChartSetRow() const;
  int ChartSetRowOf(const std::string& name) const;
  void SetChartSetRow(int row, bool checked);

  // --- chart presentation (TForm1ChartPresentation.cpp) ---
  // The X-factor (tenths, 5..15) with its read-only edit, the value kept
  // for each presentation; the legend and layers buttons; the scroll pad.
  vcl::TUpDown* udXfact = nullptr;
  vcl::TEdit* edXfact = nullptr;
  int xFactorS52 = 10, xFactorInt1 = 10;
  vcl::TSpeedButton *btnLegend = nullptr, *btnSupData = nullptr;
  vcl::TPanel* pnScroll = nullptr;
  std::array<vcl::TSpeedButton*, 8> btnScroll{};  // N, NE, E, SE, S, SW, W, NW
  vcl::TSpeedButton* btnScrollOff = nullptr;       // "AUTO"
  // Seconds until the settings are saved (0: nothing pending).
  int settingsSaveCountdown = 0;
  // What the presentation reaches elsewhere: the piracy window shown when
  // the piracy layer comes back on (null: nothing).
  struct PresentationHooks {
    std::function<void()> showPiracyInfo;
  } presentationHooks;
  void CreatePresentationControls();
  // The chart tab's rows made room for the captions the language file gave
  // them: the page selector's buttons right of its title, the third row's
  // buttons as wide as their captions (the x-factor box takes the rest).
  void FitChartTabTexts();
  // S-52 (false) or paper-chart (true) symbols; `byOperator` changes the
  // presentation byte's bits.
  void SelectPresentation(bool paperChart, bool byOperator);
  void SwitchVendorLayers(bool paperChart);
  void udXfactChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void btnLegendClick(vcl::TObject* Sender);
  void btnSupDataClick(vcl::TObject* Sender);
  void btnChartMoreClick(vcl::TObject* Sender);
  // The chart set buttons: "Layers" while a chart set in use has
  // supplementary data, "More" enabled only with a chart kernel that has
  // viewing groups (its hint says which version otherwise).
  void UpdateChartSetPanel();
  // Arrow 0..7 (N, NE, E, SE, S, SW, W, NW): the view's centre to that
  // point of the chart panel's border; the pad hides.
  void ScrollChart(int arrow);
  void btnScrollNClick(vcl::TObject* Sender);
  void btnScrollNEClick(vcl::TObject* Sender);
  void btnScrollEClick(vcl::TObject* Sender);
  void btnScrollSEClick(vcl::TObject* Sender);
  void btnScrollSClick(vcl::TObject* Sender);
  void btnScrollSWClick(vcl::TObject* Sender);
  void btnScrollWClick(vcl::TObject* Sender);
  void btnScrollNWClick(vcl::TObject* Sender);
  void btnScrollOffClick(vcl::TObject* Sender);
  void DefBtnClick(vcl::TObject* Sender);
  void DefBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void StorePresetChoice(int preset);
  // Start-up: the stored X-factor and, with `symbols`, the stored S-52 or
  // paper-chart presentation.
  void RestorePresentation(bool symbols);
  void KeepPresentationXFactor();
  // The X-factor to the main view's symbols (the views start at x1.0).
  void ApplyXFactor();
  int appliedXFactor_ = 10;
  void TickSettingsSave();

  // The radar overlay (TForm1Radar.cpp): its panel with the colour and
  // transparency sliders, the message panel, the overlay buttons' action,
  // and the correction dialog's toggle (the setup list's item 8).
  vcl::TPanel* pnRadar = nullptr;
  vcl::TTrackBar* slRadarHiLi = nullptr;   // 0 multi-colour, 1 low, 2 high
  vcl::TTrackBar* slRadarTrans = nullptr;  // 0..6: radar_transp - 4
  vcl::TPanel* pnRadarCol = nullptr;
  vcl::TPanel* pnRadarMsg = nullptr;
  void RadarExecute(vcl::TObject* Sender);
  // Names under each position of a switch slider, left to right.
  void LabelSliderPositions(vcl::TTrackBar* slider, std::initializer_list<const char*> names);
  void slRadarHiLiPositionChangeUser(vcl::TObject* Sender);
  void slRadarTransPositionChangeFinished(vcl::TObject* Sender);
  void ToggleRadarDlg();
  // The radar message panel's countdown, once a second.
  void TickRadarMessages();

  // --- stored marks and user object points (TForm1Marks.cpp, Marks.h) -------------
  // A mark at `point`: symbol and colour, its time (0 now, ship time).
  void AddFixPoint(GeoPoint point, int symbolCode, double dateTime, int colour);
  // Point RouteEdit.editPointIndex (the drawing tools' one point counter)
  // of the object of `typeCode` being
  // drawn (1..10 the object types, 9 a generated route's point, above 10
  // a search pattern of type code - 10); true when stored.
  bool AddUserObjectPoint(GeoPoint point, int typeCode, bool stopOnFailure);
  // A received two-point line, stored in the received-line style.
  bool AddReceivedUserLine(GeoPoint first, GeoPoint second);
  // After waypoint n + 1 was inserted (insert) or waypoint n removed.
  void RenumberStoredWaypoints(int n, bool insert);
  void RecolourPickedTrack();
  // Start-up: the bearing, streamer and user-data sentences' deliveries.
  void InstallBearingInputHooks();
  // --- network sockets and the remote view server (TForm1Network.cpp) ---
  // Sentence inputs 1..4 (TCP client or UDP listener), the UDP sender of
  // route sentences to the radar, the conning server (port 2000 unless
  // Platform.ini [Conning] Port is set) and the remote view server (port
  // 2006 unless [StationExchange] RemoteViewPort is set).
  std::array<std::unique_ptr<win::TWSocket>, 4> WSocketIn;
  std::array<bool, 4> netInputUdp{};
  std::shared_ptr<win::TWSocket> WSocket5;
  std::shared_ptr<win::TWSocketServer> WSocketServer1;
  std::unique_ptr<win::TServerSocket> ServerSocket3;
  vcl::TPanel* IpRqPanel = nullptr;  // "IP": a remote view command is being served
  std::string dumpHeader;            // the last screen-dump header sent
  void CreateNetworkComponents();
  void SetupNetworkSockets();
  // Start-up: the FTP server and the remote view server; exit: both
  // stopped with the other sockets.
  void StartStationServers();
  void StopNetworkSockets();
  void NetInputDataAvailable(int index);
  void ServerSocket3ClientConnect(win::TServerSocket* Sender, win::TCustomWinSocket* Socket);
  void ServerSocket3ClientRead(win::TServerSocket* Sender, win::TCustomWinSocket* Socket);
  void ServerSocket3ClientDisconnect(win::TServerSocket* Sender, win::TCustomWinSocket* Socket);
  void HandleRemoteCommand(win::TCustomWinSocket* socket, const std::string& text);
  void SendScreenDump(win::TCustomWinSocket* socket);
  void ConfirmTransferredRoutes(const std::string& text);
  void NetworkSecondTick();
  const StationExchangeSettings& stationExchange() const { return *stationExchange_; }
  // Re-reads the station exchange settings (start-up; tests).
  void ReadStationExchange();

  // --- weather panel's timeline view: graph calls and the map-centre mark (h38a) ---
  // (TForm1WeatherGraph.cpp; the mark and the pointer: WeatherGraphCalls.h)
  // The 100 ms tick's step: the "Vessel Pos" graph at the own ship while
  // the overlay is shown and the timeline view is open.
  bool WeatherVesselGraphDue();
  void TickWeatherVesselGraph();
  // The weather panel's order page follows the visible chart area.
  bool WeatherDownloadAreaDue();
  void TickWeatherDownloadArea();
  // The chart was moved with the mouse (on the chart or the overview): the
  // "Map Center" graph follows the view's centre.
  void WeatherChartMoved();
  // --- end of weather panel's timeline view (h38a) ---

  // --- FTP exchange between stations (TForm1Ftp.cpp) ---
  std::unique_ptr<ftp::TFtpServer> FtpServer1;
  std::unique_ptr<ftp::TFtpClient> FtpClient1;
  std::unique_ptr<win::TWSocket> WSocket6;  // route confirmations to the peer's port 2006
  int ftpSessionCountdown = 0;              // seconds; 0: no client session
  int confirmLinkCountdown = 0;             // seconds until WSocket6 closes
  bool ftpReceivePending = false;           // "TransferData.zip" is being received
  bool foreignTransfer = false;             // the last transfer came from another than the peer
  int transferHoldOffTicks = 0;             // 10 s ticks before the transfer data goes out
  std::string transferFilePath;             // the file ConnectFtpClient uploads
  std::string importFilePath;               // the received transfer file
  // The folder memory file of the user data import and export, composed
  // by "Load initials" (program folder + "\temp\paths.txt").
  std::string userDataFolderMemory;
  // The user data import and export of the transfer file (the route
  // subsystem fills them): import(path, foreign) after a transfer arrived;
  // export() writes the transfer file, true when there is one to send;
  // editedRouteId() the route in the route editor (0 none).
  struct StationTransferHooks {
    std::function<void(const std::string& path, bool foreign)> importTransfer;
    std::function<bool()> exportTransfer;
    std::function<uint32_t()> editedRouteId;
  } transferHooks;
  bool ConnectFtpClient();
  // Sends "$PKVRZ,8,<id>" to the peer while the confirmation link is
  // connected; false when it is not (or the send failed, which closes it).
  bool SendRouteConfirmation(uint32_t routeId);
  void FtpServer1Authenticate(ftp::TFtpServer* Sender, ftp::TFtpCtrlSocket* Client, const std::string& UserName,
                              const std::string& Password, bool& Authenticated);
  void FtpServer1BuildFilePath(ftp::TFtpServer* Sender, ftp::TFtpCtrlSocket* Client, const std::string& Directory,
                               const std::string& FileName, std::string& OutFileName);
  void FtpServer1ClientDisconnect(ftp::TFtpServer* Sender, ftp::TFtpCtrlSocket* Client, uint16_t Error);
  void FtpClient1RequestDone(int RqType, uint16_t ErrCode);
  void FtpSecondTick();
  void TransferTenSecondTick();
  void CreateFtpComponents();
  void StartFtpServer();
  void StopFtpServer();
  // --- settings tabs and bearing panels (TForm1SettingsTabs.cpp: the tool pages,
  //     Setup and Boat tabs; TForm1SafetySettings.cpp: the Safety tab and standby;
  //     TForm1BearingPanels.cpp: cursor, bearing, EBL, VRM and dead-reckoning panels) --
  // The tool pages over the chart (shown while ToolBtn is down) and their
  // three settings tabs.
  vcl::TPageControl* ToolDlg = nullptr;
  vcl::TTabSheet *TabSetup = nullptr, *TabBoat = nullptr, *TabSafety = nullptr;
  // Makes the page control the first time a set of pages needs it.
  void MakeToolPageControl();
  // The pages' tab change: a page captioned "- - - -" (taken out of use by
  // the language file) is passed over to the second page; the setting
  // edits keep their height.
  void ToolDlgChange(vcl::TObject* Sender);
  void KeepSettingEditHeights();
  void CreateSettingsTabs();
  // Puts the settings into the tabs' controls without running their
  // handlers, then hands the look-ahead and sector to the views (stage 2).
  void LoadSettingsIntoTabs();
  // The numeric edits' typing clock: the time of the last key-up in a
  // setting edit (ms of util::GetTickCount64) and the countdowns of the
  // 1 s tick: edits rewritten from their settings (EditRefreshDelay), the
  // routes checked again (RouteRecheckDelay), the settings saved
  // (SettingsSaveDelay). The display apply countdown is
  // ApplySettingsCountdown.
  uint64_t LastEditKeyTime = 0;
  int EditRefreshDelay = 0, RouteRecheckDelay = 0, SettingsSaveDelay = 0;
  // More than 800 ms since the last key-up in a setting edit: an up-down
  // may rewrite its edit.
  bool EditQuiet() const;
  // Step 1 of every numeric edit's key-up.
  void NoteEditKey();
  // The 1 s tick's part: the three countdowns above.
  void SettingsSecondTick();
  // Setup tab.
  vcl::TSpeedButton *btnNmeaData = nullptr, *btnPosOffset = nullptr;
  vcl::TTrackBar* tbAlarmVolume = nullptr;
  vcl::TLabel* txAlarmVolume = nullptr;  // its caption
  vcl::TCheckBox *ckHints = nullptr, *ckScrollWheel = nullptr, *ckCamera = nullptr;
  vcl::TComboBox* cmbAux = nullptr;
  // The function key panel and the database status export (windows of
  // their own; null: nothing).
  std::function<void()> showFunctionKeyPanel, exportDatabaseStatus;
  // The chart vendor's update window (chart menu entry 4), made on first use.
  std::function<void()> showVendorUpdateWindow;
  bool cameraControl = false;
  int cameraState = 0;                 // 2 following, 0 off (with a camera link)
  POINT cameraPreviousPixel{-1, -1};   // the camera target's last pixel (-1 none)
  // The camera's bearing and field of view (degrees) as its head reported
  // them last (states 3 and 7), drawn on the chart.
  float cameraDirection = 0, cameraFieldOfView = 0;
  // The camera's view on the chart for the overlay pass (BearingTools.h).
  void FillCameraView();
  void btnNmeaDataClick(vcl::TObject* Sender);
  void btnPosOffsetClick(vcl::TObject* Sender);
  void tbAlarmVolumeChange(vcl::TObject* Sender);
  void cmbAuxChange(vcl::TObject* Sender);
  void ckScrollWheelClick(vcl::TObject* Sender);
  void ckHintsClick(vcl::TObject* Sender);
  void ckCameraClick(vcl::TObject* Sender);
  void TabSetupShow(vcl::TObject* Sender);
  // The auxiliary menu's items from the language file's [MenuSetup] (null:
  // the built-in texts).
  void LoadAuxMenuTexts(const util::TIniFile* languageFile);
  // Boat tab.
  vcl::TComboBox* cbBoatVector = nullptr;
  vcl::TCheckBox *ckCurvedVector = nullptr, *ckShipsign = nullptr, *ckShipoutline = nullptr,
                 *ckRouteActivate = nullptr;
  vcl::TUpDown* udWheelover = nullptr;
  vcl::TEdit* edWheelover = nullptr;
  void cbBoatVectorChange(vcl::TObject* Sender);
  void BoatSwitchClick(vcl::TObject* Sender);  // the four Boat check boxes (their settings table)
  void udWheeloverChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edWheeloverKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void TabBoatShow(vcl::TObject* Sender);
  // Safety tab.
  vcl::TUpDown *udDraught = nullptr, *udSafetyContour = nullptr, *udSafetyDepth = nullptr;
  vcl::TComboBox *cbFwd = nullptr, *cbSector = nullptr;
  vcl::TCheckBox *ckAlarmWp = nullptr, *ckSpesAreWarn = nullptr, *ckNavHazWarn = nullptr,
                 *ckShortWarnInterval = nullptr;
  // "HARBOUR MODE" over the chart while standby is on.
  vcl::TPanel* AlarmOffPanel = nullptr;
  vcl::TLabel* lblHarbourContour = nullptr;
  // Standby: on, its start (ship's local time), and what it saved to give
  // back (-1: nothing saved).
  bool standbyMode = false;
  double standbyStart = 0;
  int savedLookAheadIndex = -1, savedSectorIndex = -1, savedAllContours = -1, savedFourShades = -1;
  double savedShallowContour = -1, savedDeepContour = -1;
  // The sector half-width (NM) and the overview's non-ENC exclusion flag
  // handed to the views with the look-ahead.
  double sectorHalfWidth = 1 / 1852.0;
  bool overviewExcludesNonEnc = false;
  // Start-up fixes the overview's scale: the look-ahead does not set it.
  bool overviewScaleFixed = false;
  void udDraughtChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edDraughtKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void udSafetyContourChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edSafetyContourKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void udSafetyDepthChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edSafetyDepthKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  // The typed numeric entries (TForm1TypedEntries.cpp: draught, safety
  // contour and depth, wheel-over, waypoint check speed, EBL, VRM, dead
  // reckoning course and speed, the chart tab's contours). Each key-up
  // takes a value inside the entry's range at once. Enter in, or leaving,
  // the edit (and the field refresh after a pause in the typing) checks
  // the text: it is taken, or refused with a message on the message panel
  // and the values from before the typing kept.
  void TypedEntryKeyUp(vcl::TObject* Sender);
  void TypedEntryCommit(vcl::TObject* Sender);
  void SafetyEditKeyUp(vcl::TObject* Sender);
  // Enter and leaving the edit commit it.
  void CommitTypedEntryOnEnterAndExit(vcl::TEdit* edit);
  void LoadSafetyEditTexts();
  void cbFwdChange(vcl::TObject* Sender);
  void cbSectorChange(vcl::TObject* Sender);
  void SafetySwitchClick(vcl::TObject* Sender);  // the plain Safety check boxes (their settings table)
  void ckNoAlarmClick(vcl::TObject* Sender);
  void AlarmOffPanelClick(vcl::TObject* Sender);
  // The 100 ms tick's part: standby ends by time or speed, and its box is
  // disabled while the ship is faster than the standby limit.
  void TickStandbyLimits();
  bool StandbyLimitsDue();
  // The chart object inspector follows the chart at the last pick while it
  // is shown; the alert list's mark that it filled the inspector lasts
  // until this step (TForm1TickInspector.cpp).
  bool ObjectInspectorDue();
  void TickObjectInspector();
  bool PresentationSwitched();
  void TickOverlayPicture();
  void CreateSafetyTab();
  void LoadSafetySettingsIntoTab();
  // Hands the look-ahead, sector and non-ENC choices to a view.
  void SetViewAntiGrounding(MapView* view, bool excludeNonEnc);
  // Bearing, EBL, VRM and dead-reckoning panels: see TForm1BearingPanels.cpp.
  instruments::TiKnob* iKnobEBL = nullptr;
  vcl::TUpDown *udEBL = nullptr, *udVRM = nullptr, *udDRcrs = nullptr, *udDRspd = nullptr;
  vcl::TUpDown *udLatOffs = nullptr, *udLonOffs = nullptr;
  vcl::TEdit *mePosOffsN = nullptr, *mePosOffsE = nullptr;
  vcl::TPanel* OffsetPanel = nullptr;
  vcl::TSpeedButton *btnBrgTrue = nullptr, *btnBrgTrueX = nullptr, *btnBrgTrueY = nullptr;
  vcl::TSpeedButton *btnEblTrue = nullptr, *btnEblTrueX = nullptr, *btnEblTrueY = nullptr;
  // Which EBL control the operator touched last: 1 knob, 2 up-down, 3 edit.
  int eblInputSource = 2;
  // Dead reckoning: course (degrees) and speed (knots), 'X' entered
  // directly or 'D' an offset on the heading / speed through water.
  float drCourse = 0, drSpeed = 0;
  char drCourseMode = 'X', drSpeedMode = 'X';
  // The manual position offset (degrees, north and east positive).
  double latitudeOffset = 0, longitudeOffset = 0;
  // The event mark: its user object (0 none), seconds left to undo it
  // (-1 idle), and whether it started the bearing mode.
  int32_t eventMarkObject = 0;
  int32_t eventMarkCountdown = -1;
  bool eventMarkOn = false;
  // The bearing list window, shown or hidden by the Bearing button's right
  // click (a window of its own issue; null: nothing).
  std::function<void(bool show)> showBearingList;
  void CreateBearingPanels();
  void btnBrgNmXClick(vcl::TObject* Sender);
  void btnEblNmXClick(vcl::TObject* Sender);
  void btnRouteNmClick(vcl::TObject* Sender);
  void btnBearTRClick(vcl::TObject* Sender);
  void btnEblTrueXClick(vcl::TObject* Sender);
  void iKnobEBLPositionChange(vcl::TObject* Sender);
  void iKnobEBLMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void udEBLChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void udEBLMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void edEBLKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void edEBLMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void udVRMChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edVRMKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void BearingExecute(vcl::TObject* Sender);
  void BearingBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void EventMarkExecute(vcl::TObject* Sender);
  void EventMarkBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // 'y' event mark, 'z' position mark, '{' MOB, other: the chosen symbol.
  void EventMark(char key);
  // The 1 s tick's count of the event mark: the button goes up at 0.
  void TickEventMark();
  void CursPanelXClick(vcl::TObject* Sender);
  void BrgPanelXClick(vcl::TObject* Sender);
  void udDRcrsChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void udDRspdChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edDRcrsKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void edDRspdKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void mePosOffsNChange(vcl::TObject* Sender);
  // Both offset fields: a click sets PanelEntryMode 1 (digits), a read
  // change back to 0.
  void mePosOffsNClick(vcl::TObject* Sender);
  // The navigation panel's click shows or hides its large variant
  // GpsPanelX (in front); the waypoint panel's click swaps its layouts
  // pnWpCts and pnWpCtsX.
  void GpsPanelClick(vcl::TObject* Sender);
  void WpPanelClick(vcl::TObject* Sender);
  void udLatOffsChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void udLonOffsChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  // --- the chart mouse (TForm1ChartMouse.cpp, TForm1ChartClick.cpp) ----------------
  // Every press on the chart is a click at the moment of the press (any
  // button, no dragging); a release is operator activity only.
  void MapBoxMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void MapBoxMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // The pointer over the chart (MapBox client pixels): the pointer's
  // position and what it rests on, the live drawings under it, the
  // readouts, the overlays when they must change, and the auto-hidden
  // toolbars and data panel.
  void MapBoxMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void MiniBoxMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void MiniBoxMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // A press on the overview: recentred on own ship, left zooms in (not at
  // level 2 or less), right out (not at 13 or more), middle only recentres.
  void MiniChartClick(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // The one entry of a click on the main chart (X, Y in MapBox pixels).
  // Sender null: a click made by a key, the operator panel or the position
  // dialog at the pointer, which never zooms in.
  void HandleChartClick(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // Whether a click at `click` (chart pixels) is one near the chart's
  // edges, which moves the chart there: the cursor choice of the 100 ms
  // tick made for the click's pixel.
  bool EdgeClick(POINT click);
  // --- the pointer's readouts (TForm1CursorPanels.cpp) -------------------------------
  CursorReadouts readouts;
  // The pointer's position (normalised coordinates) on the cursor panel,
  // or on the slave panel while the data panel is hidden.
  void ShowCursorPosition(int32_t longitude, int32_t latitude);
  // Bearing and distance from own ship to the pointer, the bearing tool's
  // EBL and VRM, and with `routeLeg` the leg of a route being drawn.
  void UpdateCursorBearing(bool routeLeg);
  // Rhumb-line bearing and distance from `from` to `to` into the readouts
  // of `kind`: 1 the pointer (with ETA or CPA), 2 the EBL/VRM, 3 the route
  // leg.
  void ShowBearingDistance(const GeoPoint& from, const GeoPoint& to, int kind);
  void CreateCursorPanels();
  // The separators of the side panel's data stack (UpdateDataPanels):
  // above the cursor readouts and below them, below the bearing tool's
  // readouts, around the route leg, below the depth, the wind and the
  // drift.
  vcl::TBevel *BearingBevel = nullptr, *CursorBevel = nullptr, *EblBevel = nullptr, *RouteBevel = nullptr,
              *DepthBevel = nullptr, *WindBevel = nullptr, *DriftBevel = nullptr;
  // The parts of the chart mouse handling.
  void AutoHideOnPointer(int X, int Y);
  bool LeftChartClick(vcl::TObject* Sender, POINT click, bool ownShipHit);
  bool RightChartClick(POINT click, bool ownShipHit);
  bool MiddleChartClick(POINT click);
  void QueryChartClick();
  bool PastTrackPick();
  bool HistoryPointPick();
  bool OverlayFeaturePick();
  void ShowPickReport();
  bool TargetChartClick(POINT click, bool ownShipHit);
  bool MonitoredRouteClick();
  bool TideStationClick();
  // --- chart tools by click (TForm1EditClicks.cpp, TForm1ToolClicks.cpp) -------------
  // The left chain's tool branches: before the query (anchor plot, area
  // selection), after it (object states, symbols, object selection; then
  // restriction lines, lines of position, the bearing list, the
  // calculator's LOP moves and the bearing tool), and after the name-base
  // link (two-point shapes, route and line drawing and editing, index
  // lines); the camera aim point and the monitored route's restart pick.
  // True when the tool took the click.
  bool LeftToolBeforeQuery(POINT click);
  bool LeftEditingClick(vcl::TObject* Sender);
  bool LeftToolClick(POINT click, bool ownShipHit);
  bool LeftDrawingClick();
  bool CameraAimClick();
  bool RouteRestartClick();
  // The right chain's tool endings before and after the query is switched
  // off, the zoom-out click, and the middle button's bearing uses.
  bool RightToolBeforeQuery(POINT click);
  bool RightToolAfterQuery(POINT click, bool ownShipHit);
  void ZoomOutClick(POINT click);
  bool MiddleToolClick(POINT click);
  // Their parts.
  bool AnchorPlotClick();
  bool AreaSelectionClick();
  bool RestrictionLineClick();
  bool LopStepClick();
  bool BearingToolLeftClick(POINT click, bool ownShipHit);
  bool BearingToolRightClick(POINT click, bool ownShipHit);
  void AskRouteFromBearingLine();
  bool WaypointCheckRangeClick();
  bool IndexLineClick();
  void StoreIndexLine();
  void MarkRouteForTransfer(uint32_t routeId);
  bool ObjectDeleteClick();
  void PlaceSymbol();
  bool MoveSymbolClick();
  bool ObjectSelectClick(vcl::TObject* Sender);
  void TakeSelectedRoute(bool picked, bool storedOrder);
  bool TwoPointShapeClick();
  void StoreTwoPointShape();
  void DrawingClick(bool route);
  void DrawRoutePoint();
  // The position typed into the leg table's row after the last waypoint of
  // the route being drawn: stored as the route's next point; the next leg
  // on the chart starts there.
  bool AddTypedRoutePoint(GeoPoint position);
  // An open weather window samples routes 1 and 2 again, and a graph along
  // one of them follows (a route was replaced, deleted or started anew).
  void RebuildRouteWeather();
  // The waypoint check panel's range is dropped and the panel hidden.
  void HideWaypointCheckPanel();
  void TakeLivePoint(bool route);
  void InsertedWaypointInTable(int k);
  bool FollowedRouteWaypointLocked(int index) const;
  void DropLivePoint(bool route);
  void DeleteIndexLinesAt(uint32_t routeId, int index);
  void DeleteWaypointsAtPointer();
  void SnapToDrawnLight(GeoPoint* geo, POINT* pixel);
  void ShowCrossPanel();
  void HideBearingPanels();
  // The cross panel over the chart: its edit takes the bearing typed for
  // the line being drawn (BearingTools.crossText); shown, placed and
  // emptied as the tool state says (each overlay pass and the tools).
  vcl::TPanel* CrossPanel = nullptr;
  vcl::TEdit* edCross = nullptr;
  void ShowCrossPanelState();
  // The floating panels of EBL 1 and 2 (bottom left of the chart) and VRM 1
  // and 2 (bottom right): shown while their marker is, with its value, in
  // bold while its lamp is on (the marker the knobs act on); the VRM panels
  // with their unit buttons. Kept in step with BearingTools by
  // ShowMarkerPanels (each overlay pass and each panel arrangement).
  vcl::TPanel *pnEBL1 = nullptr, *pnEBL2 = nullptr, *pnVRM1 = nullptr, *pnVRM2 = nullptr;
  vcl::TLabel* txMarker[4] = {};  // EBL1, EBL2, VRM1, VRM2 values
  vcl::TSpeedButton *btnVRM1 = nullptr, *btnVRM2 = nullptr;
  void CreateMarkerPanels();
  void ShowMarkerPanels();
  // A VRM's unit: metres (or km) instead of NM; the range shown again.
  void btnVRM1Click(vcl::TObject* Sender);
  void btnVRM2Click(vcl::TObject* Sender);
  void ToggleVrmUnit(int n);
  void SetBearingButtons(bool down, bool enabled);
  // The overlay pass's previews of the drawing tools from their state.
  void FillToolPreviewSwitches();

  // --- data copy, log book and replay, miscellaneous buttons ------------------------
  // (TForm1DataCopy.cpp, TForm1LogButtons.cpp, TForm1MiscButtons.cpp)
  // The tool pages over the top of the data panel (shown by the tool
  // buttons) with the Data page (the user data functions) and the Log page
  // (logs, replay, AIS ship database, screenshots).
  vcl::TTabSheet *TabData = nullptr, *TabLog = nullptr;
  void CreateToolPages();
  // The Chart tab of the tool pages: the presentation bar and the chart
  // configuration pages, built on the data panel, move onto it.
  void CreateChartTab();
  vcl::TTabSheet* TabChart = nullptr;
  // The Data page: the kinds of data, the selection, the start date, the
  // old format box, Execute; the hint panel of the mouse buttons over the
  // chart while an area is drawn.
  vcl::TCheckListBox* cklDataCopy = nullptr;  // routes, tracks, symbols, lines/areas
  vcl::TGroupBox* gbDataSelection = nullptr;
  vcl::TCheckBox* ckDataArea = nullptr;
  vcl::TRadioButton *rbDataAll = nullptr, *rbDataShown = nullptr;
  vcl::TDateTimePicker* dtCopyFrom = nullptr;
  vcl::TCheckBox* ckOldFormat = nullptr;
  vcl::TButton* btnDataExecute = nullptr;
  vcl::TPanel* pnBrgHint = nullptr;
  vcl::TLabel *txBrgHintC = nullptr, *txBrgHintR = nullptr;
  // The copy function (DataFunction), the selection bits (1 All, 2 Display
  // selection, 4 Limited area), an area to be drawn on the chart, the area
  // drawn (its corners clicked: 0 or 1 so far) and the copy file.
  int dataFunction = kDataCopyIn;
  int dataSelectionBits = 1;
  bool dataAreaPending = false;
  int dataAreaClicks = 0;
  GeoPoint dataAreaAnchor{};
  DataCopyArea dataArea;
  std::string copyFilePath;
  // The user data copy routine and the text file window (null: a copy is
  // only logged; the text window is the bare file window).
  struct DataCopyHooks {
    std::function<void(const UserDataCopyRequest&)> importUserData;
    std::function<void(const TextFileRequest&)> showTextFile;
  } dataCopyHooks;
  // Opens the text window on a file (the hook's window, else the bare file
  // window sized as asked).
  void ShowTextFile(const TextFileRequest& request);
  // The function group's items from the language file and the stations set.
  void LoadDataFunctionItems();
  void LoadDataFunctionItems(const util::TIniFile& language);
  // "Load initials": the function items, the offered kinds and the log
  // date's files.
  void LoadDataAndLogPages();
  void ApplyConningWindowSettings();
  void rgDataDataClick(vcl::TObject* Sender);
  void rbDataAllClick(vcl::TObject* Sender);
  void cklDataCopyClick(vcl::TObject* Sender);
  void btnDataExecuteClick(vcl::TObject* Sender);
  void btnDataInfoClick(vcl::TObject* Sender);
  void sbRTZTransferClick(vcl::TObject* Sender);
  void UpdateDataCopyOptions();
  bool updatingDataOptions_ = false;
  // A left click on the chart while an area is to be drawn: the first
  // corner, then the second, which runs the copy. True when it took the
  // click. A right click ends the area drawing.
  bool DataAreaChartClick();
  bool DataAreaRightClick();
  // The Log page.
  vcl::TDateTimePicker* dtLogDate = nullptr;
  vcl::TComboBox* cbLogHr = nullptr;
  vcl::TButton *btnLogLog = nullptr, *btnLogNoon = nullptr, *btnLogDetail = nullptr, *btn12hENC = nullptr,
               *btnDRfix = nullptr;
  vcl::TSpeedButton *btnReplay = nullptr, *btnScreenshots = nullptr;
  // The tide window: pressed, it shows the tide station nearest to the
  // chart centre; pressed again, it hides the window.
  vcl::TSpeedButton* btnTide = nullptr;
  void btnTideClick(vcl::TObject* Sender);
  instruments::TiOdometer* iOdometer1 = nullptr;
  // The log writers of the four generated logs (null: the file is shown as
  // it is), the replay's stop and the replay window's time reset.
  struct LogHooks {
    std::function<void(LogWriter writer, const std::string& path)> writeLog;
    std::function<void()> stopReplay;
    std::function<void()> resetReplayTime;
  } logHooks;
  void CreateLogPage();
  void dtLogDateChange(vcl::TObject* Sender);
  void LogButtonClick(vcl::TObject* Sender);
  void btnReplayClick(vcl::TObject* Sender);
  void btnScreenshotsClick(vcl::TObject* Sender);
  void iOdometer1Click(vcl::TObject* Sender);
  // The text window asked for last (tests).
  TextFileRequest lastTextFile;
  // Bridge monitor input switching: the alternative input index last
  // selected (0..3) and whether the monitor shows it now.
  int selectedAlternativeInput = 0;
  bool alternativeInputSelected = false;
  void SelectDisplayInput(int index);
  void RestoreOwnDisplayInput();
  // A key press while the monitor shows another input (the key-panel
  // selection): the own input is restored and the key is spent; true then.
  bool SendPanelSelection();
  // View commands 16 and 19: the tool pages' next page; the waypoint
  // dialog toggled while a route is in the editor.
  void NextToolPage();
  void ToggleWaypointDialog();
  void RadarBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // Edge touches and hints.
  void FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void ToolBar2MouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void MainPanelMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void PlaceHint(std::string& HintStr, bool& CanShow, vcl::THintInfo& HintInfo);
  // Data panels, conning window, route tool options, ETA and CPA panels.
  vcl::TSpeedButton *btnDepthDn = nullptr, *btnWindDn = nullptr, *btnDriftDn = nullptr, *btnDepthUp = nullptr,
                    *btnWindUp = nullptr, *btnDriftUp = nullptr, *btnTR = nullptr;
  void btnDepthDnClick(vcl::TObject* Sender);
  void btnWindDnClick(vcl::TObject* Sender);
  void btnDriftDnClick(vcl::TObject* Sender);
  void btnDepthUpClick(vcl::TObject* Sender);
  // The large depth, wind and drift panels all closed (one opens at a time).
  void CloseLargeDataPanels();
  void btnTRClick(vcl::TObject* Sender);
  // The wind display draws its value again on the next tick.
  bool windRedrawDue = false;
  void ConningBtnClick(vcl::TObject* Sender);
  void ConningBtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  // The conning window's two views (null: it has one).
  struct ConningViewHooks {
    std::function<bool()> dockingView;
    std::function<void(bool docking)> setDockingView;
    // The conning window and the autopilot panel take the loaded settings.
    std::function<void()> settingsLoaded;
  } conningHooks;
  // A right click on a route tool while it is down: the select tools
  // (btnPickRt, btnAddRt) toggle show_all_routes_select, the edit tools
  // (btnDrawRt, btnDrawPlusRt, btnChangeRt) show_all_routes_edit.
  void RouteToolMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, bool selectTool);
  void txEtaEtaClick(vcl::TObject* Sender);
  void txCpaCpaClick(vcl::TObject* Sender);
  // The route panel's ETA label and the ETA list's time mode.
  vcl::TLabel* txWpEta = nullptr;
  int etaTimeMode = 0;
  void txWpEtaClick(vcl::TObject* Sender);
  // The ETA button at the zoom panel's left edge: shows the waypoint ETA
  // list, or hides it when shown (down while the list shows).
  vcl::TSpeedButton* btnWpEta = nullptr;
  void btnWpEtaClick(vcl::TObject* Sender);
  // The waypoint check speed in tenths of a knot (up-down and edit of the
  // waypoint check panel).
  void udChkWpChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, int Direction);
  void edChkWpKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  // The waypoint check panel takes a speed (tenths of a knot, -1 its own):
  // UpdateWaypointCheckPanel unless a test watches it.
  std::function<void(int speed10)> updateWaypointCheckPanel;
  void NoticeClick(vcl::TObject* Sender);
  void btnAlertClick(vcl::TObject* Sender);
  // The diagnostic panel: five labels and the memo; "save" writes the memo
  // to alog.txt in the program folder.
  vcl::TPanel* Panel1 = nullptr;
  vcl::TLabel *Label18 = nullptr, *Label21 = nullptr, *Label31 = nullptr, *Label8 = nullptr, *Label10 = nullptr;
  vcl::TMemo* Memo1 = nullptr;
  vcl::TButton* Button1 = nullptr;
  void Panel1Click(vcl::TObject* Sender);
  void Memo1Click(vcl::TObject* Sender);
  void Button1Click(vcl::TObject* Sender);
  // The 10 s tick's monitor input switching decision and the 1 s tick's
  // overlay hold-off and odometer.
  void TickMonitorInputSwitching();
  void MiscSecondTick();
  // The constructor's part: the data panel buttons, the diagnostic panel,
  // the waypoint check speed and the handlers of this block.
  void CreateMiscControls();
  // --- user settings files ---
  // The controls the user settings load finds by name get their names.
  void NameUserSettingControls();
  // --- route activation and the route bar (TForm1RouteActivation.cpp,
  // TForm1RouteBar.cpp, TForm1RouteBarStore.cpp) ------------------------------------
  // The route bar over the chart, opened by the Route button: route 1 or 2,
  // swap, draw, continue drawing, edit, select, add, delete, copy, undo,
  // reverse, leg table, print, check, index lines, route generator,
  // weather routing, search pattern, activate and finish.
  vcl::TPanel* RouteBar = nullptr;
  vcl::TSpeedButton *btnR1 = nullptr, *btnR2 = nullptr, *btnRx = nullptr, *btnDrawRt = nullptr,
                    *btnDrawPlusRt = nullptr, *btnChangeRt = nullptr, *btnPickRt = nullptr, *btnAddRt = nullptr,
                    *btnDelRt = nullptr, *btnCopyRt = nullptr, *btnRtUndo = nullptr, *btnRtBack = nullptr,
                    *btnCalcRt = nullptr, *btnPrintRt = nullptr, *btnRtDng = nullptr, *btnRtIndex = nullptr,
                    *btnCRoutes = nullptr, *btnSWRouting = nullptr, *btnSar = nullptr, *btnActivate = nullptr,
                    *btnRtOk = nullptr;
  // The route state the route bar, the chart clicks and activation share.
  bool routeActionInProgress = false;   // set by every editing command, cleared by OK
  bool routeActivationPending = false;  // the 100 ms tick then runs ActivateRoute
  bool routeActivationRequested = false;  // the Activate button asked for monitoring
  int routeBarMode = 0;                 // 2: choosing in the object list
  bool routeDeletePickMode = false;     // the next chosen route is deleted
  bool routeEditCopy = false;           // route 1 was copied into route 2 for editing under track control
  int trackControlHold = 0;             // 3 blocks the track button; the output counts 2 and 1 down
  int routeBarIdle = 0;                 // seconds until an idle route bar finishes itself
  bool routeMonitoringOn = false;       // route 1's monitoring display is on
  bool monitorRestartRequested = false; // route monitoring asked for a new start waypoint
  int requestedStartWaypoint = -1;      // a start waypoint asked for by the route transfer, -1 none
  bool receivedRouteWaiting = false;    // the received route is still being imported
  uint32_t routeToShowAgain = 0;        // the route the list shows again when closed without a choice
  int legTableCountdown = 0;            // seconds until the leg table is refilled after OK
  std::string routeInfoText;            // the info text of the last route whose result was loaded
  // Per route slot, the route and file whose weather-routing result could
  // not be loaded, reported once (tried again on every change, not shown again).
  std::array<std::string, 2> weatherRoutingFailure;
  // Activation of the active route: its file, rates of turn, and for route 1
  // the "to" waypoint, monitoring, track control and the route transfer.
  void ActivateRoute();
  // Tells the operator why route 1 stays unmonitored (a turn that cannot
  // be sailed): the message panel and the log.
  void ReportUnmonitoredRoute(const R_typ& route);
  // Route 1 stops being monitored (it was deleted): the monitoring flag,
  // the alerts monitoring raised, the waypoint panel (emptied, hidden).
  void EndRouteMonitoring();
  // The alert box (Notice) where no open bar covers it: below the open
  // route bar, at its home corner otherwise; the "Invalid turn !" panel
  // beside it.
  void PlaceAlertBox();
  void KeepAlertAreaOnTop();
  std::vector<vcl::TControl*> AlertAreaControls() const;
  // The alert box's counters in their colours (ShowAlertBox).
  void ShowAlertCounters(const AlertBoxCounters& counters);
  // The look-ahead danger as the alert box last reported it: with the
  // automatic danger display on, a new danger switches the display of all
  // dangers on (and, with auto_safe_haz 2, its end switches it off again);
  // every change has the next 1 s tick apply the chart display settings.
  void FollowLookAheadDanger(bool danger);
  // The panels that tell of a standing condition (the route's invalid
  // turn, the route check, service mode) in the scheme's caution pair.
  void ColourConditionPanels();
  bool lookAheadDangerShown_ = false;
  // From the "to" waypoint on, the first waypoint with a stop; else the last.
  int FirstActiveWaypoint();
  // Asks before a monitored route 1 is replaced; false when refused.
  bool ConfirmRouteDeactivate();
  // The weather-routing results of route 1 and route 2 as their info texts name them.
  void LoadWeatherRoutingResult();
  // The 100 ms tick's step: a pending activation once the route is drawn.
  bool RouteActivationDue();
  void TickRouteActivation();
  // The 1 s tick's part: the route bar's buttons and its idle countdown.
  void RouteBarSecondTick();
  // The 1 s tick: the chart display settings applied again when asked
  // for; the received route's countdown; the blink of a critical point
  // waiting for its acknowledgement.
  void ChartSettingsRequestTick();
  bool chartSettingsRequested = false;
  // Ticks of the 1 s timer until the chart display settings are applied to
  // the main view again (the overlay inspector's option boxes set 2); the
  // tick that brings it to 0 applies them.
  void ChartRefreshSecondTick();
  int32_t chartRefreshCountdown = 0;
  void ReceivedRouteSecondTick();
  void CriticalPointBlinkTick();
  void SensorStatusWindowTick();
  void RouteSentencesSecondTick();
  // What the route subsystem and the route transfer window connect; each call is
  // skipped while its hook is unset.
  struct RouteBarHooks {
    // Saves the active route for undo under the operation's name.
    std::function<void(const std::string& operation)> saveRouteSnapshot;
    // Imports a route list file into the user database and selects the
    // imported route as the active route's id.
    std::function<void(const std::string& path)> importUserData;
    // Turns the picked track into the edited route.
    std::function<void()> simplifyPolyline;
    // Queues the route for the route transfer with the flag and the "to" waypoint number.
    std::function<void(const R_typ& route, int flag, int toWaypointNumber)> sendRtzRoute;
    // Loads the stored route into the record (slots and counts); false when not found.
    std::function<bool(R_typ& route, uint32_t id)> loadStoredRoute;
    // The object list in route mode: open (choice mode from a click), open?,
    // a route chosen?, take the choice, confirm, clear the selection, hide.
    std::function<void(bool choiceMode)> openRouteList;
    std::function<bool()> routeListOpen;
    std::function<bool()> routeListHasChoice;
    std::function<void()> takeRouteListChoice;
    std::function<void()> confirmRouteList;
    std::function<void()> clearRouteListSelection;
    std::function<void()> hideRouteList;
    // The route generator, search-pattern and report windows (null: absent).
    std::function<void(bool show)> showRouteGenerator;
    std::function<bool()> routeGeneratorShown;
    std::function<void()> showSearchPattern;
    std::function<void(const std::string& title, const std::string& path)> showRouteReport;
    std::function<void()> hideRouteReport;
  } routeBarHooks;
  // The route bar's commands (sender null: called from code).
  void Rt1Execute(vcl::TObject* Sender);
  void Rt2Execute(vcl::TObject* Sender);
  void RtSwapExecute(vcl::TObject* Sender);
  void RtPrintExecute(vcl::TObject* Sender);
  void btnRtDngClick(vcl::TObject* Sender);
  void RtAddExecute(vcl::TObject* Sender);
  void RtSelectExecute(vcl::TObject* Sender);
  void RtCalcExecute(vcl::TObject* Sender);
  void btnRtIndexExecute(vcl::TObject* Sender);
  void RtEditExecute(vcl::TObject* Sender);
  void RtDrawPlusExecute(vcl::TObject* Sender);
  void RtDrawExecute(vcl::TObject* Sender);
  void btnCRoutesClick(vcl::TObject* Sender);
  void btnSWRoutingClick(vcl::TObject* Sender);
  void RtSarExecute(vcl::TObject* Sender);
  void btnActivateClick(vcl::TObject* Sender);
  void RtOkExecute(vcl::TObject* Sender);
  void RtDelExecute(vcl::TObject* Sender);
  void RtCopyExecute(vcl::TObject* Sender);
  void btnRtUndoClick(vcl::TObject* Sender);
  void btnRtBackExecute(vcl::TObject* Sender);
  // Constructor: the route bar and its buttons; start-up: its hooks.
  void CreateRouteBar();
  void InstallRouteBarHooks();

  // --- service mode, watchdog start and drive arrival (TForm1ServiceMode.cpp) ---
  // "Servicemode", left of the data panel while a service medium is in.
  vcl::TPanel* ServiceModePanel = nullptr;
  // The chart loader's update monitor, started on the folders charts and
  // the information overlay were last loaded from (in the form they are
  // stored) when a volume arrives; unset: there is no monitor to start.
  std::function<void(const std::string& chartFolder, const std::string& overlayFolder)> startUpdateMonitor;
  // The service-medium check: route replication decided, service mode set
  // from the marker file in the root of C: to G: (the panel shown or
  // hidden), and outside service mode the watchdog launcher supervised and
  // started from its Run entry when its window is missing. Returns service
  // mode when the NAVTOR SDK is there, else false.
  bool CheckServiceMode();
  // WM_DEVICECHANGE: a volume arrived (the check, then the update monitor
  // on the last-load folders moved to the new drive) or went (the check).
  // The result is always 1.
  void OnDeviceChange(vcl::TMessage& Message);
  // The 1 s tick's part, outside service mode while the watchdog is
  // supervised (monitor_alarm) and this program started its launcher: alert
  // 556 "System watchdog is offline" while the launcher's window is
  // missing, cleared when it shows.
  void TickWatchdogAlert();
  // Starts telling the window about volumes arriving and going (FormShow).
  void StartDriveWatcher();
  bool DriveWatcherRunning() const { return driveWatcher_ != nullptr; }

  // --- autopilot buttons and the ship's time zone (TForm1Autopilot.cpp) ---
  // The autopilot panel on the data panel, shown while an autopilot is
  // connected for track control.
  vcl::TPanel* pnAutopilot = nullptr;
  vcl::TButton *btnApTrack = nullptr, *btnApHdg = nullptr;
  // Track control: lost sensors refuse at once; too low a speed, too large
  // a course deviation, a position off the active leg and a zero-radius
  // turn on the route refuse after all their warnings, with the final
  // warning; nothing is sent then. Accepted: the engage countdowns and the
  // sentences to the autopilot.
  void btnApTrackClick(vcl::TObject* Sender);
  // Heading control. Sender null: run by the autopilot input, which gets no
  // first alert delay.
  void btnApHdgClick(vcl::TObject* Sender);
  // The 1 s tick's part while the system is ready: the engage countdowns
  // down to 0, the first alert delay down to -1, the panel and its buttons.
  void TickAutopilotCountdowns();
  // The autopilot's own departure from track mode (its override countdown).
  void AutopilotOverrideTick();
  // The view commands the operator panels' F1 and F2 keys run (codes of
  // ExecuteViewCommand, 0..20), chosen on the function-key panel pnF1F2
  // (TForm1FunctionKeys.cpp): the combo's choice goes to the key whose
  // radio button is checked; a radio button shows its key's command.
  static constexpr int kViewCommandCount = 21;
  uint8_t f1Function = 0, f2Function = 0;
  vcl::TPanel* pnF1F2 = nullptr;
  vcl::TComboBox* cbF1F2 = nullptr;
  vcl::TRadioButton *rbF1 = nullptr, *rbF2 = nullptr;
  vcl::TButton* btnX = nullptr;
  void cbF1F2Change(vcl::TObject* Sender);
  void rbF1Click(vcl::TObject* Sender);
  void rbF2Click(vcl::TObject* Sender);
  void btnXClick(vcl::TObject* Sender);  // hides pnF1F2
  // The auxiliary menu's function key item: pnF1F2 left of the side panel,
  // F1 chosen, the combo on its function.
  void ShowFunctionKeyPanel();
  // The overview chart's speed, 1..6, set on the Setup tab.
  int16_t miniSpeed = 1;
  vcl::TEdit* edMiniSpeed = nullptr;
  vcl::TUpDown* udMiniSpeed = nullptr;
  void udMiniSpeedChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue,
                             vcl::TUpDownDirection Direction);
  // The waypoint check panel (TForm1WaypointCheck.cpp): the first and last
  // waypoint of the range chart clicks chose (-1 none), the speed (udChkWp,
  // tenths of a knot, with edChkWp), and the distance, time to go and ETAs
  // between them. The speed edit is left alone while the operator types in
  // it (checkSpeedKeyUpMs: tick of the last key-up). The ETAs follow the
  // ETA list's time mode (etaTimeMode): 0 the computer's clock, 1 plus the ship's zone, 2
  // plus the zone less the ETA offset hours (wp_t_eta).
  int32_t wpCheckFirst = -1, wpCheckLast = -1;
  uint64_t checkSpeedKeyUpMs = 0;
  vcl::TPanel* pnChkWp = nullptr;
  vcl::TLabel *txChkWpFrom = nullptr, *txChkWpTo = nullptr, *txChkWpDist = nullptr, *txChkWpTtg = nullptr,
              *txChkWpEtaFrom = nullptr, *txChkWpEtaTo = nullptr;
  vcl::TEdit* edChkWp = nullptr;
  vcl::TUpDown* udChkWp = nullptr;
  // speedTenths: the speed up-down's new position, or -1 for its present
  // one; 0 kn is taken as 0.1 kn.
  void UpdateWaypointCheckPanel(int speedTenths);
  // "hh:nn" of the arrival at waypoint `index` of route 1 while it is
  // monitored; "---" for a waypoint behind the ship or no monitoring.
  std::string WaypointEtaText(int index, double speedKn, const RouteMonitorValues& m) const;
  // The ship's time zone (tens of minutes) and its text, on the Setup tab.
  vcl::TEdit* edTimeZone = nullptr;
  vcl::TUpDown* udTimeZone = nullptr;
  // A new zone is taken (stored, shown) only when the computer took it.
  void udTimeZoneChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue,
                            vcl::TUpDownDirection Direction);
  // Start-up: the zone from the computer's bias into the settings and the
  // controls.
  void ShowStoredTimeZone();
  // "+02:10" for 13, " -00:10" for -1, " -01:10" for -7.
  static std::string TimeZoneText(int tenMinutes);

  // --- keyboard, mouse wheel, hot key and operator panels (TForm1Keys.cpp,
  // TForm1OperatorPanel.cpp) ----------------------------------------------------------
  // The form previews every key: chart and display commands by the key
  // table; a handled key becomes 0. The fields that take typed numbers
  // (keyPassFields) get their keys untouched.
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  // "<" one step towards night, ">" towards day.
  void FormKeyPress(vcl::TObject* Sender, char& Key);
  // The focused setting field's up-down first (wheelFields), else the
  // chart's zoom (setting wheel_zoom). Always handled.
  void FormMouseWheel(vcl::TObject* Sender, vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos,
                      bool& Handled);
  // The application's message hook: a button press while the monitor shows
  // another video input only switches it back; the screenshot hot key.
  void ApplicationEvents1Message(vcl::MSG& Msg, bool& Handled);
  // 20 ms: every control-panel command, the repeat window and tap count,
  // then every key of key panel 1 and 2.
  void iThreadTimers1Timer1(vcl::TObject* Sender);
  // 200 ms: the lamp words of the two key panels (sent on a change, never
  // while a panel holds its lamps) and the depth sample.
  void iTimers1Timer2(vcl::TObject* Sender);
  // One control-panel command or knob turn; false when none was waiting.
  bool PollControlPanel();
  // A control-panel command code 10..37 with its value.
  void HandlePanelCommand(int code, int value);
  // One key of key panel 1 or 2; false when none waited or the panel is
  // not in use.
  bool HandlePanelKeys(int panel);
  // The key handling's state: the last key's shift bits (1 Shift, 2 Alt,
  // 4 Ctrl, 8 and up the mouse buttons), the screen test mode's removal of
  // the "World" chart set, the heartbeat stop of the alarm-system test, the
  // last accepted track mark (GetTickCount64 ms, 0 none).
  uint8_t lastShiftState = 0;
  bool worldBaseRemoved = false;
  bool heartbeatStopped = false;
  uint64_t lastTrackMarkMs = 0;
  // The fields whose keys pass untouched, and the fields whose up-down the
  // wheel moves while they have the focus (in this order; `active` null:
  // always).
  std::vector<vcl::TWinControl*> keyPassFields;
  struct WheelField {
    vcl::TWinControl* edit = nullptr;
    vcl::TUpDown* upDown = nullptr;
    std::function<bool()> active;
  };
  std::vector<WheelField> wheelFields;
  // The choosers that keep the up and down keys while open or focused, and
  // whose lists close after a chart key (palette, orientation; the safety
  // page adds look-ahead, vector time and sector).
  std::vector<vcl::TComboBox*> arrowChoosers;
  // The key help panel (F1) and the screen test picture.
  vcl::TPanel* pnF1Help = nullptr;
  vcl::TPanel* pnScreenTest = nullptr;
  vcl::TPaintBox* pbScreenTest = nullptr;
  // The wheel turned the chart since the 100 ms tick last looked.
  bool wheelUsed = false;
  // What the keys reach in windows built elsewhere (null: nothing): the
  // screenshot and its window, the symbol window's "Edit Symbol" and "Edit
  // Line/Area", the AIS target list, the default settings window, the
  // autopilot window's heading knob (steps of a degree).
  struct KeyHooks {
    // The log page's date picker is open; the position-offset panel shows
    // (both keep the arrow and page keys from the chart).
    std::function<bool()> logDatePickerDropped, positionOffsetPanelShown;
    std::function<void(int step)> autopilotHeadingStep;
    std::function<void()> saveScreenshot, screenshotWindowRefresh, editSymbol, editLine, toggleAisTargetList,
        defaultSettings;
  } keyHooks;
  // The lamp words last sent to key panel 1 and 2 and their lamp holds.
  std::array<int32_t, 2> panelLampsSent{};
  std::array<bool, 2> panelLampHold{};
  // The depth samples of the 200 ms tick for the depth graph.
  double depthSampleSum = 0;
  int32_t depthSampleCount = 0;
  // The key panels' lamp word of the present state.
  int32_t PanelLampWord();
  // Start-up of the constructor: handlers, help and test panels, fields.
  void InstallKeyHandlers();
  // The sensor input window's keys, its button release and the monitor's
  // video input, once that window exists.
  void InstallSetupPortKeyHooks();
  // Dead reckoning on or off by S; the screen test mode by Ctrl+Alt+Shift+T.
  void ToggleDeadReckoning();
  void EnterScreenTestMode();
  void LeaveScreenTestMode();
  void DrawScreenTestPicture(WORD key, vcl::TShiftState shift);
  void ShowScreenFrame(bool show);
  // The main view re-centred at a pixel of the chart.
  bool CentreMainViewAt(POINT pixel);
  // The chart moved by whole scroll steps (0.7 of its width and height).
  void ScrollChartBySteps(int dx, int dy);
  // The marker knobs and keys of the control panel.
  void TurnEblKnob(int detents);
  void TurnVrmKnob(int detents);
  void PanelMarkerOff(bool vrm);
  void PanelMarkerOn(bool vrm);
  void PanelMarkerOffset();
  void PanelDayNightStep();
  void PanelEnterKey();
  void PanelTargetsKey();
  void PanelZoom(bool in);
  // The steps before a command runs: repeat hold-off, the monitor's other
  // picture, the tap count and its wrap; false when the command is not run.
  bool PanelAcceptsKeyCommand(int code);
  // The character of a numeric key in the entry modes, by the tap count.
  void PanelTypeKey(int code);
  // A key-down for the focused window.
  static void SendKey(WORD key);

  // The position dialog shown or hidden (TForm1InputTargets.cpp).
  void btnPositionClick(vcl::TObject* Sender);

  // --- past track dialog (TForm1PastTrackDialog.cpp) ---
  // A chart redraw the dialogs ask for in 1 or 3 s: the 1 s tick counts
  // the seconds down and requests the redraw (cause 21) at 0.
  int delayedRedrawSeconds = 0;
  void DelayChartRedraw(int seconds);
  // The 1 s tick's part: the delayed redraw and the past-track dialog's
  // tolerance edit.
  void PastTrackDialogSecondTick();
  // The past-track recorder and the drawing of the stored past tracks
  // follow the dialog's values in the settings block (start-up and every
  // change).
  void ApplyTrackDialogOptions();
  // --- end of past track dialog ---

  // --- message panel, window messages, wind rose (TForm1MessagePanel.cpp,
  // TForm1WindowMessages.cpp, TForm1WindRose.cpp) ---------------------------------------
  // The in-window notice above the bottom edge of the chart: one or two
  // lines, up to two buttons, an optional countdown that closes it (for
  // some kinds the countdown answers the question).
  enum MessageKindCode : int32_t {
    kMessageNotice = 0,        // plain notice
    kMessageSyncPrompt = 1,    // the chart synchronizer's update prompt
    kMessageRoutingPrompt = 2, // the weather-routing result prompt
    kMessageMediumPrompt = 3,  // the chart medium prompt of the 10 s tick
  };
  vcl::TPanel* PanelMessage = nullptr;
  vcl::TLabel *PanelMessageLine1 = nullptr, *PanelMessageLine2 = nullptr;
  vcl::TButton *PanelMessageButton1 = nullptr, *PanelMessageButton2 = nullptr;
  int32_t MessageKind = kMessageNotice;
  int32_t MessageColourLevel = 0;  // 0 face colour, 1 panel pair 10, 2 panel pair 12
  int32_t MessageCountdown = -1;   // seconds until the panel closes itself; -1 none
  // The first button's text of the update prompt (its countdown shows it).
  std::string messageSyncButtonText;
  // Shows or updates the panel. An empty button or line 2 text hides that
  // control; countdown -1: none. A kind-1 message arriving while a kind-1
  // countdown runs changes only the texts.
  void ShowMessagePanel(const std::string& line1, const std::string& line2, int kind, int countdown,
                        bool centred, int colourLevel, const std::string& button2,
                        const std::string& button1);
  // level -1 keeps the present level; clamped into 0..2.
  void SetMessagePanelColour(int level);
  void HideMessagePanel();
  bool IsMessagePanelVisible() const;
  // The 1 s tick's countdown display (kind 1, 60 s and less) and what the
  // end of the countdown answers.
  void UpdateMessageCountdown(int seconds);
  void MessageTimeoutAction();
  // The 1 s tick's step: the countdown, its display, and at 0 the panel
  // hidden and the timeout's answer.
  void TickMessageCountdown();
  void PanelMessageButton1Click(vcl::TObject* Sender);
  void PanelMessageButton2Click(vcl::TObject* Sender);
  // What the panel's buttons reach in subsystems built elsewhere (unset:
  // that subsystem is absent and the button only hides the panel).
  struct MessagePanelHooks {
    // The chart synchronizer link: the update prompt's answer; a chart task
    // (5: install from the two chart media folders).
    std::function<void(bool yes)> answerUpdatePrompt;
    std::function<void(int task)> requestChartTask;
    // The chart loader window: loads charts from the two media folders and
    // clears its pending-prompt flag.
    std::function<void(const std::string& first, const std::string& second)> autoLoadCharts;
    // The weather routing dialog: loads the optimised route.
    std::function<void()> loadOptimizedRoute;
  } messagePanelHooks;
  void CreateMessagePanel();

  // WM_COPYDATA: every block goes to both outside-program links (each
  // recognises its own); a message without a block reaches neither.
  // Unset hooks: that link is absent.
  struct CopyDataHooks {
    // The route planning program's link and the chart synchronizer's link;
    // the sender window and the block.
    std::function<void(HWND sender, uint32_t kind, const std::string& block)> routePlanning;
    std::function<void(HWND sender, uint32_t kind, const std::string& block)> chartSync;
  } copyDataHooks;
  void HandleCopyData(vcl::TMessage& Message);
  // Ctrl+PrintScreen saves a screenshot; a failure is shown as the
  // program shows an error that reached the message loop.
  void InstallScreenshotKey();

  // The large wind panel of the data panel with its wind rose, and the
  // small one with the readouts (btnTR: "T" true wind, "R" relative).
  vcl::TPanel *WindPanel = nullptr, *WindPanelX = nullptr;
  vcl::TPaintBox* pbWind = nullptr;
  vcl::TLabel *txWndSpd = nullptr, *txWndDir = nullptr;
  // Wind speeds shown in knots instead of m/s, chosen by btnWindKnot (its
  // caption is the unit in use).
  bool windInKnots = false;
  vcl::TSpeedButton* btnWindKnot = nullptr;
  void btnWindKnotClick(vcl::TObject* Sender);
  // The wind arrow's colour, the colour scheme's (set with each day, dusk
  // or night switch before the rose is drawn again).
  vcl::TColor windArrowColour = vcl::clBlue;
  // Paints the rose into pbWind: relative (ship up) or true (north up,
  // ship turned by the heading).
  void DrawWindRose(bool relative);
  // The filled hull outline of `length` and `beam` centred at `centre`,
  // bow towards `angle` (radians, 0 up, clockwise), in the canvas's pen
  // and brush.
  static void DrawShipSilhouette(vcl::TPoint centre, int length, vcl::TCanvas* canvas, double angle, int beam);
  // A wind speed (m/s) as the rose shows it: in knots when asked, "%.0f"
  // from 20 on, else "%.1f".
  static std::string WindSpeedText(double metresPerSecond, bool knots);
  void CreateWindPanels();
  // After a colour scheme change: the message panel in its level's new
  // colours, the rose drawn again.
  void RecolourMessagePanelAndWindRose();
  // --- end of message panel, window messages, wind rose ---

  // --- the outside programs' links (TForm1OutsideLinks.cpp) ---------------------------
  // The RuvOvaruro button: shares every route with the route planning
  // program and switches to it. Shown while the program is installed.
  vcl::TSpeedButton* sbRuvOvaruro = nullptr;
  struct OutsideLinkHooks {
    // The route planning link: installed; the push; switching to it; its
    // last error text; the 1 s countdown of its state message.
    std::function<bool()> routePlanningPresent;
    std::function<bool()> syncRoutesToRoutePlanning;
    std::function<bool()> openRoutePlanning;
    std::function<std::string()> takeRoutePlanningError;
    std::function<void()> routePlanningSecondTick;
    // The chart synchronizer link's 1 s tick.
    std::function<void()> chartSyncSecondTick;
    // The stored route of a display name "<name> (<id>)"; 0 none.
    std::function<uint32_t(const std::string& displayName)> findRouteByDisplayName;
    // The VDR screen sender link: the legend rows were collected after a
    // redraw; its 1 s tick with the local clock's minute.
    std::function<void()> legendRowsCollected;
    std::function<void(int localMinute)> vdrSecondTick;
  } outsideLinkHooks;
  // The operator inactivity count (OwnShipState.operatorInactivity, 0..29
  // seconds, -1 stopped; an operator action starts it again) and the
  // fitness alarm's break line with it: set on the first second of a new
  // count after a stopped one, cleared when the count stops (the VDR link's
  // tick sends the chart information on both changes). The break goes
  // through fitnessAlarmBreak when a test watches it.
  void CountOperatorInactivity();
  bool fitnessBreakDue = false;
  std::function<bool(bool on)> fitnessAlarmBreak;
  void CreateRoutePlanningButton();
  void sbRuvOvaruroClick(vcl::TObject* Sender);
  // Makes the named stored routes route 1 and route 2 (empty: that route
  // is emptied) and shows the area between the corners (normalised; both
  // (0, 0): the chart stays).
  void ActivateRoutesByName(const std::string& name1, const std::string& name2, GeoPoint a, GeoPoint b);
  // Its steps, under the guard of ActivateRoutesByName.
  void ReplaceRoutesByName(const std::string& name1, const std::string& name2, GeoPoint a, GeoPoint b);
  void ChartSyncSecondTick();
  void RoutePlanningSecondTick();
  void RequestChartTaskOr(int task, vcl::TForm* window);
  void VdrSecondTick();
  // --- end of the outside programs' links ---

  void WndProc(vcl::TMessage& Message) override;

  // --- language files (TForm1Language.cpp) ---------------------------------------------
  // The language list (one entry per "*.lng" of the program folder) on the
  // setup page, and the F1 key help: the group box gbF1 with the list F1Text
  // on the panel pnF1Help (named "F1Panel").
  vcl::TComboBox* cmbLanguage = nullptr;
  vcl::TGroupBox* gbF1 = nullptr;
  vcl::TListBox* F1Text = nullptr;
  // The controls the language switch could not find in the last switch
  // ("Window.control [section] key").
  std::vector<std::string> languageSkipped;
  void CreateLanguageControls();
  // Start-up: the language list filled from the program folder, the stored
  // language chosen (0 when out of range) and applied.
  void LoadLanguageList();
  // The language switch: every text of the language file chosen in
  // cmbLanguage applied to this window and the other windows. Sender unused.
  void cmbLanguageChange(vcl::TObject* Sender);
  // The language file numbered messages read: the chosen entry's file from
  // entry 1 on, "english.lng" for entry 0 or none.
  std::string NumberedMessageLanguage() const;

  // --- per-tick upkeep, 5 s dialog keeper and depth graph (TForm1TickUpkeep.cpp) ---
  // 100 ms step 22: the day/dusk/night lists lost their items (the pointer
  // in the chart's top left corner) and are filled again.
  bool ColourSchemeListsLost();
  void TickColourSchemeLists();
  // 5 s: the floating dialogs kept inside the chart area, then one point
  // of the depth graph from the 200 ms tick's depth samples.
  void iTimers1Timer5(vcl::TObject* Sender);
  void KeepDialogsInMapArea();
  void AddDepthGraphPoint();
  // The large depth panel with the depth graph (last six minutes, 73
  // points 5 s apart); btnDepthUp sits on it, btnDepthDn on the small one.
  vcl::TPanel* DepthPanelX = nullptr;
  vcl::TChart* sDepthPlot = nullptr;
  vcl::TAreaSeries* Series3 = nullptr;
  void CreateDepthGraph();
  // The graph's colours after a colour-scheme change: the window colour
  // behind it, the scheme's blue of user information for the area.
  void ApplyDepthGraphColours();
  // The mean depths of the last 73 periods of 5 s, index 72 the newest.
  std::array<double, 73> depthHistory{};

 protected:
  void Resize() override;

 private:
  // --- language files (TForm1Language.cpp) ---
  // Names the controls the language table reaches, as the table names them.
  void NameLanguageTargets();
  // The steps of the switch that are more than one read, and its conditions.
  void LanguageStep(int step, const util::TIniFile& file);
  bool LanguageCondition(LngCondition condition) const;
  // After the file: the ETA speed button and the harbour mode's contour.
  void ApplyLanguageAfterFile();

  friend struct TForm1TickTable;
  friend struct TForm1SecondTickTable;  // the 1 s tick's steps
  // Autopilot buttons and time zone (TForm1Autopilot.cpp).
  void CreateAutopilotControls();
  void CreateFunctionKeyControls();
  void CreateWaypointCheckPanel();
  void ReleaseAutopilotHooks();
  // Service mode (TForm1ServiceMode.cpp).
  std::unique_ptr<win::MountWatcher> driveWatcher_;
  void CreateServiceModePanel();
  void SuperviseWatchdog();
  std::unique_ptr<StationExchangeSettings> stationExchange_;
  // A checked command of the remote view server for the server view:
  // 'P' centre on a position, '1' view, '2' display settings, '3' point.
  struct ServerViewCommand {
    char kind = 0;
    RemotePosition position;
    RemoteNumbers numbers;
  };
  static std::optional<ServerViewCommand> ReadServerViewCommand(const RemoteCommand& c, const std::string& text,
                                                                std::string& why);
  void ApplyServerViewCommand(MapView& view, const ServerViewCommand& command);
  static void ApplyServerDisplaySettings(MapView& view, const RemoteNumbers& numbers);
  std::map<win::TCustomWinSocket*, std::unique_ptr<RemoteCommandBuffer>> remoteInput_;
  bool ServerSceneShowable();
  void TickServerScene();
  int radarMessageCountdown_ = 0;  // seconds the radar message stays
  // The exit from step "switch the computer off" on.
  void ShutDownComputer();
  // Back to work after a shutdown that failed.
  void ResumeAfterFailedShutdown();
  // A monitored route ends with the program: the radar and the autopilot
  // get the empty route from the periodic output before it stops.
  void EndRouteOutputForExit();
  void LeaveDataDelete();
  void ApplyToolbarChoice(bool rtzTransferEnabled, bool useToolBar2);
  void InstallShellHooks();
  // The steps of the 100 ms tick.
  void NoteTickStep(const char* name);
  void TickClampCursor();
  void TickChartSetList();
  void TickOverviewScene();
  void TickReadSensorInputs();
  void TickAlertSummary();
  void TakeDangerObjectResults();
  void TakeLookAheadZone();
  // TForm1AreaAlerts.cpp: the anti-grounding lists to the alert manager.
  void HandOverAreaResults(MapView* view);
  void RefreshMainScene();
  void NoteMainViewShown();
  // The main scene refresh at once when a frame is ready and the last one
  // is at least a tick old (else the tick takes the frame).
  void TakeReadyMainFrame();
  std::chrono::steady_clock::time_point lastMainSceneAt_{};
  void TakeSceneGeometry();
  void TakeScreenPoints();
  // What follows a colour scheme change once the chart shows it: the open
  // windows drawn again in its colours, the chart loader window's colours.
  void ServeColourSchemeChange();
  void TickOverlayRedraw();
  void TickDepthLabel();
  void TickDtrHold();
  void TakeDrift();
  bool PositionStatusChanged();
  void ShowValueStatus(int insPort);
  void ShowPositionLabels();
  bool CursorBeyondEdge();
  bool MainSceneShowable();
  // The repaint and the overview scene wait until the initial values are
  // loaded (their requests stay set meanwhile).
  bool InitialValuesLoaded();
  bool OwnShipUpdateDue();
  bool DepthChanged();
  bool DtrHeld();
  bool PanelKeyHeld();
  void TickPanelKeyHold();
  bool RelayBreakRunning();
  bool NameBaseInUse();
  void TickRadarOff();
  // The radar overlay: made by InitCharts after the views (InitRadar),
  // freed by it first when stage 1 runs again,
  // switched off and deleted by the destructor (FreeRadar); the 100 ms
  // tick writes its radar position and shows its build time.
  void CreateRadarPanel();
  void InitRadar();
  void FreeRadar();
  bool RadarOverlayShown();
  void TickRadarPosition();
  void TickNameBase();
  void SendNameBaseLimits();
  void TickRelayBreak();
  bool RouteMonitored();
  void DeadReckonPositionSources();
  // Seconds of the recorded day the own ship and the targets are led on by
  // at this own-ship update of a replay: the replay's step while it plays
  // with "Use DR" ticked, a record still follows and no step put the ship
  // since the last update; else 0 (they stand on their records).
  double ReplayDeadReckoningSeconds();
  void ShowOwnShipOnViews();
  void TakeFirstScaleAtOwnShip();
  // Opens the chart sets chosen in [SelectedChartDBs] and lists them.
  void SelectChartSets();
  void ShowChartSetList(int rows, int margin);
  // The 1 s tick's countdown that releases the main and overview views.
  void CountDownChartRelease();
  // The views and the manager freed (teardown).
  void FreeCharts();
  // The weather manager of the chart initialisation (TForm1Weather.cpp):
  // made with the main view, its layer drawn by the view's drawing thread;
  // freed after the views, which writes Weather.ini.
  void InitWeather();
  void FreeWeather();
  // The exit command's close of the weather download manager.
  void CloseWeatherDownload();
  void SetWeatherPalette(int colourMode);
  // Stage 2: the views told the screen's size; the overview shows the base
  // category; both views centred on the own ship.
  void SetUpViewsForTheScreen();
  void CentreViewsOnOwnShip();
  // Routes 1 and 2 of the last save (the settings block's ids and direction
  // flags) loaded again at start: route 1 the active route with the route
  // tool on; a route since deleted, or the unstored temporary route,
  // leaves its slot empty.
  void ReopenSavedRoutes();
  // The steps of LoadInitials.
  void HideUnusedToolButtons();
  void MakeImagesAndBuffers();
  void StartViewsAntiGrounding();
  void RestoreButtonStates();
  void RestoreColourScheme();
  void RestoreDisplayMode();
  void TidyUserObjects();
  void DecideRouteUndo();
  void StartAlertManager();
  void StartSensorSupervision();
  void StartOutputThreadsStep();
  void OpenSerialPortsStep();
  void CheckOperatorPanels();
  void StartMainTimers();
  // Start-up: the AIS ship database and the info file.
  void OpenStationDatabases();
  // The start-up's initial values that exist: the settings-load error
  // state around them, the start position from the past track.
  void LoadInitialValues();
  // The stored ship values repaired and the start-up rules on them.
  void RepairStoredShipValues();
  // The route defaults of the settings, repaired, and routes 1 and 2's.
  void LoadRouteDefaults();
  // The constructor's phases: timers, toolbars, data panel, the panels
  // over the chart, input handlers.
  void CreateTimers();
  void CreateToolBars(int W, int H);
  void CreateDataPanel(int W, int H);
  void CreateSidePanels(int W, int H);
  // The presentation commands' controls and handlers (TForm1DisplayCommands.cpp).
  void CreateDisplayCommandControls();
  void CreateSymbolAndLineBars();
  // The bars' choices at start (Load initials).
  void LoadToolBarChoices();
  void FinishSymbolBar();
  void FinishLineBar();
  void ReleaseQueryButton();
  void SetRadarSelection(int radar);
  // The ARPA buttons of both tool bars show the chosen radar's image on
  // the radar `radar` (0 or 1) and the other image on the other radar.
  void ShowArpaButtonImages(int radar);
  void TickBrillPanel();
  void RestoreStandardPresentation();
  bool presentationRestored_ = false;
  vcl::TTimer* monitorCalibrationTimer_ = nullptr;
  int monitorCalibrationNext_ = 0;
  bool standbySwitching_ = false;
  // What a typed entry held when typing into its edit began (its own
  // values, up to three); typing_ names that edit until it is committed.
  struct TypedEntry;
  static const TypedEntry* TypedEntryOf(const TForm1& form, const vcl::TObject* edit);
  template <vcl::TEdit* TForm1::*Edit, vcl::TUpDown* TForm1::*Ud, int Key>
  static TypedEntry ContourRow(const char* what);
  std::array<double, 3> beforeTyping_{};
  vcl::TEdit* typing_ = nullptr;
  void InstallInputHandlers();
  // The chart settings panel and the preset buttons (constructor).
  void BuildChartSettingsPanel();
  void BuildChartPresetBar(int W);
  void BuildChartSettingsPages(int W);
  void AssignChartSettingTags();
  // Start-up: the presets applied to the views once they exist.
  void ApplyDisplayPresetsStep();
  void UpdateDisplayModeButton();
  uint64_t lastContourKeyMs_ = 0;
  uint64_t lightsFetchedAt_ = ~uint64_t{0};
  // The overview's safety settings as last handed over.
  std::optional<SafetySettings> overviewSafety_;
  void DrawZoomFrame(double current, double next);
  void InstallScaleHandlers();
  bool stdGuard_ = false;

  OwnShipCadence ownShipCadence_;
  PositionStatusSnapshot shownPositionStatus_;
  char shownStatusLetters_[13] = {'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  bool longitudeShifted_ = false;
  int32_t lastNameBaseMark_[2] = {};
  uint64_t sentencesAtLastUpdate_ = 0;
  std::pair<int, int> appliedSourcePair_{-2, -2};  // the source pair the offsets were computed for
  double lastDeadReckoning_ = 0;  // ship time of the last source dead reckoning, 0 none
  std::unique_ptr<MapManager> mapManager_;
  std::unique_ptr<MapView> mainView_, overview_, serverView_;
  // The chart bitmaps of the overlay pass; shared with the tasks that run
  // a queued pass, which find it gone after the window.
  std::shared_ptr<class MainChartPicture> picture_;
  void RefreshChartDisplay();
  std::unique_ptr<WeatherManager2> weatherManager_;
  std::unique_ptr<WeatherDLManager> weatherDownload_;
  std::shared_ptr<std::atomic<int>> weatherPalette_;  // the weather layer's palette (0 day, 1 dusk, 2 night)
  int redrawCountdown_ = 0;

  bool exiting_ = false;
  bool hotKeyRegistered_ = false;
  // The timers the exit command switched off, enabled again when the
  // shutdown fails.
  std::array<bool, 6> timersBeforeExit_{};
  // Route 1's state when the exit ended its output (-1: it did not), given
  // back when the shutdown fails.
  int routeStateBeforeExit_ = -1;
  int hourTicks_ = 0;
  // The 8 x 8 hatch pattern of the painting and its brush.
  HBITMAP hatchBitmap_ = nullptr;
  HBRUSH hatchBrush_ = nullptr;
  // Label texts of one overlay pass.
  std::unique_ptr<vcl::TStringList> labelList_;
  // Recoloured glyph lists of the colour schemes: presentation mode x glyph
  // set x colour mode (RecolourGlyphs); and the mode last applied per set.
  std::array<vcl::TImageList*, 2 * 7 * 3> glyphs_{};
  std::array<int, 7> glyphModeApplied_{-1, -1, -1, -1, -1, -1, -1};
};

// Set and drift can be computed: course or speed over ground, heading and
// speed through water are all fresh.
bool DriftAvailable();
// Route replication between stations (RouteReplicationOn): off on a third
// station (unit_3), on when "SetRtReplicateActive.txt" is in the program
// folder, else as it was (TForm1Ftp.cpp).
void DecideRouteReplication();

// This program started the watchdog launcher at the last service-medium
// check (TForm1ServiceMode.cpp).
extern bool WatchdogStarted;
// The service medium's marker file name: Platform.ini [ServiceMode]
// MarkerFile when it has the form of five letters, a dot and three letters,
// else "brumf.qsy".
std::string ServiceMarkerFileName();
// A folder of the last chart or overlay load after the volume lettered
// `letter` arrived: a drive-letter folder ("E:\Charts") takes the new
// letter in place of its own; a file-system folder on a volume this run
// has seen moves to the new volume's root. Other folders stay.
std::string FollowArrivedVolume(const std::string& folder, char letter);

// Fills the alert hooks the area check reads (TForm1AreaAlerts.cpp).
void InstallAreaCheckHooks();

// The position comes from a continuous source (not dead reckoning).
extern bool ContinuousSource;

// The screen test mode for type approval is on (Ctrl+Alt+Shift+T to Esc);
// dead reckoning was switched on by the S key.
extern bool ScreenTestMode;
extern bool DeadReckoningActive;

// The main window, set by Application->CreateForm; null before.
extern TForm1* Form1;

}  // namespace kovren
