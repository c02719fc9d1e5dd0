/*
 * Turns two small text files and a list of stored cells into the table of a chart status report.
 * The two readers check their files and give back a settings or route record, or false with an
 * error text. The selection first drops cells by the official setting, then by scale and place,
 * and its result goes on to the table builder. A null route means a report on the whole database,
 * so selection and table need the same route and settings to agree. Nothing is kept between calls.
 */
#include "links/ChartReport.h"
#include "links/ReportData.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

constexpr size_t kChdLineLimit = 4096;
constexpr size_t kChdMaxPoints = 1000;
// Places sampled along each leg.
constexpr int kLegSamples = 32;

bool GetLine(std::istream& in, std::string* line) { return ReadBoundedLine(in, line, kChdLineLimit); }

// Edges count as inside, so two rectangles that only touch already meet.
bool Meets(const GeoRect& a, const GeoRect& b) {
  return a.west <= b.east && b.west <= a.east && a.south <= b.north && b.south <= a.north;
}

// Equal rectangles cover each other. The caller therefore also asks for a strictly larger band, or
// two cells of the same extent would remove one another.
bool Covers(const GeoRect& outer, const GeoRect& inner) {
  return outer.west <= inner.west && outer.east >= inner.east && outer.south <= inner.south &&
         outer.north >= inner.north;
}

// The lane's box around a place (degrees), in normalised coordinates.
GeoRect LaneBox(double lonDeg, double latDeg, double laneNm) {
  // A degree of latitude is 60 NM, and a degree of longitude shrinks with the cosine of the
  // latitude. At 60 degrees a lane of 3 NM gives 0.05 degrees north and south but 0.1 east and
  // west. The floor of 0.01 keeps the divisor away from zero near the poles.
  const double dLat = laneNm / 60.0;
  const double dLon = laneNm / (60.0 * std::max(0.01, std::cos(latDeg * M_PI / 180.0)));
  return GeoRect{deg2nrm(lonDeg - dLon), deg2nrm(std::max(-89.9, latDeg - dLat)), deg2nrm(lonDeg + dLon),
                 deg2nrm(std::min(89.9, latDeg + dLat))};
}

std::string Date(uint64_t fileTime) {
  const double ole = zeza::FileTimeToOleDate(fileTime);
  // A time that converts to zero or less gives an empty cell in the table instead of a made-up
  // date.
  return ole > 0 ? util::FormatDateTime("yyyy-mm-dd", ole) : std::string();
}

const char* kBandNames[] = {"Global", "World", "Overview", "Crossing", "Coastal", "Approach", "Harbour", "Plan"};

}  // namespace

bool ReadChartReportConfig(const std::string& path, ChartReportConfig* c, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = "Cannot open chart report settings " + path, false;
  std::string lines[7];
  for (int i = 0; i < 7; ++i)
    if (!GetLine(in, &lines[i])) return *error = util::Format("Chart report settings end at line %d", i + 1), false;
  if (lines[5] != "all" && lines[5] != "official")
    return *error = "Chart report settings line 6: \"" + lines[5] + "\" is neither all nor official", false;
  if (lines[6] != "pyramid" && lines[6] != "coverage")
    return *error = "Chart report settings line 7: \"" + lines[6] + "\" is neither pyramid nor coverage", false;
  *c = ChartReportConfig{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5] == "all", lines[6] == "pyramid"};
  return true;
}

// The route is cleared once the file is open, so a later failure can leave it half filled: use it
// only when true comes back. A file without point lines succeeds with no points.
bool ReadChartReportRoute(const std::string& path, ChartReportRoute* r, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = "Cannot open chart report route " + path, false;
  *r = ChartReportRoute{};
  std::string lane;
  if (!GetLine(in, &r->title) || !GetLine(in, &r->departure) || !GetLine(in, &r->destination) || !GetLine(in, &lane))
    return *error = "Chart report route ends before its lane line", false;
  // A decimal comma is accepted: "0,5" becomes "0.5" before it is converted.
  std::replace(lane.begin(), lane.end(), ',', '.');
  char* end = nullptr;
  r->laneNm = std::strtod(lane.c_str(), &end);
  // The negated comparison also turns away NaN, which a plain test for less than zero would let
  // through.
  if (end == lane.c_str() || !(r->laneNm >= 0)) return *error = "Chart report route line 4: lane \"" + lane + "\"", false;
  std::string line;
  int number = 4;
  while (GetLine(in, &line)) {
    // Counted before blank lines are skipped, so the number in the error text is the line's place
    // in the file.
    ++number;
    if (line.empty()) continue;
    long lat = 0, lon = 0;
    char bar1 = 0, bar2 = 0;
    // All four conversions must succeed, so the second bar is required. A long can be wider than
    // 32 bits, hence the range check before the casts below.
    if (std::sscanf(line.c_str(), "%ld%c%ld%c", &lat, &bar1, &lon, &bar2) != 4 || bar1 != '|' || bar2 != '|' ||
        lat < INT32_MIN || lat > INT32_MAX || lon < INT32_MIN || lon > INT32_MAX)
      return *error = util::Format("Chart report route line %d is not \"lat|lon|\"", number), false;
    if (r->points.size() >= kChdMaxPoints) return *error = "Chart report route has too many points", false;
    // The file has latitude first, the point longitude first: "100|250|" becomes x 250, y 100.
    r->points.push_back(GeoPoint{static_cast<int32_t>(lon), static_cast<int32_t>(lat)});
  }
  return true;
}

std::vector<zeza::StoredDataSet> SelectReportCells(const std::vector<zeza::StoredDataSet>& cells,
                                                   const ChartReportConfig& config, const ChartReportRoute* route) {
  // Pointers into the caller's list, copied only at the end. Unofficial cells leave here, before
  // scales are compared, so they cannot push out an official cell.
  std::vector<const zeza::StoredDataSet*> pool;
  for (const zeza::StoredDataSet& c : cells)
    if (config.allCells || c.info.unofficial == 0) pool.push_back(&c);
  // Without a route cells start as kept and are struck out; with one they start as dropped and are
  // picked up leg by leg. A route of fewer than two points has no leg and so selects nothing.
  std::vector<bool> keep(pool.size(), route == nullptr);
  if (route) {
    // Each place sampled along the legs: the cells meeting its lane box,
    // or only those of the largest scale band among them.
    for (size_t leg = 0; leg + 1 < route->points.size(); ++leg) {
      const double lon0 = nrm2deg(route->points[leg].x), lat0 = nrm2deg(route->points[leg].y);
      const double lon1 = nrm2deg(route->points[leg + 1].x), lat1 = nrm2deg(route->points[leg + 1].y);
      for (int s = 0; s <= kLegSamples; ++s) {
        // Runs from 0/32 to 32/32, so both ends of the leg are sampled.
        const double f = static_cast<double>(s) / kLegSamples;
        const GeoRect box = LaneBox(lon0 + (lon1 - lon0) * f, lat0 + (lat1 - lat0) * f, route->laneNm);
        // Stays -1 when no cell meets the box. With bands 2, 4 and 4 at a place, both cells of
        // band 4 are kept; the one of band 2 can still be picked at another place.
        int best = -1;
        for (size_t i = 0; i < pool.size(); ++i)
          if (Meets(pool[i]->info.bounds, box)) best = std::max(best, pool[i]->info.band);
        for (size_t i = 0; i < pool.size(); ++i)
          if (Meets(pool[i]->info.bounds, box) && (config.allScales || pool[i]->info.band == best)) keep[i] = true;
      }
    }
  } else if (!config.allScales) {
    // Compares with the whole pool, not with what is still kept, so the order of removal does not
    // matter: if A lies in B and B in C, in rising bands, C covers A even after B is gone.
    for (size_t i = 0; i < pool.size(); ++i)
      for (size_t j = 0; j < pool.size(); ++j)
        if (pool[j]->info.band > pool[i]->info.band && Covers(pool[j]->info.bounds, pool[i]->info.bounds))
          keep[i] = false;
  }
  std::vector<zeza::StoredDataSet> out;
  for (size_t i = 0; i < pool.size(); ++i)
    if (keep[i]) out.push_back(*pool[i]);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return out;
}

ReportTable ChartReportTable(const ChartReportConfig& config, const ChartReportRoute* route,
                             const std::vector<zeza::StoredDataSet>& cells) {
  ReportTable t;
  const char* kind = config.allCells ? "Chart" : "ENC";
  t.title = route ? util::Format("%s update status along %s", kind, route->title.c_str())
                  : util::Format("%s update status of %s", kind, config.database.c_str());
  std::string head = config.shipName + "  " + config.mmsiText + "  Database " + config.database;
  if (!config.week.empty()) head += "  Exchange set week " + config.week;
  t.headLines.push_back(head);
  std::string second = util::Format("%zu cells, %s, %s", cells.size(), config.allCells ? "all cells" : "official cells",
                                    config.allScales ? "all scales" : "coverage only");
  if (route) second += "  From " + route->departure + " to " + route->destination;
  t.headLines.push_back(second);
  t.columns = {{"Cell", 54, 12},    {"Edition", 150, 6}, {"Update", 210, 6},     {"Issue date", 270, 11},
               {"Updated", 370, 11}, {"Scale", 470, 11},  {"Usage", 560, 10},    {"Title", 640, 14}};
  for (const zeza::StoredDataSet& c : cells) {
    // Keeps the index within the eight band names: a band of 9 shows as "Plan", -1 as "Global".
    const int band = std::clamp(c.info.band, 0, 7);
    // The values follow the order of the columns above; a new column needs its value at the same
    // place here.
    t.rows.push_back({c.name, util::Format("%u", c.info.edition), util::Format("%u", c.info.update),
                      Date(c.info.issueDate), Date(c.info.updateDate), util::Format("1:%u", c.info.scale),
                      kBandNames[band], c.info.title});
  }
  return t;
}

}  // namespace kovren
