// The report data files the generator programs read.
//
// route.rpd (the route report): 8-bit text, CR LF lines. Lines 1 to 4:
// title, date and time, total distance, total time; then one line per
// waypoint of eleven fields each closed by '|': number, latitude,
// longitude, distance, course, speed, lane, turn radius, delay, leg time,
// notes. The leg fields are empty on the last waypoint; in the notes a line
// break is written as the two characters "\n" and a '|' as "\sep".
//
// config.chd (the chart report, seven lines): ship name, "MMSI <n>",
// database, ENC root, week, "all"/"official", "pyramid"/"coverage".
// route.chd (route-filtered reports only): title, departure, destination,
// the widest lane ("%.2f" with ',' for '.'), then "lat|lon|" per waypoint in
// the chart kernel's normalised integers.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"

struct R_typ;

namespace kovren {

struct TReportRouteWP {
  std::string number, latitude, longitude, distance, course, speed, lane, turnRadius, delay, legTime, notes;
};

struct TReportRouteData {
  std::string title, dateTime, totalDistance, totalTime;
  std::vector<TReportRouteWP> waypoints;

  // Fills every field from the route; a route with number 0 or not in
  // state 1 leaves them empty. The route record is not changed.
  void CollectRoute(const R_typ& route);
  // Writes the file; false when it cannot be written.
  bool SaveToFile(const std::string& path) const;
  std::string Text() const;
};

// The ship's settings and where the program's S-63 products lie.
struct ChartReportContext {
  std::string shipName;
  int mmsi = 0;
  std::string programFolder;  // file-system path
};

struct TReportChartsData {
  bool nonOfficialIncluded = false;
  bool routeFiltered = false;
  std::string shipName, mmsiText;
  std::vector<GeoPoint> routePoints;
  bool allScales = true;
  double laneWidth = 0;
  std::string encRoot, database, week, routeTitle, departure, destination;

  bool Collect(const ChartReportContext& context, const R_typ* route, const std::string& database, bool routeFiltered,
               bool officialOnly, bool allScales);
  // True when encRoot is empty or names a usable S-63 product folder.
  bool ValidateEncRoot() const;
  bool SaveConfigFile(const std::string& path) const;
  // With no route points nothing is written and an old file is removed
  // (false only when that removal fails).
  bool SaveRouteFile(const std::string& path) const;
  std::string ConfigText() const;
  std::string RouteText() const;
};

// A route's title line: "first /--/ second", or the one part there is.
std::string RouteTitleLine(const R_typ& route);

// The next line of `in` into `line`, without its CR LF or LF, cut at
// `limit` characters (the rest of a longer line is skipped). False at the
// end of the input.
bool ReadBoundedLine(std::istream& in, std::string* line, size_t limit);

}  // namespace kovren
