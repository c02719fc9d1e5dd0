// Push buttons: TButton and TBitBtn (a button with a glyph).
//
// OnClick fires for the user's click (mouse, Space, Enter on the focused
// button, Enter anywhere on the form for the Default button, Esc for the
// Cancel button) and for Click(); a ModalResult other than mrNone is given
// to the form first, which ends a modal form.
#pragma once

#include <memory>

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TBitmap;

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  ~TButton() override;
  ComputedProperty<bool> Default;
  Property<bool> Cancel{false};
  Property<int> ModalResult{0};
  void Click() override;

 protected:
  void TextChanged() override;
  int CaptionRoom() const override;
  bool default_ = false;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButton {
  std::unique_ptr<TBitmap> glyph_;  // first: Glyph points to it

 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  // The picture; its bottom-left pixel's colour is transparent. With
  // NumGlyphs > 1 the bitmap holds the states side by side; the first is
  // shown.
  ObjectProperty<TBitmap> Glyph;
  ComputedProperty<int> NumGlyphs;
  ComputedProperty<TBitBtnKind> Kind;
  ComputedProperty<TButtonLayout> Layout;
  Property<int> Spacing{4};
  Property<int> Margin{-1};

 private:
  void updateGlyph();
  int numGlyphs_ = 1;
  TBitBtnKind kind_ = bkCustom;
  TButtonLayout layout_ = blGlyphLeft;
};

}  // namespace kovren::vcl
