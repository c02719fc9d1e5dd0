// The chart legend: the texts of a cell row, the tabs and window size by
// the number of rows, the pick report, and its keys.
#include "chartview/forms/TLegend.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/util/DateTime.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {
namespace {

TMapLegendData Row(const std::string& file, int32_t chart, int32_t view) {
  TMapLegendData r;
  r.legendText2 = file;
  r.chartScale = chart;
  r.viewScale = view;
  r.validInformation = true;
  r.safetyContour = 10;
  r.safetyDepth = 12;
  return r;
}

TEST(LegendTexts, TabCaptionsCutAtADotFromTheFifthCharacterOn) {
  struct Case {
    const char* name;
    const char* tab;
  } cases[] = {
      {"US5MA22M.000", "US5MA22M"}, {"ABCD.000", "ABCD"}, {"ABC.000", "ABC.000"},
      {"A.B.C", "A.B.C"},           {"NODOT", "NODOT"},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendTabCaption(c.name), c.tab) << c.name;
}

TEST(LegendTexts, ScaleRowShowsTheOverscaleWithOneOrTwoDecimals) {
  struct Case {
    int32_t chart, view;
    const char* text;
  } cases[] = {
      {22000, 20000, "1:20000 (x1.1 overscale)"},   // exactly 1.1 is not below it
      {22000, 21000, "1:21000 (x1.05 overscale)"},  // below 1.1: two decimals
      {20000, 20000, "1:20000"},
      {20000, 25000, "1:25000"},
      {20000, 0, "1:0"},
      {90000, 30000, "1:30000 (x3.0 overscale)"},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendRowTexts(Row("X.000", c.chart, c.view))[4], c.text) << c.chart;
}

TEST(LegendTexts, CellRowsFromTheRow) {
  TMapLegendData r = Row("XX5DEMO1.000", 22000, 22000);
  r.editionNumber = 3;
  r.updateNumber = 0;
  r.editionDate = util::EncodeDate(2024, 3, 5);
  r.updateDate = util::EncodeDate(2025, 11, 20);
  r.databaseName = "(S57)";
  r.legendText3 = "Quality A1";
  r.depthUnits = "Metres";
  r.legendText6 = "LAT";
  r.legendText4 = "MSL";
  r.legendText7 = "WGS 84";
  std::vector<std::string> t = LegendRowTexts(r);
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(t[0], "XX5DEMO1");
  EXPECT_EQ(t[1], "Edition 3, Update 0");
  EXPECT_EQ(t[2], "05. Mar 2024") << "no update: the edition's issue date";
  EXPECT_EQ(t[3], "1:22000");
  EXPECT_EQ(t[5], "(S57)");
  EXPECT_EQ(t[6], "Quality A1");
  EXPECT_EQ(t[9], "10m");
  EXPECT_EQ(t[10], "12m");
  EXPECT_EQ(t[11], "Metres");
  EXPECT_EQ(t[13], "LAT");
  EXPECT_EQ(t[14], "MSL");
  EXPECT_EQ(t[15], "WGS 84");
  r.updateNumber = 4;
  r.validInformation = false;
  r.legendText2 = "XX5DEMO1.000.000";
  t = LegendRowTexts(r);
  EXPECT_EQ(t[0], "XX5DEMO1 (Non-ENC)") << "every .000 goes";
  EXPECT_EQ(t[1], "Edition 3, Update 4");
  EXPECT_EQ(t[2], "20. Nov 2025") << "with an update: the update's date";
}

TEST(LegendTexts, DisplayedSafetyContourOnlyWhenItDiffers) {
  struct Case {
    double wanted, displayed;
    const char* text;
  } cases[] = {
      {10, 20, "10m (displayed 20m)"}, {10, 10, "10m"},  {10, 100000, "10m"},
      {10, -1, "10m"},                 {10, 0, "10m"},   {7.5, 99999.5, "7.5m (displayed 99999.5m)"},
  };
  for (const Case& c : cases) {
    TMapLegendData r = Row("X.000", 1, 1);
    r.safetyContour = c.wanted;
    r.displayedSafetyContour = c.displayed;
    EXPECT_EQ(LegendRowTexts(r)[9], c.text) << c.displayed;
  }
}

TEST(LegendTexts, LibrariesAndTitle) {
  EXPECT_EQ(LegendLibrariesText("4.0", 402, "4.2", 0), "Preslib 4.0");
  EXPECT_EQ(LegendLibrariesText("4.0", 502, "5.2.0", 149), "Preslib 4.0, Z-Eza 5.2.0");
  EXPECT_EQ(LegendLibrariesText("4.0", 502, "5.2.0", 150), "Preslib 4.0, Z-Eza 5.2.0, AIO");
  TMapLegendData r = Row("X.000", 1, 1);
  EXPECT_EQ(LegendTitle(r, true, 3), "Pick report legend");
  EXPECT_EQ(LegendTitle(r, false, 1), "Legend");
  EXPECT_EQ(LegendTitle(r, false, 2), "Legend, Graphical index");
  r.locationText = "at own ship";
  EXPECT_EQ(LegendTitle(r, false, 1), "Legend") << "the note is only for the reference cell";
  r.atPosition = true;
  EXPECT_EQ(LegendTitle(r, false, 1), "Legend (at own ship)");
  EXPECT_EQ(LegendTitle(r, false, 3), "Legend (at own ship), Graphical index");
}

class LegendFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    legend_ = std::make_unique<TLegend>(nullptr);
    legend_->hooks.mainWindowHeight = [] { return 1000; };
  }
  std::unique_ptr<TLegend> legend_;
};

TEST_F(LegendFormTest, CaptionsAndLayoutAtCreation) {
  EXPECT_EQ(legend_->Caption.get(), "Chart legend");
  EXPECT_TRUE(legend_->KeyPreview);
  EXPECT_EQ(legend_->Grid->RowCount.get(), 18);
  EXPECT_EQ(legend_->Grid->Cells[0][0], "Cell name");
  EXPECT_EQ(legend_->Grid->Cells[0][6], "Quality");
  EXPECT_EQ(legend_->Grid->Cells[0][17], "Brisca software");
  EXPECT_FALSE(legend_->pickReport);
}

// Every caption of the first column is whole in its 123 pixels, after the
// grid's 2-pixel margin, in the legend's own font.
TEST_F(LegendFormTest, CaptionsAreWholeInTheirColumn) {
  legend_->Show();
  vcl::TCanvas* canvas = legend_->Grid->Canvas;
  canvas->Font->Assign(legend_->Grid->Font);
  for (int r = 0; r < legend_->Grid->RowCount; ++r) {
    const std::string caption = legend_->Grid->Cells[0][r];
    EXPECT_LE(canvas->TextWidth(caption) + 2, legend_->Grid->ColWidths[0]) << caption;
  }
  legend_->Hide();
}

TEST_F(LegendFormTest, OneRowHidesTheTabsThreeShowThemWithTheReferenceCellChosen) {
  legend_->rows = {Row("US5MA22M.000", 22000, 22000)};
  legend_->Refresh();
  EXPECT_EQ(legend_->tabCount, 1);
  EXPECT_FALSE(legend_->tcDataSet->Visible);
  EXPECT_EQ(legend_->Height.get(), 487);
  EXPECT_EQ(legend_->Top.get(), 1000 - 487) << "on the main window's bottom edge";
  EXPECT_EQ(legend_->Grid->Cells[1][0], "US5MA22M");
  EXPECT_EQ(legend_->Caption.get(), "Legend");

  legend_->rows = {Row("AAAAAAA1.000", 1, 1), Row("BBBBBBB2.000", 1, 1), Row("CCCCCCC3.000", 1, 1)};
  legend_->rows[1].atPosition = true;
  legend_->rows[1].locationText = "at centre";
  legend_->Refresh();
  EXPECT_EQ(legend_->tabCount, 3);
  EXPECT_TRUE(legend_->tcDataSet->Visible);
  EXPECT_EQ(legend_->Height.get(), 516);
  EXPECT_EQ(legend_->Top.get(), 1000 - 516);
  EXPECT_EQ(legend_->tcDataSet->ActivePageIndex.get(), 1);
  EXPECT_EQ(legend_->tcDataSet->Pages[2]->Caption.get(), "CCCCCCC3");
  EXPECT_EQ(legend_->Grid->Cells[1][0], "BBBBBBB2");
  EXPECT_EQ(legend_->Caption.get(), "Legend (at centre), Graphical index");

  legend_->tcDataSet->ActivePageIndex = 2;
  legend_->tcDataSetChange(nullptr);
  EXPECT_EQ(legend_->Grid->Cells[1][0], "CCCCCCC3");
  EXPECT_EQ(legend_->Caption.get(), "Legend, Graphical index");
}

TEST_F(LegendFormTest, NoRowsLeaveOnlyTheLibraryRowsAndTheTitle) {
  legend_->rows = {Row("US5MA22M.000", 22000, 22000)};
  legend_->Refresh();
  legend_->rows.clear();
  legend_->Refresh();
  EXPECT_EQ(legend_->tabCount, 0);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(legend_->Grid->Cells[1][r], "") << r;
  EXPECT_EQ(legend_->Caption.get(), "Legend") << "the title stays";
  EXPECT_EQ(std::string(legend_->Grid->Cells[1][16]).rfind("Preslib ", 0), 0u);
  EXPECT_EQ(std::string(legend_->Grid->Cells[1][17]).rfind("Ver. ", 0), 0u);
  EXPECT_NE(legend_->Grid->Cells[1][17], "Ver. ");
}

TEST_F(LegendFormTest, PickReportShowsItsRowOrNothing) {
  legend_->pickReport = true;
  legend_->rows = {Row("AAAAAAA1.000", 1, 1), Row("BBBBBBB2.000", 1, 1)};
  legend_->pickRow = Row("PICKED01.000", 50000, 20000);
  legend_->pickRow.atPosition = true;
  legend_->Refresh();
  EXPECT_EQ(legend_->tabCount, 1);
  EXPECT_FALSE(legend_->tcDataSet->Visible);
  EXPECT_EQ(legend_->Grid->Cells[1][0], "PICKED01");
  EXPECT_EQ(legend_->Caption.get(), "Pick report legend");
  // Without a pick the form has no row: no tab, empty rows.
  legend_->FormShow(nullptr);
  EXPECT_FALSE(legend_->pickRow.atPosition);
  EXPECT_EQ(legend_->tabCount, 0);
  EXPECT_EQ(legend_->Grid->Cells[1][0], "");
}

TEST_F(LegendFormTest, EscapeAndF4CloseOtherKeysGoToTheMainWindow) {
  std::vector<WORD> passed;
  int released = 0;
  legend_->hooks.mainKeyDown = [&](WORD& key, vcl::TShiftState) { passed.push_back(key); };
  legend_->hooks.releaseButton = [&] { ++released; };
  for (WORD close : {WORD(27), WORD(115)}) {
    legend_->Show();
    WORD key = close;
    legend_->FormKeyDown(nullptr, key, {});
    EXPECT_FALSE(legend_->Visible) << close;
  }
  EXPECT_EQ(released, 2) << "hiding lets the legend button up";
  WORD other = 'A';
  legend_->FormKeyDown(nullptr, other, {});
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0], 'A');
  bool sent = false;
  legend_->hooks.panelSelectionPending = [] { return true; };
  legend_->hooks.sendPanelSelection = [&] { sent = true; };
  WORD esc = 27;
  legend_->Show();
  legend_->FormKeyDown(nullptr, esc, {});
  EXPECT_TRUE(sent);
  EXPECT_TRUE(legend_->Visible) << "a pending panel selection takes the key";
  EXPECT_EQ(passed.size(), 1u);
}

}  // namespace
}  // namespace kovren
