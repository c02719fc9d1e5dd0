/*
 * Writes bearings as CSV text and as a plain listing, and reads the CSV text back. A row goes out
 * through CsvRow and comes in through ParseBearingCsvRow, so the order of the fields, the
 * separators and the quotes round the note must change in both together. ReadBearingCsv splits the
 * text into lines, passes those after the header to the parser and numbers the rows it accepts. It
 * returns them in its result and does not touch BearingTable.
 */
#include "tools/BearingFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/TextFormats.h"

namespace kovren {

std::vector<TBearings> BearingTable;

namespace {

// Nautical miles as whole metres, truncated; a distance read from the file
// (metres / 1852) gives back its own metres, where the plain product often
// lies just below them and would lose a metre at every save.
int DistanceMetres(double nm) {
  double m = nm * 1852.0;
  if (!std::isfinite(m)) return 0;
  const double whole = std::round(m);
  // Only a value within a millionth of a whole metre is moved to it: 1852.9999999998 becomes 1853,
  // while 1852.7 is still cut to 1852.
  if (std::fabs(m - whole) < 1e-6) m = whole;
  // The clamp must come before the cast, since converting a double outside the range of int is
  // undefined.
  return static_cast<int>(std::clamp(std::trunc(m), -2147483648.0, 2147483647.0));
}

std::string CsvRow(const TBearings& b) {
  // Latitude (y) comes before longitude (x). The widths pad with zeros, so 5.5 is written as
  // 05.500000 for a latitude and 005.500000 for a longitude.
  std::string row = util::Format("%09.6f;%010.6f;%09.6f;%010.6f;", nrm2deg(b.From.y), nrm2deg(b.From.x),
                                 nrm2deg(b.To.y), nrm2deg(b.To.x));
  row += util::FormatDateTime("yyyy-mm-dd", b.Time) + ";";
  row += util::FormatDateTime("hh:nn:ss", b.Time) + ";";
  row += util::Format("%d;%d;%05.1f;%d;", b.IsLop ? 1 : 0, b.Kind, b.Bearing, DistanceMetres(b.Distance));
  row += "\"" + b.Note + "\"\r\n";
  return row;
}

// A listing position: FormatLatLon's text without the blank after the
// degree sign and the one before the hemisphere letter (" 58°54.008'N").
std::string ListingLatLon(int32_t nrm, bool longitude) {
  std::string s = FormatLatLon(DegreesToUnits(nrm2deg(nrm)), longitude);
  if (s.size() >= 2) s.erase(s.size() - 2, 1);
  // Leading blanks are skipped first, so the blank removed is the one inside the text and the
  // padding that aligns the columns stays: " 58° 54.008' N" becomes " 58°54.008'N".
  const size_t first = s.find_first_not_of(' ');
  const size_t blank = first == std::string::npos ? first : s.find(' ', first);
  if (blank != std::string::npos) s.erase(blank, 1);
  return s;
}

// Tests for a finite value as well, since sscanf also accepts "nan" and "inf".
bool InRange(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

}  // namespace

std::string FormatBearingCsv(const std::vector<TBearings>& table, bool selectedOnly) {
  std::string text(kBearingCsvHeader);
  text += "\r\n";
  for (const TBearings& b : table)
    if (!selectedOnly || b.Selected) text += CsvRow(b);
  return text;
}

// Writes to out only after all checks have passed. A malformed or out-of-range field skips this
// row, while an impossible date or time tells the caller to stop.
BearingRowResult ParseBearingCsvRow(std::string_view row, TBearings& out) {
  // The fields before the note, with their separators made blanks, in a
  // buffer of the row's bound; the note between the first quote and the
  // next (or the row's end), cut to its bound.
  char fields[kBearingCsvRowLimit + 1];
  const size_t quote = row.find('"');
  // Without a quote, find gives npos and the row's own length or the bound decides. At most
  // kBearingCsvRowLimit characters are copied, which leaves room for the closing zero.
  const std::string_view head = row.substr(0, std::min({quote, row.size(), kBearingCsvRowLimit}));
  size_t n = 0;
  for (char c : head) {
    if (c == '\0') break;
    fields[n++] = c == ';' ? ' ' : c;
  }
  fields[n] = '\0';
  std::string note;
  if (quote != std::string_view::npos) {
    std::string_view rest = row.substr(quote + 1);
    rest = rest.substr(0, std::min(rest.find('"'), rest.size()));
    note.assign(rest.substr(0, std::min(rest.size(), kBearingNoteLimit)));
  }

  double fromLat = 0, fromLon = 0, toLat = 0, toLon = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, lop = 0, kind = 0, metres = 0;
  float bearing = 0;
  // "%*1s" reads over the dash or colon without storing it; otherwise the month in "2020-05-17"
  // would be read as -5. Skipped fields do not count in the result, so a full row gives 14.
  const int got = std::sscanf(fields, "%lf%lf%lf%lf%4d%*1s%2d%*1s%2d%d%*1s%2d%*1s%2d%d%d%f%d", &fromLat, &fromLon,
                              &toLat, &toLon, &year, &month, &day, &hour, &minute, &second, &lop, &kind, &bearing,
                              &metres);
  if (got != 14) return BearingRowResult::Skipped;
  if (!InRange(fromLat, 90) || !InRange(toLat, 90) || !InRange(fromLon, 180) || !InRange(toLon, 180) ||
      !std::isfinite(bearing) || kind < 1 || kind > 5)
    return BearingRowResult::Skipped;
  util::TDateTime date = 0, time = 0;
  // Month 13 or minute 60 ends up here, because sscanf checks only that the fields are numbers.
  if (!util::TryEncodeDate(year, month, day, date) || !util::TryEncodeTime(hour, minute, second, 0, time))
    return BearingRowResult::Stop;

  out.From = GeoPoint{deg2nrm(fromLon), deg2nrm(fromLat)};
  out.To = GeoPoint{deg2nrm(toLon), deg2nrm(toLat)};
  out.Time = util::ComposeDateTime(date, time);
  out.IsLop = lop == 1;
  out.Kind = kind;
  out.Bearing = bearing;
  // The inverse of DistanceMetres, so a distance that was read is saved again with the same
  // metres.
  out.Distance = metres / 1852.0;
  out.Note = std::move(note);
  return BearingRowResult::Read;
}

BearingCsvRead ReadBearingCsv(std::string_view text, bool checkHeader, int32_t firstId) {
  BearingCsvRead read;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without a line end is still read: end becomes the text's length and the loop
    // finishes after it.
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // The row's bound counts its line end.
    if (line.size() + 1 > kBearingCsvRowLimit) line = line.substr(0, kBearingCsvRowLimit);
    // The carriage return has to go before the header is compared, or a file with CR LF line ends
    // would never match.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNumber == 1) {
      // Without checkHeader the first line is passed over whatever it holds; it is never read as a
      // bearing.
      if (checkHeader && line != kBearingCsvHeader) {
        read.headerOk = false;
        return read;
      }
      continue;
    }
    TBearings b;
    const BearingRowResult r = ParseBearingCsvRow(line, b);
    if (r == BearingRowResult::Stop) {
      // The rows accepted before this line stay in the result.
      read.stoppedAtLine = lineNumber;
      break;
    }
    if (r == BearingRowResult::Skipped) {
      read.skipped.push_back(util::Format("line %d: not a bearing row", lineNumber));
      continue;
    }
    // Only accepted rows use up an id: starting at 10, with the second of three rows skipped, the
    // ids are 10 and 11.
    b.Id = firstId++;
    read.lines.push_back(std::move(b));
  }
  return read;
}

std::string FormatBearingListing(const std::vector<TBearings>& table, util::TDateTime now) {
  std::string text = "Bearing list, " + util::FormatDateTime("dddddd  t", now) + "\r\n\r\n";
  text += "Time         Lat.         Lon.          Brg.    Rng.(NM)  LOP  Note\r\n";
  for (const TBearings& b : table) {
    if (!b.Selected) continue;
    text += util::FormatDateTime("dd/mm hh:nn", b.Time) + " ";
    text += ListingLatLon(b.From.y, false) + "  " + ListingLatLon(b.From.x, true) + "  ";
    // Only kind 4 shows its distance. The other kinds get eight blanks, the width of the blank and
    // the seven-character number, so the LOP column stays in line.
    text += b.Kind == 4 ? util::Format("%05.1f\xB0 %7.02f", b.Bearing, b.Distance)
                        : util::Format("%05.1f\xB0        ", b.Bearing);
    text += b.IsLop ? "     X" : "      ";
    std::string note = b.Note;
    if (b.Kind == 4) {
      const std::string range = util::Format("Range %.02f NM", b.Distance);
      // The distance already has its own column, so its text is taken out of the note wherever it
      // occurs. It must match to two decimals: 2.5 NM removes "Range 2.50 NM" but not "Range 2.5
      // NM".
      for (size_t at = note.find(range); at != std::string::npos; at = note.find(range, at)) note.erase(at, range.size());
    }
    text += "   " + note + "\r\n";
  }
  return text;
}

}  // namespace kovren
