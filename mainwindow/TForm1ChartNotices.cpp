// The chart notices over the main chart: their conditions after each new
// frame of the main view (with the chart status and its "Refer to paper
// charts" alerts) and after each own-ship update (brightness), the notices
// chosen from the conditions on every paint of the chart box, their hints
// under the pointer and their click actions.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "chartview/ChartDisplaySettings.h"
#include "chartview/DisplayPresets.h"
#include "chartview/DisplayedCells.h"
#include "chartview/HighlightNotices.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "platform/vcl/Legibility.h"
#include "chartview/TMapConfig.h"
#include "charts/S63Manager.h"
#include "chartview/forms/TLegend.h"
#include "alerts/AlarmManager.h"
#include "mainwindow/ChartNotices.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "routes/TWpDlg.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/DisplayControl.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

// The notice colours: the pair of the colour scheme's panels.
constexpr int kNoticePair = 10;
// A changed notice holds the chart redraw for this many ticks.
constexpr int kNoticeRedrawHoldTicks = 20;
// The two alerts that refer the navigator to paper charts (instance: the
// alert id + 1000).
constexpr int kReferToPaperCharts = 1026;
constexpr int kReferToPaperOrS52 = 1027;
// The date-dependency periods from this one from the end on (route and
// custom range) carry a viewing date range.
constexpr int kRangePeriodsFromEnd = 2;

}  // namespace

void MarkActiveRouteForCheck();  // TForm1ChartDisplay.cpp

void TForm1::InstallNoticeActions() {
  NoticeManager& m = Notices();
  m.SetAction(2, [this] {
    if (Settings.pres_mode == 0) return false;
    btnS52->Down = true;
    btnS52Click(nullptr);
    return true;
  });
  m.SetAction(3, [this] {
    if (!mainView() || KovNoticeStates.betterEncScale >= 20000000) return false;
    mainView()->SetScale(KovNoticeStates.betterEncScale, 0);
    return true;
  });
  // The route notice's state reads the route editor's "Lane" box.
  if (!routeLanesShown) routeLanesShown = [] { return WpDlg && WpDlg->ckShowLanes->Checked; };
  m.SetAction(11, [this] {
    // Unless routes are always highlighted, the route lanes are switched
    // on first where neither the alert dialog's route results nor the
    // lanes show the route's dangers.
    const bool dialogShowsRoute = alarmDlgShowsRouteResults && alarmDlgShowsRouteResults();
    if (!Settings.routeHighlightSwitch && !dialogShowsRoute && !(WpDlg && WpDlg->ckShowLanes->Checked)) {
      if (WpDlg) WpDlg->ckShowLanes->Checked = true;
      RequestChartRedraw(0);
    }
    if (!showDangerHighlights) return false;
    showDangerHighlights(0);
    return true;
  });
  m.SetAction(12, [this] {
    if (!showDangerHighlights) return false;
    showDangerHighlights(1);
    return true;
  });
  m.SetAction(9, [this] {
    ExtendViewingDateRange();
    return true;
  });
  m.SetAction(14, [this] {
    // True vectors: the "Relative COG vectors" box goes off with them.
    if (ckAisRelCrs) {
      ckAisRelCrs->Checked = false;
      ckAisRelCrsClick(nullptr);
    } else {
      SetRelativeVectors(false);
    }
    DrawOverlays(false);
    return true;
  });
  for (int key : {16, 17})
    m.SetAction(key, [] {
      if (CurrentColourMode < 0 || CurrentColourMode > 2) return false;
      SendDisplayCommand(2 + CurrentColourMode);
      const uint8_t levels[3] = {SettingsBlock.BackDay, SettingsBlock.BackDusk, SettingsBlock.BackNight};
      SettingsBlock.Brightness = levels[CurrentColourMode];
      return true;
    });
}

void TForm1::UpdateCellNotices() {
  MapView* view = mainView();
  if (!view) return;
  legendRows.clear();
  const bool atOwnShip = AutoBtn && AutoBtn->Down;
  const GeoPoint own = OwnShipPoint;
  // A failed collection leaves no rows: only the other checks count.
  CollectLegendData(view, &legendRows, atOwnShip ? &own : nullptr, true, false);
  // The legend's rows follow every collection; a legend on screen shows
  // them at once.
  if (Legend) {
    Legend->rows = legendRows;
    if (Legend->Visible) Legend->Refresh();
  }
  if (outsideLinkHooks.legendRowsCollected) outsideLinkHooks.legendRowsCollected();
  S63Manager* manager = S63ManagerInstance.get();
  if (!manager) return;
  DisplayedCellsSources src;
  src.manager = true;
  src.anyInstalled = !manager->InstalledCells().empty();
  src.installed = [manager](const std::string& key) -> std::optional<std::pair<int, int>> {
    const auto& cells = manager->InstalledCells();
    auto it = cells.find(key);
    if (it == cells.end()) return std::nullopt;
    return std::pair<int, int>{it->second.Edition, it->second.Update};
  };
  src.s57Outdated = [manager](const std::string& database, const std::string& cell) {
    return manager->IsS57CellOutdated(database, cell);
  };
  src.outdatedAtOwnShip = [this, view, manager] {
    if (!MapManagerInstance || !MapManagerInstance->HasNonS63Base() || !positionKnown) return false;
    if (view->IsPointVisible(OwnShipPoint.x, OwnShipPoint.y)) return false;
    GeoPoint at = OwnShipPoint;
    if (view->HasChartData(&at)) return true;
    std::vector<std::string> databases, cells;
    if (!view->GetCellNames(&at, &databases, &cells, false, false, false)) return false;
    if (databases.empty() || databases.size() != cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (databases[i].rfind("(S57", 0) != 0) continue;
      std::string cell = cells[i];
      if (cell.size() >= 4 && cell.compare(cell.size() - 4, 4, ".000") == 0) cell.resize(cell.size() - 4);
      if (manager->IsS57CellOutdated(databases[i], cell)) return true;
    }
    return false;
  };
  src.outdatedInAlertResults = alertResultInOutdatedCell;
  DisplayedCells cells;
  GetDisplayedCells(legendRows, src, &cells);
  if (ApplyDisplayedCells(cells, &KovNoticeStates)) RequestChartRedraw(0);
}

void TForm1::SetRelativeVectors(bool on) {
  Settings.targets_show_relcrs = on;
  KovNoticeStates.relativeVectors = on;
  RequestChartRedraw(0);
}

void TForm1::ExtendViewingDateRange() {
  if (!CurrentMapConfig) return;
  TMapConfig& c = *CurrentMapConfig;
  const int route = kPeriodCount - 2, custom = kPeriodCount - 1;
  const int period = cbCSDateDep->ItemIndex;
  if (period != route && period != custom) return;
  double start = c.GetDouble(kCfgDateDepStart), stop = c.GetDouble(kCfgDateDepStop);
  if (period == route) {
    // The route's range becomes a custom one that can be moved.
    cbCSDateDep->ItemIndex = custom;
    c.SetInt(kCfgDateDepIndex, custom);
    double first = 0, last = 0;
    if (routeDateRange && routeDateRange(&first, &last)) {
      start = std::floor(first);
      stop = std::floor(last);
    }
  }
  const double today = std::floor(double(util::Now()));
  if (today < start)
    start = today;
  else if (today > stop)
    stop = today;
  c.SetDouble(kCfgDateDepStart, start);
  c.SetDouble(kCfgDateDepStop, stop);
  MarkActiveRouteForCheck();
  ShowChartSettings();
  ApplyChartDisplaySettings();
}

void TForm1::DrawChartNotices(TCanvas* canvas, bool quick) {
  NoticeManager& m = Notices();
  m.HideAll();
  if (quick) return;
  NoticeInputs in;
  in.replay = ReplayMode;
  in.int1Presentation = Settings.pres_mode != 0;
  if (CurrentMapConfig)
    in.viewingRangeHint =
        ViewingRangeHint(CurrentMapConfig->GetDouble(kCfgDateDepStart), CurrentMapConfig->GetDouble(kCfgDateDepStop));
  ShowChartNotices(m, in);
  // 3.1 mm of the screen, as the other overlay texts are sized.
  const int size = std::max(1, Trunc(ChartDisplay.pixelsPerMm * 3.1));
  const PanelColourPair& pair = CurrentColourScheme.panels[kNoticePair];
  // The notices are drawn into the chart picture, beyond the controls'
  // legibility rule: their text keeps its contrast to the notice's back.
  const uint32_t text = vcl::WithContrast(pair.text, pair.background, vcl::CurrentLegibilityRule().textContrast);
  m.SetStyle("Arial Narrow", size, text, pair.background);
  // The alert box, its list button and its counters hold the chart's top
  // left corner: notices that would lie over them stand to their right.
  TRect clear{};
  for (TControl* c : std::initializer_list<TControl*>{Notice, btnAlert, txAlarms, txCautions, txMessages})
    if (c && c->Visible && c->Parent == MapPanel) {
      const TRect r = c->BoundsRect;
      clear = clear.Right <= clear.Left ? r
                                        : TRect{std::min(clear.Left, r.Left), std::min(clear.Top, r.Top),
                                                std::max(clear.Right, r.Right), std::max(clear.Bottom, r.Bottom)};
    }
  m.Draw(canvas, TRect{0, 0, MapBox->Width, MapBox->Height}, clear);
}

// The notice conditions of a new main frame: first the legend rows and the
// cell notices (outdated cells and their "SSE 27" texts), then the
// conditions of the charts, bands, presentation and settings; a change of
// any condition asks for a redraw.
void TForm1::UpdateChartNotices() {
  ++chartNoticeUpdates;
  const TKovNoticeStates before = KovNoticeStates;
  UpdateCellNotices();
  const ChartNoticeInputs in = GatherChartNoticeInputs();
  WriteChartNoticeConditions(in, &KovNoticeStates);
  if (!(KovNoticeStates == before)) {
    RequestChartRedraw(0);
    redrawHoldTicks = kNoticeRedrawHoldTicks;
  }
  const int status = ChartStatusOf(in);
  if (status != ChartNoticeState) {
    ChartNoticeState = status;
    RequestChartRedraw(0);
    redrawHoldTicks = kNoticeRedrawHoldTicks;
  }
  RaiseChartStatusAlerts();
  if (cklDataSet && !cklDataSet->Enabled) {
    cklDataSet->Enabled = true;
    cklDataSet->Repaint();
  }
}

ChartNoticeInputs TForm1::GatherChartNoticeInputs() {
  ChartNoticeInputs in;
  MapView* view = mainView();
  in.autoMode = AutoBtn && AutoBtn->Down;
  in.replay = ReplayMode;
  in.safetyFilterReleased = view && view->ReleaseSafetyFilter() == 1;
  in.ecsMode = Settings.ecs_mode;
  // The view answers whether an official chart covers own ship once the
  // ship has a position fix.
  const bool shipPlaced = OwnShipPoint.x != 0 || OwnShipPoint.y != 0;
  if (view && shipPlaced && OwnShipState.ownFixWord != 0) in.familyFound = view->IsOfficialChartAt(&OwnShipPoint);
  in.kinds = KindsInView(legendRows);
  in.nonS52Presentation = Settings.pres_mode != 0;
  // The bands at own ship (Auto) or the view centre, and the band in use.
  UpdateScaleBandButtons();
  in.bands = SummariseBands(bands, scaleBandNumber);
  if (CurrentMapConfig) {
    const TMapConfig& c = *CurrentMapConfig;
    if (cbCSDateDep && cbCSDateDep->ItemIndex >= cbCSDateDep->Items->Count - kRangePeriodsFromEnd) {
      const double today = std::floor(double(util::Now()));
      in.dateOutsideRange = DateOutsideRange(today, c.GetDouble(kCfgDateDepStart), c.GetDouble(kCfgDateDepStop));
    }
    in.dateSetting = c.GetInt(kCfgUpdRevIndex);
  }
  return in;
}

// The alerts follow the chart status on every frame; raising an active
// alert again and clearing a cleared one are the alert manager's business.
void TForm1::RaiseChartStatusAlerts() {
  AlarmManager* alarms = AlarmManagerInstance;
  if (!alarms) return;
  for (const auto& [id, status] : {std::pair{kReferToPaperCharts, int(kChartStatusNonEnc)},
                                   std::pair{kReferToPaperOrS52, int(kChartStatusNonS52)}}) {
    if (ChartNoticeState == status)
      alarms->RaiseAlert(id + 1000, id, "");
    else
      alarms->ClearAlert(id + 1000, id);
  }
}

// The brightness notice: set above or below when the display brightness is
// off the level stored for the day, dusk or night scheme.
void TForm1::UpdateBrightnessNotice() {
  const int level = SettingsBlock.Brightness;
  if (level == shownBrightness) return;
  shownBrightness = level;
  std::optional<int> stored;
  const uint8_t levels[3] = {SettingsBlock.BackDay, SettingsBlock.BackDusk, SettingsBlock.BackNight};
  if (CurrentColourMode >= 0 && CurrentColourMode <= 2) stored = levels[CurrentColourMode];
  const BrightnessNotice b = BrightnessAgainst(level, stored);
  if (b.above == KovNoticeStates.brightnessAbove && b.below == KovNoticeStates.brightnessBelow) return;
  KovNoticeStates.brightnessAbove = b.above;
  KovNoticeStates.brightnessBelow = b.below;
  RequestChartRedraw(0);
  redrawHoldTicks = kNoticeRedrawHoldTicks;
}

}  // namespace kovren
