// KovReportRoute: the route report generator. It lies in the program folder
// and reads Temp/Route/route.rpd there.
//
//   KovReportRoute screen <text> <window> <face>   pages Temp/Route/Screen/page0001.emf...
//   KovReportRoute print                           the report to the printer
//   KovReportRoute pdf <file>                      the report as a PDF file
//
// The colours are Windows TColor numbers (system colours negative). On
// failure the first line of KovReportRoute_error.txt in the program folder
// says why and the exit code is 1 (2 for a command line it does not know).
#include <string>
#include <vector>

#include "links/ReportOutput.h"
#include "platform/util/Paths.h"
#include "program/main/ReportGeneratorMain.h"

using namespace kovren;

int main(int argc, char** argv) {
  ReportGeneratorRun run("KovReportRoute", "Temp\\Route\\Screen", argc, argv);
  if (!run.Valid()) return run.Result();
  TReportRouteData data;
  std::string error;
  if (!ReadRouteReportFile(util::ProgramPath("Temp\\Route\\route.rpd"), &data, &error)) return run.Fail(error);
  return run.Output(RouteReportTable(data));
}
