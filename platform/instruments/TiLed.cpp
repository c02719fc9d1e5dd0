#include "platform/instruments/TiLed.h"

#include <algorithm>
#include <cmath>

#include "platform/instruments/Instrument_p.h"

namespace kovren::instruments {

using detail::Polar;
using vcl::TPoint;
using vcl::TRect;

namespace {

TColor Darker(TColor c) {
  COLORREF r = vcl::ColorToRGB(c);
  return static_cast<TColor>(RGB(GetRValue(r) / 3, GetGValue(r) / 3, GetBValue(r) / 3));
}

void Lamp(vcl::TCanvas* c, const TRect& r, TiLedShape shape, TiArrowDirection dir, TColor fill) {
  c->Brush->Style = vcl::bsSolid;
  c->Brush->Color = fill;
  c->Pen->Color = vcl::clBtnShadow;
  c->Pen->Width = 1;
  switch (shape) {
    case lsRound:
      c->Ellipse(r);
      break;
    case lsRectangle:
      c->Rectangle(r);
      break;
    case lsArrow: {
      int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1, mx = (l + rr) / 2, my = (t + b) / 2;
      TPoint up[] = {TPoint(mx, t), TPoint(rr, b), TPoint(l, b)};
      TPoint down[] = {TPoint(l, t), TPoint(rr, t), TPoint(mx, b)};
      TPoint left[] = {TPoint(l, my), TPoint(rr, t), TPoint(rr, b)};
      TPoint right[] = {TPoint(l, t), TPoint(rr, my), TPoint(l, b)};
      switch (dir) {
        case adUp: c->Polygon(up); break;
        case adDown: c->Polygon(down); break;
        case adLeft: c->Polygon(left); break;
        case adRight: c->Polygon(right); break;
      }
      break;
    }
  }
}

}  // namespace

// --- TiLed -----------------------------------------------------------------------------------

TiLed::TiLed(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Active([this] { return active_; },
             [this](const bool& v) {
               if (v == active_) return;
               active_ = v;
               Invalidate();
             }) {
  TabStop = false;
  SetBounds(0, 0, 20, 20);
}

void TiLed::Paint() {
  TColor off = InactiveColor == vcl::clNone ? Darker(ActiveColor) : InactiveColor.get();
  Lamp(Canvas, ClientRect, Shape, ArrowDirection, active_ ? ActiveColor.get() : off);
}

// --- TiSwitchLed -----------------------------------------------------------------------------

TiSwitchLed::TiSwitchLed(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Active([this] { return active_; }, [this](const bool& v) { setActive(v, false); }) {
  TabStop = false;
  SetBounds(0, 0, 100, 24);
}

void TiSwitchLed::setActive(bool v, bool user) {
  if (v == active_) return;
  active_ = v;
  Invalidate();
  if (OnChange) OnChange(this);
  if (user && OnChangeUser) OnChangeUser(this);
}

void TiSwitchLed::Click() {
  setActive(!active_, true);
  vcl::TCustomControl::Click();
}

void TiSwitchLed::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  // A button face with the lamp at its left and the caption beside it.
  c->Brush->Color = Color;
  c->FillRect(r);
  detail::Frame(c, r, !active_);
  int s = std::max(4, r.Height() - 10);
  TRect lamp(r.Left + 5, r.Top + (r.Height() - s) / 2, r.Left + 5 + s, r.Top + (r.Height() - s) / 2 + s);
  Lamp(c, lamp, lsRound, adUp, active_ ? ActiveColor.get() : Darker(ActiveColor));
  c->Font->Assign(Font);
  c->Brush->Style = vcl::bsClear;
  c->TextOut(lamp.Right + 6, r.Top + (r.Height() - c->TextHeight("Ag")) / 2, Caption.get());
}

// --- TiLedSpiral --------------------------------------------------------------------------

TiLedSpiral::TiLedSpiral(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Position([this] { return pos_; },
               [this](const int& v) {
                 int n = std::max(1, LedCount.get());
                 pos_ = ((v % n) + n) % n;
                 Invalidate();
               }) {
  TabStop = false;
  SetBounds(0, 0, 40, 40);
}

void TiLedSpiral::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  int n = std::max(1, LedCount.get());
  double ring = std::min(r.Width(), r.Height()) / 2.0;
  double dot = std::max(2.0, ring * 0.22);
  for (int i = 0; i < n; ++i) {
    // Clockwise from the top, the lamps growing towards the lit one.
    TPoint p = Polar(cx, cy, ring - dot - 1, 90 - 360.0 * i / n);
    int age = (pos_ - i + n) % n;
    double sz = dot * (1.0 - 0.5 * age / n);
    c->Brush->Style = vcl::bsSolid;
    c->Brush->Color = i == pos_ ? ActiveColor.get() : InactiveColor.get();
    c->Pen->Style = vcl::psClear;
    c->Ellipse(int(p.x - sz), int(p.y - sz), int(p.x + sz) + 1, int(p.y + sz) + 1);
    c->Pen->Style = vcl::psSolid;
  }
}

// --- TiLedBar -------------------------------------------------------------------------------

TiLedBar::TiLedBar(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Position([this] { return pos_; },
               [this](const double& v) {
                 pos_ = std::clamp(v, PositionMin.get(), std::max(PositionMin.get(), PositionMax.get()));
                 Invalidate();
               }) {
  TabStop = false;
  SetBounds(0, 0, 150, 16);
}

void TiLedBar::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  int n = std::max(1, SegmentCount.get());
  double range = PositionMax - PositionMin;
  int lit = range > 0 ? static_cast<int>(std::lround((pos_ - PositionMin) / range * n)) : 0;
  int w = r.Width();
  for (int i = 0; i < n; ++i) {
    int x0 = r.Left + w * i / n, x1 = r.Left + w * (i + 1) / n - 1;
    c->Brush->Color = i < lit ? ActiveColor.get() : InactiveColor.get();
    c->FillRect(TRect(x0, r.Top + 1, std::max(x0 + 1, x1), r.Bottom - 1));
  }
}

}  // namespace kovren::instruments
