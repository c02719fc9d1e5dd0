// TPageControl with its TTabSheets: one page shows at a time, chosen by its
// tab or by ActivePage. Setting ActivePage from code fires no OnChange (the
// user's tab click asks OnChanging, then fires OnChange); a sheet fires
// OnShow when it comes into view (made active, or its form shown) and
// OnHide when it goes. A sheet with TabVisible false has no tab but can
// still be the active page (pages switched by code only).
#pragma once

#include <vector>

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TPageControl;
class TImageList;

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  ComputedProperty<TPageControl*> PageControl;
  ComputedProperty<bool> TabVisible;
  ComputedProperty<int> PageIndex;
  ComputedProperty<int> TabIndex;  // among the visible tabs; -1 without a tab
  Property<int> ImageIndex{-1};
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  ComputedProperty<TTabSheet*> ActivePage;
  ComputedProperty<int> ActivePageIndex;
  ComputedProperty<int> PageCount;
  IndexedProperty<TTabSheet*, int> Pages;
  Property<TImageList*> Images{nullptr};
  Property<bool> MultiLine{false};
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

 protected:
  TRect GetClientRect() const override;

 private:
  friend class TTabSheet;
  void insertSheet(TTabSheet* s, int index);
  void removeSheet(TTabSheet* s);
  void updateTabs();
  std::vector<TTabSheet*> sheets_;
  bool switching_ = false;
};

}  // namespace kovren::vcl
