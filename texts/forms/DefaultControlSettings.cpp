// The default command of the settings window: the main window's operator
// controls back to their standard values, the tools and dialogs in use
// closed, the standard display category, the S-52 presentation at x1.0, a
// set of display configuration values, a default scale, route 1 selected
// again. It runs while the main chart view is held in its update state.
#include <cmath>
#include <exception>

#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "targets/TargetSelection.h"
#include "texts/forms/NamedControls.h"
#include "texts/forms/TDefaultsWin.h"

namespace kovren {

using namespace vcl;
using namespace namedcontrols;

namespace {

// Display configuration values of the standard state, in the order set.
struct ConfigDefault {
  int id;
  int32_t value;
  bool integer;
};
constexpr ConfigDefault kConfigDefaults[] = {
    {kCfgAccuracySymbols, 0, false},   {kCfgDateDepIndex, 0, true},         {kCfgHighlightDateDependent, 0, false},
    {kCfgFullLightLines, 0, false},    {kCfgHighlightInfo, 0, false},       {kCfgHighlightDocument, 0, false},
    {kCfgUnknownShown, 1, false},      {kCfgScaleMin, 0, false},            {kCfgShallowPattern, 0, false},
    {kCfgDangersShallow, 1, false},    {kCfgFourShades, 0, false},          {kCfgSimplifiedSymbols, 0, false},
    {kCfgPlainBoundaries, 1, false},   {kCfgUpdRevIndex, 0, true},
};

// Viewing groups switched with their descendants (not their ancestors).
void Switch(int32_t group, bool on) {
  TMapViewingGroup& tree = ViewingGroupPresets[CurrentPresetIndex];
  if (on)
    tree.SwitchOn(group, true, false);
  else
    tree.SwitchOff(group, true, false);
}

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

uint32_t DefaultChartScale(uint32_t currentScale, double distanceNm) {
  if (!(distanceNm > 0) || currentScale == 0) return 0;
  return static_cast<uint32_t>(std::ceil(currentScale * 2.0 * 3.0 / distanceNm * 0.001)) * 1000u;
}

void TDefaultsWin::CheckControl(const char* name, bool on) {
  if (auto* box = dynamic_cast<TCheckBox*>(MainControl(name))) box->Checked = on;
}

void TDefaultsWin::SelectInList(const char* name, int index, bool event) {
  auto* box = dynamic_cast<TComboBox*>(MainControl(name));
  if (!box) return;
  box->ItemIndex = index;
  if (event) RunListEvent(box);
}

void TDefaultsWin::ButtonsDown(const char* a, const char* b, bool down) {
  for (const char* name : {a, b})
    if (name) SetButtonDown(MainControl(name), down);
}

void TDefaultsWin::ClickControl(const char* name) { RunClickEvent(MainControl(name)); }

// The standard display category, S-52 at x1.0, the display configuration
// values, north up in true motion and the default scale.
void TDefaultsWin::DefaultDisplay(MapView* view) {
  Switch(10000, true);
  Switch(20000, true);
  Switch(30000, false);
  // The changed groups reach the view with the settings applied at the end.
  view->SetDisplayCategory(1);
  if (auto* ud = dynamic_cast<TUpDown*>(MainControl("udXfact"))) ud->Position = 10;
  if (hooks.setS52Magnification) hooks.setS52Magnification(10);
  ButtonsDown("btnS52", nullptr, true);
  ClickControl("btnS52");
  Call(hooks.resetSupplementary);
  if (CurrentMapConfig) {
    for (const ConfigDefault& d : kConfigDefaults) {
      if (d.integer)
        CurrentMapConfig->SetInt(d.id, d.value);
      else
        CurrentMapConfig->SetBool(d.id, d.value != 0);
    }
  }
  Switch(1100, true);
  Switch(1200, false);
  if (CurrentMapConfig) {
    CurrentMapConfig->SetBool(kCfgLightsActive, false);
    CurrentMapConfig->SetBool(kCfgLightsLeadSectors, false);
  }
  SettingsBlock.panel.dispmode = 0;
  SelectInList("DispMode2", 0, false);
  SelectInList("DispMode", 0, true);
  int w = 0, h = 0;
  if (hooks.chartBox && hooks.chartBox(&w, &h)) {
    const bool wide = ScreenWidth > ScreenHeight;
    const POINT a = wide ? POINT{w / 2, 0} : POINT{0, h / 2};
    const POINT b = wide ? POINT{w / 2, h} : POINT{w, h / 2};
    GeoPoint ga{}, gb{};
    if (ScreenToGeo(view, a, &ga) && ScreenToGeo(view, b, &gb)) {
      double d = 0;
      InvPosComputation_f(gb, ga, &d);
      // A line of no length (a chart box of no size) keeps the scale.
      if (uint32_t scale = DefaultChartScale(static_cast<uint32_t>(view->GetScale()), d)) view->SetScale(scale, 0);
    }
  }
}

// The own ship symbol's offset and sensitivity, following the ship, the
// mariner objects shown, editing ended and route 1 active again.
void TDefaultsWin::DefaultShipAndObjects() {
  Settings.boat_off = 5;
  if (auto* bar = dynamic_cast<TTrackBar*>(MainControl("tbBoatOff"))) bar->Position = 5;
  Settings.boat_sens = 5;
  if (auto* bar = dynamic_cast<TTrackBar*>(MainControl("tbBoatSens"))) bar->Position = 5;
  if (hooks.positionKnown && hooks.positionKnown()) Call(hooks.followOwnShip);
  Call(hooks.resetWindow);
  // Mariner objects: all kinds, colour 8.
  Settings.obj_sel_fixed = true;
  Settings.symb_show = true;
  Settings.line_show = true;
  Settings.obj_sel_color = 8;
  ButtonsDown("SymbolBtn", "SymbolBtn2", true);
  if (ActiveRoute && ActiveRoute->state > 1)
    Call(hooks.finishRoute);
  else if (hooks.lineBeingEdited && hooks.lineBeingEdited())
    Call(hooks.finishLine);
  if (ActiveRoute != &PrimaryRoute) Call(hooks.selectRoute1);
  if (ActiveRoute && ActiveRoute->number == 0) Call(hooks.reselectStoredRoute1);
}

// Past tracks of the last half day with 30-minute time marks, the look
// ahead, every danger and route highlighted, queries and tools closed.
void TDefaultsWin::DefaultTracksAndHighlights(MapView* view) {
  Settings.track_select_last_num_days = 0.5;
  TrackDialogBlock_typ& t = SettingsBlock.trackDialog;
  t.spanMode = 0;
  t.namesShown = 0;
  t.timeMarksShown = 1;
  t.secondaryVisible = 0;
  t.trackToRoute = 0;
  t.timeMarkInterval = 3;
  ButtonsDown("TrackBtn", "TrackBtn2", true);
  Settings.safe_fwd = 8;
  SelectInList("cbFwd", 8, true);
  Settings.agnd_highlight = -1;
  Settings.route_highlight = -1;
  Settings.routeHighlightSwitch = true;
  Call(hooks.clearHighlightNotices);
  HighlightStep(false);
  SelectedTargetIndex = -1;
  view->SetHighlightedObject(nullptr, true);
  Call(hooks.endQuery);
  Call(hooks.stopChartLoader);
  Call(hooks.hideManualUpdate);
}

// The navigational hazard warning, the own ship vector, the target
// presentation and the short warning repeat.
void TDefaultsWin::DefaultTargetsAndWarnings() {
  Settings.warning_navhazards = false;
  CheckControl("ckNavHazWarn", false);
  ClickControl("ckNavHazWarn");
  Settings.boat_vector = 5;
  SelectInList("cbBoatVector", 5, true);
  Settings.targets_show_relcrs = false;
  Call(hooks.relativeVectorsOff);
  CheckControl("ckAisRelCrs", false);
  ClickControl("ckAisRelCrs");
  Settings.show_ass_tgt_as_ais = true;
  CheckControl("ckAssRadarShow", true);
  Settings.ais_active = 4;
  SelectInList("cmbAisActive", 4, false);
  Settings.ais_range = 2;
  SelectInList("cmbAisRange", 2, true);
  SelectInList("cmbAisActive", 4, true);
  Settings.targets_show_aton = true;
  CheckControl("ckShowAtoN", true);
  Settings.targets_show_sart = true;
  CheckControl("ckShowSART", true);
  Settings.ais_track = 0;
  SelectInList("cmbAisTrack", 0, true);
  Settings.ais_lost = 0;
  SelectInList("cmbAisLost", 0, true);
  Settings.shipoutline = false;
  CheckControl("ckShipoutline", false);
  Settings.warning_repeat_60s = true;
  CheckControl("ckShortWarnInterval", true);
}

void TDefaultsWin::btnSetDefaultClick(TObject*) {
  MapView* view = hooks.mainView ? hooks.mainView() : nullptr;
  if (!hooks.mainWindow || !hooks.mainWindow() || !view) return;
  view->BeginUpdate();
  try {
    Hide();
    Call(hooks.leaveScreenTest);
    DefaultDisplay(view);
    DefaultShipAndObjects();
    DefaultTracksAndHighlights(view);
    DefaultTargetsAndWarnings();
    Call(hooks.sendBrightness);
    if (hooks.applySettings) hooks.applySettings(1);
    Hide();
  } catch (const std::exception& e) {
    util::OutputDebugString(util::Format("<TDefaultsWin::btnSetDefaultClick> %s", e.what()));
  }
  view->EndUpdate(false);
}

}  // namespace kovren
