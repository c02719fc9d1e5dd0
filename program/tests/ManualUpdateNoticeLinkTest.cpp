// The program's link of the manual updates' notice page to the legend: the
// legend's current chart is the row of its active tab.
#include <gtest/gtest.h>

#include <memory>

#include "charts/forms/ManualUpdateManager.h"
#include "chartview/forms/TLegend.h"
#include "platform/vcl/TPageControl.h"
#include "program/ChartCatalogueLink.h"

namespace kovren {
namespace {

TEST(ManualUpdateNoticeLinkTest, CurrentLegendChartIsTheActiveTab) {
  auto legend = std::make_unique<TLegend>(nullptr);
  Legend = legend.get();
  InstallChartCatalogueHooks();
  ASSERT_NE(ManualUpdateManager::currentLegendRow, nullptr);
  ManualUpdateManager::NoticeLegendRow row;
  EXPECT_FALSE(ManualUpdateManager::currentLegendRow(&row)) << "no rows";

  TMapLegendData demo, british;
  demo.databaseName = british.databaseName = "(S57)";
  demo.legendText2 = "XX5DEMO1.000";
  demo.datasetValueA = 550;
  british.legendText2 = "GB12345.000";
  british.datasetValueA = 540;
  legend->rows = {demo, british};
  legend->Refresh();
  legend->tcDataSet->ActivePageIndex = 1;
  ASSERT_TRUE(ManualUpdateManager::currentLegendRow(&row));
  EXPECT_EQ(row.databaseName, "(S57)");
  EXPECT_EQ(row.agencyCode, 540u);
  EXPECT_EQ(row.dataSetName, "GB12345");

  // A single row has no tabs: it is the current one.
  legend->rows = {demo};
  legend->Refresh();
  ASSERT_TRUE(ManualUpdateManager::currentLegendRow(&row));
  EXPECT_EQ(row.dataSetName, "XX5DEMO1");

  // The pick report names no current chart.
  legend->pickReport = true;
  EXPECT_FALSE(ManualUpdateManager::currentLegendRow(&row));
  Legend = nullptr;
  ManualUpdateManager::currentLegendRow = nullptr;
}

}  // namespace
}  // namespace kovren
