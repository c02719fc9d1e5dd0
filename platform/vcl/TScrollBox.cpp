#include "platform/vcl/TScrollBox.h"

#include <algorithm>

#include "platform/vcl/TBrush.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/WinUser.h"

namespace kovren::vcl {

namespace {
int BarWidth() { return std::max(1, GetSystemMetrics(SM_CXVSCROLL)); }
constexpr int kMinimumThumb = 12;
}  // namespace

bool TControlScrollBar::IsScrollBarVisible() const { return Visible && range_ > box_.ClientHeight; }

void TControlScrollBar::SetPosition(int v) {
  const int clamped = std::clamp(v, 0, box_.MaxPosition());
  if (clamped == position_) return;
  const int old = position_;
  position_ = clamped;
  box_.Scrolled(old, clamped);
}

void TControlScrollBar::SetRange(int v) {
  range_ = std::max(0, v);
  SetPosition(position_);
  box_.Invalidate();
}

TScrollBox::TScrollBox(TComponent* AOwner)
    : TCustomControl(AOwner),
      VertScrollBar(&bar_),
      BorderStyle([this] { return border_; },
                  [this](const TBorderStyle& v) {
                    border_ = v;
                    Invalidate();
                  }),
      bar_(*this) {}

TScrollBox::~TScrollBox() = default;

int TScrollBox::MaxPosition() const { return std::max(0, bar_.range_ - ClientHeight); }

void TScrollBox::Scrolled(int oldPosition, int newPosition) {
  for (TControl* c : children_) c->Top = c->Top + (oldPosition - newPosition);
  Invalidate();
}

void TScrollBox::Resize() {
  bar_.SetPosition(bar_.position_);
  TCustomControl::Resize();
}

void TScrollBox::Thumb(int& top, int& height) const {
  const int h = ClientHeight, range = std::max(1, bar_.range_);
  height = std::max(kMinimumThumb, static_cast<int>(static_cast<int64_t>(h) * h / range));
  height = std::min(height, h);
  const int travel = h - height, max = std::max(1, MaxPosition());
  top = static_cast<int>(static_cast<int64_t>(travel) * bar_.position_ / max);
}

void TScrollBox::Paint() {
  if (!bar_.IsScrollBarVisible()) return;
  TCanvas* c = Canvas;
  const int w = BarWidth(), x = ClientWidth - w;
  c->Brush->Color = clScrollBar;
  c->FillRect(TRect{x, 0, ClientWidth, ClientHeight});
  int top = 0, height = 0;
  Thumb(top, height);
  c->Brush->Color = clBtnShadow;
  c->FillRect(TRect{x + 2, top, ClientWidth - 2, top + height});
}

void TScrollBox::DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::DoMouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !bar_.IsScrollBarVisible() || X < ClientWidth - BarWidth()) return;
  int top = 0, height = 0;
  Thumb(top, height);
  if (Y < top)
    bar_.SetPosition(bar_.position_ - ClientHeight);
  else if (Y >= top + height)
    bar_.SetPosition(bar_.position_ + ClientHeight);
  else
    dragOffset_ = Y - top;
}

void TScrollBox::DoMouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::DoMouseMove(Shift, X, Y);
  if (dragOffset_ < 0 || !bar_.Tracking) return;
  int top = 0, height = 0;
  Thumb(top, height);
  const int travel = std::max(1, ClientHeight - height);
  bar_.SetPosition(static_cast<int>(static_cast<int64_t>(Y - dragOffset_) * MaxPosition() / travel));
}

void TScrollBox::DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::DoMouseUp(Button, Shift, X, Y);
  if (dragOffset_ >= 0 && !bar_.Tracking) {
    int top = 0, height = 0;
    Thumb(top, height);
    const int travel = std::max(1, ClientHeight - height);
    bar_.SetPosition(static_cast<int>(static_cast<int64_t>(Y - dragOffset_) * MaxPosition() / travel));
  }
  dragOffset_ = -1;
}

}  // namespace kovren::vcl
