// Controls over a range of whole numbers: TTrackBar (a slider),
// TProgressBar and TScrollBar. A Position set from code that changes the
// value fires OnChange, as the user's moves do.
#pragma once

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  ComputedProperty<int> Min;
  ComputedProperty<int> Max;
  ComputedProperty<int> Position;
  ComputedProperty<int> Frequency;
  ComputedProperty<int> LineSize;
  ComputedProperty<int> PageSize;
  ComputedProperty<TTrackBarOrientation> Orientation;
  ComputedProperty<TTickStyle> TickStyle;
  ComputedProperty<TTickMark> TickMarks;
  Property<int> SelStart{0};
  Property<int> SelEnd{0};
  TNotifyEvent OnChange;

 private:
  void updateTicks();
  TTickStyle tickStyle_ = tsAuto;
  TTickMark tickMarks_ = tmBottomRight;
};

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* AOwner);
  ComputedProperty<int> Min;
  ComputedProperty<int> Max;
  ComputedProperty<int> Position;
  Property<int> Step{10};
  Property<bool> Smooth{false};
  ComputedProperty<TProgressBarOrientation> Orientation;
  void StepIt();
  void StepBy(int Delta);
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* AOwner);
  ComputedProperty<TScrollBarKind> Kind;
  ComputedProperty<int> Min;
  ComputedProperty<int> Max;
  ComputedProperty<int> Position;
  ComputedProperty<int> SmallChange;
  ComputedProperty<int> LargeChange;
  ComputedProperty<int> PageSize;
  TNotifyEvent OnChange;
  TScrollEvent OnScroll;
  void SetParams(int APosition, int AMin, int AMax);

 private:
  bool scrolling_ = false;
};

}  // namespace kovren::vcl
