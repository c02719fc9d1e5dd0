// Reading Pelagrin.ini: the sections in their order, the single-key rules
// and the derived values applied afterwards.
#include "shell/MainSettingsFile.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TScreen.h"
#include "platform/zeza/Geodesy.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"

namespace kovren {

SettingsContext_typ SettingsContext;

std::string MainSettingsPath() { return util::ProgramPath("Pelagrin.ini"); }

bool TrackControlAvailable() { return Settings.tc_ap_type != 3; }

namespace {

// Reads the keys of one section; each default is the target's current
// value unless a default is given.
class SectionReader {
 public:
  SectionReader(const util::TIniFile& ini, const char* section) : ini_(ini), section_(section) {}

  std::string key(const char* name, int n) const { return util::Format(name, n); }

  // Integer cut to the target's width.
  template <class T>
  void integer(const std::string& k, T& target) const {
    target = static_cast<T>(ini_.ReadInteger(section_, k, static_cast<int32_t>(target)));
  }
  template <class T>
  void integer(const std::string& k, T& target, int32_t defaultValue) const {
    target = static_cast<T>(ini_.ReadInteger(section_, k, defaultValue));
  }
  int32_t integerValue(const std::string& k, int32_t defaultValue) const {
    return ini_.ReadInteger(section_, k, defaultValue);
  }
  void boolean(const std::string& k, bool& target) const {
    target = ini_.ReadBool(section_, k, target);
  }
  void boolean(const std::string& k, bool& target, bool defaultValue) const {
    target = ini_.ReadBool(section_, k, defaultValue);
  }
  void real(const std::string& k, double& target) const {
    target = ini_.ReadFloat(section_, k, target);
  }
  void date(const std::string& k, double& target) const {
    target = ini_.ReadDateTime(section_, k, target);
  }
  void string(const std::string& k, std::string& target) const {
    target = ini_.ReadString(section_, k, target);
  }
  // A text into a fixed field, cut to the field less its terminating zero.
  template <size_t N>
  void text(const std::string& k, char (&target)[N]) const {
    std::string v = ini_.ReadString(section_, k, std::string(target, strnlen(target, N)));
    size_t n = v.size() < N - 1 ? v.size() : N - 1;
    std::memcpy(target, v.data(), n);
    std::memset(target + n, 0, N - n);
  }
  // "0"/"1" characters, one per flag; characters beyond the text read as 0.
  void flags(const std::string& k, bool* target, int count) const {
    std::string current(static_cast<size_t>(count), '0');
    for (int i = 0; i < count; ++i) current[static_cast<size_t>(i)] = target[i] ? '1' : '0';
    std::string v = ini_.ReadString(section_, k, current);
    for (int i = 0; i < count; ++i)
      target[i] = static_cast<size_t>(i) < v.size() && v[static_cast<size_t>(i)] == '1';
  }
  std::string stringValue(const std::string& k, const std::string& defaultValue) const {
    return ini_.ReadString(section_, k, defaultValue);
  }

 private:
  const util::TIniFile& ini_;
  const char* section_;
};

void SetPortActive(int port) {
  if (port >= 1 && port <= 16) Settings.port_active[port] = true;
}

void ReadNmeaPort(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "NmeaPort");
  for (int n = 1; n <= kSensorEntryCount; ++n) {
    SensorEntry_typ& e = s.sensor[n];
    r.integer(r.key("sensor_port_%d", n), e.port);
    if (e.port == 17) e.port = kIec450PortNumber;
    r.integer(r.key("sensor_id_%d", n), e.id);
    r.text(r.key("sensor_txt_%d", n), e.txt);
    r.integer(r.key("sensor_iec_port_%d", n), e.iecPort);
    std::string sfi = r.stringValue(r.key("sensor_iec_sfi_%d", n), e.iecSfi);
    if (sfi.size() == 6) std::memcpy(e.iecSfi, sfi.c_str(), 7);
    if (e.port != kIec450PortNumber) {
      e.iecPort = 0;
      std::memset(e.iecSfi, 0, sizeof e.iecSfi);
    }
  }
  for (int n = 1; n <= 16; ++n) r.boolean(r.key("port_active_%d", n), s.port_active[n]);
  for (int n = 1; n <= 12; ++n) {
    r.integer(r.key("port_baud_%d", n), s.port_baud[n]);
    r.integer(r.key("port_xmit_%d", n), s.port_xmit[n]);
  }
  for (int n = 1; n <= kNetInputAddressCount; ++n) {
    r.text(r.key("tcp_adr_%d", n), s.tcp_adr[n]);
    r.integer(r.key("tcp_port_%d", n), s.tcp_port[n]);
  }
  s.export_id = r.stringValue("export_id", "");
  s.export_id2 = r.stringValue("export_id2", "");
  r.boolean("conning_ip", s.conning_ip);
  r.integer("port_alarm", s.port_alarm);
  s.targetAssociationMode = s.sensor[8].id == 50;
}

void ReadShipData(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "ShipData");
  r.integer("boat_length", s.boat_length);
  r.integer("boat_width", s.boat_width);
  r.integer("boat_transducer", s.boat_transducer);
  r.integer("boat_height", s.boat_height);
  r.integer("conn_bow", s.conn_bow);
  r.integer("conn_stbd", s.conn_stbd);
  r.integer("conn_height", s.conn_height);
  r.integer("gps_bow1", s.gps_bow1);
  r.integer("gps_stbd1", s.gps_stbd1);
  r.integer("gps_bow2", s.gps_bow2);
  r.integer("gps_stbd2", s.gps_stbd2);
  r.integer("dpt_bow", s.dpt_bow);
  r.integer("radar_bow1", s.radar_bow1);
  r.integer("radar_stbd1", s.radar_stbd1);
  r.integer("radar_bow2", s.radar_bow2);
  r.integer("radar_stbd2", s.radar_stbd2);
  r.integer("anchor_bow", s.anchor_bow);
  r.integer("anchor_stbd", s.anchor_stbd);
  r.integer("screen_size", s.screen_size);
  r.integer("menu_toolbar", s.menu_toolbar, 2);
  r.integer("alarm_com_type", s.alarm_com_type, -1);
  if (s.alarm_com_type == -1) s.alarm_com_type = s.alr_ack_alarm ? 1 : 0;
  r.integer("ais_active", s.ais_active, 8);
  // An index outside the table would read past it: it means "no limit".
  if (s.ais_active < 0 || s.ais_active > 8) s.ais_active = 8;
  s.aisActivationRangeNm = kAisActivationRangesNm[s.ais_active];
  r.text("name", s.name);
  r.integer("mmsi", s.mmsi);
  r.integer("language", s.language);
  r.integer("ais_persons", s.ais_persons);
  s.distance_odometer = ini.ReadFloat("ShipData", "distance_odometer", 0.0);
  bool sounderInTenths = false;
  r.boolean("sounder_set_to_desi", sounderInTenths, false);
  if (!sounderInTenths) s.boat_transducer *= 10;
}

void ReadMenuSetup(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "MenuSetup");
  for (int n = 1; n <= kChartSetCount; ++n) r.boolean(r.key("chartset_%d", n), s.chartset[n]);
  r.boolean("hints", s.hints);
  r.integer("user_res", s.user_res);
  r.integer("user_chart", s.user_chart);
  for (int n = 1; n <= 4; ++n) r.flags(r.key("show_%d", n), s.show[n - 1], kShowFlagCount);
  r.flags("show_std", s.show[kShowStdIndex], kShowFlagCount);
  r.integer("boat_off", s.boat_off);
  r.integer("boat_sens", s.boat_sens);
  r.integer("boat_vector", s.boat_vector);
  r.boolean("shipsign", s.shipsign);
  r.boolean("shipoutline", s.shipoutline);
  r.boolean("curved_vector", s.curved_vector);
  r.integer("ais_range", s.ais_range);
  r.integer("ais_track", s.ais_track);
  r.integer("ais_lost", s.ais_lost);
  r.integer("ais_track_del", s.ais_track_del);
  r.boolean("ais_hideB", s.ais_hideB);
  r.boolean("targets_show_aton", s.targets_show_aton);
  r.boolean("targets_show_sart", s.targets_show_sart);
  r.boolean("targets_show_sarair", s.targets_show_sarair);
  r.boolean("targets_show_name", s.targets_show_name);
  r.boolean("targets_show_relcrs", s.targets_show_relcrs);
  r.boolean("targets_cpa_pos_all", s.targets_cpa_pos_all);
  r.boolean("rt_activate", s.rt_activate, false);
  r.integer("safe_fwd", s.safe_fwd);
  r.integer("safe_sector", s.safe_sector);
  r.integer("auto_safe_haz", s.auto_safe_haz);
  r.integer("cpa_time", s.cpa_time);
  r.integer("time_zone", s.time_zone);
  r.integer("cpa_dist", s.cpa_dist);
  r.boolean("alarm_lane", s.alarm_lane, true);
  // The curved own-ship vector always starts off.
  s.curved_vector = false;
  r.integer("user_safe", s.user_safe);
  r.integer("wol_dist", s.wol_dist);
  r.integer("safety", s.safety);
  r.integer("safety_depth", s.safety_depth, s.safety);
  r.integer("agnd_highlight", s.agnd_highlight);
  r.integer("route_highlight", s.route_highlight);
  s.routeHighlightSwitch = true;
  r.boolean("ais_alarm_cpa", s.ais_alarm_cpa);
  s.ais_alarm_cpa = false;
  r.boolean("radar_multicol", s.radar_multicol);
  r.boolean("alarm_gps", s.alarm_gps);
  r.boolean("alarm_wp", s.alarm_wp);
  s.ag_world = false;
  r.boolean("alarm_resare", s.alarm_resare);
  r.boolean("alarm_caution", s.alarm_caution);
  s.ais_lost_alarm = false;
  r.boolean("ais_show_cpa", s.ais_show_cpa);
  r.boolean("alarm_posdanger", s.alarm_posdanger);
  r.boolean("wheel_zoom", s.wheel_zoom);
  r.boolean("warning_special", s.warning_special);
  r.boolean("warning_navhazards", s.warning_navhazards);
  r.boolean("warning_repeat_60s", s.warning_repeat_60s);
  if (s.alarm_resare || s.alarm_caution || s.alarm_posdanger) {
    s.alarm_resare = s.alarm_caution = s.alarm_posdanger = false;
    ShowShellMessage(
        "PLEASE NOTE THE FOLLOWING ALARM BEHAVIOUR CHANGE:\n\nThe options for adding an audible "
        "alarm to warnings for caution areas, restricted areas and 'possible danger'\nhas been "
        "removed in order to comply with current standards for alarms and warnings. (Check the "
        "'Safe' menu)",
        "Brisca", kMbOk);
  }
  DecodeLetterMask(r.stringValue("nt_sel_area", "0FFFFFFF"), NavtexAreaSelection, true);
  DecodeLetterMask(r.stringValue("nt_sel_type", "0FFFFFFF"), NavtexTypeSelection, true);
  r.boolean("nt_send_zda_rmc", s.nt_send_zda_rmc);
}

void ReadDialogs(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "Dialogs");
  r.date("copy_after", s.copy_after);
  r.date("obj_sel_from", s.obj_sel_from);
  r.date("obj_sel_to", s.obj_sel_to);
  r.date("obj_sel_after", s.obj_sel_after);
  r.boolean("obj_sel_fixed", s.obj_sel_fixed);
  r.boolean("obj_show_date", s.obj_show_date);
  r.boolean("symb_show", s.symb_show);
  r.boolean("line_show", s.line_show);
  r.integer("obj_sel_color", s.obj_sel_color);
  r.integer("symb_btn", s.symb_btn);
  for (int n = 1; n <= kSymbolButtonCount; ++n) {
    r.integer(r.key("symb_imsge_%d", n), s.symb_imsge[n]);
    if (s.symb_imsge[n] > 49) s.symb_imsge[n] = 40;
  }
  r.date("trk_sel_from", s.trk_sel_from);
  r.date("trk_sel_to", s.trk_sel_to);
  r.date("trk_sel_after", s.trk_sel_after);
  r.boolean("ship_pos2_show", s.ship_pos2_show);
  r.boolean("ship_pos_swap", s.ship_pos_swap);
  r.integer("wp_t_eta", s.wp_t_eta);
  r.boolean("wp_eta_curr", s.wp_eta_curr);
  r.boolean("true_radar", s.true_radar);
  r.integer("pres_mode", s.pres_mode);
}

void ReadSetup(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "Setup");
  r.integer("draught", s.draught);
  r.integer("draught_min", s.draught_min);
  r.integer("draught_max", s.draught_max);
  r.integer("safe_depth", s.safe_depth);
  bool draughtInTenths = false;
  r.boolean("draught_set_to_desi", draughtInTenths, false);
  if (!draughtInTenths) {
    s.draught_min = static_cast<int16_t>(s.draught_min * 10);
    s.draught_max = static_cast<int16_t>(s.draught_max * 10);
    s.safe_depth = static_cast<int16_t>(std::ceil(s.draught_max / 10.0));
  }
  r.integer("alarm_volume", s.alarm_volume);
  r.boolean("conning_radar", s.conning_radar);
  r.boolean("alarm_ag", s.alarm_ag);
  r.boolean("info_lane", s.info_lane);
  r.boolean("backward", s.backward);
  r.boolean("HDTalarm", s.HDTalarm);
  r.boolean("remote_silence", s.remote_silence);
  r.boolean("alr_ack_alarm", s.alr_ack_alarm);
  r.boolean("radar_hicol", s.radar_hicol);
  r.integer("radar_head", s.radar_head);
  r.integer("radar_head2", s.radar_head2);
  r.integer("radar_range", s.radar_range);
  r.integer("radar_range2", s.radar_range2);
  r.integer("radar_transp", s.radar_transp);
  r.integer("radar_select", s.radar_select);
  r.integer("radar_select2", s.radar_select2);
  r.integer("wp_spd_std", s.wp_spd_std);
  r.integer("wp_index_std", s.wp_index_std);
  r.integer("wp_turn_std", s.wp_turn_std);
  r.integer("conning", s.conning);
  r.integer("radar_cursor2", s.radar_cursor2);
  r.integer("show_navtex", s.show_navtex);
  r.flags("navtex_stations", s.navtex_stations, kNavtexStationCount);
  r.integer("vdr_port", s.vdr_port, 0);
  r.integer("ins_port", s.ins_port, 0);
  const int insPort = EffectiveInsPort();
  if (insPort >= 1 && insPort <= 12) s.port_active[insPort] = true;
  r.integer("monitor_forward_port", s.monitor_forward_port, 0);
  r.integer("fitness_alarm_port", s.fitness_alarm_port, 0);
  if (s.fitness_alarm_port > 0) SetPortActive(s.fitness_alarm_port);
  r.integer("fitness_alarm_mode", s.fitness_alarm_mode, 0);
  r.integer("tc_ap_type", s.tc_ap_type);
  if (s.tc_ap_type == 2) s.alarm_wp = false;
  r.integer("tc_crs_delta", s.tc_crs_delta);
  r.integer("tc_lane_delta", s.tc_lane_delta);
  r.integer("tc_speed_min", s.tc_speed_min);
  r.integer("tc_spd_std", s.tc_spd_std);
  r.integer("tc_index_std", s.tc_index_std);
  r.integer("tc_turn_std", s.tc_turn_std);
  r.integer("tc_radius_min", s.tc_radius_min);
  r.integer("tc_max_wol", s.tc_max_wol);
  r.integer("tc_rot_max", s.tc_rot_max);
  r.integer("tc_warning", s.tc_warning);
  r.integer("tc_heading_diff", s.tc_heading_diff);
  r.integer("tc_position_diff", s.tc_position_diff);
  r.integer("tc_np5000_update_state", s.tc_np5000_update_state, 0);
  r.boolean("tc_class_AW", s.tc_class_AW, true);
  r.boolean("select_wp_access", s.select_wp_access, false);
  r.boolean("unit_3", s.unit_3, false);
  r.boolean("monitor_alarm", s.monitor_alarm, true);
  r.boolean("alarm_send_remove_alr", s.alarm_send_remove_alr, false);
  r.boolean("alarm_send_added_active_alr", s.alarm_send_added_active_alr, false);
  r.boolean("alarm_set_number_to_type", s.alarm_set_number_to_type, true);
  r.boolean("alarm_send_warnings", s.alarm_send_warnings, false);
  r.boolean("alarm_send_cautions", s.alarm_send_cautions, false);
  r.boolean("alarm_legacy_mode", s.alarm_legacy_mode, true);
  r.boolean("alarm_std_alf_ids", s.alarm_std_alf_ids, false);
  r.boolean("alarm_ignore_alf_mnemonic", s.alarm_ignore_alf_mnemonic, false);
  r.boolean("alarm_receive_ack_silence", s.alarm_receive_ack_silence, false);
  r.boolean("alarm_receive_ack_cat_a_silence", s.alarm_receive_ack_cat_a_silence, false);
  r.boolean("bnwas_tag_in_eve", s.bnwas_tag_in_eve, false);
  if (s.tc_ap_type < 2)
    r.boolean("off_course_alarm_enabled", s.off_course_alarm_enabled, false);
  else
    s.off_course_alarm_enabled = true;
  s.off_course_alarm_limit = static_cast<float>(r.integerValue("off_course_alarm_limit", 900) / 10.0);
  int index = SettingsBlock.trackSelectIndex;
  if (index < 0 || index > 10) index = 0;
  s.track_select_last_num_days =
      ini.ReadFloat("Setup", "track_select_last_num_days", kTrackSelectDays[index]);
  r.integer("route_to_radar_port", s.route_to_radar_port, 15003);
  s.route_to_radar_local_ip = r.stringValue("route_to_radar_local_ip", "0.0.0.0");
  r.integer("udp_from_radar_port", s.udp_from_radar_port, 10028);
  r.boolean("force_rsd_relative_cursor", s.force_rsd_relative_cursor, false);
  r.boolean("track_course_as_cts", s.track_course_as_cts, true);
  s.emri_cts_smooth_distance =
      static_cast<float>(r.integerValue("emri_cts_smooth_distance", 0) / 100.0);
  r.boolean("emri_send_pessd_sog", s.emri_send_pessd_sog, false);
  if (SettingsContext.mainWindowExists)
    s.furuno_net_own_ip = r.stringValue("furuno_net_own_ip", "0.0.0.0");
  r.boolean("ttd_corr_is_target_num", s.ttd_corr_is_target_num);
  r.boolean("show_ass_tgt_as_ais", s.show_ass_tgt_as_ais);
  r.boolean("gps_sets_clock", s.gps_sets_clock, false);
  r.text("tc_station_id", s.tc_station_id);
  r.integer("installation_unit", s.installation_unit, 0);
}

void ReadAnchorGuard(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "AnchorGuard");
  r.integer("anchor_mode", s.anchor_mode);
  if (s.anchor_mode == 1 || s.anchor_mode == 3) s.anchor_mode = 2;
  r.integer("anchor_range", s.anchor_range);
  if (s.anchor_range < 1 || s.anchor_range > 100) s.anchor_range = 1;
  const float lat = static_cast<float>(ini.ReadFloat("AnchorGuard", "anchor_N", nrm2deg(s.anchorPos.y)));
  s.anchorPos.y = deg2nrm(lat);
  const float lon = static_cast<float>(ini.ReadFloat("AnchorGuard", "anchor_E", nrm2deg(s.anchorPos.x)));
  s.anchorPos.x = deg2nrm(lon);
  r.boolean("anchor_up", s.anchor_up);
}

void ReadOptions(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  SectionReader r(ini, "Options");
  r.boolean("export_track_soundings", s.export_track_soundings, false);
  r.boolean("ais_multiport_input", s.ais_multiport_input, false);
  r.boolean("ais_alarm_watch", s.ais_alarm_watch, true);
  r.integer("ais_vessel_watch", s.ais_vessel_watch, 0);
  r.boolean("always_show_safe_hazards", s.always_show_safe_hazards, false);
  r.boolean("alarm_sound_pc", s.alarm_sound_pc, true);
  r.boolean("alarm_sound_monitor", s.alarm_sound_monitor, true);
  r.boolean("alarm_sound_keyboard", s.alarm_sound_keyboard, true);
  if (!s.alarm_sound_pc && !s.alarm_sound_monitor && !s.alarm_sound_keyboard)
    s.alarm_sound_pc = s.alarm_sound_monitor = s.alarm_sound_keyboard = true;
  r.boolean("ais_track_line", s.ais_track_line, true);
  r.boolean("route_check_remove_duplicates", s.route_check_remove_duplicates, false);
  r.boolean("show_bearing_cpa", s.show_bearing_cpa, false);
  const int32_t pkvrPort = r.integerValue("serial_PKVR_port", 0);
  s.serial_PKVR_port = pkvrPort >= 1 ? pkvrPort - 1 : -1;
  if (pkvrPort >= 1) SetPortActive(pkvrPort);
  s.thick_night_sightlines =
      r.integerValue("thick_night_sightlines", s.thick_night_sightlines ? 1 : 0) != 0;
  s.latest_chart_load_path = r.stringValue("latest_chart_load_path", "");
  s.latest_aio_load_path = r.stringValue("latest_aio_load_path", "");
  r.boolean("disable_chart_update_monitor", s.disable_chart_update_monitor, false);
  if (SettingsContext.mainWindowExists) {
    r.integer("ecdis_video_source", s.ecdis_video_source, 4);
    static const char* const kSourceKeys[kVideoSourceCount] = {
        "other_video_source", "other_video_source_2", "other_video_source_3",
        "other_video_source_4"};
    static const char* const kNameKeys[kVideoSourceCount] = {
        "other_video_source_name", "other_video_source_name_2", "other_video_source_name_3",
        "other_video_source_name_4"};
    for (int i = 0; i < kVideoSourceCount; ++i)
      r.integer(kSourceKeys[i], s.other_video_source[i], -1);
    for (int i = 0; i < kVideoSourceCount; ++i) r.string(kNameKeys[i], s.other_video_source_name[i]);
    r.boolean("video_source_alt_protocol", s.video_source_alt_protocol, false);
    r.boolean("show_all_routes_edit", s.show_all_routes_edit);
    r.boolean("show_all_routes_select", s.show_all_routes_select);
    s.tracks_hours_option_value = ini.ReadFloat("Options", "tracks_hours_option_value", 1.0);
    s.name_base_title = r.stringValue("name_base_title", "XName");
    s.name_base_command = r.stringValue("name_base_command", "");
  }
  if (SettingsContext.routePlanningLinkExists) {
    r.string("ruvovaruro_route_folder", s.ruvovaruro_route_folder);
    if (SettingsContext.routePlanningFolderRead) SettingsContext.routePlanningFolderRead(s.ruvovaruro_route_folder);
  }
  r.integer("standby_mode_max_time", s.standby_mode_max_time);
  r.integer("standby_mode_max_speed", s.standby_mode_max_speed, 0);
  r.integer("harbour_mode_max_time", s.harbour_mode_max_time, s.standby_mode_max_time);
  s.harbour_mode_max_speed =
      static_cast<float>(r.integerValue("harbour_mode_max_speed", s.standby_mode_max_speed));
  r.integer("harbour_mode_safety_contour", s.harbour_mode_safety_contour);
  if (s.harbour_mode_safety_contour < 0) s.harbour_mode_safety_contour = 0;
  if (s.harbour_mode_safety_contour > 1000) s.harbour_mode_safety_contour = 1000;
  r.boolean("ecs_mode", s.ecs_mode);
  r.boolean("coastal_ecdis_mode", s.coastal_ecdis_mode);
  if (s.coastal_ecdis_mode) {
    r.integer("coastal_hint_size", s.coastal_hint_size, 18);
    // The application's hints in that size; a size the font refuses
    // leaves the hints as they are.
    try {
      vcl::Screen->HintFont->Size = s.coastal_hint_size;
    } catch (const std::exception& e) {
      util::OutputDebugString(std::string("<ReadMainSettings> coastal_hint_size: ") + e.what());
    }
  }
  r.text("monitor_model_code", s.monitor_model_code);
}

void ReadInterface(const util::TIniFile& ini) {
  Settings_typ& s = Settings;
  for (bool& f : s.routeDrawingFlags) f = false;
  SectionReader(ini, "Interface").boolean("route_draw_recenter_enabled",
                                          s.route_draw_recenter_enabled, false);
}

void ReadInfo(const util::TIniFile& ini) {
  SectionReader r(ini, "Info");
  r.integer("last_sel_r1_route", Settings.last_sel_r1_route);
  r.boolean("last_sel_r1_wptour", Settings.last_sel_r1_wptour);
}

void ReadReports(const util::TIniFile& ini) {
  if (!SettingsContext.reportFormExists) return;
  SectionReader r(ini, "Reports");
  r.string("charts_report_last_db_name", Settings.charts_report_last_db_name);
  r.boolean("charts_report_official_only", Settings.charts_report_official_only);
  r.boolean("charts_report_all_scales", Settings.charts_report_all_scales);
}

template <class T>
void Limit(T& value, int low, int high) {
  if (value < low) value = static_cast<T>(low);
  if (value > high) value = static_cast<T>(high);
}

}  // namespace

bool ReadMainSettings(const std::string& path) {
  try {
    const util::TIniFile ini(path);
    ReadNmeaPort(ini);
    ReadShipData(ini);
    ReadMenuSetup(ini);
    ReadDialogs(ini);
    ReadSetup(ini);
    ReadAnchorGuard(ini);
    ReadOptions(ini);
    ReadInterface(ini);
    ReadInfo(ini);
    ReadReports(ini);
    return true;
  } catch (const std::exception&) {
    ShowShellMessage("Check Pelagrin.ini file !", ".ini file read Error !",
                     kMbIconWarning | kMbTopmost | kMbTaskModal);
    return false;
  }
}

void ApplyDerivedSettings() {
  Settings_typ& s = Settings;
  s.buzzerVolumeLevel = static_cast<int32_t>(s.alarm_volume * 0.0001 + 2);
  Limit(s.wp_spd_std, 5, 500);
  Limit(s.wp_index_std, 0, 100);
  Limit(s.wp_turn_std, 0, 100);
  if (s.tc_ap_type > 3) s.tc_ap_type = 0;
  Limit(s.tc_crs_delta, 5, 60);
  Limit(s.tc_lane_delta, 0, 5);
  Limit(s.tc_speed_min, 0, 5);
  Limit(s.tc_spd_std, 5, 60);
  Limit(s.tc_index_std, 5, 100);
  Limit(s.tc_turn_std, 1, 10);
  Limit(s.tc_radius_min, 1, 100);
  Limit(s.tc_max_wol, 10, 100);
  Limit(s.tc_rot_max, 2, 35);
  Limit(s.tc_warning, 0, s.tc_ap_type >= 2 ? 3 : 4);
  Limit(s.tc_heading_diff, 1, 30);
  Limit(s.tc_position_diff, 1, 100);
  if (s.anchor_range < 1 || s.anchor_range > 100) s.anchor_range = 1;
  if (!TrackControlAvailable()) s.tc_rot_max = 8;
}

void ClampDialogDates() {
  Settings_typ& s = Settings;
  for (double* date : {&s.copy_after, &s.trk_sel_from, &s.trk_sel_to, &s.trk_sel_after, &s.obj_sel_from,
                       &s.obj_sel_to, &s.obj_sel_after})
    if (!(*date >= kEarliestDialogDate && *date <= kLatestDialogDate)) *date = kEarliestDialogDate;
}

}  // namespace kovren
