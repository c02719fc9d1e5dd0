#include "links/ReportData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace fs = std::filesystem;

namespace {

std::string Part(const char* field) { return std::string(field, strnlen(field, kRouteNameSize)); }

// A coordinate in 1/600000 degree, truncated toward zero.
int32_t ToSixHundredThousandths(int32_t nrm) { return static_cast<int32_t>(std::trunc(nrm2deg(nrm) * 600000.0)); }

// Blanks and control characters off both ends, carriage returns out.
std::string CleanNotes(const std::string& notes) {
  size_t a = 0, b = notes.size();
  while (a < b && static_cast<unsigned char>(notes[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(notes[b - 1]) <= ' ') --b;
  std::string out;
  for (size_t i = a; i < b; ++i)
    if (notes[i] != '\r') out.push_back(notes[i]);
  return out;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// A duration text with the "n" that makes "mi" read "min".
std::string LongDuration(float hours) {
  std::string t = FormatDuration(hours, 1.0f, false);
  if (t.size() >= 2 && std::tolower(static_cast<unsigned char>(t[t.size() - 2])) == 'm' &&
      std::tolower(static_cast<unsigned char>(t.back())) == 'i')
    t += "n";
  return t;
}

bool WriteText(const std::string& path, const std::string& text) {
  return util::WriteFileAtomic(path, std::string_view(text)).ok();
}

// A text's first line, bounded: lines are cut at this length.
constexpr size_t kProductLineLimit = 4096;

bool ReadFirstLine(const std::string& path, std::string* line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadBoundedLine(in, line, kProductLineLimit);
}

std::string WithoutEncRoot(const std::string& encRoot) { return ReplaceAll(encRoot, "/ENC_ROOT", ""); }

// The departure or destination: the route's text, else the waypoint notes'
// first line (up to the first line feed), else at most 40 characters.
std::string EndText(const std::string& routeText, const std::string& notes) {
  if (!routeText.empty()) return routeText;
  const size_t lf = notes.find('\n');
  if (lf != std::string::npos) return notes.substr(0, lf);
  return notes.size() <= 40 ? notes : notes.substr(0, 40);
}

}  // namespace

std::string RouteTitleLine(const R_typ& r) {
  const std::string first = Part(r.name), second = Part(r.nameExt);
  std::string title;
  if (!first.empty() || !second.empty()) title = first;
  if (!second.empty()) title += " /--/ " + second;
  return title;
}

// --- route report -------------------------------------------------------------

void TReportRouteData::CollectRoute(const R_typ& r) {
  title.clear();
  dateTime.clear();
  totalDistance.clear();
  totalTime.clear();
  waypoints.clear();
  if (r.number == 0 || r.state != 1) return;
  try {
    dateTime = util::FormatDateTime("dddddd  t", util::Now());
    title = RouteTitleLine(r);
    // The route's defaults where it has none; local values only, the route
    // record stays as it is.
    const int stdSpeed = r.stdSpeed != 0 ? r.stdSpeed : 80;
    const int stdLane = r.stdLane != 0 ? r.stdLane : 10;
    const int stdTurn = r.stdTurn != 0 ? r.stdTurn : 10;
    float distanceSum = 0, timeSum = 0;
    const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
    for (int i = 0; i < count; ++i) {
      const WP_typ& wp = r.wp[i];
      TReportRouteWP w;
      w.number = util::Format("%d", i + 1);
      w.latitude = FormatLatLon(ToSixHundredThousandths(wp.pos.y), false);
      w.longitude = FormatLatLon(ToSixHundredThousandths(wp.pos.x), true);
      w.notes = CleanNotes(wp.notes);
      if (i + 1 < count) {
        // The leg's two parts (the turn's arc and the straight on to the
        // next turn); a leg whose turns are not worked out yet has its
        // rhumb-line length only.
        const float parts = wp.arcLength + wp.straight;
        const float distance = parts > 0 ? parts : wp.rlDistance;
        const float speed = static_cast<float>(wp.speed != 0 ? wp.speed : stdSpeed) / 10.0f;
        w.distance = util::Format("%.1f", distance);
        w.course = util::Format("%05.1f\xB0", wp.course);
        w.speed = util::Format("%.1f", speed);
        w.lane = util::Format("%.2f", (wp.lane != 0 ? wp.lane : stdLane) / 100.0);
        w.turnRadius = util::Format("%.2f", (wp.turn != 0 ? wp.turn : stdTurn) / 100.0);
        if (wp.delay > 0) w.delay = util::Format("%d", wp.delay);
        const std::string leg = FormatDuration(distance, speed, false);
        w.legTime = leg.size() >= 2 && std::tolower(static_cast<unsigned char>(leg[leg.size() - 2])) == 'm' &&
                            std::tolower(static_cast<unsigned char>(leg.back())) == 'i'
                        ? leg + "n"
                        : leg;
        distanceSum += distance;
        if (speed > 0) timeSum += distance / speed;
        timeSum += static_cast<float>(wp.delay) / 60.0f;
      }
      waypoints.push_back(std::move(w));
    }
    totalDistance = util::Format("%.1f", distanceSum);
    totalTime = LongDuration(timeSum);
  } catch (...) {
    // The collection ends quietly with what was filled.
  }
}

std::string TReportRouteData::Text() const {
  std::string out;
  for (const std::string* line : {&title, &dateTime, &totalDistance, &totalTime}) out += *line + "\r\n";
  for (const TReportRouteWP& w : waypoints) {
    for (const std::string* f : {&w.number, &w.latitude, &w.longitude, &w.distance, &w.course, &w.speed, &w.lane,
                                 &w.turnRadius, &w.delay, &w.legTime})
      out += *f + "|";
    out += ReplaceAll(ReplaceAll(w.notes, "\n", "\\n"), "|", "\\sep") + "|\r\n";
  }
  return out;
}

bool TReportRouteData::SaveToFile(const std::string& path) const {
  try {
    return WriteText(path, Text());
  } catch (...) {
    return false;
  }
}

// --- chart report -----------------------------------------------------------

bool TReportChartsData::Collect(const ChartReportContext& context, const R_typ* route, const std::string& db,
                                bool filtered, bool officialOnly, bool scales) {
  try {
    database = db;
    routeFiltered = filtered;
    nonOfficialIncluded = !officialOnly;
    allScales = scales;
    shipName.clear(), mmsiText.clear(), encRoot.clear(), week.clear();
    routeTitle.clear(), departure.clear(), destination.clear();
    routePoints.clear();
    laneWidth = 0;
    shipName = context.shipName;
    mmsiText = util::Format("MMSI %d", context.mmsi);
    // An S-63 product: "(S63 XY)" names the product XY.
    if (database.size() == 8 && database.compare(0, 4, "(S63") == 0) {
      encRoot = context.programFolder + "/S63SYS/Products/" + database.substr(5, 2) + "/ENC_ROOT";
      if (!ValidateEncRoot()) {
        encRoot.clear();
      } else {
        std::string line;
        if (ReadFirstLine(WithoutEncRoot(encRoot) + "/SERIAL.ENC", &line) && line.size() > 34) week = line.substr(2, 10);
      }
    }
    if (route && route->number != 0 && route->state == 1 && route->count >= 2) {
      const R_typ& r = *route;
      const int count = std::min(r.count, kMaxRouteWaypoints);
      routeTitle = RouteTitleLine(r);
      departure = EndText(r.from, r.wp[0].notes);
      destination = EndText(r.to, r.wp[count - 1].notes);
      laneWidth = r.stdLane * 0.01;
      for (int i = 0; i < count; ++i) {
        laneWidth = std::max(laneWidth, r.wp[i].lane * 0.01);
        routePoints.push_back(r.wp[i].pos);
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool TReportChartsData::ValidateEncRoot() const {
  if (encRoot.empty()) return true;
  try {
    std::error_code ec;
    if (!fs::is_directory(encRoot, ec)) return false;
    const std::string product = WithoutEncRoot(encRoot);
    if (!fs::exists(product + "/SERIAL.ENC", ec)) return false;
    if (!fs::exists(product + "/INFO/PRODUCTS.TXT", ec)) return false;
    std::string line;
    if (!ReadFirstLine(product + "/SERIAL.ENC", &line)) return false;
    return line.size() > 34;
  } catch (...) {
    return false;
  }
}

std::string TReportChartsData::ConfigText() const {
  const std::string lines[] = {shipName, mmsiText, database, encRoot, week, nonOfficialIncluded ? "all" : "official",
                               allScales ? "pyramid" : "coverage"};
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string TReportChartsData::RouteText() const {
  std::string out = routeTitle + "\r\n" + departure + "\r\n" + destination + "\r\n";
  out += ReplaceAll(util::Format("%.2f", laneWidth), ".", ",") + "\r\n";
  for (const GeoPoint& p : routePoints) out += util::Format("%d|%d|\r\n", p.y, p.x);
  return out;
}

bool TReportChartsData::SaveConfigFile(const std::string& path) const { return WriteText(path, ConfigText()); }

bool TReportChartsData::SaveRouteFile(const std::string& path) const {
  if (routePoints.empty()) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec;
  }
  return WriteText(path, RouteText());
}

bool ReadBoundedLine(std::istream& in, std::string* line, size_t limit) {
  line->clear();
  char c;
  bool any = false;
  while (in.get(c)) {
    any = true;
    if (c == '\n') break;
    if (line->size() < limit) line->push_back(c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

}  // namespace kovren
