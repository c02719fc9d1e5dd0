#include "platform/zeza/controls/TCMCLTideDiagrams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/GdiScope.h"
#include "platform/zeza/ComCalls.h"

namespace kovren::zeza {

namespace {

constexpr int kDiagramMarginLeft = 44, kDiagramMarginRight = 8, kDiagramMarginTop = 6, kDiagramMarginBottom = 20;
constexpr int kDiagramHourStep = 3;  // hours between two labelled grid lines
constexpr int kSamplesPerDay = 24 * 60 / TideDiagramBase::kSampleMinutes;

// Default colours: a light face, a blue curve, a red ebb and time mark.
constexpr std::array<COLORREF, DIAGRAM_COLOUR_COUNT> DefaultDiagramColours() {
  std::array<COLORREF, DIAGRAM_COLOUR_COUNT> c{};
  c[DIAGRAM_BACKGROUND] = RGB(250, 250, 250);
  c[DIAGRAM_EBB] = RGB(200, 60, 0);
  c[DIAGRAM_CURVE] = RGB(0, 70, 200);
  c[DIAGRAM_GRID] = RGB(200, 200, 200);
  c[DIAGRAM_TEXT] = RGB(0, 0, 0);
  c[DIAGRAM_TIME_MARK] = RGB(220, 0, 0);
  c[DIAGRAM_FRAME] = RGB(0, 0, 0);
  return c;
}
constexpr DiagramColour kDiagramColourIndices[] = {DIAGRAM_BACKGROUND, DIAGRAM_EBB,       DIAGRAM_CURVE, DIAGRAM_GRID,
                                                   DIAGRAM_TEXT,       DIAGRAM_TIME_MARK, DIAGRAM_FRAME};

// The date `days` after a calendar date.
void DiagramShiftDate(int32_t& year, int32_t& month, int32_t& day, int days) {
  int y = 0, m = 0, d = 0;
  util::DecodeDate(util::EncodeDate(year, month, day) + days, y, m, d);
  year = y;
  month = m;
  day = d;
}

// A round step for a value range: 0.1, 0.2, 0.5, 1, 2, 5 ... with about
// four divisions.
double DiagramValueStep(double range) {
  if (!(range > 0)) return 1;
  const double raw = range / 4;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (raw <= f * power) return f * power;
  return 10 * power;
}

// The COM object of a diagram: its default interface and the colours.
template <class C, class I>
class DiagramObject : public AxObject<C, I, IDiagramColours> {
 public:
  using AxObject<C, I, IDiagramColours>::AxObject;

  HRESULT SetColourArray(const com::Variant& colours) override {
    return this->OnControlNoThrow([&](C& c) { return c.SetColourArray(colours); });
  }
  HRESULT ApplyColours(int32_t parts, int32_t hold) override {
    return this->Forward(&C::ApplyColours, parts, hold);
  }
  HRESULT Redraw() const {
    return this->OnControlNoThrow([](C& c) { return c.Redraw(); });
  }
};

class TidalDiagramObject final : public DiagramObject<TCMCLTidalDiagram, ICMCLTidalDiagram> {
 public:
  using DiagramObject::DiagramObject;
  using C = TCMCLTidalDiagram;
  HRESULT TidalDiagram_SetInputTimeGMTStatus(uint8_t gmt) override { return Forward(&C::SetInputGmt, gmt); }
  HRESULT TidalDiagram_SetOutputTimeGMTStatus(uint8_t gmt) override { return Forward(&C::SetOutputGmt, gmt); }
  HRESULT TidalDiagram_InitCurrentDateTime(int32_t year, int32_t month, int32_t day, double hours) override {
    return Forward(&C::InitCurrentDateTime, year, month, day, hours);
  }
  HRESULT TidalDiagram_Init(ICMCLTidalHLW* calculator) override { return Forward(&C::Init, calculator); }
  HRESULT TidalDiagram_ResetDiagram() override { return Forward(&C::Reset); }
  HRESULT TidalDiagram_SetGeoObject(IGeoObject* station) override { return Forward(&C::SetStation, station, false); }
  HRESULT TidalDiagram_RedrawDiagram() override { return Redraw(); }
};

class StreamDiagramObject final : public DiagramObject<TCMCLStreamDiagram, ICMCLStreamDiagram> {
 public:
  using DiagramObject::DiagramObject;
  using C = TCMCLStreamDiagram;
  HRESULT StreamDiagram_SetInputTimeGMTStatus(uint8_t gmt) override { return Forward(&C::SetInputGmt, gmt); }
  HRESULT StreamDiagram_SetOutputTimeGMTStatus(uint8_t gmt) override { return Forward(&C::SetOutputGmt, gmt); }
  HRESULT StreamDiagram_SetGraphRepresentationMode(int32_t mode) override { return Forward(&C::SetGraphMode, mode); }
  HRESULT StreamDiagram_InitCurrentDateTime(int32_t year, int32_t month, int32_t day, double hours) override {
    return Forward(&C::InitCurrentDateTime, year, month, day, hours);
  }
  HRESULT StreamDiagram_Init(ICMCLStreamCalculator* calculator) override { return Forward(&C::Init, calculator); }
  HRESULT StreamDiagram_ResetDiagram() override { return Forward(&C::Reset); }
  HRESULT StreamDiagram_SetGeoObject(IGeoObject* station) override { return Forward(&C::SetStation, station, true); }
  HRESULT StreamDiagram_RedrawDiagram() override { return Redraw(); }
};

bool IsStreamClass(int32_t code) {
  return code == TIDE_CLASS_STREAM_HARMONIC || code == TIDE_CLASS_STREAM_FIXED || code == TIDE_CLASS_STREAM_SERIES;
}

}  // namespace

// ---- the shared diagram ----

TideDiagramBase::TideDiagramBase(vcl::TComponent* owner) : AxControl(owner) {
  colours_ = DefaultDiagramColours();
  pending_ = colours_;
}

HRESULT TideDiagramBase::SetInputGmt(uint8_t gmt) {
  if (gmt > 1) return E_INVALIDARG;
  inputGmt_ = gmt == 1;
  return S_OK;
}

HRESULT TideDiagramBase::SetOutputGmt(uint8_t gmt) {
  if (gmt > 1) return E_INVALIDARG;
  outputGmt_ = gmt == 1;
  return S_OK;
}

HRESULT TideDiagramBase::InitCurrentDateTime(int32_t year, int32_t month, int32_t day, double hours) {
  util::TDateTime date = 0;
  if (year < 1700 || year > 2299 || !util::TryEncodeDate(year, month, day, date)) return E_INVALIDARG;
  if (!(hours >= 0 && hours < 24)) return E_INVALIDARG;
  if (!haveDay_ || year != year_ || month != month_ || day != day_) samples_.clear();
  year_ = year;
  month_ = month;
  day_ = day;
  hours_ = hours;
  haveDay_ = true;
  Invalidate();
  return S_OK;
}

HRESULT TideDiagramBase::Reset() {
  station_ = nullptr;
  samples_.clear();
  Invalidate();
  return S_OK;
}

HRESULT TideDiagramBase::SetStation(IGeoObject* station, bool stream) {
  if (!station) return E_POINTER;
  int32_t code = 0;
  if (HRESULT hr = station->GetClassCode(&code); FAILED(hr)) return hr;
  if (stream ? !IsStreamClass(code) : code != TIDE_CLASS_STATION) return E_INVALIDARG;
  station_ = com::ComPtr<IGeoObject>(station);
  samples_.clear();
  Invalidate();
  return S_OK;
}

HRESULT TideDiagramBase::SetCalculatorMoment(int32_t year, int32_t month, int32_t day, double hours) {
  ITideCalculator* calculator = Calculator();
  if (!calculator) return E_UNEXPECTED;
  calculator->SetInputTimeGMT(inputGmt_ ? 1 : 0);
  calculator->SetOutputTimeGMT(outputGmt_ ? 1 : 0);
  return calculator->SetDateTime(year, month, day, hours);
}

HRESULT TideDiagramBase::Redraw() {
  if (!Calculator() || !station_ || !haveDay_) return E_UNEXPECTED;
  if (HRESULT hr = Calculator()->SetStation(station_.get()); FAILED(hr)) return hr;
  std::vector<DiagramSample> curve;
  curve.reserve(kSamplesPerDay + 1);
  HRESULT result = S_OK;
  for (int i = 0; i <= kSamplesPerDay && SUCCEEDED(result); ++i) {
    int32_t y = year_, m = month_, d = day_;
    double h = i * kSampleMinutes / 60.0;
    if (i == kSamplesPerDay) {  // the following midnight closes the day
      DiagramShiftDate(y, m, d, 1);
      h = 0;
    }
    DiagramSample s;
    result = Sample(y, m, d, h, &s);
    s.hours = i * kSampleMinutes / 60.0;
    if (SUCCEEDED(result)) curve.push_back(s);
  }
  // The caller's moment stays the current date and time.
  SetCalculatorMoment(year_, month_, day_, hours_);
  if (FAILED(result)) {
    samples_.clear();
    Invalidate();
    return result;
  }
  samples_ = std::move(curve);
  Invalidate();
  return S_OK;
}

HRESULT TideDiagramBase::SetColourArray(const com::Variant& colours) {
  const com::SafeArray* a = colours.array();
  if (colours.vt() != (VT_ARRAY | VT_I4) || !a || a->GetDim() != 1) return E_INVALIDARG;
  int32_t lower = 0;
  if (FAILED(a->GetLBound(1, lower)) || lower != 0 || a->size() < DIAGRAM_COLOUR_COUNT) return E_INVALIDARG;
  for (DiagramColour index : kDiagramColourIndices) {
    int32_t value = 0;
    const int32_t at[1] = {index};
    if (FAILED(a->GetElement(at, &value))) return E_INVALIDARG;
    pending_[static_cast<size_t>(index)] = static_cast<COLORREF>(value) & 0xFFFFFF;
  }
  return S_OK;
}

HRESULT TideDiagramBase::ApplyColours(int32_t parts, int32_t hold) {
  if (parts & ~(DIAGRAM_PARTS_BACKGROUND | DIAGRAM_PARTS_CURVES | DIAGRAM_PARTS_TEXTS)) return E_INVALIDARG;
  const auto take = [&](int32_t part, std::initializer_list<DiagramColour> indices) {
    if (!(parts & part)) return;
    for (DiagramColour i : indices) colours_[static_cast<size_t>(i)] = pending_[static_cast<size_t>(i)];
  };
  take(DIAGRAM_PARTS_BACKGROUND, {DIAGRAM_BACKGROUND, DIAGRAM_GRID, DIAGRAM_FRAME});
  take(DIAGRAM_PARTS_CURVES, {DIAGRAM_CURVE, DIAGRAM_EBB, DIAGRAM_TIME_MARK});
  take(DIAGRAM_PARTS_TEXTS, {DIAGRAM_TEXT});
  hold_ = hold != 0;
  if (!hold_) Invalidate();
  return S_OK;
}

int TideDiagramBase::HourToX(double hours) const {
  const int w = plot_.Right - plot_.Left;
  return plot_.Left + static_cast<int>(std::lround(hours / 24.0 * w));
}

int TideDiagramBase::ValueToY(double value) const {
  const int h = plot_.Bottom - plot_.Top;
  return plot_.Bottom - static_cast<int>(std::lround((value - low_) / (high_ - low_) * h));
}

std::optional<DiagramSample> TideDiagramBase::SampleAt(double hours) const {
  if (samples_.size() < 2 || hours < 0 || hours > 24) return std::nullopt;
  const double step = kSampleMinutes / 60.0;
  const size_t i = std::min(samples_.size() - 2, static_cast<size_t>(hours / step));
  const DiagramSample& a = samples_[i];
  const DiagramSample& b = samples_[i + 1];
  const double f = std::clamp((hours - a.hours) / step, 0.0, 1.0);
  DiagramSample s = f < 0.5 ? a : b;  // direction and state of the nearer point
  s.hours = hours;
  s.value = a.value + (b.value - a.value) * f;
  return s;
}

void TideDiagramBase::Layout(HDC, const RECT& rect) {
  plot_ = vcl::TRect(rect.left + kDiagramMarginLeft, rect.top + kDiagramMarginTop, rect.right - kDiagramMarginRight,
                     rect.bottom - kDiagramMarginBottom);
  if (plot_.Right <= plot_.Left) plot_.Right = plot_.Left + 1;
  if (plot_.Bottom <= plot_.Top) plot_.Bottom = plot_.Top + 1;
  double lo = 0, hi = 0;
  bool first = true;
  for (const DiagramSample& s : samples_) {
    const double v = PlotValue(s);
    lo = first ? v : std::min(lo, v);
    hi = first ? v : std::max(hi, v);
    first = false;
  }
  // The zero line (datum, slack water) is always in the plot.
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  const double step = DiagramValueStep(hi - lo);
  low_ = std::floor(lo / step) * step;
  high_ = std::ceil(hi / step) * step;
  if (high_ - low_ < step) high_ = low_ + step;
}

void TideDiagramBase::DrawGrid(HDC dc) {
  {
    GdiSelected pen(dc, CreatePen(PS_SOLID, 1, colours_[DIAGRAM_GRID]));
    for (int h = kDiagramHourStep; h < 24; h += kDiagramHourStep) {
      const int x = HourToX(h);
      GdiLine(dc, x, plot_.Top, x, plot_.Bottom);
    }
    const double step = DiagramValueStep(high_ - low_);
    for (double v = low_ + step; v < high_ - step / 2; v += step) {
      const int y = ValueToY(v);
      GdiLine(dc, plot_.Left, y, plot_.Right, y);
    }
  }
  char text[32];
  for (int h = 0; h <= 24; h += kDiagramHourStep) {
    std::snprintf(text, sizeof text, "%02d", h);
    GdiText(dc, HourToX(h), plot_.Bottom + 3, text, colours_[DIAGRAM_TEXT], true);
  }
  const double step = DiagramValueStep(high_ - low_);
  for (double v = low_; v < high_ + step / 2; v += step) {
    std::snprintf(text, sizeof text, "%.1f", std::fabs(v) < 1e-9 ? 0.0 : v);
    GdiText(dc, plot_.Left - kDiagramMarginLeft + 4, ValueToY(v) - 7, text, colours_[DIAGRAM_TEXT], false);
  }
  GdiSelected pen(dc, CreatePen(PS_SOLID, 1, colours_[DIAGRAM_FRAME]));
  const int zero = ValueToY(0);
  GdiLine(dc, plot_.Left, zero, plot_.Right, zero);
  const POINT frame[5] = {{plot_.Left, plot_.Top},
                          {plot_.Right, plot_.Top},
                          {plot_.Right, plot_.Bottom},
                          {plot_.Left, plot_.Bottom},
                          {plot_.Left, plot_.Top}};
  Polyline(dc, frame, 5);
}

void TideDiagramBase::DrawCurve(HDC dc) {
  // Runs of one colour (the stream's flood and ebb), two pixels wide.
  size_t i = 0;
  while (i + 1 < samples_.size()) {
    const COLORREF c = SampleColour(samples_[i]);
    std::vector<POINT> run{{HourToX(samples_[i].hours), ValueToY(PlotValue(samples_[i]))}};
    size_t j = i + 1;
    for (; j < samples_.size(); ++j) {
      run.push_back({HourToX(samples_[j].hours), ValueToY(PlotValue(samples_[j]))});
      if (SampleColour(samples_[j]) != c) break;
    }
    GdiSelected pen(dc, CreatePen(PS_SOLID, 2, c));
    Polyline(dc, run.data(), static_cast<int>(run.size()));
    i = j;
  }
}

void TideDiagramBase::DrawTimeMark(HDC dc) {
  if (!haveDay_) return;
  GdiSelected pen(dc, CreatePen(PS_SOLID, 2, colours_[DIAGRAM_TIME_MARK]));
  const int x = HourToX(hours_);
  GdiLine(dc, x, plot_.Top, x, plot_.Bottom);
}

void TideDiagramBase::PaintTo(HDC dc, const RECT& rect) {
  const int saved = SaveDC(dc);
  LOGFONTA lf{};
  lf.lfHeight = -std::max(6, SmallFont().points * 96 / 72);
  lf.lfWeight = SmallFont().weight;
  lf.lfCharSet = static_cast<BYTE>(SmallFont().charset);
  std::strncpy(lf.lfFaceName, SmallFont().name.c_str(), sizeof lf.lfFaceName - 1);
  GdiSelected font(dc, CreateFontIndirectA(&lf));
  SetBkMode(dc, TRANSPARENT);
  Layout(dc, rect);
  GdiFill(dc, rect, colours_[DIAGRAM_BACKGROUND]);
  DrawGrid(dc);
  DrawCurve(dc);
  DrawTimeMark(dc);
  RestoreDC(dc, saved);
}

void TideDiagramBase::Paint() {
  if (hold_) return;
  const vcl::TRect client = ClientRect;
  PaintTo(Canvas->Handle, RECT{client.Left, client.Top, client.Right, client.Bottom});
}

void TideDiagramBase::DoMouseMove(vcl::TShiftState shift, int x, int y) {
  AxControl::DoMouseMove(shift, x, y);
  if (x < plot_.Left || x > plot_.Right || y < plot_.Top || y > plot_.Bottom) return;
  const double hours = 24.0 * (x - plot_.Left) / std::max(1, plot_.Right - plot_.Left);
  if (auto s = SampleAt(hours)) ReportMouse(*s);
}

// ---- the tidal diagram ----

TCMCLTidalDiagram::TCMCLTidalDiagram(vcl::TComponent* owner) : TideDiagram(owner) {}

com::ComPtr<com::IUnknown> TCMCLTidalDiagram::MakeInterface() {
  return MakeLinkedInterface<TidalDiagramObject>(this);
}

HRESULT TCMCLTidalDiagram::Sample(int32_t year, int32_t month, int32_t day, double hours, DiagramSample* out) {
  if (HRESULT hr = SetCalculatorMoment(year, month, day, hours); FAILED(hr)) return hr;
  return calculator_->GetHeight(&out->value);
}

void TCMCLTidalDiagram::ReportMouse(const DiagramSample& at) {
  if (OnMouseAction) OnMouseAction(this, at.hours, at.value);
}

// ---- the stream diagram ----

TCMCLStreamDiagram::TCMCLStreamDiagram(vcl::TComponent* owner) : TideDiagram(owner) {}

com::ComPtr<com::IUnknown> TCMCLStreamDiagram::MakeInterface() {
  return MakeLinkedInterface<StreamDiagramObject>(this);
}

HRESULT TCMCLStreamDiagram::SetGraphMode(int32_t mode) {
  if (mode != STREAM_GRAPH_SPEED && mode != STREAM_GRAPH_FLOOD_EBB) return E_INVALIDARG;
  mode_ = mode;
  Invalidate();
  return S_OK;
}

HRESULT TCMCLStreamDiagram::Sample(int32_t year, int32_t month, int32_t day, double hours, DiagramSample* out) {
  if (HRESULT hr = SetCalculatorMoment(year, month, day, hours); FAILED(hr)) return hr;
  out->state = TIDAL_STREAM_NONE;
  return calculator_->GetStream(&out->value, &out->degrees, &out->state);
}

double TCMCLStreamDiagram::PlotValue(const DiagramSample& s) const {
  if (mode_ == STREAM_GRAPH_SPEED && s.state == TIDAL_STREAM_EBB) return -s.value;
  return s.value;
}

COLORREF TCMCLStreamDiagram::SampleColour(const DiagramSample& s) const {
  return s.state == TIDAL_STREAM_EBB ? colour(DIAGRAM_EBB) : colour(DIAGRAM_CURVE);
}

void TCMCLStreamDiagram::ReportMouse(const DiagramSample& at) {
  if (OnMouseAction) OnMouseAction(this, at.hours, at.value, at.degrees, at.state);
}

}  // namespace kovren::zeza
