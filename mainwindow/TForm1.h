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
//
// The frame: the top toolbar ToolBar1 (or the side toolbar ToolBar2 in the
// alternative layout), the chart panel MapPanel with its paint box MapBox,
// the data panel MainPanel on the right (with the overview chart MiniPanel)
// or its narrow replacement SlavePanel, the server-view panel ServPanel
// (never shown; the remote view server draws from it) and the notice panel.
//
// Threads: main thread only.
#pragma once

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
#include "mainwindow/MainTick.h"
#include "mainwindow/NavigationPanel.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TargetDrawing.h"
#include "shell/MainSettingsFile.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"

namespace kovren {

class MapManager;
class MapView;
class WeatherManager2;
class WeatherDLManager;
struct TForm1TickTable;
struct ChartCursorState;

namespace vcl {
class TBitmap;
class TButton;
class TCanvas;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TCheckListBox;
class TEdit;
class TLabel;
class TPaintBox;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TSpeedButton;
class TStringList;
class TToolBar;
class TToolButton;
class TTrackBar;
class TUpDown;
}  // namespace vcl

namespace util {
class TIniFile;
}  // namespace util

namespace win {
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
struct StationExchangeSettings;

namespace instruments {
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
  Inherited,       // every other message
};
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
  vcl::TToolButton* btnAisDb;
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
  // The navigation panel: satellites, position source, latitude and
  // longitude, course and speed over ground with their reference marks,
  // heading and speed through water.
  vcl::TPanel *GpsPanel, *DepthPanel, *DriftPanel;
  vcl::TLabel *txSats, *txGPS, *txLat, *txLon, *txCOG, *txCOGref, *txSOG, *txSOGref, *txHDT, *txSTW;
  // Position status bits of the satellite caption (0x800 no position,
  // 0x400 the second sensor).
  uint32_t positionStatusBits = 0;
  // The depth below the surface (metres) and the current's speed (knots)
  // and direction, on the data panel.
  vcl::TLabel *txDpt, *txDriftSpd, *txDriftDir;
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
  uint64_t ownShipUpdates = 0;
  // Frames of the main view copied to the chart panel.
  uint64_t mainScenesShown = 0;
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
  // view) and the user-symbol sheet, made by "Load initials".
  std::array<vcl::TBitmap*, 2> chartImages{};
  std::array<vcl::TBitmap*, 2> overviewImages{};
  vcl::TBitmap* serverImage = nullptr;
  vcl::TBitmap* SymbolImages = nullptr;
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
  // A floating form kept inside the chart area.
  void KeepFormInMapArea(vcl::TForm* form);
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
  ChartCursorState GatherChartCursorState();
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
  // The latitude scale bar at the chart's left edge (lat/long grid on, not
  // the base display, north up), else the main view's scale indicator.
  void DrawScaleBar(vcl::TCanvas* canvas);
  void DrawUserDatabaseLayers(vcl::TCanvas* canvas, std::initializer_list<int> layers);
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

  // Route monitoring (TForm1Route.cpp): one tick of the 100 ms timer, and
  // the 10 s timer's critical-point check of one waypoint (0..499) or extra
  // route point (501..550) of route 1.
  void MonitorRoute();
  void CheckCriticalPoints(int pointIndex, bool isWaypoint);
  // The 10 s timer's walk over route 1's critical points.
  void CheckRouteCriticalPoints();
  // The 10 s timer's save of an edited route's line file (RouteSaveTick).
  void RouteSaveStep();
  // The 10 s timer's own-ship track: a new track object on a day change,
  // a point once a minute under way (routes/TrackRecording.h).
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
  // The waypoint panel on the data panel (made with the route hooks).
  class TWaypointPanel* WpPanel = nullptr;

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
  // 1 while the legend reports a chart of a kind that is not primary in use.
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
  // The painting's flags: palette and orientation changed.
  bool paletteChanged = false, orientationChanged = false;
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
  vcl::TPanel *SymbBar, *SymbSelection, *LineBar;
  vcl::TSpeedButton* SymbSelBtn;
  std::array<vcl::TSpeedButton*, 18> SyBtn{};        // 1..17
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
  // The legend rows the band choice reads (charts in use and their band).
  struct BandLegendRow {
    bool inUse = false;
    int band = 0;
    bool primaryKind = false;
  };
  std::function<std::vector<BandLegendRow>()> bandLegendRows;
  bool primaryChartInUse = false;
  bool nonPrimaryChartInUse = false;
  // The band level the selected lights were kept at; set when it changed
  // (the light selection is dropped).
  int lightsKeptBandLevel = 17;
  bool selectedLightsCleared = false;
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
  // The blink phase the alert list draws with (0 or 1).
  int alertListBlinkPhase = 0;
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

  // The radar overlay (TForm1Radar.cpp): its panel with the colour and
  // transparency sliders, the message panel, the overlay buttons' action,
  // and the correction dialog's toggle (the setup list's item 8).
  vcl::TPanel* pnRadar = nullptr;
  vcl::TTrackBar* slRadarHiLi = nullptr;   // 0 multi-colour, 1 low, 2 high
  vcl::TTrackBar* slRadarTrans = nullptr;  // 0..6: radar_transp - 4
  vcl::TPanel* pnRadarCol = nullptr;
  vcl::TPanel* pnRadarMsg = nullptr;
  void RadarExecute(vcl::TObject* Sender);
  void slRadarHiLiPositionChangeUser(vcl::TObject* Sender);
  void slRadarTransPositionChangeFinished(vcl::TObject* Sender);
  void ToggleRadarDlg();
  // The radar message panel's countdown, once a second.
  void TickRadarMessages();

  // --- stored marks and user object points (TForm1Marks.cpp, Marks.h) -------------
  // A mark at `point`: symbol and colour, its time (0 now, ship time).
  void AddFixPoint(GeoPoint point, int symbolCode, double dateTime, int colour);
  // Point ObjectDrawing.pointCounter of the object of `typeCode` being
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
  // route sentences to the radar, the conning server (port 2000) and the
  // remote view server (port 2006).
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
  // The parts of the chart mouse handling.
  void AutoHideOnPointer(int X, int Y);
  bool LeftChartClick(vcl::TObject* Sender, POINT click, bool ownShipHit);
  bool RightChartClick(POINT click);
  bool MiddleChartClick(POINT click);
  void QueryChartClick();
  bool PastTrackPick();
  bool HistoryPointPick();
  bool OverlayFeaturePick();
  void ShowPickReport();
  bool TargetChartClick(POINT click, bool ownShipHit);
  bool MonitoredRouteClick();
  bool TideStationClick();

  void WndProc(vcl::TMessage& Message) override;

 protected:
  void Resize() override;

 private:
  friend struct TForm1TickTable;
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
  void TakeSceneGeometry();
  void TakeScreenPoints();
  void TickOverlayRedraw();
  void TickDepthLabel();
  void TickDtrHold();
  void TakeDrift();
  bool PositionStatusChanged();
  void TickStatusPanel();
  void ShowNavigationValues();
  void ShowValueStatus(int insPort);
  void ShowPositionLabels();
  bool CursorBeyondEdge();
  bool MainSceneShowable();
  bool OwnShipUpdateDue();
  bool DepthChanged();
  bool DtrHeld();
  bool RelayBreakRunning();
  bool NameBaseInUse();
  void TickRadarOff();
  // The radar overlay: made by InitCharts after the views (InitRadar),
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
  // The steps of LoadInitials.
  void HideUnusedToolButtons();
  void MakeImagesAndBuffers();
  void StartViewsAntiGrounding();
  void RestoreButtonStates();
  void RestoreColourScheme();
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
  // The constructor's phases: timers, toolbars, data panel, the panels
  // over the chart, input handlers.
  void CreateTimers();
  void CreateToolBars(int W, int H);
  void CreateDataPanel(int W, int H);
  void CreateSidePanels(int W, int H);
  // The presentation commands' controls and handlers (TForm1DisplayCommands.cpp).
  void CreateDisplayCommandControls();
  void CreateSymbolAndLineBars();
  void FinishSymbolBar();
  void FinishLineBar();
  void ReleaseQueryButton();
  void SetRadarSelection(int radar);
  void TickBrillPanel();
  void RestoreStandardPresentation();
  bool presentationRestored_ = false;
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
  int hourTicks_ = 0;
  // The 8 x 8 hatch pattern of the painting and its brush.
  HBITMAP hatchBitmap_ = nullptr;
  HBRUSH hatchBrush_ = nullptr;
  // Label texts of one overlay pass.
  std::unique_ptr<vcl::TStringList> labelList_;
  // Recoloured glyphs of the colour schemes: 2 x 7 x 3, all empty so far.
  std::array<vcl::TBitmap*, 2 * 7 * 3> glyphs_{};
};

// Set and drift can be computed: course or speed over ground, heading and
// speed through water are all fresh.
bool DriftAvailable();
// Route replication between stations (RouteReplicationOn): off on a third
// station (unit_3), on when "SetRtReplicateActive.txt" is in the program
// folder, else as it was (TForm1Ftp.cpp).
void DecideRouteReplication();

// Fills the alert hooks the area check reads (TForm1AreaAlerts.cpp).
void InstallAreaCheckHooks();

// The position comes from a continuous source (not dead reckoning).
extern bool ContinuousSource;

// The main window, set by Application->CreateForm; null before.
extern TForm1* Form1;

}  // namespace kovren
