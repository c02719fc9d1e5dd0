// Lamps of the instrument library: TiLed (a round, rectangular or arrow
// lamp, lit when Active), TiSwitchLed (a switch with a lamp and a caption
// that the operator toggles), TiLedSpiral (a ring of lamps, one lit at
// Position: a busy spinner) and TiLedBar (a bar of segments lit up to
// Position). Drawn through the canvas.
#pragma once

#include <string>

#include "platform/vcl/TCustomControl.h"

namespace kovren::instruments {

using vcl::ComputedProperty;
using vcl::Property;
using vcl::TColor;
using vcl::TComponent;
using vcl::TNotifyEvent;

enum TiLedShape { lsRound, lsRectangle, lsArrow };
enum TiArrowDirection { adUp, adDown, adLeft, adRight };

class TiLed : public vcl::TCustomControl {
 public:
  explicit TiLed(TComponent* AOwner);
  ComputedProperty<bool> Active;
  Property<TColor> ActiveColor{vcl::clLime};
  // Unlit: the active colour darkened, unless set.
  Property<TColor> InactiveColor{vcl::clNone};
  Property<TiLedShape> Shape{lsRound};
  Property<TiArrowDirection> ArrowDirection{adUp};

 protected:
  void Paint() override;

 private:
  bool active_ = false;
};

// Round and arrow lamps by their Iocomp names.
class TiLedRound : public TiLed {
 public:
  explicit TiLedRound(TComponent* AOwner) : TiLed(AOwner) { Shape = lsRound; }
};
class TiLedArrow : public TiLed {
 public:
  explicit TiLedArrow(TComponent* AOwner) : TiLed(AOwner) { Shape = lsArrow; }
};

class TiSwitchLed : public vcl::TCustomControl {
 public:
  explicit TiSwitchLed(TComponent* AOwner);
  // Setting it fires OnChange; the operator's click also fires OnChangeUser.
  ComputedProperty<bool> Active;
  Property<TColor> ActiveColor{vcl::clLime};
  TNotifyEvent OnChange;
  TNotifyEvent OnChangeUser;
  void Click() override;

 protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }

 private:
  void setActive(bool v, bool user);
  bool active_ = false;
};

class TiLedSpiral : public vcl::TCustomControl {
 public:
  explicit TiLedSpiral(TComponent* AOwner);
  ComputedProperty<int> Position;  // 0..LedCount - 1
  Property<int> LedCount{10};
  Property<TColor> ActiveColor{vcl::clLime};
  Property<TColor> InactiveColor{vcl::clGray};

 protected:
  void Paint() override;

 private:
  int pos_ = 0;
};

class TiLedBar : public vcl::TCustomControl {
 public:
  explicit TiLedBar(TComponent* AOwner);
  ComputedProperty<double> Position;
  Property<double> PositionMin{0};
  Property<double> PositionMax{100};
  Property<int> SegmentCount{20};
  Property<TColor> ActiveColor{vcl::clLime};
  Property<TColor> InactiveColor{vcl::clGray};

 protected:
  void Paint() override;

 private:
  double pos_ = 0;
};

}  // namespace kovren::instruments
