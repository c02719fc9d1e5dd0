// Instruments the operator moves: TiSlider (a straight slider, optionally
// with labelled positions) and TiKnob (a rotary knob), on a common
// position model.
//
// Position runs from PositionMin to PositionMax (kept inside). Every change
// fires OnPositionChange, from code too; the operator's changes (drag,
// click, keys, wheel) also fire OnPositionChangeUser, and
// OnPositionChangeFinished when the mouse button or key is released.
// Drawn through the canvas with Windows' button colours unless set.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TStrings.h"

namespace kovren::instruments {

using vcl::ComputedProperty;
using vcl::Property;
using vcl::TColor;
using vcl::TComponent;
using vcl::TNotifyEvent;

enum TiOrientation { ioHorizontal, ioVertical };

class TiPositionComponent : public vcl::TCustomControl {
 public:
  explicit TiPositionComponent(TComponent* AOwner);
  ComputedProperty<double> Position;
  ComputedProperty<double> PositionMin;
  ComputedProperty<double> PositionMax;
  Property<double> KeyArrowStepSize{1};
  Property<double> KeyPageStepSize{10};
  Property<double> MouseWheelStepSize{1};
  Property<int> TickMajorCount{5};
  Property<int> TickMinorCount{4};
  Property<bool> ReadOnly{false};
  TNotifyEvent OnPositionChange;
  TNotifyEvent OnPositionChangeUser;
  TNotifyEvent OnPositionChangeFinished;

  // A change as the operator makes it (also fires the user event).
  void SetPositionByUser(double Value);

  bool DoKeyDown(WORD& Key, vcl::TShiftState Shift) override;
  bool DoKeyUp(WORD& Key, vcl::TShiftState Shift) override;
  bool DoMouseWheel(vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos) override;
  void DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void DoMouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void DoMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 protected:
  // The position under a client point (for dragging and clicks).
  virtual double PositionAt(int X, int Y) const = 0;
  double fraction() const;  // 0..1 along the range
  void setPosition(double v, bool user);
  double pos_ = 0, min_ = 0, max_ = 100;
  bool dragging_ = false;
};

class TiSlider : public TiPositionComponent {
  std::unique_ptr<vcl::TStrings> labels_;  // first: Labels points to it

 public:
  explicit TiSlider(TComponent* AOwner);
  ~TiSlider() override;
  ComputedProperty<TiOrientation> Orientation;
  Property<TColor> PointerColor{vcl::clBtnFace};
  Property<TColor> TrackColor{vcl::clWindow};
  Property<bool> ScaleVisible{true};
  // A click on the track moves the pointer there (otherwise one page).
  Property<bool> ClickMovesPointer{true};
  // Texts of the positions PositionMin, PositionMin + 1... (a switch with
  // named positions); empty for a plain scale.
  vcl::TStrings* const Labels;

 protected:
  void Paint() override;
  double PositionAt(int X, int Y) const override;

 private:
  vcl::TRect track() const;
  TiOrientation orientation_ = ioHorizontal;
};

class TiKnob : public TiPositionComponent {
 public:
  explicit TiKnob(TComponent* AOwner);
  // Where PositionMin sits (degrees counterclockwise from 3 o'clock) and how
  // far the knob turns to PositionMax (clockwise; more than 360 for a knob
  // that turns several times).
  Property<double> RotationStartDegrees{225};
  Property<double> RotationMaxDegrees{270};
  Property<TColor> KnobColor{vcl::clBtnFace};
  Property<TColor> IndicatorColor{vcl::clBlack};
  Property<bool> PositionDisplayVisible{false};
  Property<int> PositionDisplayPrecision{0};
  Property<std::string> PositionDisplayUnits;

 protected:
  void Paint() override;
  double PositionAt(int X, int Y) const override;
};

}  // namespace kovren::instruments
