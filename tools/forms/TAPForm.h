// TAPForm: the autopilot panel, a skinned panel over the chart from which
// the operator steers through the autopilot: the autopilot's heading, the
// set course (a knob or two arrow buttons, relative to the autopilot's
// reported course) and the set rate of turn (a slider). A changed course
// goes out as a heading steering command once the controls have been let go
// for 0.7 s; a changed rate when the slider is released (the rate before a
// course that waits with it). The sentence input shows and hides the panel
// by the autopilot's mode.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TImage;
class TPanel;
}  // namespace vcl
namespace instruments {
class TiAnalogDisplay;
class TiLabel;
class TiKnob;
class TiLed;
class TiSlider;
class TiTimers;
}  // namespace instruments

class TAPForm : public vcl::TForm {
 public:
  explicit TAPForm(vcl::TComponent* Owner);

  vcl::TPanel* pnAP;
  vcl::TImage* imgAP;
  instruments::TiLabel *iLabel1, *iLabel2, *iLabel3;
  instruments::TiAnalogDisplay *iHdg, *iSetCourse, *iSetRot;
  instruments::TiKnob* iKnob;
  instruments::TiLed *iLedPort, *iLedStbd;
  instruments::TiSlider* iSlider1;
  instruments::TiTimers* iTimers1;

  // --- panel state ---
  int countdown = 0;
  bool notHeld = true;
  bool knobChanged = false;
  bool rateChanging = false;
  vcl::TColor indicatorColour = vcl::clLime, setValueColour = vcl::clRed, scaledColour = vcl::clBlack;
  vcl::TColor knobActiveColour = vcl::clLime;
  // The face entry shown last (empty before the first).
  std::string ShownFace;

  // The panel's set course (-1: none) and set rate of turn, shared with the
  // sentence input and the 1 s tick.
  static float& SetCourse();
  static float& SetRate();

  // The control update operation does nothing for this panel.
  void Update() {}
  void ApplySkin(bool force);
  // Start-up: the rate slider's range from the maximum rate-of-turn setting.
  void ApplyRateRange(int rotMaxSetting);
  // One degree down (-1) or up (+1), as the keyboard panel's commands.
  void TurnKnob(int step);
  // The sentence input's reported course and rate while the panel shows.
  void ShowReportedCourse(float course);
  void ShowReportedRate(int rate);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormPaint(vcl::TObject* Sender);
  void imgAPMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgAPMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgAPMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void iKnobPositionChange(vcl::TObject* Sender);
  void ControlMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void ControlMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void iSlider1PositionChange(vcl::TObject* Sender);
  void iSlider1PositionChangeFinished(vcl::TObject* Sender);
  void iLedStbdMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void iLedStbdMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void iLedPortMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void iLedPortMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void iTimers1Timer1(vcl::TObject* Sender);
  void iTimers1Timer2(vcl::TObject* Sender);
  void iTimers1Timer3(vcl::TObject* Sender);

 private:
  void PressArrow(int timer, int step);
  vcl::TPoint pressPoint_{};
  bool pressed_ = false;
  bool reporting_ = false;
};

// The one instance, set by Application->CreateForm; null before.
extern TAPForm* APForm;

}  // namespace kovren
