// The bearing list's table and its files: the CSV file that carries the
// list from one run to the next ("\Log\bearings.csv"), the same format for
// export and import, and the fixed-column listing that is printed.
//
// The CSV reader takes files the operator chose, so it reads within fixed
// bounds whatever the bytes: a row is read to its first 127 characters
// (line end included; the rest of a longer row is passed over), a note to
// 79 characters or to the row's end when its closing quote is missing. A
// row whose fields do not all read, whose positions lie outside ±90°/±180°
// or whose type is not 1 to 5 is skipped and counted with its line number;
// a row with an impossible date or time ends the reading there, keeping
// the rows before it.
//
// Threads: main thread only (the table is the main thread's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

// One bearing line of the list.
struct TBearings {
  int32_t Id = 0;
  GeoPoint From;             // the observer's end
  GeoPoint To;               // the observed object
  util::TDateTime Time = 0;  // of the observation, local time
  bool IsLop = false;
  bool Selected = false;
  int32_t Kind = 1;          // 1 to 5
  double Bearing = 0;        // degrees, rhumb line From to To
  double Distance = 0;       // nautical miles; the range of a kind 4 line
  std::string Note;
};

// The list, oldest line first; it outlasts the bearing list window.
extern std::vector<TBearings> BearingTable;

inline constexpr std::string_view kBearingCsvHeader =
    "From lat.;From lon.;To lat.;To lon.;Date;Time;LOP;Type;Brg;Dist mtr.;Note";
inline constexpr size_t kBearingCsvRowLimit = 127;  // characters, line end included
inline constexpr size_t kBearingNoteLimit = 79;

// The header and the lines (all, or only the selected ones), CR LF ends.
std::string FormatBearingCsv(const std::vector<TBearings>& table, bool selectedOnly);

enum class BearingRowResult { Read, Skipped, Stop };
// Reads one row (without its line end, already cut to its bound) into
// `out`; Id and Selected are left alone.
BearingRowResult ParseBearingCsvRow(std::string_view row, TBearings& out);

struct BearingCsvRead {
  bool headerOk = true;              // checked only when asked
  std::vector<TBearings> lines;      // numbered from `firstId`, unselected
  std::vector<std::string> skipped;  // "line N: reason" for each skipped row
  int stoppedAtLine = 0;             // the row with an impossible date or time, 0 when none
};
// Reads a whole file's text. With `checkHeader` the first line must be the
// header exactly (then `headerOk` tells); otherwise it is passed over.
BearingCsvRead ReadBearingCsv(std::string_view text, bool checkHeader, int32_t firstId = 0);

// The listing of the selected lines, with the time of writing in its title.
std::string FormatBearingListing(const std::vector<TBearings>& table, util::TDateTime now);

}  // namespace kovren
