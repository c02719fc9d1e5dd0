// The chart control with an area series, read back from the form's
// pixels: the area below the line is filled in the series' colour, above
// it the chart's background shows; Clear empties it, a new colour repaints
// it, and freeing either the chart or the series first leaves the other
// usable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TChart.h"
#include "platform/vcl/TForm.h"

namespace kovren::vcl {
namespace {

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->BorderStyle = bsNone;
    form->SetBounds(0, 0, 300, 200);
    form->Color = clWhite;
    chart = new TChart(form.get());
    chart->Parent = form.get();
    chart->SetBounds(10, 10, 240, 140);
    chart->Color = clWhite;
    series = new TAreaSeries(form.get());
    series->Title = "SeriesDepth";
    series->SeriesColor = clRed;
    series->ParentChart = chart;
    form->Show();
  }
  // The colour of a chart pixel, in the form's image.
  COLORREF At(TPoint p) {
    std::unique_ptr<TBitmap> img(form->GetFormImage());
    return ColorToRGB(img->Canvas->Pixels[p.x + 10][p.y + 10]);
  }
  std::unique_ptr<TForm> form;
  TChart* chart = nullptr;
  TAreaSeries* series = nullptr;
};

// A ramp from 0 up to 10 and a plateau: below the line red, above it the
// background; the left axis starts at zero.
TEST_F(ChartTest, AreaBelowTheLineIsFilled) {
  series->AddXY(0, 0);
  series->AddXY(1, 10);
  series->AddXY(2, 10);
  ASSERT_EQ(series->Count(), 3);
  const TRect plot = chart->PlotRect();
  EXPECT_EQ(chart->ValueToPixel(0, 0), TPoint(plot.Left, plot.Bottom - 1));
  EXPECT_EQ(chart->ValueToPixel(2, 10), TPoint(plot.Right - 1, plot.Top));
  const struct {
    double x, y;
    bool filled;
  } cases[] = {
      {1.5, 5, true},    // under the plateau
      {1.5, 9.5, true},  // just under it
      {0.25, 1, true},   // under the ramp
      {0.25, 8, false},  // above the ramp
      {0.75, 9, false},
  };
  std::unique_ptr<TBitmap> img(form->GetFormImage());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const TPoint p = chart->ValueToPixel(c.x, c.y);
    EXPECT_EQ(ColorToRGB(img->Canvas->Pixels[p.x + 10][p.y + 10]),
              c.filled ? static_cast<COLORREF>(clRed) : static_cast<COLORREF>(clWhite));
  }
}

// Clear empties the plot; points added after it and a new colour show at
// the next paint.
TEST_F(ChartTest, ClearAndRecolour) {
  for (int k = 0; k <= 72; ++k) series->AddXY(k / 12.0, 20.0, "", clTeeColor);
  const TPoint inside = chart->ValueToPixel(3, 10);
  EXPECT_EQ(At(inside), static_cast<COLORREF>(clRed));
  EXPECT_EQ(series->ValueColor(5), clRed) << "clTeeColor is the series' colour";
  series->Clear();
  EXPECT_EQ(series->Count(), 0);
  EXPECT_EQ(At(inside), static_cast<COLORREF>(clWhite));
  series->AddXY(0, 20);
  series->AddXY(6, 20);
  series->AreaColor = clBlue;
  EXPECT_EQ(series->SeriesColor.get(), clBlue);
  EXPECT_EQ(At(chart->ValueToPixel(3, 10)), static_cast<COLORREF>(clBlue));
  EXPECT_EQ(series->XValue(1), 6);
  EXPECT_EQ(series->YValue(7), 0) << "out of range";
}

// A value that is no number neither stretches the axes nor breaks the
// area: the point is left out.
TEST_F(ChartTest, ValuesThatAreNoNumbers) {
  series->AddXY(0, 10);
  series->AddXY(1, std::nan(""));
  series->AddXY(std::numeric_limits<double>::infinity(), 5);
  series->AddXY(2, 10);
  const TRect plot = chart->PlotRect();
  EXPECT_EQ(chart->ValueToPixel(2, 10), TPoint(plot.Right - 1, plot.Top)) << "range 0..2 by 0..10";
  EXPECT_EQ(chart->ValueToPixel(std::nan(""), 3).x, plot.Left);
  EXPECT_EQ(At(chart->ValueToPixel(0.1, 1)), static_cast<COLORREF>(clRed));
}

TEST_F(ChartTest, EitherSideMayBeFreedFirst) {
  series->AddXY(0, 1);
  series->Free();
  EXPECT_EQ(chart->SeriesCount(), 0);
  At(TPoint(5, 5));  // paints without it
  auto* other = new TAreaSeries(form.get());
  other->ParentChart = chart;
  ASSERT_EQ(chart->Series(0), other);
  chart->Free();
  EXPECT_EQ(other->ParentChart.get(), nullptr);
  other->AddXY(1, 1);  // no chart to repaint
  EXPECT_EQ(other->Count(), 1);
}

}  // namespace
}  // namespace kovren::vcl
