#include "tools/forms/TAPForm.h"

#include <algorithm>
#include <cmath>

#include "chartview/SkinArchive.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiLed.h"
#include "platform/instruments/TiSlider.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "sensors/SensorSupervision.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"
#include "tools/AutopilotCommands.h"
#include "tools/SkinWindow.h"
#include "tools/forms/ConningLink.h"

namespace kovren {

using namespace vcl;
using namespace instruments;

TAPForm* APForm = nullptr;

namespace {

constexpr int kApWidth = 137, kApHeight = 370;
// 100 ms ticks the controls must rest before a course goes out.
constexpr int kApQuietTicks = 7;
constexpr int kApCountdownEnd = -5;
constexpr int kApRepeatMs = 400;

// The panel's controls: name, left, top, width, height.
struct ApPlace {
  const char* name;
  int left, top, width, height;
};
constexpr ApPlace kApPlaces[] = {
    {"iLabel1", 14, 14, 110, 16},  {"iHdg", 14, 30, 110, 34},      {"iLabel2", 14, 68, 110, 16},
    {"iSetCourse", 14, 84, 110, 34}, {"iKnob", 18, 122, 100, 100},  {"iLedPort", 14, 226, 40, 24},
    {"iLedStbd", 84, 226, 40, 24}, {"iLabel3", 14, 256, 110, 16},  {"iSetRot", 14, 272, 110, 34},
    {"iSlider1", 10, 310, 117, 44},
};

// The palette mode's face, brightness and label colour.
struct ApPalette {
  const char* face;
  double factor;
  int labelR, labelG, labelB;
};
constexpr ApPalette kApPalettes[3] = {
    {"skin3C1.bmp", 1.0, 0, 0, 0}, {"skin3C3.bmp", 0.7, 206, 103, 0}, {"skin3C3.bmp", 0.6, 255, 128, 64}};

TColor ScaledApColour(int r, int g, int b, double f) {
  auto ch = [f](int v) { return std::min(255, static_cast<int>(v * f)); };
  return static_cast<TColor>(RGB(ch(r), ch(g), ch(b)));
}

void SendTrackControl(int type, float value) { SendTrackControlSentence(type, 0, value); }

}  // namespace

float& TAPForm::SetCourse() { return Autopilot.setCourseHidden; }
float& TAPForm::SetRate() { return Autopilot.setRateOfTurnHidden; }

TAPForm::TAPForm(TComponent* Owner) : TForm(Owner) {
  Name = "APForm";
  Caption = "APForm";
  BorderStyle = bsNone;
  FormStyle = fsStayOnTop;
  ClientWidth = kApWidth;
  ClientHeight = kApHeight;
  pnAP = new TPanel(this);
  pnAP->Name = "pnAP";
  pnAP->Parent = this;
  pnAP->Align = alClient;
  pnAP->BevelOuter = bvNone;
  imgAP = new TImage(this);
  imgAP->Name = "imgAP";
  imgAP->Parent = pnAP;
  imgAP->Align = alClient;
  imgAP->OnMouseDown = Bind(this, &TAPForm::imgAPMouseDown);
  imgAP->OnMouseUp = Bind(this, &TAPForm::imgAPMouseUp);
  imgAP->OnMouseMove = Bind(this, &TAPForm::imgAPMouseMove);
  auto label = [this](const char* name, const char* caption) {
    auto* l = new TiLabel(this);
    l->Name = name;
    l->Parent = pnAP;
    l->Caption = caption;
    l->Transparent = true;
    return l;
  };
  auto display = [this](const char* name, int precision, const char* units) {
    auto* d = new TiAnalogDisplay(this);
    d->Name = name;
    d->Parent = pnAP;
    d->Precision = precision;
    d->UnitsText = units;
    d->ShowFrame = false;
    d->Font->Size = 16;
    return d;
  };
  iLabel1 = label("iLabel1", "Heading");
  iHdg = display("iHdg", 1, "\xB0");
  iLabel2 = label("iLabel2", "Set Course");
  iSetCourse = display("iSetCourse", 0, "\xB0");
  iLabel3 = label("iLabel3", "Set ROT");
  iSetRot = display("iSetRot", 0, "\xB0/m");
  iKnob = new TiKnob(this);
  iKnob->Name = "iKnob";
  iKnob->Parent = pnAP;
  iKnob->PositionMin = -60;
  iKnob->PositionMax = 60;
  iKnob->Position = 0;
  iKnob->RotationStartDegrees = 270;
  iKnob->RotationMaxDegrees = 1800;
  iKnob->PositionDisplayVisible = true;
  iKnob->PositionDisplayPrecision = 0;
  iKnob->PositionDisplayUnits = "\xB0";
  iKnob->TickMajorCount = 25;
  iKnob->MouseWheelStepSize = 1;
  iKnob->OnPositionChange = Bind(this, &TAPForm::iKnobPositionChange);
  iKnob->OnMouseDown = Bind(this, &TAPForm::ControlMouseDown);
  iKnob->OnMouseUp = Bind(this, &TAPForm::ControlMouseUp);
  iLedPort = new TiLedArrow(this);
  iLedPort->Name = "iLedPort";
  iLedPort->Parent = pnAP;
  iLedPort->ArrowDirection = adLeft;
  iLedPort->OnMouseDown = Bind(this, &TAPForm::iLedPortMouseDown);
  iLedPort->OnMouseUp = Bind(this, &TAPForm::iLedPortMouseUp);
  iLedStbd = new TiLedArrow(this);
  iLedStbd->Name = "iLedStbd";
  iLedStbd->Parent = pnAP;
  iLedStbd->ArrowDirection = adRight;
  iLedStbd->OnMouseDown = Bind(this, &TAPForm::iLedStbdMouseDown);
  iLedStbd->OnMouseUp = Bind(this, &TAPForm::iLedStbdMouseUp);
  iSlider1 = new TiSlider(this);
  iSlider1->Name = "iSlider1";
  iSlider1->Parent = pnAP;
  iSlider1->Orientation = ioHorizontal;
  iSlider1->PositionMin = 0;
  iSlider1->PositionMax = 100;
  iSlider1->KeyArrowStepSize = 1;
  iSlider1->KeyPageStepSize = 10;
  iSlider1->MouseWheelStepSize = 1;
  iSlider1->ClickMovesPointer = true;
  iSlider1->OnPositionChange = Bind(this, &TAPForm::iSlider1PositionChange);
  iSlider1->OnPositionChangeFinished = Bind(this, &TAPForm::iSlider1PositionChangeFinished);
  iSlider1->OnMouseDown = Bind(this, &TAPForm::ControlMouseDown);
  iSlider1->OnMouseUp = Bind(this, &TAPForm::ControlMouseUp);
  iTimers1 = new TiTimers(this);
  iTimers1->Name = "iTimers1";
  iTimers1->TimerInterval[1] = 100;
  iTimers1->TimerInterval[2] = kApRepeatMs;
  iTimers1->TimerInterval[3] = kApRepeatMs;
  iTimers1->TimerEnabled[1] = true;
  iTimers1->TimerEnabled[2] = false;
  iTimers1->TimerEnabled[3] = false;
  iTimers1->OnTimer1 = Bind(this, &TAPForm::iTimers1Timer1);
  iTimers1->OnTimer2 = Bind(this, &TAPForm::iTimers1Timer2);
  iTimers1->OnTimer3 = Bind(this, &TAPForm::iTimers1Timer3);
  for (const ApPlace& p : kApPlaces)
    if (auto* c = dynamic_cast<TControl*>(FindComponent(p.name))) c->SetBounds(p.left, p.top, p.width, p.height);
  OnShow = Bind(this, &TAPForm::FormShow);
  OnHide = Bind(this, &TAPForm::FormHide);
  OnClose = Bind(this, &TAPForm::FormClose);
  OnPaint = Bind(this, &TAPForm::FormPaint);
  LoadSkinShape(this, kSkinArchiveName, "skin3CM.bmp");
}

// --- skin --------------------------------------------------------------------------

void TAPForm::ApplySkin(bool force) {
  const int mode = SkinColourMode();
  const ApPalette& p = kApPalettes[mode == 1 || mode == 2 ? mode : 0];
  if (force || ShownFace != p.face) {
    try {
      if (LoadSkinPicture(imgAP, kSkinArchiveName, p.face) == kSkinOk) ShownFace = p.face;
    } catch (const std::exception& e) {
      util::OutputDebugString("Exception occurred in TAPForm::ApplySkin. " + std::string(e.what()));
    }
  }
  const bool day = p.factor == 1.0;
  const ConningColourPair alarm = ConningLink.alarmPair ? ConningLink.alarmPair() : ConningColourPair{clBlack, clRed};
  const ConningColourPair high =
      ConningLink.highlightPair ? ConningLink.highlightPair() : ConningColourPair{clBlack, clLime};
  setValueColour = day ? alarm.background : alarm.text;
  indicatorColour = day ? high.background : high.text;
  const TColor scaled = ScaledApColour(221, 221, 136, p.factor);
  const bool recolourKnob = iKnob->IndicatorColor.get() == scaledColour;
  scaledColour = scaled;
  for (TiAnalogDisplay* d : {iHdg, iSetRot, iSetCourse}) d->Font->Color = scaled;
  if (recolourKnob || force) iKnob->IndicatorColor = scaled;
  knobActiveColour = indicatorColour;
  const TColor label = static_cast<TColor>(RGB(p.labelR, p.labelG, p.labelB));
  for (TiLabel* l : {iLabel1, iLabel2, iLabel3}) {
    l->Font->Color = label;
    l->Invalidate();
  }
  iSlider1->Font->Color = label;
  for (TControl* c : std::initializer_list<TControl*>{iKnob, iSlider1, iLedPort, iLedStbd}) c->Invalidate();
}

void TAPForm::ApplyRateRange(int rotMax) {
  const int max = rotMax > 10 ? 100 : 10 * rotMax;
  iSlider1->PositionMax = std::max(1, max);
  int major = 4;
  if (max == 20 || max == 70 || max == 100) major = 3;
  if (max == 40 || max == 80) major = 5;
  if (max == 50) major = 6;
  int minor = 1;
  if (max == 70 || max == 90) minor = 2;
  if (max == 100) minor = 4;
  iSlider1->TickMajorCount = major;
  iSlider1->TickMinorCount = minor;
  SetRate() = static_cast<float>(rotMax);
}

// --- show and hide -----------------------------------------------------------------

void TAPForm::FormShow(TObject* Sender) {
  if (Sender) {
    ApplySkin(true);
    iSetRot->Font->Color = setValueColour;
    iSetCourse->Font->Color = setValueColour;
    // What the autopilot reported while the panel was hidden.
    if (SetCourse() >= 0) iSetCourse->Value = SetCourse();
    ShowReportedRate(static_cast<int>(SetRate()));
  }
  const int working = ConningLink.workingHeight ? ConningLink.workingHeight() : Screen->Height;
  Top = working - Height;
  if (ConningLink.arrangePanels) ConningLink.arrangePanels();
}

void TAPForm::FormHide(TObject*) {
  if (ConningLink.arrangePanels) ConningLink.arrangePanels();
}

void TAPForm::FormClose(TObject*, TCloseAction&) { SetWindowRgn(Handle, nullptr, TRUE); }

void TAPForm::FormPaint(TObject*) { ApplySkin(false); }

void TAPForm::imgAPMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  NoteOperatorActivity(0);
  pressPoint_ = TPoint(X, Y);
  pressed_ = true;
}

// While dragged: the outline of where the window would go on the chart
// (the chart box starts 34 pixels below the screen's top).
void TAPForm::imgAPMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!pressed_) return;
  NoteOperatorActivity(0);
  const int left = Left + X - pressPoint_.x, top = Top + Y - pressPoint_.y - 34;
  if (ConningLink.dragOutline) ConningLink.dragOutline(TRect(left, top, left + Width, top + Height));
}

void TAPForm::imgAPMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (!pressed_) return;
  pressed_ = false;
  SetBounds(Left + X - pressPoint_.x, Top + Y - pressPoint_.y, Width, Height);
  if (ConningLink.repaintChart) ConningLink.repaintChart();
}

// --- the course ----------------------------------------------------------------------

// Every change of the knob, the program's too: the first after a quiet
// spell only starts the countdown; those within it set the course.
void TAPForm::iKnobPositionChange(TObject*) {
  knobChanged = true;
  iSetCourse->Font->Color = indicatorColour;
  if (countdown > 0) {
    const double course = KnobSetCourse(iKnob->Position, Autopilot.setCourse);
    iSetCourse->Value = course;
    SetCourse() = static_cast<float>(course);
  }
  countdown = kApQuietTicks;
}

void TAPForm::iTimers1Timer1(TObject*) {
  if (countdown <= kApCountdownEnd || !notHeld) return;
  --countdown;
  if (countdown == 0 && knobChanged) {
    // A rate still being set goes out first.
    if (iSetRot->Font->Color.get() == indicatorColour && rateChanging) iSlider1PositionChangeFinished(nullptr);
    iKnob->IndicatorColor = clRed;
    SendTrackControl(kHeadingSteeringCommand, SetCourse());
    iKnob->Position = 0;
    iSetCourse->Font->Color = setValueColour;
  }
  if (countdown == kApCountdownEnd) knobChanged = false;
}

void TAPForm::PressArrow(int timer, int step) {
  NoteOperatorActivity(0);
  iTimers1->TimerEnabled[timer] = true;
  countdown = kApQuietTicks;
  iKnob->Position = iKnob->Position.get() + step;
  iKnob->IndicatorColor = clLime;
  notHeld = false;
}

void TAPForm::iLedStbdMouseDown(TObject*, TMouseButton, TShiftState, int, int) { PressArrow(2, 1); }

void TAPForm::iLedStbdMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  iTimers1->TimerEnabled[2] = false;
  notHeld = true;
}

void TAPForm::iLedPortMouseDown(TObject*, TMouseButton, TShiftState, int, int) { PressArrow(3, -1); }

void TAPForm::iLedPortMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  iTimers1->TimerEnabled[3] = false;
  notHeld = true;
}

void TAPForm::iTimers1Timer2(TObject*) {
  iKnob->Position = iKnob->Position.get() + 1;
  countdown = kApQuietTicks;
}

void TAPForm::iTimers1Timer3(TObject*) {
  iKnob->Position = iKnob->Position.get() - 1;
  countdown = kApQuietTicks;
}

void TAPForm::ControlMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  NoteOperatorActivity(0);
  notHeld = false;
}

void TAPForm::ControlMouseUp(TObject*, TMouseButton, TShiftState, int, int) { notHeld = true; }

void TAPForm::TurnKnob(int step) { iKnob->Position = iKnob->Position.get() + step; }

// --- the rate of turn ------------------------------------------------------------------

void TAPForm::iSlider1PositionChange(TObject*) {
  if (!rateChanging && !reporting_) {
    rateChanging = true;
    iSetRot->Font->Color = indicatorColour;
    countdown = kApQuietTicks;
  }
  const int rate = SliderRateOfTurn(iSlider1->Position);
  iSetRot->Value = rate;
  SetRate() = static_cast<float>(rate);
}

void TAPForm::iSlider1PositionChangeFinished(TObject*) {
  iSlider1->Invalidate();
  SendTrackControl(kRateOfTurnCommand, SetRate());
  iSetRot->Font->Color = setValueColour;
  rateChanging = false;
}

// --- what the autopilot reports ------------------------------------------------------

void TAPForm::ShowReportedCourse(float course) {
  if (knobChanged) return;
  iSetCourse->Value = course;
}

void TAPForm::ShowReportedRate(int rate) {
  if (rateChanging || countdown >= 0) return;
  // The move is the autopilot's, not the operator's: no command follows.
  reporting_ = true;
  rateChanging = true;
  iSlider1->Position = rate;
  rateChanging = false;
  reporting_ = false;
}

}  // namespace kovren
