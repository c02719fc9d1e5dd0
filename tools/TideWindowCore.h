// What the tide window computes apart from its controls: the time base of
// its diagrams, the day it follows over midnight, the next high and low
// water out of the tide calculator's records, the panel texts, and the
// tide data set that the window switches on while it is shown and back
// off when it is hidden.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/zeza/ICMCLTides.h"

namespace kovren {

// A calendar day and the hours of a moment in it.
struct TideMoment {
  int32_t year = 0, month = 0, day = 0;
  double hours = 0;  // hour + minute / 60: seconds are not used
};

// The diagram's moment for a presentation time (a UTC date-time in days):
// in local mode the station's time, UTC - zone hours (the zone
// description: zone +1 is an hour behind UTC). The hours keep
// whole minutes.
TideMoment TideMomentOf(double presentationUtc, bool gmt, double zoneHours);
// The date-time of a day and hours.
double TideDateTime(int32_t year, int32_t month, int32_t day, double hours);
// The day after (days = 1) or before (-1) a day.
void TideShiftDay(int32_t& year, int32_t& month, int32_t& day, int days);

// Records the window gives room for: the diagram's day and the next day.
inline constexpr int32_t kTideRecordsToday = 32;
inline constexpr int32_t kTideRecordsTomorrow = 16;

// The next high and the next low water at or after t0 (a date-time in the
// records' time base) among `records` (the day's followed by the next
// day's): the nearest later record of each kind, a record exactly at t0
// included. A kind without a record at or after t0 keeps the list's first
// record; an empty list gives neither.
struct NextTides {
  std::optional<zeza::TidalHLWRecord> high, low;
};
NextTides FindNextTides(std::span<const zeza::TidalHLWRecord> records, double t0);

// The records a calculator's high and low water call wrote: the two counts
// summed and kept within what was given room (negative counts are none).
int32_t TideRecordCount(int32_t highCount, int32_t lowCount, int32_t capacity);

// Panel texts.
std::string TideClockText(double hours);              // "%02d:%02d"
std::string TideHeightText(double metres);            // "%.2f m."
std::string TideRecordText(const zeza::TidalHLWRecord& r);  // "%02d:%02d %.2f m."
std::string StreamSpeedText(double knots);            // "%.2f kn"
std::string StreamDirectionText(double degrees);      // "%.0f °"
// "Ebb", "Flood", "---" for 0, 1, 255; nothing for another byte.
std::optional<std::string> FloodEbbText(uint8_t state);
inline constexpr const char* kTideNoValue = "---";

// The tide data set of the chart bases: switched on while the window is
// shown, where it was off, and back off on hiding only where the window
// switched it on. The bases are looked at in the order "CAES", "ENC+",
// "ZezaPRIMAR", "Professional+"; the first that has the data set is used.
class TideDataSetKeeper {
 public:
  struct Access {
    // The data sets of a base: (type, on) pairs; empty for a base that is
    // not open.
    std::function<std::vector<std::pair<int32_t, bool>>(const std::string& base)> list;
    // Switches a set of a base on or off and stores the choice.
    std::function<void(const std::string& base, int32_t type, bool on)> set;
    // One redraw of the main chart.
    std::function<void()> redraw;
  };
  static constexpr std::array<const char*, 4> kBases = {"CAES", "ENC+", "ZezaPRIMAR", "Professional+"};

  void Shown(const Access& access);
  void Hidden(const Access& access);

  // The state saved at the last showing and the found marks, by kBases
  // index (for the tests).
  bool savedOn(size_t base) const { return saved_[base]; }
  bool found(size_t base) const { return found_[base]; }

 private:
  std::array<bool, 4> saved_ = {true, true, true, true};
  std::array<bool, 4> found_ = {false, false, false, false};
  // The base whose data set this showing looked at (-1: none).
  int used_ = -1;
};

}  // namespace kovren
