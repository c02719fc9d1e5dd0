// Pictures on a form: TImage (a TPicture, stretched or centred), TBevel
// (a 3D line or frame) and TShape (a rectangle, ellipse or rounded
// rectangle with its own pen and brush). All three are drawn over their
// parent, transparent where they leave pixels alone.
#pragma once

#include <memory>

#include "platform/vcl/TBrush.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPen.h"
#include "platform/vcl/TPicture.h"

namespace kovren::vcl {

class TImage : public TGraphicControl {
  std::unique_ptr<TPicture> picture_;  // first: Picture points to it

 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  ObjectProperty<TPicture> Picture;
  ComputedProperty<bool> Stretch;
  ComputedProperty<bool> Center;
  ComputedProperty<bool> Proportional;
  // A bitmap's colour of its bottom-left pixel is left out.
  ComputedProperty<bool> Transparent;
  // The canvas of the picture's bitmap (made of the control's size when the
  // picture is empty); EInvalidOperation for pictures of other kinds.
  ComputedProperty<TCanvas*> Canvas;

 private:
  void pictureChanged();
  bool stretch_ = false, center_ = false, proportional_ = false, transparent_ = false;
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);
  ComputedProperty<TBevelShape> Shape;
  ComputedProperty<TBevelStyle> Style;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
  std::unique_ptr<TPen> pen_;  // first: the properties point to them
  std::unique_ptr<TBrush> brush_;

 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;
  ObjectProperty<TPen> Pen;
  ObjectProperty<TBrush> Brush;
  ComputedProperty<TShapeType> Shape;

 private:
  TShapeType shape_ = stRectangle;
};

}  // namespace kovren::vcl
