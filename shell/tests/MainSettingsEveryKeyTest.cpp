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
  void Numbers(std::initializer_list<std::pair<const char*, long long>> fields) {
    for (const auto& [name, v] : fields) Add(name, v);
  }
  void Reals(std::initializer_list<std::pair<const char*, double>> fields) {
    for (const auto& [name, v] : fields) Real(name, v);
  }
  void Texts(std::initializer_list<std::pair<const char*, std::string>> fields) {
    for (const auto& [name, v] : fields) Add(name, v);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

#define FIELD(f) d.Add(#f, static_cast<long long>(s.f))
#define REAL(f) d.Real(#f, s.f)
#define TEXT(f) d.Add(#f, std::string(s.f))
// A field as a name and a value, for the lists below.
#define N(f) std::pair<const char*, long long> { #f, static_cast<long long>(s.f) }
#define R(f) std::pair<const char*, double> { #f, static_cast<double>(s.f) }
#define T(f) std::pair<const char*, std::string> { #f, std::string(s.f) }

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
  d.Numbers({N(port_alarm), N(ins_port), N(monitor_forward_port), N(alarm_com_type), N(boat_transducer),
             N(draught), N(backward), N(tc_ap_type), N(remote_silence), N(vdr_port),
             N(fitness_alarm_port), N(fitness_alarm_mode), N(gps_sets_clock), N(serial_PKVR_port)});
  for (int n = 0; n <= kNetInputAddressCount; ++n) {
    d.Add(util::Format("tcp_adr[%d]", n), std::string(s.tcp_adr[n]));
    d.Add(util::Format("tcp_port[%d]", n), s.tcp_port[n]);
  }
  d.Texts({T(export_id), T(export_id2)});
  d.Numbers({N(conning_ip), N(targetAssociationMode)});
  for (const auto& [name, v] : std::vector<std::pair<const char*, int16_t>>{
           {"boat_length", s.boat_length}, {"boat_width", s.boat_width}, {"boat_height", s.boat_height},
           {"conn_bow", s.conn_bow}, {"conn_stbd", s.conn_stbd}, {"conn_height", s.conn_height},
           {"gps_bow1", s.gps_bow1}, {"gps_stbd1", s.gps_stbd1}, {"gps_bow2", s.gps_bow2},
           {"gps_stbd2", s.gps_stbd2}, {"dpt_bow", s.dpt_bow}, {"radar_bow1", s.radar_bow1},
           {"radar_stbd1", s.radar_stbd1}, {"radar_bow2", s.radar_bow2}, {"radar_stbd2", s.radar_stbd2}})
    d.Add(name, v);
  d.Numbers({N(anchor_bow), N(anchor_stbd), N(screen_size), N(menu_toolbar), N(ais_active)});
  REAL(aisActivationRangeNm);
  TEXT(name);
  d.Numbers({N(mmsi), N(language), N(ais_persons)});
  REAL(distance_odometer);
}

void DumpMenuSetup(const Settings_typ& s, Dump& d) {
  d.Flags("chartset", s.chartset, kChartSetCount + 1);
  d.Numbers({N(hints), N(user_res), N(user_chart)});
  for (int i = 0; i < kShowSettingCount; ++i) d.Flags(util::Format("show[%d]", i), s.show[i], kShowFlagCount);
  d.Numbers({N(boat_off), N(boat_sens), N(boat_vector), N(shipsign), N(shipoutline), N(curved_vector),
             N(ais_range), N(ais_track), N(ais_lost), N(ais_track_del), N(ais_hideB),
             N(targets_show_aton), N(targets_show_sart), N(targets_show_sarair), N(targets_show_name),
             N(targets_show_relcrs), N(targets_cpa_pos_all), N(rt_activate), N(safe_fwd),
             N(safe_sector), N(auto_safe_haz), N(cpa_time), N(time_zone), N(cpa_dist), N(alarm_lane),
             N(user_safe), N(wol_dist), N(safety), N(safety_depth), N(agnd_highlight),
             N(route_highlight), N(routeHighlightSwitch), N(ais_alarm_cpa), N(radar_multicol),
             N(alarm_gps), N(alarm_wp), N(ag_world), N(alarm_resare), N(alarm_caution),
             N(ais_lost_alarm), N(ais_show_cpa), N(alarm_posdanger), N(wheel_zoom), N(warning_special),
             N(warning_navhazards), N(warning_repeat_60s), N(nt_send_zda_rmc)});
  d.Flags("NavtexAreaSelection", NavtexAreaSelection, kNavtexMaskFlags);
  d.Flags("NavtexTypeSelection", NavtexTypeSelection, kNavtexMaskFlags);
}

void DumpDialogsAndSetup(const Settings_typ& s, Dump& d) {
  d.Reals({R(copy_after), R(obj_sel_from), R(obj_sel_to), R(obj_sel_after)});
  d.Numbers({N(obj_sel_fixed), N(obj_show_date), N(symb_show), N(line_show), N(obj_sel_color), N(symb_btn)});
  for (int n = 0; n <= kSymbolButtonCount; ++n) d.Add(util::Format("symb_imsge[%d]", n), s.symb_imsge[n]);
  d.Reals({R(trk_sel_from), R(trk_sel_to), R(trk_sel_after)});
  d.Numbers({N(ship_pos2_show), N(ship_pos_swap), N(wp_t_eta), N(wp_eta_curr), N(true_radar), N(pres_mode)});

  d.Numbers({N(draught_min), N(draught_max), N(safe_depth), N(alarm_volume), N(buzzerVolumeLevel),
             N(conning_radar), N(alarm_ag), N(info_lane), N(HDTalarm), N(alr_ack_alarm),
             N(radar_hicol), N(radar_head), N(radar_head2), N(radar_range), N(radar_range2),
             N(radar_transp), N(radar_select), N(radar_select2), N(wp_spd_std), N(wp_index_std),
             N(wp_turn_std), N(conning), N(radar_cursor2), N(show_navtex)});
  d.Flags("navtex_stations", s.navtex_stations, kNavtexStationCount);
  d.Numbers({N(tc_crs_delta), N(tc_lane_delta), N(tc_speed_min), N(tc_spd_std), N(tc_index_std),
             N(tc_turn_std), N(tc_radius_min), N(tc_max_wol), N(tc_rot_max), N(tc_warning),
             N(tc_heading_diff), N(tc_position_diff), N(tc_np5000_update_state), N(tc_class_AW),
             N(select_wp_access), N(unit_3), N(monitor_alarm), N(alarm_send_remove_alr),
             N(alarm_send_added_active_alr), N(alarm_set_number_to_type), N(alarm_send_warnings),
             N(alarm_send_cautions), N(alarm_legacy_mode), N(alarm_std_alf_ids),
             N(alarm_ignore_alf_mnemonic), N(alarm_receive_ack_silence),
             N(alarm_receive_ack_cat_a_silence), N(bnwas_tag_in_eve), N(off_course_alarm_enabled)});
  d.Reals({R(off_course_alarm_limit), R(track_select_last_num_days)});
  FIELD(route_to_radar_port);
  TEXT(route_to_radar_local_ip);
  d.Numbers({N(udp_from_radar_port), N(force_rsd_relative_cursor), N(track_course_as_cts)});
  REAL(emri_cts_smooth_distance);
  FIELD(emri_send_pessd_sog);
  TEXT(furuno_net_own_ip);
  d.Numbers({N(ttd_corr_is_target_num), N(show_ass_tgt_as_ais)});
}

void DumpTheOtherSections(const Settings_typ& s, Dump& d) {
  d.Numbers({N(anchor_mode), N(anchor_range)});
  d.Add("anchorPos.x", s.anchorPos.x);
  d.Add("anchorPos.y", s.anchorPos.y);
  FIELD(anchor_up);

  d.Numbers({N(export_track_soundings), N(ais_multiport_input), N(ais_alarm_watch), N(ais_vessel_watch),
             N(always_show_safe_hazards), N(alarm_sound_pc), N(alarm_sound_monitor),
             N(alarm_sound_keyboard), N(ais_track_line), N(route_check_remove_duplicates),
             N(show_bearing_cpa), N(thick_night_sightlines)});
  d.Texts({T(latest_chart_load_path), T(latest_aio_load_path)});
  d.Numbers({N(disable_chart_update_monitor), N(ecdis_video_source)});
  for (int i = 0; i < kVideoSourceCount; ++i) {
    d.Add(util::Format("other_video_source[%d]", i), s.other_video_source[i]);
    d.Add(util::Format("other_video_source_name[%d]", i), s.other_video_source_name[i]);
  }
  d.Numbers({N(video_source_alt_protocol), N(show_all_routes_edit), N(show_all_routes_select)});
  REAL(tracks_hours_option_value);
  d.Texts({T(name_base_title), T(name_base_command), T(ruvovaruro_route_folder)});
  d.Numbers({N(standby_mode_max_time), N(standby_mode_max_speed), N(harbour_mode_max_time)});
  REAL(harbour_mode_max_speed);
  d.Numbers({N(harbour_mode_safety_contour), N(ecs_mode), N(coastal_ecdis_mode), N(coastal_hint_size)});

  d.Flags("routeDrawingFlags", s.routeDrawingFlags, 4);
  FIELD(route_draw_recenter_enabled);
  d.Texts({T(chartKernelVersion), T(navtorSdkVersion)});
  d.Numbers({N(last_sel_r1_route), N(last_sel_r1_wptour)});
  TEXT(charts_report_last_db_name);
  d.Numbers({N(charts_report_official_only), N(charts_report_all_scales), N(aisSleepingRangeNm)});
  REAL(aisClassBRangeNm);
  d.Numbers({N(vectorMinutes), N(aisTrackMinutes)});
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
#undef N
#undef R
#undef T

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
