// TStatusBar: a bar of panels (or one simple text) along the bottom of a
// form, drawn through its canvas; owner-drawn panels through OnDrawPanel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {

class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel {
 public:
  explicit TStatusPanel(TStatusBar* bar);
  ComputedProperty<std::string> Text;
  ComputedProperty<int> Width;
  ComputedProperty<TAlignment> Alignment;
  ComputedProperty<TStatusPanelBevel> Bevel;
  ComputedProperty<TStatusPanelStyle> Style;
  int Index() const;

 private:
  friend class TStatusBar;
  TStatusBar* bar_;
  std::string text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
  TStatusPanelStyle style_ = psText;
};

class TStatusPanels {
 public:
  explicit TStatusPanels(TStatusBar* bar) : bar_(bar) {}
  TStatusPanel* Add();
  void Clear();
  void Delete(int Index);
  int Count() const { return static_cast<int>(panels_.size()); }
  TStatusPanel* Items(int Index) const;
  TStatusPanel* operator[](int Index) const { return Items(Index); }

 private:
  TStatusBar* bar_;
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  std::unique_ptr<TStatusPanels> panels_;  // first: Panels points to it

 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  TStatusPanels* const Panels;
  ComputedProperty<bool> SimplePanel;
  ComputedProperty<std::string> SimpleText;
  Property<bool> SizeGrip{true};
  TDrawPanelEvent OnDrawPanel;

 protected:
  void Paint() override;

 private:
  bool simple_ = false;
  std::string simpleText_;
};

}  // namespace kovren::vcl
