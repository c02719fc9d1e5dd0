#include "targets/PiracyFilter.h"

#include <cctype>
#include <cmath>

namespace kovren {

PiracyPeriod PiracyAllPeriod() {
  PiracyPeriod p;
  p.unbounded = true;
  return p;
}

PiracyPeriod PiracyLatestWeeks(util::TDateTime now, int weeks) {
  // The end is kept a moment after now, so an incident of this very
  // moment is inside.
  return {now - 7.0 * weeks, std::nextafter(now, now + 1), false};
}

PiracyPeriod PiracyMonthPeriod(int year, int month) {
  int nextYear = year, nextMonth = month;
  PiracyMoveMonth(nextYear, nextMonth, 1);
  return {util::EncodeDate(year, month, 1), util::EncodeDate(nextYear, nextMonth, 1), false};
}

bool PiracyDateInPeriod(util::TDateTime date, const PiracyPeriod& p) {
  return p.unbounded || (date >= p.start && date < p.end);
}

void PiracyMoveMonth(int& year, int& month, int delta) {
  int index = year * 12 + (month - 1) + delta;
  year = index / 12;
  month = index % 12 + 1;
}

std::string PiracyMonthCaption(int year, int month) {
  std::string caption = util::FormatDateTime("mmmm yyyy", util::EncodeDate(year, month, 1));
  if (!caption.empty()) caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
  return caption;
}

const char* PiracyTypeWord(int type) {
  static const char* const kWords[8] = {"Hijack",          "Kidnapping",       "Armed Robbery",     "Armed Assault",
                                        "Theft",           "Attempted Attack", "Attempted Boarding", "Suspicious Approach"};
  return type >= 1 && type <= 8 ? kWords[type - 1] : "Unknown Type";
}

const char* PiracySelectAllCaption(int typesShown) { return typesShown > 4 ? "Select None" : "Select All"; }

std::string PiracySummary(const std::string& vesselName, const std::string& vesselType,
                          const std::string& flagState, util::TDateTime date) {
  std::string s;
  bool vessel = false;
  auto part = [&](const std::string& value, const char* label) {
    if (value.empty()) return;
    if (!vessel) s += "Vessel ";
    vessel = true;
    s += label;
    s += value;
    s += "         ";
  };
  part(vesselName, "Name: ");
  part(vesselType, "Type: ");
  part(flagState, "Flag State: ");
  int hour = 0, minute = 0, second = 0, ms = 0;
  util::DecodeTime(date, hour, minute, second, ms);
  if (hour != 0 || minute != 0) s += "Time: " + util::FormatDateTime("hh:nn", date);
  for (size_t at; (at = s.find("&amp;")) != std::string::npos;) s.replace(at, 5, " and ");
  return s;
}

PiracyViewFilter NewPiracyViewFilter(util::TDateTime now) {
  PiracyViewFilter f;
  f.period = PiracyLatestWeeks(now, 12);
  return f;
}

bool PiracyIncidentShown(const PiracyIncident& incident, const PiracyViewFilter& filter) {
  if (!PiracyDateInPeriod(incident.date, filter.period)) return false;
  if (incident.type < 1 || incident.type > 8) return true;
  return filter.typeShown[static_cast<size_t>(incident.type - 1)];
}

int CountShownIncidents(const std::vector<PiracyIncident>& incidents, PiracyViewFilter& filter) {
  filter.shownCount = 0;
  for (const PiracyIncident& i : incidents) filter.shownCount += PiracyIncidentShown(i, filter) ? 1 : 0;
  return filter.shownCount;
}

}  // namespace kovren
