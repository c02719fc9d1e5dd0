// Dials that show values: TiAngularGauge (a pointer over an arc scale with
// coloured sections and two labels), TiCompass (a compass card with two
// pointers and a value in its centre) and TiRotationDisplay (a picture
// turned to an angle). Display only; drawn through the canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TCustomControl.h"

namespace kovren::vcl {
class TBitmap;
}

namespace kovren::instruments {

using vcl::ComputedProperty;
using vcl::IndexedRWProperty;
using vcl::Property;
using vcl::TColor;
using vcl::TComponent;

class TiAngularGauge : public vcl::TCustomControl {
 public:
  explicit TiAngularGauge(TComponent* AOwner);
  ComputedProperty<double> Position;  // kept within PositionMin..PositionMax
  Property<double> PositionMin{0};
  Property<double> PositionMax{100};
  // The arc: where PositionMin sits (degrees counterclockwise from 3
  // o'clock) and how far it runs clockwise.
  Property<double> ArcStartDegrees{225};
  Property<double> ArcRangeDegrees{270};
  Property<int> TickMajorCount{5};
  Property<int> TickMinorCount{4};
  Property<bool> TickLabelsVisible{true};
  Property<int> TickLabelPrecision{0};
  Property<std::string> Label1Text;
  Property<std::string> Label2Text;
  Property<TColor> PointerColor{vcl::clRed};
  Property<TColor> TickColor{vcl::clBlack};
  // Coloured sections of the arc: section i ends at SectionEnd[i] (the
  // last at PositionMax).
  ComputedProperty<int> SectionCount;
  IndexedRWProperty<TColor, int> SectionColor;
  IndexedRWProperty<double, int> SectionEnd;

 protected:
  void Paint() override;

 private:
  double pos_ = 0;
  struct Section {
    TColor color = vcl::clGreen;
    double end = 0;
  };
  std::vector<Section> sections_;
};

class TiCompass : public vcl::TCustomControl {
 public:
  explicit TiCompass(TComponent* AOwner);
  ComputedProperty<double> Pointer1Position;  // degrees, 0 up, clockwise
  ComputedProperty<double> Pointer2Position;
  Property<bool> Pointer2Visible{true};
  ComputedProperty<double> CenterDisplayValue;
  Property<int> CenterDisplayPrecision{1};
  Property<std::string> CenterDisplayUnits;
  Property<TColor> Pointer1Color{vcl::clRed};
  Property<TColor> Pointer2Color{vcl::clBlue};
  Property<TColor> InnerColor{vcl::clWindow};
  Property<TColor> ScaleColor{vcl::clBlack};
  Property<TColor> TextColor{vcl::clBlack};
  Property<int> LabelMarginTop{2};
  Property<int> LabelMarginBottom{2};

 protected:
  void Paint() override;

 private:
  double p1_ = 0, p2_ = 0, centre_ = 0;
};

class TiRotationDisplay : public vcl::TCustomControl {
  std::unique_ptr<vcl::TBitmap> picture_;  // first: Picture points to it

 public:
  explicit TiRotationDisplay(TComponent* AOwner);
  ~TiRotationDisplay() override;
  ComputedProperty<double> Position;  // degrees, 0 up, clockwise
  // The picture turned about its centre (its bottom-left pixel's colour is
  // transparent); an arrow is drawn without one.
  vcl::TBitmap* const Picture;
  Property<TColor> ArrowColor{vcl::clBlack};

 protected:
  void Paint() override;

 private:
  double pos_ = 0;
};

}  // namespace kovren::instruments
