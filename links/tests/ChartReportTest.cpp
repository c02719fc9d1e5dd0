// The chart update status report: its files read back, the cells chosen
// along a route and in full, and the generator over a real chart store.
#include "links/ChartReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "links/ReportData.h"
#include "platform/util/Paths.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

// The edges are given in degrees as west, south, east, north. A higher band means a larger scale:
// band 2 gets 1:333333 and band 6 gets 1:142857.
zeza::StoredDataSet Cell(const char* name, int band, double west, double south, double east, double north,
                         bool unofficial = false) {
  zeza::StoredDataSet c;
  c.name = name;
  c.info.band = band;
  c.info.bounds = GeoRect{deg2nrm(west), deg2nrm(south), deg2nrm(east), deg2nrm(north)};
  c.info.unofficial = unofficial ? 1 : 0;
  c.info.edition = 3;
  c.info.update = static_cast<uint16_t>(band);
  c.info.scale = 1000000 / static_cast<uint32_t>(band + 1);
  c.info.title = std::string("Cell ") + name;
  c.info.fileName = std::string(name) + ".000";
  // The coverage is the bounding box itself, so whether one cell covers another can be read
  // straight from the edges given to Cell.
  c.coverage = {c.info.bounds.west, c.info.bounds.south, c.info.bounds.east, c.info.bounds.north};
  return c;
}

// Along 10..11 E at 59 N: an overview over all, two harbour cells on the
// way (one beside it beyond the lane), a coastal cell covering the way, a
// crossing cell inside the coastal one, and an unofficial one.
std::vector<zeza::StoredDataSet> Cells() {
  // The way starts inside NO6HARB1. NO6HARB2 begins at 59.2 N, 0.2 degrees or 12 NM north of the
  // way, and XX6PRIV1 lies across its middle. NO2OVER1 reaches far outside the others, so nothing
  // covers it in full.
  return {Cell("NO2OVER1", 2, 5, 55, 15, 62),     Cell("NO3CROSS", 3, 9.6, 58.6, 11.4, 59.4),
          Cell("NO4COAST", 4, 9.5, 58.5, 11.5, 59.5),
          Cell("NO6HARB1", 6, 9.9, 58.95, 10.1, 59.05), Cell("NO6HARB2", 6, 10.9, 59.2, 11.1, 59.4),
          Cell("XX6PRIV1", 6, 10.4, 58.95, 10.6, 59.05, true)};
}

// A single leg due east along 59 N, so the distance of a cell from the way is simply its
// difference in latitude.
ChartReportRoute Route(double laneNm) {
  ChartReportRoute r;
  r.title = "Test";
  r.laneNm = laneNm;
  r.points = {GeoPoint{deg2nrm(10.0), deg2nrm(59.0)}, GeoPoint{deg2nrm(11.0), deg2nrm(59.0)}};
  return r;
}

// Keeps the order of the cells, so a comparison checks the order of the selection as well as its
// members.
std::vector<std::string> Names(const std::vector<zeza::StoredDataSet>& cells) {
  std::vector<std::string> n;
  for (const auto& c : cells) n.push_back(c.name);
  return n;
}

TEST(ChartReport, CellsChosenAlongTheRouteAndInFull) {
  struct Case {
    const char* name;
    bool allCells, allScales, route;
    double lane;
    std::vector<std::string> want;
  };
  // With allScales off, a cell goes when larger scales cover what is asked for. In the full report
  // NO2OVER1 stays, as it reaches beyond them. Along the route NO4COAST covers the whole way, so
  // the overview goes too, while NO6HARB1 covers only the start and cannot replace the coastal
  // cell.
  const Case cases[] = {
      {"full, official, all scales", false, true, false, 0,
       {"NO2OVER1", "NO3CROSS", "NO4COAST", "NO6HARB1", "NO6HARB2"}},
      {"full, all cells", true, true, false, 0,
       {"NO2OVER1", "NO3CROSS", "NO4COAST", "NO6HARB1", "NO6HARB2", "XX6PRIV1"}},
      // The crossing cell lies wholly inside the larger-scale coastal cell.
      {"full, coverage", false, false, false, 0, {"NO2OVER1", "NO4COAST", "NO6HARB1", "NO6HARB2"}},
      {"route, narrow lane", false, true, true, 0.25, {"NO2OVER1", "NO3CROSS", "NO4COAST", "NO6HARB1"}},
      // 12 NM reach the second harbour cell 0.2 degrees north of the way.
      {"route, wide lane", false, true, true, 12, {"NO2OVER1", "NO3CROSS", "NO4COAST", "NO6HARB1", "NO6HARB2"}},
      {"route, coverage", false, false, true, 0.25, {"NO4COAST", "NO6HARB1"}},
      {"route, coverage, all cells", true, false, true, 0.25, {"NO4COAST", "NO6HARB1", "XX6PRIV1"}},
  };
  const std::vector<zeza::StoredDataSet> cells = Cells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartReportConfig config;
    config.allCells = c.allCells;
    config.allScales = c.allScales;
    const ChartReportRoute route = Route(c.lane);
    // A null route selects from the whole database. The lane of 0 in those cases is therefore
    // never used.
    EXPECT_EQ(Names(SelectReportCells(cells, config, c.route ? &route : nullptr)), c.want);
  }
}

TEST(ChartReport, FilesReadBackAndBadLinesRefused) {
  // The process number keeps test runs going on at the same time out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("kovren_chart_report_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TReportChartsData d;
  d.shipName = "Star";
  d.mmsiText = "MMSI 1";
  d.database = "ENC";
  d.allScales = false;
  d.routeTitle = "North";
  d.laneWidth = 0.25;
  // Plain normalised units, not degrees. The different values and the negative one would show a
  // swapped latitude and longitude or a lost sign after reading back.
  d.routePoints = {GeoPoint{100, -200}, GeoPoint{300, 400}};
  ASSERT_TRUE(d.SaveConfigFile((dir / "config.chd").string()));
  ASSERT_TRUE(d.SaveRouteFile((dir / "route.chd").string()));
  ChartReportConfig config;
  ChartReportRoute route;
  std::string error;
  ASSERT_TRUE(ReadChartReportConfig((dir / "config.chd").string(), &config, &error)) << error;
  EXPECT_EQ(config.database, "ENC");
  EXPECT_FALSE(config.allScales);
  // allCells was never set in the data saved, so this checks the default after a trip through the
  // file.
  EXPECT_FALSE(config.allCells);
  ASSERT_TRUE(ReadChartReportRoute((dir / "route.chd").string(), &route, &error)) << error;
  EXPECT_DOUBLE_EQ(route.laneNm, 0.25);
  ASSERT_EQ(route.points.size(), 2u);
  EXPECT_EQ(route.points[0], (GeoPoint{100, -200}));
  std::ofstream(dir / "bad.chd", std::ios::binary) << "t\r\nd\r\nx\r\n0,50\r\n12|34\r\n";
  EXPECT_FALSE(ReadChartReportRoute((dir / "bad.chd").string(), &route, &error));
  EXPECT_EQ(error, "Chart report route line 5 is not \"lat|lon|\"");
  // The sixth line is at fault: "some" stands where the generator test below writes "official".
  // The seventh, "pyramid", is a valid word.
  std::ofstream(dir / "bad.chd", std::ios::binary) << "a\r\nb\r\nc\r\nd\r\ne\r\nsome\r\npyramid\r\n";
  EXPECT_FALSE(ReadChartReportConfig((dir / "bad.chd").string(), &config, &error));
  fs::remove_all(dir);
}

// The generator over a chart store registered in its program folder.
TEST(ChartReport, GeneratorListsTheCellsOfAStore) {
#ifndef KOVREN_REPORT_CHARTS
  // The build defines the macro as the path of the generator program. Without it the test is
  // skipped and not failed.
  GTEST_SKIP() << "the chart report generator is not built";
#else
  if (std::system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
  const fs::path dir = fs::temp_directory_path() / ("kovren_chart_gen_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process number may have left behind.
  fs::remove_all(dir);
  fs::create_directories(dir / "Temp/Charts");
  fs::create_directories(dir / "Registry");
  util::SetProgramFolder(dir.string());
  {
    // The braces around this part end the store's life before the generator, a process of its own,
    // opens the same folder.
    auto store = zeza::ChartStore::Open((dir / "Databases/ENC").string(), true);
    ASSERT_TRUE(store.ok()) << store.error();
    for (const zeza::StoredDataSet& c : Cells()) {
      zeza::CellContent content;
      // Only the description of the cell is filled in, as the report lists cells and needs no
      // chart contents.
      content.dataSet = c;
      auto written = (*store)->ReplaceDataSet(content);
      ASSERT_TRUE(written.ok()) << written.error();
    }
    zeza::InstalledDatabase db;
    // Must match the third line of config.chd, by which the generator finds the database.
    db.name = "ENC";
    db.folder = (dir / "Databases/ENC").string();
    ASSERT_TRUE(zeza::RegisterInstalledDatabase(db, true));
  }
  util::SetProgramFolder("");
  // The program is run from a copy in the test folder, so that this folder, with its Temp,
  // Registry and Databases, serves as its program folder.
  fs::copy_file(KOVREN_REPORT_CHARTS, dir / "KovReportCharts");
  // "official" leaves out XX6PRIV1 and "pyramid" keeps all scales, the same choice as the
  // narrow-lane case of the selection test.
  std::ofstream(dir / "Temp/Charts/config.chd", std::ios::binary)
      << "Star\r\nMMSI 1\r\nENC\r\n\r\n\r\nofficial\r\npyramid\r\n";
  // The lane has a decimal comma, and each point is latitude then longitude in normalised units,
  // both closed by a bar.
  std::ofstream(dir / "Temp/Charts/route.chd", std::ios::binary)
      << "North\r\nA\r\nB\r\n0,25\r\n" << deg2nrm(59.0) << "|" << deg2nrm(10.0) << "|\r\n"
      << deg2nrm(59.0) << "|" << deg2nrm(11.0) << "|\r\n";
  const std::string pdf = (dir / "report.pdf").string();
  // The offscreen platform lets the Qt program run on a machine without a display.
  const std::string run = "QT_QPA_PLATFORM=offscreen '" + (dir / "KovReportCharts").string() + "' pdf '" + pdf + "'";
  ASSERT_EQ(std::system(run.c_str()), 0);
  const std::string text = (dir / "report.txt").string();
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
  std::ifstream in(text);
  const std::string listing((std::istreambuf_iterator<char>(in)), {});
  for (const char* cell : {"NO2OVER1", "NO3CROSS", "NO4COAST", "NO6HARB1"}) EXPECT_NE(listing.find(cell), std::string::npos) << cell;
  EXPECT_EQ(listing.find("NO6HARB2"), std::string::npos);  // beyond the lane
  EXPECT_EQ(listing.find("XX6PRIV1"), std::string::npos);  // not official
  // Without route.chd: the full database; screen pages too.
  fs::remove(dir / "Temp/Charts/route.chd");
  const std::string screen = "QT_QPA_PLATFORM=offscreen '" + (dir / "KovReportCharts").string() + "' screen 0 16777215 15790320";
  ASSERT_EQ(std::system(screen.c_str()), 0);
  EXPECT_TRUE(fs::exists(dir / "Temp/Charts/Screen/page0001.emf"));
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The route generator's PDF file and print job (into the print folder
// Platform.ini names) both carry the waypoint rows.
TEST(RouteReportGenerator, PdfAndPrintFolderCarryTheWaypointRows) {
#ifndef KOVREN_REPORT_ROUTE
  GTEST_SKIP() << "the route report generator is not built";
#else
  if (std::system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
  const fs::path dir = fs::temp_directory_path() / ("kovren_route_gen_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Temp/Route");
  fs::copy_file(KOVREN_REPORT_ROUTE, dir / "KovReportRoute");
  TReportRouteData d;
  d.title = "North /--/ Leg 2";
  d.dateTime = "Saturday  10:00";
  d.totalDistance = "12.0";
  d.totalTime = "1 hr 30 min";
  // The degree sign is the single byte B0. "Pilot\\nboards" holds a backslash and an n, not a line
  // break, and must be printed as "Pilot / boards".
  d.waypoints = {{"1", " 58\xB0 54.007' N", "010\xB0 39.703' E", "6.0", "045.0\xB0", "8.0", "0.10", "0.10", "",
                  "45 min 00 s", "Pilot\\nboards"},
                 {"2", " 58\xB0 58.001' N", "010\xB0 45.000' E", "", "", "", "", "", "", "", "End"}};
  ASSERT_TRUE(d.SaveToFile((dir / "Temp/Route/route.rpd").string()));
  // Sends print jobs to a folder under the program folder, so the print command can be tested
  // without a printer.
  std::ofstream(dir / "Platform.ini") << "[Printer]\nPdfFolder=prints\n";
  const std::string program = "QT_QPA_PLATFORM=offscreen '" + (dir / "KovReportRoute").string() + "' ";
  // The space in the name checks that the path survives the command line as one argument.
  const std::string pdf = (dir / "a route.pdf").string();
  ASSERT_EQ(std::system((program + "pdf '" + pdf + "'").c_str()), 0);
  ASSERT_EQ(std::system((program + "print").c_str()), 0);
  for (const fs::path& file : {fs::path(pdf), dir / "prints/job0001.pdf"}) {
    SCOPED_TRACE(file.string());
    const std::string text = (dir / "out.txt").string();
    ASSERT_EQ(std::system(("pdftotext -layout '" + file.string() + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    const std::string listing((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(listing.find("North /--/ Leg 2"), std::string::npos) << listing;
    // The search text begins after the degree sign, so it does not depend on how pdftotext encodes
    // that character.
    EXPECT_NE(listing.find("54.007' N"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Pilot / boards"), std::string::npos) << listing;
    EXPECT_NE(listing.find("45 min 00 s"), std::string::npos) << listing;
  }
  // A command it does not know: exit 2 and the reason in the error file.
  EXPECT_EQ(WEXITSTATUS(std::system((program + "fax").c_str())), 2);
  std::ifstream err(dir / "KovReportRoute_error.txt");
  std::string line;
  std::getline(err, line);
  // getline removes only the line feed, so the carriage return of the CR LF line end is still
  // there.
  EXPECT_EQ(line, "Unknown command: fax\r");
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace kovren
