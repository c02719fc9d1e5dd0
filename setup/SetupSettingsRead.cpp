// Reading dta4.res and Pelagrin.ini with Setup's rules: the shell's block
// loader, then Setup's key table section by section, each key with the
// value the field holds as its default and its conversion applied as it is
// read (the order matters: later conversions use values read before them).
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "setup/SetupSettings.h"
#include "shell/MainSettingsFile.h"

namespace kovren::setup {

namespace {

// Through the model's message function, which puts it on record; without
// one, on record only.
void Say(SetupModel& m, const std::string& text, const std::string& caption) {
  if (m.message) m.message(text, caption);
  else util::OutputDebugString("<Setup> " + caption + ": " + text);
}

// Reads the keys of one section for fields of the block or of Setup's
// values. Integers that do not fit the field are refused: the field keeps
// its value and the refusal is logged and listed.
class KeyReader {
 public:
  KeyReader(const util::TIniFile& ini, const char* section, SetupModel& m) : ini_(ini), section_(section), m_(m) {}

  static std::string Key(const char* pattern, int n) { return util::Format(pattern, n); }

  template <class T>
  T Int(const std::string& key, T current) {
    return Int<T>(key, current, static_cast<int32_t>(current));
  }
  // With a default of its own (the key table's default column).
  template <class T>
  T Int(const std::string& key, T current, int32_t defaultValue) {
    const int32_t v = ini_.ReadInteger(section_, key, defaultValue);
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<T>::max())) {
      Refuse(key, std::to_string(v),
             "outside " + std::to_string(int64_t(std::numeric_limits<T>::min())) + ".." +
                 std::to_string(int64_t(std::numeric_limits<T>::max())) + " of its field");
      return current;
    }
    return static_cast<T>(v);
  }
  // A boolean kept as a byte (0 or 1).
  uint8_t Flag(const std::string& key, uint8_t current) { return ini_.ReadBool(section_, key, current != 0) ? 1 : 0; }
  bool Bool(const std::string& key, bool defaultValue) { return ini_.ReadBool(section_, key, defaultValue); }
  std::string Text(const std::string& key, const std::string& defaultValue) {
    return ini_.ReadString(section_, key, defaultValue);
  }

  void Refuse(const std::string& key, const std::string& value, const std::string& reason) {
    util::OutputDebugString("<Setup> Pelagrin.ini [" + std::string(section_) + "] " + key + "=" + value +
                            " refused: " + reason + "; the value stays");
    m_.refusals.push_back({section_, key, value, reason});
  }

 private:
  const util::TIniFile& ini_;
  const char* section_;
  SetupModel& m_;
};

void ReadNmeaPort(const util::TIniFile& ini, SetupModel& m) {
  SettingsBlock_typ& b = m.block;
  SetupValues& v = m.values;
  KeyReader r(ini, "NmeaPort", m);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int n = slot + 1;
    uint8_t port = r.Int<uint8_t>(KeyReader::Key("sensor_port_%d", n), b.sensor_port[slot]);
    // The main program's code of the same input.
    if (port == kMainProgramSfPort) port = kPortSf;
    b.sensor_port[slot] = port;
    b.sensor_id[slot] = r.Int<uint8_t>(KeyReader::Key("sensor_id_%d", n), b.sensor_id[slot]);
    m.SetSlotText(slot, r.Text(KeyReader::Key("sensor_txt_%d", n), m.SlotText(slot)));
    v.sfPort[size_t(slot)] = r.Int<int32_t>(KeyReader::Key("sensor_iec_port_%d", n), v.sfPort[size_t(slot)]);
    const std::string sfi = r.Text(KeyReader::Key("sensor_iec_sfi_%d", n), v.sfi[size_t(slot)]);
    if (sfi.size() == 6) v.sfi[size_t(slot)] = sfi;
    if (port != kPortSf) {
      v.sfPort[size_t(slot)] = 0;
      v.sfi[size_t(slot)].clear();
    }
  }
  for (int p = 1; p <= 16; ++p) b.port_active[p - 1] = r.Flag(KeyReader::Key("port_active_%d", p), b.port_active[p - 1]);
  for (int p = 1; p <= 12; ++p) {
    b.port_baud[p - 1] = r.Int<uint8_t>(KeyReader::Key("port_baud_%d", p), b.port_baud[p - 1]);
    b.port_xmit[p - 1] = r.Int<int32_t>(KeyReader::Key("port_xmit_%d", p), b.port_xmit[p - 1]);
  }
  for (int e = 1; e <= 6; ++e) {
    // Cut to 15 characters; commas are made points only when a page stores
    // an address, so a text read is kept as it stands.
    const std::string text = r.Text(KeyReader::Key("tcp_adr_%d", e), m.Address(e)).substr(0, 15);
    std::memset(b.tcp_adr[e - 1], 0, sizeof b.tcp_adr[e - 1]);
    std::memcpy(b.tcp_adr[e - 1], text.data(), text.size());
    b.tcp_port[e - 1] = r.Int<int32_t>(KeyReader::Key("tcp_port_%d", e), b.tcp_port[e - 1]);
  }
  v.exportId = r.Text("export_id", "Brisca 2");
  v.exportId2 = r.Text("export_id2", "Brisca 3");
  b.conning_ip = r.Flag("conning_ip", b.conning_ip);
  b.port_alarm = r.Int<uint8_t>("port_alarm", b.port_alarm);
}

void ReadShipData(const util::TIniFile& ini, SetupModel& m) {
  SettingsBlock_typ& b = m.block;
  SetupValues& v = m.values;
  KeyReader r(ini, "ShipData", m);
  b.boat_length = r.Int<int16_t>("boat_length", b.boat_length);
  b.boat_width = r.Int<int16_t>("boat_width", b.boat_width);
  b.boat_transducer = r.Int<int32_t>("boat_transducer", b.boat_transducer);
  b.boat_height = r.Int<int16_t>("boat_height", b.boat_height);
  b.conn_bow = r.Int<int16_t>("conn_bow", b.conn_bow);
  b.conn_stbd = r.Int<int16_t>("conn_stbd", b.conn_stbd);
  b.conn_height = r.Int<int16_t>("conn_height", b.conn_height);
  b.gps_bow1 = r.Int<int16_t>("gps_bow1", b.gps_bow1);
  b.gps_stbd1 = r.Int<int16_t>("gps_stbd1", b.gps_stbd1);
  b.gps_bow2 = r.Int<int16_t>("gps_bow2", b.gps_bow2);
  b.gps_stbd2 = r.Int<int16_t>("gps_stbd2", b.gps_stbd2);
  b.dpt_bow = r.Int<int16_t>("dpt_bow", b.dpt_bow);
  b.radar_bow1 = r.Int<int16_t>("radar_bow1", b.radar_bow1);
  b.radar_stbd1 = r.Int<int16_t>("radar_stbd1", b.radar_stbd1);
  b.radar_bow2 = r.Int<int16_t>("radar_bow2", b.radar_bow2);
  b.radar_stbd2 = r.Int<int16_t>("radar_stbd2", b.radar_stbd2);
  v.anchorBow = r.Int<int32_t>("anchor_bow", v.anchorBow);
  v.anchorStbd = r.Int<int32_t>("anchor_stbd", v.anchorStbd);
  b.screen_size = r.Int<int16_t>("screen_size", b.screen_size);
  b.menu_toolbar = r.Int<int16_t>("menu_toolbar", b.menu_toolbar, 2);
  // Missing: derived from the block's ALR flag, with the alarm input's
  // sentence to match (ALR, or the contact "Digi").
  const int16_t comType = r.Int<int16_t>("alarm_com_type", b.alarm_com_type, -1);
  if (comType == -1) {
    const bool alr = b.alr_ack_alarm != 0;
    b.alarm_com_type = alr ? 1 : 0;
    b.sensor_id[kSlotAlarmCtrl] = alr ? 18 : 17;
  } else {
    b.alarm_com_type = comType;
  }
  m.SetShipName(r.Text("name", m.ShipName()));
  b.mmsi = r.Int<int32_t>("mmsi", b.mmsi);
  if (!r.Bool("sounder_set_to_desi", false)) {
    b.boat_transducer = b.boat_transducer * 10;
    v.sounderConverted = true;
  }
}

// The migration of a file written before `release_ver` existed.
void Migrate(SetupModel& m) {
  SettingsBlock_typ& b = m.block;
  for (int p = 1; p <= 12; ++p)
    if (b.port_xmit[p - 1] & 0x80)
      Say(m, util::Format("Select OPTION using data from input port %d!", p), "New Setup modification!");

  b.sensor_id[7] = b.sensor_id[8] = 9;    // radar targets: TTM
  b.sensor_id[9] = b.sensor_id[10] = 19;  // radar cursors: RSD
  b.sensor_id[kSlotAis] = 29;
  b.sensor_id[kSlotRelWind] = 39;         // MWV
  b.sensor_id[kSlotRoute] = 8;            // WPL
  for (int s = 16; s < kSlotCount; ++s) b.sensor_id[s] = 49;  // "- - -"
  b.sensor_id[kSlotNavtex] = 37;          // NRX
  b.sensor_id[kSlotCamera] = 35;
  b.sensor_id[kSlotControlUnit] = 47;
  // The track control input's sentence is the autopilot's, whose type was
  // read before (38, "2025", for the NP2025 of a file without one): a fixed
  // 38 would show "2025" beside a stored AP80 and flip at the next start.
  b.sensor_id[kSlotTrackControl] = static_cast<uint8_t>(TrackControlSentenceCode(b.tc_ap_type));
  b.sensor_id[kSlotMonitorCtrl] = 48;

  // The option inputs take the lowest active COM ports no slot uses.
  bool used[13] = {};
  for (int s = 0; s < kSlotCount; ++s)
    if (b.sensor_port[s] >= 1 && b.sensor_port[s] <= 12) used[b.sensor_port[s]] = true;
  for (int slot = kSlotOptions1; slot < kSlotOptions1 + 4; ++slot) {
    b.sensor_port[slot] = 0;
    for (int p = 1; p <= 12; ++p) {
      if (b.port_active[p - 1] && !used[p]) {
        b.sensor_port[slot] = static_cast<uint8_t>(p);
        used[p] = true;
        break;
      }
    }
  }
  if (b.port_alarm < 25) {
    b.sensor_port[kSlotAlarmCtrl] = static_cast<uint8_t>(b.port_alarm + 1);
  } else {
    b.sensor_port[kSlotAlarmCtrl] = 0;
    b.sensor_id[kSlotAlarmCtrl] = 17;  // "Digi"
  }
  b.sensor_port[kSlotNavtex] = 0;
}

void ReadSetupSection(const util::TIniFile& ini, SetupModel& m, ReadResult& result) {
  SettingsBlock_typ& b = m.block;
  SetupValues& v = m.values;
  KeyReader r(ini, "Setup", m);
  b.draught_min = r.Int<int16_t>("draught_min", b.draught_min);
  b.draught_max = r.Int<int16_t>("draught_max", b.draught_max);
  b.safe_depth = r.Int<int16_t>("safe_depth", b.safe_depth);
  if (!r.Bool("draught_set_to_desi", false)) {
    // Older files hold whole metres: tenths now, and the safe depth from
    // the minimum draught, rounded up.
    b.draught_min = static_cast<int16_t>(b.draught_min * 10);
    b.draught_max = static_cast<int16_t>(b.draught_max * 10);
    const int16_t dmin = b.draught_min;
    b.safe_depth = static_cast<int16_t>(dmin >= 0 ? (dmin + 9) / 10 : dmin / 10);
    v.draughtConverted = true;
  }
  b.conning_radar = r.Flag("conning_radar", b.conning_radar);
  b.backward = r.Flag("backward", b.backward);
  b.HDTalarm = r.Flag("HDTalarm", b.HDTalarm);
  b.remote_silence = r.Flag("remote_silence", b.remote_silence);
  b.alr_ack_alarm = r.Flag("alr_ack_alarm", b.alr_ack_alarm);
  b.show_navtex = r.Int<uint8_t>("show_navtex", b.show_navtex) != 0 ? 1 : 0;
  uint8_t apType = r.Int<uint8_t>("tc_ap_type", b.tc_ap_type);
  if (apType > 3) apType = 0;
  b.tc_ap_type = apType;
  b.sensor_id[kSlotTrackControl] = static_cast<uint8_t>(TrackControlSentenceCode(apType));
  b.tc_crs_delta = r.Int<uint8_t>("tc_crs_delta", b.tc_crs_delta);
  b.tc_lane_delta = r.Int<uint8_t>("tc_lane_delta", b.tc_lane_delta);
  b.tc_speed_min = r.Int<uint8_t>("tc_speed_min", b.tc_speed_min);
  b.tc_spd_std = r.Int<uint8_t>("tc_spd_std", b.tc_spd_std);
  b.tc_index_std = r.Int<uint8_t>("tc_index_std", b.tc_index_std);
  b.tc_turn_std = r.Int<uint8_t>("tc_turn_std", b.tc_turn_std);
  b.tc_radius_min = r.Int<uint8_t>("tc_radius_min", b.tc_radius_min);
  b.tc_max_wol = r.Int<uint8_t>("tc_max_wol", b.tc_max_wol);
  b.tc_rot_max = r.Int<uint8_t>("tc_rot_max", b.tc_rot_max);
  b.tc_warning = r.Int<uint8_t>("tc_warning", b.tc_warning);
  b.tc_heading_diff = r.Int<uint8_t>("tc_heading_diff", b.tc_heading_diff);
  b.tc_position_diff = r.Int<uint8_t>("tc_position_diff", b.tc_position_diff);
  v.np5500UpdateState = r.Int<int32_t>("tc_np5000_update_state", v.np5500UpdateState);
  b.tc_class_AW = r.Bool("tc_class_AW", true) ? 1 : 0;
  b.select_wp_access = r.Bool("select_wp_access", false) ? 1 : 0;
  v.unit3 = r.Bool("unit_3", false);
  // Tenths of a degree in the file, whole degrees here (truncated).
  v.offCourseLimitDegrees = r.Int<int32_t>("off_course_alarm_limit", 900, 900) / 10;
  v.offCourseAlarmEnabled = r.Bool("off_course_alarm_enabled", false);
  v.trackCourseAsCts = r.Bool("track_course_as_cts", true);
  v.releaseVerRead = r.Int<int32_t>("release_ver", -1, -1);
  if (v.releaseVerRead == -1) {
    Migrate(m);
    result.migrated = true;
  }
  auto comPort = [](int32_t p) { return p >= 0 && p <= 12 ? p : 0; };
  v.vdrPort = comPort(r.Int<int32_t>("vdr_port", 0, 0));
  v.insPort = comPort(r.Int<int32_t>("ins_port", 0, 0));
  b.fitness_alarm_port = comPort(r.Int<int32_t>("fitness_alarm_port", 0, 0));
  const int32_t mode = r.Int<int32_t>("fitness_alarm_mode", 0, 0);
  v.bnwasMode = mode == 0 || mode == 1 ? mode : 0;
  v.monitorForwardPort = comPort(r.Int<int32_t>("monitor_forward_port", 0, 0));
  // The chart loader's choice, shown nowhere in Setup: kept as read.
  v.useNavtorSdk = r.Bool("use_navtor_sdk", false);
}

void ReadOptions(const util::TIniFile& ini, SetupModel& m) {
  SetupValues& v = m.values;
  KeyReader r(ini, "Options", m);
  v.inhibitMonitorCalibration = r.Bool("InhibitMCaT", false);
  const int32_t video = r.Int<int32_t>("other_video_source", -1, -1);
  v.otherVideoSource = video >= -1 && video <= 8 ? video : -1;
  v.videoAltProtocol = r.Bool("video_source_alt_protocol", false);
}

}  // namespace

ReadResult ReadSettingsFiles(SetupModel& m) {
  ReadResult result;
  m.refusals.clear();
  const std::string iniPath = MainSettingsPath();
  std::error_code ec;
  const bool iniExists = std::filesystem::exists(iniPath, ec);

  // The main program's loader: a block whose checksum does not match is
  // cleared for Pelagrin.ini to fill (but for the first other station's
  // address), and without Pelagrin.ini used as read.
  const BlockLoadResult loaded = LoadSettingsBlock(m.block, SettingsBlockPath(), iniExists);
  result.blockOutcome = loaded.outcome;
  if (!loaded.report.empty()) util::OutputDebugString("<Setup> " + loaded.report);
  if (m.block.marker != kSettingsBlockMarker) {
    result.validationMessage = true;
    Say(m,
        "Start and stop Pelagrin / Brisca.\r\nIf charts has not been installed proceed with chart installation "
        "before start/stop Pelagrin/ECDIS.\r\nIf this message still appears, update this Setup program",
        "Data file validation error!");
  }
  // Every key is read with the value its field holds as the default: the
  // block's, or for Setup's own values the one they hold (their starting
  // values at the first show, the values before a restore after one).
  try {
    // A file that is there but cannot be read would give every key its
    // default without a word: it is reported as a reading error instead.
    if (iniExists) {
      std::vector<uint8_t> bytes;
      const util::FileResult readable = util::ReadFileBytes(iniPath, bytes);
      if (!readable.ok()) throw std::runtime_error(readable.message);
    }
    const util::TIniFile ini(iniPath);
    ReadNmeaPort(ini, m);
    ReadShipData(ini, m);
    KeyReader menu(ini, "MenuSetup", m);
    m.block.alarm_lane = menu.Bool("alarm_lane", true) ? 1 : 0;
    KeyReader dialogs(ini, "Dialogs", m);
    m.block.true_radar = dialogs.Flag("true_radar", m.block.true_radar);
    ReadSetupSection(ini, m, result);
    ReadOptions(ini, m);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<Setup> reading Pelagrin.ini: ") + e.what());
    result.iniReadFailed = true;
    Say(m, "Check Pelagrin.ini file !", ".ini file read Error !");
  }
  // The port fields that every save derives from the inputs (the speeds of
  // the monitor, track control, control unit, camera and Navtex lines, the
  // active flags, the alarm port) are derived now as well: the pages show
  // from the start what the next save writes.
  m.DerivePortFields();
  return result;
}

}  // namespace kovren::setup
