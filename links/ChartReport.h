// The chart update status report's content, as its generator program
// makes it: the settings of config.chd and the route of route.chd read back
// (lines cut at a fixed length), the cells of the chart database chosen for
// the report, and the report's table.
//
// Cells chosen: official ones only unless the report takes all; along the
// route, those whose coverage meets the lane around a leg (the lane's half
// width each side, sampled along the leg); with "coverage" instead of all
// scales, along a route only the largest-scale cells at each place of the
// lane, in full a cell only when no single cell of a larger scale covers
// it. Listed by name with edition, update, issue date and update date.
#pragma once

#include <string>
#include <vector>

#include "links/ReportLayout.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/ChartStore.h"

namespace kovren {

struct ChartReportConfig {
  std::string shipName, mmsiText, database, encRoot, week;
  bool allCells = false;   // "all": non-official cells too
  bool allScales = true;   // "pyramid"; "coverage" otherwise
};

struct ChartReportRoute {
  std::string title, departure, destination;
  double laneNm = 0;
  std::vector<GeoPoint> points;  // longitude first, as the route record
};

bool ReadChartReportConfig(const std::string& path, ChartReportConfig* config, std::string* error);
bool ReadChartReportRoute(const std::string& path, ChartReportRoute* route, std::string* error);

// The cells of the report, in name order.
std::vector<zeza::StoredDataSet> SelectReportCells(const std::vector<zeza::StoredDataSet>& cells,
                                                   const ChartReportConfig& config, const ChartReportRoute* route);

ReportTable ChartReportTable(const ChartReportConfig& config, const ChartReportRoute* route,
                             const std::vector<zeza::StoredDataSet>& cells);

}  // namespace kovren
