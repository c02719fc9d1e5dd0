// TListView in its report style: columns of texts, one row per TListItem
// (its Caption in the first column, SubItems in the others), with a
// pointer of the program's per item (Data).
//
// Custom drawing: OnCustomDrawItem and OnCustomDrawSubItem get the item's
// Canvas with the list's font and colours; a handler that changes
// Canvas->Font or Canvas->Brush colours the item, one that draws on Canvas
// itself (in the list's client coordinates, DisplayRect) and sets
// DefaultDraw = false shows its own drawing; OnCustomDraw does so for the
// whole list at once (long texts wrapped over several rows). Selecting an item from code or
// by the user fires OnSelectItem.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TImageList;
class TListItems;
class TListView;

class TListColumn {
 public:
  explicit TListColumn(TListView* view);
  ComputedProperty<std::string> Caption;
  ComputedProperty<int> Width;
  ComputedProperty<TAlignment> Alignment;
  int Index() const;

 private:
  TListView* view_;
  friend class TListView;
};

class TListColumns {
 public:
  explicit TListColumns(TListView* view) : view_(view) {}
  TListColumn* Add();
  void Clear();
  int Count() const { return static_cast<int>(cols_.size()); }
  TListColumn* Items(int Index) const;
  TListColumn* operator[](int Index) const { return Items(Index); }

 private:
  friend class TListColumn;
  friend class TListView;
  TListView* view_;
  std::vector<std::unique_ptr<TListColumn>> cols_;
};

enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

class TListItem {
  std::unique_ptr<TStrings> sub_;  // first: SubItems points to it

 public:
  explicit TListItem(TListItems* owner);
  ~TListItem();
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;
  ComputedProperty<std::string> Caption;
  TStrings* const SubItems;
  Property<void*> Data{nullptr};
  ComputedProperty<int> ImageIndex;
  ComputedProperty<bool> Selected;
  ComputedProperty<bool> Checked;
  ComputedProperty<bool> Focused;
  ComputedProperty<int> Index;  // read-only
  TListView* ListView() const;
  TRect DisplayRect(TDisplayCode Code) const;
  void MakeVisible(bool PartialOK);
  void Delete();
  void Update();

 private:
  friend class TListItems;
  friend class TListView;
  TListItems* owner_;
  std::string caption_;
  int imageIndex_ = -1;
  bool checked_ = false;
};

class TListItems {
 public:
  explicit TListItems(TListView* view) : view_(view) {}
  ~TListItems();
  TListItem* Add();
  TListItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int Index) const;
  TListItem* operator[](int Index) const { return Item(Index); }
  int IndexOf(const TListItem* Item) const;
  TListView* Owner() const { return view_; }

 private:
  friend class TListItem;
  friend class TListView;
  TListView* view_;
  std::vector<std::unique_ptr<TListItem>> items_;
  int updates_ = 0;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TCustomDrawStateE { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = Set<TCustomDrawStateE>;
using TLVCustomDrawItemEvent =
    std::function<void(TObject* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = std::function<void(TObject* Sender, TListItem* Item, int SubItem,
                                                     TCustomDrawState State, bool& DefaultDraw)>;
// The whole list drawn by its handler (ARect: the list's client area):
// with DefaultDraw set to false the handler's drawing on Canvas (list
// client coordinates) is what shows; left true, the items are drawn as
// usual and the handler's drawing is not shown.
using TLVCustomDrawEvent = std::function<void(TObject* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;

class TListView : public TWinControl {
  std::unique_ptr<TListColumns> columns_;  // first: the pointers below use them
  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TBitmap> cell_;

 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;
  TListColumns* const Columns;
  TListItems* const Items;
  ComputedProperty<TViewStyle> ViewStyle;
  ComputedProperty<bool> RowSelect;
  ComputedProperty<bool> GridLines;
  ComputedProperty<bool> MultiSelect;
  ComputedProperty<bool> Checkboxes;
  ComputedProperty<bool> ShowColumnHeaders;
  ComputedProperty<bool> ReadOnly;
  ComputedProperty<TImageList*> SmallImages;
  ComputedProperty<TListItem*> Selected;
  ComputedProperty<int> ItemIndex;
  ComputedProperty<TListItem*> TopItem;
  ComputedProperty<int> VisibleRowCount;
  // The canvas custom-draw handlers draw on.
  ComputedProperty<TCanvas*> Canvas;
  TLVCustomDrawEvent OnCustomDraw;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;

  TListItem* GetItemAt(int X, int Y) const;
  void Clear() { Items->Clear(); }

  struct Impl;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  friend struct Impl;
  friend class ListDelegate;
  bool PaintCustom();
  std::unique_ptr<Impl> lv_;
  TImageList* smallImages_ = nullptr;
};

}  // namespace kovren::vcl
