#include "platform/vcl/TChart.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"

namespace kovren::vcl {

namespace {

// The plot area's margins inside the control: room for the left axis's
// labels and the bottom axis's labels when they are shown.
constexpr int kChartLeftLabels = 30, kChartBottomLabels = 16, kChartEdge = 4;

// A value not a number lies at the axis's start.
int ChartPixel(double v, double lo, double hi, int from, int to) {
  if (!std::isfinite(v)) return from;
  const double t = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
  return from + static_cast<int>(std::lround(t * (to - from)));
}

}  // namespace

// --- axis ---------------------------------------------------------------------------

TChartAxis::TChartAxis(TChart* chart)
    : Automatic([this] { return automatic_; },
                [this](const bool& v) {
                  automatic_ = v;
                  chart_->Invalidate();
                }),
      Minimum([this] { return minimum_; },
              [this](const double& v) {
                minimum_ = v;
                chart_->Invalidate();
              }),
      Maximum([this] { return maximum_; },
              [this](const double& v) {
                maximum_ = v;
                chart_->Invalidate();
              }),
      Visible([this] { return visible_; },
              [this](const bool& v) {
                visible_ = v;
                chart_->Invalidate();
              }),
      chart_(chart) {}

// --- series -------------------------------------------------------------------------

TChartSeries::TChartSeries(TComponent* AOwner)
    : TComponent(AOwner),
      SeriesColor([this] { return color_; },
                  [this](const TColor& v) {
                    color_ = v;
                    Changed();
                  }),
      ParentChart([this] { return chart_; },
                  [this](TChart* const& v) {
                    if (v == chart_) return;
                    if (chart_) chart_->RemoveSeries(this);
                    if (v) v->AddSeries(this);
                  }),
      Active([this] { return active_; },
             [this](const bool& v) {
               active_ = v;
               Changed();
             }) {}

TChartSeries::~TChartSeries() {
  if (chart_) chart_->RemoveSeries(this);
}

void TChartSeries::Changed() {
  if (chart_) chart_->Invalidate();
}

void TChartSeries::Clear() {
  points_.clear();
  Changed();
}

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  points_.push_back(Point{x, y, label, color});
  Changed();
  return Count() - 1;
}

double TChartSeries::XValue(int index) const {
  return index >= 0 && index < Count() ? points_[static_cast<size_t>(index)].x : 0.0;
}

double TChartSeries::YValue(int index) const {
  return index >= 0 && index < Count() ? points_[static_cast<size_t>(index)].y : 0.0;
}

std::string TChartSeries::XLabel(int index) const {
  return index >= 0 && index < Count() ? points_[static_cast<size_t>(index)].label : std::string();
}

TColor TChartSeries::ValueColor(int index) const {
  if (index < 0 || index >= Count()) return color_;
  const TColor c = points_[static_cast<size_t>(index)].color;
  return c == clTeeColor ? color_ : c;
}

TAreaSeries::TAreaSeries(TComponent* AOwner)
    : TChartSeries(AOwner), AreaColor([this] { return SeriesColor.get(); }, [this](const TColor& v) { SeriesColor = v; }) {}

// The area between the line through the points (in the order of x) and
// the bottom of the plot area, filled and outlined in the series' colour.
void TAreaSeries::Draw(TCanvas* c, const TChart& chart) const {
  if (points_.empty()) return;
  // Points that are no numbers are left out of the line.
  std::vector<size_t> order;
  for (size_t i = 0; i < points_.size(); ++i)
    if (std::isfinite(points_[i].x) && std::isfinite(points_[i].y)) order.push_back(i);
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return points_[a].x < points_[b].x; });
  const TRect plot = chart.PlotRect();
  std::vector<TPoint> outline;
  outline.reserve(order.size() + 2);
  for (size_t i : order) outline.push_back(chart.ValueToPixel(points_[i].x, points_[i].y));
  const int base = plot.Bottom - 1;
  if (outline.size() == 1) {
    c->Pen->Color = color_;
    c->MoveTo(outline[0].x, outline[0].y);
    c->LineTo(outline[0].x, base + 1);
    return;
  }
  outline.insert(outline.begin(), TPoint(outline.front().x, base));
  outline.push_back(TPoint(outline.back().x, base));
  c->Brush->Style = bsSolid;
  c->Brush->Color = color_;
  c->Pen->Style = psSolid;
  c->Pen->Width = 1;
  c->Pen->Color = color_;
  c->Polygon(outline);
}

// --- chart --------------------------------------------------------------------------

TChart::TChart(TComponent* AOwner)
    : TCustomControl(AOwner),
      leftAxis_(std::make_unique<TChartAxis>(this)),
      bottomAxis_(std::make_unique<TChartAxis>(this)),
      LeftAxis(leftAxis_.get()),
      BottomAxis(bottomAxis_.get()) {
  Width = 200;
  Height = 120;
  Color = clWhite;
}

TChart::~TChart() {
  for (TChartSeries* s : series_) s->chart_ = nullptr;
}

TChartSeries* TChart::Series(int index) const {
  return index >= 0 && index < SeriesCount() ? series_[static_cast<size_t>(index)] : nullptr;
}

void TChart::AddSeries(TChartSeries* series) {
  if (!series || series->chart_ == this) return;
  if (series->chart_) series->chart_->RemoveSeries(series);
  series_.push_back(series);
  series->chart_ = this;
  Invalidate();
}

void TChart::RemoveSeries(TChartSeries* series) {
  auto it = std::find(series_.begin(), series_.end(), series);
  if (it == series_.end()) return;
  series_.erase(it);
  series->chart_ = nullptr;
  Invalidate();
}

TRect TChart::PlotRect() const {
  const int left = leftAxis_->visible_ ? kChartLeftLabels : kChartEdge;
  const int bottom = bottomAxis_->visible_ ? kChartBottomLabels : kChartEdge;
  const int w = ClientWidth, h = ClientHeight;
  return TRect(left, kChartEdge, std::max(left + 1, w - kChartEdge), std::max(kChartEdge + 1, h - bottom));
}

TChart::Range TChart::XRange() const {
  const TChartAxis& a = *bottomAxis_;
  if (!a.automatic_) return a.maximum_ > a.minimum_ ? Range{a.minimum_, a.maximum_} : Range{a.minimum_, a.minimum_ + 1};
  bool any = false;
  Range r{0, 0};
  for (const TChartSeries* s : series_) {
    if (!s->active_) continue;
    for (const auto& p : s->points_) {
      if (!std::isfinite(p.x)) continue;
      r.lo = any ? std::min(r.lo, p.x) : p.x;
      r.hi = any ? std::max(r.hi, p.x) : p.x;
      any = true;
    }
  }
  if (r.hi <= r.lo) r.hi = r.lo + 1;
  return r;
}

TChart::Range TChart::YRange() const {
  const TChartAxis& a = *leftAxis_;
  if (!a.automatic_) return a.maximum_ > a.minimum_ ? Range{a.minimum_, a.maximum_} : Range{a.minimum_, a.minimum_ + 1};
  Range r{0, 0};
  for (const TChartSeries* s : series_) {
    if (!s->active_) continue;
    for (const auto& p : s->points_) {
      if (!std::isfinite(p.y)) continue;
      r.lo = std::min(r.lo, p.y);
      r.hi = std::max(r.hi, p.y);
    }
  }
  if (r.hi <= r.lo) r.hi = r.lo + 1;
  return r;
}

TPoint TChart::ValueToPixel(double x, double y) const {
  const TRect plot = PlotRect();
  const Range xr = XRange(), yr = YRange();
  return TPoint(ChartPixel(x, xr.lo, xr.hi, plot.Left, plot.Right - 1),
                ChartPixel(y, yr.lo, yr.hi, plot.Bottom - 1, plot.Top));
}

void TChart::Paint() {
  TCanvas* c = Canvas;
  const TRect plot = PlotRect();
  for (const TChartSeries* s : series_)
    if (s->active_) s->Draw(c, *this);
  // The frame of the plot area and the axes' end values.
  c->Brush->Style = bsClear;
  c->Pen->Style = psSolid;
  c->Pen->Width = 1;
  c->Pen->Color = clGray;
  c->Rectangle(plot.Left - 1, plot.Top - 1, plot.Right + 1, plot.Bottom + 1);
  c->Font->Assign(Font);
  const auto label = [](double v) { return util::Format("%g", v); };
  if (leftAxis_->visible_) {
    const Range r = YRange();
    const std::string top = label(r.hi), bottom = label(r.lo);
    c->TextOut(plot.Left - 3 - c->TextWidth(top), plot.Top, top);
    c->TextOut(plot.Left - 3 - c->TextWidth(bottom), plot.Bottom - c->TextHeight(bottom), bottom);
  }
  if (bottomAxis_->visible_) {
    const Range r = XRange();
    const std::string right = label(r.hi);
    c->TextOut(plot.Left, plot.Bottom + 1, label(r.lo));
    c->TextOut(plot.Right - c->TextWidth(right), plot.Bottom + 1, right);
  }
}

}  // namespace kovren::vcl
