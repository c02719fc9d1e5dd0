// TSWRoutingDlg: the "SeaWare Routing" window of the weather routing
// client. It lives for the whole run (the program entry creates it). It
// owns the client's settings (SWRouting.ini, read at construction, written
// at every hide), the exchange folder chosen once at construction, the
// exchange folder poll of the 10 s tick with its route import and offer,
// and the request to the optimizer.
//
// What it needs of the main window comes through `hooks`, which the program
// fills (program/WeatherRoutingLink.cpp); unset hooks mean "no main
// window": nothing is offered, no route slot is filled.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TUpDown.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IWeatherGraph.h"
#include "weather/WeatherManager2.h"
#include "weather/SWRoutingPoll.h"
#include "weather/SWRoutingRequest.h"
#include "weather/SWRoutingSettings.h"
#include "weather/SWRoutingTable.h"

namespace kovren::vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TPageControl;
class TPanel;
class TLabel;
class TSaveDialog;
class TSpeedButton;
class TStringGrid;
class TTabSheet;
}  // namespace kovren::vcl

namespace kovren {

namespace zeza {
class TZezaWeatherGraph;
}  // namespace zeza

// The graph's day span with its time-axis step and date label format,
// chosen by the graph's width (wide from 960, medium from 710 pixels).
struct GraphDaysLayout {
  int days = 1, step = 1;
  std::string dateFormat;
};
GraphDaysLayout RoutingGraphDaysLayout(int days, int graphWidth);

struct SWRoutingDlgHooks {
  std::function<bool()> mainWindowExists;
  // A message waits on the main window's message panel.
  std::function<bool()> messagePanelVisible;
  // Shows a message on the main window's message panel: a question of the
  // weather routing kind ("Yes", "No") or a plain notice ("OK"), left
  // aligned, closing by itself after `timeoutS`.
  std::function<void(const std::string& line1, const std::string& line2, bool question, int timeoutS)> showMessage;
  // Imports a route line file as a stored route (the route library's
  // single-route list import); true when a route was stored.
  std::function<bool(const std::string& lstPath)> importRoute;
  // The received route was put into route slot 1 or 2 (marked for loading
  // from the user database): the main window shows and activates it.
  std::function<void(int slot)> showReceivedRoute;
  // The window was shown (the weather window closes, btnSWRouting goes
  // down) or hidden (btnSWRouting up, the chart redrawn).
  std::function<void()> shown, hidden;
  // The route time markers moved: the main window redraws its overlays.
  std::function<void()> redrawOverlays;
  // The main window places its floating windows (this one by its page).
  std::function<void()> arrangePanels;
  // The chart is drawn again (the route colours followed new limits).
  std::function<void()> requestChartRedraw;
  // A key-panel selection waits on the main window: a key press sends it
  // (true) instead of acting on the graph's parameter list.
  std::function<bool()> sendPanelSelection;
};

class TSWRoutingDlg : public vcl::TForm {
 public:
  explicit TSWRoutingDlg(vcl::TComponent* Owner);

  SWRoutingDlgHooks hooks;

  // --- Settings and folders ---
  void LoadSettings();
  void SaveSettings();
  // Passes the relative direction mode and the limits to the result
  // manager (when it exists) and reads the limits back as set.
  void ApplySettingsToManager();
  bool IsEnabled() const { return settings.enabled; }
  SWRoutingSettings settings;
  std::string exchangeFolder;  // ends in '/'
  bool usesLocalExchangeFolder = false;
  // An optimizer installed on this computer keeps its exchange folder here
  // (used only when it exists and VorodoDir is empty): "\Vorodo\Routing"
  // from the file-system root, or the folder KOVREN_SEAWARE_EXCHANGE names.
  static std::string InstalledExchangeFolder();
  // A file name proposed from a route name: characters that a file name
  // cannot hold (a folder separator among them) become "_", so that a route
  // named "Europa / USA" is proposed as one file in the chosen folder.
  static std::string ProposedFileName(const std::string& text);

  // --- The poll and the received route ---
  void PollExchangeFolder();
  bool IsImportingRoute() const { return poll.importingRoute; }
  void SetReceivedRoute(int number, const std::string& name) { poll.SetReceived(number, name); }
  // "Yes" of the offer: the received route into the free route slot.
  void SelectReceivedRoute();
  void ShowNotice(const std::string& line1, const std::string& line2, int timeoutS);
  RoutingPollState poll;

  // --- The request ---
  // The request page's values (set from the settings when the page is
  // shown) and the active route; true when the request (or a demo answer)
  // is in the exchange folder.
  RoutingRequestForm requestForm;
  void ShowRequestPage();
  bool WriteRequest(std::string& requestPath);
  // Sends and reports on the message panel, then hides the window.
  void btnReqSendClick(vcl::TObject* Sender);
  std::string lastRequestError;

  // --- The request page (TSWRoutingDlgRequest.cpp) ---
  vcl::TPageControl* PageControl = nullptr;
  vcl::TTabSheet* TabSheetRequest = nullptr;
  vcl::TPageControl* pcRequest = nullptr;
  vcl::TTabSheet *TabReqLoadCond = nullptr, *TabReqOptSettings = nullptr, *TabReqCosts = nullptr;
  vcl::TEdit *edtReqRtName = nullptr, *edtReqDraught = nullptr, *edtReqTrim = nullptr, *edtReqDispl = nullptr,
             *edtReqLCG = nullptr, *edtReqTPI = nullptr, *edtReqContainers = nullptr, *edtReqMaxWaves = nullptr,
             *edtReqSpeedMin = nullptr, *edtReqSpeedMax = nullptr, *edtReqFuelCosts = nullptr,
             *edtReqDayCosts = nullptr, *edtReqEarlyCosts = nullptr, *edtReqLateCosts = nullptr;
  vcl::TLabel *lblReqContainers = nullptr, *lblReqArrival = nullptr;
  vcl::TComboBox *cmbReqPriority = nullptr, *cmbReqAccuracy = nullptr, *cmbReqGeoSpread = nullptr;
  vcl::TCheckBox* chbReqMaxWaves = nullptr;
  vcl::TUpDown *udReqMaxWaves = nullptr, *udReqSpeedMin = nullptr, *udReqSpeedMax = nullptr;
  vcl::TDateTimePicker *dtpReqDepartDate = nullptr, *dtpReqDepartTime = nullptr, *dtpReqArriveDate = nullptr,
                       *dtpReqArriveTime = nullptr;
  vcl::TButton *btnReqSend = nullptr, *btnReqCancel = nullptr;
  void cmbReqPriorityChange(vcl::TObject* Sender);
  void udReqMaxWavesClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  void udReqSpeedMinClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  void udReqSpeedMaxClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  void btnReqCancelClick(vcl::TObject* Sender);
  // The page's controls from `requestForm` and back.
  void FillRequestControls();
  void ReadRequestControls();

  // --- The tables page (TSWRoutingDlgTables.cpp) ---
  vcl::TTabSheet* TabSheetTable = nullptr;
  vcl::TStringGrid* sgRouteTab = nullptr;
  // What the route table shows, with the marks of its cells.
  RouteTable routeTable;
  // Shows the current slot's result (nothing without one).
  void ShowTablePage();
  void RefreshRouteTable();
  // Slot 1 or 2 chosen or the two swapped: the pages follow, or the window
  // hides when the slot holds no result.
  void SelectRoute(int slot);
  void SwapRoutes();
  bool IsRequestPageShown() const;
  int shownSlot = 1;
  // The tables page's limits: "Limits" shows them from the manager; an
  // arrow sets the manager's limit at once (position 0: off, limit 99).
  vcl::TSpeedButton* sbTableLimits = nullptr;
  vcl::TEdit *edWindAlarm = nullptr, *edWaveAlarm = nullptr;
  vcl::TLabel *lblWindAlarm = nullptr, *lblWaveAlarm = nullptr;  // captions of the tables page's pairs
  vcl::TUpDown *udWindAlarm = nullptr, *udWaveAlarm = nullptr;
  void sbLimitsClick(vcl::TObject* Sender);
  void udWindAlarmClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  void udWaveAlarmClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  // A row chosen: the route time markers move to its waypoint's time.
  void sgRouteTabSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  // --- The graph page (TSWRoutingDlgGraph.cpp) ---
  vcl::TTabSheet* TabSheetGraph = nullptr;
  vcl::TPanel *PanelGraphLegend = nullptr, *PanelGraphLeftBottom = nullptr;
  vcl::TLabel* lblGraphTitle = nullptr;
  vcl::TEdit* WGedtDays = nullptr;
  vcl::TUpDown* WGudDays = nullptr;
  vcl::TStringGrid* sgParams = nullptr;
  zeza::TZezaWeatherGraph* ZezaWeatherGraph = nullptr;
  com::ComPtr<zeza::weather::ITimeSeriesProvider_Array> timeSeriesProviderArray;
  bool graphReady = false;  // the graph's appearance is set up (the first graph page)
  vcl::TSpeedButton* sbGraphLimits = nullptr;
  vcl::TEdit *edGWindAlarm = nullptr, *edGWaveAlarm = nullptr;
  vcl::TUpDown *udGWindAlarm = nullptr, *udGWaveAlarm = nullptr;
  vcl::TButton* btnGraph = nullptr;
  std::vector<TWGraphParam> graphRows;
  bool relativeDirections = true, showPeriods = false;
  bool windAlarmAtCursor = false, waveAlarmAtCursor = false;
  util::TDateTime cursorTime = 0;
  GraphDaysLayout graphDays;
  // Shows the current result's weather along the route (nothing without one).
  void ShowGraphPage();
  bool IsGraphPageShown() const;
  void BuildGraphParams();
  void FillParamList();
  void SetGraphStartTime();
  void ApplyGraphUnits();
  void ApplySeriesVisibility();
  void RefreshGraphSeries();
  void FitGraphDays();
  void SetGraphDays(int days);
  void WGedtDaysChange();
  void sgParamsDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void sgParamsMouseDown(int x, int y);
  void sgParamsKeyPress(char& key);
  // The graph cursor at automation date `t`.
  void ZezaWeatherGraphMouseAction(double t);
  void btnGraphSaveClick();
  bool SaveGraphImage(const std::string& path);
  void udGWindAlarmClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  void udGWaveAlarmClick(vcl::TObject* Sender, vcl::TUDBtnType Button);
  // Route 1's and route 2's time markers to where their results are at `t`.
  void MoveRouteTimeMarkers(util::TDateTime t);
  // The tables and graph pages stand on the bottom edge of the window's
  // monitor (the one holding its top left corner, else the screen).
  void PlaceAtMonitorBottom();
  // --- The route summary beside the table (TSWRoutingDlgSummary.cpp) ---
  vcl::TPanel* PanelRouteSummary = nullptr;
  vcl::TPanel* PanelRtSumBottom = nullptr;  // the summary's bar: 33 high, 66 with the limits
  vcl::TStringGrid* sgRouteSum = nullptr;
  vcl::TButton* btnTabSave = nullptr;
  vcl::TSaveDialog* SaveDialog = nullptr;
  // The summary cells' marks by row and column: 2 the better value, 5 a heading.
  std::vector<std::vector<int>> summaryMarks;
  // The summary of the shown results (unchanged when none can be built).
  void FillRouteSummary();
  // Column 1 (route 1's) or 2 is drawn dimmed: its result is not the one shown.
  bool IsSummaryColumnDimmed(int col) const;
  // "Save...": the table and the shown summary column as a ";" file.
  void btnTabSaveClick(vcl::TObject* Sender);
  bool SaveRouteTableCsv(const std::string& path);
  void sgRouteSumDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);

 protected:
  void DoShow() override;
  void DoHide() override;

 private:
  void OfferReceivedRoute();
  void CreateRequestPage();
  void CreateTablePage();
  void CreateSummaryPanel(int barHeight);
  void CreateGraphPage();
  void CreateGraphLimitControls();
  com::ComPtr<zeza::weather::IWeatherGraph> GraphInterface();
  bool GraphUsable();
  void DrawLegendCell(int row, const vcl::TRect& cell);
  void ShowLimitControls(bool shown);
  void sgRouteTabDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void FormFromSettings();
  void SettingsFromForm();
};

// Each of red, green and blue raised (or lowered) by `delta`, kept within 0..255.
vcl::TColor ShiftColourChannels(vcl::TColor colour, int delta);

// The one instance, set by Application->CreateForm; null before.
extern TSWRoutingDlg* SWRoutingDlg;

}  // namespace kovren
