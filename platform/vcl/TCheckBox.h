// Check boxes and radio buttons.
//
// TCheckBox: setting Checked (or State) from code to a new value fires
// OnClick, as the user's click does (the VCL's rule). TRadioButton: being
// checked, from code or by a click, unchecks the other radio buttons of
// the same parent and fires OnClick; unchecking fires nothing. TRadioGroup:
// a box of radio buttons made from Items; ItemIndex from code checks that
// button, which fires OnClick too.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/TStrings.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight { taLeftOf, taRightOf };

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  ComputedProperty<bool> Checked;
  ComputedProperty<TCheckBoxState> State;
  ComputedProperty<bool> AllowGrayed;
  // taRightJustify: the caption right of the box (the default).
  ComputedProperty<TAlignment> Alignment;

 protected:
  void TextChanged() override;
  int CaptionRoom() const override;

 private:
  void setState(TCheckBoxState s);
  TCheckBoxState state_ = cbUnchecked;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  ComputedProperty<bool> Checked;

 protected:
  void TextChanged() override;
  int CaptionRoom() const override;

 private:
  friend class TRadioGroup;
  void setChecked(bool v, bool click);
  bool checked_ = false;
};

class TRadioGroup : public TWinControl {
  std::unique_ptr<TStrings> items_;  // first: Items points to it

 public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;
  ObjectProperty<TStrings> Items;
  // -1: none checked.
  ComputedProperty<int> ItemIndex;
  ComputedProperty<int> Columns;
  // The buttons made from Items (in item order).
  TRadioButton* Buttons(int Index) const;

 protected:
  void TextChanged() override;
  void Resize() override;
  void FontChanged() override;

 private:
  void rebuild();
  void arrange();
  void buttonClicked(TRadioButton* b);
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

}  // namespace kovren::vcl
