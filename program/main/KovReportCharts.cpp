// KovReportCharts: the chart update status report generator. It lies in
// the program folder and reads Temp/Charts/config.chd (and route.chd for a
// report along the route) there, and the chart database config.chd names
// (read only). Command line, error file and exit codes as
// ReportGeneratorMain.h tells.
#include <filesystem>
#include <memory>
#include <string>

#include "links/ChartReport.h"
#include "platform/util/Paths.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "program/main/ReportGeneratorMain.h"

using namespace kovren;

int main(int argc, char** argv) {
  ReportGeneratorRun run("KovReportCharts", "Temp\\Charts\\Screen", argc, argv);
  if (!run.Valid()) return run.Result();
  ChartReportConfig config;
  std::string error;
  if (!ReadChartReportConfig(util::ProgramPath("Temp\\Charts\\config.chd"), &config, &error)) return run.Fail(error);
  ChartReportRoute route;
  const std::string routeFile = util::ProgramPath("Temp\\Charts\\route.chd");
  std::error_code ec;
  const bool alongRoute = std::filesystem::exists(routeFile, ec);
  if (alongRoute && !ReadChartReportRoute(routeFile, &route, &error)) return run.Fail(error);
  const auto database = zeza::FindInstalledDatabase(config.database);
  if (!database) return run.Fail("Chart database " + config.database + " is not installed.");
  auto store = zeza::ChartStore::Open(database->folder, false);
  if (!store.ok()) return run.Fail(store.error());
  auto cells = (*store)->DataSets();
  if (!cells.ok()) return run.Fail(cells.error());
  const ChartReportRoute* along = alongRoute ? &route : nullptr;
  return run.Output(ChartReportTable(config, along, SelectReportCells(**cells, config, along)));
}
