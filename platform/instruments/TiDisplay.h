// Read-outs of the instrument library: TiAnalogDisplay (a number with a
// precision and units), TiOdometer (a counter of digit wheels) and TiLabel
// (a caption). Drawn through the canvas.
#pragma once

#include <string>

#include "platform/vcl/TCustomControl.h"

namespace kovren::instruments {

using vcl::ComputedProperty;
using vcl::Property;
using vcl::TColor;
using vcl::TComponent;

class TiAnalogDisplay : public vcl::TCustomControl {
 public:
  explicit TiAnalogDisplay(TComponent* AOwner);
  ComputedProperty<double> Value;
  Property<int> Precision{1};
  Property<std::string> UnitsText;
  Property<vcl::TAlignment> Alignment{vcl::taRightJustify};
  Property<bool> ShowFrame{true};
  // The text shown: Value with Precision decimals, then UnitsText.
  std::string DisplayText() const;

 protected:
  void Paint() override;

 private:
  double value_ = 0;
};

class TiOdometer : public vcl::TCustomControl {
 public:
  explicit TiOdometer(TComponent* AOwner);
  // Shown with DigitCount wheels, the last DecimalCount of them after the
  // point; the whole part wraps like a real counter.
  ComputedProperty<double> Value;
  Property<int> DigitCount{7};
  Property<int> DecimalCount{1};
  Property<TColor> DigitColor{vcl::clWhite};
  Property<TColor> DigitBackGroundColor{vcl::clBlack};
  Property<TColor> DecimalColor{vcl::clBlack};
  Property<TColor> DecimalBackGroundColor{vcl::clWhite};
  std::string DisplayText() const;

 protected:
  void Paint() override;

 private:
  double value_ = 0;
};

class TiLabel : public vcl::TCustomControl {
 public:
  explicit TiLabel(TComponent* AOwner);
  Property<vcl::TAlignment> Alignment{vcl::taLeftJustify};
  Property<bool> Transparent{false};

 protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }
};

}  // namespace kovren::instruments
