// Lists: TComboBox (drop-down list or editable), TListBox and
// TCheckListBox (a list box with a check box per item).
//
// Events follow the VCL: ItemIndex set from code fires nothing; the user's
// choice fires OnClick, then OnSelect (OnChange when there is no OnSelect)
// for a combo box, OnClick for a list box; typing into an editable combo
// box fires OnChange. With Sorted the items are kept in order
// (case-insensitive) and Add returns where an item went. Items->Objects
// holds a pointer (or a number cast to one) per item.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TBitmap;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
  std::unique_ptr<TStrings> items_;  // first: Items points to it

 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  ObjectProperty<TStrings> Items;
  ComputedProperty<int> ItemIndex;
  ComputedProperty<TComboBoxStyle> Style;
  ComputedProperty<bool> Sorted;
  ComputedProperty<int> DropDownCount;
  ComputedProperty<bool> DroppedDown;
  ComputedProperty<int> MaxLength;
  ComputedProperty<int> SelStart;
  ComputedProperty<int> SelLength;
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  void Clear();
  void SelectAll();

 protected:
  std::string GetText() const override;
  void SetText(const std::string& Value) override;

 private:
  friend class ComboWidget;
  void rebuild();
  TComboBoxStyle style_ = csDropDown;
  bool filling_ = false;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual };

class TListBox : public TWinControl {
 protected:
  std::unique_ptr<TStrings> items_;  // first: Items points to it
  std::unique_ptr<TBitmap> measure_;

 public:
  explicit TListBox(TComponent* AOwner);
  ~TListBox() override;
  ObjectProperty<TStrings> Items;
  ComputedProperty<int> ItemIndex;
  ComputedProperty<int> Count;  // read-only
  ComputedProperty<bool> Sorted;
  ComputedProperty<bool> MultiSelect;
  IndexedRWProperty<bool, int> Selected;
  ComputedProperty<int> SelCount;  // read-only
  ComputedProperty<int> TopIndex;
  ComputedProperty<int> ItemHeight;
  Property<bool> IntegralHeight{false};
  Property<TListBoxStyle> Style{lbStandard};
  // 0: one column, scrolled up and down. n > 0: n columns of equal width
  // filled top to bottom, then left to right, scrolled sideways.
  ComputedProperty<int> Columns;
  // Measures text in the list's font (Canvas->TextWidth).
  ComputedProperty<TCanvas*> Canvas;

  void Clear();
  void ClearSelection();
  void SelectAll();
  // The item at a client point; -1 (or the index past the end when not
  // Existing) when there is none.
  int ItemAtPos(const TPoint& Pos, bool Existing) const;
  TRect ItemRect(int Index) const;
  // Moves the selected items to the end of Destination.
  void MoveSelection(TListBox* Destination);
  void DefaultHandler(TMessage& Message) override;

 protected:
  void FontChanged() override;
  void Resize() override;
  // Gives the widget's item `index` its look (check boxes).
  virtual void decorate(int index);
  virtual void itemInserted(int) {}
  virtual void itemRemoved(int) {}
  void rebuild();
  bool filling_ = false;

 private:
  void arrangeColumns();
  int columns_ = 0;
};

class TCheckListBox : public TListBox {
 public:
  explicit TCheckListBox(TComponent* AOwner);
  // Setting these from code fires nothing; the user's click on a box fires
  // OnClickCheck.
  IndexedRWProperty<bool, int> Checked;
  IndexedRWProperty<TCheckBoxState, int> State;
  IndexedRWProperty<bool, int> ItemEnabled;
  Property<bool> AllowGrayed{false};
  TNotifyEvent OnClickCheck;

 protected:
  void decorate(int index) override;
  void itemInserted(int index) override;
  void itemRemoved(int index) override;

 private:
  struct Mark {
    TCheckBoxState state = cbUnchecked;
    bool enabled = true;
  };
  std::vector<Mark> marks_;
};

}  // namespace kovren::vcl
