// Text input: TEdit (one line), TMaskEdit (one line through an edit mask,
// EditMask.h) and TMemo (several lines).
//
// Text from code and from typing fires OnChange, as in the VCL. A masked
// edit checks its text when the focus leaves it: a text that does not fill
// the mask raises EDBEditError (the standard box) and the focus stays.
#pragma once

#include <memory>

#include "platform/vcl/EditMask.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  ~TEdit() override;

  ComputedProperty<int> MaxLength;  // 0: no limit
  ComputedProperty<bool> ReadOnly;
  ComputedProperty<char> PasswordChar;
  ComputedProperty<TEditCharCase> CharCase;
  ComputedProperty<TBorderStyle> BorderStyle;  // bsNone or bsSingle
  ComputedProperty<TAlignment> Alignment;
  Property<bool> AutoSelect{true};
  ComputedProperty<int> SelStart;
  ComputedProperty<int> SelLength;
  ComputedProperty<std::string> SelText;
  ComputedProperty<bool> Modified;
  TNotifyEvent OnChange;

  void Clear() { Text = ""; }
  void SelectAll();
  void ClearSelection();

 protected:
  std::string GetText() const override;
  void SetText(const std::string& Value) override;
  virtual void Change();
  TEditCharCase charCase_ = ecNormal;
  bool converting_ = false;
};

class TMaskEdit : public TEdit {
 public:
  explicit TMaskEdit(TComponent* AOwner);
  // "mask;literals saved (1/0);blank character".
  ComputedProperty<std::string> EditMask;
  // The text as shown, blanks and literals included.
  ComputedProperty<std::string> EditText;
  bool IsMasked() const;
  // Raises EDBEditError when a required position is empty.
  void ValidateEdit();
  void DoExit() override;

 protected:
  std::string GetText() const override;
  void SetText(const std::string& Value) override;
};

class TMemo : public TWinControl {
  std::unique_ptr<TStrings> lines_;  // first: Lines points to it

 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  // The lines; a line break after the last line makes no extra line.
  ObjectProperty<TStrings> Lines;
  ComputedProperty<bool> ReadOnly;
  ComputedProperty<bool> WordWrap;
  ComputedProperty<TScrollStyle> ScrollBars;
  ComputedProperty<bool> WantReturns;
  ComputedProperty<bool> WantTabs;
  ComputedProperty<TAlignment> Alignment;
  Property<int> MaxLength{0};
  ComputedProperty<int> SelStart;
  ComputedProperty<int> SelLength;
  ComputedProperty<std::string> SelText;
  // X: column, Y: line of the caret.
  ComputedProperty<TPoint> CaretPos;
  ComputedProperty<bool> Modified;
  TNotifyEvent OnChange;

  void Clear() { Text = ""; }
  void SelectAll();

  void DefaultHandler(TMessage& Message) override;

 protected:
  std::string GetText() const override;
  void SetText(const std::string& Value) override;
};

}  // namespace kovren::vcl
