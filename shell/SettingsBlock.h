// The settings block: one fixed 20,028-byte record with the main program's
// persistent state between runs (the past track of the last 720 recording
// steps with their environment samples, and the settings of every
// subsystem), saved as ".\dta4.res" in the program folder followed by a
// 32-bit checksum. The setup program reads and writes the same file.
//
// The record is packed and little-endian exactly as it lies in the file;
// every offset is pinned by a static_assert below. Fields named after a key
// of the main settings file (Pelagrin.ini) hold that key's value; the live
// values of those keys are the members of `Settings` (shell/Settings.h),
// copied from here after loading (BlockToSettings) and back before saving
// (SettingsToBlock). Fields without a key (past track, monitor values, the
// areas other subsystems keep here) are used in place by their owners.
//
// Checksum: the reflected CRC-32 of polynomial 0xEDB88320 (Crc32Update)
// over the 20,028 block bytes, started from 3145 (0xC49) and not inverted
// at the end.
//
// Threads: main thread only (start-up, "Load initials", SaveSettings, the
// past-track recorder).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/util/SharedTypes.h"

namespace kovren {

inline constexpr size_t kSettingsBlockSize = 20028;
inline constexpr size_t kSettingsBlockFileSize = kSettingsBlockSize + 4;
inline constexpr uint32_t kSettingsBlockCrcStart = 3145;
inline constexpr int32_t kSettingsBlockMarker = 1234;
inline constexpr int kPastTrackPoints = 720;

// The MMSI of a block that was never configured. SaveSettings refuses to
// save while `mmsi` still holds it. No real station uses it: MMSIs of
// ships are nine digits, and this one has ten.
inline constexpr int32_t kDefaultMmsi = 1999999999;

#pragma pack(push, 1)

// One past-track point, written by the main window's past-track recorder.
struct PastTrackPoint_typ {
  GeoPoint pos;        // own-ship position, normalised
  uint16_t cog10;      // course over ground x 10, truncated
  uint16_t sog10;      // speed over ground x 10, truncated
  uint32_t time;       // C time value (seconds since 1970), unsigned 32-bit on disk
};
static_assert(sizeof(PastTrackPoint_typ) == 16);

// One environment sample, parallel to the past-track point of the same index.
struct EnvSample_typ {
  int16_t depth10;     // depth x 10, truncated
  int16_t value1x100;  // environment value x 100
  int16_t value2x100;  // environment value x 100
  int16_t value3x10;   // fourth value x 10
};
static_assert(sizeof(EnvSample_typ) == 8);

// The past-track dialog's values (routes and user objects): which past
// tracks are shown and how, the secondary short track, the conversion of a
// clicked track into a route and the colour tool's colour. The drawing and
// picking of the user objects read them; the dialog writes them.
struct TrackDialogBlock_typ {
  uint8_t spanMode;             // 1: the date span and after-date (trk_sel_*); 0: the last period
  uint8_t namesShown;           // labels with name and date on the past tracks
  uint8_t timeMarksShown;       // time marks on the past tracks
  uint8_t secondaryVisible;     // the secondary short track is drawn
  int16_t timeMarkInterval;     // item index 0..6: 6, 10, 15, 30 min, 1, 2, 4 hr
  uint8_t secondary12h;         // 1: 12 hours of the secondary track, 0: 1 hour
  uint8_t secondaryTimeMarks;   // time marks on the secondary track
  int16_t secondaryInterval;    // item index as timeMarkInterval
  uint8_t trackToRoute;         // in route-pick mode a clicked past track becomes a route
  uint8_t pickColour;           // the colour tool: 1 black, 2 blue, 3 green, 4 yellow, 5 magenta, 6 red
  int16_t conversionTolerance;  // the conversion's maximum deviation, 0.01 NM
};
static_assert(sizeof(TrackDialogBlock_typ) == 14);

// The main window's tool buttons that are down and the NAVTEX list's
// choices, kept for the user settings files.
struct MainWindowBlock_typ {
  uint8_t track_btn_down, symb_btn_down, ais_btn_down, arpa1_btn_down, arpa2_btn_down;
  uint8_t nt_all, nt_66;
  uint8_t reserved[4];
};
static_assert(sizeof(MainWindowBlock_typ) == 11);

// The functions of the keys F1 and F2 (list indexes) and the chart
// orientation and motion mode (index of the main window's list).
struct PanelBlock_typ {
  uint8_t F1_sel, F2_sel;
  int8_t dispmode;
};
static_assert(sizeof(PanelBlock_typ) == 3);

// Names ending in a byte offset (`display12698`) are areas that other
// subsystems own; this module only stores and saves them.
//
// Packed fields are read and written by value only (`b.f = v`, `v = b.f`):
// a reference or pointer to a field that is not aligned for its type is
// undefined behaviour. The block itself is aligned to 4 so that the past
// track's GeoPoint members (at multiples of 16) are aligned.
struct alignas(4) SettingsBlock_typ {
  PastTrackPoint_typ pastTrack[kPastTrackPoints];
  int32_t pastTrackIndex;        // 0..719: the slot the next point goes to
  TrackDialogBlock_typ trackDialog;  // the past-track dialog (routes and user objects)
  int16_t timerSetting;          // the 10 s tick; "Load initials" sets -1
  int16_t pastTrackMinute;       // minute of the last recorded point
  uint8_t port_active[16];       // n = 1..16 at index n - 1
  uint8_t reserved11558[10];
  uint8_t port_baud[12];         // n = 1..12 at index n - 1
  int32_t port_xmit[12];
  uint8_t reserved11628[40];
  uint8_t sensor_port[30];       // n = 1..30 at index n - 1
  uint8_t sensor_id[30];
  char sensor_txt[30][21];
  char tcp_adr[6][16];
  int32_t tcp_port[6];
  uint8_t conning_ip;
  uint8_t port_alarm;
  int16_t boat_length;
  int16_t boat_width;
  int16_t alarm_com_type;
  int16_t boat_height;
  int16_t conn_bow, conn_stbd, conn_height;
  int16_t gps_bow1, gps_stbd1, gps_bow2, gps_stbd2;
  int16_t dpt_bow;
  uint8_t reserved12504[2];
  int16_t radar_bow1, radar_stbd1, radar_bow2, radar_stbd2;
  int16_t screen_size;
  int16_t ais_active;
  char name[22];
  int32_t mmsi;
  int32_t language;
  int32_t ais_persons;
  uint8_t chartset[20];          // n = 1..20 at index n - 1
  uint8_t select_wp_access;
  uint8_t reserved12573[4];
  uint8_t hints;
  uint8_t show[4][30];           // show_1..show_4: 22 flags, then 8 reserved bytes
  uint8_t display12698[8];       // "Load initials" and the 1 s tick
  float resFactScale;            // monitor ResFact / 100
  int32_t boat_off;
  int32_t boat_sens;
  int16_t boat_vector;
  int16_t ownShipDisplay12720;   // main window and sensor input
  uint8_t shipsign;
  uint8_t targetDisplay12723[3]; // target filter and sensor input
  int16_t ais_range;
  int16_t targetDisplay12728;    // main window and the 1 s tick
  int16_t ais_track;
  int16_t ais_track_del;
  uint8_t rt_activate;
  uint8_t reserved12735;
  int16_t wol_dist;
  int16_t safety;
  int16_t safety_depth;
  int32_t boat_transducer;
  uint8_t reserved12746[2];
  int32_t draught;
  int16_t safe_fwd;
  int16_t safety12754;           // main window and the ticks
  int16_t safe_sector;
  uint8_t reserved12758[2];
  int16_t cpa_time;
  int16_t time_zone;
  int16_t cpa_dist;
  uint8_t alarm_lane, radar_multicol, alarm_gps, alarm_wp, ag_world, alarm_resare,
      alarm_caution, ais_show_cpa, alarm_posdanger;
  MainWindowBlock_typ mainWindow;  // the main window's tool buttons and NAVTEX list choices
  double copy_after;             // TDateTime
  double obj_sel_from, obj_sel_to, obj_sel_after;
  uint8_t obj_sel_fixed;
  uint8_t symb_show;
  uint8_t line_show;
  uint8_t symb_btn;
  uint8_t symb_imsge[17];        // n = 1..17 at index n - 1
  uint8_t userObjects12839[5];   // main window, information dialogs
  double trk_sel_from, trk_sel_to, trk_sel_after;
  int16_t trackSelectIndex;      // 0..10: default of track_select_last_num_days
  uint8_t routes12870[12];       // routes, main window, user settings
  uint8_t ship_pos2_show;
  uint8_t ship_pos_swap;
  uint8_t tc_crs_delta, tc_lane_delta, tc_speed_min, tc_spd_std, tc_index_std, tc_turn_std,
      tc_radius_min, tc_rot_max, tc_warning, tc_heading_diff, tc_position_diff;
  uint8_t wp_t_eta;
  uint8_t wp_eta_curr;
  uint8_t targets12897[17];
  uint8_t true_radar;
  uint8_t pres_mode;
  char ais_destinations[10][21];  // the voyage data pane's destination history
  uint8_t targets13126[6];
  // Monitor file values (start-up).
  uint8_t Screentype, BackDay, BackDusk, BackNight, Brightness, Contrast, Coltemp, ResFact;
  int32_t soundMinValue;
  int32_t soundMaxValue;
  int16_t menu_toolbar;
  int16_t draught_min;
  int16_t draught_max;
  int32_t alarm_volume;
  uint8_t conning_radar, alarm_ag, info_lane, backward, HDTalarm, radar_hicol;
  uint8_t pastTrackFlags[kPastTrackPoints];
  int32_t radar_head;
  int32_t radar_range;
  int32_t radar_transp;
  uint8_t radar_select;
  PanelBlock_typ panel;          // main window, user settings
  int16_t wp_spd_std;
  int16_t wp_index_std;
  int16_t wp_turn_std;
  int32_t conning;               // snapshot: low two bits of the live conning mode
  uint8_t user_chart;
  uint8_t user_res;
  uint8_t user_safe;
  uint8_t tc_max_wol;
  uint8_t RedLevel, GreenLevel, BlueLevel;
  uint8_t display13917[2];       // main window, the 1 s tick
  uint8_t reserved13919;
  int16_t ais_lost;
  uint8_t radar_cursor2;
  uint8_t ais_hideB;
  uint8_t ais_lost_alarm;
  uint8_t ais_alarm_cpa;
  uint8_t shipoutline;
  uint8_t curved_vector;
  uint8_t remote_silence;
  uint8_t alr_ack_alarm;
  uint8_t show_navtex;
  uint8_t bearingDisplay13931;   // navigation tools; 1 in a new block
  uint8_t navtex_stations[200];
  int32_t nt_sel_type;           // NAVTEX selection field of the user settings; 31 in a new block
  int32_t startValue14136;       // set to 7 at every start
  uint8_t auto_safe_haz;
  uint8_t displayOutput14141[6]; // byte 14142 (index 1) is set to 1 at every start
  uint8_t ais_track_line;
  uint8_t reserved14148;
  uint8_t route1Flags;           // snapshot: byte 86 of route 1's first waypoint
  uint8_t route2Flags;           // snapshot: the same of route 2
  uint8_t show_std[22];
  uint8_t reserved14173[8];
  uint8_t trackButtonDown;       // snapshot
  uint8_t symbolButtonDown;      // snapshot
  uint8_t wheel_zoom;
  uint8_t bearingDisplay14184;   // navigation tools, user settings
  uint8_t aisButtonDown;         // snapshot
  uint8_t arpa1ButtonDown;       // snapshot
  uint8_t arpa2ButtonDown;       // snapshot
  uint8_t reserved14188[8];
  int32_t route1Number;          // snapshot
  int32_t route2Number;          // snapshot
  uint8_t displayState;          // snapshot, restored by "Load initials"
  uint8_t displayModeIndex;      // snapshot
  uint8_t tc_ap_type;
  uint8_t reserved14207;
  int32_t fitness_alarm_port;
  int32_t anchor_mode;
  int32_t anchor_range;
  int32_t radar_head2;
  int32_t radar_range2;
  uint8_t radar_select2;
  uint8_t always_show_safe_hazards, alarm_sound_pc, alarm_sound_monitor, alarm_sound_keyboard;
  uint8_t anchor_up;
  int32_t anchor_E;              // normalised longitude
  int32_t anchor_N;              // normalised latitude
  int32_t obj_sel_color;
  uint8_t obj_show_date;
  uint8_t tc_class_AW;
  float AspectX;                 // monitor file
  float AspectY;
  float ScreenSize;
  uint8_t ResFactMap;
  uint8_t reserved14261;
  int16_t safe_depth;
  EnvSample_typ envSamples[kPastTrackPoints];
  int32_t marker;                // 1234, set before every write
};

#pragma pack(pop)

static_assert(sizeof(SettingsBlock_typ) == kSettingsBlockSize);
static_assert(alignof(SettingsBlock_typ) == 4);
// The block is the file's bytes in memory.
static_assert(std::endian::native == std::endian::little);

// The offsets of the file layout.
#define KOVREN_BLOCK_AT(field, offset) \
  static_assert(offsetof(SettingsBlock_typ, field) == (offset), #field " offset")
KOVREN_BLOCK_AT(pastTrackIndex, 11520);
KOVREN_BLOCK_AT(trackDialog, 11524);
KOVREN_BLOCK_AT(timerSetting, 11538);
KOVREN_BLOCK_AT(pastTrackMinute, 11540);
KOVREN_BLOCK_AT(port_active, 11542);
KOVREN_BLOCK_AT(reserved11558, 11558);
KOVREN_BLOCK_AT(port_baud, 11568);
KOVREN_BLOCK_AT(port_xmit, 11580);
KOVREN_BLOCK_AT(reserved11628, 11628);
KOVREN_BLOCK_AT(sensor_port, 11668);
KOVREN_BLOCK_AT(sensor_id, 11698);
KOVREN_BLOCK_AT(sensor_txt, 11728);
KOVREN_BLOCK_AT(tcp_adr, 12358);
KOVREN_BLOCK_AT(tcp_port, 12454);
KOVREN_BLOCK_AT(conning_ip, 12478);
KOVREN_BLOCK_AT(port_alarm, 12479);
KOVREN_BLOCK_AT(boat_length, 12480);
KOVREN_BLOCK_AT(boat_width, 12482);
KOVREN_BLOCK_AT(alarm_com_type, 12484);
KOVREN_BLOCK_AT(boat_height, 12486);
KOVREN_BLOCK_AT(conn_bow, 12488);
KOVREN_BLOCK_AT(conn_height, 12492);
KOVREN_BLOCK_AT(gps_bow1, 12494);
KOVREN_BLOCK_AT(gps_stbd2, 12500);
KOVREN_BLOCK_AT(dpt_bow, 12502);
KOVREN_BLOCK_AT(reserved12504, 12504);
KOVREN_BLOCK_AT(radar_bow1, 12506);
KOVREN_BLOCK_AT(radar_stbd2, 12512);
KOVREN_BLOCK_AT(screen_size, 12514);
KOVREN_BLOCK_AT(ais_active, 12516);
KOVREN_BLOCK_AT(name, 12518);
KOVREN_BLOCK_AT(mmsi, 12540);
KOVREN_BLOCK_AT(language, 12544);
KOVREN_BLOCK_AT(ais_persons, 12548);
KOVREN_BLOCK_AT(chartset, 12552);
KOVREN_BLOCK_AT(select_wp_access, 12572);
KOVREN_BLOCK_AT(reserved12573, 12573);
KOVREN_BLOCK_AT(hints, 12577);
KOVREN_BLOCK_AT(show, 12578);
KOVREN_BLOCK_AT(display12698, 12698);
KOVREN_BLOCK_AT(resFactScale, 12706);
KOVREN_BLOCK_AT(boat_off, 12710);
KOVREN_BLOCK_AT(boat_sens, 12714);
KOVREN_BLOCK_AT(boat_vector, 12718);
KOVREN_BLOCK_AT(ownShipDisplay12720, 12720);
KOVREN_BLOCK_AT(shipsign, 12722);
KOVREN_BLOCK_AT(targetDisplay12723, 12723);
KOVREN_BLOCK_AT(ais_range, 12726);
KOVREN_BLOCK_AT(targetDisplay12728, 12728);
KOVREN_BLOCK_AT(ais_track, 12730);
KOVREN_BLOCK_AT(ais_track_del, 12732);
KOVREN_BLOCK_AT(rt_activate, 12734);
KOVREN_BLOCK_AT(wol_dist, 12736);
KOVREN_BLOCK_AT(safety, 12738);
KOVREN_BLOCK_AT(safety_depth, 12740);
KOVREN_BLOCK_AT(boat_transducer, 12742);
KOVREN_BLOCK_AT(draught, 12748);
KOVREN_BLOCK_AT(safe_fwd, 12752);
KOVREN_BLOCK_AT(safety12754, 12754);
KOVREN_BLOCK_AT(safe_sector, 12756);
KOVREN_BLOCK_AT(cpa_time, 12760);
KOVREN_BLOCK_AT(time_zone, 12762);
KOVREN_BLOCK_AT(cpa_dist, 12764);
KOVREN_BLOCK_AT(alarm_lane, 12766);
KOVREN_BLOCK_AT(alarm_posdanger, 12774);
KOVREN_BLOCK_AT(mainWindow, 12775);
KOVREN_BLOCK_AT(copy_after, 12786);
KOVREN_BLOCK_AT(obj_sel_from, 12794);
KOVREN_BLOCK_AT(obj_sel_to, 12802);
KOVREN_BLOCK_AT(obj_sel_after, 12810);
KOVREN_BLOCK_AT(obj_sel_fixed, 12818);
KOVREN_BLOCK_AT(symb_show, 12819);
KOVREN_BLOCK_AT(line_show, 12820);
KOVREN_BLOCK_AT(symb_btn, 12821);
KOVREN_BLOCK_AT(symb_imsge, 12822);
KOVREN_BLOCK_AT(userObjects12839, 12839);
KOVREN_BLOCK_AT(trk_sel_from, 12844);
KOVREN_BLOCK_AT(trk_sel_to, 12852);
KOVREN_BLOCK_AT(trk_sel_after, 12860);
KOVREN_BLOCK_AT(trackSelectIndex, 12868);
KOVREN_BLOCK_AT(routes12870, 12870);
KOVREN_BLOCK_AT(ship_pos2_show, 12882);
KOVREN_BLOCK_AT(ship_pos_swap, 12883);
KOVREN_BLOCK_AT(tc_crs_delta, 12884);
KOVREN_BLOCK_AT(tc_position_diff, 12894);
KOVREN_BLOCK_AT(wp_t_eta, 12895);
KOVREN_BLOCK_AT(wp_eta_curr, 12896);
KOVREN_BLOCK_AT(targets12897, 12897);
KOVREN_BLOCK_AT(true_radar, 12914);
KOVREN_BLOCK_AT(pres_mode, 12915);
KOVREN_BLOCK_AT(ais_destinations, 12916);
KOVREN_BLOCK_AT(targets13126, 13126);
KOVREN_BLOCK_AT(Screentype, 13132);
KOVREN_BLOCK_AT(ResFact, 13139);
KOVREN_BLOCK_AT(soundMinValue, 13140);
KOVREN_BLOCK_AT(soundMaxValue, 13144);
KOVREN_BLOCK_AT(menu_toolbar, 13148);
KOVREN_BLOCK_AT(draught_min, 13150);
KOVREN_BLOCK_AT(draught_max, 13152);
KOVREN_BLOCK_AT(alarm_volume, 13154);
KOVREN_BLOCK_AT(conning_radar, 13158);
KOVREN_BLOCK_AT(radar_hicol, 13163);
KOVREN_BLOCK_AT(pastTrackFlags, 13164);
KOVREN_BLOCK_AT(radar_head, 13884);
KOVREN_BLOCK_AT(radar_range, 13888);
KOVREN_BLOCK_AT(radar_transp, 13892);
KOVREN_BLOCK_AT(radar_select, 13896);
KOVREN_BLOCK_AT(panel, 13897);
KOVREN_BLOCK_AT(wp_spd_std, 13900);
KOVREN_BLOCK_AT(wp_index_std, 13902);
KOVREN_BLOCK_AT(wp_turn_std, 13904);
KOVREN_BLOCK_AT(conning, 13906);
KOVREN_BLOCK_AT(user_chart, 13910);
KOVREN_BLOCK_AT(user_res, 13911);
KOVREN_BLOCK_AT(user_safe, 13912);
KOVREN_BLOCK_AT(tc_max_wol, 13913);
KOVREN_BLOCK_AT(RedLevel, 13914);
KOVREN_BLOCK_AT(display13917, 13917);
KOVREN_BLOCK_AT(ais_lost, 13920);
KOVREN_BLOCK_AT(radar_cursor2, 13922);
KOVREN_BLOCK_AT(ais_hideB, 13923);
KOVREN_BLOCK_AT(ais_lost_alarm, 13924);
KOVREN_BLOCK_AT(ais_alarm_cpa, 13925);
KOVREN_BLOCK_AT(shipoutline, 13926);
KOVREN_BLOCK_AT(curved_vector, 13927);
KOVREN_BLOCK_AT(remote_silence, 13928);
KOVREN_BLOCK_AT(alr_ack_alarm, 13929);
KOVREN_BLOCK_AT(show_navtex, 13930);
KOVREN_BLOCK_AT(bearingDisplay13931, 13931);
KOVREN_BLOCK_AT(navtex_stations, 13932);
KOVREN_BLOCK_AT(nt_sel_type, 14132);
KOVREN_BLOCK_AT(startValue14136, 14136);
KOVREN_BLOCK_AT(auto_safe_haz, 14140);
KOVREN_BLOCK_AT(displayOutput14141, 14141);
KOVREN_BLOCK_AT(ais_track_line, 14147);
KOVREN_BLOCK_AT(route1Flags, 14149);
KOVREN_BLOCK_AT(route2Flags, 14150);
KOVREN_BLOCK_AT(show_std, 14151);
KOVREN_BLOCK_AT(reserved14173, 14173);
KOVREN_BLOCK_AT(trackButtonDown, 14181);
KOVREN_BLOCK_AT(symbolButtonDown, 14182);
KOVREN_BLOCK_AT(wheel_zoom, 14183);
KOVREN_BLOCK_AT(bearingDisplay14184, 14184);
KOVREN_BLOCK_AT(aisButtonDown, 14185);
KOVREN_BLOCK_AT(arpa1ButtonDown, 14186);
KOVREN_BLOCK_AT(arpa2ButtonDown, 14187);
KOVREN_BLOCK_AT(reserved14188, 14188);
KOVREN_BLOCK_AT(route1Number, 14196);
KOVREN_BLOCK_AT(route2Number, 14200);
KOVREN_BLOCK_AT(displayState, 14204);
KOVREN_BLOCK_AT(displayModeIndex, 14205);
KOVREN_BLOCK_AT(tc_ap_type, 14206);
KOVREN_BLOCK_AT(fitness_alarm_port, 14208);
KOVREN_BLOCK_AT(anchor_mode, 14212);
KOVREN_BLOCK_AT(anchor_range, 14216);
KOVREN_BLOCK_AT(radar_head2, 14220);
KOVREN_BLOCK_AT(radar_range2, 14224);
KOVREN_BLOCK_AT(radar_select2, 14228);
KOVREN_BLOCK_AT(always_show_safe_hazards, 14229);
KOVREN_BLOCK_AT(alarm_sound_keyboard, 14232);
KOVREN_BLOCK_AT(anchor_up, 14233);
KOVREN_BLOCK_AT(anchor_E, 14234);
KOVREN_BLOCK_AT(anchor_N, 14238);
KOVREN_BLOCK_AT(obj_sel_color, 14242);
KOVREN_BLOCK_AT(obj_show_date, 14246);
KOVREN_BLOCK_AT(tc_class_AW, 14247);
KOVREN_BLOCK_AT(AspectX, 14248);
KOVREN_BLOCK_AT(AspectY, 14252);
KOVREN_BLOCK_AT(ScreenSize, 14256);
KOVREN_BLOCK_AT(ResFactMap, 14260);
KOVREN_BLOCK_AT(safe_depth, 14262);
KOVREN_BLOCK_AT(envSamples, 14264);
KOVREN_BLOCK_AT(marker, 20024);
#undef KOVREN_BLOCK_AT

// The program-wide block (zero until loaded).
extern SettingsBlock_typ SettingsBlock;

// Checksum of a block as the file stores it.
uint32_t SettingsBlockChecksum(const SettingsBlock_typ& block);

// How a load went; the block is filled in every case.
enum class BlockLoadOutcome {
  Loaded,            // read whole with a matching checksum
  Missing,           // no file: a new block with the built-in values
  ClearedMismatch,   // checksum mismatch (a short or empty file too), Pelagrin.ini present:
                     // cleared but for tcp_adr_6
  KeptMismatch,      // checksum mismatch, no Pelagrin.ini: the block as read
  Unreadable,        // the file exists but could not be read: a new block with the built-in
                     // values
};

struct BlockLoadResult {
  BlockLoadOutcome outcome = BlockLoadOutcome::Missing;
  // For the operator (a file that exists but could not be read: the stored
  // settings are not used), else empty.
  std::string report;
};

// Loads the block from `path` into `block`:
// 1. the block is cleared and `mmsi` set to kDefaultMmsi;
// 2. up to 20,028 bytes are read (a shorter file leaves the rest zero), then
//    the stored checksum; a file too short to hold it counts as a mismatch;
// 3. on a mismatch with `mainSettingsFileExists`, the block is cleared again
//    but for the text of tcp_adr_6 (the main settings file supplies the
//    rest); without it the block stays as read;
// 4. a new block (no file) gets boat_length 100, boat_width 25,
//    boat_transducer 0, the bearing display setting at 13931 = 1 and the
//    user setting at 14132 = 31;
// 5. in every case the field at 14136 becomes 7.
// An empty file is a short one (a mismatch). A file that exists but cannot
// be read gives the built-in values of a new block (outcome Unreadable) and
// a report for the operator.
BlockLoadResult LoadSettingsBlock(SettingsBlock_typ& block, const std::string& path,
                                  bool mainSettingsFileExists);

// Sets the marker to 1234 and writes the block and its checksum to `path`
// through a temporary file and a rename, so an interrupted save leaves the
// previous file whole. False with `error` set when the file could not be
// written.
bool SaveSettingsBlock(SettingsBlock_typ& block, const std::string& path, std::string* error);

// Writes the block as it stands (its marker too) and its checksum to `path`
// in the same way. The setup program's save: only the main program marks
// a block valid.
bool WriteSettingsBlockFile(const SettingsBlock_typ& block, const std::string& path, std::string* error);

// Moves a block file whose settings could not be applied aside as
// "<path>.bad" (replacing an older one) instead of deleting it, so the past
// track and the settings can still be recovered. The folder is flushed
// after the rename, so the move survives a power cut. True when renamed and
// flushed; a missing file is not an error (false, `error` empty); false with
// `error` when the rename failed, or when it was done but the folder flush
// failed (the file may then come back after a power loss).
bool QuarantineSettingsBlockFile(const std::string& path, std::string* error);

// The same on the file's bytes (a file that was read whole; no bytes is an
// empty file).
BlockLoadResult LoadSettingsBlockBytes(SettingsBlock_typ& block, std::span<const uint8_t> bytes,
                                       bool mainSettingsFileExists);

// The file paths: ".\dta4.res" in the program folder.
std::string SettingsBlockPath();

// Copies the key-named fields between the block and `Settings`.
void BlockToSettings(const SettingsBlock_typ& block);
void SettingsToBlock(SettingsBlock_typ& block);

// Appends one past-track point at the write index and advances it (719
// wraps to 0). An index outside 0..719 found in the block is taken as 0, so
// the recorder never writes past the ring.
void AppendPastTrackPoint(SettingsBlock_typ& block, const PastTrackPoint_typ& point,
                          const EnvSample_typ& sample, uint8_t flags);

}  // namespace kovren
