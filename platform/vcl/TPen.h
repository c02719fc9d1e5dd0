// A pen description with its GDI pen, and the mix mode a canvas draws it
// with (pmXor / pmNotXor draw rubber bands that a second drawing removes).
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TGraphicsObject.h"

namespace kovren::vcl {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

// The R2_* mix mode of a pen mode.
int PenModeToRop2(TPenMode mode);

class TPen : public TGraphicsObject {
 public:
  TPen();
  ~TPen() override;
  std::string ClassName() const override { return "TPen"; }

  Property<TColor> Color;
  Property<int> Width;  // pixels; wider than 1 draws solid whatever the style
  Property<TPenStyle> Style;
  Property<TPenMode> Mode;
  // The GDI pen (owned). Assigning a pen handle takes its description.
  ComputedProperty<HPEN> Handle;

  void Assign(TPersistent* Source) override;

 private:
  void changed(bool handleToo);
  HPEN handle_ = nullptr;
};

}  // namespace kovren::vcl
