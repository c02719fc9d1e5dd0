// TMarCalc: the maritime calculator's "  LOP" page: six lines of position
// (LOPs 1..3 bearings, 4..6 ranges) taken by hand on the chart or from a
// bearing sensor, their times and ages, "Auto 2xLOP", "Clear", and the row
// that turns positions into an estimated position (EP): "Mark EP",
// "Select EP for DR", "Auto DR" (the fix from the LOPs shown) and "DR off".
// Every EP, DR start and DR end is written to the DR log (tools/DrLog.h).
// The LOPs themselves live in tools/LopTable.h and outlive the window.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"
#include "shell/PanelEntryState.h"
#include "tools/LopTable.h"

namespace kovren::vcl {
class TButton;
class TCanvas;
class TCheckBox;
class TEdit;
class TMaskEdit;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
}  // namespace kovren::vcl

namespace kovren {

// The EP symbol of the user database: symbol 54 in colour 4 (yellow).
inline constexpr int kEpSymbol = 54;
inline constexpr int kEpColour = 4;

class TMarCalc : public vcl::TForm {
 public:
  explicit TMarCalc(vcl::TComponent* Owner);

  vcl::TPageControl* PageControl = nullptr;
  vcl::TTabSheet* tsLop = nullptr;
  // One row per LOP (index 0..5 = LOP 1..6).
  std::array<vcl::TSpeedButton*, kLopCount> btnLop{};
  std::array<vcl::TCheckBox*, kLopCount> ckLop{};
  std::array<vcl::TPanel*, kLopCount> pnVal{};
  std::array<vcl::TMaskEdit*, kLopCount> edTime{};
  std::array<vcl::TPanel*, kLopCount> pnAge{};
  std::array<vcl::TEdit*, kLopCount> edText{};
  std::array<vcl::TSpeedButton*, kLopCount> btnMove{};
  vcl::TSpeedButton *btnAutoLop = nullptr, *btnReAnchor = nullptr, *btnMarkEP = nullptr, *btnSetDR = nullptr;
  vcl::TCheckBox *ckAutoDr = nullptr, *ckExtendLop = nullptr;
  vcl::TButton *btnClearLop = nullptr, *btnAutoDR = nullptr, *btnDrOff = nullptr;

  // Published handlers.
  void btnLop1Click(vcl::TObject* Sender);  // "*" of LOPs 1..3
  void btnLop4Click(vcl::TObject* Sender);  // "*" of LOPs 4..6
  void ckLop1Click(vcl::TObject* Sender);
  void edTimeChange(vcl::TObject* Sender);
  void btnAutoLopClick(vcl::TObject* Sender);
  void btnReAnchorClick(vcl::TObject* Sender);
  void btnMoveClick(vcl::TObject* Sender);
  void ckExtendLopClick(vcl::TObject* Sender);
  void btnClearLopClick(vcl::TObject* Sender);
  void btnMarkEPClick(vcl::TObject* Sender);
  void btnSetDRClick(vcl::TObject* Sender);
  void btnAutoDRClick(vcl::TObject* Sender);
  void btnDrOffClick(vcl::TObject* Sender);

  // The window is visible with the LOP page active.
  bool LopPageShown() const;
  // Stamps the LOP being taken (take mode 7..12) with the time now less
  // `ageDays`; the stamping of LOP 2 ends an Auto 2xLOP sequence with the
  // fix when "Auto DR" is checked, and LOP 1's arms LOP 2.
  void StampLopTime(double ageDays);
  // A bearing sentence: a bearing LOP through the position the own ship
  // had at `observationDays` (local time of day as a fraction of a day).
  void SetSensorBearing(int observer, const std::string& name, double observationDays, float bearingDeg);
  // A ReAnchor or Move button is down.
  bool IsMovingLop() const;
  // A left click while moving: picks the LOP at `mouse`, or moves the
  // picked LOP so that its anchor comes to `cursor`.
  void PickLop(POINT mouse, GeoPoint cursor);
  // The Move buttons (and the ReAnchor button unless kept) up, no pick.
  void ReleaseLopButtons(bool keepReAnchor);
  // Appends a DR log entry of `kind` (1..4) at `position`.
  void LogPositionFix(int kind, GeoPoint position);
  // The query click found an EP symbol while "Select EP for DR" was down:
  // DR starts from its stored `position`.
  void StartDrFromSymbol(GeoPoint position);
  // Once a second while visible: the age panels, the "Auto DR" and
  // "DR off" buttons' enabling.
  void SecondTick();
  // The picked LOP drawn shifted so that its anchor lies on `mouse` (pixels
  // of the chart view; `dx`, `dy` the canvas's offset from the view): a
  // ring at the mouse, a dotted line (or circle for a range) of width 2.
  void DrawMovedLop(vcl::TCanvas* canvas, int dx, int dy, POINT mouse, vcl::TColor colour);
  // The picked LOP (0..5) or -1.
  int PickedLop() const { return picked_; }
  // The seconds of the day of the clock the LOP times use.
  static int32_t SecondsOfDay();

 protected:
  // The operator panels' number keys type digits while the window shows.
  void DoShow() override;
  void DoHide() override;

 private:
  void BuildLopPage();
  void BuildFixRow(int top);
  void Arm(bool bearings, vcl::TObject* sender);
  void ResetEmptyRows();
  void ClearRow(int lop);
  int TakeSlot(bool bearing);
  bool AutoLopDown() const;
  std::array<bool, kLopCount> Checked() const;

  PanelEntryModeHolder panelEntry_;
  int picked_ = -1;
  GeoPoint pickedAnchor_, pickedEnd_;
};

// The one instance, set by Application->CreateForm; null before.
extern TMarCalc* MarCalc;

}  // namespace kovren
