// Every key of Pelagrin.ini at once, against files checked in beside the
// tests: a file with each key off its default (many beyond their width or
// limits) read into the settings, and a settings set with each written key
// off its default written to a new file. The settings are listed field by
// field here, apart from the reader, so a key read into the wrong field, at
// the wrong width or with a lost correction shows as a changed line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "shell/MainSettingsFile.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/tests/ShellTestSupport.h"

namespace kovren {
namespace {

using testing::ShellTest;

std::string DataPath(const char* name) {
  return std::string(KOVREN_SOURCE_DIR) + "/shell/tests/data/" + name;
}

// The settings as "name=value" lines, one per field (arrays one per
// element), in the order of Settings_typ.
class Dump {
 public:
  void Add(const std::string& name, const std::string& value) { text_ += name + "=" + value + "\n"; }
  void Add(const std::string& name, long long v) { Add(name, std::to_string(v)); }
  void Real(const std::string& name, double v) { Add(name, util::Format("%.17g", v)); }
  void Flags(const std::string& name, const bool* f, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += f[i] ? '1' : '0';
    Add(name, s);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

#define FIELD(f) d.Add(#f, static_cast<long long>(s.f))
#define REAL(f) d.Real(#f, s.f)
#define TEXT(f) d.Add(#f, std::string(s.f))

void DumpNmeaPortAndShipData(const Settings_typ& s, Dump& d) {
  for (int n = 1; n <= kSensorEntryCount; ++n) {
    const SensorEntry_typ& e = s.sensor[n];
    const std::string p = util::Format("sensor[%d].", n);
    d.Add(p + "port", e.port);
    d.Add(p + "id", e.id);
    d.Add(p + "txt", std::string(e.txt));
    d.Add(p + "iecPort", e.iecPort);
    d.Add(p + "iecSfi", std::string(e.iecSfi));
  }
  d.Flags("port_active", s.port_active, 17);
  for (int n = 0; n <= 12; ++n) {
    d.Add(util::Format("port_baud[%d]", n), s.port_baud[n]);
    d.Add(util::Format("port_xmit[%d]", n), s.port_xmit[n]);
  }
  FIELD(port_alarm);
  FIELD(ins_port);
  FIELD(monitor_forward_port);
  FIELD(alarm_com_type);
  FIELD(boat_transducer);
  FIELD(draught);
  FIELD(backward);
  FIELD(tc_ap_type);
  FIELD(remote_silence);
  FIELD(vdr_port);
  FIELD(fitness_alarm_port);
  FIELD(fitness_alarm_mode);
  FIELD(gps_sets_clock);
  FIELD(serial_PKVR_port);
  for (int n = 0; n <= kNetInputAddressCount; ++n) {
    d.Add(util::Format("tcp_adr[%d]", n), std::string(s.tcp_adr[n]));
    d.Add(util::Format("tcp_port[%d]", n), s.tcp_port[n]);
  }
  TEXT(export_id);
  TEXT(export_id2);
  FIELD(conning_ip);
  FIELD(targetAssociationMode);
  for (const auto& [name, v] : std::vector<std::pair<const char*, int16_t>>{
           {"boat_length", s.boat_length}, {"boat_width", s.boat_width}, {"boat_height", s.boat_height},
           {"conn_bow", s.conn_bow}, {"conn_stbd", s.conn_stbd}, {"conn_height", s.conn_height},
           {"gps_bow1", s.gps_bow1}, {"gps_stbd1", s.gps_stbd1}, {"gps_bow2", s.gps_bow2},
           {"gps_stbd2", s.gps_stbd2}, {"dpt_bow", s.dpt_bow}, {"radar_bow1", s.radar_bow1},
           {"radar_stbd1", s.radar_stbd1}, {"radar_bow2", s.radar_bow2}, {"radar_stbd2", s.radar_stbd2}})
    d.Add(name, v);
  FIELD(anchor_bow);
  FIELD(anchor_stbd);
  FIELD(screen_size);
  FIELD(menu_toolbar);
  FIELD(ais_active);
  REAL(aisActivationRangeNm);
  TEXT(name);
  FIELD(mmsi);
  FIELD(language);
  FIELD(ais_persons);
  REAL(distance_odometer);
}

void DumpMenuSetup(const Settings_typ& s, Dump& d) {
  d.Flags("chartset", s.chartset, kChartSetCount + 1);
  FIELD(hints);
  FIELD(user_res);
  FIELD(user_chart);
  for (int i = 0; i < kShowSettingCount; ++i) d.Flags(util::Format("show[%d]", i), s.show[i], kShowFlagCount);
  FIELD(boat_off);
  FIELD(boat_sens);
  FIELD(boat_vector);
  FIELD(shipsign);
  FIELD(shipoutline);
  FIELD(curved_vector);
  FIELD(ais_range);
  FIELD(ais_track);
  FIELD(ais_lost);
  FIELD(ais_track_del);
  FIELD(ais_hideB);
  FIELD(targets_show_aton);
  FIELD(targets_show_sart);
  FIELD(targets_show_sarair);
  FIELD(targets_show_name);
  FIELD(targets_show_relcrs);
  FIELD(targets_cpa_pos_all);
  FIELD(rt_activate);
  FIELD(safe_fwd);
  FIELD(safe_sector);
  FIELD(auto_safe_haz);
  FIELD(cpa_time);
  FIELD(time_zone);
  FIELD(cpa_dist);
  FIELD(alarm_lane);
  FIELD(user_safe);
  FIELD(wol_dist);
  FIELD(safety);
  FIELD(safety_depth);
  FIELD(agnd_highlight);
  FIELD(route_highlight);
  FIELD(routeHighlightSwitch);
  FIELD(ais_alarm_cpa);
  FIELD(radar_multicol);
  FIELD(alarm_gps);
  FIELD(alarm_wp);
  FIELD(ag_world);
  FIELD(alarm_resare);
  FIELD(alarm_caution);
  FIELD(ais_lost_alarm);
  FIELD(ais_show_cpa);
  FIELD(alarm_posdanger);
  FIELD(wheel_zoom);
  FIELD(warning_special);
  FIELD(warning_navhazards);
  FIELD(warning_repeat_60s);
  FIELD(nt_send_zda_rmc);
  d.Flags("NavtexAreaSelection", NavtexAreaSelection, kNavtexMaskFlags);
  d.Flags("NavtexTypeSelection", NavtexTypeSelection, kNavtexMaskFlags);
}

void DumpDialogsAndSetup(const Settings_typ& s, Dump& d) {
  REAL(copy_after);
  REAL(obj_sel_from);
  REAL(obj_sel_to);
  REAL(obj_sel_after);
  FIELD(obj_sel_fixed);
  FIELD(obj_show_date);
  FIELD(symb_show);
  FIELD(line_show);
  FIELD(obj_sel_color);
  FIELD(symb_btn);
  for (int n = 0; n <= kSymbolButtonCount; ++n) d.Add(util::Format("symb_imsge[%d]", n), s.symb_imsge[n]);
  REAL(trk_sel_from);
  REAL(trk_sel_to);
  REAL(trk_sel_after);
  FIELD(ship_pos2_show);
  FIELD(ship_pos_swap);
  FIELD(wp_t_eta);
  FIELD(wp_eta_curr);
  FIELD(true_radar);
  FIELD(pres_mode);

  FIELD(draught_min);
  FIELD(draught_max);
  FIELD(safe_depth);
  FIELD(alarm_volume);
  FIELD(buzzerVolumeLevel);
  FIELD(conning_radar);
  FIELD(alarm_ag);
  FIELD(info_lane);
  FIELD(HDTalarm);
  FIELD(alr_ack_alarm);
  FIELD(radar_hicol);
  FIELD(radar_head);
  FIELD(radar_head2);
  FIELD(radar_range);
  FIELD(radar_range2);
  FIELD(radar_transp);
  FIELD(radar_select);
  FIELD(radar_select2);
  FIELD(wp_spd_std);
  FIELD(wp_index_std);
  FIELD(wp_turn_std);
  FIELD(conning);
  FIELD(radar_cursor2);
  FIELD(show_navtex);
  d.Flags("navtex_stations", s.navtex_stations, kNavtexStationCount);
  FIELD(tc_crs_delta);
  FIELD(tc_lane_delta);
  FIELD(tc_speed_min);
  FIELD(tc_spd_std);
  FIELD(tc_index_std);
  FIELD(tc_turn_std);
  FIELD(tc_radius_min);
  FIELD(tc_max_wol);
  FIELD(tc_rot_max);
  FIELD(tc_warning);
  FIELD(tc_heading_diff);
  FIELD(tc_position_diff);
  FIELD(tc_np5000_update_state);
  FIELD(tc_class_AW);
  FIELD(select_wp_access);
  FIELD(unit_3);
  FIELD(monitor_alarm);
  FIELD(alarm_send_remove_alr);
  FIELD(alarm_send_added_active_alr);
  FIELD(alarm_set_number_to_type);
  FIELD(alarm_send_warnings);
  FIELD(alarm_send_cautions);
  FIELD(alarm_legacy_mode);
  FIELD(alarm_std_alf_ids);
  FIELD(alarm_ignore_alf_mnemonic);
  FIELD(alarm_receive_ack_silence);
  FIELD(alarm_receive_ack_cat_a_silence);
  FIELD(bnwas_tag_in_eve);
  FIELD(off_course_alarm_enabled);
  REAL(off_course_alarm_limit);
  REAL(track_select_last_num_days);
  FIELD(route_to_radar_port);
  TEXT(route_to_radar_local_ip);
  FIELD(udp_from_radar_port);
  FIELD(force_rsd_relative_cursor);
  FIELD(track_course_as_cts);
  REAL(emri_cts_smooth_distance);
  FIELD(emri_send_pessd_sog);
  TEXT(furuno_net_own_ip);
  FIELD(ttd_corr_is_target_num);
  FIELD(show_ass_tgt_as_ais);
}

void DumpTheOtherSections(const Settings_typ& s, Dump& d) {
  FIELD(anchor_mode);
  FIELD(anchor_range);
  d.Add("anchorPos.x", s.anchorPos.x);
  d.Add("anchorPos.y", s.anchorPos.y);
  FIELD(anchor_up);

  FIELD(export_track_soundings);
  FIELD(ais_multiport_input);
  FIELD(ais_alarm_watch);
  FIELD(ais_vessel_watch);
  FIELD(always_show_safe_hazards);
  FIELD(alarm_sound_pc);
  FIELD(alarm_sound_monitor);
  FIELD(alarm_sound_keyboard);
  FIELD(ais_track_line);
  FIELD(route_check_remove_duplicates);
  FIELD(show_bearing_cpa);
  FIELD(thick_night_sightlines);
  TEXT(latest_chart_load_path);
  TEXT(latest_aio_load_path);
  FIELD(disable_chart_update_monitor);
  FIELD(ecdis_video_source);
  for (int i = 0; i < kVideoSourceCount; ++i) {
    d.Add(util::Format("other_video_source[%d]", i), s.other_video_source[i]);
    d.Add(util::Format("other_video_source_name[%d]", i), s.other_video_source_name[i]);
  }
  FIELD(video_source_alt_protocol);
  FIELD(show_all_routes_edit);
  FIELD(show_all_routes_select);
  REAL(tracks_hours_option_value);
  TEXT(name_base_title);
  TEXT(name_base_command);
  TEXT(ruvovaruro_route_folder);
  FIELD(standby_mode_max_time);
  FIELD(standby_mode_max_speed);
  FIELD(harbour_mode_max_time);
  REAL(harbour_mode_max_speed);
  FIELD(harbour_mode_safety_contour);
  FIELD(ecs_mode);
  FIELD(coastal_ecdis_mode);
  FIELD(coastal_hint_size);

  d.Flags("routeDrawingFlags", s.routeDrawingFlags, 4);
  FIELD(route_draw_recenter_enabled);
  TEXT(chartKernelVersion);
  TEXT(navtorSdkVersion);
  FIELD(last_sel_r1_route);
  FIELD(last_sel_r1_wptour);
  TEXT(charts_report_last_db_name);
  FIELD(charts_report_official_only);
  FIELD(charts_report_all_scales);
  FIELD(aisSleepingRangeNm);
  REAL(aisClassBRangeNm);
  FIELD(vectorMinutes);
  FIELD(aisTrackMinutes);
  REAL(aisLostLimitNm);
  TEXT(tc_station_id);
  FIELD(installation_unit);
  TEXT(monitor_model_code);
}

std::string DumpSettings() {
  Dump d;
  DumpNmeaPortAndShipData(Settings, d);
  DumpMenuSetup(Settings, d);
  DumpDialogsAndSetup(Settings, d);
  DumpTheOtherSections(Settings, d);
  return d.Text();
}

#undef FIELD
#undef REAL
#undef TEXT

class EveryKeyTest : public ShellTest {
 protected:
  // Reads the file with every key off its default over an empty block, with
  // the windows that hold the conditional keys present or not.
  std::string ReadEveryKey(bool windowsExist) {
    std::string input;
    EXPECT_TRUE(util::ReadFileString(DataPath("Pelagrin-every-key.ini"), input).ok());
    WriteText("Pelagrin.ini", input);
    SettingsContext.mainWindowExists = windowsExist;
    SettingsContext.reportFormExists = windowsExist;
    SettingsContext.routePlanningLinkExists = windowsExist;
    SettingsContext.routePlanningFolderRead = [this](const std::string& f) { folderHanded_ = f; };
    std::string out = "[read]\n";
    EXPECT_TRUE(ReadMainSettings(Path("Pelagrin.ini")));
    out += DumpSettings() + "routePlanningFolderRead=" + folderHanded_ + "\n[derived]\n";
    ApplyDerivedSettings();
    ClampDialogDates();
    return out + DumpSettings();
  }

  // The text of the checked-in file `name` against `actual`; on a change the
  // new text is left in the test folder to compare line by line.
  void ExpectSameAsFile(const char* name, const std::string& actual) {
    std::string expected;
    EXPECT_TRUE(util::ReadFileString(DataPath(name), expected).ok()) << name;
    if (actual == expected) return;
    // The first line that differs, to say which key changed.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1) + 1;
    auto lineAt = [from](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
    ADD_FAILURE() << name << " differs first at \"" << lineAt(expected) << "\", now \""
                  << lineAt(actual) << "\"";
  }

  std::string folderHanded_ = "<not handed>";
};

TEST_F(EveryKeyTest, ReadingEveryKeyGivesTheCheckedInValues) {
  ExpectSameAsFile("Pelagrin-every-key-read.txt", ReadEveryKey(true));
  ASSERT_EQ(messages_.size(), 1u) << "the audible area alarm message, once";
  EXPECT_EQ(messages_[0].caption, "Brisca");
}

TEST_F(EveryKeyTest, WithoutTheWindowsTheirKeysKeepTheCurrentValues) {
  ExpectSameAsFile("Pelagrin-every-key-read-no-windows.txt", ReadEveryKey(false));
}

// A new file from a settings set with every written key off its default,
// the keys forced at start-up included: the sections and keys in the
// writer's order, each value in its written form.
TEST_F(EveryKeyTest, WritingEveryKeyGivesTheCheckedInFile) {
  ReadEveryKey(true);
  Settings_typ& s = Settings;
  s.curved_vector = s.ais_alarm_cpa = s.ag_world = s.ais_lost_alarm = true;
  s.alarm_resare = s.alarm_caution = s.alarm_posdanger = true;
  s.chartKernelVersion = "5.2.1";
  s.navtorSdkVersion = "3.4";
  s.conning = 3 | 0x1000;
  SaveSettingsHooks hooks;
  hooks.chartDatabaseList = [] {
    return std::vector<ChartDatabaseListItem>{
        {"World [2]", true}, {"Baltic", false}, {"  [x]", true}, {"a=b", true}, {"North Sea [1]", true}};
  };
  SetSaveSettingsHooks(hooks);
  std::string error;
  ASSERT_TRUE(WriteMainSettingsFile(Path("written.ini"), &error)) << error;
  ExpectSameAsFile("Pelagrin-every-key-written.ini", ReadText("written.ini"));
}

}  // namespace
}  // namespace kovren
