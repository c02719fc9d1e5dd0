// SaveSettings: the settings block file and the written keys of
// Pelagrin.ini, in the order of the sections and keys. The keys are set in
// memory and the file is replaced once with its whole new content, so a
// crash during a save leaves either the old or the new file.
#include <exception>
#include <utility>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"

namespace kovren {

namespace {

SaveSettingsHooks& Hooks() {
  static SaveSettingsHooks hooks;
  return hooks;
}

bool saving = false;
bool reportedUnconfigured = false;
bool blockWriteFailing = false;

class SectionWriter {
 public:
  SectionWriter(util::TMemIniFile& ini, const char* section) : ini_(ini), section_(section) {}

  std::string key(const char* name, int n) const { return util::Format(name, n); }
  void integer(const std::string& k, int32_t v) { ini_.WriteInteger(section_, k, v); }
  void boolean(const std::string& k, bool v) { ini_.WriteBool(section_, k, v); }
  void real(const std::string& k, double v) { ini_.WriteFloat(section_, k, v); }
  void date(const std::string& k, double v) { ini_.WriteDateTime(section_, k, v); }
  void string(const std::string& k, const std::string& v) { ini_.WriteString(section_, k, v); }
  void flags(const std::string& k, const bool* f, int count) {
    std::string v(static_cast<size_t>(count), '0');
    for (int i = 0; i < count; ++i)
      if (f[i]) v[static_cast<size_t>(i)] = '1';
    ini_.WriteString(section_, k, v);
  }

 private:
  util::TMemIniFile& ini_;
  const char* section_;
};

void WriteShipData(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "ShipData");
  w.integer("ais_active", s.ais_active);
  w.integer("language", s.language);
  w.integer("ais_persons", s.ais_persons);
  w.real("distance_odometer", s.distance_odometer);
}

void WriteSelectedChartDbs(util::TMemIniFile& ini) {
  if (!Hooks().chartDatabaseList) return;
  SectionWriter w(ini, "SelectedChartDBs");
  for (const ChartDatabaseListItem& item : Hooks().chartDatabaseList()) {
    const std::string k = ChartDatabaseKey(item.text);
    // A name that cannot be a key (empty, holding "=" or a line break, or
    // read back as a section or a comment) is left out.
    const std::string trimmed = util::Trim(k);
    if (trimmed.empty() || trimmed[0] == '[' || trimmed[0] == ';' ||
        k.find_first_of("=\r\n") != std::string::npos)
      continue;
    w.boolean(k, item.checked);
  }
}

void WriteMenuSetup(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "MenuSetup");
  for (int n = 1; n <= kChartSetCount; ++n) w.boolean(w.key("chartset_%d", n), s.chartset[n]);
  w.boolean("hints", s.hints);
  w.integer("user_res", s.user_res);
  w.integer("user_chart", s.user_chart);
  for (int n = 1; n <= 4; ++n) w.flags(w.key("show_%d", n), s.show[n - 1], kShowFlagCount);
  w.flags("show_std", s.show[kShowStdIndex], kShowFlagCount);
  w.integer("boat_off", s.boat_off);
  w.integer("boat_sens", s.boat_sens);
  w.integer("boat_vector", s.boat_vector);
  w.boolean("shipsign", s.shipsign);
  w.boolean("shipoutline", s.shipoutline);
  w.boolean("curved_vector", s.curved_vector);
  w.integer("ais_range", s.ais_range);
  w.integer("ais_track", s.ais_track);
  w.integer("ais_lost", s.ais_lost);
  w.integer("ais_track_del", s.ais_track_del);
  w.boolean("ais_hideB", s.ais_hideB);
  w.boolean("targets_show_aton", s.targets_show_aton);
  w.boolean("targets_show_sart", s.targets_show_sart);
  w.boolean("targets_show_sarair", s.targets_show_sarair);
  w.boolean("targets_show_name", s.targets_show_name);
  w.boolean("targets_show_relcrs", s.targets_show_relcrs);
  w.boolean("targets_cpa_pos_all", s.targets_cpa_pos_all);
  w.boolean("rt_activate", s.rt_activate);
  w.integer("safe_fwd", s.safe_fwd);
  w.integer("safe_sector", s.safe_sector);
  w.integer("auto_safe_haz", s.auto_safe_haz);
  w.integer("cpa_time", s.cpa_time);
  w.integer("time_zone", s.time_zone);
  w.integer("cpa_dist", s.cpa_dist);
  w.integer("user_safe", s.user_safe);
  w.integer("wol_dist", s.wol_dist);
  w.integer("safety", s.safety);
  w.integer("safety_depth", s.safety_depth);
  w.integer("agnd_highlight", s.agnd_highlight);
  w.integer("route_highlight", s.route_highlight);
  w.boolean("ais_alarm_cpa", s.ais_alarm_cpa);
  w.boolean("radar_multicol", s.radar_multicol);
  w.boolean("alarm_gps", s.alarm_gps);
  w.boolean("alarm_wp", s.alarm_wp);
  w.boolean("ag_world", s.ag_world);
  w.boolean("alarm_resare", s.alarm_resare);
  w.boolean("alarm_caution", s.alarm_caution);
  w.boolean("ais_lost_alarm", s.ais_lost_alarm);
  w.boolean("ais_show_cpa", s.ais_show_cpa);
  w.boolean("alarm_posdanger", s.alarm_posdanger);
  w.boolean("wheel_zoom", s.wheel_zoom);
  w.boolean("warning_special", s.warning_special);
  w.boolean("warning_navhazards", s.warning_navhazards);
  w.boolean("warning_repeat_60s", s.warning_repeat_60s);
  // A failure with one of the two masks skips that key only.
  try {
    w.string("nt_sel_area", EncodeLetterMask(NavtexAreaSelection, kNavtexMaskFlags));
  } catch (const std::exception&) {
  }
  try {
    w.string("nt_sel_type", EncodeLetterMask(NavtexTypeSelection, kNavtexMaskFlags));
  } catch (const std::exception&) {
  }
}

void WriteDialogs(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "Dialogs");
  w.date("copy_after", s.copy_after);
  w.date("obj_sel_from", s.obj_sel_from);
  w.date("obj_sel_to", s.obj_sel_to);
  w.date("obj_sel_after", s.obj_sel_after);
  w.boolean("obj_sel_fixed", s.obj_sel_fixed);
  w.boolean("obj_show_date", s.obj_show_date);
  w.boolean("symb_show", s.symb_show);
  w.boolean("line_show", s.line_show);
  w.integer("obj_sel_color", s.obj_sel_color);
  w.integer("symb_btn", s.symb_btn);
  for (int n = 1; n <= kSymbolButtonCount; ++n) w.integer(w.key("symb_imsge_%d", n), s.symb_imsge[n]);
  w.date("trk_sel_from", s.trk_sel_from);
  w.date("trk_sel_to", s.trk_sel_to);
  w.date("trk_sel_after", s.trk_sel_after);
  w.boolean("ship_pos2_show", s.ship_pos2_show);
  w.boolean("ship_pos_swap", s.ship_pos_swap);
  w.integer("wp_t_eta", s.wp_t_eta);
  w.boolean("wp_eta_curr", s.wp_eta_curr);
  w.integer("pres_mode", s.pres_mode);
}

void WriteSetup(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "Setup");
  w.integer("draught", s.draught);
  w.integer("alarm_volume", s.alarm_volume);
  w.boolean("alarm_ag", s.alarm_ag);
  w.boolean("info_lane", s.info_lane);
  w.boolean("radar_hicol", s.radar_hicol);
  w.integer("radar_head", s.radar_head);
  w.integer("radar_head2", s.radar_head2);
  w.integer("radar_range", s.radar_range);
  w.integer("radar_range2", s.radar_range2);
  w.integer("radar_transp", s.radar_transp);
  w.integer("radar_select", s.radar_select);
  w.integer("radar_select2", s.radar_select2);
  w.integer("wp_spd_std", s.wp_spd_std);
  w.integer("wp_index_std", s.wp_index_std);
  w.integer("wp_turn_std", s.wp_turn_std);
  w.integer("conning", StoredConningBits(s.conning));
  w.integer("radar_cursor2", s.radar_cursor2);
  w.flags("navtex_stations", s.navtex_stations, kNavtexStationCount);
  w.real("track_select_last_num_days", s.track_select_last_num_days);
  w.boolean("ttd_corr_is_target_num", s.ttd_corr_is_target_num);
  w.boolean("show_ass_tgt_as_ais", s.show_ass_tgt_as_ais);
}

void WriteAnchorGuard(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "AnchorGuard");
  w.integer("anchor_mode", s.anchor_mode);
  w.integer("anchor_range", s.anchor_range);
  w.real("anchor_N", nrm2deg(s.anchorPos.y));
  w.real("anchor_E", nrm2deg(s.anchorPos.x));
  w.boolean("anchor_up", s.anchor_up);
}

void WriteOptions(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "Options");
  w.boolean("always_show_safe_hazards", s.always_show_safe_hazards);
  w.boolean("alarm_sound_pc", s.alarm_sound_pc);
  w.boolean("alarm_sound_monitor", s.alarm_sound_monitor);
  w.boolean("alarm_sound_keyboard", s.alarm_sound_keyboard);
  w.boolean("ais_track_line", s.ais_track_line);
  w.boolean("ais_alarm_watch", s.ais_alarm_watch);
  w.boolean("ais_multiport_input", s.ais_multiport_input);
  w.integer("ais_vessel_watch", s.ais_vessel_watch);
  w.boolean("route_check_remove_duplicates", s.route_check_remove_duplicates);
  w.boolean("show_bearing_cpa", s.show_bearing_cpa);
  w.string("latest_chart_load_path", s.latest_chart_load_path);
  w.string("latest_aio_load_path", s.latest_aio_load_path);
  w.boolean("disable_chart_update_monitor", s.disable_chart_update_monitor);
  if (SettingsContext.mainWindowExists) {
    w.boolean("show_all_routes_edit", s.show_all_routes_edit);
    w.boolean("show_all_routes_select", s.show_all_routes_select);
  }
}

void WriteInfo(util::TMemIniFile& ini) {
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "Info");
  w.string("Brisca", kProgramVersionText);
  w.string("Z-Eza SDK", s.chartKernelVersion);
  w.string("Navtor SDK", s.navtorSdkVersion);
  w.integer("last_sel_r1_route", s.last_sel_r1_route);
  w.boolean("last_sel_r1_wptour", s.last_sel_r1_wptour);
}

void WriteReports(util::TMemIniFile& ini) {
  if (!SettingsContext.reportFormExists) return;
  const Settings_typ& s = Settings;
  SectionWriter w(ini, "Reports");
  w.string("charts_report_last_db_name", s.charts_report_last_db_name);
  w.boolean("charts_report_official_only", s.charts_report_official_only);
  w.boolean("charts_report_all_scales", s.charts_report_all_scales);
}

}  // namespace

void SetSaveSettingsHooks(SaveSettingsHooks hooks) { Hooks() = std::move(hooks); }

std::string ChartDatabaseKey(const std::string& itemText) {
  std::string k = util::Trim(itemText.substr(0, itemText.find('[')));
  return k.empty() ? itemText : k;
}

bool WriteMainSettingsFile(const std::string& path, std::string* error) {
  util::TMemIniFile ini(path);
  try {
    WriteShipData(ini);
    WriteSelectedChartDbs(ini);
    WriteMenuSetup(ini);
    WriteDialogs(ini);
    WriteSetup(ini);
    WriteAnchorGuard(ini);
    WriteOptions(ini);
    WriteInfo(ini);
    WriteReports(ini);
    ini.UpdateFile();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

SaveSettingsResult SaveSettings(bool restoreSystemColours) {
  SaveSettingsResult result;
  if (!StartupComplete || saving) return result;
  if (Settings.mmsi == kDefaultMmsi) {
    // The block was never configured: saving it would store a block that
    // every later start takes for a configured one.
    if (!reportedUnconfigured) {
      reportedUnconfigured = true;
      ShowShellMessage(
          "The settings are not saved: the ship's MMSI is not configured (run Setup).",
          "Warning !", kMbIconWarning | kMbTopmost | kMbTaskModal);
    }
    return result;
  }
  saving = true;
  result.ran = true;
  const SaveSettingsHooks& hooks = Hooks();

  if (hooks.takeSnapshot) hooks.takeSnapshot();
  SettingsToBlock(SettingsBlock);
  std::string error;
  result.blockWritten = SaveSettingsBlock(SettingsBlock, SettingsBlockPath(), &error);
  if (!result.blockWritten && !blockWriteFailing)
    ShowShellMessage("The settings block file could not be written: " + error,
                     "Warning !", kMbIconWarning | kMbTopmost | kMbTaskModal);
  blockWriteFailing = !result.blockWritten;

  std::string iniError;
  result.iniWritten = WriteMainSettingsFile(MainSettingsPath(), &iniError);
  if (!result.iniWritten) {
    util::OutputDebugString("<SaveSettings> " + iniError);
    ShowShellMessage("If message is persistent call Support!", ".ini file write Error !",
                     kMbIconWarning | kMbTopmost | kMbTaskModal);
  }
  saving = false;

  if (hooks.saveBearingList) hooks.saveBearingList();
  if (hooks.saveDisplayPresets) hooks.saveDisplayPresets();
  if (restoreSystemColours && hooks.restoreSystemColours) hooks.restoreSystemColours();
  return result;
}

}  // namespace kovren
