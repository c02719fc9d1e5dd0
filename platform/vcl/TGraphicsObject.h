// Base of TFont, TPen and TBrush: a description that owns the GDI object
// made from it. The object is made when Handle is first read after a
// change and deleted when a property changes (a deleted object still
// selected into a DC lives until it is deselected, so a canvas never draws
// with freed memory).
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/TObject.h"

namespace kovren::vcl {

class TGraphicsObject : public TPersistent {
 public:
  std::string ClassName() const override { return "TGraphicsObject"; }
  // Told after every change (the canvas owning the object selects it again).
  TNotifyEvent OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

}  // namespace kovren::vcl
