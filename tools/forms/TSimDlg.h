// TSimDlg: "Simulated target": course, speed and the age of the starting
// position of a simulated target in the target table. A new target starts
// at the main chart's centre; a simulated target shown in the target
// window is edited ("From start") or deleted. The target moves on from its
// start with its course and speed (the main window's target ageing).
//
// Threads: main thread only (the target table has no locks).
#pragma once

#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TUpDown.h"

namespace kovren::vcl {
class TButton;
class TEdit;
class TLabel;
class TUpDown;
}  // namespace kovren::vcl

namespace kovren {

// What the dialog needs of the target window and the main window; the
// program fills them.
struct SimDlgHooks {
  // The target window shows the target at SelectedTargetIndex.
  std::function<bool()> targetWindowShown;
  std::function<void()> closeTargetWindow;  // TArpaDlg::btnOKClick
  std::function<bool(GeoPoint* centre)> chartCentre;
  // The "Arpa1" tool buttons shown (and the tool bars laid out) when hidden.
  std::function<void()> showArpaButtons;
  // Where the dialog goes: the chart panel's top, the chart area's right
  // edge, the target window's width.
  std::function<int()> chartTop, chartRight, targetWindowWidth;
  // A refused field, with its name and text (a message to the operator).
  std::function<void(const std::string& text)> refused;
  // A key released in a field or the mouse wheel: the operator is at the
  // console (the inactivity supervision starts again).
  std::function<void()> operatorActivity;
};
extern SimDlgHooks SimDlgLink;

// The speed arrows' step: up by 0.1, 0.2 above 4.9, 1 above 9.9, 10 above
// 99 knots while below 499; down by 0.1 below 5.1, 0.2 below 10.1, 1 below
// 101, else 10, while above 0.09.
double StepSimulatedSpeed(double speedKn, bool up);

// A target number for a new simulated target: the lowest from 1 that no
// simulated target in use holds (never -1, the free mark).
int32_t NewSimulatedTargetNumber();

class TSimDlg : public vcl::TForm {
 public:
  explicit TSimDlg(vcl::TComponent* Owner);

  vcl::TLabel *txTop = nullptr, *txCourse = nullptr, *txSpeed = nullptr, *txAge = nullptr;
  vcl::TEdit *edCourse = nullptr, *edSpeed = nullptr, *edHour = nullptr, *edMin = nullptr;
  vcl::TUpDown *udCourse = nullptr, *udSpeed = nullptr, *udHour = nullptr, *udMin = nullptr;
  vcl::TButton *OKBtn = nullptr, *CancelBtn = nullptr;

  void FormShow(vcl::TObject* Sender);
  void udSpeedChangingEx(vcl::TObject* Sender, bool& AllowChange, short NewValue, vcl::TUpDownDirection Direction);
  // Stores the target; a field that is not a number refuses the whole
  // entry (nothing claimed, the dialog stays open).
  void OKBtnClick(vcl::TObject* Sender);
  void CancelBtnClick(vcl::TObject* Sender);
  // After a key in one of the four edits: its text's leading whole number
  // (0 without one) becomes the position of its arrows, within their
  // limits.
  void edCourseKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  // The wheel steps the arrows of the focused edit by one.
  void FormMouseWheel(vcl::TObject* Sender, vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos,
                      bool& Handled);

  double speed() const { return speedKn_; }
  // The slot the last OK filled, -1 when none.
  int lastSlot() const { return lastSlot_; }

 private:
  int EditedTarget() const;
  vcl::TUpDown* ArrowsOf(vcl::TObject* edit) const;
  double speedKn_ = 0;
  int lastSlot_ = -1;
};

// The one instance, set by Application->CreateForm; null before.
extern TSimDlg* SimDlg;

}  // namespace kovren
