// Text controls without input: TLabel (no window) and TStaticText (a
// window control). '&' marks an accelerator when ShowAccelChar ("&&" is a
// '&'); CR LF in the caption breaks the line. With AutoSize (TLabel's
// default) the control takes the size of its text when the text or font
// changes (a right-aligned label keeps its right edge).
#pragma once

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  ~TLabel() override;
  ComputedProperty<TAlignment> Alignment;
  ComputedProperty<TTextLayout> Layout;
  ComputedProperty<bool> WordWrap;
  ComputedProperty<bool> Transparent;
  ComputedProperty<bool> ShowAccelChar;
  Property<TWinControl*> FocusControl{nullptr};

 protected:
  void TextChanged() override;
  int CaptionRoom() const override;
  void FontChanged() override;
  void adjustBounds();

  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool transparent_ = false;
  bool showAccel_ = true;
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TStaticText : public TWinControl {
 public:
  explicit TStaticText(TComponent* AOwner);
  ComputedProperty<TAlignment> Alignment;
  ComputedProperty<TStaticBorderStyle> BorderStyle;
  ComputedProperty<bool> ShowAccelChar;
  Property<TWinControl*> FocusControl{nullptr};

 protected:
  void TextChanged() override;

 private:
  TAlignment alignment_ = taLeftJustify;
  TStaticBorderStyle border_ = sbsNone;
  bool showAccel_ = true;
};

}  // namespace kovren::vcl
