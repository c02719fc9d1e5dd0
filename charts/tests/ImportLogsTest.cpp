// Which days have an import log: names checked one by one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "charts/ImportLogs.h"
#include "platform/util/DateTime.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

TEST(ImportLogs, OnlyRealDatesOfNonEmptyLogsAreListed) {
  testing::TempFolder tmp;
  const std::pair<const char*, const char*> files[] = {
      {"S63Import 180126.log", "loaded"},  // listed
      {"S63Import 181326.log", "x"},       // month 13
      {"S63Import 180231.log", "x"},       // 31 February
      {"S63Import xx0126.log", "x"},       // year not a number
      {"S63Import 1801.log", "x"},         // too short
      {"S63Import 180127.log", ""},        // empty
      {"S63Import 240229.log", "leap"},    // listed: 2024 is a leap year
  };
  for (const auto& [name, text] : files) std::ofstream(tmp / name) << text;
  fs::create_directories(tmp / "S63Import 180128.log");  // a folder
  auto logs = ListImportLogs(tmp.str());
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].Date, util::EncodeDate(2018, 1, 26));
  EXPECT_EQ(util::FormatDateTime("d mmmm yyyy", logs[0].Date), "26 January 2018");
  EXPECT_EQ(logs[1].Date, util::EncodeDate(2024, 2, 29));
  EXPECT_EQ(ImportLogPath(tmp.str(), logs[0].Date), (tmp / "S63Import 180126.log").string());
  EXPECT_TRUE(ListImportLogs((tmp / "missing").string()).empty());
}

}  // namespace
}  // namespace kovren
