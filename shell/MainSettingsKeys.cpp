// The table of the keys of Pelagrin.ini and the small functions of the keys
// with logic of their own (value corrections, defaults taken from other
// keys, keys of windows that may not exist, the written-only version keys).
#include <cmath>
#include <cstring>
#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TScreen.h"
#include "platform/zeza/Geodesy.h"
#include "shell/MainSettingsFile.h"
#include "shell/MainSettingsKeys_p.h"
#include "shell/NavtexStore.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"

namespace kovren::mainsettings {

namespace {

using S = Settings_typ;

// A key named as its member.
#define KEY(member) Key(#member, Of(&S::member))

// The conditions go into the table as functions, not as values: the table is built once and kept,
// while the windows and the coastal flag can change later, so each condition looks at the state of
// the moment when it is called.
bool MainWindowExists() { return SettingsContext.mainWindowExists; }
bool ReportFormExists() { return SettingsContext.reportFormExists; }
bool RoutePlanningLinkExists() { return SettingsContext.routePlanningLinkExists; }
bool CoastalMode() { return Settings.coastal_ecdis_mode; }

// Callers pass port numbers as they come from the settings, so the range test keeps the write
// inside entries 1 to 16; 0, negative and larger numbers are dropped without a report. A port is
// only switched on here, never off.
void SetPortActive(int port) {
  if (port >= 1 && port <= 16) Settings.port_active[port] = true;
}

// --- [NmeaPort] ---

template <class M>
Field SensorField(M SensorEntry_typ::*m) {
  // The closure keeps the member pointer and no row. The row number n arrives with each call, so
  // one key description serves every sensor entry.
  return [m](S& s, int n) { return RefTo(s.sensor[n].*m); };
}

// The sensor rows, key by key for each sensor: a stored port 17 is the
// network input (19); a sensor on another port has no network port and no
// SFI, and an SFI is taken only with its six characters.
void ReadSensorRows(const util::TIniFile& ini, const char* section, const std::string&) {
  // Built on the first call and reused, which works because the rows hold no sensor number; the
  // "%d" in a name is filled from the n given to ReadKey.
  static const Key rows[] = {
      Key("sensor_port_%d", SensorField(&SensorEntry_typ::port)),
      Key("sensor_id_%d", SensorField(&SensorEntry_typ::id)),
      Key("sensor_txt_%d", SensorField(&SensorEntry_typ::txt)),
      Key("sensor_iec_port_%d", SensorField(&SensorEntry_typ::iecPort)),
  };
  for (int n = 1; n <= kSensorEntryCount; ++n) {
    SensorEntry_typ& e = Settings.sensor[n];
    for (const Key& row : rows) ReadKey(ini, section, row, n);
    // Has to come before the port test at the end of the loop. A row stored with port 17 is
    // already the network input when it gets there, so its network port and SFI are kept; tested
    // as 17 they would be cleared.
    if (e.port == 17) e.port = kIec450PortNumber;
    // The entry's own SFI is the default, so a key absent from the file leaves the text as it was.
    const std::string sfi = ini.ReadString(section, util::Format("sensor_iec_sfi_%d", n), e.iecSfi);
    // Seven bytes are copied for six characters because the terminating zero goes along. A text of
    // any other length is ignored and the SFI already held stays.
    if (sfi.size() == 6) std::memcpy(e.iecSfi, sfi.c_str(), 7);
    // Clears values left over from the settings block too, not just those read from the file: an
    // entry moved from the network input to a serial port would otherwise keep its old network
    // port and SFI.
    if (e.port != kIec450PortNumber) {
      e.iecPort = 0;
      std::memset(e.iecSfi, 0, sizeof e.iecSfi);
    }
  }
}

Section NmeaPort() {
  // The sensor rows come first because a later step of this section looks at them. A key with
  // Default takes that value when the file lacks it, so the export ids become empty, while keys
  // without one, such as conning_ip, keep what the settings block gave.
  return {"NmeaPort",
          {
              ReadStep(ReadSensorRows),
              Key("port_active_%d", Element(&S::port_active)).Numbered(1, 16).ReadOnly(),
              Key("port_baud_%d", Element(&S::port_baud)).Numbered(1, 12).ReadOnly(),
              Key("port_xmit_%d", Element(&S::port_xmit)).Numbered(1, 12).ReadOnly(),
              Key("tcp_adr_%d", Element(&S::tcp_adr)).Numbered(1, kNetInputAddressCount).ReadOnly(),
              Key("tcp_port_%d", Element(&S::tcp_port)).Numbered(1, kNetInputAddressCount).ReadOnly(),
              KEY(export_id).Default("").ReadOnly(),
              KEY(export_id2).Default("").ReadOnly(),
              KEY(conning_ip).ReadOnly(),
              KEY(port_alarm).ReadOnly().After([](S& s, int) {
                // Depends on the id of sensor 8 and not on port_alarm. The sensor rows have been
                // read by then, and the mode is set afresh from them: on for id 50, off for any
                // other.
                s.targetAssociationMode = s.sensor[8].id == 50;
              }),
          }};
}

// --- [ShipData] ---

Section ShipData() {
  // Keys without ReadOnly, such as language and ais_persons, are the ones this section also
  // writes. The transducer step at the end multiplies the value read further up, so it has to stay
  // behind boat_transducer.
  return {"ShipData",
          {
              KEY(boat_length).ReadOnly(),
              KEY(boat_width).ReadOnly(),
              KEY(boat_transducer).ReadOnly(),
              KEY(boat_height).ReadOnly(),
              KEY(conn_bow).ReadOnly(),
              KEY(conn_stbd).ReadOnly(),
              KEY(conn_height).ReadOnly(),
              KEY(gps_bow1).ReadOnly(),
              KEY(gps_stbd1).ReadOnly(),
              KEY(gps_bow2).ReadOnly(),
              KEY(gps_stbd2).ReadOnly(),
              KEY(dpt_bow).ReadOnly(),
              KEY(radar_bow1).ReadOnly(),
              KEY(radar_stbd1).ReadOnly(),
              KEY(radar_bow2).ReadOnly(),
              KEY(radar_stbd2).ReadOnly(),
              KEY(anchor_bow).ReadOnly(),
              KEY(anchor_stbd).ReadOnly(),
              KEY(screen_size).ReadOnly(),
              KEY(menu_toolbar).Default(2).ReadOnly(),
              KEY(alarm_com_type).Default(-1).ReadOnly().After([](S& s, int) {
                // The default -1 marks a type that was not stored. It is replaced at once by 1 or
                // 0 after the acknowledge setting, so -1 does not remain in the setting; a stored
                // -1 is treated the same way.
                if (s.alarm_com_type == -1) s.alarm_com_type = s.alr_ack_alarm ? 1 : 0;
              }),
              // An index outside the table would read past it: it means "no limit".
              KEY(ais_active).Default(8).After([](S& s, int) {
                // The correction must precede the table lookup below. A stored 12 or -3 becomes 8,
                // and the range is then taken from entry 8.
                if (s.ais_active < 0 || s.ais_active > 8) s.ais_active = 8;
                s.aisActivationRangeNm = kAisActivationRangesNm[s.ais_active];
              }),
              KEY(name).ReadOnly(),
              KEY(mmsi).ReadOnly(),
              KEY(language),
              KEY(ais_persons),
              KEY(distance_odometer).Default(0.0),
              // The transducer height is stored in whole units unless the
              // file says it holds tenths.
              ReadStep([](const util::TIniFile& ini, const char* section, const std::string&) {
                // Without the key the flag reads as false and the value is scaled, so 5 whole
                // units become 50 tenths. With the flag set, the number is taken as tenths
                // already.
                if (!ini.ReadBool(section, "sounder_set_to_desi", false)) Settings.boat_transducer *= 10;
              }),
          }};
}

// Has a write step and no read step: the ticks of the list come from the main window when the
// settings are saved, and reading the file takes nothing from here.
Section SelectedChartDbs() { return {"SelectedChartDBs", {WriteStep(WriteSelectedChartDbs)}}; }

// --- [MenuSetup] ---

void DropAudibleAreaAlarms(const util::TIniFile&, const char*, const std::string&) {
  // Runs as a step behind the three alarm keys, since it needs the values just read. The message
  // appears only when one of them was on. All three are then cleared, and as their keys are also
  // written, a later save stores them as off and the next start stays silent.
  S& s = Settings;
  if (!(s.alarm_resare || s.alarm_caution || s.alarm_posdanger)) return;
  s.alarm_resare = s.alarm_caution = s.alarm_posdanger = false;
  ShowShellMessage(
      "PLEASE NOTE THE FOLLOWING ALARM BEHAVIOUR CHANGE:\n\nThe options for adding an audible "
      "alarm to warnings for caution areas, restricted areas and 'possible danger'\nhas been "
      "removed in order to comply with current standards for alarms and warnings. (Check the "
      "'Safe' menu)",
      "Brisca", kMbOk);
}

// A NAVTEX selection as a letter mask; a failure while writing one skips
// that key only.
Key LetterMask(const char* name, bool (&flags)[kNavtexMaskFlags]) {
  // The key has no field of its own, as the selection is an array outside the settings; both
  // directions go through the two functions given here. They hold the array by reference, and the
  // table lives until the program ends, so the array must live as long. The NAVTEX store's global
  // selections do.
  return Key(name, nullptr)
      .ReadWith([&flags](const util::TIniFile& ini, const char* section, const std::string& key) {
        DecodeLetterMask(ini.ReadString(section, key, "0FFFFFFF"), flags, true);
      })
      .WriteWith([&flags](util::TMemIniFile& ini, const char* section, const std::string& key) {
        // Catching the exception here lets the write go on with the keys that follow; passed on,
        // it would end the writing of the whole settings file.
        try {
          ini.WriteString(section, key, EncodeLetterMask(flags, kNavtexMaskFlags));
        } catch (const std::exception&) {
        }
      });
}

Section MenuSetup() {
  // The order matters in two places. safety_depth takes its default from safety, so safety has to
  // be read before it, and the audible alarm step has to follow alarm_resare, alarm_caution and
  // alarm_posdanger. Reading route_highlight also sets routeHighlightSwitch to true, whatever
  // value the key had. show_std is one fixed entry of the same array that the numbered show keys
  // fill.
  return {"MenuSetup",
          {
              Key("chartset_%d", Element(&S::chartset)).Numbered(1, kChartSetCount),
              KEY(hints),
              KEY(user_res),
              KEY(user_chart),
              Key("show_%d", Element(&S::show, 1)).Numbered(1, 4),
              Key("show_std", Element(&S::show)).Numbered(kShowStdIndex, kShowStdIndex),
              KEY(boat_off),
              KEY(boat_sens),
              KEY(boat_vector),
              KEY(shipsign),
              KEY(shipoutline),
              // The curved own-ship vector always starts off.
              KEY(curved_vector).ForcedOff(),
              KEY(ais_range),
              KEY(ais_track),
              KEY(ais_lost),
              KEY(ais_track_del),
              KEY(ais_hideB),
              KEY(targets_show_aton),
              KEY(targets_show_sart),
              KEY(targets_show_sarair),
              KEY(targets_show_name),
              KEY(targets_show_relcrs),
              KEY(targets_cpa_pos_all),
              KEY(rt_activate).Default(false),
              KEY(safe_fwd),
              KEY(safe_sector),
              KEY(auto_safe_haz),
              KEY(cpa_time),
              KEY(time_zone),
              KEY(cpa_dist),
              KEY(alarm_lane).Default(true).ReadOnly(),
              KEY(user_safe),
              KEY(wol_dist),
              KEY(safety),
              KEY(safety_depth).DefaultFrom(Of(&S::safety)),
              KEY(agnd_highlight),
              KEY(route_highlight).After([](S& s, int) { s.routeHighlightSwitch = true; }),
              KEY(ais_alarm_cpa).ForcedOff(),
              KEY(radar_multicol),
              KEY(alarm_gps),
              KEY(alarm_wp),
              KEY(ag_world).ForcedOff(),
              KEY(alarm_resare),
              KEY(alarm_caution),
              KEY(ais_lost_alarm).ForcedOff(),
              KEY(ais_show_cpa),
              KEY(alarm_posdanger),
              KEY(wheel_zoom),
              KEY(warning_special),
              KEY(warning_navhazards),
              KEY(warning_repeat_60s),
              ReadStep(DropAudibleAreaAlarms),
              LetterMask("nt_sel_area", NavtexAreaSelection),
              LetterMask("nt_sel_type", NavtexTypeSelection),
              KEY(nt_send_zda_rmc).ReadOnly(),
          }};
}

// --- [Dialogs] ---

Section Dialogs() {
  // The seven keys marked Date hold days counted as described for ClampDialogDates, which is the
  // place that brings values outside the pickers' range back to the earliest date; no such check
  // is made in the table itself.
  return {"Dialogs",
          {
              KEY(copy_after).Date(),
              KEY(obj_sel_from).Date(),
              KEY(obj_sel_to).Date(),
              KEY(obj_sel_after).Date(),
              KEY(obj_sel_fixed),
              KEY(obj_show_date),
              KEY(symb_show),
              KEY(line_show),
              KEY(obj_sel_color),
              KEY(symb_btn),
              Key("symb_imsge_%d", Element(&S::symb_imsge)).Numbered(1, kSymbolButtonCount).After([](S& s, int n) {
                // Checked for each button as its number is read. A stored 63 becomes 40, while 49
                // is kept. Only the upper end is tested.
                if (s.symb_imsge[n] > 49) s.symb_imsge[n] = 40;
              }),
              KEY(trk_sel_from).Date(),
              KEY(trk_sel_to).Date(),
              KEY(trk_sel_after).Date(),
              KEY(ship_pos2_show),
              KEY(ship_pos_swap),
              KEY(wp_t_eta),
              KEY(wp_eta_curr),
              KEY(true_radar).ReadOnly(),
              KEY(pres_mode),
          }};
}

// --- [Setup] ---

// The draught limits are stored in whole metres unless the file says they
// hold tenths; the safe depth then follows the maximum draught.
void DraughtInTenths(const util::TIniFile& ini, const char* section, const std::string&) {
  S& s = Settings;
  // Returning here leaves safe_depth as the file gave it. Otherwise the limits are scaled first
  // and the safe depth is computed from the new maximum, replacing the value read: a maximum of 8
  // becomes 80 tenths and the safe depth 8 metres. The step must therefore follow all three keys.
  if (ini.ReadBool(section, "draught_set_to_desi", false)) return;
  s.draught_min = static_cast<int16_t>(s.draught_min * 10);
  s.draught_max = static_cast<int16_t>(s.draught_max * 10);
  s.safe_depth = static_cast<int16_t>(std::ceil(s.draught_max / 10.0));
}

// A whole number in the file held as a fraction of it.
ReadFn Scaled(float S::*target, const char* name, int32_t defaultValue, double divisor) {
  // Reads under the name given here and ignores the key argument, because a read step has no key
  // of its own. The name is kept as a bare pointer, so it has to be a literal or live as long as
  // the table. A stored 900 with divisor 10.0 gives 90.0, and the default is in the file's units
  // as well.
  return [=](const util::TIniFile& ini, const char* section, const std::string&) {
    Settings.*target = static_cast<float>(ini.ReadInteger(section, name, defaultValue) / divisor);
  };
}

Section SetupSection() {
  // Several entries rely on earlier ones. The draught step needs the draught keys, and the
  // off-course alarm looks at tc_ap_type. The port hooks add to the port_active values of
  // [NmeaPort], which is read first. After hooks act while the file is read; Derive functions
  // belong to the checks that ApplyDerivedSettings makes once reading is over.
  return {"Setup",
          {
              KEY(draught),
              KEY(draught_min).ReadOnly(),
              KEY(draught_max).ReadOnly(),
              KEY(safe_depth).ReadOnly(),
              ReadStep(DraughtInTenths),
              KEY(alarm_volume).Derive([](S& s) {
                // The cast cuts off the fraction: a volume of 0 gives level 2, and 25000 gives
                // 4.5, which becomes 4.
                s.buzzerVolumeLevel = static_cast<int32_t>(s.alarm_volume * 0.0001 + 2);
              }),
              KEY(conning_radar).ReadOnly(),
              KEY(alarm_ag),
              KEY(info_lane),
              KEY(backward).ReadOnly(),
              KEY(HDTalarm).ReadOnly(),
              KEY(remote_silence).ReadOnly(),
              KEY(alr_ack_alarm).ReadOnly(),
              KEY(radar_hicol),
              KEY(radar_head),
              KEY(radar_head2),
              KEY(radar_range),
              KEY(radar_range2),
              KEY(radar_transp),
              KEY(radar_select),
              KEY(radar_select2),
              KEY(wp_spd_std).Limits(5, 500),
              KEY(wp_index_std).Limits(0, 100),
              KEY(wp_turn_std).Limits(0, 100),
              // Only the stored bits of the live word.
              KEY(conning).WriteWith([](util::TMemIniFile& ini, const char* section, const std::string& key) {
                ini.WriteInteger(section, key, StoredConningBits(Settings.conning));
              }),
              KEY(radar_cursor2),
              KEY(show_navtex).ReadOnly(),
              KEY(navtex_stations),
              KEY(vdr_port).Default(0).ReadOnly(),
              KEY(ins_port).Default(0).ReadOnly().After([](S& s, int) {
                // The port is asked from EffectiveInsPort and not taken from the key just read.
                // Only 1 to 12 count here, the range that also has baud rate keys. Setting the
                // flag overrides a port stored as inactive in [NmeaPort].
                const int insPort = EffectiveInsPort();
                if (insPort >= 1 && insPort <= 12) s.port_active[insPort] = true;
              }),
              KEY(monitor_forward_port).Default(0).ReadOnly(),
              KEY(fitness_alarm_port).Default(0).ReadOnly().After([](S& s, int) {
                // The value 0 stands for no port and is skipped; numbers above 16 are dropped by
                // SetPortActive.
                if (s.fitness_alarm_port > 0) SetPortActive(s.fitness_alarm_port);
              }),
              KEY(fitness_alarm_mode).Default(0).ReadOnly(),
              KEY(tc_ap_type)
                  .ReadOnly()
                  .After([](S& s, int) {
                    // alarm_wp belongs to [MenuSetup], which has been read before, so type 2
                    // overrides the stored choice. Moving that section behind this one would undo
                    // it.
                    if (s.tc_ap_type == 2) s.alarm_wp = false;
                  })
                  .Derive([](S& s) {
                    // Happens after the file has been read, not with the key, so the entries read
                    // further down still see the number as stored.
                    if (s.tc_ap_type > 3) s.tc_ap_type = 0;
                  }),
              KEY(tc_crs_delta).ReadOnly().Limits(5, 60),
              KEY(tc_lane_delta).ReadOnly().Limits(0, 5),
              KEY(tc_speed_min).ReadOnly().Limits(0, 5),
              KEY(tc_spd_std).ReadOnly().Limits(5, 60),
              KEY(tc_index_std).ReadOnly().Limits(5, 100),
              KEY(tc_turn_std).ReadOnly().Limits(1, 10),
              KEY(tc_radius_min).ReadOnly().Limits(1, 100),
              KEY(tc_max_wol).ReadOnly().Limits(10, 100),
              KEY(tc_rot_max).ReadOnly().Limits(2, 35).Derive([](S& s) {
                // Replaces the stored rate with 8 when tc_ap_type is 3; for other types the stored
                // rate stays, subject to the limits 2 to 35.
                if (!TrackControlAvailable()) s.tc_rot_max = 8;
              }),
              KEY(tc_warning).ReadOnly().Derive([](S& s) {
                // The highest permitted value depends on the autopilot type: 3 for type 2 and
                // above, 4 for types 0 and 1. A stored 4 with type 2 thus becomes 3, while with
                // type 1 it stays 4.
                const int high = s.tc_ap_type >= 2 ? 3 : 4;
                if (s.tc_warning > high) s.tc_warning = static_cast<uint8_t>(high);
              }),
              KEY(tc_heading_diff).ReadOnly().Limits(1, 30),
              KEY(tc_position_diff).ReadOnly().Limits(1, 100),
              KEY(tc_np5000_update_state).Default(0).ReadOnly(),
              KEY(tc_class_AW).Default(true).ReadOnly(),
              KEY(select_wp_access).Default(false).ReadOnly(),
              KEY(unit_3).Default(false).ReadOnly(),
              KEY(monitor_alarm).Default(true).ReadOnly(),
              KEY(alarm_send_remove_alr).Default(false).ReadOnly(),
              KEY(alarm_send_added_active_alr).Default(false).ReadOnly(),
              KEY(alarm_set_number_to_type).Default(true).ReadOnly(),
              KEY(alarm_send_warnings).Default(false).ReadOnly(),
              KEY(alarm_send_cautions).Default(false).ReadOnly(),
              KEY(alarm_legacy_mode).Default(true).ReadOnly(),
              KEY(alarm_std_alf_ids).Default(false).ReadOnly(),
              KEY(alarm_ignore_alf_mnemonic).Default(false).ReadOnly(),
              KEY(alarm_receive_ack_silence).Default(false).ReadOnly(),
              KEY(alarm_receive_ack_cat_a_silence).Default(false).ReadOnly(),
              KEY(bnwas_tag_in_eve).Default(false).ReadOnly(),
              // Without track control the off-course alarm is always on.
              KEY(off_course_alarm_enabled).ReadOnly().ReadWith(
                  [](const util::TIniFile& ini, const char* section, const std::string& key) {
                    // The autopilot type decides whether the file counts. For types 0 and 1 the
                    // key is read, and is off when absent; from type 2 on the alarm is on whatever
                    // the file says. tc_ap_type therefore has to be read earlier in the section.
                    S& s = Settings;
                    s.off_course_alarm_enabled =
                        s.tc_ap_type < 2 ? ini.ReadBool(section, key, false) : true;
                  }),
              ReadStep(Scaled(&S::off_course_alarm_limit, "off_course_alarm_limit", 900, 10.0)),
              // The default follows the block's track selection choice.
              KEY(track_select_last_num_days).ReadWith(
                  [](const util::TIniFile& ini, const char* section, const std::string& key) {
                    // The index is checked before it is used, as the table of days is read at 0 to
                    // 10; 11 or -1 takes entry 0. It only supplies the default, so a number of
                    // days in the file wins, and the block's index is left unchanged.
                    int index = SettingsBlock.trackSelectIndex;
                    if (index < 0 || index > 10) index = 0;
                    Settings.track_select_last_num_days = ini.ReadFloat(section, key, kTrackSelectDays[index]);
                  }),
              KEY(route_to_radar_port).Default(15003).ReadOnly(),
              KEY(route_to_radar_local_ip).Default("0.0.0.0").ReadOnly(),
              KEY(udp_from_radar_port).Default(10028).ReadOnly(),
              KEY(force_rsd_relative_cursor).Default(false).ReadOnly(),
              KEY(track_course_as_cts).Default(true).ReadOnly(),
              ReadStep(Scaled(&S::emri_cts_smooth_distance, "emri_cts_smooth_distance", 0, 100.0)),
              KEY(emri_send_pessd_sog).Default(false).ReadOnly(),
              KEY(furuno_net_own_ip).Default("0.0.0.0").ReadOnly().When(MainWindowExists),
              KEY(ttd_corr_is_target_num),
              KEY(show_ass_tgt_as_ais),
              KEY(gps_sets_clock).Default(false).ReadOnly(),
              KEY(tc_station_id).ReadOnly(),
              KEY(installation_unit).Default(0).ReadOnly(),
          }};
}

// --- [AnchorGuard] ---

// A coordinate held normalised, stored in degrees (read through a float).
Key Coordinate(const char* name, int32_t GeoPoint::*axis) {
  // One description serves both axes, with the member pointer choosing latitude (y) or longitude
  // (x) of the anchor position. Reading offers the present value, converted to degrees, as the
  // default, so an absent key leaves the anchor about where it was.
  return Key(name, nullptr)
      .ReadWith([axis](const util::TIniFile& ini, const char* section, const std::string& key) {
        int32_t& v = Settings.anchorPos.*axis;
        // The float narrows what was read to about seven digits, near 100 degrees a step of some
        // 0.000008 degree. Writing converts the held value without that step, so a saved position
        // can come back slightly rounded.
        v = deg2nrm(static_cast<float>(ini.ReadFloat(section, key, nrm2deg(v))));
      })
      .WriteWith([axis](util::TMemIniFile& ini, const char* section, const std::string& key) {
        ini.WriteFloat(section, key, nrm2deg(Settings.anchorPos.*axis));
      });
}

void AnchorRangeOrOne(S& s) {
  // A range outside 1 to 100 is not cut to the nearer limit: 150 becomes 1, as 0 does. It is
  // applied both when the key is read and among the derived checks, and a second pass changes
  // nothing.
  if (s.anchor_range < 1 || s.anchor_range > 100) s.anchor_range = 1;
}

Section AnchorGuard() {
  return {"AnchorGuard",
          {
              KEY(anchor_mode).After([](S& s, int) {
                // Modes 1 and 3 are both loaded as 2; other numbers are taken as stored.
                if (s.anchor_mode == 1 || s.anchor_mode == 3) s.anchor_mode = 2;
              }),
              KEY(anchor_range).After([](S& s, int) { AnchorRangeOrOne(s); }).Derive(AnchorRangeOrOne),
              Coordinate("anchor_N", &GeoPoint::y),
              Coordinate("anchor_E", &GeoPoint::x),
              KEY(anchor_up),
          }};
}

// --- [Options] ---

// The proprietary sentence port: 1-based in the file, 0-based here, -1 none.
void ReadPkvrPort(const util::TIniFile& ini, const char* section, const std::string& key) {
  const int32_t port = ini.ReadInteger(section, key, 0);
  // Two numberings meet here. A stored 5 gives 4 in the setting, but entry 5 of port_active is
  // marked, as that array counts from 1. An absent key, 0 or a negative number gives -1 and marks
  // no port.
  Settings.serial_PKVR_port = port >= 1 ? port - 1 : -1;
  if (port >= 1) SetPortActive(port);
}

// The application's hints in the coastal mode's size; a size the font
// refuses leaves the hints as they are.
void SetHintSize(S& s, int) {
  // The exception must not leave this hook: it would count as a failure while reading, and the
  // keys and sections still to come would not be read.
  try {
    vcl::Screen->HintFont->Size = s.coastal_hint_size;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<ReadMainSettings> coastal_hint_size: ") + e.what());
  }
}

Section Options() {
  // Each of the four sources has a key name of its own, so the number range is a single index that
  // ties the name to its array element: "other_video_source_2" fills element 1. An absent key
  // gives -1.
  auto videoSource = [](const char* name, int i) {
    return Key(name, Element(&S::other_video_source)).Numbered(i, i).Default(-1).ReadOnly().When(MainWindowExists);
  };
  // No default is set, so an absent name keeps the value already held, unlike the source number.
  auto videoSourceName = [](const char* name, int i) {
    return Key(name, Element(&S::other_video_source_name)).Numbered(i, i).ReadOnly().When(MainWindowExists);
  };
  // The WrittenAt numbers run from 1 to 15, each used once, and differ from the order of the
  // entries. That order matters when reading: the alarm sound step needs its three keys, the
  // harbour mode limits fall back on the standby ones, and coastal_ecdis_mode must be known before
  // coastal_hint_size is considered.
  return {"Options",
          {
              KEY(export_track_soundings).Default(false).ReadOnly(),
              KEY(ais_multiport_input).Default(false).WrittenAt(7),
              KEY(ais_alarm_watch).Default(true).WrittenAt(6),
              KEY(ais_vessel_watch).Default(0).WrittenAt(8),
              KEY(always_show_safe_hazards).Default(false).WrittenAt(1),
              KEY(alarm_sound_pc).Default(true).WrittenAt(2),
              KEY(alarm_sound_monitor).Default(true).WrittenAt(3),
              KEY(alarm_sound_keyboard).Default(true).WrittenAt(4),
              // Not every alarm sound can be off.
              ReadStep([](const util::TIniFile&, const char*, const std::string&) {
                // One sound left on is enough to keep the choice as stored. With all three off,
                // all three are switched on, not just one.
                S& s = Settings;
                if (!s.alarm_sound_pc && !s.alarm_sound_monitor && !s.alarm_sound_keyboard)
                  s.alarm_sound_pc = s.alarm_sound_monitor = s.alarm_sound_keyboard = true;
              }),
              KEY(ais_track_line).Default(true).WrittenAt(5),
              KEY(route_check_remove_duplicates).Default(false).WrittenAt(9),
              KEY(show_bearing_cpa).Default(false).WrittenAt(10),
              Key("serial_PKVR_port", nullptr).ReadOnly().ReadWith(ReadPkvrPort),
              KEY(thick_night_sightlines).ReadOnly(),
              KEY(latest_chart_load_path).Default("").WrittenAt(11),
              KEY(latest_aio_load_path).Default("").WrittenAt(12),
              KEY(disable_chart_update_monitor).Default(false).WrittenAt(13),
              KEY(ecdis_video_source).Default(4).ReadOnly().When(MainWindowExists),
              videoSource("other_video_source", 0),
              videoSource("other_video_source_2", 1),
              videoSource("other_video_source_3", 2),
              videoSource("other_video_source_4", 3),
              videoSourceName("other_video_source_name", 0),
              videoSourceName("other_video_source_name_2", 1),
              videoSourceName("other_video_source_name_3", 2),
              videoSourceName("other_video_source_name_4", 3),
              KEY(video_source_alt_protocol).Default(false).ReadOnly().When(MainWindowExists),
              KEY(show_all_routes_edit).When(MainWindowExists).WrittenAt(14),
              KEY(show_all_routes_select).When(MainWindowExists).WrittenAt(15),
              KEY(tracks_hours_option_value).Default(1.0).ReadOnly().When(MainWindowExists),
              KEY(name_base_title).Default("XName").ReadOnly().When(MainWindowExists),
              KEY(name_base_command).Default("").ReadOnly().When(MainWindowExists),
              // The route planning link takes the folder read.
              KEY(ruvovaruro_route_folder).ReadOnly().When(RoutePlanningLinkExists).After([](S& s, int) {
                // The hook may be unset even when the link exists, and calling an empty
                // std::function would throw.
                if (SettingsContext.routePlanningFolderRead)
                  SettingsContext.routePlanningFolderRead(s.ruvovaruro_route_folder);
              }),
              KEY(standby_mode_max_time).ReadOnly(),
              KEY(standby_mode_max_speed).Default(0).ReadOnly(),
              KEY(harbour_mode_max_time).DefaultFrom(Of(&S::standby_mode_max_time)).ReadOnly(),
              Key("harbour_mode_max_speed", nullptr).ReadOnly().ReadWith(
                  [](const util::TIniFile& ini, const char* section, const std::string& key) {
                    // Read as a whole number and held as a float. The default is the standby speed
                    // read shortly before, so a file that has only that key gives both modes the
                    // same limit.
                    Settings.harbour_mode_max_speed =
                        static_cast<float>(ini.ReadInteger(section, key, Settings.standby_mode_max_speed));
                  }),
              KEY(harbour_mode_safety_contour).ReadOnly().After([](S& s, int) {
                // Unlike the anchor range, this is cut to the nearer limit: -5 becomes 0 and 1500
                // becomes 1000.
                if (s.harbour_mode_safety_contour < 0) s.harbour_mode_safety_contour = 0;
                if (s.harbour_mode_safety_contour > 1000) s.harbour_mode_safety_contour = 1000;
              }),
              KEY(ecs_mode).ReadOnly(),
              KEY(coastal_ecdis_mode).ReadOnly(),
              KEY(coastal_hint_size).Default(18).ReadOnly().When(CoastalMode).After(SetHintSize),
              KEY(monitor_model_code).ReadOnly(),
          }};
}

// --- [Interface], [Info], [Reports] ---

Section Interface() {
  return {"Interface",
          {
              ReadStep([](const util::TIniFile&, const char*, const std::string&) {
                // Switches the route drawing flags off at each reading of the file; no key of the
                // table restores them.
                for (bool& f : Settings.routeDrawingFlags) f = false;
              }),
              KEY(route_draw_recenter_enabled).Default(false).ReadOnly(),
          }};
}

Section Info() {
  // The first three entries are only written, so the file shows which versions saved it and an
  // altered text there has no effect on the program. The last two are ordinary keys, both read and
  // written.
  return {"Info",
          {
              Key("Brisca", nullptr).WriteOnly().WriteWith(
                  [](util::TMemIniFile& ini, const char* section, const std::string& key) {
                    ini.WriteString(section, key, kProgramVersionText);
                  }),
              Key("Z-Eza SDK", Of(&S::chartKernelVersion)).WriteOnly(),
              Key("Navtor SDK", Of(&S::navtorSdkVersion)).WriteOnly(),
              KEY(last_sel_r1_route),
              KEY(last_sel_r1_wptour),
          }};
}

Section Reports() {
  // The condition stands at the end of the section and not on single keys: without the report form
  // none of the three is read or written.
  return {"Reports",
          {
              KEY(charts_report_last_db_name),
              KEY(charts_report_official_only),
              KEY(charts_report_all_scales),
          },
          ReportFormExists};
}

#undef KEY

}  // namespace

const std::vector<Section>& MainSettingsTable() {
  // Built on the first call and kept, so the returned reference stays valid for the rest of the
  // run. The sections stand in the order in which they are read, and hooks depend on it: [Setup]
  // changes values that [NmeaPort] and [MenuSetup] have set, and the port hook of [Options] adds
  // to those of [NmeaPort].
  static const std::vector<Section> table = {
      NmeaPort(), ShipData(), SelectedChartDbs(), MenuSetup(), Dialogs(), SetupSection(),
      AnchorGuard(), Options(), Interface(), Info(), Reports()};
  return table;
}

}  // namespace kovren::mainsettings
