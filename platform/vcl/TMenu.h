// Menus: TMenuItem trees under a TMainMenu (a form's menu bar, set with
// TForm::Menu) or a TPopupMenu (shown by Popup, or by a right click on a
// control whose PopupMenu it is).
//
// A caption "-" is a separator; '&' marks the accelerator letter. A click
// runs Click: AutoCheck items toggle Checked, then OnClick fires. Setting
// Checked from code fires nothing; a checked RadioItem unchecks the items
// of its GroupIndex under the same parent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TComponent.h"
#include "platform/vcl/TControl.h"

namespace kovren::vcl {

class TImageList;

// Key (virtual key code in the low byte) with scShift, scCtrl, scAlt.
using TShortCut = WORD;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;
TShortCut ShortCut(WORD Key, TShiftState Shift);

class TMenuItem : public TComponent {
 public:
  struct Impl;

 private:
  std::unique_ptr<Impl> m_;  // first: the properties below use it

 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  ComputedProperty<std::string> Caption;
  ComputedProperty<bool> Checked;
  ComputedProperty<bool> Enabled;
  ComputedProperty<bool> Visible;
  ComputedProperty<bool> RadioItem;
  ComputedProperty<bool> Default;
  ComputedProperty<bool> AutoCheck;
  ComputedProperty<int> GroupIndex;
  ComputedProperty<TShortCut> ShortCut;
  Property<std::string> Hint;
  Property<int> ImageIndex{-1};
  ComputedProperty<int> Count;
  IndexedProperty<TMenuItem*, int> Items;
  ComputedProperty<TMenuItem*> Parent;
  ComputedProperty<int> MenuIndex;
  TNotifyEvent OnClick;

  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  void Clear();
  int IndexOf(TMenuItem* Item) const;
  // The child with this caption ('&' ignored, without regard to case).
  TMenuItem* Find(const std::string& ACaption) const;
  virtual void Click();

  Impl* impl() const { return m_.get(); }
};

class TMenu : public TComponent {
  std::unique_ptr<TMenuItem> items_;  // first: Items points to it

 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  // The root item; its children are the menu's entries.
  TMenuItem* const Items;
  Property<TImageList*> Images{nullptr};
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  Property<bool> AutoPopup{true};
  // The control that was right-clicked.
  Property<TComponent*> PopupComponent{nullptr};
  TNotifyEvent OnPopup;
  // Shows the menu at the screen point and returns when it closes (in a
  // headless session it opens and returns at once).
  virtual void Popup(int X, int Y);
};

}  // namespace kovren::vcl
