// The chart initialisation of stage 1: the chart manager with the chart
// sets chosen in Pelagrin.ini, and the three views (the main chart on
// MapPanel, the overview on MiniPanel, the server view on ServPanel), each
// attached with the same initial values and held by an update lock until
// start-up releases it.
//
// The alert manager and the weather manager are made here too. The chart
// synchronizer link, the radar overlay and the route panels come with
// their subsystems.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S52Colours.h"
#include "shell/Settings.h"
#include "shell/MainSettingsFile.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "shell/TfrmSplash.h"
#include "targets/RadarManager3.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr const char* kSelectionSection = "SelectedChartDBs";
// Never listed, opened or counted.
constexpr const char* kExcludedDatabases[] = {"CHART SUPPLEMENTARY INFORMATION", "ChartletsBase", "TestBase"};

// The world chart sets of the world rule.
constexpr const char* kChartsWorldBase = "World";
constexpr const char* kChartsProfessionalWorldBase = "Professional+";
// The chart set list: rows of 16 pixels; at start-up up to 8 rows (5 when
// the alarm sound comes from this computer) and 8 pixels more, when listed
// again up to 5 rows and 6 pixels more.
constexpr int kChartSetRowHeight = 16;
constexpr int kStartRows = 8;
constexpr int kStartRowsWithAlarmSound = 5;
constexpr int kStartListMargin = 8;
constexpr int kRefreshRows = 5;
// The colour pair of the panels that tell of a standing condition (the
// caution pair's repeat).
constexpr size_t kConditionPanelPair = 12;
constexpr int kRefreshListMargin = 6;

bool Excluded(const std::string& name) {
  for (const char* x : kExcludedDatabases)
    if (name == x) return true;
  return false;
}

// The first view: the whole world around the North Sea at 1:20,000,000.
TMapViewInitialValues InitialViewValues() {
  TMapViewInitialValues v;
  v.centre = GeoPoint{deg2nrm(10.6617167), deg2nrm(58.9001333)};
  v.scale = 20000000.0;
  v.displayCategory = 2;
  v.diagonal = SettingsBlock.ScreenSize - 0.2;
  v.aspectWidth = SettingsBlock.AspectX;
  v.aspectHeight = SettingsBlock.AspectY;
  v.resolutionX = ScreenWidth;
  v.resolutionY = ScreenHeight;
  v.displaySwitches = {1, 1, 1, 0};  // options 3, 4 and 1 on, 2 off
  return v;
}

}  // namespace

void TForm1::InitCharts() {
  // Stage 1 run again (its settings reloaded) makes new views: what the
  // earlier run made goes first, in the order the window's end frees it.
  // The radar overlay draws into the earlier main view from its threads, so
  // its manager ends before that view, and its buttons and panels show it
  // off.
  if (mapManager_) {
    if (RadarManager) {
      FreeRadar();
      for (TToolButton* b : {RadarBtn, RadarBtn2})
        if (b) b->Down = false;
      for (TPanel* p : {pnRadar, pnRadarMsg})
        if (p) p->Visible = false;
    }
    FreeCharts();
  }
  StartAlertManager();

  mapManager_ = std::make_unique<MapManager>();
  mapManager_->callback = OnMapManagerEvent;
  MapManagerInstance = mapManager_.get();
  const std::pair<std::unique_ptr<MapView>*, MapViewCallback> views[] = {
      {&mainView_, OnMainViewEvent}, {&overview_, OnOverviewEvent}, {&serverView_, OnServerViewEvent}};
  for (auto& [view, callback] : views) {
    *view = std::make_unique<MapView>();
    (*view)->callback = callback;
    // Every view holds an overlay layer manager; only the main view asks it
    // for the information overlay's layers (with the NAVTOR SDK found).
    (*view)->SetAioSupport(SdkLevel(), std::make_shared<navtor::AioViewLayerManager>());
    (*view)->BeginUpdate();  // no drawing while the view is set up
  }

  MainMapView = mainView_.get();  // the overlay reads the main view's colours
  SplashProgress("Z-Eza manager init");
  if (!mapManager_->Init("")) {
    ShowLngMessage("Z-Eza", 104, kLngIconStop);
    return;
  }
  SelectChartSets();

  const TMapViewInitialValues values = InitialViewValues();
  struct ViewStep {
    MapView* view;
    TPanel* panel;
    int id;
    const char* init;
    const char* add;
    const char* section;
    int message;
  };
  const ViewStep steps[] = {
      {mainView_.get(), MapPanel, 27, "Z-Eza init g_map", "Z-Eza add g_map", "Z-Eza", 105},
      {overview_.get(), MiniPanel, 28, "Z-Eza init g_mini", "Z-Eza add g_mini", "Z-Eza", 106},
      {serverView_.get(), ServPanel, 29, "Z-Eza init g_serv", "Z-Eza add g_serv", "Server", 106},
  };
  for (const ViewStep& s : steps) {
    SplashProgress(s.init);
    if (!s.view->Init(s.panel->Handle, s.id, nullptr)) {
      ShowLngMessage(s.section, s.message, kLngIconStop);
      return;
    }
    SplashProgress(s.add);
    mapManager_->AddView(s.view, &values);
  }
  mapManager_->UseProductPalette(true);
  InitWeather();
  // The main view and the overview draw on their own threads; the 100 ms
  // tick copies what they present, and a frame of the main view is also
  // taken as soon as it is ready (an operator's zoom shows without waiting
  // for the tick). The server view draws on request only.
  static HWND window;
  window = Handle;
  ChartEvents.mainFrameWake = [] { win::PostMessage(window, kMainFrameReadyMessage, 0, 0); };
  for (MapView* v : {mainView_.get(), overview_.get()})
    if (v->StartBackgroundDraw()) v->SignalStart();
  mainChartView = mainView_.get();  // the route check runs on the main view
  InitRadar();

  // The main and overview views stay held until the redraw countdown of the
  // 1 s tick releases them; both scenes are marked for drawing now.
  redrawCountdown_ = 2;
  for (MapView* v : {mainView_.get(), overview_.get()}) v->BeginUpdate();
  for (MapView* v : {mainView_.get(), overview_.get()}) v->EndUpdate(false);
  serverView_->EndUpdate(false);
  ChartsReady = true;
}

void TForm1::SelectChartSets() {
  chartSets.clear();
  const int32_t n = mapManager_->GetDatabaseCount();
  if (n == 0) ShowLngMessage("Z-Eza", 102, kLngIconWarning);
  util::TIniFile ini(MainSettingsPath());
  std::vector<std::pair<std::string, std::string>> databases;
  for (int32_t i = 0; i < n; ++i) {
    std::string name, label;
    mapManager_->GetDatabaseName(i, &name, &label);
    databases.emplace_back(name, label);
  }
  // The older numbered selection is carried over once.
  if (!ini.SectionExists(kSelectionSection)) {
    int k = 0;
    for (const auto& [name, label] : databases) {
      if (Excluded(name)) continue;
      ++k;
      if (ini.ReadBool("MenuSetup", util::Format("chartset_%d", k), false))
        ini.WriteBool(kSelectionSection, name, true);
    }
  }
  for (const auto& [name, label] : databases) {
    if (Excluded(name)) continue;
    SplashProgress(label);
    bool selected = ini.ReadBool(kSelectionSection, name, false);
    if (selected && mapManager_->IsBaseBeingUpdated(name)) {
      ::MessageBox(0,
                   util::Format("The database %s can not be used until loading is completed in Dravel.\n"
                                "Return to Dravel to complete loading.",
                                name.c_str())
                       .c_str(),
                   "Cannot load database", MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
      selected = false;
    }
    if (selected && mapManager_->AddBase(name) == 0) {
      ShowLngMessage("Z-Eza", 113, kLngIconWarning);
      continue;
    }
    chartSets.push_back({label, selected});
  }
  if (chartSets.empty()) ShowLngMessage("Z-Eza", 115, kLngIconWarning);
  ApplyWorldRule();
  const int rowLimit = Settings.alarm_sound_pc ? kStartRowsWithAlarmSound : kStartRows;
  ShowChartSetList(std::min(static_cast<int>(chartSets.size()), rowLimit), kStartListMargin);
}

// The world chart alone is no chart to navigate by: when it (or the
// professional world set) is the only chart set in use, the anti-grounding
// check covers the whole world and the operator cannot turn that off. With
// both in use, the professional set replaces the plain world set.
void TForm1::ApplyWorldRule() {
  int world = -1, professional = -1, ticked = 0;
  for (int i = 0; i < static_cast<int>(chartSets.size()); ++i) {
    const ChartSetRow& row = chartSets[i];
    const std::string name = StripBracketSuffix(row.label);
    if (row.checked) {
      if (name == kChartsWorldBase) world = i;
      if (name == kChartsProfessionalWorldBase) professional = i;
      ++ticked;
    }
    if (world >= 0 && professional >= 0) break;
  }
  if (ticked == 1 && (world >= 0 || professional >= 0)) {
    ckWorldCheck->Checked = true;
    ckWorldCheckClick(this);
    ckWorldCheck->Enabled = false;
  }
  if (world >= 0 && professional >= 0) {
    chartSets[world].checked = false;
    if (mapManager_->RemoveBase(StripBracketSuffix(chartSets[world].label)) == 0)
      ShowLngMessage("Z-Eza", 113, kLngIconWarning);
  }
}

// The chart set list shows `rows` rows (16 pixels each, plus `margin`) and
// is hidden without any.
void TForm1::ShowChartSetList(int rows, int margin) {
  cklDataSet->Items->Clear();
  for (const ChartSetRow& row : chartSets) {
    const int index = cklDataSet->Items->Add(row.label);
    cklDataSet->Checked[index] = row.checked;
    // The settings block keeps the first rows' states too (every row is
    // kept by name).
    if (index < kChartSetCount) Settings.chartset[index + 1] = row.checked;
  }
  cklDataSet->Height = rows * kChartSetRowHeight + margin;
  cklDataSet->Visible = rows > 0;
  UpdateChartSetPanel();
}

void TForm1::RefreshChartSetList(bool checkState) {
  if (!mapManager_) return;
  // Rows the operator set the other way keep their mark.
  std::vector<std::string> different;
  for (const ChartSetRow& row : chartSets)
    if (row.checked != checkState) different.push_back(StripBracketSuffix(row.label));
  chartSets.clear();
  const int32_t n = mapManager_->GetDatabaseCount();
  for (int32_t i = 0; i < n; ++i) {
    std::string name, label;
    mapManager_->GetDatabaseName(i, &name, &label);
    // The database the chart loader writes is not offered meanwhile.
    if (name.empty() || Excluded(name) || name == releasedDatabase) continue;
    const bool flipped = std::find(different.begin(), different.end(), name) != different.end();
    chartSets.push_back({label, flipped ? !checkState : checkState});
  }
  ShowChartSetList(std::min(static_cast<int>(chartSets.size()), kRefreshRows), kRefreshListMargin);
}

std::vector<ChartDatabaseListItem> TForm1::ChartDatabaseList() const {
  std::vector<ChartDatabaseListItem> rows;
  for (const ChartSetRow& row : chartSets) rows.push_back({row.label, row.checked});
  return rows;
}

void TForm1::SetColourMode(int mode) {
  if (mode < kColourDay || mode > kColourNight) mode = kColourNight;
  // The views' palette: day, dusk or night of the chart manager's palettes.
  if (mainView()) mainView()->SetPaletteType(mode);
  // The program's own colours from the chart colours of that palette; fixed
  // ones with presentation mode 1, or when the view has no colour table.
  static constexpr int kTablePalette[3] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};
  uint8_t table[189] = {};
  const bool haveTable = mainView() && mainView()->GetColourTable(kTablePalette[mode], table);
  if (!haveTable && Settings.pres_mode != 1)
    util::OutputDebugString("<TForm1::SetColourMode> the chart view has no colour table: the fixed colours are used");
  ApplyColourScheme(mode, Settings.pres_mode == 1 || !haveTable, ChartColoursFromTable(table));
  LoadChartColours(mode);
  RecolourShownGlyphs();
  ApplyDepthGraphColours();
  SetWeatherPalette(mode);
  RecolourMessagePanelAndWindRose();
  ColourConditionPanels();
  // The status panel's warning colours come from the scheme: rebuilt on
  // the next tick.
  shownPositionStatus_ = PositionStatusSnapshot{};
  shownPositionStatus_.satellites = 0xFF;
  if (ColourModeListener) {
    std::vector<uint32_t> colours;
    for (int i = 0; haveTable && i < 63; ++i)
      colours.push_back(RGB(table[3 * i], table[3 * i + 1], table[3 * i + 2]));
    ColourModeListener(mode, colours);
  }
  Invalidate();
}

void TForm1::ColourConditionPanels() {
  const PanelColourPair& pair = CurrentColourScheme.panels[kConditionPanelPair];
  // The harbour-mode panel's header and texts follow its colours; the
  // 200 ms tick sets them again while harbour mode is on.
  for (TPanel* p : {AlarmOffPanel, WpErrPanel, ServiceModePanel, pnDR, CheckPanel}) {
    if (!p) continue;
    p->ParentColor = false;
    p->Color = static_cast<TColor>(pair.background);
    p->Font->Color = static_cast<TColor>(pair.text);
  }
}

void TForm1::FreeCharts() {
  ChartEvents.mainFrameWake = nullptr;
  mainChartView = nullptr;
  MainMapView = nullptr;
  ChartsReady = false;
  // Both conversions hold the main view (also when stage 1 runs again).
  ChartDisplay.toScreen = nullptr;
  ChartDisplay.fromScreen = nullptr;
  for (std::unique_ptr<MapView>* v : {&serverView_, &overview_, &mainView_}) {
    if (!*v) continue;
    (*v)->StopBackgroundDraw();
    if (mapManager_) mapManager_->RemoveView((*v)->viewId());
    (*v)->UnInit();
    v->reset();
  }
  FreeWeather();  // the views that drew its layer are gone
  if (mapManager_) mapManager_->UnInit();
  if (MapManagerInstance == mapManager_.get()) MapManagerInstance = nullptr;
  mapManager_.reset();
}

void TForm1::CountDownChartRelease() {
  if (redrawCountdown_ <= 0) return;
  if (--redrawCountdown_ > 0) return;
  for (MapView* v : {mainView_.get(), overview_.get()})
    if (v) v->EndUpdate(false);
}

}  // namespace kovren
