// The chart set buttons of the "Chart" page over the synthetic chart set
// (its tide stations are a supplementary data set): "Layers" is there
// only while a ticked chart set has such data, "More" takes the room
// otherwise, and an older chart kernel leaves "More" disabled with the
// version it needs as its hint.
#include <gtest/gtest.h>

#include "chartview/KernelAccess.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"

namespace kovren {
namespace {

using vcl::TSpeedButton;

class ChartSetPanelTest : public testing::StartedWindowTest {
 protected:
  ChartSetPanelTest() : StartedWindowTest("kovren-chartsetpanel") {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n";
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    StartedWindowTest::SetUp();
  }
  void TearDown() override {
    SetChartKernelVersionOverride(0);
    StartedWindowTest::TearDown();
  }
  void Tick(bool on) {
    const int row = form_->ChartSetRowOf(test::kS57Name);
    ASSERT_GE(row, 0);
    form_->cklDataSet->ItemIndex = row;
    form_->cklDataSet->Checked[row] = on;
    form_->cklDataSetClickCheck(form_->cklDataSet);
  }

  test::ChartFolder charts_;
};

TEST_F(ChartSetPanelTest, LayersOnlyWithSupplementaryDataAndMoreNeedsTheNewerKernel) {
  TSpeedButton* layers = form_->btnSupData;
  TSpeedButton* more = form_->btnChartMore;
  ASSERT_TRUE(layers && more);
  EXPECT_TRUE(layers->Visible) << "the tide stations of the ticked set";
  EXPECT_TRUE(more->Visible);
  EXPECT_GT(more->Left.get(), layers->Left + layers->Width - 1) << "More right of Layers";
  const int layersLeft = layers->Left;

  Tick(false);
  EXPECT_FALSE(layers->Visible) << "no chart set with layers in use";
  EXPECT_TRUE(more->Visible);
  EXPECT_EQ(more->Left.get(), layersLeft) << "More takes the place of Layers";

  Tick(true);
  EXPECT_TRUE(layers->Visible);

  SetChartKernelVersionOverride(402);
  form_->UpdateChartSetPanel();
  EXPECT_FALSE(more->Enabled);
  EXPECT_EQ(more->Hint.get(), "Requires version 4.7.2");
  SetChartKernelVersionOverride(502);
  form_->UpdateChartSetPanel();
  EXPECT_TRUE(more->Enabled);
  EXPECT_NE(more->Hint.get(), "Requires version 4.7.2");
}

}  // namespace
}  // namespace kovren
