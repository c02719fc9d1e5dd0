#include "sensors/GpsPosition.h"

#include <cmath>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/win/SystemClock.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

ParsedPosition_typ ParsedPositions[kParsedPositionSlots];

namespace {

util::SYSTEMTIME SystemUtcNow() {
  util::SYSTEMTIME st;
  util::DateTimeToSystemTime(util::NowUtc(), st);
  return st;
}

// The platform refuses (and logs once) unless the program has switched the
// system clock setting on for this station.
bool SetSystemUtc(const util::SYSTEMTIME& utc) { return win::SetSystemTime(utc).ok(); }

ClockReader g_readClock = SystemUtcNow;
ClockWriter g_writeClock = SetSystemUtc;
bool g_reportedNoWriter = false;

bool MinutesValid(double m) { return std::isfinite(m) && m >= 0 && m < 60; }

// Keeps the computer clock with the primary sensor's UTC time: the date
// once, when the sensor first reports one, and the time of day at every
// full hour from 02:00 to 22:00. A routine correction keeps the clock's
// date, taking the day that puts the GPS time nearest to the clock, so a
// check near midnight never moves the clock by a day.
void KeepComputerClock() {
  OwnShip_typ& o = OwnShipState;
  const bool datePending = o.sensorDay != 0 && !o.sensorDateApplied;
  if (o.utcMinute == 0 && o.utcSecond == 0 && o.utcHour >= 2 && o.utcHour <= 22) o.clockSyncDue = true;
  if (!o.clockSyncDue && !datePending) return;
  if (!Settings.gps_sets_clock) {
    o.clockSyncDue = false;
    return;
  }
  if (!g_writeClock) {
    if (!g_reportedNoWriter)
      util::OutputDebugString("<AcceptGpsPosition> the computer clock cannot be set on this station");
    g_reportedNoWriter = true;
    o.clockSyncDue = false;
    return;
  }
  const util::SYSTEMTIME now = g_readClock();
  util::SYSTEMTIME t = now;
  if (datePending) {
    if (o.sensorYear < 70) o.sensorYear += 2000;
    const int y = o.sensorYear;
    if (y >= 2001 && y <= 9999) t.wYear = static_cast<uint16_t>(y);
    if (o.sensorMonth >= 1 && o.sensorMonth <= 12 &&
        o.sensorDay <= util::DaysInMonth(t.wYear, o.sensorMonth)) {
      t.wMonth = static_cast<uint16_t>(o.sensorMonth);
      t.wDay = static_cast<uint16_t>(o.sensorDay);
    }
    o.sensorDateApplied = true;
  } else {
    o.clockSyncDue = false;
  }
  t.wHour = static_cast<uint16_t>(o.utcHour);
  t.wMinute = static_cast<uint16_t>(o.utcMinute);
  t.wSecond = static_cast<uint16_t>(o.utcSecond);
  t.wMilliseconds = 0;
  util::TDateTime target, current;
  if (!util::TrySystemTimeToDateTime(t, target) || !util::TrySystemTimeToDateTime(now, current)) return;
  if (!datePending) {
    if (target - current > 0.5) target -= 1.0;
    if (target - current < -0.5) target += 1.0;
    util::DateTimeToSystemTime(target, t);
  }
  if (std::fabs(target - current) * 86400.0 <= 5.0) return;
  g_writeClock(t);
}

}  // namespace

bool IsAngleInvalid(float value) { return !(value >= 0 && value <= 360); }

bool ValidateParsedPosition(int slot, double& lonOut, double& latOut) {
  if (slot < 0 || slot >= kParsedPositionSlots) return false;
  ParsedPosition_typ& p = ParsedPositions[slot];
  if (!MinutesValid(p.lonMin) || !MinutesValid(p.latMin)) return false;
  double lon = std::abs(p.lonDeg) + p.lonMin / 60.0;
  double lat = std::abs(p.latDeg) + p.latMin / 60.0;
  if (std::abs(p.lonDeg) > 180 || lon > 180.0) return false;
  if (std::abs(p.latDeg) > 90 || lat > 90.0) return false;
  if (lon == 0.0 && lat == 0.0) return false;
  // The chart takes no latitude beyond 85 degrees.
  if (lat > 85.0) return false;
  if (p.lonHemi == 'W') lon = -lon;
  if (p.latHemi == 'S') lat = -lat;
  if (slot > 0) p.nrm = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  lonOut = lon;
  latOut = lat;
  return true;
}

int AcceptGpsPosition(const GpsFix& fix, bool fromEntry1, bool fromEntry2, int quality) {
  ParsedPositions[0] = fix.position;
  double lon = 0, lat = 0;
  if (!ValidateParsedPosition(0, lon, lat)) return -2;
  const GeoPoint p{deg2nrm(lon), deg2nrm(lat)};
  const bool match[2] = {fromEntry1 && quality > 0, fromEntry2 && quality > 0};
  for (int k = 0; k < 2; ++k) {
    if (!match[k]) continue;
    PosSource_typ& rec = PositionSources[k];
    rec.frozen = rec.lastPos == p ? 1 : 0;
    rec.pos = p;
    rec.lastPos = p;
  }
  const int primary = OwnShipState.ownSourceIndex;
  if (!((match[0] && primary == 0) || (match[1] && primary == 1))) return 0;

  const ParsedPosition_typ& pp = fix.position;
  std::snprintf(OwnShipState.positionText, sizeof OwnShipState.positionText, "%02d%06.3f,%c,%03d%06.3f,%c",
                pp.latDeg, pp.latMin, pp.latHemi, pp.lonDeg, pp.lonMin, pp.lonHemi);
  if (OwnShipState.sensorTimeouts[kSensorTime] < 0) {
    OwnShipState.utcHour = fix.hours;
    OwnShipState.utcMinute = fix.minutes;
    OwnShipState.utcSecond = fix.WholeSeconds();
  }
  KeepComputerClock();
  return 1;
}

void SetGpsClockAccess(ClockReader reader, ClockWriter writer) {
  g_readClock = reader ? std::move(reader) : ClockReader(SystemUtcNow);
  g_writeClock = writer ? std::move(writer) : ClockWriter(SetSystemUtc);
  g_reportedNoWriter = false;
}

}  // namespace kovren
