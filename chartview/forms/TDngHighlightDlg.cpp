/*
 * Builds the dialog in code and translates between its check boxes and a word of highlight bits in
 * Settings, one word per tab. A click runs ApplyChecks, which composes the word from the boxes,
 * stores it and calls the hooks; UpdateChecks then sets the boxes from the stored word. Updating
 * is true while code changes the boxes, so those changes are not taken for clicks by the user.
 * Hooks may be unset, and each is tested before it is called.
 */
#include "chartview/forms/TDngHighlightDlg.h"

#include <exception>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

TDngHighlightDlg* DngHighlightDlg = nullptr;

namespace {

// Ties a box to its bit. The index in kAreas is also the index in areaBoxes, so both keep one
// order; the twelve bits together make up kHighlightAreas, and a changed bit has to keep that
// true.
struct AreaBox {
  const char* name;
  int32_t bit;
  const char* caption;
};
// The area boxes in the panel's order.
constexpr AreaBox kAreas[12] = {
    {"ckCTNARE", 0x10, "caution areas"},
    {"ckRESARE", 0x8, "restricted areas"},
    {"ckACHARE", 0x400, "anchorage area"},
    {"ckTSEZNE", 0x2, "traffic separation zones"},
    {"ckISTZNE", 0x4, "inshore traffic zones"},
    {"ckAVOARE", 0x40, "areas to be avoided"},
    {"ckOSPARE", 0x20, "offshore production areas"},
    {"ckMARCUL", 0x800, "marine farm / aquaculture"},
    {"ckMIPARE", 0x80, "military practice area"},
    {"ckSPLARE", 0x100, "seaplane landing area"},
    {"ckSUBTLN", 0x200, "submarine transit lane"},
    {"ckPSSA", 0x1000, "particularly sensitive sea"},
};

// In the VCL a change of Checked raises OnClick, so callers set Updating first; skipping equal
// values avoids needless events.
void SetIfDiffers(TCheckBox* box, bool state) {
  if (box->Checked != state) box->Checked = state;
}

}  // namespace

TDngHighlightDlg::TDngHighlightDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Danger Highlights";
  FormStyle = fsStayOnTop;
  BorderStyle = bsDialog;
  ClientWidth = 199;
  ClientHeight = 344;
  tabMain = new TPageControl(this);
  tabMain->Parent = this;
  tabMain->SetBounds(0, 0, 199, 24);
  for (const char* title : {"Route check", "Anti grounding"}) {
    auto* sheet = new TTabSheet(this);
    sheet->PageControl = tabMain;
    sheet->Caption = title;
  }
  // Set before OnChange is bound: tabMainChange uses ckSfCnt and the area boxes, which do not
  // exist yet.
  tabMain->ActivePageIndex = 0;
  tabMain->OnChange = Bind(this, &TDngHighlightDlg::tabMainChange);
  auto box = [this](TWinControl* parent, int top, const char* caption) {
    auto* b = new TCheckBox(this);
    b->Parent = parent;
    // Inside the area panel a box ends at the panel's edge.
    b->SetBounds(8, top, parent == this ? 185 : parent->Width - 8, 20);
    b->Caption = caption;
    return b;
  };
  ckSfCnt = box(this, 30, "Crossing safety contour");
  ckNavHaz = box(this, 52, "Navigational hazards");
  ckSpecialCondAll = box(this, 74, "All special condition areas");
  pnSpecialCond = new TPanel(this);
  pnSpecialCond->Parent = this;
  pnSpecialCond->SetBounds(12, 96, 185, 246);
  pnSpecialCond->BevelOuter = bvNone;
  pnSpecialCond->Caption = "";
  for (size_t i = 0; i < areaBoxes.size(); ++i) {
    areaBoxes[i] = box(pnSpecialCond, static_cast<int>(i) * 19, kAreas[i].caption);
    areaBoxes[i]->Name = kAreas[i].name;
  }
  // Second line of the last box's caption: that box sits at 11 * 19 = 209 and this label one row
  // lower, at 228.
  lbPSSA = new TLabel(this);
  lbPSSA->Parent = pnSpecialCond;
  lbPSSA->Left = 26;
  lbPSSA->Top = 12 * 19;
  lbPSSA->Caption = "area (PSSA)";
  for (TCheckBox* b : {ckSfCnt, ckNavHaz}) b->OnClick = Bind(this, &TDngHighlightDlg::ckOptionClick);
  for (TCheckBox* b : areaBoxes) b->OnClick = Bind(this, &TDngHighlightDlg::ckOptionClick);
  ckSpecialCondAll->OnClick = Bind(this, &TDngHighlightDlg::ckSpecialCondAllClick);
  OnShow = Bind(this, &TDngHighlightDlg::FormShow);
  OnHide = Bind(this, &TDngHighlightDlg::FormHide);
}

// Returns a reference into the global Settings; any page index other than 1, also when no page is
// active, means the route word.
int32_t& TDngHighlightDlg::SelectedWord() const {
  return tabMain->ActivePageIndex == 1 ? Settings.agnd_highlight : Settings.route_highlight;
}

void TDngHighlightDlg::UpdateChecks() {
  const int32_t m = SelectedWord();
  Updating = true;
  try {
    // Needs all twelve bits: 0x1FFC lacks one and leaves the box clear. A stored -1 has every bit
    // set, so it ticks all boxes without a special case.
    SetIfDiffers(ckSpecialCondAll, (m & kHighlightAreas) == kHighlightAreas);
    SetIfDiffers(ckSfCnt, (m & kHighlightSafetyContour) != 0);
    SetIfDiffers(ckNavHaz, (m & kHighlightNavHazards) != 0);
    for (size_t i = 0; i < areaBoxes.size(); ++i) SetIfDiffers(areaBoxes[i], (m & kAreas[i].bit) != 0);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TDngHighlightDlg::UpdateChecks> ") + e.what());
  }
  // Reached after a caught exception too; if Updating stayed true, later clicks would be ignored.
  Updating = false;
}

void TDngHighlightDlg::ApplyChecks() {
  const bool lookAhead = tabMain->ActivePageIndex == 1;
  // On the anti-grounding tab the safety contour bit is always included, since its box is disabled
  // there. Navigational hazards alone give 0x20000 | 0x10000 = 0x30000. With every area added the
  // word is 0x31FFE, which becomes -1 below.
  int32_t a = lookAhead ? kHighlightSafetyContour : 0;
  if (ckSfCnt->Checked) a |= kHighlightSafetyContour;
  if (ckNavHaz->Checked) a |= kHighlightNavHazards;
  for (size_t i = 0; i < areaBoxes.size(); ++i)
    if (areaBoxes[i]->Checked) a |= kAreas[i].bit;
  if ((a & kHighlightAll) == kHighlightAll) a = -1;
  // An unset mainWindowExists hook counts as an existing window.
  const bool mainWindow = !hooks.mainWindowExists || hooks.mainWindowExists();
  if (!lookAhead) {
    Settings.route_highlight = a;
    if (mainWindow && hooks.startApplyCountdown) hooks.startApplyCountdown();
    if (hooks.routeChanged) hooks.routeChanged();
  } else {
    // An unchanged look-ahead word ends here, with no hook called and applies not raised; the
    // route branch has no such test and notifies every time. In both branches the word is stored
    // before the hooks run, so they can read the new value.
    if (a == Settings.agnd_highlight) return;
    Settings.agnd_highlight = a;
    if (mainWindow && hooks.startApplyCountdown) hooks.startApplyCountdown();
    if (hooks.lookAheadChanged) hooks.lookAheadChanged();
  }
  ++applies;
  if (hooks.updateNotices) hooks.updateNotices();
}

void TDngHighlightDlg::ckOptionClick(TObject*) {
  if (Updating) return;
  ApplyChecks();
  // Brings the "all areas" box in line: clearing a single area box clears it, ticking the twelfth
  // sets it.
  UpdateChecks();
}

void TDngHighlightDlg::ckSpecialCondAllClick(TObject* Sender) {
  if (Updating || Sender != ckSpecialCondAll) return;
  // Keeps the twelve boxes from applying one by one; the single ApplyChecks below stores the
  // result once.
  Updating = true;
  try {
    for (TCheckBox* b : areaBoxes) SetIfDiffers(b, ckSpecialCondAll->Checked);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TDngHighlightDlg::ckSpecialCondAllClick> ") + e.what());
  }
  Updating = false;
  ApplyChecks();
  UpdateChecks();
}

void TDngHighlightDlg::tabMainChange(TObject*) {
  // The contour can be chosen only for the route check; UpdateChecks still shows its bit on the
  // other tab.
  ckSfCnt->Enabled = tabMain->ActivePageIndex == 0;
  UpdateChecks();
}

void TDngHighlightDlg::FormShow(TObject*) {
  if (hooks.mainWindowExists && !hooks.mainWindowExists()) return;
  if (hooks.button) hooks.button(true);
  if (hooks.anchor) {
    int right = 0, bottom = 0;
    hooks.anchor(&right, &bottom);
    // The anchor gives the dialog's bottom right corner: with 800, 600 and a form 205 wide and 370
    // high, Left is 595 and Top 230.
    Left = right - Width;
    Top = bottom - Height;
  }
  // Loads the boxes from Settings on each show, so changes made to the words while the dialog was
  // hidden appear.
  tabMainChange(this);
}

void TDngHighlightDlg::FormHide(TObject*) {
  // The button belongs to the main window, so it is left alone once that window is gone.
  if (hooks.button && (!hooks.mainWindowExists || hooks.mainWindowExists())) hooks.button(false);
}

}  // namespace kovren
