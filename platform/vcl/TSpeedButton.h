// Tool buttons: TSpeedButton (free standing) and TToolBar with its
// TToolButtons, laid out left to right (wrapping when Wrapable) at
// ButtonWidth x ButtonHeight, pictures from the bar's Images.
//
// TSpeedButton: with a GroupIndex, a click puts the button down and the
// other buttons of the group on the same parent up; a down button goes up
// on a click only with AllowAllUp. Down set from code follows the same
// rules and fires nothing. Without a GroupIndex a button is never down.
// TToolButton: a tbsCheck button toggles Down on a click (Grouped buttons
// next to each other act as a group).
#pragma once

#include <memory>

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {

class TBitmap;
class TImageList;

class TSpeedButton : public TControl {
  std::unique_ptr<TBitmap> glyph_;  // first: Glyph points to it

 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  ComputedProperty<bool> Down;
  ComputedProperty<int> GroupIndex;
  ComputedProperty<bool> AllowAllUp;
  ComputedProperty<bool> Flat;
  // The picture; its bottom-left pixel's colour is transparent. With
  // NumGlyphs > 1 the bitmap holds up, disabled, down... side by side.
  ObjectProperty<TBitmap> Glyph;
  ComputedProperty<int> NumGlyphs;
  void Click() override;

 protected:
  void TextChanged() override;
  int CaptionRoom() const override;

 private:
  void setDown(bool v);
  void updateLook();
  bool down_ = false;
  int group_ = 0;
  bool allowAllUp_ = false;
  int numGlyphs_ = 1;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar;

class TToolButton : public TControl {
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  ComputedProperty<bool> Down;
  ComputedProperty<TToolButtonStyle> Style;
  ComputedProperty<bool> Grouped;
  ComputedProperty<bool> AllowAllUp;
  ComputedProperty<int> ImageIndex;
  ComputedProperty<bool> Marked;
  ComputedProperty<bool> Indeterminate;
  ComputedProperty<bool> Wrap;
  Property<TPopupMenu*> DropdownMenu{nullptr};
  // Its position among the bar's buttons.
  ComputedProperty<int> Index;
  void Click() override;

 protected:
  void TextChanged() override;
  int CaptionRoom() const override;

 private:
  friend class TToolBar;
  void setDown(bool v);
  void updateLook();
  TToolBar* bar() const;
  bool down_ = false;
  TToolButtonStyle style_ = tbsButton;
  bool grouped_ = false;
  bool allowAllUp_ = false;
  int imageIndex_ = -1;
  bool marked_ = false;
  bool indeterminate_ = false;
  bool wrap_ = false;
};

class TToolBar : public TCustomControl {
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  ComputedProperty<int> ButtonWidth;
  ComputedProperty<int> ButtonHeight;
  ComputedProperty<TImageList*> Images;
  ComputedProperty<bool> ShowCaptions;
  ComputedProperty<bool> Flat;
  ComputedProperty<bool> Wrapable;
  ComputedProperty<int> Indent;
  ComputedProperty<int> ButtonCount;
  IndexedProperty<TToolButton*, int> Buttons;

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;

 private:
  friend class TToolButton;
  std::vector<TToolButton*> buttons() const;
  void refreshButtons();
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  TImageList* images_ = nullptr;
  bool showCaptions_ = false;
  bool flat_ = true;
  bool wrapable_ = true;
  int indent_ = 0;
};

}  // namespace kovren::vcl
