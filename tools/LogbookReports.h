// The logbook's text reports, written as fixed-layout 8-bit text (degree
// sign 0xB0, CR LF line ends) for the main window's text viewer: the route
// listing of the active route ("\log\route.txt") and four extracts for a
// log date: the 20 min. log, the noon report and the Ecdis log of one hour
// (from the replay files "\Replay\yymmdd.rpl") and the ENC 12 hr.log (from
// "\log\ENCused.dat").
//
// Each writer replaces its output file whole (temporary file and rename)
// and returns nothing the navigator sees; a source that cannot be opened,
// or an output that cannot be written, leaves the output file as it was.
// The sources are read with bounds: a replay record or usage slot cut
// short at the end of its file ends the file.
//
// Threads: main thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"

struct R_typ;

namespace kovren {

// The replay recorder's own-ship code and the two codes after it.
inline constexpr uint32_t kLogbookOwnShipKind = 99999000;
inline constexpr uint32_t kLogbookChartStateKind = kLogbookOwnShipKind + 1;
inline constexpr uint32_t kLogbookOffsetKind = kLogbookOwnShipKind + 2;

// What the extracts' header line names.
struct LogbookHeader {
  std::string shipName;
  int32_t mmsi = 0;
  util::TDateTime logDate = 0;
};

// A position (normalised units) as the reports print it, 12 characters:
// " 58°54.008'N", "010°39.702'E", truncated to thousandths of a minute
// after the small lift that keeps a position that went through the
// normalised units at its value (TruncatedPositionUnits).
std::string LogbookLatText(int32_t nrm);
std::string LogbookLonText(int32_t nrm);

// The Ecdis log's 10-character scale text of a scale level, "   1:1500 "
// to " 1:300000 " for the levels 0..13 and on in the same column for the
// small scales ("     1:1M ", "   1:100M "); "        ? " beyond the table.
std::string LogbookScaleText(int level);

// "\Replay\%02d%02d%02d.rpl" of a date under the program folder.
std::string LogbookReplayPath(util::TDateTime date);

// One record of a replay file (20 bytes, little-endian).
struct LogbookReplayRecord {
  uint16_t minute = 0;
  uint32_t kind = 0;
  int32_t lon = 0, lat = 0;  // normalised
  uint16_t a = 0, b = 0, c = 0;
};

// A replay file read record by record; a record cut short at the end, or
// one whose minute lies beyond the day, ends the file.
class LogbookReplayReader {
 public:
  explicit LogbookReplayReader(const std::string& path);
  ~LogbookReplayReader();
  LogbookReplayReader(const LogbookReplayReader&) = delete;
  LogbookReplayReader& operator=(const LogbookReplayReader&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  bool Next(LogbookReplayRecord* r);

 private:
  std::FILE* file_ = nullptr;
};

// The route listing of `route` (nothing unless its number is set and its
// state is 1). The route's defaults of 0 (speed, lane, turn) are listed as
// 8.0 kn, 0.10 NM and 0.10 NM; the route itself is not changed. `now` is
// the date and time of the first line.
void WriteRouteListing(const R_typ& route, const std::string& outPath, util::TDateTime now);

// The first own-ship record at or after each 20-minute mark of the day.
void Write20MinLog(const std::string& replayPath, const std::string& outPath, const LogbookHeader& header);

// The first own-ship record of each hour from 12:00 of the day before the
// log date (`previousDayPath`) to 11:00 of the log date (`replayPath`),
// with the distances of the watches (closed after the 16, 20, 00, 04 and
// 08 hour lines) and the total; `biasHours` is shown after the date.
void WriteNoonReport(const std::string& replayPath, const std::string& previousDayPath, const std::string& outPath,
                     const LogbookHeader& header, int biasHours);

// Every own-ship, chart-state and offset record of hour `hour` (0..23).
void WriteEcdisLog(const std::string& replayPath, const std::string& outPath, const LogbookHeader& header, int hour);

// The 720 slots of the usage ring, one line each.
void WriteEncUsageLog(const std::string& usagePath, const std::string& outPath, const LogbookHeader& header);

}  // namespace kovren
