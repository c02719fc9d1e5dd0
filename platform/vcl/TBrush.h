// A brush description with its GDI brush: solid, clear, hatched, or a
// pattern bitmap (not owned by the brush; it must outlive the brush's use).
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TGraphicsObject.h"

namespace kovren::vcl {

class TBitmap;

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
 public:
  TBrush();
  ~TBrush() override;
  std::string ClassName() const override { return "TBrush"; }

  Property<TColor> Color;
  Property<TBrushStyle> Style;
  // A pattern bitmap: when set the brush tiles it (monochrome bitmaps in
  // the canvas's text and background colours).
  Property<TBitmap*> Bitmap;
  // The GDI brush (owned; bsClear gives the stock null brush).
  ComputedProperty<HBRUSH> Handle;

  void Assign(TPersistent* Source) override;

 private:
  void changed();
  HBRUSH handle_ = nullptr;
  bool ownHandle_ = false;
};

}  // namespace kovren::vcl
