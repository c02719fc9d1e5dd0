// TMarCalc: "Maritime calculations". Its "Calculations" page gives the
// rhumb-line and great-circle distance and bearing between two positions,
// each in its own datum, the position reached, and passage and arrival
// times (TMarCalcCalc.cpp). Its "  LOP" page holds six lines of position
// (LOPs 1..3 bearings, 4..6 ranges) taken by hand on the chart, from a
// bearing sensor or from the EBL/VRM crossing, their times and ages,
// "Auto 2xLOP", "Clear", and the row that turns positions into an
// estimated position (EP): "Mark EP", "Select EP for DR", "Auto DR" (the
// fix from the LOPs shown) and "DR off". "Minisize" shrinks the window to
// a bar with the LOP buttons. Every EP, DR start and DR end is written to
// the DR log (tools/DrLog.h). The LOPs themselves live in
// tools/LopTable.h and outlive the window.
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
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TRadioButton;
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

  // The Calculations page (TMarCalcCalc.cpp).
  vcl::TTabSheet* tsCalc = nullptr;
  vcl::TMaskEdit *edFromLat = nullptr, *edFromLon = nullptr, *edToLat = nullptr, *edToLon = nullptr;
  vcl::TRadioButton *rbRL = nullptr, *rbGC = nullptr;
  vcl::TEdit *edLoxDst = nullptr, *edGcDst = nullptr;
  vcl::TMaskEdit *edLoxBrg = nullptr, *edGcBrg = nullptr, *edRetBrg = nullptr;
  vcl::TCheckBox* ckMeter = nullptr;
  vcl::TLabel *Label5 = nullptr, *Label6 = nullptr, *lbCalcRefused = nullptr;
  vcl::TEdit *edSpeed = nullptr, *edDistTime = nullptr;
  vcl::TDateTimePicker *dtFromD = nullptr, *dtFromH = nullptr, *dtToD = nullptr, *dtToH = nullptr;
  vcl::TComboBox *cbFromDatum = nullptr, *cbToDatum = nullptr;
  vcl::TButton *btnShowFrom = nullptr, *btnShowTo = nullptr, *btnCenterFrom = nullptr, *btnCenterTo = nullptr;
  vcl::TButton *btnCalcDist = nullptr, *btnCalcTo = nullptr;
  // The compact bar of the minimised window, and the buttons that switch.
  vcl::TPanel* pnMini = nullptr;
  vcl::TSpeedButton *btnAutoLop2 = nullptr, *btnReAnchor2 = nullptr;
  vcl::TButton *btnAutoDR2 = nullptr, *btnDrOff2 = nullptr, *btnClearLop2 = nullptr, *btnMaxi = nullptr;
  vcl::TButton *btnMini = nullptr, *btnMiniCalc = nullptr;
  // The positions of the last computation in WGS 84, the distance (NM)
  // and bearing (degrees) as shown in the chosen mode.
  GeoPoint From, To;
  double Distance = 0, Bearing = 0;

  void btnShowFromClick(vcl::TObject* Sender);
  void btnShowToClick(vcl::TObject* Sender);
  void btnCenterFromClick(vcl::TObject* Sender);
  void btnCenterToClick(vcl::TObject* Sender);
  void btnCalcDistClick(vcl::TObject* Sender);
  void btnCalcToClick(vcl::TObject* Sender);
  void rbRLClick(vcl::TObject* Sender);
  void ckMeterClick(vcl::TObject* Sender);
  void edSpeedChange(vcl::TObject* Sender);
  void dtFromDChange(vcl::TObject* Sender);
  void dtToDChange(vcl::TObject* Sender);
  void btnMiniClick(vcl::TObject* Sender);
  void PageControl1Change(vcl::TObject* Sender);
  void btnMaxiClick(vcl::TObject* Sender);
  // Reads both positions into From and To (WGS 84); false, with the reason
  // shown under the fields, when a typed position is impossible.
  bool ReadPositions();
  // One position between the chosen datum and WGS 84.
  GeoPoint ConvertDatum(GeoPoint in, bool toWgs84, bool fromDatum) const;
  // The compact bar shows (the window minimised).
  bool Minimised() const;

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
  // The EBL/VRM crossing: the EBL's origin moved along its bearing by the
  // VRM's range (MarCalcPageLink.eblVrm); false while the VRM is off.
  static bool EblVrmCrossing(GeoPoint* observed);
  // A middle click on the EBL/VRM crossing mark: one bearing LOP and one
  // range LOP from the observed point, labelled with the radar's name.
  void SetLopFromCursor();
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
  // `chartArea`: the chart view's pixels, to which a bearing LOP runs on
  // while "Extend LOPs" is checked.
  void DrawMovedLop(vcl::TCanvas* canvas, int dx, int dy, POINT mouse, vcl::TColor colour, RECT chartArea = {});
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
  void BuildCalcPage();
  void BuildCalcPositions(int top);
  void BuildMiniBar();
  void NameLanguageTargets();
  void ShowCalcPage();
  void CalcKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void ArrivalTime();
  void DepartureTime();
  bool PanTo(bool to);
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
