// The piracy window's filter and texts, apart from the window: the period
// choices (all incidents, the latest weeks, one calendar month), whether an
// incident's date falls in a period, the month captions and steps, the
// incident types' words, the "Select All" caption and an incident's
// one-line summary.
//
// Periods are half-open, [start, end): a month runs from its first day
// 00:00 up to the next month's first day 00:00, so the whole last day
// belongs to it and no incident to two months. "All" has no bounds.
//
// Threads: any; pure functions. Date-times are local, in days
// (util::TDateTime).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"

namespace kovren {

struct PiracyPeriod {
  util::TDateTime start = 0, end = 0;
  bool unbounded = false;  // "All"
};

PiracyPeriod PiracyAllPeriod();
// From `weeks` x 7 days before `now` up to and including `now`.
PiracyPeriod PiracyLatestWeeks(util::TDateTime now, int weeks);
PiracyPeriod PiracyMonthPeriod(int year, int month);
bool PiracyDateInPeriod(util::TDateTime date, const PiracyPeriod& p);

// The month `delta` months from (year, month); delta may be negative.
void PiracyMoveMonth(int& year, int& month, int delta);
// The month's caption: its long name and four-digit year, first letter
// upper case ("December 2010").
std::string PiracyMonthCaption(int year, int month);

// The word of an incident type 1..8 in tab captions; "Unknown Type" else.
const char* PiracyTypeWord(int type);
// "Select None" while more than four of the eight types are shown, else
// "Select All".
const char* PiracySelectAllCaption(int typesShown);

// The summary line of an incident: vessel name, type and flag state (each
// when present, "Vessel " once before the first), then the time when it is
// not 00:00; "&amp;" reads " and ".
std::string PiracySummary(const std::string& vesselName, const std::string& vesselType,
                          const std::string& flagState, util::TDateTime date);

// One piracy incident (an object of class 58600 of the piracy data set).
struct PiracyIncident {
  util::TDateTime date = 0;  // local
  int type = 0;              // 1..8, 0 no valid type
  std::string vesselName, vesselType, flagState, reference, description;
  std::array<uint8_t, 16> objectId{};
};

// The piracy filter a chart view draws by: the period, the eight type
// switches (index = type - 1) and how many incidents passed at the last
// drawing. A new view shows the latest 12 weeks and all types.
struct PiracyViewFilter {
  PiracyPeriod period;
  std::array<bool, 8> typeShown{true, true, true, true, true, true, true, true};
  int shownCount = 0;
};
PiracyViewFilter NewPiracyViewFilter(util::TDateTime now);

// Whether an incident passes the filter (its period and its type's switch;
// an incident without a valid type passes on its period alone).
bool PiracyIncidentShown(const PiracyIncident& incident, const PiracyViewFilter& filter);
// Counts, into the filter's shownCount, the incidents that pass.
int CountShownIncidents(const std::vector<PiracyIncident>& incidents, PiracyViewFilter& filter);

}  // namespace kovren
