// TTabControl: a row of tabs over one client area the caller fills with
// its own controls (unlike TPageControl, no page per tab). The captions
// are Tabs, each with an object; an integer object is kept in the object
// pointer (TabObject / AddTab). Changing the captions keeps the selected
// index where it still exists. The client rectangle (and so the area
// aligned children fill) starts below the tabs. Setting TabIndex from code
// fires no OnChange; a click on a tab asks OnChanging, then fires
// OnChange.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/TWinControl.h"

class QTabBar;

namespace kovren::vcl {

class TTabControl : public TWinControl {
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;

  TStrings* Tabs;  // owned; changes rebuild the tab row
  ComputedProperty<int> TabIndex;  // -1: none
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  // An integer object per tab (kept in the object pointer).
  int AddTab(const std::string& caption, int32_t object);
  int32_t TabObject(int index) const;
  // The height of the tab row (0 without tabs).
  int TabHeight() const;

 protected:
  TRect GetClientRect() const override;

 private:
  void rebuild();
  void placeBar();
  std::unique_ptr<TStringList> tabs_;
  QTabBar* bar_ = nullptr;
  bool switching_ = false;
};

}  // namespace kovren::vcl
