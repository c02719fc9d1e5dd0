// Chart source detection: each layout, tested in the chart loader's order,
// so a folder matching several layouts shows which test wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "charts/ChartSources.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& bytes = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A plain S-57 cell starts with the five digits of its record length.
const std::string kPlainCell = "00241LR  2200097   5504";
// An encrypted one does not.
const std::string kEncryptedCell = "\x8f\x12\xa0zq\x01\x02";

struct LayoutCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // relative path, contents
  ChartSourceKind expected;
  const char* chosen = "";  // sub-folder chosen (ChartCo needs its name)
};

const LayoutCase kCases[] = {
    {"S-63 set", {{"ENC_ROOT/SERIAL.ENC", "x"}, {"ENC_ROOT/CATALOG.031", "x"}}, ChartSourceKind::S63},
    {"media listing beside an S-63 set wins",
     {{"MEDIA.TXT", "x"}, {"ENC_ROOT/SERIAL.ENC", "x"}, {"ENC_ROOT/CATALOG.031", "x"}},
     ChartSourceKind::S63MediaListing},
    {"AIO set with serial", {{"SERIAL.AIO", "x"}, {"ENC_ROOT/CATALOG.031", "x"}}, ChartSourceKind::Aio},
    {"AIO cells without serial", {{"ENC_ROOT/GB/GBAIO001.000", kPlainCell}}, ChartSourceKind::Aio},
    {"NavStick",
     {{"ENC_ROOT/SERIAL.ENC", "x"},
      {"ENC_ROOT/CATALOG.031", "x"},
      {"INFO/NAVTOR/OpArea.GML", "x"},
      {"INFO/NAVTOR/InternalDB/NavSync.db3", "x"}},
     ChartSourceKind::NavStick},
    {"NavStick without its database is a plain S-63 set",
     {{"ENC_ROOT/SERIAL.ENC", "x"}, {"ENC_ROOT/CATALOG.031", "x"}, {"INFO/NAVTOR/OpArea.GML", "x"}},
     ChartSourceKind::S63},
    {"Nautisk",
     {{"ENC_ROOT/SERIAL.ENC", "x"},
      {"ENC_ROOT/CATALOG.031", "x"},
      {"INFO/NAUTISK/Master/a", "x"},
      {"INFO/NAUTISK/Backup/a", "x"}},
     ChartSourceKind::Nautisk},
    {"ChartCo",
     {{"MyChartCo/ENC_ROOT/SERIAL.ENC", "x"},
      {"MyChartCo/ENC_ROOT/CATALOG.031", "x"},
      {"MyChartCo/INFO/CHARTCO/a", "x"}},
     ChartSourceKind::ChartCo, "MyChartCo"},
    {"ChartCo layout in a folder not named so is S-63",
     {{"Other/ENC_ROOT/SERIAL.ENC", "x"}, {"Other/ENC_ROOT/CATALOG.031", "x"}, {"Other/INFO/CHARTCO/a", "x"}},
     ChartSourceKind::S63, "Other"},
    {"S-57 with catalogue", {{"ENC_ROOT/CATALOG.031", "x"}, {"ENC_ROOT/US/US4MD81M.000", kPlainCell}},
     ChartSourceKind::S57},
    {"S-57 cells without catalogue",
     {{"ENC_ROOT/US4MD81M.000", kPlainCell}, {"ENC_ROOT/US4MD81M.001", kPlainCell}},
     ChartSourceKind::S57},
    {"encrypted cells without serial are no S-57 data", {{"ENC_ROOT/GB100001.000", kEncryptedCell}},
     ChartSourceKind::None},
    {"other letter cases",
     {{"enc_root/serial.enc", "x"}, {"enc_root/Catalog.031", "x"}},
     ChartSourceKind::S63},
    {"nothing", {{"readme.txt", "x"}}, ChartSourceKind::None},
};

TEST(ChartSources, LayoutsInTheLoadersOrder) {
  for (const auto& c : kCases) {
    testing::TempFolder tmp;
    for (const auto& [path, bytes] : c.files) Put(tmp / path, bytes);
    std::string folder = (tmp / c.chosen).string();
    EXPECT_EQ(ClassifyChartSource(folder, {}), c.expected)
        << c.name << ": got " << ChartSourceKindName(ClassifyChartSource(folder, {}));
  }
}

TEST(ChartSources, DatabaseMediumIsSoughtInTheFolderAndTheFirstEntriesBelow) {
  ChartSourceContext context;
  context.isDatabaseMedium = [](const std::string& f) { return fs::exists(fs::path(f) / "medium.txt"); };
  struct Case {
    const char* name;
    std::vector<std::string> files;
    ChartSourceKind expected;
    const char* found;
  } cases[] = {
      {"in the folder", {"medium.txt"}, ChartSourceKind::Cm93Database, ""},
      {"one folder down", {"a/x", "db/medium.txt"}, ChartSourceKind::Cm93Database, "db"},
      // "." and ".." take two of the five entries: the fourth folder is
      // beyond the search.
      {"beyond the first entries", {"a/x", "b/x", "c/x", "d/medium.txt"}, ChartSourceKind::None, ""},
      {"two folders down", {"a/b/medium.txt"}, ChartSourceKind::None, ""},
  };
  for (const auto& c : cases) {
    testing::TempFolder tmp;
    for (const auto& f : c.files) Put(tmp / f);
    std::string found;
    EXPECT_EQ(ClassifyChartSource(tmp.str(), context, &found), c.expected) << c.name;
    const std::string want = *c.found ? (tmp / c.found).string() : tmp.str();
    if (c.expected == ChartSourceKind::Cm93Database) EXPECT_EQ(found, want) << c.name;
  }
  // In NAVTOR loading mode no database medium is sought.
  testing::TempFolder tmp;
  Put(tmp / "medium.txt");
  context.navtorReady = true;
  EXPECT_EQ(ClassifyChartSource(tmp.str(), context), ChartSourceKind::None);
}

TEST(ChartSources, NavtorSencTestsComeFirstInNavtorModeOnly) {
  testing::TempFolder tmp;
  Put(tmp / "ENC_ROOT/SERIAL.ENC");
  Put(tmp / "ENC_ROOT/CATALOG.031");
  ChartSourceContext context;
  context.isSencNavStick = [](const std::string&) { return true; };
  EXPECT_EQ(ClassifyChartSource(tmp.str(), context), ChartSourceKind::S63);
  context.navtorReady = true;
  EXPECT_EQ(ClassifyChartSource(tmp.str(), context), ChartSourceKind::NavtorSencStick);
}

}  // namespace
}  // namespace kovren
