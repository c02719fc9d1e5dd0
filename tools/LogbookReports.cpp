/*
 * Builds each report completely in memory with plain line feeds, then passes it to
 * WriteLogbookText, which converts the line ends and replaces the output file. The three replay
 * extracts pull records through LogbookReplayReader and share the header and own-ship line
 * helpers, differing in which records they keep. The noon report also carries a state across two
 * files, so the day before must be read first. The route listing works from the route in memory,
 * the ENC log from the decoded usage ring.
 */
#include "tools/LogbookReports.h"

#include <algorithm>
#include <cstring>

#include "chartview/ScaleBands.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/TextFormats.h"
#include "tools/EncUsage.h"
#include "tools/PositionText.h"

namespace kovren {

namespace {

// The spacing matches the fixed widths in LogbookOwnShipLine; change both together.
constexpr const char* kLogbookColumns = "\n\ntime    Lat.          Lon.           Crs.     Hdg.     Spd.\n";
constexpr const char* kLogbookChartColumns = "center  Lat.          Lon.         Scale   Auto ENC S52 Pri GPS\n\n";
// At most this many lines of a waypoint's text are listed.
constexpr int kLogbookNoteLines = 11;
// Noon of the day, minutes.
constexpr int kLogbookNoon = 720;
constexpr int kLogbookDayMinutes = 1440;

// The report's text with the line ends of a text-mode file, replacing the
// output file whole. The log folder is found whatever its letter case
// ("\log\" and "\Log\" are one folder to the program).
void WriteLogbookText(const std::string& outPath, const std::string& text) {
  // The reserve is only a guess at one line end per 16 characters; the string grows if there are
  // more.
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const util::FileResult r = util::WriteFileAtomic(util::ResolvePathNoCase(outPath), crlf);
  if (!r) util::OutputDebugString("<logbook> report not written: " + r.message);
}

std::string LogbookWithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// FormatLatLon's text without its 5th and 12th characters: the blank after
// the degree sign and the one before the hemisphere letter.
std::string LogbookLatLon(int32_t nrm, bool longitude) {
  // The second position counts in the already shortened text, so the order of the two erasures
  // matters. The size checks keep a shorter text from making erase throw.
  std::string s = FormatLatLon(TruncatedPositionUnits(nrm), longitude);
  if (s.size() > 4) s.erase(4, 1);
  if (s.size() > 11) s.erase(11, 1);
  return s;
}

std::string LogbookHeaderLine(const char* title, const LogbookHeader& h) {
  return std::string(title) + h.shipName + "  mmsi:" + std::to_string(h.mmsi) + "  " +
         util::FormatDateTime("dddddd", h.logDate);
}

// The three values are in tenths and print in the order b, c, a to suit the headings Crs., Hdg.
// and Spd. For example, b = 457 prints as 045.7 and a = 123 as 12.3 kt.
std::string LogbookOwnShipLine(const LogbookReplayRecord& r) {
  return util::Format("%02d:%02d  ", r.minute / 60, r.minute % 60) + LogbookLatText(r.lat) + "   " +
         LogbookLonText(r.lon) +
         util::Format("   %05.1f\xB0   %05.1f\xB0   %4.1f kt\n", r.b / 10.0, r.c / 10.0, r.a / 10.0);
}

// --- route listing -------------------------------------------------------------

// The waypoint text in at most 11 lines: a line feed within the first 86
// characters ends a piece, else a longer rest gives 85 characters.
std::string LogbookNoteLines(const std::string& notes) {
  std::string rest = util::Trim(notes);
  rest.erase(std::remove(rest.begin(), rest.end(), '\r'), rest.end());
  std::string out;
  for (int pieces = 0; !rest.empty() && pieces < kLogbookNoteLines; ++pieces) {
    std::string piece;
    const size_t lf = rest.find('\n');
    if (lf != std::string::npos && lf < 86) {
      // A line feed at the very front makes a piece of just that character. It is stripped below
      // and prints nothing, but still counts as one of the 11 pieces.
      piece = rest.substr(0, std::max<size_t>(lf, 1));
      rest.erase(0, lf + 1);
    } else if (rest.size() > 86) {
      piece = rest.substr(0, 85);
      rest.erase(0, 85);
    } else {
      // The swap empties the rest, which ends the loop.
      piece.swap(rest);
    }
    piece.erase(std::remove(piece.begin(), piece.end(), '\n'), piece.end());
    if (!piece.empty()) out += piece + "\n";
  }
  return out;
}

// The route's defaults with a 0 read as 8.0 kn, 0.10 NM and 0.10 NM.
struct LogbookRouteDefaults {
  // Speed in tenths of a knot, lane and turn in hundredths of a nautical mile, like the waypoint
  // values they stand in for.
  int speed, lane, turn;
};

LogbookRouteDefaults LogbookDefaultsOf(const R_typ& route) {
  return {route.stdSpeed != 0 ? route.stdSpeed : 80, route.stdLane != 0 ? route.stdLane : 10,
          route.stdTurn != 0 ? route.stdTurn : 10};
}

// The leg's length: its turn arc and straight when worked out, else its
// rhumb-line length (as the route report has it).
float LogbookLegLength(const WP_typ& wp) {
  // The sum is 0 while neither part has been worked out, which selects the rhumb-line length.
  const float parts = wp.arcLength + wp.straight;
  return parts > 0 ? parts : wp.rlDistance;
}

std::string LogbookRouteHeading(const R_typ& route, util::TDateTime now) {
  std::string text = util::FormatDateTime("dddddd", now) + "  " + util::FormatDateTime("t", now);
  // The name fields may fill their whole size without a closing zero, so the length is bounded.
  const std::string name(route.name, strnlen(route.name, kRouteNameSize));
  const std::string second(route.nameExt, strnlen(route.nameExt, kRouteNameSize));
  if (!name.empty() || !second.empty()) text += "\n\n" + name;
  if (!second.empty()) text += " /--/ " + second;
  text += "\n\nWP    Lat.          Lon.          Dist.   Brg.";
  text += "    Spd.   Lane   Turn  Delay  Leg time\n";
  return text;
}

// --- noon report ----------------------------------------------------------------

struct LogbookNoonState {
  int threshold = kLogbookNoon;
  bool wrapped = false;
  bool havePrevious = false;
  GeoPoint previous;
  double watch = 0, total = 0;
  bool stopped = false;
};

// One own-ship record of the noon report; `stopped` once the report ends.
void LogbookNoonRecord(const LogbookReplayRecord& r, LogbookNoonState& s, std::string& text) {
  if (r.minute < s.threshold) return;
  // Threshold 0 means the morning is awaited. After a 23:00 line the evening's 23:01 would pass
  // the test above, so late records are skipped here until the next day's file begins.
  if (s.threshold == 0 && r.minute > kLogbookNoon) return;
  const GeoPoint here{r.lon, r.lat};
  // Distances join the accepted positions, about one an hour, not the track between them. The
  // first accepted record has no predecessor and adds nothing.
  if (s.havePrevious) {
    const double leg = InvPosComputation(s.previous, here);
    s.watch += leg;
    s.total += leg;
  }
  s.previous = here;
  s.havePrevious = true;
  // Counted from the record's own hour: 12:07 is minute 727, so the next line waits for 780,
  // 13:00. A gap in the recording therefore yields no catch-up lines.
  s.threshold = r.minute - r.minute % 60 + 60;
  if (s.threshold >= kLogbookDayMinutes) {
    s.wrapped = true;
    s.threshold = 0;
  }
  // An 11:00 record sets the threshold to 720 and is still listed; one at 12:00 sets 780 and ends
  // the report. That noon record prints no line, but its leg has already been added to the watch
  // and the total.
  if (s.wrapped && s.threshold > kLogbookNoon) {
    s.stopped = true;
    return;
  }
  text += LogbookOwnShipLine(r);
  const int hour = r.minute / 60;
  // Hour 12 is absent because it starts the first watch; the last one is closed by
  // WriteNoonReport. If a closing hour has no record, its watch runs on into the next.
  if (hour == 0 || hour == 4 || hour == 8 || hour == 16 || hour == 20) {
    text += util::Format("Distance watch: %.1f NM\n\n", s.watch);
    s.watch = 0;
  }
}

// --- Ecdis log -------------------------------------------------------------------

std::string LogbookMark(uint16_t flags, uint16_t bit, const char* on, const char* off) {
  return flags & bit ? on : off;
}

// The marks follow the headings, not the bit order: Auto is bit 2, ENC 8, S52 4, Pri 32 and GPS
// 16.
std::string LogbookChartStateLine(const LogbookReplayRecord& r) {
  return "chart  " + LogbookLatText(r.lat) + "   " + LogbookLonText(r.lon) + LogbookScaleText(r.a) +
         LogbookMark(r.b, 2, " X ", " - ") + LogbookMark(r.b, 8, "  X ", "  - ") + LogbookMark(r.b, 4, "  X ", "  - ") +
         LogbookMark(r.b, 32, "  X ", "  - ") + LogbookMark(r.b, 16, "  X\n", "  -\n");
}

}  // namespace

std::string LogbookLatText(int32_t nrm) { return LogbookLatLon(nrm, false); }
std::string LogbookLonText(int32_t nrm) { return LogbookLatLon(nrm, true); }

std::string LogbookScaleText(int level) {
  // Levels come from the file as any 16-bit value, so the bounds must be checked before the table
  // is indexed.
  if (level < 0 || level >= kScaleLevelCount) return "        ? ";
  const uint32_t d = kScaleTable[level];
  const std::string ratio = d >= 1000000 ? util::Format("1:%uM", d / 1000000) : util::Format("1:%u", d);
  return util::Format("%9s ", ratio.c_str());
}

std::string LogbookReplayPath(util::TDateTime date) {
  int year = 0, month = 0, day = 0;
  util::DecodeDate(date, year, month, day);
  return util::ProgramPath(util::Format("\\Replay\\%02d%02d%02d.rpl", year % 100, month, day));
}

// A failed open leaves a null file: IsOpen is then false and Next returns false at once, so
// callers may loop over an unopened reader.
LogbookReplayReader::LogbookReplayReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

LogbookReplayReader::~LogbookReplayReader() {
  if (file_) std::fclose(file_);
}

// Returns false at the end of the data; the record's contents count only when it returns true,
// since it is also filled for a rejected minute.
bool LogbookReplayReader::Next(LogbookReplayRecord* r) {
  uint8_t b[20];
  // A record cut short (a crash during an append) ends the file.
  if (!file_ || std::fread(b, 1, sizeof b, file_) != sizeof b) return false;
  // Values are put together byte by byte, so neither the machine's byte order nor the alignment of
  // the 20-byte layout matters. Widening each byte before the shift keeps a high top byte from
  // overflowing a signed int.
  const auto u16 = [&b](int at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
  const auto u32 = [&b](int at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  };
  r->minute = u16(0);
  r->kind = u32(2);
  r->lon = static_cast<int32_t>(u32(6));
  r->lat = static_cast<int32_t>(u32(10));
  r->a = u16(14);
  r->b = u16(16);
  r->c = u16(18);
  // A minute beyond the day is no record of the recorder's: the file ends.
  return r->minute < kLogbookDayMinutes;
}

void WriteRouteListing(const R_typ& route, const std::string& outPath, util::TDateTime now) {
  if (route.number == 0 || route.state != 1) return;
  const LogbookRouteDefaults d = LogbookDefaultsOf(route);
  std::string text = LogbookRouteHeading(route, now);
  // The stored count is limited to the size of the waypoint array before it drives the loop.
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  double totalLength = 0, totalHours = 0;
  for (int i = 0; i < count; ++i) {
    const WP_typ& wp = route.wp[i];
    text += LogbookNoteLines(wp.notes);
    text += util::Format("%03d: ", i + 1) + LogbookLatText(wp.pos.y) + "  " + LogbookLonText(wp.pos.x);
    // The last waypoint gets only its notes and position, because no leg follows it.
    if (i + 1 >= count) break;
    const float length = LogbookLegLength(wp);
    // Neither choice can be 0, as LogbookDefaultsOf replaces a zero default, so the division for
    // the total is always defined.
    const float speed = static_cast<float>(wp.speed != 0 ? wp.speed : d.speed) / 10.0f;
    text += util::Format("%8.1f   %05.1f\xB0", length, wp.course);
    text += util::Format("%6.1f %6.2f %6.2f%6d", speed, (wp.lane != 0 ? wp.lane : d.lane) / 100.0,
                         (wp.turn != 0 ? wp.turn : d.turn) / 100.0, wp.delay);
    text += "   " + LogbookWithoutBlanks(FormatDuration(length, speed, false)) + "\n";
    totalLength += length;
    // The total includes the stops, while a row's leg time does not: 12 NM at 8.0 kn with a 30
    // minute delay shows 1.5 hours in the row but adds 2.0 here.
    totalHours += length / speed + wp.delay / 60.0;
  }
  // The widths line up with the rows: the distance ends at character 39, and the 35 blanks lead to
  // the leg time column after character 77. Passing the hours as a length at speed 1 makes their
  // quotient the hours themselves.
  text += util::Format("\n\nTotal:%33.1f Nm%35s", totalLength, "") +
          LogbookWithoutBlanks(FormatDuration(static_cast<float>(totalHours), 1.0f, false)) + "\n";
  WriteLogbookText(outPath, text);
}

void Write20MinLog(const std::string& replayPath, const std::string& outPath, const LogbookHeader& header) {
  LogbookReplayReader in(replayPath);
  if (!in.IsOpen()) return;
  std::string text = LogbookHeaderLine("20 min. log ", header) + kLogbookColumns;
  int threshold = 0;
  LogbookReplayRecord r;
  while (in.Next(&r)) {
    if (r.kind != kLogbookOwnShipKind || r.minute < threshold) continue;
    text += LogbookOwnShipLine(r);
    // The next 20-minute mark after this record: 10:07 is minute 607 and gives 620, 10:20. From
    // 23:40 on the mark is 1440, which no record reaches.
    threshold = r.minute - r.minute % 20 + 20;
  }
  WriteLogbookText(outPath, text);
}

void WriteNoonReport(const std::string& replayPath, const std::string& previousDayPath, const std::string& outPath,
                     const LogbookHeader& header, int biasHours) {
  LogbookReplayReader today(replayPath), dayBefore(previousDayPath);
  // One readable day is enough; only when both are missing is the old report left in place.
  if (!today.IsOpen() && !dayBefore.IsOpen()) return;
  std::string text = LogbookHeaderLine("Noon report ", header) + util::Format("  (%dh)", biasHours) + kLogbookColumns;
  LogbookNoonState s;
  LogbookReplayRecord r;
  // The same state serves both loops, so the leg from the last listed evening position to the
  // first of the morning is counted too.
  while (!s.stopped && dayBefore.Next(&r))
    if (r.kind == kLogbookOwnShipKind) LogbookNoonRecord(r, s, text);
  // A day before whose records end before midnight still hands over to the
  // log date's morning: the log date is read from 00:00 on, not from the
  // next hour of the evening.
  if (s.havePrevious && !s.wrapped) {
    s.wrapped = true;
    s.threshold = 0;
  }
  while (!s.stopped && today.Next(&r))
    if (r.kind == kLogbookOwnShipKind) LogbookNoonRecord(r, s, text);
  // Prints the watch still open at the end, normally the one since the 08 hour line.
  text += util::Format("Distance watch: %.1f NM\n\n", s.watch);
  text += util::Format("\nDistance total: %.1f NM\n", s.total);
  WriteLogbookText(outPath, text);
}

void WriteEcdisLog(const std::string& replayPath, const std::string& outPath, const LogbookHeader& header, int hour) {
  LogbookReplayReader in(replayPath);
  if (!in.IsOpen()) return;
  std::string text = LogbookHeaderLine("Ecdis log ", header) + kLogbookColumns + kLogbookChartColumns;
  const int first = 60 * hour;
  LogbookReplayRecord r;
  while (in.Next(&r)) {
    if (r.minute < first) continue;
    // Stopping here relies on records being in time order. Hour 14, for example, covers minutes
    // 840 to 899.
    if (r.minute >= first + 60) break;
    if (r.kind == kLogbookOwnShipKind)
      text += LogbookOwnShipLine(r);
    else if (r.kind == kLogbookChartStateKind)
      text += LogbookChartStateLine(r);
    else if (r.kind == kLogbookOffsetKind)
      text += "offset " + LogbookLatText(r.lat) + "   " + LogbookLonText(r.lon) + "\n";
  }
  WriteLogbookText(outPath, text);
}

void WriteEncUsageLog(const std::string& usagePath, const std::string& outPath, const LogbookHeader& header) {
  const auto ring = ReadEncUsageRing(usagePath);
  if (!ring) return;
  std::string text =
      LogbookHeaderLine("ENC 12 hr.log ", header) + "\n\ntime  Agency  Cell     ENC ed. date       upd  date\n";
  // Lines follow the slot number, not age: the newest minute stands just above the dashed line,
  // and what follows it dates from the previous pass of the ring.
  for (int i = 0; i < kEncUsageSlots; ++i) {
    const EncUsageSlot s = DecodeEncUsageSlot(*ring, i);
    if (s.agency == 0) {
      text += "---\n";
      continue;
    }
    if (s.agency == kEncUsageNewestMarker) {
      // 57 dashes equal the width of a full row when both dates take ten characters.
      text += std::string(57, '-') + "\n";
      continue;
    }
    // The flag tells the half day of each slot: slot 125 is 02:05, or 14:05 when set. Both kinds
    // can occur in one listing.
    text += util::Format("%02d:%02d %6d  %8s", i / 60 + (s.afternoon ? 12 : 0), i % 60, s.agency, s.Name().c_str());
    text += s.enc ? "  X" : "  -";
    // The stored day counts use the same day zero as the date type, so they are passed on
    // unconverted.
    text += util::Format(" %3d  %s %3d  %s\n", s.edition, util::FormatDateTime("ddddd", s.editionDay).c_str(), s.update,
                         util::FormatDateTime("ddddd", s.updateDay).c_str());
  }
  WriteLogbookText(outPath, text);
}

}  // namespace kovren
