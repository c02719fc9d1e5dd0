// The report data files byte for byte.
#include "links/ReportData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

// make_unique zeroes the record, so count, legs and positions start at 0 and a test sets only what
// it needs. State 1 is what lets CollectRoute read the route; with state 2 it yields nothing.
// snprintf cuts a name that is too long for its field and still terminates it.
std::unique_ptr<R_typ> SavedRoute(const char* name, const char* second) {
  auto r = std::make_unique<R_typ>();
  r->number = 7;
  r->state = 1;
  std::snprintf(r->name, sizeof r->name, "%s", name);
  std::snprintf(r->nameExt, sizeof r->nameExt, "%s", second);
  return r;
}

TEST(RouteReportData, WaypointLinesAndTotals) {
  auto r = SavedRoute("North", "Leg 2");
  r->count = 3;
  r->stdSpeed = 0;  // the report takes 8.0 kn, the record stays 0
  // With no lane on the waypoint or the route, the report prints 0.10. Lanes and turns are stored
  // in hundredths: the lane of 30 below prints as 0.30, the turn of 25 as 0.25.
  r->stdLane = 0;
  r->stdTurn = 25;
  r->wp[0].pos = {deg2nrm(10.6617167), deg2nrm(58.9001333)};
  r->wp[0].straight = 6.0f;
  r->wp[0].course = 45.0f;
  // The bar separates fields and the line break separates records, so inside notes they become
  // \sep and \n in plain characters. Blanks and line breaks at both ends are trimmed.
  r->wp[0].notes = "  First line|bar\r\nsecond \n";
  // West longitudes truncate toward zero after the normalised rounding.
  r->wp[1].pos = {deg2nrm(-3.5), deg2nrm(-12.25)};
  r->wp[1].straight = 200.0f;
  // The leg's length is straight plus arc, 200 + 12 = 212.0, and at 8 knots it takes 26.5 hours,
  // printed as 1 d 2 hr 30 min.
  r->wp[1].arcLength = 12.0f;
  r->wp[1].course = 180.5f;
  r->wp[1].speed = 80;
  r->wp[1].lane = 30;
  // Minutes. The delay leaves the time on the waypoint's own line unchanged and enters only the
  // total.
  r->wp[1].delay = -5;
  r->wp[2].pos = {deg2nrm(-3.0), deg2nrm(-12.0)};
  // The last waypoint starts no leg, so between its position and its notes all fields stay empty.
  r->wp[2].notes = "End";
  TReportRouteData d;
  d.CollectRoute(*r);
  EXPECT_EQ(r->stdSpeed, 0);  // the live record is not changed
  EXPECT_EQ(d.title, "North /--/ Leg 2");
  ASSERT_EQ(d.waypoints.size(), 3u);
  const std::string text = d.Text();
  // The waypoint lines are compared whole from here on; of the head only the title and the two
  // totals are checked.
  const size_t firstWp = text.find("1|");
  ASSERT_NE(firstWp, std::string::npos);
  EXPECT_EQ(text.substr(firstWp),
            "1| 58\xB0 54.007' N|010\xB0 39.703' E|6.0|045.0\xB0|8.0|0.10|0.25||45 min 00 s|First line\\sepbar"
            "\\nsecond|\r\n"
            "2| 12\xB0 15.000' S|003\xB0 29.999' W|212.0|180.5\xB0|8.0|0.30|0.25||1 d 2 hr 30 min||\r\n"
            "3| 12\xB0 00.000' S|002\xB0 59.999' W||||||||End|\r\n");
  // 6/8 h + 212/8 h - 5 min: 27 h 10 min.
  EXPECT_EQ(d.totalDistance, "218.0");
  EXPECT_EQ(d.totalTime, "1 d 3 hr 10 min");
  const std::string head = text.substr(0, firstWp);
  // 16 characters of title and the line end make 18.
  EXPECT_EQ(head.substr(0, 18), "North /--/ Leg 2\r\n");
  EXPECT_NE(head.find("\r\n218.0\r\n1 d 3 hr 10 min\r\n"), std::string::npos);
}

TEST(RouteReportData, TitlesAndRoutesWithoutData) {
  auto r = SavedRoute("", "Only second");
  TReportRouteData d;
  d.CollectRoute(*r);
  // The separator stays even when the first name is empty.
  EXPECT_EQ(d.title, " /--/ Only second");
  r->state = 2;  // being edited: nothing
  // The same object is filled again, so this also shows that the title of the previous call is
  // cleared and not left over.
  d.CollectRoute(*r);
  EXPECT_EQ(d.Text(), "\r\n\r\n\r\n\r\n");
  r = SavedRoute("One", "");
  // A single waypoint is also the last one, so it has no leg fields.
  r->count = 1;
  r->wp[0].notes = "x";
  d.CollectRoute(*r);
  ASSERT_EQ(d.waypoints.size(), 1u);
  EXPECT_EQ(d.Text().substr(d.Text().find("1|")), "1| 00\xB0 00.000' N|000\xB0 00.000' E||||||||x|\r\n");
}

// Each test gets its own program folder on disk, because the chart report looks up S-63 products
// there. The process id in the name keeps test processes running side by side apart.
class ChartReportData : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kovren_chd_" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    context_.shipName = "Kovren Star";
    context_.mmsi = 257123000;
    context_.programFolder = folder_.string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  // An S-63 product folder for the code, with or without its parts.
  void MakeProduct(const std::string& code, bool products, const std::string& serial) {
    const fs::path p = folder_ / "S63SYS/Products" / code;
    fs::create_directories(p / "ENC_ROOT");
    if (products) {
      fs::create_directories(p / "INFO");
      // The temporary stream closes at the end of the statement, so the file is complete before
      // Collect looks for it.
      std::ofstream(p / "INFO/PRODUCTS.TXT") << "x\r\n";
    }
    std::ofstream(p / "SERIAL.ENC") << serial << "\r\n";
  }
  fs::path folder_;
  ChartReportContext context_;
};

TEST_F(ChartReportData, ConfigLinesForDatabasesAndProducts) {
  // The report drops the two-letter code and keeps the next ten characters: "2026W12", two blanks
  // and one zero give "2026W12  0".
  const std::string serial = "AB2026W12  0000000000000000000000000000";
  MakeProduct("AB", true, serial);
  MakeProduct("CD", false, serial);
  struct Case {
    const char* database;
    bool officialOnly, allScales;
    std::string want;
  };
  const std::string root = folder_.string() + "/S63SYS/Products/AB/ENC_ROOT";
  // The folder and serial lines are filled only for a product that has its PRODUCTS.TXT and is
  // named with a capital S63. CD has a serial file but no product list, so both lines stay empty,
  // as they do for "(s63 AB)" and for databases that are no S-63 product.
  const Case cases[] = {
      {"ENC", true, false, "Kovren Star\r\nMMSI 257123000\r\nENC\r\n\r\n\r\nofficial\r\ncoverage\r\n"},
      {"Professional+", false, true, "Kovren Star\r\nMMSI 257123000\r\nProfessional+\r\n\r\n\r\nall\r\npyramid\r\n"},
      {"(S63 AB)", true, true, "Kovren Star\r\nMMSI 257123000\r\n(S63 AB)\r\n" + root + "\r\n2026W12  0\r\nofficial\r\npyramid\r\n"},
      {"(s63 AB)", true, true, "Kovren Star\r\nMMSI 257123000\r\n(s63 AB)\r\n\r\n\r\nofficial\r\npyramid\r\n"},
      {"(S63 CD)", true, true, "Kovren Star\r\nMMSI 257123000\r\n(S63 CD)\r\n\r\n\r\nofficial\r\npyramid\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    TReportChartsData d;
    ASSERT_TRUE(d.Collect(context_, nullptr, c.database, false, c.officialOnly, c.allScales));
    EXPECT_EQ(d.ConfigText(), c.want);
  }
}

TEST_F(ChartReportData, RouteFileHoldsTheWidestLaneAndRawPositions) {
  auto r = SavedRoute("North", "");
  r->count = 2;
  // The first waypoint has no lane of its own and takes this 10; the second has 25, the wider of
  // the two, so the file says 0,25 with a decimal comma.
  r->stdLane = 10;
  // With from and to empty, the names come from the notes of the first and last waypoints.
  r->from = "";
  r->wp[0].notes = "Oslo harbour\r\nberth 3";
  r->wp[0].lane = 0;
  r->wp[0].pos = {100, -200};
  r->wp[1].lane = 25;
  r->wp[1].notes = std::string(50, 'x');
  r->wp[1].pos = {-300, 400};
  r->to = "";
  TReportChartsData d;
  ASSERT_TRUE(d.Collect(context_, r.get(), "ENC", true, true, true));
  // The start name ends at the line feed and keeps its carriage return, hence the doubled \r. The
  // 50 characters of the end name are cut to 40. Positions are the stored numbers with the second
  // coordinate first: {100, -200} becomes -200|100|.
  EXPECT_EQ(d.RouteText(), "North\r\nOslo harbour\r\r\n" + std::string(40, 'x') + "\r\n0,25\r\n-200|100|\r\n400|-300|\r\n");
  const std::string path = (folder_ / "route.chd").string();
  ASSERT_TRUE(d.SaveRouteFile(path));
  EXPECT_TRUE(fs::exists(path));
  // A route of one waypoint has no route file: an old one goes.
  r->count = 1;
  ASSERT_TRUE(d.Collect(context_, r.get(), "ENC", true, true, true));
  // Having nothing to write counts as success, and the file left by the longer route is removed so
  // that it cannot be taken for the current one.
  EXPECT_TRUE(d.SaveRouteFile(path));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace kovren
