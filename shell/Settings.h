// The settings values of the main settings file (Pelagrin.ini, with the
// settings block dta4.res beneath it) that the sensor input and the serial
// output read. Members carry the keys' names; arrays keyed "..._%d" are
// indexed by the key's number n (index 0 unused).
//
// Threads: written on the main thread while the settings are loaded or
// changed. The output threads do not read this record; they read the copy
// the main thread publishes for them (sensors/OutputThreads.h).
#pragma once

#include <cstdint>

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
};

extern Settings_typ Settings;

// The port that INS sentences use: `ins_port` when 1 or more, otherwise
// the port of sensor entry 1.
int EffectiveInsPort();

}  // namespace kovren
