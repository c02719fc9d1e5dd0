// Accepting a GPS position from the configured position sensors, checking
// parsed latitudes and longitudes, and keeping the computer clock in step
// with the primary GPS's UTC time (only when the settings allow it).
//
// Threads: main thread only (sentence input).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

// A latitude and longitude as the sentence carries them: whole degrees and
// minutes with the hemisphere letters; for slots above 0 also the checked
// position in normalised form.
struct ParsedPosition_typ {
  int32_t latDeg = 0;
  double latMin = 0;
  char latHemi = 'X';
  int32_t lonDeg = 0;
  double lonMin = 0;
  char lonHemi = 'X';
  GeoPoint nrm;
};

// Slot 0 is the GPS position; the other slots serve the other positions
// that sentence handlers check.
inline constexpr int kParsedPositionSlots = 8;
extern ParsedPosition_typ ParsedPositions[kParsedPositionSlots];

// True when the value is above 360 or below 0 (NaN is invalid too).
bool IsAngleInvalid(float value);

// Checks slot `slot` and gives its longitude and latitude in degrees (east
// and north positive). Refused: minutes outside [0, 60), whole degrees
// beyond 180 (longitude) or 90 (latitude), a value beyond 180 or 90,
// exactly (0, 0), which receivers send for "no position", and a latitude
// beyond 85 degrees, where the chart ends. For slots above
// 0 the normalised position is stored in the slot. False leaves the slot's
// result unchanged.
bool ValidateParsedPosition(int slot, double& lon, double& lat);

// A position sentence's fix: position and UTC time of day (clamped: hours
// 0..23, minutes 0..59, seconds 0..59.x).
struct GpsFix {
  ParsedPosition_typ position;
  int32_t hours = 0, minutes = 0;
  double seconds = 0;
  int32_t WholeSeconds() const { return static_cast<int32_t>(seconds); }
  // The time of day in days.
  double TimeOfDay() const { return hours / 24.0 + minutes / 1440.0 + seconds / 86400.0; }
};

// Stores the fix for the position sensors it came from (`fromEntry1`,
// `fromEntry2`: the sentence comes from sensor entry 1 or 2 with a choice
// code that takes it) when `quality` is above 0. Returns -2 when the
// position is invalid (nothing stored), 0 when it was stored for a sensor
// that is not the primary one or for none, 1 when stored for the primary
// sensor (ownSourceIndex 0 for entry 1, 1 for entry 2): then it also writes
// the position text, takes the UTC time while no ZDA is heard, and keeps
// the computer clock.
int AcceptGpsPosition(const GpsFix& fix, bool fromEntry1, bool fromEntry2, int quality);

// The computer clock as AcceptGpsPosition reads and sets it: by default the
// system's UTC time and the platform's system clock setting, which itself
// refuses unless the program switched it on (win::AllowSystemClockSetting).
// Null restores a default. Main thread.
using ClockReader = std::function<util::SYSTEMTIME()>;
using ClockWriter = std::function<bool(const util::SYSTEMTIME& utc)>;
void SetGpsClockAccess(ClockReader reader, ClockWriter writer);

}  // namespace kovren
