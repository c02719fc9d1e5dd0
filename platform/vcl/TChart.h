// TChart: a chart control that plots series of (x, y) points inside a
// framed plot area with a left and a bottom axis, as the chart component of
// the VCL forms does. TAreaSeries fills the area between its line and the
// bottom of the plot area in its colour.
//
// Axes: an automatic axis spans the values of all series; the left axis
// always includes 0, so that an area of positive values stands on the zero
// line. Equal minimum and maximum are widened by 1. A manual axis
// (Automatic false) uses its Minimum and Maximum; points outside are drawn
// at the plot area's edge. A point with a value that is not a finite
// number leaves the axis ranges alone and is left out of the drawing.
//
// Series belong to their owner like any component; a series given a
// ParentChart is drawn by that chart, in the order the series were added.
// Freeing either side detaches it from the other. Any change (points,
// colours, axes) repaints the chart.
//
// Threads: the main thread, like every VCL object.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {

class TChart;

// A point's colour that means "the series' colour".
inline constexpr TColor clTeeColor = clDefault;

class TChartAxis {
 public:
  explicit TChartAxis(TChart* chart);
  ComputedProperty<bool> Automatic;
  ComputedProperty<double> Minimum;
  ComputedProperty<double> Maximum;
  ComputedProperty<bool> Visible;  // its labels

 private:
  friend class TChart;
  TChart* chart_;
  bool automatic_ = true;
  double minimum_ = 0, maximum_ = 0;
  bool visible_ = true;
};

class TChartSeries : public TComponent {
 public:
  explicit TChartSeries(TComponent* AOwner);
  ~TChartSeries() override;
  Property<std::string> Title;
  ComputedProperty<TColor> SeriesColor;
  ComputedProperty<TChart*> ParentChart;
  ComputedProperty<bool> Active;  // drawn at all

  void Clear();
  // Adds a point; returns its index. `color` clTeeColor: the series'
  // colour.
  int AddXY(double x, double y, const std::string& label = "", TColor color = clTeeColor);
  int Count() const { return static_cast<int>(points_.size()); }
  // The point's values; 0 / empty for an index out of range.
  double XValue(int index) const;
  double YValue(int index) const;
  std::string XLabel(int index) const;
  TColor ValueColor(int index) const;

 protected:
  friend class TChart;
  struct Point {
    double x, y;
    std::string label;
    TColor color;
  };
  // Draws the series on the chart's canvas through the chart's mapping.
  virtual void Draw(TCanvas* canvas, const TChart& chart) const = 0;
  void Changed();
  std::vector<Point> points_;
  TColor color_ = clRed;
  TChart* chart_ = nullptr;
  bool active_ = true;
};

class TAreaSeries : public TChartSeries {
 public:
  explicit TAreaSeries(TComponent* AOwner);
  // The fill colour: the series' colour under another name.
  ComputedProperty<TColor> AreaColor;

 protected:
  void Draw(TCanvas* canvas, const TChart& chart) const override;
};

class TChart : public TCustomControl {
  std::unique_ptr<TChartAxis> leftAxis_, bottomAxis_;  // first: the properties point to them

 public:
  explicit TChart(TComponent* AOwner);
  ~TChart() override;
  TChartAxis* const LeftAxis;
  TChartAxis* const BottomAxis;

  int SeriesCount() const { return static_cast<int>(series_.size()); }
  TChartSeries* Series(int index) const;
  void AddSeries(TChartSeries* series);
  void RemoveSeries(TChartSeries* series);

  // The plot area inside the control (pixels), and a value's pixel in it
  // under the current axis ranges.
  TRect PlotRect() const;
  TPoint ValueToPixel(double x, double y) const;

 protected:
  void Paint() override;

 private:
  struct Range {
    double lo, hi;
  };
  Range XRange() const;
  Range YRange() const;
  std::vector<TChartSeries*> series_;
};

}  // namespace kovren::vcl
