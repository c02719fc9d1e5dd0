// TScrollBox: a window control whose children scroll vertically. The
// vertical bar's Range is the height of the scrolled content and Position
// the content row at the top of the box; moving it moves every child. The
// bar is drawn at the right edge (SM_CXVSCROLL wide) while Range exceeds
// the box's height; clicking above or below its thumb scrolls a page,
// dragging the thumb follows the pointer (Tracking). The box has no
// horizontal bar.
#pragma once

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {

class TScrollBox;

class TControlScrollBar {
 public:
  explicit TControlScrollBar(TScrollBox& box) : box_(box) {}
  // Kept within 0 .. max(0, Range - the box's client height).
  ComputedProperty<int> Position{[this] { return position_; }, [this](const int& v) { SetPosition(v); }};
  ComputedProperty<int> Range{[this] { return range_; }, [this](const int& v) { SetRange(v); }};
  Property<bool> Tracking{false};
  Property<bool> Visible{true};
  // Whether the bar shows (Visible and Range beyond the client height).
  bool IsScrollBarVisible() const;

 private:
  void SetPosition(int v);
  void SetRange(int v);
  friend class TScrollBox;
  TScrollBox& box_;
  int position_ = 0, range_ = 0;
};

class TScrollBox : public TCustomControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  ~TScrollBox() override;
  TControlScrollBar* const VertScrollBar;
  ComputedProperty<TBorderStyle> BorderStyle;

  // The content height the children can scroll through below the top.
  int MaxPosition() const;

 protected:
  void Paint() override;
  void Resize() override;
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseMove(TShiftState Shift, int X, int Y) override;
  void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class TControlScrollBar;
  // Moves the children by the change of position.
  void Scrolled(int oldPosition, int newPosition);
  // The thumb's top and height in pixels of the bar.
  void Thumb(int& top, int& height) const;
  TControlScrollBar bar_;
  TBorderStyle border_ = bsNone;
  int dragOffset_ = -1;
};

}  // namespace kovren::vcl
