#include "platform/instruments/TiSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/instruments/Instrument_p.h"
#include "platform/vcl/Messages.h"

namespace kovren::instruments {

using detail::Polar;
using vcl::TPoint;
using vcl::TRect;

// --- the position model ------------------------------------------------------------------

TiPositionComponent::TiPositionComponent(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Position([this] { return pos_; }, [this](const double& v) { setPosition(v, false); }),
      PositionMin([this] { return min_; },
                  [this](const double& v) {
                    min_ = v;
                    if (max_ < min_) max_ = min_;
                    setPosition(pos_, false);
                    Invalidate();
                  }),
      PositionMax([this] { return max_; },
                  [this](const double& v) {
                    max_ = v;
                    if (min_ > max_) min_ = max_;
                    setPosition(pos_, false);
                    Invalidate();
                  }) {
  TabStop = true;
  Color = vcl::clBtnFace;
}

double TiPositionComponent::fraction() const { return max_ > min_ ? (pos_ - min_) / (max_ - min_) : 0.0; }

void TiPositionComponent::setPosition(double v, bool user) {
  v = std::clamp(v, min_, max_);
  if (v == pos_) return;
  pos_ = v;
  Invalidate();
  if (OnPositionChange) OnPositionChange(this);
  if (user && OnPositionChangeUser) OnPositionChangeUser(this);
}

void TiPositionComponent::SetPositionByUser(double Value) { setPosition(Value, true); }

bool TiPositionComponent::DoKeyDown(WORD& Key, vcl::TShiftState Shift) {
  if (vcl::TCustomControl::DoKeyDown(Key, Shift)) return true;
  if (ReadOnly) return false;
  switch (Key) {
    case VK_UP:
    case VK_RIGHT: setPosition(pos_ + KeyArrowStepSize, true); return true;
    case VK_DOWN:
    case VK_LEFT: setPosition(pos_ - KeyArrowStepSize, true); return true;
    case VK_PRIOR: setPosition(pos_ + KeyPageStepSize, true); return true;
    case VK_NEXT: setPosition(pos_ - KeyPageStepSize, true); return true;
    case VK_HOME: setPosition(min_, true); return true;
    case VK_END: setPosition(max_, true); return true;
    default: return false;
  }
}

bool TiPositionComponent::DoKeyUp(WORD& Key, vcl::TShiftState Shift) {
  bool used = vcl::TCustomControl::DoKeyUp(Key, Shift);
  if (!used && !ReadOnly && Key >= VK_PRIOR && Key <= VK_DOWN && OnPositionChangeFinished)
    OnPositionChangeFinished(this);
  return used;
}

bool TiPositionComponent::DoMouseWheel(vcl::TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (vcl::TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (ReadOnly) return false;
  setPosition(pos_ + (WheelDelta > 0 ? 1 : -1) * MouseWheelStepSize, true);
  if (OnPositionChangeFinished) OnPositionChangeFinished(this);
  return true;
}

void TiPositionComponent::DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::DoMouseDown(Button, Shift, X, Y);
  if (Button != vcl::mbLeft || ReadOnly) return;
  dragging_ = true;
  setPosition(PositionAt(X, Y), true);
}

void TiPositionComponent::DoMouseMove(vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::DoMouseMove(Shift, X, Y);
  if (dragging_) setPosition(PositionAt(X, Y), true);
}

void TiPositionComponent::DoMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  bool was = dragging_;
  dragging_ = false;
  vcl::TCustomControl::DoMouseUp(Button, Shift, X, Y);
  if (was && OnPositionChangeFinished) OnPositionChangeFinished(this);
}

// --- TiSlider ----------------------------------------------------------------------------

TiSlider::TiSlider(TComponent* AOwner)
    : TiPositionComponent(AOwner),
      labels_(std::make_unique<vcl::TStringList>()),
      Orientation([this] { return orientation_; },
                  [this](const TiOrientation& v) {
                    orientation_ = v;
                    Invalidate();
                  }),
      Labels(labels_.get()) {
  SetBounds(0, 0, 150, 40);
  static_cast<vcl::TStringList*>(labels_.get())->OnChange = [this](vcl::TObject*) { Invalidate(); };
}

TiSlider::~TiSlider() { static_cast<vcl::TStringList*>(labels_.get())->OnChange = nullptr; }

TRect TiSlider::track() const {
  TRect c = ClientRect;
  // The pointer is 10 pixels long along the track; the scale or the labels
  // take the far side.
  if (orientation_ == ioHorizontal) return TRect(c.Left + 8, c.Top + 6, c.Right - 8, c.Top + 12);
  return TRect(c.Left + 6, c.Top + 8, c.Left + 12, c.Bottom - 8);
}

double TiSlider::PositionAt(int X, int Y) const {
  TRect t = track();
  double f = orientation_ == ioHorizontal ? double(X - t.Left) / std::max(1, t.Width())
                                          : double(t.Bottom - Y) / std::max(1, t.Height());
  double v = min_ + std::clamp(f, 0.0, 1.0) * (max_ - min_);
  // Labelled positions and whole-number scales snap.
  if (labels_->Count > 0 || (max_ - min_) >= 1) v = std::round(v);
  return ClickMovesPointer ? v : (v > pos_ ? pos_ + KeyPageStepSize : pos_ - KeyPageStepSize);
}

void TiSlider::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect t = track();
  c->Brush->Color = TrackColor;
  c->Brush->Style = vcl::bsSolid;
  c->FillRect(t);
  detail::Frame(c, t, false);
  bool horiz = orientation_ == ioHorizontal;
  auto at = [&](double f) {
    return horiz ? t.Left + static_cast<int>(std::lround(f * t.Width()))
                 : t.Bottom - static_cast<int>(std::lround(f * t.Height()));
  };
  c->Font->Assign(Font);
  c->Brush->Style = vcl::bsClear;
  c->Pen->Color = Font->Color;
  int n = labels_->Count;
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      double f = n > 1 ? double(i) / (n - 1) : 0.0;
      int p = at(f);
      if (horiz)
        detail::CenteredText(c, p, t.Bottom + 14, labels_->Strings[i]);
      else
        c->TextOut(t.Right + 10, p - c->TextHeight("0") / 2, labels_->Strings[i]);
    }
  } else if (ScaleVisible && TickMajorCount > 1) {
    int majors = TickMajorCount, minors = std::max(0, TickMinorCount.get());
    int steps = (majors - 1) * (minors + 1);
    for (int i = 0; i <= steps; ++i) {
      int p = at(double(i) / steps);
      int len = i % (minors + 1) == 0 ? 8 : 4;
      if (horiz) {
        c->MoveTo(p, t.Bottom + 3);
        c->LineTo(p, t.Bottom + 3 + len);
      } else {
        c->MoveTo(t.Right + 3, p);
        c->LineTo(t.Right + 3 + len, p);
      }
    }
  }
  // The pointer: a raised block across the track.
  int p = at(fraction());
  TRect ptr = horiz ? TRect(p - 5, t.Top - 5, p + 6, t.Bottom + 5) : TRect(t.Left - 5, p - 5, t.Right + 5, p + 6);
  c->Brush->Style = vcl::bsSolid;
  c->Brush->Color = PointerColor;
  c->FillRect(ptr);
  detail::Frame(c, ptr, true);
}

// --- TiKnob --------------------------------------------------------------------------------

TiKnob::TiKnob(TComponent* AOwner) : TiPositionComponent(AOwner) { SetBounds(0, 0, 80, 80); }

double TiKnob::PositionAt(int X, int Y) const {
  TRect r = ClientRect;
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  double angle = std::atan2(cy - Y, X - cx) * 180.0 / detail::kPi;  // counterclockwise from 3 o'clock
  // Degrees turned clockwise from the start, in [0, 360).
  double turned = std::fmod(RotationStartDegrees - angle + 720.0, 360.0);
  double range = RotationMaxDegrees;
  if (range <= 360.0) {
    if (turned > range) turned = turned - range < 360.0 - turned ? range : 0.0;
    return min_ + turned / range * (max_ - min_);
  }
  // A knob that turns more than once: follow the pointer from where it is.
  double current = fraction() * range;
  double base = current - std::fmod(current, 360.0);
  double candidate = base + turned;
  if (candidate - current > 180) candidate -= 360;
  if (current - candidate > 180) candidate += 360;
  return min_ + std::clamp(candidate, 0.0, range) / range * (max_ - min_);
}

void TiKnob::Paint() {
  vcl::TCanvas* c = Canvas;
  TRect r = ClientRect;
  int size = std::min(r.Width(), r.Height());
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  double outer = size / 2.0 - 2, knob = outer - 8;
  // Ticks around the knob.
  c->Pen->Color = Font->Color;
  c->Pen->Width = 1;
  int majors = std::max(2, TickMajorCount.get());
  double span = std::min(360.0, RotationMaxDegrees.get());
  for (int i = 0; i < majors; ++i) {
    double deg = RotationStartDegrees - span * i / (span >= 360.0 ? majors : majors - 1);
    c->MoveTo(Polar(cx, cy, knob + 2, deg).x, Polar(cx, cy, knob + 2, deg).y);
    TPoint e = Polar(cx, cy, outer, deg);
    c->LineTo(e.x, e.y);
  }
  // The knob and its indicator line.
  c->Brush->Style = vcl::bsSolid;
  c->Brush->Color = KnobColor;
  c->Pen->Color = vcl::clBtnShadow;
  c->Ellipse(int(cx - knob), int(cy - knob), int(cx + knob) + 1, int(cy + knob) + 1);
  double deg = RotationStartDegrees - fraction() * RotationMaxDegrees;
  c->Pen->Color = IndicatorColor;
  c->Pen->Width = 3;
  TPoint a = Polar(cx, cy, knob * 0.25, deg), b = Polar(cx, cy, knob - 3, deg);
  c->MoveTo(a.x, a.y);
  c->LineTo(b.x, b.y);
  c->Pen->Width = 1;
  if (PositionDisplayVisible) {
    c->Font->Assign(Font);
    c->Brush->Style = vcl::bsClear;
    detail::CenteredText(c, int(cx), int(cy + knob / 2),
                         detail::FormatValue(pos_, PositionDisplayPrecision) + PositionDisplayUnits.get());
  }
}

}  // namespace kovren::instruments
