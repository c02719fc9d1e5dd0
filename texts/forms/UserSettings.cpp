/*
 * Moves the operator's settings between memory and an INI file by walking one constant table. A
 * row ties a section and key to the address of a field in the globals Settings or SettingsBlock,
 * to the field's width and to an action on the main window's controls. A save reads the field at
 * its width and writes it as text. A load takes the text, limits list indexes, stores the value,
 * reads it back and passes that to the controls. Table order is part of the behaviour, because
 * some control actions use settings or lists that earlier rows have filled.
 */
#include "texts/forms/UserSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "texts/forms/NamedControls.h"

namespace kovren {

using namespace vcl;
using namespace namedcontrols;

namespace {

using F = UserForm;
using S = UserStore;
using L = UserOnLoad;

// The lambda captures nothing, so it converts to the plain function pointer of
// UserSettingRow::setting. The address leaves here as void*, which drops the type: the store value
// in the same row must name the field's real type, or reads and stores touch the wrong number of
// bytes.
#define KOVREN_SET(field) [] { return static_cast<void*>(&Settings.field); }
// The settings block is packed: its fields are read and stored through
// typed pointers here, which is sound only for a field aligned for its type.
#define KOVREN_BLOCK(field)                                                                   \
  [] {                                                                                        \
    static_assert(offsetof(SettingsBlock_typ, field) % alignof(decltype(SettingsBlock.field)) == 0 && \
                      alignof(decltype(SettingsBlock.field)) <= alignof(SettingsBlock_typ),   \
                  "a settings block field of this table is not aligned for its type");       \
    return static_cast<void*>(&SettingsBlock.field);                                          \
  }

// The keys of ShipData, MenuSetup, Dialogs, Setup and Options are those of
// the main settings file; DtaExtras holds what only the settings block keeps.
const UserSettingRow kRows[] = {
    {"ShipData", "ais_active", F::Int, S::I16, KOVREN_SET(ais_active), L::ComboLater, "cmbAisActive"},
    {"ShipData", "language", F::Int, S::I32, KOVREN_SET(language), L::ComboEvent, "cmbLanguage"},
    {"MenuSetup", "hints", F::OnOff, S::Bool, KOVREN_SET(hints), L::CheckEvent, "ckHints"},
    {"MenuSetup", "user_res", F::Int, S::U8, KOVREN_SET(user_res), L::Magnification, "udXfact", "edXfact"},
    {"MenuSetup", "boat_off", F::Int, S::I32, KOVREN_SET(boat_off), L::Track, "tbBoatOff"},
    {"MenuSetup", "boat_sens", F::Int, S::I32, KOVREN_SET(boat_sens), L::Track, "tbBoatSens"},
    {"MenuSetup", "boat_vector", F::Int, S::I16, KOVREN_SET(boat_vector), L::ComboEvent, "cbBoatVector"},
    {"MenuSetup", "shipsign", F::OnOff, S::Bool, KOVREN_SET(shipsign), L::Check, "ckShipsign"},
    {"MenuSetup", "shipoutline", F::OnOff, S::Bool, KOVREN_SET(shipoutline), L::Check, "ckShipoutline"},
    {"MenuSetup", "curved_vector", F::OnOff, S::Bool, KOVREN_SET(curved_vector), L::Check, "ckCurvedVector"},
    {"MenuSetup", "ais_range", F::Int, S::I16, KOVREN_SET(ais_range), L::ComboThenLater, "cmbAisRange"},
    {"MenuSetup", "ais_track", F::Int, S::I16, KOVREN_SET(ais_track), L::ComboEvent, "cmbAisTrack"},
    {"MenuSetup", "ais_lost", F::Int, S::I16, KOVREN_SET(ais_lost), L::ComboEvent, "cmbAisLost"},
    {"MenuSetup", "ais_hideB", F::OnOff, S::Bool, KOVREN_SET(ais_hideB), L::CheckEvent, "ckAisClassB"},
    {"MenuSetup", "targets_show_aton", F::OnOff, S::Bool, KOVREN_SET(targets_show_aton), L::Check, "ckShowAtoN"},
    {"MenuSetup", "targets_show_sart", F::OnOff, S::Bool, KOVREN_SET(targets_show_sart), L::Check, "ckShowSART"},
    {"MenuSetup", "targets_show_sarair", F::OnOff, S::Bool, KOVREN_SET(targets_show_sarair), L::Check,
     "ckShowAisSarAir"},
    {"MenuSetup", "targets_show_name", F::OnOff, S::Bool, KOVREN_SET(targets_show_name), L::Check, "ckTargetNames"},
    {"MenuSetup", "targets_show_relcrs", F::OnOff, S::Bool, KOVREN_SET(targets_show_relcrs), L::CheckEvent,
     "ckAisRelCrs"},
    {"MenuSetup", "targets_cpa_pos_all", F::OnOff, S::Bool, KOVREN_SET(targets_cpa_pos_all)},
    {"MenuSetup", "ais_show_cpa", F::OnOff, S::Bool, KOVREN_SET(ais_show_cpa), L::CpaPosition, "cmbCpaPos"},
    {"MenuSetup", "rt_activate", F::OnOff, S::Bool, KOVREN_SET(rt_activate), L::Check, "ckRouteActivate"},
    {"MenuSetup", "safe_fwd", F::Int, S::I16, KOVREN_SET(safe_fwd), L::ComboEvent, "cbFwd"},
    {"MenuSetup", "safe_sector", F::Int, S::I16, KOVREN_SET(safe_sector), L::ComboEvent, "cbSector"},
    {"MenuSetup", "auto_safe_haz", F::Int, S::U8, KOVREN_SET(auto_safe_haz), L::NonZeroCheck, "ckSafeHazards"},
    {"MenuSetup", "agnd_highlight", F::Int, S::I32, KOVREN_SET(agnd_highlight)},
    {"MenuSetup", "route_highlight", F::Int, S::I32, KOVREN_SET(route_highlight)},
    {"MenuSetup", "route_highlight_always", F::OnOff, S::Bool, KOVREN_SET(routeHighlightSwitch), L::HighlightStep},
    {"MenuSetup", "alarm_wp", F::OnOff, S::Bool, KOVREN_SET(alarm_wp), L::Check, "ckAlarmWp"},
    {"MenuSetup", "ag_world", F::OnOff, S::Bool, KOVREN_SET(ag_world), L::Check, "ckWorldCheck"},
    {"MenuSetup", "wheel_zoom", F::OnOff, S::Bool, KOVREN_SET(wheel_zoom), L::Check, "ckScrollWheel"},
    {"MenuSetup", "warning_special", F::OnOff, S::Bool, KOVREN_SET(warning_special), L::CheckEvent, "ckSpesAreWarn"},
    {"MenuSetup", "warning_navhazards", F::OnOff, S::Bool, KOVREN_SET(warning_navhazards), L::CheckEvent,
     "ckNavHazWarn"},
    {"MenuSetup", "warning_repeat_60s", F::OnOff, S::Bool, KOVREN_SET(warning_repeat_60s), L::Check,
     "ckShortWarnInterval"},
    {"Dialogs", "obj_sel_fixed", F::OnOff, S::Bool, KOVREN_SET(obj_sel_fixed)},
    {"Dialogs", "obj_show_date", F::OnOff, S::Bool, KOVREN_SET(obj_show_date)},
    {"Dialogs", "symb_show", F::OnOff, S::Bool, KOVREN_SET(symb_show)},
    {"Dialogs", "line_show", F::OnOff, S::Bool, KOVREN_SET(line_show)},
    {"Dialogs", "obj_sel_color", F::Int, S::I32, KOVREN_SET(obj_sel_color)},
    {"Dialogs", "ship_pos2_show", F::OnOff, S::Bool, KOVREN_SET(ship_pos2_show)},
    {"Dialogs", "wp_eta_curr", F::OnOff, S::Bool, KOVREN_SET(wp_eta_curr), L::Event, "btnWpSpd"},
    {"Dialogs", "pres_mode", F::Int, S::U8, KOVREN_SET(pres_mode)},
    {"Setup", "info_lane", F::OnOff, S::Bool, KOVREN_SET(info_lane)},
    {"Setup", "track_select_last_num_days", F::Real, S::Real, KOVREN_SET(track_select_last_num_days)},
    {"Setup", "show_ass_tgt_as_ais", F::OnOff, S::Bool, KOVREN_SET(show_ass_tgt_as_ais), L::Check, "ckAssRadarShow"},
    {"Options", "show_all_routes_edit", F::OnOff, S::Bool, KOVREN_SET(show_all_routes_edit)},
    {"Options", "show_all_routes_select", F::OnOff, S::Bool, KOVREN_SET(show_all_routes_select)},
    {"DtaExtras", "trk_sel_fixed", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.spanMode)},
    {"DtaExtras", "trk_show_namedate", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.namesShown)},
    {"DtaExtras", "trk_show_mark", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.timeMarksShown)},
    {"DtaExtras", "trk_show_visible2", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.secondaryVisible)},
    {"DtaExtras", "trk_show_long2", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.secondary12h)},
    {"DtaExtras", "trk_show_mark2", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.secondaryTimeMarks)},
    {"DtaExtras", "track2route", F::OnOff, S::U8, KOVREN_BLOCK(trackDialog.trackToRoute)},
    {"DtaExtras", "trk_show_timestep", F::Int, S::I16, KOVREN_BLOCK(trackDialog.timeMarkInterval)},
    {"DtaExtras", "trk_show_timestep2", F::Int, S::I16, KOVREN_BLOCK(trackDialog.secondaryInterval)},
    {"DtaExtras", "t2r_ud", F::Int, S::I16, KOVREN_BLOCK(trackDialog.conversionTolerance)},
    {"DtaExtras", "nt_all", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.nt_all)},
    {"DtaExtras", "nt_66", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.nt_66)},
    {"DtaExtras", "nt_sel_type", F::Int, S::I32, KOVREN_BLOCK(nt_sel_type)},
    {"DtaExtras", "track_btn_down", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.track_btn_down), L::Buttons, "TrackBtn",
     "TrackBtn2"},
    {"DtaExtras", "symb_btn_down", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.symb_btn_down), L::Buttons, "SymbolBtn",
     "SymbolBtn2"},
    {"DtaExtras", "ais_btn_down", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.ais_btn_down), L::Buttons, "AisBtn",
     "AisBtn2"},
    {"DtaExtras", "arpa1_btn_down", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.arpa1_btn_down), L::Buttons, "Arpa1Btn",
     "Arpa1Btn2"},
    {"DtaExtras", "arpa2_btn_down", F::OnOff, S::U8, KOVREN_BLOCK(mainWindow.arpa2_btn_down), L::Buttons, "Arpa2Btn",
     "Arpa2Btn2"},
    {"DtaExtras", "F1_sel", F::Int, S::U8, KOVREN_BLOCK(panel.F1_sel), L::KeySelection, "cbF1F2", "rbF1"},
    {"DtaExtras", "F2_sel", F::Int, S::U8, KOVREN_BLOCK(panel.F2_sel), L::KeySelection, "cbF1F2", "rbF2"},
    {"DtaExtras", "dispmode", F::Int, S::I8, KOVREN_BLOCK(panel.dispmode), L::DisplayMode, "DispMode", "DispMode2"},
};
// Adding or removing a row stops the build until this number is changed as well.
static_assert(std::size(kRows) == 68);

#undef KOVREN_SET
#undef KOVREN_BLOCK

// Gives null both for a null component and for one of another class, so callers need a single test
// for a control that is missing or of the wrong kind.
template <class T>
T* As(TComponent* c) {
  return dynamic_cast<T*>(c);
}

// A null box is skipped, which lets callers pass the result of As directly.
void SetIndex(TComboBox* box, int64_t index) {
  if (box) box->ItemIndex = static_cast<int>(index);
}

// Runs after the setting is stored, so a control event started here already finds the new value in
// memory. The value is the one read back from the setting, not the raw number from the file.
// laterList names the list whose event was held back by a ComboLater row.
void ApplyToControls(const UserSettingRow& row, int64_t value, const UserSettingsLoadContext& ctx,
                     const char* laterList) {
  // The name is tested before the call because the callback takes a std::string, which must not be
  // built from a null pointer. An empty callback also gives null.
  auto find = [&](const char* name) -> TComponent* { return name && ctx.control ? ctx.control(name) : nullptr; };
  TComponent* c = find(row.control);
  switch (row.onLoad) {
    case L::None:
    case L::HighlightStep: break;
    case L::Check:
    case L::CheckEvent:
      if (auto* box = As<TCheckBox>(c)) box->Checked = value != 0;
      // The event is run even if the box already had this state, where the assignment above is no
      // change.
      if (row.onLoad == L::CheckEvent) RunClickEvent(c);
      break;
    case L::NonZeroCheck:
      if (auto* box = As<TCheckBox>(c)) box->Checked = value != 0;
      break;
    case L::Combo:
    // No event is run here for ais_active. Its list keeps the index until the ais_range row,
    // further down the table, runs the event for it.
    case L::ComboLater: SetIndex(As<TComboBox>(c), value); break;
    case L::ComboEvent:
      SetIndex(As<TComboBox>(c), value);
      RunListEvent(As<TComboBox>(c));
      break;
    // The list's own event comes first and the held-back one second, so the second runs with both
    // ais_active and ais_range stored and both lists set.
    case L::ComboThenLater:
      SetIndex(As<TComboBox>(c), value);
      RunListEvent(As<TComboBox>(c));
      RunListEvent(As<TComboBox>(find(laterList)));
      break;
    case L::Track:
      if (auto* bar = As<TTrackBar>(c)) bar->Position = static_cast<int>(value);
      break;
    // The value counts tenths: 15 puts the up-down at 15 and shows "x1.5" in the edit.
    case L::Magnification:
      if (auto* ud = As<TUpDown>(c)) ud->Position = static_cast<short>(value);
      if (auto* edit = As<TEdit>(find(row.control2))) edit->Text = util::Format("x%.1f", value * 0.1);
      break;
    case L::Buttons:
      SetButtonDown(c, value != 0);
      SetButtonDown(find(row.control2), value != 0);
      break;
    // The index comes from two settings and the passed value is not used. The targets_cpa_pos_all
    // row stands before ais_show_cpa in the table, so both are loaded by now. With all = 1 and
    // show = 0 the index is 2, with 0 and 1 it is 1.
    case L::CpaPosition:
      SetIndex(As<TComboBox>(c), Settings.targets_cpa_pos_all ? 2 : (Settings.ais_show_cpa ? 1 : 0));
      break;
    case L::Event: RunClickEvent(c); break;
    // F1_sel and F2_sel share one list, and the radio button tells which of them it shows at the
    // moment. While rbF2 is checked, the F1_sel row changes its setting and leaves the list alone.
    case L::KeySelection:
      if (auto* rb = As<TRadioButton>(find(row.control2)); rb && rb->Checked) SetIndex(As<TComboBox>(c), value);
      break;
    // Both lists take the index before the event runs, so its handler finds them in agreement.
    case L::DisplayMode:
      SetIndex(As<TComboBox>(c), value);
      SetIndex(As<TComboBox>(find(row.control2)), value);
      RunListEvent(As<TComboBox>(c));
      break;
  }
}

// A list index outside the list of its control goes to the nearest entry:
// a file from another version or edited by hand must not select nothing.
int64_t ClampToList(const UserSettingRow& row, int64_t value, const UserSettingsLoadContext& ctx) {
  // Limits apply where the value itself is a list index. CpaPosition is not among these cases: its
  // value is an on/off flag and its index is worked out later.
  switch (row.onLoad) {
    case L::Combo:
    case L::ComboEvent:
    case L::ComboLater:
    case L::ComboThenLater:
    case L::KeySelection:
    case L::DisplayMode: break;
    default: return value;
  }
  // A row with one of these actions must name a control, because the name is turned into a
  // std::string without a null test.
  auto* box = ctx.control ? As<TComboBox>(ctx.control(row.control)) : nullptr;
  // Without a list, or with an empty one, there is no range to hold the value to. An upper bound
  // of -1 would also break the rule of std::clamp that the low bound is not above the high one.
  if (!box || box->Items->Count == 0) return value;
  // With five entries, 9 becomes 4 and -2 becomes 0.
  return std::clamp<int64_t>(value, 0, box->Items->Count - 1);
}

}  // namespace

std::span<const UserSettingRow> UserSettingRows() { return kRows; }

// Widens by the signedness of the field: the byte 0xFE gives 254 for U8 and -2 for I8.
int64_t ReadUserSetting(const UserSettingRow& row) {
  void* p = row.setting();
  switch (row.store) {
    case S::Bool: return *static_cast<bool*>(p) ? 1 : 0;
    case S::U8: return *static_cast<uint8_t*>(p);
    case S::I8: return *static_cast<int8_t*>(p);
    case S::I16: return *static_cast<int16_t*>(p);
    case S::I32: return *static_cast<int32_t*>(p);
    // The fraction is lost here, 2.75 gives 2, which is why the save and the load handle real rows
    // through a double pointer instead.
    case S::Real: return static_cast<int64_t>(*static_cast<double*>(p));
  }
  return 0;
}

// Integers keep their low bits: 300 stored as U8 becomes 44, and 255 stored as I8 becomes -1. Bool
// is compared with 0 instead of being cut, so 256 is on although its low byte is 0.
void StoreUserSetting(const UserSettingRow& row, int64_t value) {
  void* p = row.setting();
  switch (row.store) {
    case S::Bool: *static_cast<bool*>(p) = value != 0; break;
    case S::U8: *static_cast<uint8_t*>(p) = static_cast<uint8_t>(value); break;
    case S::I8: *static_cast<int8_t*>(p) = static_cast<int8_t>(value); break;
    case S::I16: *static_cast<int16_t*>(p) = static_cast<int16_t>(value); break;
    case S::I32: *static_cast<int32_t*>(p) = static_cast<int32_t>(value); break;
    case S::Real: *static_cast<double*>(p) = static_cast<double>(value); break;
  }
}

void WriteUserSettings(util::TIniFile& file) {
  for (const UserSettingRow& row : kRows) {
    switch (row.form) {
      // The cast to double* requires a row of form Real to have the store Real too.
      case F::Real: file.WriteFloat(row.section, row.key, *static_cast<double*>(row.setting())); break;
      // An on/off field kept as a byte may hold 5. It is written as "1" and comes back as 1.
      case F::OnOff: file.WriteString(row.section, row.key, ReadUserSetting(row) != 0 ? "1" : "0"); break;
      // The integer stores in the table are at most 32 bits wide, so the cast loses nothing.
      case F::Int: file.WriteInteger(row.section, row.key, static_cast<int32_t>(ReadUserSetting(row))); break;
    }
  }
}

// Finishes one row, including its control events and the after hook, before it starts the next. A
// handler therefore sees the new values of earlier rows and the old values of later ones.
void ReadUserSettings(const util::TIniFile& file, const UserSettingsLoadContext& context, int* presMode) {
  for (const UserSettingRow& row : kRows) {
    if (context.before) context.before(row.key);
    // Real rows go around the limits and the controls, so an onLoad action given to such a row
    // would have no effect.
    if (row.form == F::Real) {
      double* p = static_cast<double*>(row.setting());
      *p = file.ReadFloat(row.section, row.key, *p);
    } else {
      const int64_t current = ReadUserSetting(row);
      // The current value is the default, so a key absent from the file stores the same number
      // again, and its control action still runs.
      const int64_t value = file.ReadInteger(row.section, row.key, static_cast<int32_t>(current));
      // The value is cut to 8 bits as the field would cut it, so 257 is handed over as 1. With a
      // null presMode it is dropped.
      if (std::strcmp(row.key, "pres_mode") == 0) {
        // The presentation is switched by its buttons once the rest is in.
        if (presMode) *presMode = static_cast<int>(static_cast<uint8_t>(value));
      } else {
        // The limit comes before the cut to the field's width. For F1_sel and a list of five
        // entries, 300 becomes 4; cut first, it would be 44.
        StoreUserSetting(row, ClampToList(row, value, context));
        // Reading the setting back makes the controls show what was kept: user_res=300 is stored
        // as 44, and the up-down gets 44.
        ApplyToControls(row, ReadUserSetting(row), context, "cmbAisActive");
      }
    }
    if (context.after) context.after(row.key);
  }
}

std::string UserSettingsFileName(const std::string& chosen) {
  constexpr std::string_view kExt = ".kovcfg";
  // The length test must come first. For "bridge", 6 characters against 7, the subtraction would
  // wrap around and substr would throw.
  if (chosen.size() >= kExt.size() &&
      util::AnsiSameText(std::string_view(chosen).substr(chosen.size() - kExt.size()), kExt))
    return chosen;
  return chosen + std::string(kExt);
}

}  // namespace kovren
