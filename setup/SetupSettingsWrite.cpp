// Writing both settings files: the values Setup derives at every save, the
// block file with its checksum, then the keys of Pelagrin.ini in their
// order, set in memory and put in place in one atomic replacement (a failed
// write leaves the old file whole; keys Setup does not write stay).
#include <algorithm>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "setup/SetupSettings.h"
#include "shell/MainSettingsFile.h"

namespace kovren::setup {

namespace {

void SayWrite(SetupModel& m, const std::string& text, const std::string& caption) {
  if (m.message) m.message(text, caption);
  else util::OutputDebugString("<Setup> " + caption + ": " + text);
}

class KeyWriter {
 public:
  KeyWriter(util::TMemIniFile& ini, const char* section) : ini_(ini), section_(section) {}
  static std::string Key(const char* pattern, int n) { return util::Format(pattern, n); }
  void Int(const std::string& key, int32_t v) { ini_.WriteInteger(section_, key, v); }
  void Bool(const std::string& key, bool v) { ini_.WriteInteger(section_, key, v ? 1 : 0); }
  void Text(const std::string& key, const std::string& v) { ini_.WriteString(section_, key, v); }

 private:
  util::TMemIniFile& ini_;
  const char* section_;
};

void WriteNmeaPort(util::TMemIniFile& ini, const SetupModel& m) {
  const SettingsBlock_typ& b = m.block;
  const SetupValues& v = m.values;
  KeyWriter w(ini, "NmeaPort");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int n = slot + 1;
    w.Int(KeyWriter::Key("sensor_port_%d", n), b.sensor_port[slot]);
    w.Int(KeyWriter::Key("sensor_id_%d", n), b.sensor_id[slot]);
    w.Text(KeyWriter::Key("sensor_txt_%d", n), m.SlotText(slot));
    w.Int(KeyWriter::Key("sensor_iec_port_%d", n), v.sfPort[size_t(slot)]);
    w.Text(KeyWriter::Key("sensor_iec_sfi_%d", n), v.sfi[size_t(slot)]);
  }
  for (int p = 1; p <= 16; ++p) w.Bool(KeyWriter::Key("port_active_%d", p), b.port_active[p - 1] != 0);
  for (int p = 1; p <= 12; ++p) {
    w.Int(KeyWriter::Key("port_baud_%d", p), b.port_baud[p - 1]);
    w.Int(KeyWriter::Key("port_xmit_%d", p), b.port_xmit[p - 1]);
  }
  for (int e = 1; e <= 6; ++e) {
    w.Text(KeyWriter::Key("tcp_adr_%d", e), m.Address(e));
    w.Int(KeyWriter::Key("tcp_port_%d", e), b.tcp_port[e - 1]);
  }
  w.Text("export_id", v.exportId);
  w.Text("export_id2", v.exportId2);
  w.Bool("conning_ip", b.conning_ip != 0);
  w.Int("port_alarm", b.port_alarm);
}

void WriteShipData(util::TMemIniFile& ini, const SetupModel& m) {
  const SettingsBlock_typ& b = m.block;
  const SetupValues& v = m.values;
  KeyWriter w(ini, "ShipData");
  w.Int("boat_length", b.boat_length);
  w.Int("boat_width", b.boat_width);
  w.Int("boat_transducer", b.boat_transducer);
  w.Int("boat_height", b.boat_height);
  w.Int("conn_bow", b.conn_bow);
  w.Int("conn_stbd", b.conn_stbd);
  w.Int("conn_height", b.conn_height);
  w.Int("gps_bow1", b.gps_bow1);
  w.Int("gps_stbd1", b.gps_stbd1);
  w.Int("gps_bow2", b.gps_bow2);
  w.Int("gps_stbd2", b.gps_stbd2);
  w.Int("dpt_bow", b.dpt_bow);
  w.Int("radar_bow1", b.radar_bow1);
  w.Int("radar_stbd1", b.radar_stbd1);
  w.Int("radar_bow2", b.radar_bow2);
  w.Int("radar_stbd2", b.radar_stbd2);
  w.Int("anchor_bow", v.anchorBow);
  w.Int("anchor_stbd", v.anchorStbd);
  w.Int("screen_size", b.screen_size);
  w.Int("menu_toolbar", b.menu_toolbar);
  w.Int("alarm_com_type", b.alarm_com_type);
  w.Text("name", m.ShipName());
  w.Int("mmsi", b.mmsi);
  // The transducer height in memory is always in tenths of a metre (a
  // reading converts an older file's metres), so the file says so at every
  // save: writing false after a reading that did not convert would have the
  // next reading multiply the tenths by ten again.
  w.Bool("sounder_set_to_desi", true);
}

void WriteSetupSection(util::TMemIniFile& ini, const SetupModel& m, const SaveContext& context) {
  const SettingsBlock_typ& b = m.block;
  const SetupValues& v = m.values;
  KeyWriter w(ini, "Setup");
  w.Int("draught_min", b.draught_min);
  w.Int("draught_max", b.draught_max);
  w.Int("safe_depth", b.safe_depth);
  w.Bool("conning_radar", b.conning_radar != 0);
  w.Bool("backward", b.backward != 0);
  w.Bool("HDTalarm", b.HDTalarm != 0);
  w.Bool("remote_silence", b.remote_silence != 0);
  w.Bool("alr_ack_alarm", b.alr_ack_alarm != 0);
  w.Int("vdr_port", v.vdrPort);
  w.Int("ins_port", v.insPort);
  w.Int("fitness_alarm_port", b.fitness_alarm_port);
  w.Int("fitness_alarm_mode", v.bnwasMode);
  w.Int("monitor_forward_port", v.monitorForwardPort);
  w.Int("show_navtex", b.show_navtex);
  w.Int("tc_ap_type", b.tc_ap_type);
  w.Int("tc_crs_delta", b.tc_crs_delta);
  w.Int("tc_lane_delta", b.tc_lane_delta);
  w.Int("tc_speed_min", b.tc_speed_min);
  w.Int("tc_spd_std", b.tc_spd_std);
  w.Int("tc_index_std", b.tc_index_std);
  w.Int("tc_turn_std", b.tc_turn_std);
  w.Int("tc_radius_min", b.tc_radius_min);
  w.Int("tc_max_wol", b.tc_max_wol);
  w.Int("tc_rot_max", b.tc_rot_max);
  w.Int("tc_warning", b.tc_warning);
  w.Int("tc_heading_diff", b.tc_heading_diff);
  w.Int("tc_position_diff", b.tc_position_diff);
  w.Int("tc_np5000_update_state", v.np5500UpdateState);
  w.Bool("tc_class_AW", b.tc_class_AW != 0);
  w.Bool("select_wp_access", b.select_wp_access != 0);
  w.Bool("unit_3", v.unit3);
  // The draughts and the safe depth in memory are always tenths and whole
  // metres (see sounder_set_to_desi).
  w.Bool("draught_set_to_desi", true);
  w.Int("off_course_alarm_limit", v.offCourseLimitDegrees * 10);
  w.Bool("track_course_as_cts", v.trackCourseAsCts);
  w.Int("release_ver", ReleaseVerFromLabel(context.versionLabel));
}

std::string CaptionForFile(std::string caption) {
  std::replace(caption.begin(), caption.end(), '[', '(');
  std::replace(caption.begin(), caption.end(), ']', ')');
  return caption;
}

bool WriteIni(const SetupModel& m, const SaveContext& context, std::string& error) {
  util::TMemIniFile ini(MainSettingsPath());
  try {
    WriteNmeaPort(ini, m);
    WriteShipData(ini, m);
    KeyWriter(ini, "MenuSetup").Bool("alarm_lane", m.block.alarm_lane != 0);
    KeyWriter(ini, "Dialogs").Bool("true_radar", m.block.true_radar != 0);
    WriteSetupSection(ini, m, context);
    KeyWriter info(ini, "Info");
    info.Text("Setup", context.versionLabel);
    info.Text("Caption", CaptionForFile(context.caption));
    std::error_code ec;
    info.Bool("replication_active",
              std::filesystem::exists(std::filesystem::current_path(ec) / "SetRtReplicateActive.txt", ec));
    KeyWriter options(ini, "Options");
    options.Int("other_video_source", m.values.otherVideoSource);
    options.Bool("video_source_alt_protocol", m.values.videoAltProtocol);
    // The chart loader's choice, written back as it was read.
    KeyWriter(ini, "Setup").Bool("use_navtor_sdk", m.values.useNavtorSdk);
    ini.UpdateFile();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

// The values every save derives before anything is written.
void PrepareForSave(SetupModel& m) {
  SettingsBlock_typ& b = m.block;
  const int alarmId = b.sensor_id[kSlotAlarmCtrl];
  b.alr_ack_alarm = alarmId == 18 ? 1 : 0;
  b.alarm_com_type = alarmId == 15 ? 2 : alarmId == 18 ? 1 : 0;
  // An input listening on every address at port 2222 is no input.
  for (int e = 1; e <= 6; ++e)
    if (m.AddressPort(e) == 2222 && m.Address(e) == "0.0.0.0") m.SetAddressPort(e, 0);
  m.DerivePortFields();
}

}  // namespace

SaveResult WriteSettingsFiles(SetupModel& m, const SaveContext& context) {
  SaveResult result;
  PrepareForSave(m);
  result.blockWritten = WriteSettingsBlockFile(m.block, SettingsBlockPath(), &result.blockError);
  if (!result.blockWritten)
    SayWrite(m, "The settings block file could not be written: " + result.blockError, "Warning !");
  result.iniWritten = WriteIni(m, context, result.iniError);
  if (!result.iniWritten) {
    util::OutputDebugString("<Setup> writing Pelagrin.ini: " + result.iniError);
    SayWrite(m,
        "Restart Setup and reset values (change up/down) and try again!\r\nIf message persist call Support!",
        ".ini file write Error !");
  }
  return result;
}

}  // namespace kovren::setup
