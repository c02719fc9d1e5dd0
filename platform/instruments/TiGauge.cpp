#include "platform/instruments/TiGauge.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/instruments/Instrument_p.h"
#include "platform/vcl/TBitmap.h"

namespace kovren::instruments {

using detail::Polar;
using vcl::TPoint;
using vcl::TRect;

// --- TiAngularGauge ------------------------------------------------------------------------

TiAngularGauge::TiAngularGauge(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Position([this] { return pos_; },
               [this](const double& v) {
                 double c = std::clamp(v, PositionMin.get(), std::max(PositionMin.get(), PositionMax.get()));
                 if (c == pos_) return;
                 pos_ = c;
                 Invalidate();
               }),
      SectionCount([this] { return static_cast<int>(sections_.size()); },
                   [this](const int& n) {
                     sections_.resize(static_cast<size_t>(std::clamp(n, 0, 16)));
                     Invalidate();
                   }),
      SectionColor(
          [this](int i) { return i >= 0 && i < static_cast<int>(sections_.size()) ? sections_[static_cast<size_t>(i)].color : 0; },
          [this](int i, const TColor& c) {
            if (i >= 0 && i < static_cast<int>(sections_.size())) sections_[static_cast<size_t>(i)].color = c;
            Invalidate();
          }),
      SectionEnd(
          [this](int i) { return i >= 0 && i < static_cast<int>(sections_.size()) ? sections_[static_cast<size_t>(i)].end : 0.0; },
          [this](int i, const double& v) {
            if (i >= 0 && i < static_cast<int>(sections_.size())) sections_[static_cast<size_t>(i)].end = v;
            Invalidate();
          }) {
  TabStop = false;
  SetBounds(0, 0, 150, 150);
}

void TiAngularGauge::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  double radius = std::min(r.Width(), r.Height()) / 2.0 - 4;
  double lo = PositionMin, hi = std::max(lo, PositionMax.get());
  auto degOf = [&](double v) {
    double f = hi > lo ? (v - lo) / (hi - lo) : 0.0;
    return ArcStartDegrees - f * ArcRangeDegrees;
  };
  // Sections as thick arcs (pies cut by the inner face).
  double from = lo;
  for (size_t i = 0; i < sections_.size(); ++i) {
    double to = i + 1 == sections_.size() ? hi : std::clamp(sections_[i].end, from, hi);
    if (to > from) {
      c->Brush->Style = vcl::bsSolid;
      c->Brush->Color = sections_[i].color;
      c->Pen->Style = vcl::psClear;
      TPoint a = Polar(cx, cy, radius, degOf(to)), b = Polar(cx, cy, radius, degOf(from));
      // Pie goes counterclockwise from its first radial to its second.
      c->Pie(int(cx - radius), int(cy - radius), int(cx + radius) + 1, int(cy + radius) + 1, a.x, a.y, b.x, b.y);
      c->Pen->Style = vcl::psSolid;
    }
    from = to;
  }
  double face = radius - 8;
  c->Brush->Color = Color;
  c->Pen->Style = vcl::psClear;
  c->Ellipse(int(cx - face), int(cy - face), int(cx + face) + 1, int(cy + face) + 1);
  c->Pen->Style = vcl::psSolid;
  // Ticks and their labels.
  c->Pen->Color = TickColor;
  c->Pen->Width = 1;
  c->Font->Assign(Font);
  c->Font->Color = TickColor;
  c->Brush->Style = vcl::bsClear;
  int majors = std::max(2, TickMajorCount.get()), minors = std::max(0, TickMinorCount.get());
  int steps = (majors - 1) * (minors + 1);
  for (int i = 0; i <= steps; ++i) {
    double v = lo + (hi - lo) * i / steps;
    bool major = i % (minors + 1) == 0;
    double d = degOf(v);
    TPoint a = Polar(cx, cy, radius, d), b = Polar(cx, cy, radius - (major ? 10 : 5), d);
    c->MoveTo(a.x, a.y);
    c->LineTo(b.x, b.y);
    if (major && TickLabelsVisible) {
      TPoint t = Polar(cx, cy, radius - 20, d);
      detail::CenteredText(c, t.x, t.y, detail::FormatValue(v, TickLabelPrecision));
    }
  }
  if (!Label1Text->empty()) detail::CenteredText(c, int(cx), int(cy - radius / 3), Label1Text);
  if (!Label2Text->empty()) detail::CenteredText(c, int(cx), int(cy + radius / 3), Label2Text);
  // The pointer: a narrow triangle from the hub.
  double d = degOf(pos_);
  TPoint tip = Polar(cx, cy, radius - 6, d), l = Polar(cx, cy, 4, d + 90), rr = Polar(cx, cy, 4, d - 90);
  TPoint pts[] = {tip, l, rr};
  c->Brush->Style = vcl::bsSolid;
  c->Brush->Color = PointerColor;
  c->Pen->Color = PointerColor;
  c->Polygon(pts);
  c->Ellipse(int(cx - 5), int(cy - 5), int(cx + 6), int(cy + 6));
}

// --- TiCompass -------------------------------------------------------------------------------

TiCompass::TiCompass(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Pointer1Position([this] { return p1_; },
                       [this](const double& v) {
                         p1_ = v;
                         Invalidate();
                       }),
      Pointer2Position([this] { return p2_; },
                       [this](const double& v) {
                         p2_ = v;
                         Invalidate();
                       }),
      CenterDisplayValue([this] { return centre_; },
                         [this](const double& v) {
                           centre_ = v;
                           Invalidate();
                         }) {
  TabStop = false;
  SetBounds(0, 0, 120, 120);
}

void TiCompass::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  double radius = std::min(r.Width(), r.Height()) / 2.0 - 2;
  c->Brush->Style = vcl::bsSolid;
  c->Brush->Color = InnerColor;
  c->Pen->Color = ScaleColor;
  c->Ellipse(int(cx - radius), int(cy - radius), int(cx + radius) + 1, int(cy + radius) + 1);
  // 36 ticks, longer every 30 degrees; N E S W inside.
  for (int i = 0; i < 36; ++i) {
    double d = 90 - i * 10.0;
    TPoint a = Polar(cx, cy, radius, d), b = Polar(cx, cy, radius - (i % 3 == 0 ? 8 : 4), d);
    c->MoveTo(a.x, a.y);
    c->LineTo(b.x, b.y);
  }
  c->Font->Assign(Font);
  c->Font->Color = TextColor;
  c->Brush->Style = vcl::bsClear;
  const char* card[] = {"N", "E", "S", "W"};
  for (int i = 0; i < 4; ++i) {
    TPoint p = Polar(cx, cy, radius - 16, 90 - i * 90.0);
    int dy = i == 0 ? LabelMarginTop.get() : i == 2 ? -LabelMarginBottom.get() : 0;
    detail::CenteredText(c, p.x, p.y + dy, card[i]);
  }
  auto pointer = [&](double bearing, TColor colour) {
    double d = 90 - bearing;
    TPoint tip = Polar(cx, cy, radius - 6, d), l = Polar(cx, cy, radius * 0.45, d + 8), rr = Polar(cx, cy, radius * 0.45, d - 8);
    TPoint pts[] = {tip, l, rr};
    c->Brush->Style = vcl::bsSolid;
    c->Brush->Color = colour;
    c->Pen->Color = colour;
    c->Polygon(pts);
  };
  if (Pointer2Visible) pointer(p2_, Pointer2Color);
  pointer(p1_, Pointer1Color);
  c->Brush->Style = vcl::bsClear;
  detail::CenteredText(c, int(cx), int(cy), detail::FormatValue(centre_, CenterDisplayPrecision) + CenterDisplayUnits.get());
}

// --- TiRotationDisplay -------------------------------------------------------------------

TiRotationDisplay::TiRotationDisplay(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      picture_(std::make_unique<vcl::TBitmap>()),
      Position([this] { return pos_; },
               [this](const double& v) {
                 pos_ = v;
                 Invalidate();
               }),
      Picture(picture_.get()) {
  TabStop = false;
  SetBounds(0, 0, 64, 64);
  picture_->OnChange = [this](vcl::TObject*) { Invalidate(); };
}

TiRotationDisplay::~TiRotationDisplay() { picture_->OnChange = nullptr; }

void TiRotationDisplay::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  double a = pos_ * detail::kPi / 180.0;
  if (picture_->Empty()) {
    double len = std::min(r.Width(), r.Height()) / 2.0 - 2;
    double d = 90 - pos_;
    TPoint tip = Polar(cx, cy, len, d), tail = Polar(cx, cy, len, d + 180);
    c->Pen->Color = ArrowColor;
    c->Pen->Width = 2;
    c->MoveTo(tail.x, tail.y);
    c->LineTo(tip.x, tip.y);
    TPoint head[] = {tip, Polar(cx, cy, len * 0.55, d + 12), Polar(cx, cy, len * 0.55, d - 12)};
    c->Brush->Style = vcl::bsSolid;
    c->Brush->Color = ArrowColor;
    c->Polygon(head);
    c->Pen->Width = 1;
    return;
  }
  // Each pixel of the control takes the picture's pixel turned back.
  vcl::TBitmap* p = picture_.get();
  int pw = p->Width, ph = p->Height;
  COLORREF key = vcl::ColorToRGB(p->Canvas->Pixels[0][ph - 1]);
  double ca = std::cos(a), sa = std::sin(a);
  HDC dst = c->Handle;
  HDC src = p->Canvas->Handle;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      double dx = x - cx, dy = y - cy;
      int sx = static_cast<int>(std::floor(dx * ca + dy * sa + pw / 2.0));
      int sy = static_cast<int>(std::floor(-dx * sa + dy * ca + ph / 2.0));
      if (sx < 0 || sy < 0 || sx >= pw || sy >= ph) continue;
      COLORREF v = GetPixel(src, sx, sy);
      if (v != key) SetPixel(dst, x, y, v);
    }
}

}  // namespace kovren::instruments
