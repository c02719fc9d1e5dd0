#include "routes/CellEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "routes/LineFiles.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/UserDatabase.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "texts/NumberedMessages.h"

namespace kovren {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The leading number of a text (0 when none), as the text-to-number
// conversion of the form reads it.
double LeadingNumber(std::string_view s) {
  const std::string copy(s.substr(0, 64));
  const char* begin = copy.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  return end == begin || !std::isfinite(v) ? 0.0 : v;
}

// Characters [from, from + n) (1-based) as a whole number; `ok` false when
// they are not all digits.
int Digits(const std::string& text, size_t from, size_t n, bool& ok) {
  int value = 0;
  for (size_t i = from - 1; i < from - 1 + n; ++i) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
      ok = false;
      return 0;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

uint16_t Clamp16(double v) { return static_cast<uint16_t>(std::clamp(std::floor(v), 0.0, 65535.0)); }

CellEditOutcome Refused(int col, const std::string& reason, const std::string& kept = {}) {
  util::OutputDebugString(util::Format("route editor: column %d refused: %s", col, reason.c_str()));
  return {false, reason, kept};
}

// Columns 2 and 3: degrees, minutes, thousandths and the hemisphere.
CellEditOutcome Position(WP_typ& wp, int col, const std::string& text) {
  const bool latitude = col == 2;
  bool ok = true;
  const int degrees = latitude ? Digits(text, 2, 2, ok) : Digits(text, 1, 3, ok);
  const int minutes = Digits(text, 6, 2, ok);
  const int thousandths = Digits(text, 9, 3, ok);
  const char* name = latitude ? "latitude" : "longitude";
  const std::string kept = latitude ? "Enter up to 90\xB0 N or S; the waypoint keeps its position"
                                    : "Enter up to 180\xB0 E or W; the waypoint keeps its position";
  if (!ok) return Refused(col, util::Format("%s \"%s\" refused: digits expected", name, text.c_str()), kept);
  const double value = degrees + minutes / 60.0 + thousandths / 60000.0;
  const double limit = latitude ? 90.0 : 180.0;
  if (value > limit)
    return Refused(col, util::Format("%s \"%s\" refused: beyond %.0f\xB0", name, text.c_str(), limit), kept);
  const char h = text.size() >= 14 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[13]))) : ' ';
  const int32_t n = deg2nrm(value + 0.000008);
  if (latitude) wp.pos.y = h == 'S' ? -n : n;
  else wp.pos.x = h == 'W' ? -n : n;
  return {true, {}};
}

// Column 9: the radius that gives the typed rate at the leg speed.
CellEditOutcome TurnRate(R_typ& r, WP_typ& wp, const std::string& text) {
  const double rate10 = std::floor(LeadingNumber(text) * 10 + 0.5);
  if (!(rate10 > 0))
    return Refused(9, util::Format("turn rate \"%s\" refused: not above 0", text.c_str()),
                   "Enter a rate above 0\xB0/min; the turn radius is kept");
  const double speed = wp.speed != 0 ? wp.speed : r.stdSpeed;  // 0.1 kn
  wp.rateOfTurn10 = static_cast<int32_t>(std::min(rate10, 2147483647.0));
  wp.turn = Clamp16(speed / (rate10 * 0.6 * kPi / 180) + 0.5);
  r.changed = 1;
  return {true, {}};
}

// Column 10: day, hour and minute of the current month, local time.
CellEditOutcome TypedEta(int row, const std::string& text) {
  bool ok = true;
  const int day = Digits(text, 1, 2, ok);
  if (ok && day == 0) {
    LegTable.etaRefRow = -1;
    return {true, {}};
  }
  const int hour = Digits(text, 6, 2, ok);
  const int minute = Digits(text, 9, 2, ok);
  const time_t now = static_cast<time_t>(LegTable.now ? LegTable.now() : std::time(nullptr));
  tm t{};
  if (!ok || !localtime_r(&now, &t)) {
    LegTable.etaRefRow = -1;
    return Refused(10, util::Format("ETA \"%s\" refused: dd.  hh:mm expected", text.c_str()),
                   "No required ETA is set");
  }
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = 1;
  t.tm_isdst = -1;  // the zone's own rule for that date
  const time_t eta = mktime(&t);
  if (eta == static_cast<time_t>(-1)) {
    LegTable.etaRefRow = -1;
    return Refused(10, util::Format("ETA \"%s\" refused: no such local time", text.c_str()),
                   "No required ETA is set");
  }
  LegTable.etaReferenceTime = eta;
  LegTable.etaRefRow = row;
  return {true, {}};
}

}  // namespace

CellEditOutcome ApplyCellText(int row, int col, const std::string& text) {
  R_typ& r = *ActiveRoute;
  if (row < 1 || row > std::min(r.count + 1, kMaxRouteWaypoints)) return Refused(col, "row outside the route");
  WP_typ& wp = r.wp[row - 1];
  switch (col) {
    case 2:
    case 3:
      return Position(wp, col, text);
    case 6:
      wp.speed = Clamp16(LeadingNumber(text) * 10 + 0.5);
      return {true, {}};
    case 7:
      wp.lane = Clamp16(LeadingNumber(text) * 100 + 0.5);
      r.changed = 1;
      return {true, {}};
    case 8: {
      const uint16_t radius = Clamp16(LeadingNumber(text) * 100 + 0.5);
      if (TrackControlAvailable() && radius > 0 && radius < Settings.tc_radius_min) {
        // The operator is told in the language file's words; nothing is stored.
        MessageBox(0, LngMessageText(LanguageFilePath(), "AuxText", 16), "Warning !",
                   MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
        return Refused(8, util::Format("turn radius: %u is below the track-control minimum %u", radius,
                                       Settings.tc_radius_min));
      }
      wp.turn = radius;
      r.changed = 1;
      return {true, {}};
    }
    case 9:
      return TurnRate(r, wp, text);
    case 10:
      return TypedEta(row, text);
    case 11: {
      wp.delay = static_cast<int16_t>(std::clamp(std::trunc(LeadingNumber(text)), -32768.0, 32767.0));
      // A new or removed stop can move the waypoint the panel times.
      const int eta = RouteMon.FirstActiveWaypoint();
      if (eta != RouteMon.etaWaypoint) {
        RouteMon.etaWaypoint = eta;
        if (RouteEditorLink.requestRedraw) RouteEditorLink.requestRedraw();
      }
      return {true, {}};
    }
    case 12:
      wp.notes = text;
      return {true, {}};
    case 0:  // the waypoint itself was changed (toggle, wheel, insert, delete)
      return {true, {}};
    default:
      return Refused(col, "not an editable column");
  }
}

namespace {

// The edited waypoint's stored point (route id, number row) takes the new
// values; its note goes to the route's text of that number.
// False when the route has no stored point of that number.
bool StoreEditedWaypoint(const R_typ& r, int row, int col) {
  if (r.number == 0 || row < 1 || !UserDb.point.isOpen()) return false;
  const auto id = static_cast<uint32_t>(r.number);
  const WP_typ& wp = r.wp[row - 1];
  const int number = StoredPointNumber(r, row - 1);
  if (number < 1 || number > 500) {
    util::OutputDebugString(util::Format("route editor: row %d of route %u not stored (point number %d)", row, id, number));
    return false;
  }
  if (col == 12 && UserDb.info.isOpen()) {
    std::vector<uint8_t> text(wp.notes.begin(), wp.notes.begin() + std::min<size_t>(wp.notes.size(), kMaxInfoRecord - kInfoFixedPart - 1));
    text.push_back(0);
    UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(number), text);
  }
  PointRecord point;
  if (ReadPointRecord(id, static_cast<uint16_t>(number), point) != isam::NoError) {
    // The row after the last waypoint of a route being drawn has none yet.
    if (r.state != 2 || row != r.count + 1)
      util::OutputDebugString(util::Format("route editor: point %d of route %u not stored (not found)", number, id));
    return false;
  }
  point.lat = DegreesToUnits(nrm2deg(wp.pos.y));
  point.lon = DegreesToUnits(nrm2deg(wp.pos.x));
  // The values of the leg that starts at the waypoint: in stored order that
  // leg belongs to this point, in a reversed route to the point before it.
  const auto putLeg = [&wp](PointRecord& record) {
    record.w[kPtLane] = wp.lane;
    record.w[kPtSpeed] = wp.speed;
    record.w[kPtLegType] = wp.legKind;
    record.w[kPtFlags] = wp.dangerFlags;
  };
  if (RouteDirectionForward) putLeg(point);
  point.w[kPtDelay] = static_cast<uint16_t>(wp.delay);
  if (row > 1) {
    point.w[kPtTurnRadius] = wp.turn;
  } else {
    // The first point holds the route's defaults: radius, lane and speed.
    point.w[kPtTurnRadius] = static_cast<uint16_t>(r.stdTurn);
    point.w[kPtCpKind] = static_cast<uint16_t>(r.stdLane);
    point.w[kPtCpValue] = static_cast<uint16_t>(r.stdSpeed);
  }
  PointBuffer = point;
  SavePoint();
  if (RouteDirectionForward || number <= 1) return true;
  PointRecord before;
  if (ReadPointRecord(id, static_cast<uint16_t>(number - 1), before) != isam::NoError) return true;
  putLeg(before);
  PointBuffer = before;
  SavePoint();
  return true;
}

}  // namespace

void UpdateLegRow(int index) {
  R_typ& r = *ActiveRoute;
  const int legEnds = std::min(r.count + (r.state == 2 ? 1 : 0), kMaxRouteWaypoints);
  if (index < 0 || index + 1 >= legEnds) return;
  WP_typ& wp = r.wp[index];
  const GeoPoint& next = r.wp[index + 1].pos;
  if (wp.legKind == 1) {
    double distance = 0, azimuth = 0;
    InvPosComputation(wp.pos, next, &distance, &azimuth, 0);
    double course = rad2deg(azimuth);
    if (course < 0) course += 360;
    wp.rlDistance = static_cast<float>(distance);
    wp.course = static_cast<float>(course);
  } else {
    RhumbBearingDistance(wp.rlDistance, wp.course, wp.pos, next);
  }
}

void RecomputeRouteLegs() {
  R_typ& r = *ActiveRoute;
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i + 1 < count; ++i) UpdateLegRow(i);
  for (int i = 0; i < count; ++i) {
    // While the route is drawn its last waypoint ends it, as it will when
    // the drawing ends there: its turn towards the pointer is the drawing's
    // own preview, not part of the legs placed so far.
    if (r.state == 2 && i > 0 && i == count - 1) {
      WP_typ& last = r.wp[i];
      last.turnStart = last.turnEnd = last.turnCentre = last.pos;
      last.noTurnArc = last.delay > 0 ? 1 : 0;
      continue;
    }
    ComputeWaypointTurn(i);
  }
  CheckRouteTurnFlags();
  for (int i = 0; i < count; ++i) ComputeLegCourse(i);
}

CellEditOutcome CommitCellEdit() {
  const bool defaultsChanged = LegTable.defaultsChanged;
  if (!LegTable.commitPending && !defaultsChanged) return {};
  if (!LegTable.commitPending) {
    // Changed defaults alone: stored with the first waypoint.
    LegTable.editRow = 1;
    LegTable.editCol = 0;
  }
  LegTable.commitPending = false;
  LegTable.routeChanged = true;
  const CellEditOutcome outcome = ApplyCellText(LegTable.editRow, LegTable.editCol, LegTable.editText);
  R_typ& r = *ActiveRoute;
  const int w = LegTable.editRow - 1;
  if (outcome.stored && w >= 0 && w < kRouteSlots && r.wp[w].pos.x != 0 && r.wp[w].pos.y != 0) {
    RecomputeRouteLegs();
    const bool found = StoreEditedWaypoint(r, LegTable.editRow, LegTable.editCol);
    // While the route is drawn, a whole position typed into the row after
    // its last waypoint is the route's next waypoint.
    if (!found && r.state == 2 && !defaultsChanged && w == r.count && RouteEditorLink.addDrawnWaypoint)
      RouteEditorLink.addDrawnWaypoint(r.wp[w].pos);
    // The slot after the last waypoint follows the pointer again from the
    // next move; until then it has no place.
    if (r.state == 2 && r.count >= 0 && r.count < kRouteSlots) r.wp[r.count].pos = GeoPoint{0, 0};
    RecomputeRouteLegs();
    RouteSaveCountdown = kRouteSaveTicks;
  }
  if (!outcome.stored && !outcome.kept.empty() && RouteEditorLink.refused)
    RouteEditorLink.refused(util::Format("WP %d: %s", LegTable.editRow, outcome.refusal.c_str()), outcome.kept);
  // A typed cell of another row and changed defaults: both are stored.
  if (defaultsChanged && LegTable.editRow != 1 && r.count > 0) StoreEditedWaypoint(r, 1, 0);
  LegTable.defaultsChanged = false;
  FillLegTimes();
  return outcome;
}

std::optional<int> TypedDefaultPosition(RouteDefault which, std::string_view text) {
  std::string t(text);
  if (t.empty() || t.front() == '.' || t.front() == ',' || t.back() == '.' || t.back() == ',') return std::nullopt;
  for (char& c : t)
    if (c == ',') c = '.';
  if (which == RouteDefault::Zone) t.erase(std::remove(t.begin(), t.end(), '+'), t.end());
  const std::optional<double> x = util::ParseDouble(util::Trim(t));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  if (which == RouteDefault::Zone) {
    const double hours = std::floor(*x + 0.5);
    if (hours < -99 || hours > 99) return std::nullopt;
    return static_cast<int>(hours);
  }
  const double scale = which == RouteDefault::Speed ? 10 : 100;
  const double position = std::floor(std::floor(*x * scale) / scale * scale + 0.5);
  if (position <= 0 || position > 32767) return std::nullopt;
  return static_cast<int>(position);
}

void SetRouteDefault(RouteDefault which, int position, bool shown) {
  R_typ& r = *ActiveRoute;
  const bool routeOne = ActiveRoute == &PrimaryRoute;
  const auto value = static_cast<int16_t>(std::clamp(position, -32768, 32767));
  switch (which) {
    case RouteDefault::Speed:
      r.stdSpeed = value;
      if (routeOne) Settings.wp_spd_std = value;
      break;
    case RouteDefault::Lane:
      r.stdLane = value;
      if (routeOne) Settings.wp_index_std = value;
      break;
    case RouteDefault::Turn:
      r.stdTurn = value;
      if (routeOne) Settings.wp_turn_std = value;
      break;
    case RouteDefault::Zone:
      Settings.wp_t_eta = static_cast<uint8_t>(position);
      return;
  }
  if (!shown) return;
  LegTable.defaultsChanged = true;
  RouteSaveCountdown = kRouteSaveTicks;
  if (which != RouteDefault::Speed) r.changed = 1;
}

}  // namespace kovren
