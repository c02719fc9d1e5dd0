// The texts of the navigation panel: the position sensor's status (the
// satellite caption, the position label's warning and hint) and the values
// the own-ship update writes (position source, course and speed marks).
// TForm1Tick.cpp shows them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

// The station works in an integrated navigation system (an INS port is
// set): the integrity of a value is shown also while it is mixed from both
// sensors or neither sensor is fresh.
bool InsMode();

// The position status last shown; the panel is rebuilt only when a new
// snapshot differs from it (or the integrated system's first 13 status
// letters changed).
struct PositionStatusSnapshot {
  uint8_t satellites = 0;
  double hdop = 0;
  uint8_t quality = 0;
  uint8_t dataSeen = 0;
  uint8_t sensor1Invalid = 1;
  uint8_t sensor2Invalid = 1;
  char statusLetter = ' ';
  uint8_t continuous = 1;
  friend bool operator==(const PositionStatusSnapshot&, const PositionStatusSnapshot&) = default;
};

// The satellite caption and the position status bits: "error" (a position
// without a fix) or "missing" (no position) set bit 0x800; a fix of sensor
// 1 shows its satellites (" sats") or "OK" and keeps the bits below 0x400;
// otherwise "sens 2" with bit 0x400.
struct SatelliteStatus {
  std::string caption;
  std::string hint;  // "hdop: %.1f" when known
  uint32_t bits = 0;
  bool sensor1InUse = false;
};
SatelliteStatus SatelliteCaption(const PositionStatusSnapshot& s, int32_t position1Counter, uint32_t bits);

// The position label's hint and warning: the navigation status letter, a
// non-continuous source, and (when the position comes from the integrated
// navigation system) its integrity and plausibility letters after the
// optional `prefix` line. `clearSatellites` tells that an "OK" satellite
// caption gives way to the status.
struct StatusHint {
  std::string text;
  bool warning = false;
  bool clearSatellites = false;
};
StatusHint PositionStatusHint(char statusLetter, bool continuous, bool fromIntegratedSystem,
                              const std::string& prefix, char integrity, char plausibility);

// The hint and warning of a value label (course and speed, heading, speed
// through water, depth): when the value comes from the integrated
// navigation system, the optional `prefix` line, the speed mode line
// (`speedMode` 'W', 'E' or 'M'; 0 none) and the integrity and
// plausibility lines.
StatusHint ValueStatusHint(bool fromIntegratedSystem, const std::string& prefix, char integrity, char plausibility,
                           char speedMode);

// The position source's name by the primary source's system type and fix
// quality ("GPS", "DGPS", ..., "D.R.", "---").
std::string PositionSourceText(int32_t systemType, int32_t quality);
// The reference marks of the course and the speed ("(btm)", "(HDG)",
// "(STW)", "(D.R.)", ...); 'P' shows "2" when only the second COG/SOG
// sensor is heard.
std::string CourseMarkText(char mark, int32_t cogSog1, int32_t cogSog2);
std::string SpeedMarkText(char mark, int32_t cogSog1, int32_t cogSog2);

}  // namespace kovren
