// Controls that draw themselves through a canvas: TCustomControl (a window
// control) and TGraphicControl (a control without a window), and the
// TPaintBox whose drawing is its OnPaint handler.
//
// Paint runs when the control must be drawn (shown, resized, Invalidate,
// Repaint) on a background already filled with the control's Color (a
// graphic control: its parent's colour); what it draws on Canvas shows when
// it returns. Drawing on Canvas outside Paint shows at the next turn of the
// message loop and lasts until the next paint.
#pragma once

#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  ComputedProperty<TCanvas*> Canvas;  // read-only

 protected:
  virtual void Paint() {}
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  ComputedProperty<TCanvas*> Canvas;  // read-only

 protected:
  virtual void Paint() {}
};

class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* AOwner);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

}  // namespace kovren::vcl
