#include "platform/instruments/TiKeyBoard.h"

#include <algorithm>

#include "platform/instruments/Instrument_p.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"

namespace kovren::instruments {

using vcl::TRect;

namespace {

std::vector<std::vector<TiKey>> NumericPad() {
  return {
      {{"Left", VK_LEFT, 1}, {"Up", VK_UP, 1}, {"Down", VK_DOWN, 1}, {"Right", VK_RIGHT, 1}},
      {{"7", VK_NUMPAD7, 1}, {"8", VK_NUMPAD8, 1}, {"9", VK_NUMPAD9, 1}, {"Bksp", VK_BACK, 1}},
      {{"4", VK_NUMPAD4, 1}, {"5", VK_NUMPAD5, 1}, {"6", VK_NUMPAD6, 1}, {"Enter", VK_RETURN, 1}},
      {{"1", VK_NUMPAD1, 1}, {"2", VK_NUMPAD2, 1}, {"3", VK_NUMPAD3, 1}},
      {{"0", VK_NUMPAD0, 2}, {".", VK_OEM_PERIOD, 1}},
  };
}

// The numeric pad with Tab, the hemisphere key and left/right in its top row.
std::vector<std::vector<TiKey>> PositionPad() {
  std::vector<std::vector<TiKey>> rows = NumericPad();
  rows[0] = {{"Tab", VK_TAB, 1}, {"NSEW", VK_UP, 1}, {"Left", VK_LEFT, 1}, {"Right", VK_RIGHT, 1}};
  return rows;
}

}  // namespace

TiKeyBoard::TiKeyBoard(TComponent* AOwner)
    : vcl::TCustomControl(AOwner),
      Layout([this] { return layout_; },
             [this](const TiKeyBoardLayout& v) {
               layout_ = v;
               if (v == klNumericPad) rows_ = NumericPad();
               if (v == klPositionPad) rows_ = PositionPad();
               Invalidate();
             }),
      rows_(NumericPad()) {
  // The keyboard leaves the focus where it is.
  TabStop = false;
  SetBounds(0, 0, 160, 150);
}

void TiKeyBoard::SetKeys(const std::vector<std::vector<TiKey>>& Rows) {
  rows_ = Rows;
  layout_ = klCustom;
  Invalidate();
}

std::vector<TiKeyBoard::Placed> TiKeyBoard::placed() const {
  std::vector<Placed> out;
  TRect r = ClientRect;
  int nRows = static_cast<int>(rows_.size());
  int units = 1;
  for (const auto& row : rows_) {
    int u = 0;
    for (const TiKey& k : row) u += std::max(1, k.Width);
    units = std::max(units, u);
  }
  for (int y = 0; y < nRows; ++y) {
    int x = 0;
    for (const TiKey& k : rows_[static_cast<size_t>(y)]) {
      int w = std::max(1, k.Width);
      TRect cell(r.Left + r.Width() * x / units, r.Top + r.Height() * y / std::max(1, nRows),
                 r.Left + r.Width() * (x + w) / units, r.Top + r.Height() * (y + 1) / std::max(1, nRows));
      out.push_back(Placed{k, cell});
      x += w;
    }
  }
  return out;
}

WORD TiKeyBoard::KeyAt(int X, int Y) const {
  for (const Placed& p : placed())
    if (p.rect.Contains(vcl::TPoint(X, Y))) return p.key.Key;
  return 0;
}

void TiKeyBoard::PressKey(WORD Key) {
  HWND target = TargetHandle;
  if (!target) target = GetFocus();
  if (!target)
    if (vcl::TForm* f = vcl::GetParentForm(this))
      if (vcl::TWinControl* c = f->ActiveControl) target = c->Handle;
  if (target) {
    win::SendMessage(target, WM_KEYDOWN, Key, 0);
    win::SendMessage(target, WM_KEYUP, Key, 0);
  }
  if (OnKeyClick) OnKeyClick(this, Key);
}

void TiKeyBoard::DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::DoMouseDown(Button, Shift, X, Y);
  if (Button != vcl::mbLeft) return;
  pressed_ = KeyAt(X, Y);
  Invalidate();
}

void TiKeyBoard::DoMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  WORD k = pressed_;
  pressed_ = 0;
  Invalidate();
  if (Button == vcl::mbLeft && k && KeyAt(X, Y) == k) PressKey(k);
  vcl::TCustomControl::DoMouseUp(Button, Shift, X, Y);
}

void TiKeyBoard::Paint() {
  vcl::TCanvas* c = Canvas;
  c->Font->Assign(Font);
  for (const Placed& p : placed()) {
    TRect k(p.rect.Left + 1, p.rect.Top + 1, p.rect.Right - 1, p.rect.Bottom - 1);
    c->Brush->Style = vcl::bsSolid;
    c->Brush->Color = vcl::clBtnFace;
    c->FillRect(k);
    detail::Frame(c, k, p.key.Key != pressed_);
    c->Brush->Style = vcl::bsClear;
    detail::CenteredText(c, (k.Left + k.Right) / 2, (k.Top + k.Bottom) / 2, p.key.Caption);
  }
}

}  // namespace kovren::instruments
