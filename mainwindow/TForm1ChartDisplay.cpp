// The chart display settings application: the current display preset (its
// viewing-group tree and settings table), the ship's safety values and a
// few main-window switches pushed into the main view and the overview; the
// preset selection; the display-mode ("Std") buttons; the date-dependent
// and update-review periods; the 1 s tick's apply countdown.
#include <cmath>
#include <filesystem>
#include <exception>

#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmDlg.h"
#include "chartview/ChartDisplaySettings.h"
#include "chartview/DisplayParameters.h"
#include "chartview/DisplayPresets.h"
#include "chartview/HighlightNotices.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

// The alert the chart notice state raises, and its instance (no instance:
// the alert id + 1000).
constexpr int kPaperChartsAlert = 1026;
constexpr int kPaperChartsInstance = kPaperChartsAlert + 1000;

// Today as a whole day number.
double Today() { return std::floor(util::Now()); }

}  // namespace

// The active route checked again at the next chart refresh, unless it is
// being edited: a new date-dependent period may show other dangers.
void MarkActiveRouteForCheck() {
  if (ActiveRoute && ActiveRoute->number != 0 && ActiveRoute->state != 3) ActiveRoute->checkPending = 1;
}

void TForm1::ApplyChartDisplaySettings() {
  MapView* view = mainView();
  if (!view || !CurrentMapConfig) return;
  ++chartDisplayApplications;
  TMapViewingGroup& tree = ViewingGroupPresets[CurrentPresetIndex];
  view->BeginUpdate();
  LockAutoDangerDisplay();
  ChartSafetyValues values;
  values.safetyContour = Settings.safety;
  values.safetyDepth = Settings.safety_depth;
  values.standby = ckNoAlarm->Checked;
  values.harbourContour = Settings.harbour_mode_safety_contour;
  values.connHeight = Settings.conn_height;
  values.scaleLevelIndex = scaleLevel;
  SafetySettings safety;
  FillMainSafetySettings(*CurrentMapConfig, tree, values, &safety);
  view->SetSafetySettings(safety);
  chartTimerSeconds = 0;
  ApplyOverviewDisplaySettings();
  UpdateDisplayModeButton();
  view->SetViewingGroups(tree);
  if (CurrentMapConfig->SyncFromViewingGroup(tree)) ShowChartSettings();
  DisplayParameters block;
  block.Clear();
  CurrentMapConfig->CollectParameterOverrides(&block);
  view->SetDisplayParameters(block);
  CurrentMapConfig->ApplyToView(view);
  const TMapConfig& c = *CurrentMapConfig;
  const double reviewStart = c.GetDouble(kCfgUpdRevStart);
  const double reviewStop = c.GetDouble(kCfgUpdRevStop);
  view->SetViewingDateRange(c.GetInt(kCfgUpdRevIndex) != 0, &reviewStart, c.GetInt(kCfgUpdRevIndex) != 10,
                            &reviewStop);
  view->SetHighlightMode(Settings.agnd_highlight, RouteHighlightWord());
  view->SetDisplayCategoryFlag(Settings.routeHighlightSwitch);
  if (MapView* over = overview()) over->SetDisplayOptions(OverviewDisplayOptions().data());
  view->SetDisplayOptions(MainDisplayOptions(Settings.pres_mode == 0, rbBase->Checked).data());
  view->EndUpdate();
  ShowChartSettings();
  lightFeatures = LightFeaturesOn(c);
  KovNoticeStates.nonEcdisPresentation = Settings.pres_mode == 1;
  KovNoticeStates.updateReviewOn = c.GetInt(kCfgUpdRevIndex) != 0;
  KovNoticeStates.updateReviewCustom = c.GetInt(kCfgUpdRevIndex) == kPeriodCount - 1;
  lastAppliedScaleLevel = scaleLevel;
  if (AlarmManagerInstance) {
    if (ChartNoticeState == 1)
      AlarmManagerInstance->RaiseAlert(kPaperChartsInstance, kPaperChartsAlert, "");
    else
      AlarmManagerInstance->ClearAlert(kPaperChartsInstance, kPaperChartsAlert);
  }
}

int32_t TForm1::RouteHighlightWord() const {
  const bool routePanelHidden = !WpPanel || !WpPanel->Visible;
  // The anti-grounding alert window lists check results: their objects are
  // highlighted while it is open.
  const bool alertsListed = AlarmDlg && AlarmDlg->Visible && !AlarmDlg->shownResults.empty();
  return (Settings.routeHighlightSwitch && routePanelHidden) || alertsListed ? Settings.route_highlight : 0;
}

void TForm1::ApplyLookAheadHighlight() {
  if (!mainView()) return;
  mainView()->SetHighlightMode(Settings.agnd_highlight, RouteHighlightWord());
  RequestChartRedraw(0);
}

void TForm1::UpdateRouteHighlightNotice() {
  RouteNoticeContext c;
  c.highlightSwitch = Settings.routeHighlightSwitch;
  c.routePanelVisible = WpPanel && WpPanel->Visible;
  c.alarmDlgShowsRoute = alarmDlgShowsRouteResults && alarmDlgShowsRouteResults();
  c.lanesShown = routeLanesShown && routeLanesShown();
  if (UpdateHighlightNotices(Settings.agnd_highlight, Settings.route_highlight, c)) RequestChartRedraw(94);
}

void TForm1::ApplyOverviewDisplaySettings() {
  MapView* over = overview();
  if (!over || !CurrentMapConfig) return;
  ChartSafetyValues values;
  values.safetyContour = Settings.safety;
  values.safetyDepth = Settings.safety_depth;
  values.standby = ckNoAlarm->Checked;
  values.harbourContour = Settings.harbour_mode_safety_contour;
  SafetySettings safety;
  FillOverviewSafetySettings(*CurrentMapConfig, values, &safety);
  TMapViewingGroup tree;
  const bool haveTree = over->GetViewingGroups(&tree) != 0;
  // The 1 s tick applies again and again: the overview is drawn anew only
  // when its settings changed.
  if (haveTree && overviewSafety_ && overviewSafety_->words == safety.words && tree.IsOff(1000, true) &&
      tree.IsOff(2000, true))
    return;
  over->BeginUpdate();
  over->SetSafetySettings(safety);
  overviewSafety_ = safety;
  // The overview keeps its own category and never shows texts or the
  // mariner's selections.
  if (haveTree) {
    tree.SwitchOff(1000, true, false);
    tree.SwitchOff(2000, true, false);
    over->SetViewingGroups(tree);
  }
  over->EndUpdate();
}

void TForm1::LockAutoDangerDisplay() {
  if (!Settings.always_show_safe_hazards) return;
  ckSafeHazards->Checked = true;
  ckSafeHazards->Enabled = false;
  Settings.auto_safe_haz = 1;
}

void TForm1::UpdateDisplayModeButton() {
  const DisplayModeLook look = DisplayModeOf(ViewingGroupPresets[CurrentPresetIndex], CurrentPresetIndex);
  for (TToolButton* b : {StdBtn, StdBtn2}) {
    if (b->ImageIndex != look.image) {
      b->ImageIndex = look.image;
      b->Hint = std::string(look.hintPrefix) + StandardDisplayHint;
    }
    if (b->Down != look.down) b->Down = look.down;
  }
}

bool TForm1::UpdateDateDependentRange() {
  bool changed = false;
  if (!CurrentMapConfig) return false;
  TMapConfig& c = *CurrentMapConfig;
  try {
    const double today = Today();
    // Sets a picker and its setting to `day` when either differs.
    auto follow = [&](TDateTimePicker* picker, int id, double day) {
      if (std::floor(double(picker->Date)) == day && c.GetDouble(id) == day) return false;
      picker->Date = day;
      c.SetDouble(id, day);
      changed = true;
      return true;
    };
    // The shown date of a custom period: the setting itself.
    auto show = [&](TDateTimePicker* picker, double day) {
      if (std::floor(double(picker->Date)) == day) return;
      picker->Date = day;
      changed = true;
    };

    const int dateDep = cbCSDateDep->ItemIndex;
    if (dateDep == kPeriodCount - 1) {
      show(dtpCSDateDepStart, c.GetDouble(kCfgDateDepStart));
      show(dtpCSDateDepStop, c.GetDouble(kCfgDateDepStop));
    } else {
      std::optional<DayRange> route;
      double first = 0, last = 0;
      if (dateDep == kPeriodCount - 2 && routeDateRange && routeDateRange(&first, &last))
        route = DayRange{std::floor(first), std::floor(last)};
      const DayRange r = DateDependentPeriod(dateDep, today, route);
      bool moved = follow(dtpCSDateDepStart, kCfgDateDepStart, r.start);
      moved = follow(dtpCSDateDepStop, kCfgDateDepStop, r.stop) || moved;
      if (moved) MarkActiveRouteForCheck();
    }

    const int review = cbCSUpdate->ItemIndex;
    if (review == kPeriodCount - 1) {
      // Day 0 shows as day 1 (31 December 1899); the settings stay.
      show(dtpCSUpdateStart, c.GetDouble(kCfgUpdRevStart) == 0 ? 1.0 : c.GetDouble(kCfgUpdRevStart));
      show(dtpCSUpdateStop, c.GetDouble(kCfgUpdRevStop) == 0 ? 1.0 : c.GetDouble(kCfgUpdRevStop));
      dtpCSUpdateStart->Enabled = true;
      dtpCSUpdateStop->Enabled = true;
    } else if (review > 0) {
      dtpCSUpdateStart->Enabled = false;
      dtpCSUpdateStop->Enabled = false;
      const DayRange r = UpdateReviewPeriod(review, today);
      follow(dtpCSUpdateStart, kCfgUpdRevStart, r.start);
      follow(dtpCSUpdateStop, kCfgUpdRevStop, r.stop);
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::UpdateDateDependentRange> ") + e.what());
  }
  return changed;
}

void TForm1::SelectDisplayPreset(int preset) {
  MapView* view = mainView();
  if (view) view->BeginUpdate();
  SelectPreset(preset);
  ShowChartSettings();
  if (view) view->SetDisplayCategory(PresetCategory(preset));
  ApplyChartDisplaySettings();
  if (view) view->EndUpdate();
  if (presetSelected) presetSelected();
}

void TForm1::rbBaseClick(TObject*) {
  SelectDisplayPreset(0);
  StorePresetChoice(0);
}

void TForm1::rbStdClick(TObject*) {
  if (stdGuard_) return;
  SelectDisplayPreset(1);
  StorePresetChoice(1);
}

void TForm1::rbFull1Click(TObject*) {
  int preset = 2;
  if (rbFull2->Checked)
    preset = 3;
  else if (rbFull3->Checked)
    preset = 4;
  else if (!rbFull1->Checked) {
    rbFull1->Checked = true;  // its click runs this handler again and selects preset 2
    return;
  }
  SelectDisplayPreset(preset);
  StorePresetChoice(preset);
}

void TForm1::ChartDisplaySecondTick() {
  ++chartTimerSeconds;
  if (ApplySettingsCountdown > 0 && --ApplySettingsCountdown == 0 && mainView()) {
    mainView()->BeginUpdate();
    ApplyChartDisplaySettings();
    ApplyXFactor();
    mainView()->EndUpdate();
    // What was applied is saved two seconds later.
    SettingsSaveDelay = 2;
  }
  UpdateDateDependentRange();
  ApplyOverviewDisplaySettings();
  CountDownSensorBearing();
  KeepPresentationXFactor();
  TickSettingsSave();
}

void TForm1::ApplyDisplayPresetsStep() {
  // The chart settings' captions and hints from the language file, and the
  // display-mode button's own hint as the base of its category hints.
  StandardDisplayHint = StdBtn->Hint;
  const std::string language = LanguageFilePath();
  std::error_code ec;
  if (std::filesystem::exists(language, ec)) {
    const util::TIniFile lng(language);
    for (TMapConfig& c : MapConfigs) c.LoadTexts(&lng);
    LoadChartSettingsTexts(&lng);
    LoadAuxMenuTexts(&lng);
  }
  // The radio button of the current preset, checked without its click.
  TRadioButton* buttons[kPresetCount] = {rbBase, rbStd, rbFull1, rbFull2, rbFull3};
  TNotifyEvent saved = buttons[CurrentPresetIndex]->OnClick;
  buttons[CurrentPresetIndex]->OnClick = nullptr;
  buttons[CurrentPresetIndex]->Checked = true;
  buttons[CurrentPresetIndex]->OnClick = saved;
  if (mainView()) mainView()->SetDisplayCategory(PresetCategory(CurrentPresetIndex));
  ApplyChartDisplaySettings();
}

}  // namespace kovren
