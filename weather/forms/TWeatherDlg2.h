// TWeatherDlg2: the operator's "Weather" panel on the bottom edge of the
// screen. The compact panel on the left (PageControlLeft) holds the time
// strip, the display presets and custom layers and the option buttons, or
// the message page; the option buttons "?", "Data", "Units", "Timeline" and
// "Alarms" open one wide page each on the right (PageControlClient) and
// widen the panel. Tab headers are hidden: pages are switched by code.
//
// The form's files by concern: TWeatherDlg2.cpp (controls and sizes),
// TWeatherDlg2State.cpp (opening, closing, the state report and the
// message page), TWeatherDlg2Presets.cpp (presets and custom layers),
// TWeatherDlg2Time.cpp (the time strip), TWeatherDlg2Legend.cpp (legend
// and units pages); the alarm, graph and timeline pages have files of
// their own.
//
// The panel works on the process-wide weather manager
// (WeatherManagerInstance) and download manager (WeatherDLManagerInstance);
// what it needs of the main window goes through `hooks`.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TUpDown.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IWeatherGraph.h"
#include "platform/zeza/controls/TZezaWeatherGraph.h"
#include "platform/instruments/TiLed.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/zeza/controls/TDirAx.h"
#include "weather/WeatherForecastFiles.h"
#include "weather/WeatherManager2.h"
#include "weather/WeatherRequest.h"
#include "weather/forms/WeatherAlarmPage.h"
#include "weather/forms/WeatherPanelLink.h"

namespace kovren {

// Panel sizes in pixels (frame included).
inline constexpr int kWeatherPanelCompactWidth = 481;
inline constexpr int kWeatherPanelHeight = 255;
inline constexpr int kWeatherPanelLegendWidth = 954;
inline constexpr int kWeatherPanelUnitsWidth = 847;
inline constexpr int kWeatherPanelDataWidth = 1080;
inline constexpr int kWeatherPanelDataHeight = 308;

class TWeatherDlg2 : public vcl::TForm {
 public:
  explicit TWeatherDlg2(vcl::TComponent* Owner);
  ~TWeatherDlg2() override;

  // --- form, state report, message page, presets, time strip, legend and
  // units (h38p) ---
  // Compact panel.
  vcl::TPageControl* PageControlLeft;
  vcl::TTabSheet* TabSheetLeftMain;
  vcl::TPanel* PanelTimeControl;
  vcl::TSpeedButton* WbtnTimeStepPrevDay;
  vcl::TSpeedButton* WbtnTimeStepPrev;
  vcl::TDateTimePicker* WdtpDate;
  vcl::TDateTimePicker* WdtpTime;
  vcl::TButton* WbtnTimeNow;
  vcl::TSpeedButton* WbtnTimeStepNext;
  vcl::TSpeedButton* WbtnTimeStepNextDay;
  vcl::TTrackBar* WtbTime;
  vcl::TLabel* WlblStartTime;
  vcl::TLabel* WlblEndTime;
  vcl::TPageControl* PageControlVisibility;
  vcl::TTabSheet* TabSheetVisEasy;
  vcl::TSpeedButton* sbtEasyPres;
  vcl::TSpeedButton* sbtEasyWind;
  vcl::TSpeedButton* sbtEasyAlarms;
  vcl::TSpeedButton* sbtEasyCyclones;
  vcl::TSpeedButton* sbtEasyWaves;
  vcl::TSpeedButton* sbtEasyTemp;
  vcl::TSpeedButton* sbtEasyClouds;
  vcl::TSpeedButton* sbtEasyRain;
  vcl::TPanel* pnlRouteTime;  // its content: the departure pickers
  // Under the presets while no forecast is loaded: why they are greyed and
  // where a forecast is loaded; with a forecast shown on a chart zoomed in
  // beyond the weather layer's scales, that nothing is drawn there and why.
  vcl::TLabel* lblNoForecast = nullptr;
  vcl::TTabSheet* TabSheetVisCustom;
  vcl::TComboBox* cmbCustomArea;
  vcl::TComboBox* cmbCustomValues;
  vcl::TComboBox* cmbCustomLines1;
  vcl::TComboBox* cmbCustomLines2;
  vcl::TCheckBox* chbCustomAlarms;
  vcl::TCheckBox* chbCustomCyclones;
  vcl::TCheckBox* chbCustomWind;
  vcl::TCheckBox* chbCustomTotalWaves;
  vcl::TCheckBox* chbCustomSwell;
  vcl::TPanel* PanelOptions;
  vcl::TButton* btnViewMode;
  vcl::TLabel* lblCursorInfo;
  vcl::TComboBox* cmbCursorInfo;  // "None", "Cyclone", "Visible", "All", "Detailed"
  vcl::TSpeedButton* sbtLegend;
  vcl::TSpeedButton* sbtData;
  vcl::TSpeedButton* sbtUnits;
  vcl::TSpeedButton* sbtTimeline;
  vcl::TSpeedButton* sbtAlarms;
  vcl::TTabSheet* TabSheetMessage;
  vcl::TPanel* PanelMessage;
  vcl::TStaticText* StaticTextMessage;
  vcl::TPanel* PanelMessageButtons;
  vcl::TButton* btnMessageOk;
  // Wide pages.
  vcl::TPageControl* PageControlClient;
  vcl::TTabSheet* TabSheetLegend;
  vcl::TComboBox* cmbLegend;
  vcl::TImage* ImageLegend;
  vcl::TTabSheet* TabSheetUnits;
  vcl::TComboBox* WUcmbTemp;
  vcl::TComboBox* WUcmbPressure;
  vcl::TComboBox* WUcmbSpeedCurrent;
  vcl::TComboBox* WUcmbHeights;
  vcl::TComboBox* WUcmbCyclone;
  vcl::TComboBox* WUcmbRain;
  vcl::TComboBox* WUcmbSpeedWind;
  std::vector<vcl::TLabel*> unitLabels;  // the seven lists' labels
  vcl::TCheckBox* WUchbWindKnots;
  vcl::TTabSheet* TabSheetAlarms;
  vcl::TTabSheet* TabSheetGraph;
  vcl::TTabSheet* TabSheetData;
  vcl::TOpenDialog* OpenDialog;
  vcl::TSaveDialog* SaveGraphDialog;
  vcl::TTimer* DLTimer;  // 500 ms, disabled: follows a download request

  // Main window and other pages.
  WeatherPanelHooks hooks;
  // Steps of the pages built in other files, called by this topic's steps;
  // unset while that page is not there.
  std::function<void()> updateRouteWeatherStep;  // the route weather along routes 1 and 2
  std::function<void()> graphTimeStep;           // the graph's time marker follows the display time
  // The program clock (tests replace it).
  std::function<util::TDateTime()> now = [] { return util::Now(); };
  // The folder of the legend pictures ("Weatherlegend\" beside the program);
  // tests point it elsewhere.
  std::string legendFolder;

  // Members several pages share (initial values as the constructor sets them).
  int cursorInfoMode = 1;
  bool timeControlsUpdating = false;
  bool viewControlsUpdating = false;
  std::vector<TWParam> displayParams;
  std::vector<TWRoutePoint> route1Points, route2Points;
  bool graphShown = false;
  std::string captionShowEasy, captionShowCustom;

  // Opening, closing, state report and message page.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void ShowForecastState();
  // The main chart's frame scale (denominator): with a forecast loaded the
  // line under the presets tells, while the overlay is shown at a larger
  // scale than the weather layer draws at, to zoom out; it hides again at
  // the layer's scales. Without a forecast the line keeps its own text.
  void ShowScaleHint(double scale);
  void ShowStatusMessage(const std::string& text);
  void ShowMessageWithOk(const std::string& text);
  void ShowMainPage();
  void btnMessageOkClick(vcl::TObject* Sender);
  // The reset every wide-page opener performs: the route time panel
  // hidden, the graph page closed, departures no longer used, the area
  // marks gone, the overlays redrawn.
  void PageLeaveReset();
  // The panel's size; the top edge on the bottom of the primary screen.
  void SetPanelSize(int width, int height);

  // Presets and custom layers.
  void UpdateViewControls(bool easy, bool custom);
  void ApplyEasyView();
  HRESULT ApplyCustomView();
  void btnViewModeClick(vcl::TObject* Sender);
  void sbtEasyPresClick(vcl::TObject* Sender);
  void sbtEasyWindClick(vcl::TObject* Sender);
  void sbtEasyAlarmsClick(vcl::TObject* Sender);
  void sbtEasyCyclonesClick(vcl::TObject* Sender);
  void sbtEasyWavesClick(vcl::TObject* Sender);
  void sbtEasyTempClick(vcl::TObject* Sender);
  void sbtEasyCloudsClick(vcl::TObject* Sender);
  void sbtEasyRainClick(vcl::TObject* Sender);
  void cmbCustomAreaChange(vcl::TObject* Sender);
  void cmbCustomLines1Change(vcl::TObject* Sender);
  void cmbCustomLines2Change(vcl::TObject* Sender);
  void cmbCustomValuesChange(vcl::TObject* Sender);
  void chbCustomAlarmsClick(vcl::TObject* Sender);
  void chbCustomCyclonesClick(vcl::TObject* Sender);
  void chbCustomWindClick(vcl::TObject* Sender);
  void chbCustomTotalWavesClick(vcl::TObject* Sender);
  void chbCustomSwellClick(vcl::TObject* Sender);

  // Time strip.
  void UpdateTimeControls();
  void SetForecastTime(util::TDateTime t, bool fromTrackBar);
  void WbtnTimeStepPrevDayClick(vcl::TObject* Sender);
  void WbtnTimeStepPrevClick(vcl::TObject* Sender);
  void WdtpDateChange(vcl::TObject* Sender);
  void WdtpTimeChange(vcl::TObject* Sender);
  void WbtnTimeNowClick(vcl::TObject* Sender);
  void WbtnTimeStepNextClick(vcl::TObject* Sender);
  void WbtnTimeStepNextDayClick(vcl::TObject* Sender);
  void WtbTimeChange(vcl::TObject* Sender);

  // Legend and units pages.
  void ShowLegendPage();
  void HideLegendPage();
  void ShowLegendImage(int32_t cls, int32_t unitCode);
  void ShowUnitsPage();
  void HideUnitsPage();
  void sbtLegendClick(vcl::TObject* Sender);
  void cmbLegendChange(vcl::TObject* Sender);
  void sbtUnitsClick(vcl::TObject* Sender);
  void WUcmbTempChange(vcl::TObject* Sender);
  void WUcmbPressureChange(vcl::TObject* Sender);
  void WUcmbSpeedCurrentChange(vcl::TObject* Sender);
  void WUcmbHeightsChange(vcl::TObject* Sender);
  void WUcmbCycloneChange(vcl::TObject* Sender);
  void WUcmbRainChange(vcl::TObject* Sender);
  void WUcmbSpeedWindChange(vcl::TObject* Sender);
  void WUchbWindKnotsClick(vcl::TObject* Sender);
  // The legend file last loaded into ImageLegend ("" none yet).
  std::string legendFileShown;
  // --- end of h38p ---

  // --- alarm pages, parameter grid, graph export, departures (h38a) ---
  // Alarm page (its controls and handlers: weather/forms/WeatherAlarmPage.h).
  std::unique_ptr<TWeatherAlarmPage> alarmPage;
  void sbtAlarmsClick(vcl::TObject* Sender);
  void ShowAlarmPage();
  void HideAlarmPage();
  // Departure pickers on pnlRouteTime and the weather along routes 1 and 2.
  vcl::TLabel* lblRoute1Time;
  vcl::TLabel* lblRoute2Time;
  vcl::TDateTimePicker* dtpRoute1Date;
  vcl::TDateTimePicker* dtpRoute1Time;
  vcl::TDateTimePicker* dtpRoute2Date;
  vcl::TDateTimePicker* dtpRoute2Time;
  // The time pickers' last values (1.0 + time of day), for the midnight
  // roll-over.
  util::TDateTime route1PickerTime = 1.0, route2PickerTime = 1.0;
  void UpdateRouteWeather();
  void SetGraphRoute(bool refreshLegs);
  void dtpRouteChange(vcl::TObject* Sender);
  // The route editor recomputed route 1 or 2: while the panel shows, the
  // departures, the route weather and the route graph follow.
  void RouteLegsRecomputed(int route);
  // Parameter grid (sgParams), graph image, key, cursor-information and
  // load-finished handlers.
  struct GridHooks {
    // The colour scheme's warning text colour; unset: red.
    std::function<vcl::TColor()> warningTextColour;
    // Sends the main window's pending key-panel selection; true when one
    // was pending (the key then does nothing else).
    std::function<bool()> sendPanelSelection;
  };
  GridHooks gridHooks;
  vcl::TColor alarmTextColour = vcl::clRed;
  vcl::TColor alarmRowColour = vcl::clWindow;
  vcl::TColor readoutTextColour = vcl::TColor(0x008000);
  void FillParamGrid();
  void sgParamsDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void sgParamsMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void sgParamsKeyPress(vcl::TObject* Sender, char& Key);
  void SaveGraphImage();
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void cmbCursorInfoChange(vcl::TObject* Sender);
  void OnForecastLoaded();
  // Message 1051 (a background forecast load finished) goes to
  // OnForecastLoaded.
  void WndProc(vcl::TMessage& Message) override;
  // --- end of h38a ---

  // --- timeline view and graphs (h38g) ---
  // Graph page: the left part with its top bar and the parameter grid, the
  // graph control filling the rest.
  vcl::TPanel* PanelGraphLeft;
  vcl::TPanel* PanelGraphLeftTop;
  vcl::TSpeedButton* sbtFullGraph;
  vcl::TLabel* lblGraphFor;
  vcl::TComboBox* cmbGraphType;  // "Map Center", "Vessel Pos", "Cursor Pos", "Route 1", "Route 2"
  vcl::TLabel* LabelGraphDays;
  vcl::TEdit* WGedtDays;
  vcl::TUpDown* WGudDays;
  vcl::TStringGrid* sgParams;  // check and name, legend samples, read-out
  vcl::TPanel* PanelGraphClient;
  zeza::TZezaWeatherGraph* CMWGraph;
  bool graphInitialised = false;
  com::ComPtr<zeza::weather::ITimeSeriesProvider_FixedPoint> pointProvider;
  com::ComPtr<zeza::weather::ITimeSeriesProvider_Array> routeProvider;
  int graphSource = 0;  // cmbGraphType's index
  std::vector<TWGraphParam> graphRows;
  bool relativeDirections = false;
  bool routeReadoutShown = false;
  // Steps of the parameter grid and the departure times (other pages):
  // the grid filled from graphRows; the route departures shown or hidden.
  std::function<void()> fillParamGridStep;
  std::function<void(bool)> setGraphRouteStep;
  // Graph providers are made through this factory (the kernel's class
  // factory; tests make it fail).
  std::function<HRESULT(const com::CLSID&, const com::IID&, void**)> createGraphObject;

  void sbtTimelineClick(vcl::TObject* Sender);
  void ShowGraphView();
  void HideGraphView();
  void SetGraphDays(unsigned days);
  void sbtFullGraphClick(vcl::TObject* Sender);
  void WGedtDaysChange(vcl::TObject* Sender);
  void SetGraphTime();
  void BuildGraphRows();
  void ApplyGraphUnits();
  void ApplySeriesVisibility();
  void ShowPointGraph(GeoPoint position, bool passAlarmText);
  void cmbGraphTypeChange(vcl::TObject* Sender);
  void CMWGraphMouseAction(vcl::TObject* Sender, double dDate);
  void ShowCursorWeather(GeoPoint position);
  // The graph's interface; null when the control gives none.
  com::ComPtr<zeza::weather::IWeatherGraph> GraphInterface();
  // The time-axis step of a day span (full graph or beside the compact
  // controls).
  static int GraphAxisStep(int days, bool fullGraph);
  // --- end of h38g ---

  // --- Data pages: forecast files, order, area, transport, request (h40) ---
  // The pages on TabSheetData (tab headers hidden).
  vcl::TPageControl* PageControlData;
  vcl::TTabSheet* TabDataLoad;
  vcl::TTabSheet* TabDataDetails;
  vcl::TTabSheet* TabDataSetupReq;
  vcl::TTabSheet* TabDataSubscription;
  vcl::TTabSheet* TabDataConfig;
  vcl::TTabSheet* TabDataSaveReq;
  vcl::TTabSheet* TabDataReqActive;
  vcl::TTabSheet* TabDataLoadResponse;
  vcl::TTabSheet* TabDataReqComplete;
  // Files page.
  vcl::TStringGrid* WDLsgrFiles;
  vcl::TLabel* WDLlblNoFiles;
  vcl::TGroupBox* WDLgrpSelected;
  vcl::TButton* WDLbtnLoad;
  vcl::TButton* WDLbtnDelete;
  vcl::TButton* WDLbtnSelInfo;
  vcl::TButton* WDLbtnImport;
  vcl::TButton* WDLbtnDelOld;
  vcl::TButton* WDLbtnCurInfo;
  vcl::TButton* WDLbtnDownload;
  // Details page: caption and value labels of each line.
  vcl::TGroupBox* WDDgrpDetails;
  enum DetailLine { kDetModel, kDetDescription, kDetPeriod, kDetParams, kDetArea, kDetNorth, kDetSouth, kDetWest,
                    kDetEast, kDetCyclone, kDetLineCount };
  vcl::TLabel* detailCaptions[kDetLineCount];
  vcl::TLabel* detailValues[kDetLineCount];
  vcl::TButton* WDDbtnBack;
  // Order page.
  vcl::TComboBox* WDScmbModel;
  vcl::TLabel* WDSlblModelDesc;
  vcl::TLabel* WDSlblPeriod;
  vcl::TComboBox* WDScmbPeriod;
  vcl::TLabel* WDSlblTimeStep;
  vcl::TComboBox* WDScmbTimeStep;
  vcl::TLabel* WDSlblParams;
  vcl::TCheckListBox* WDSclbParams;
  vcl::TCheckBox* WDSchbCyclones;
  vcl::TPanel* WDSpnlArea;
  vcl::TLabel* WDSlblAreaCaption;
  vcl::TLabel* WDSlblAreaDegrees;
  vcl::TLabel* WDSlblCovNorth;
  vcl::TLabel* WDSlblCovSouth;
  vcl::TLabel* WDSlblCovWest;
  vcl::TLabel* WDSlblCovEast;
  vcl::TButton* WDSbtnMapCoverage;
  vcl::TLabel* WDSlblEstimatedSize;
  vcl::TButton* WDSbtnBack;
  vcl::TButton* WDSbtnStart;
  vcl::TButton* WDSbtnConfig;
  vcl::TButton* WDSbtnShowSub;
  // Subscription page.
  vcl::TMemo* WDSSmemSub;
  vcl::TButton* WDSSbtnBack;
  // Transport page.
  vcl::TLabel* WDClblEditManually;
  vcl::TPanel* WDCpnlCommon;
  vcl::TRadioGroup* WDCrgpProtocol;
  vcl::TRadioGroup* WDCrgpHost;
  vcl::TEdit* WDCledTimeout;
  vcl::TEdit* WDCledAttSize;
  vcl::TPanel* WDCpnlHTTP;
  vcl::TRadioGroup* WDCrgpProxyType;
  vcl::TPanel* WDCpnlHTTPManual;
  vcl::TEdit* WDCledProxyServer;
  vcl::TEdit* WDCledProxyPort;
  vcl::TCheckBox* WDCchbProxyManual;
  vcl::TPanel* WDCpnlHTTPManualBasic;
  vcl::TEdit* WDCledProxyUser;
  vcl::TEdit* WDCledProxyPassword;
  vcl::TButton* WDCbtnBack;
  vcl::TButton* WDCbtnSave;
  // Save-request page.
  zeza::TDirAx* WDSVaxdDirectory;
  vcl::TButton* WDSVbtnSelect;
  vcl::TButton* WDSVbtnCancel;
  // Request page.
  vcl::TLabel* WDAlblCaption;
  vcl::TLabel* WDAlblReqFileInfo;
  vcl::TLabel* WDAlblInstructions;
  instruments::TiLedSpiral* WDAldsTimerActive;
  instruments::TiLedBar* WDAprbProgress;
  vcl::TButton* WDAbtnLoadContinue;
  vcl::TButton* WDAbtnCancel;
  // Reply-file page.
  zeza::TDirAx* WDLRaxdDirectory;
  vcl::TListBox* WDLRlsbFiles;
  vcl::TButton* WDLRbtnSelect;
  vcl::TButton* WDLRbtnCancel;
  // Download-complete page.
  vcl::TLabel* WDRClblFilesCaption;
  vcl::TLabel* WDRClblFile1;
  vcl::TLabel* WDRClblFile2;
  vcl::TButton* WDRCbtnLoadReturn;
  vcl::TButton* WDRCbtnReturn;

  // Download area and order (whole world and 400 square degrees at start).
  GeoRect modelCoverage = GeoRect::World();
  double modelMaxArea = 400.0;
  GeoRect screenArea = GeoRect::World();
  GeoRect downloadArea{};
  double areaSquareDegrees = 0;
  bool areaPicked = false;
  std::vector<int> checkedParamIds;
  bool requestIsSubscription = false;
  std::string requestFileName, requestFolder;
  WeatherRequest pendingDataRequest;
  // Starts a forecast load in the background (tests replace it; default
  // TGribLoadThread::StartLoad with the panel's window); true when started.
  std::function<bool(const std::string&)> startForecastLoad;
  // The colour scheme's row and attention colours now (hooks.schemeColours).
  WeatherSchemeColours SchemeColours() const;

  // Files and details pages.
  void sbtDataClick(vcl::TObject* Sender);
  void OpenDataPages();
  void CloseDataPages();
  void FillForecastFileList();
  void ShowForecastDetails(bool current);
  void WDLsgrFilesSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void WDLsgrFilesDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void WDLbtnLoadClick(vcl::TObject* Sender);
  void WDLbtnImportClick(vcl::TObject* Sender);
  void WDLbtnDeleteClick(vcl::TObject* Sender);
  void WDLbtnDelOldClick(vcl::TObject* Sender);
  void WDLbtnSelInfoClick(vcl::TObject* Sender);
  void WDLbtnCurInfoClick(vcl::TObject* Sender);
  void WDLbtnDownloadClick(vcl::TObject* Sender);
  void WDDbtnBackClick(vcl::TObject* Sender);
  // The age status of a listed forecast (0 fresh, 1 past half, 2 over).
  static int ForecastAgeStatus(const WeatherFileInfo& info, util::TDateTime now);
  // Order page and subscription page.
  void ShowOrderPage();
  void UpdateStartButton();
  void EstimateDownloadSize();
  void ShowSubscriptionDetails();
  void WDScmbModelClick(vcl::TObject* Sender);
  void WDScmbPeriodChange(vcl::TObject* Sender);
  void WDScmbTimeStepChange(vcl::TObject* Sender);
  void WDSchbCyclonesClick(vcl::TObject* Sender);
  void WDSclbParamsClickCheck(vcl::TObject* Sender);
  void WDSbtnStartClick(vcl::TObject* Sender);
  void WDSbtnBackClick(vcl::TObject* Sender);
  void WDSbtnShowSubClick(vcl::TObject* Sender);
  void WDSbtnConfigClick(vcl::TObject* Sender);
  void WDSSbtnBackClick(vcl::TObject* Sender);
  // Download area.
  void CheckDownloadArea(GeoRect screen);
  void SetDownloadArea(GeoRect area);
  void SetAreaSelectMode(bool keep);
  void WDSbtnMapCoverageClick(vcl::TObject* Sender);
  // Transport page.
  void ShowTransportPage();
  void WDCrgpProtocolClick(vcl::TObject* Sender);
  void WDCrgpProxyTypeClick(vcl::TObject* Sender);
  void WDCchbProxyManualClick(vcl::TObject* Sender);
  void WDCbtnSaveClick(vcl::TObject* Sender);
  void WDCbtnBackClick(vcl::TObject* Sender);
  // Request follow-up and reply import.
  void ShowRequestState(bool justSent);
  void PrepareSaveRequestPage();
  void PrepareReplyFolderPage();
  void ShowDownloadComplete();
  void WDSVbtnSelectClick(vcl::TObject* Sender);
  void WDSVbtnCancelClick(vcl::TObject* Sender);
  void WDAbtnLoadContinueClick(vcl::TObject* Sender);
  void WDAbtnCancelClick(vcl::TObject* Sender);
  void DLTimerTimer(vcl::TObject* Sender);
  void WDLRaxdDirectoryChange(vcl::TObject* Sender);
  void WDLRbtnSelectClick(vcl::TObject* Sender);
  void WDLRbtnCancelClick(vcl::TObject* Sender);
  void WDRCbtnLoadReturnClick(vcl::TObject* Sender);
  void WDRCbtnReturnClick(vcl::TObject* Sender);
  // The data-centre control saved the request file (the manager's event):
  // its name and folder, shown on the request page when it is open.
  void RequestFileSaved(const std::string& fileName, const std::string& folder);
  // True while the Data pages show the order page (the main window's tick
  // then hands the visible chart area in).
  bool OrderPageShown() const;
  // --- end of h40 ---

 private:
  // --- h38p ---
  void NameControls();
  void BuildTimeStrip();
  void BuildVisibility();
  void BuildOptions();
  void BuildMessagePage();
  void BuildClientPages();
  void BuildLegendPage();
  void BuildUnitsPage();
  void PlaceLeftEdge();
  void ReadViewModeCaptions();
  void UnitListChanged(vcl::TComboBox* list);
  // --- end of h38p ---
  // --- h38a ---
  void BuildAlarmAndDepartureControls();
  void BuildDeparturePickers();
  void BuildParamGridHandlers();
  void DrawLegendCell(int row, const vcl::TRect& cell);
  void ToggleParamRow(int col, int row, bool fromMouse);
  // --- end of h38a ---
  // --- h38g ---
  void BuildGraphPage();
  void GraphSetUp(zeza::weather::IWeatherGraph* graph);
  bool ApplyRouteGraph(int route);
  // --- end of h38g ---
  // --- h40 ---
  void BuildDataPages();
  void BuildFilesPages();
  void BuildOrderPages();
  void BuildTransportPage();
  void BuildRequestPages();
  void NameDataControls();
  void ShowManagerError();
  bool ReportFailure(HRESULT hr);
  void ResetChartFrames();
  void LoadForecastFile(const std::string& path);
  void LoadCycloneFile(const std::string& path);
  void ShowAreaCorners();
  // --- end of h40 ---
};

// A forecast time range the time strip and the timeline can show: both ends
// finite and in order, its hours within an int. A data set whose items give
// no times keeps the range's start values (first the largest double, last
// the smallest), whose hour count is minus infinity: such a range is not
// usable and the controls over it are disabled.
bool WeatherTimeRangeUsable(double first, double last);

// The one instance, set by Application->CreateForm; null before.
extern TWeatherDlg2* WeatherDlg2;

// The position of the "Map Center" graph (normalised units); the main
// window sets it when the chart moves and marks it while the timeline view
// shows that graph.
extern GeoPoint weatherGraphPosition;

}  // namespace kovren
