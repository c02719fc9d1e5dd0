// The settings values of the main program by key name: every key of the
// main settings file (Pelagrin.ini) that the main program reads, with the
// settings block dta4.res (shell/SettingsBlock.h) beneath it. Members carry
// the keys' names and the widths of the settings (a value read from the
// file is cut to that width); arrays keyed "..._%d" are indexed by the
// key's number n (index 0 unused). Keys whose value lives in the settings
// block are copied from it after loading and back before saving; the other
// keys are program-wide state. shell/MainSettingsFile.h reads and writes
// them with their defaults, clamps and derived values.
//
// Threads: written on the main thread while the settings are loaded or
// changed. The output threads do not read this record; they read the copy
// the main thread publishes for them (sensors/OutputThreads.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/util/SharedTypes.h"

namespace kovren {

// Port numbers of the sensor entries: 0 none, 1..12 COM1..COM12, 13..18
// network inputs 1..6, 19 the IEC 61162-450 input.
inline constexpr int kSensorEntryCount = 30;
inline constexpr int kIec450PortNumber = 19;

// Sensor entries used by the input and output sides.
enum SensorEntry : int {
  kEntryPosition1 = 1,
  kEntryPosition2 = 2,
  kEntryCogSog1 = 3,
  kEntryCogSog2 = 4,
  kEntryHeading1 = 5,
  kEntryHeading2 = 6,
  kEntryWaterSpeed = 7,
  kEntryRadarTargets1 = 8,
  kEntryRadarTargets2 = 9,
  kEntryRadarCursor1 = 10,
  kEntryRadarCursor2 = 11,
  kEntryAis = 12,
  kEntryDepth = 13,
  kEntryRelWind = 14,
  kEntryRouteRte = 15,
  kEntryNp5500Position = 20,
  kEntryNavtex = 26,
  kEntryCamera = 27,
  kEntryControlUnit = 28,
  kEntryTrackControl = 29,
  kEntryMonitorControl = 30,
};

struct SensorEntry_typ {
  uint8_t port = 0;     // "sensor_port_%d" (a stored 17 is read as 19)
  uint8_t id = 0;       // "sensor_id_%d": the sentence choice code
  char txt[21] = {};    // "sensor_txt_%d"
  int32_t iecPort = 0;  // "sensor_iec_port_%d", only for port 19
  char iecSfi[7] = {};  // "sensor_iec_sfi_%d", only for port 19
};

inline constexpr int kChartSetCount = 20;
inline constexpr int kShowFlagCount = 22;
inline constexpr int kShowSettingCount = 5;    // show_1..show_4, then show_std (index 4)
inline constexpr int kShowStdIndex = 4;
inline constexpr int kSymbolButtonCount = 17;
inline constexpr int kNavtexStationCount = 200;
inline constexpr int kNetInputAddressCount = 6;
inline constexpr int kVideoSourceCount = 4;

// The AIS activation ranges chosen by `ais_active` 0..8, NM.
inline constexpr float kAisActivationRangesNm[9] = {0, 1, 2, 3, 6, 10, 15, 20, 9999};
// The defaults of `track_select_last_num_days` by the block's track
// selection index 0..10.
inline constexpr double kTrackSelectDays[11] = {0, 1, 2, 3, 7, 14, 30, 90, 1000, 2000, 3000};

struct Settings_typ {
  // [NmeaPort]
  SensorEntry_typ sensor[kSensorEntryCount + 1];
  bool port_active[17] = {};   // n = 1..16
  uint8_t port_baud[13] = {};  // n = 1..12: 1 4800, 2 9600, 3 38400, 4 19200
  int32_t port_xmit[13] = {};  // n = 1..12: bit 0 APB, 1 RMB, 2 RMC, 3 WPL+RTE
  uint8_t port_alarm = 255;    // alarm port as a channel counted from 0, 255 none
  int32_t ins_port = 0;        // 1-based, 0 = the port of sensor entry 1
  int32_t monitor_forward_port = 0;  // 1-based, 0 none

  // [ShipData]
  // 0 contact lines, 1 alert sentences, 2 also VDR and INS.
  int16_t alarm_com_type = 0;
  int32_t boat_transducer = 0;  // transducer height above the keel, decimetres

  // [Setup]
  int32_t draught = 0;          // tenths of a metre
  bool backward = false;        // headings are turned by 180 degrees
  uint8_t tc_ap_type = 0;       // autopilot type for track control, 0..3
  bool remote_silence = false;  // the alarm contact silences instead of acknowledging
  int32_t vdr_port = 0;         // 1-based, 0 none
  int32_t fitness_alarm_port = 0;  // BNWAS port, 1-based, 0 none
  int32_t fitness_alarm_mode = 0;  // 0 contact lines, 1 EVE sentences
  // The computer clock follows the primary GPS's UTC time only when this is
  // on (default off): the clock is shared by every program of the machine
  // and serial GPS time is unauthenticated.
  bool gps_sets_clock = false;

  // [Options]
  int32_t serial_PKVR_port = -1;  // 0-based here (1-based in the file), -1 none

  // ---- The remaining keys, section by section ----

  // [NmeaPort]
  char tcp_adr[kNetInputAddressCount + 1][16] = {};  // n = 1..6: address of network input n
  int32_t tcp_port[kNetInputAddressCount + 1] = {};  // n = 1..6
  std::string export_id;   // export identification texts
  std::string export_id2;
  bool conning_ip = false;  // conning data over the network sockets
  // The target sentence parsers associate radar and AIS targets: on exactly
  // when sensor 8's id is 50.
  bool targetAssociationMode = false;

  // [ShipData] (lengths in metres; positions from the bow and to starboard)
  int16_t boat_length = 0;
  int16_t boat_width = 0;
  int16_t boat_height = 0;
  int16_t conn_bow = 0, conn_stbd = 0, conn_height = 0;
  int16_t gps_bow1 = 0, gps_stbd1 = 0, gps_bow2 = 0, gps_stbd2 = 0;
  int16_t dpt_bow = 0;
  int16_t radar_bow1 = 0, radar_stbd1 = 0, radar_bow2 = 0, radar_stbd2 = 0;
  int32_t anchor_bow = 0, anchor_stbd = 0;  // state
  int16_t screen_size = 0;   // screen diagonal; replaced by the monitor file's ScreenSize
  int16_t menu_toolbar = 2;  // 0 first toolbar, 1 second, other: by the screen's shape
  int16_t ais_active = 8;    // index into kAisActivationRangesNm
  float aisActivationRangeNm = 9999;  // derived from ais_active
  char name[22] = {};        // ship's name
  int32_t mmsi = 0;
  int32_t language = 0;      // index of the user interface language
  int32_t ais_persons = 0;
  // The last ten destinations sent in the own voyage data, newest first
  // (20 characters and a terminator each).
  char ais_destinations[10][21] = {};
  double distance_odometer = 0;  // main window: distance run counter, NM

  // [MenuSetup]
  bool chartset[kChartSetCount + 1] = {};  // n = 1..20
  bool hints = false;
  uint8_t user_res = 0;
  uint8_t user_chart = 0;
  // show_1..show_4 at index 0..3, show_std at index 4: 22 display flags each.
  bool show[kShowSettingCount][kShowFlagCount] = {};
  int32_t boat_off = 0;
  int32_t boat_sens = 0;
  int16_t boat_vector = 0;
  bool shipsign = false;
  bool shipoutline = false;
  bool curved_vector = false;
  int16_t ais_range = 0;
  int16_t ais_track = 0;
  int16_t ais_lost = 0;
  int16_t ais_track_del = 0;
  bool ais_hideB = false;
  bool targets_show_aton = true;
  bool targets_show_sart = true;
  bool targets_show_sarair = true;
  bool targets_show_name = true;
  bool targets_show_relcrs = false;
  bool targets_cpa_pos_all = false;
  bool rt_activate = false;
  int16_t safe_fwd = 0;
  int16_t safe_sector = 0;
  uint8_t auto_safe_haz = 0;
  int16_t cpa_time = 0;
  int16_t time_zone = 0;  // ship time-zone offset in steps of 10 minutes, east positive
  int16_t cpa_dist = 0;
  bool alarm_lane = true;
  uint8_t user_safe = 0;
  int16_t wol_dist = 0;
  int16_t safety = 0;
  int16_t safety_depth = 0;
  int32_t agnd_highlight = -1;
  int32_t route_highlight = -1;
  bool routeHighlightSwitch = false;  // turned on once route_highlight has been read
  bool ais_alarm_cpa = false;
  bool radar_multicol = false;
  bool alarm_gps = false;
  bool alarm_wp = false;
  bool ag_world = false;
  bool alarm_resare = false;
  bool alarm_caution = false;
  bool ais_lost_alarm = false;
  bool ais_show_cpa = false;
  bool alarm_posdanger = false;
  bool wheel_zoom = false;
  bool warning_special = true;
  bool warning_navhazards = false;
  bool warning_repeat_60s = true;
  // nt_sel_area and nt_sel_type are NavtexAreaSelection and
  // NavtexTypeSelection (shell/NavtexStore.h).
  bool nt_send_zda_rmc = false;

  // [Dialogs] (dates are TDateTime values)
  double copy_after = 0;
  double obj_sel_from = 0, obj_sel_to = 0, obj_sel_after = 0;
  bool obj_sel_fixed = false;
  bool obj_show_date = false;
  bool symb_show = false;
  bool line_show = false;
  int32_t obj_sel_color = 0;
  uint8_t symb_btn = 0;
  uint8_t symb_imsge[kSymbolButtonCount + 1] = {};  // n = 1..17; above 49 read as 40
  double trk_sel_from = 0, trk_sel_to = 0, trk_sel_after = 0;
  bool ship_pos2_show = false;
  bool ship_pos_swap = false;
  uint8_t wp_t_eta = 0;
  bool wp_eta_curr = false;
  bool true_radar = false;
  uint8_t pres_mode = 0;

  // [Setup]
  int16_t draught_min = 0, draught_max = 0;  // tenths of a metre
  int16_t safe_depth = 0;
  int32_t alarm_volume = 0;
  int32_t buzzerVolumeLevel = 2;  // derived: alarm_volume x 0.0001 + 2, truncated
  bool conning_radar = false;
  bool alarm_ag = false;
  bool info_lane = false;
  bool HDTalarm = false;
  bool alr_ack_alarm = false;
  bool radar_hicol = false;
  int32_t radar_head = 0, radar_head2 = 0;
  int32_t radar_range = 0, radar_range2 = 0;
  int32_t radar_transp = 0;
  uint8_t radar_select = 0, radar_select2 = 0;
  int16_t wp_spd_std = 0;    // 5..500
  int16_t wp_index_std = 0;  // 0..100
  int16_t wp_turn_std = 0;   // 0..100
  // The conning status word as the conning sentence sends it (beside the
  // movement bits of the docking computation); the auxiliary menu toggles
  // bits 0 and 1, which are the ones kept over a restart.
  int32_t conning = 0;
  uint8_t radar_cursor2 = 0;
  uint8_t show_navtex = 0;   // the NAVTEX store is kept and shown
  bool navtex_stations[kNavtexStationCount] = {};
  uint8_t tc_crs_delta = 0;     // 5..60
  uint8_t tc_lane_delta = 0;    // 0..5
  uint8_t tc_speed_min = 0;     // 0..5
  uint8_t tc_spd_std = 0;       // 5..60
  uint8_t tc_index_std = 0;     // 5..100
  uint8_t tc_turn_std = 0;      // 1..10
  uint8_t tc_radius_min = 0;    // 1..100
  uint8_t tc_max_wol = 0;       // 10..100
  uint8_t tc_rot_max = 0;       // 2..35; 8 without track control
  uint8_t tc_warning = 0;       // 0..4, 0..3 when tc_ap_type is 2 or 3
  uint8_t tc_heading_diff = 0;  // 1..30
  uint8_t tc_position_diff = 0; // 1..100
  int32_t tc_np5000_update_state = 0;
  bool tc_class_AW = true;
  bool select_wp_access = false;
  bool unit_3 = false;
  bool monitor_alarm = true;
  bool alarm_send_remove_alr = false;
  bool alarm_send_added_active_alr = false;
  bool alarm_set_number_to_type = true;
  bool alarm_send_warnings = false;
  bool alarm_send_cautions = false;
  bool alarm_legacy_mode = true;
  bool alarm_std_alf_ids = false;
  bool alarm_ignore_alf_mnemonic = false;
  bool alarm_receive_ack_silence = false;
  bool alarm_receive_ack_cat_a_silence = false;
  bool bnwas_tag_in_eve = false;
  bool off_course_alarm_enabled = false;
  float off_course_alarm_limit = 90.0f;  // the file's tenths / 10
  double track_select_last_num_days = 0;
  int32_t route_to_radar_port = 15003;
  std::string route_to_radar_local_ip = "0.0.0.0";
  int32_t udp_from_radar_port = 10028;
  bool force_rsd_relative_cursor = false;
  bool track_course_as_cts = true;
  float emri_cts_smooth_distance = 0;  // the file's hundredths / 100
  bool emri_send_pessd_sog = false;
  std::string furuno_net_own_ip = "0.0.0.0";  // main window
  bool ttd_corr_is_target_num = false;
  bool show_ass_tgt_as_ais = false;

  // [AnchorGuard]
  int32_t anchor_mode = 0;   // 1 and 3 are read as 2
  int32_t anchor_range = 0;  // 1..100, else 1
  GeoPoint anchorPos;        // anchor_E, anchor_N as normalised coordinates
  bool anchor_up = false;

  // [Options]
  bool export_track_soundings = false;
  bool ais_multiport_input = false;
  bool ais_alarm_watch = true;
  int32_t ais_vessel_watch = 0;
  bool always_show_safe_hazards = false;
  bool alarm_sound_pc = true;
  bool alarm_sound_monitor = true;
  bool alarm_sound_keyboard = true;
  bool ais_track_line = true;
  bool route_check_remove_duplicates = false;
  bool show_bearing_cpa = false;
  bool thick_night_sightlines = false;
  // The two chart media paths: the folders of the last chart and AIO loads.
  std::string latest_chart_load_path;
  std::string latest_aio_load_path;
  bool disable_chart_update_monitor = false;
  // Main window values (read only when the main window exists).
  int32_t ecdis_video_source = 4;
  int32_t other_video_source[kVideoSourceCount] = {-1, -1, -1, -1};  // _2.._4 at 1..3
  std::string other_video_source_name[kVideoSourceCount];
  bool video_source_alt_protocol = false;
  bool show_all_routes_edit = false;
  bool show_all_routes_select = false;
  double tracks_hours_option_value = 1.0;
  // The name-base application that F3 brings up: the title its window is
  // found by and the command line that starts it (empty: not started).
  // Deployment values, read and never written.
  std::string name_base_title = "XName";
  std::string name_base_command;
  std::string ruvovaruro_route_folder;  // read only while the route planning link exists
  int32_t standby_mode_max_time = 0;
  int32_t standby_mode_max_speed = 0;
  int32_t harbour_mode_max_time = 0;
  float harbour_mode_max_speed = 0;
  int32_t harbour_mode_safety_contour = 1000;  // 0..1000
  bool ecs_mode = false;
  bool coastal_ecdis_mode = false;
  int32_t coastal_hint_size = 18;  // hint font size, used only in coastal ECDIS mode

  // [Interface]
  bool routeDrawingFlags[4] = {};  // the route drawing's interface flags, cleared on reading
  bool route_draw_recenter_enabled = false;

  // [Info]
  std::string chartKernelVersion;  // "Z-Eza SDK", from the chart kernel
  std::string navtorSdkVersion;    // "Navtor SDK"
  int32_t last_sel_r1_route = 0;
  bool last_sel_r1_wptour = false;

  // [Reports] (values of the report form)
  std::string charts_report_last_db_name;
  bool charts_report_official_only = false;
  bool charts_report_all_scales = false;

  // Derived values the target input reads.
  // The AIS display range (sleeping targets beyond it are hidden), NM, from
  // `ais_range` by kAisSleepingRangesNm.
  int16_t aisSleepingRangeNm = 9999;
  // The class B range of the main window, NM (9999 and above no limit).
  float aisClassBRangeNm = 9999;
  // The course vector length in minutes, from `boat_vector` by
  // kVectorMinutes.
  int32_t vectorMinutes = 6;
  // The AIS target track's length in minutes of samples (0 no track), from
  // `ais_track`; `ais_track_del` holds the samples skipped between stored
  // points.
  int16_t aisTrackMinutes = 0;
  // The distance beyond which a lost active target is no longer reported,
  // NM (0 off), from `ais_lost`.
  float aisLostLimitNm = 0;

  // ---- Keys of the sentence output and the track control ----

  // [Setup]
  // The station's identification in the NP5500 track control handshake:
  // eight hexadecimal characters, the same in the request sent and in the
  // check of the autopilot's answer.
  char tc_station_id[9] = "00000001";
  // The installation's unit number, sent in the maker's conning sentence.
  int32_t installation_unit = 0;
  // [Options]
  // The first ten characters of the type text of the display model that
  // knows the SWI command; empty: no display is taken for that model.
  char monitor_model_code[11] = "";
};

// The sleeping-target ranges chosen by `ais_range` 0..8, NM.
inline constexpr int16_t kAisSleepingRangesNm[9] = {1, 3, 6, 12, 20, 30, 40, 50, 9999};
// The course vector lengths chosen by `boat_vector` 0..12, minutes.
inline constexpr int32_t kVectorMinutes[13] = {1, 2, 3, 4, 5, 6, 10, 12, 15, 18, 20, 24, 30};

extern Settings_typ Settings;

// The bits of the live conning status word that the settings keep: 0 and 1.
inline int32_t StoredConningBits(int32_t conning) { return conning & 3; }

// The port that INS sentences use: `ins_port` when 1 or more, otherwise
// the port of sensor entry 1.
int EffectiveInsPort();

}  // namespace kovren
