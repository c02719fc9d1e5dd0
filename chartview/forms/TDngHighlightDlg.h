// TDngHighlightDlg: the "Danger Highlights" dialog. Chooses which kinds of
// danger the chart highlights for the route check (tab 0, the route
// highlight word) and for the anti-grounding check (tab 1, the look-ahead
// highlight word): navigational hazards, the crossing of the safety contour
// (route check only) and twelve kinds of special condition areas. Every
// change of a box applies at once; -1 stands for everything.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TCheckBox;
class TLabel;
class TPageControl;
class TPanel;
}  // namespace vcl

// Bits of both words.
inline constexpr int32_t kHighlightAreas = 0x1FFE;        // the twelve special condition areas
inline constexpr int32_t kHighlightNavHazards = 0x10000;
inline constexpr int32_t kHighlightSafetyContour = 0x20000;
inline constexpr int32_t kHighlightAll = 0x31FFE;         // every bit with a box: stored as -1

// What the dialog needs of the main window (set by the program).
struct DngHighlightDlgHooks {
  std::function<bool()> mainWindowExists;
  // The main window applies the chart display settings two ticks later.
  std::function<void()> startApplyCountdown;
  // The look-ahead word at once to the main view (with the route word the
  // main view shows now), and a chart render.
  std::function<void()> lookAheadChanged;
  // The route word changed: the anti-grounding alert dialog shows the
  // highlighted result again when visible.
  std::function<void()> routeChanged;
  // The danger-highlight notices over the chart.
  std::function<void()> updateNotices;
  // The main window's "Select highlighting" button down (true) or up.
  std::function<void(bool)> button;
  // Where the dialog goes: left edge of its right side and bottom edge.
  std::function<void(int* right, int* bottom)> anchor;
};

class TDngHighlightDlg : public vcl::TForm {
 public:
  explicit TDngHighlightDlg(vcl::TComponent* Owner);

  vcl::TPageControl* tabMain;  // 0 "Route check", 1 "Anti grounding"
  vcl::TCheckBox *ckSfCnt, *ckNavHaz, *ckSpecialCondAll;
  vcl::TPanel* pnSpecialCond;
  // The twelve area boxes in the panel's order, and their bits.
  std::array<vcl::TCheckBox*, 12> areaBoxes{};
  vcl::TLabel* lbPSSA;
  bool Updating = false;
  DngHighlightDlgHooks hooks;

  void UpdateChecks();
  void ApplyChecks();
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void tabMainChange(vcl::TObject* Sender);
  void ckOptionClick(vcl::TObject* Sender);
  void ckSpecialCondAllClick(vcl::TObject* Sender);
  // The word of the selected tab.
  int32_t& SelectedWord() const;
  // The number of applies made (tests).
  int applies = 0;
};

// The one instance, set by Application->CreateForm; null before.
extern TDngHighlightDlg* DngHighlightDlg;

}  // namespace kovren
