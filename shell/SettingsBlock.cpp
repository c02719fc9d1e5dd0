#include "shell/SettingsBlock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/util/Crc32.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "shell/Settings.h"

namespace kovren {

SettingsBlock_typ SettingsBlock{};

namespace {

std::span<const uint8_t> BytesOf(const SettingsBlock_typ& block) {
  return {reinterpret_cast<const uint8_t*>(&block), sizeof block};
}

void ClearBlock(SettingsBlock_typ& block) { std::memset(static_cast<void*>(&block), 0, sizeof block); }

// The values of a block that has no file behind it.
void MakeNewBlock(SettingsBlock_typ& block) {
  ClearBlock(block);
  block.mmsi = kDefaultMmsi;
  block.boat_length = 100;
  block.boat_width = 25;
  block.boat_transducer = 0;
  block.bearingDisplay13931 = 1;
  block.nt_sel_type = 31;
}

// Copies a zero-terminated text into a fixed field, cut to fit.
template <size_t N>
void CopyText(char (&to)[N], const char* from, size_t fromSize) {
  size_t n = strnlen(from, fromSize);
  if (n > N - 1) n = N - 1;
  std::memcpy(to, from, n);
  std::memset(to + n, 0, N - n);
}

}  // namespace

uint32_t SettingsBlockChecksum(const SettingsBlock_typ& block) {
  return util::Crc32Raw(BytesOf(block), kSettingsBlockCrcStart);
}

std::string SettingsBlockPath() { return util::ProgramPath(".\\dta4.res"); }

BlockLoadResult LoadSettingsBlockBytes(SettingsBlock_typ& block, std::span<const uint8_t> bytes,
                                       bool mainSettingsFileExists) {
  BlockLoadResult result;
  // A block that was never configured keeps the default MMSI: a file too
  // short to reach the field leaves it.
  ClearBlock(block);
  block.mmsi = kDefaultMmsi;
  const size_t n = bytes.size() < kSettingsBlockSize ? bytes.size() : kSettingsBlockSize;
  if (n > 0) std::memcpy(static_cast<void*>(&block), bytes.data(), n);
  const uint32_t computed = SettingsBlockChecksum(block);
  bool match = false;
  if (bytes.size() >= kSettingsBlockFileSize) {
    const uint8_t* c = bytes.data() + kSettingsBlockSize;
    const uint32_t stored = static_cast<uint32_t>(c[0]) | (static_cast<uint32_t>(c[1]) << 8) |
                            (static_cast<uint32_t>(c[2]) << 16) |
                            (static_cast<uint32_t>(c[3]) << 24);
    match = stored == computed;
  }
  if (match) {
    result.outcome = BlockLoadOutcome::Loaded;
  } else if (mainSettingsFileExists) {
    // The main settings file, read next, supplies all of its keys.
    char address6[16];
    std::memcpy(address6, block.tcp_adr[5], sizeof address6);
    ClearBlock(block);
    std::memcpy(block.tcp_adr[5], address6, sizeof address6);
    result.outcome = BlockLoadOutcome::ClearedMismatch;
  } else {
    // Nothing else holds the station's settings: the block is used as read.
    result.outcome = BlockLoadOutcome::KeptMismatch;
  }
  block.startValue14136 = 7;
  return result;
}

BlockLoadResult LoadSettingsBlock(SettingsBlock_typ& block, const std::string& path,
                                  bool mainSettingsFileExists) {
  BlockLoadResult result;
  std::vector<uint8_t> bytes;
  util::FileResult read = util::ReadFileBytes(path, bytes);
  if (read.ok()) {
    result = LoadSettingsBlockBytes(block, bytes, mainSettingsFileExists);
  } else {
    MakeNewBlock(block);
    block.startValue14136 = 7;
    if (read.status == util::FileStatus::Missing) {
      result.outcome = BlockLoadOutcome::Missing;
    } else {
      result.outcome = BlockLoadOutcome::Unreadable;
      result.report = "The settings block file could not be read (" + read.message +
                      "); the built-in settings are used.";
    }
  }
  if (!result.report.empty()) util::OutputDebugString("<LoadSettingsBlock> " + path + ": " + result.report);
  return result;
}

bool SaveSettingsBlock(SettingsBlock_typ& block, const std::string& path, std::string* error) {
  block.marker = kSettingsBlockMarker;
  return WriteSettingsBlockFile(block, path, error);
}

bool WriteSettingsBlockFile(const SettingsBlock_typ& block, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes(kSettingsBlockFileSize);
  std::memcpy(bytes.data(), &block, kSettingsBlockSize);
  const uint32_t crc = SettingsBlockChecksum(block);
  for (int i = 0; i < 4; ++i) bytes[kSettingsBlockSize + i] = static_cast<uint8_t>(crc >> (8 * i));
  util::FileResult r = util::WriteFileAtomic(path, std::span<const uint8_t>(bytes));
  if (!r) {
    if (error) *error = r.message;
    util::OutputDebugString("<SaveSettingsBlock> " + r.message);
    return false;
  }
  return true;
}

bool QuarantineSettingsBlockFile(const std::string& path, std::string* error) {
  if (error) error->clear();
  const std::string bad = path + ".bad";
  if (std::rename(path.c_str(), bad.c_str()) == 0) {
    util::OutputDebugString("<QuarantineSettingsBlockFile> " + path + " moved to " + bad);
    // Without the folder flush a power cut could bring the file back, and
    // the next start would load the settings that could not be applied.
    util::FileResult flushed = util::FlushFolder(util::ParentFolder(path));
    if (flushed) return true;
    const std::string why = "moved '" + path + "' to '" + bad + "' but " + flushed.message;
    util::OutputDebugString("<QuarantineSettingsBlockFile> " + why);
    if (error) *error = why;
    return false;
  }
  if (errno == ENOENT) return false;
  const std::string why = "cannot move '" + path + "' to '" + bad + "': " + std::strerror(errno);
  util::OutputDebugString("<QuarantineSettingsBlockFile> " + why);
  if (error) *error = why;
  return false;
}

void AppendPastTrackPoint(SettingsBlock_typ& block, const PastTrackPoint_typ& point,
                          const EnvSample_typ& sample, uint8_t flags) {
  int32_t i = block.pastTrackIndex;
  if (i < 0 || i >= kPastTrackPoints) i = 0;
  block.pastTrack[i] = point;
  block.envSamples[i] = sample;
  block.pastTrackFlags[i] = flags;
  block.pastTrackIndex = i + 1 >= kPastTrackPoints ? 0 : i + 1;
}

// ---------------------------------------------------------------------------
// Block <-> Settings

// Scalar fields of the same name in both records. Booleans are bytes in the
// block (non-zero true) and are written back as 0 or 1.
#define KOVREN_BLOCK_SCALARS(X)                                                              \
  X(conning_ip) X(port_alarm) X(boat_length) X(boat_width) X(alarm_com_type) X(boat_height) \
  X(conn_bow) X(conn_stbd) X(conn_height) X(gps_bow1) X(gps_stbd1) X(gps_bow2) X(gps_stbd2) \
  X(dpt_bow) X(radar_bow1) X(radar_stbd1) X(radar_bow2) X(radar_stbd2) X(screen_size)       \
  X(ais_active) X(mmsi) X(language) X(ais_persons) X(select_wp_access) X(hints) X(boat_off) \
  X(boat_sens) X(boat_vector) X(shipsign) X(ais_range) X(ais_track) X(ais_track_del)        \
  X(rt_activate) X(wol_dist) X(safety) X(safety_depth) X(boat_transducer) X(draught)        \
  X(safe_fwd) X(safe_sector) X(cpa_time) X(time_zone) X(cpa_dist) X(alarm_lane)             \
  X(radar_multicol) X(alarm_gps) X(alarm_wp) X(ag_world) X(alarm_resare) X(alarm_caution)   \
  X(ais_show_cpa) X(alarm_posdanger) X(copy_after) X(obj_sel_from) X(obj_sel_to)            \
  X(obj_sel_after) X(obj_sel_fixed) X(symb_show) X(line_show) X(symb_btn) X(trk_sel_from)   \
  X(trk_sel_to) X(trk_sel_after) X(ship_pos2_show) X(ship_pos_swap) X(tc_crs_delta)         \
  X(tc_lane_delta) X(tc_speed_min) X(tc_spd_std) X(tc_index_std) X(tc_turn_std)             \
  X(tc_radius_min) X(tc_rot_max) X(tc_warning) X(tc_heading_diff) X(tc_position_diff)       \
  X(wp_t_eta) X(wp_eta_curr) X(true_radar) X(pres_mode) X(menu_toolbar) X(draught_min)      \
  X(draught_max) X(alarm_volume) X(conning_radar) X(alarm_ag) X(info_lane) X(backward)      \
  X(HDTalarm) X(radar_hicol) X(radar_head) X(radar_range) X(radar_transp) X(radar_select)   \
  X(wp_spd_std) X(wp_index_std) X(wp_turn_std) X(user_chart) X(user_res)         \
  X(user_safe) X(tc_max_wol) X(ais_lost) X(radar_cursor2) X(ais_hideB) X(ais_lost_alarm)    \
  X(ais_alarm_cpa) X(shipoutline) X(curved_vector) X(remote_silence) X(alr_ack_alarm)       \
  X(show_navtex) X(auto_safe_haz) X(ais_track_line) X(wheel_zoom) X(tc_ap_type)             \
  X(fitness_alarm_port) X(anchor_mode) X(anchor_range) X(radar_head2) X(radar_range2)       \
  X(radar_select2) X(always_show_safe_hazards) X(alarm_sound_pc) X(alarm_sound_monitor)     \
  X(alarm_sound_keyboard) X(anchor_up) X(obj_sel_color) X(obj_show_date) X(tc_class_AW)     \
  X(safe_depth)

namespace {

// A value converted to a field's type. Fields of the packed block are read
// and written only by value (`b.f = ...`, `... = b.f`), never through a
// reference: most of them are not aligned for their type.
template <class To, class From>
To Converted(From from) {
  if constexpr (std::is_same_v<To, bool>)
    return from != 0;
  else if constexpr (std::is_same_v<From, bool>)
    return static_cast<To>(from ? 1 : 0);
  else
    return static_cast<To>(from);
}

}  // namespace

void BlockToSettings(const SettingsBlock_typ& b) {
  Settings_typ& s = Settings;
#define X(f) s.f = Converted<decltype(Settings_typ::f)>(b.f);
  KOVREN_BLOCK_SCALARS(X)
#undef X
  for (int n = 1; n <= 16; ++n) s.port_active[n] = b.port_active[n - 1] != 0;
  for (int n = 1; n <= 12; ++n) {
    s.port_baud[n] = b.port_baud[n - 1];
    s.port_xmit[n] = b.port_xmit[n - 1];
  }
  for (int n = 1; n <= kSensorEntryCount; ++n) {
    // A stored 17 is the IEC 61162-450 input (the setup program's code).
    s.sensor[n].port = b.sensor_port[n - 1] == 17 ? kIec450PortNumber : b.sensor_port[n - 1];
    s.sensor[n].id = b.sensor_id[n - 1];
    CopyText(s.sensor[n].txt, b.sensor_txt[n - 1], sizeof b.sensor_txt[n - 1]);
  }
  for (int n = 1; n <= kNetInputAddressCount; ++n) {
    CopyText(s.tcp_adr[n], b.tcp_adr[n - 1], sizeof b.tcp_adr[n - 1]);
    s.tcp_port[n] = b.tcp_port[n - 1];
  }
  CopyText(s.name, b.name, sizeof b.name);
  for (size_t i = 0; i < std::size(s.ais_destinations); ++i)
    CopyText(s.ais_destinations[i], b.ais_destinations[i], sizeof b.ais_destinations[i]);
  for (int n = 1; n <= kChartSetCount; ++n) s.chartset[n] = b.chartset[n - 1] != 0;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < kShowFlagCount; ++i) s.show[k][i] = b.show[k][i] != 0;
  for (int i = 0; i < kShowFlagCount; ++i) s.show[kShowStdIndex][i] = b.show_std[i] != 0;
  for (int n = 1; n <= kSymbolButtonCount; ++n) s.symb_imsge[n] = b.symb_imsge[n - 1];
  for (int i = 0; i < kNavtexStationCount; ++i) s.navtex_stations[i] = b.navtex_stations[i] != 0;
  s.anchorPos = GeoPoint{b.anchor_E, b.anchor_N};
  s.conning = b.conning;
}

void SettingsToBlock(SettingsBlock_typ& b) {
  const Settings_typ& s = Settings;
#define X(f) b.f = Converted<decltype(SettingsBlock_typ::f)>(s.f);
  KOVREN_BLOCK_SCALARS(X)
#undef X
  for (int n = 1; n <= 16; ++n) b.port_active[n - 1] = s.port_active[n] ? 1 : 0;
  for (int n = 1; n <= 12; ++n) {
    b.port_baud[n - 1] = s.port_baud[n];
    b.port_xmit[n - 1] = s.port_xmit[n];
  }
  for (int n = 1; n <= kSensorEntryCount; ++n) {
    b.sensor_port[n - 1] = s.sensor[n].port;
    b.sensor_id[n - 1] = s.sensor[n].id;
    CopyText(b.sensor_txt[n - 1], s.sensor[n].txt, sizeof s.sensor[n].txt);
  }
  for (int n = 1; n <= kNetInputAddressCount; ++n) {
    CopyText(b.tcp_adr[n - 1], s.tcp_adr[n], sizeof s.tcp_adr[n]);
    b.tcp_port[n - 1] = s.tcp_port[n];
  }
  CopyText(b.name, s.name, sizeof s.name);
  for (size_t i = 0; i < std::size(s.ais_destinations); ++i)
    CopyText(b.ais_destinations[i], s.ais_destinations[i], sizeof s.ais_destinations[i]);
  for (int n = 1; n <= kChartSetCount; ++n) b.chartset[n - 1] = s.chartset[n] ? 1 : 0;
  // Only the 22 flags: the reserved bytes behind them are kept as loaded.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < kShowFlagCount; ++i) b.show[k][i] = s.show[k][i] ? 1 : 0;
  for (int i = 0; i < kShowFlagCount; ++i) b.show_std[i] = s.show[kShowStdIndex][i] ? 1 : 0;
  for (int n = 1; n <= kSymbolButtonCount; ++n) b.symb_imsge[n - 1] = s.symb_imsge[n];
  for (int i = 0; i < kNavtexStationCount; ++i) b.navtex_stations[i] = s.navtex_stations[i] ? 1 : 0;
  b.anchor_E = s.anchorPos.x;
  b.anchor_N = s.anchorPos.y;
  b.conning = StoredConningBits(s.conning);
}

}  // namespace kovren
