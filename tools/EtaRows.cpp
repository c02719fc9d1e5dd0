/*
 * Walks the route from the approached waypoint to the last, keeping a running clock time, hours to
 * go and distance, and turns each waypoint that passes the filter into a list row. ComputeEtaList
 * drives the walk; the helpers above it supply the leg speed, row text and titles, and
 * FormatTimeToGo the hours text. StepCheckWaypoints stands apart: it changes the check pair that a
 * later list marks.
 */
#include "tools/EtaRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/util/Text.h"

namespace kovren {

namespace {

const char* const kEtaCaptions[] = {"WP ETAs", "WP TTGs", "WP DTGs"};
const char* const kEtaFilters[] = {"All", "Texts", "Stops"};

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The waypoint's text without its "Scale 1:n" notes, cut before a line end
// that is not its first character.
std::string EtaRowText(const EtaWaypoint& w) {
  std::string text = w.text;
  if (w.chartScale != 0) {
    const std::string scale = util::Format("Scale 1:%d", w.chartScale);
    for (size_t at = text.find(scale); at != std::string::npos; at = text.find(scale, at)) text.erase(at, scale.size());
  }
  text = Trimmed(text);
  const size_t cr = text.find('\r');
  if (cr != std::string::npos && cr > 0) text.erase(cr);
  return text;
}

std::string ValueTitle(const EtaInput& in) {
  if (in.valueMode == 1) return "TTG";
  if (in.valueMode == 2) return "DTG";
  if (in.timeBase == 0) return "ETA";
  if (in.timeBase == 1) return "ETA (UTC)";
  return util::Format(in.zoneHours >= 0 ? "ETA (+%d)" : "ETA (%d)", in.zoneHours);
}

// The tool's speed overrides all others while its panel is shown. A zero result becomes 0.01 kn so
// that the caller can divide by it: a 1 NM leg then takes 100 hours.
double LegSpeedKn(const EtaInput& in, const EtaWaypoint& w) {
  double v;
  if (in.toolShown)
    v = in.toolSpeedTenths * 0.1;
  else if (in.actualSpeed && w.speedTenths == 0)
    v = in.sogKn;
  else
    v = (w.speedTenths != 0 ? w.speedTenths : in.defaultSpeedTenths) * 0.1;
  return v == 0 ? 0.01 : v;
}

}  // namespace

// Days appear only above 24 hours: 50 gives "2 d 2 hr", exactly 24 gives "24 hr 00 min". Minutes
// are cut, not rounded; the 1e-9 stops 1.9 hours, stored slightly low, from showing 53 minutes
// instead of 54.
std::string FormatTimeToGo(double hours) {
  if (hours / 24 > 1) {
    const int days = static_cast<int>(hours / 24);
    return util::Format("%d d %d hr", days, static_cast<int>(hours - days * 24.0));
  }
  const int h = static_cast<int>(hours);
  const int m = static_cast<int>((hours - h) * 60 + 1e-9);
  if (h >= 1) return util::Format("%d hr %02d min", h, m);
  if (m < 1) return "< 1 min";
  return util::Format("%d min", m);
}

EtaListRows ComputeEtaList(const EtaInput& in) {
  EtaListRows list;
  list.caption = kEtaCaptions[std::clamp(in.valueMode, 0, 2)];
  list.filterTitle = kEtaFilters[std::clamp(in.filter, 0, 2)];
  list.valueTitle = ValueTitle(in);
  const int count = static_cast<int>(in.waypoints.size());
  if (!in.monitored || in.routeState == 0 || count < 2 || in.approached < 0 || in.approached >= count) {
    list.rows.push_back({"---", "---", -1, false});
    return list;
  }
  // The zone is subtracted: at zone -2, 10:00 UTC lists as 12:00. The time counts in days, hence
  // the divisions by 24 below.
  double t = in.timeBase == 0 ? in.clockNow : in.shipTimeNow - (in.timeBase == 2 ? in.zoneHours / 24.0 : 0);
  double g = 0, d = 0;
  const bool available = !(in.actualSpeed && in.sogKn <= 0);
  for (int i = in.approached; i < count; ++i) {
    const EtaWaypoint& w = in.waypoints[i];
    if (available) {
      // The first leg is partly sailed, so its remaining distance replaces the full leg length.
      const double leg = i == in.approached ? in.distanceToApproachedNm : w.legNm;
      const double hours = leg / LegSpeedKn(in, w);
      t += hours / 24;
      g += hours;
      d += leg;
    }
    const double stop = w.delayMinutes > 0 ? w.delayMinutes / 60.0 : 0;
    const std::string text = EtaRowText(w);
    const bool last = i == count - 1;
    const bool check = in.toolShown && (i == in.checkStart || i == in.checkEnd);
    const bool always = i == in.selected || last || check;
    // The selected, last and shown check waypoints pass every filter. A hidden waypoint must still
    // add its stop, or later arrivals would come out too early.
    if (!always && ((in.filter == 1 && text.empty()) || (in.filter == 2 && stop == 0))) {
      t += stop / 24;
      g += stop;
      continue;
    }
    EtaRow row;
    row.waypoint = i;
    row.check = i == in.checkStart || i == in.checkEnd;
    if (last)
      row.label = text.empty() ? util::Format("%d(end)", i + 1) : util::Format("%d:%s(end)", i + 1, text.c_str());
    else
      row.label = text.empty() ? util::Format("%d", i + 1) : util::Format("%d:%s", i + 1, text.c_str());
    if (in.valueMode == 1)
      row.value = FormatTimeToGo(g);
    else if (in.valueMode == 2)
      row.value = util::Format("%0.2f NM", d);
    else
      row.value = available ? util::FormatDateTime("dd. hh:nn", t) : "--. --:--";
    list.rows.push_back(std::move(row));
    // Taken after the push, the size is the grid row, since the title occupies row 0.
    if (i == in.selected) list.selectedRow = static_cast<int>(list.rows.size());
    // The stop is added after the row is made: a row shows arrival, and only later waypoints feel
    // the delay.
    t += stop / 24;
    g += stop;
  }
  return list;
}

// With waypoint 4 selected and no checks, clicking 7 gives 4 and 7, clicking 9 then gives 4 and 9.
// Clicking either check clears both.
void StepCheckWaypoints(int a, int& selected, int firstActive, int& start, int& end) {
  if (selected == -1) selected = firstActive;
  if (start == -1) {
    start = a;
    end = selected;
  } else if (end == -1 || end == selected || end < a) {
    end = a;
  } else if (a < start) {
    start = a;
  } else if (a == start || a == end) {
    start = end = -1;
  } else if (a - start < end - a || start == selected) {
    start = a;
  } else {
    end = a;
  }
  // Equal checks mean no pair. The swap keeps start before end, whichever side was clicked.
  if (start == end) start = end = -1;
  if (start > end) std::swap(start, end);
}

}  // namespace kovren
