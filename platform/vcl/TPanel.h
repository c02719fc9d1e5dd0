// TPanel: a raised (or lowered) container with a centred caption, drawn
// through its canvas as Windows draws it: the outer bevel, the border in
// the panel's colour, the inner bevel, then the caption.
#pragma once

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  ComputedProperty<TBevelCut> BevelOuter;
  ComputedProperty<TBevelCut> BevelInner;
  ComputedProperty<int> BevelWidth;
  ComputedProperty<int> BorderWidth;
  ComputedProperty<TBorderStyle> BorderStyle;  // bsNone or bsSingle
  ComputedProperty<TAlignment> Alignment;
  ComputedProperty<TVerticalAlignment> VerticalAlignment;
  Property<bool> FullRepaint{true};

 protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }

 private:
  TBevelCut outer_ = bvRaised;
  TBevelCut inner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle border_ = bsNone;
  TAlignment alignment_ = taCenter;
  TVerticalAlignment valign_ = taVerticalCenter;
};

// Draws the sides of Rect in TopColor (top, left) and BottomColor (bottom,
// right) Width times, shrinking Rect by one pixel each time.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* AOwner);

 protected:
  void TextChanged() override;
};

}  // namespace kovren::vcl
