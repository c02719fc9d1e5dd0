// MapView::GeoDrawSink: the sink of a drawing object's events
// (DIID__IGeoDrawEvents). The drawing thread makes it, connects it to the
// IGeoDraw it plays, and disconnects it before letting it go; it is called
// on that thread only, so its counters and flags need no lock.
#pragma once

#include "chartview/MapView.h"
#include "platform/com/ComObject.h"
#include "platform/zeza/IGeoDraw.h"

namespace kovren {

class MapView::GeoDrawSink final : public com::ComObject<zeza::IGeoDrawEvents> {
 public:
  explicit GeoDrawSink(MapView* view) : view_(view) {}

  // Advises the sink on `draw` (one reference kept); false when the drawing
  // object refuses it.
  bool Connect(zeza::IGeoDraw* draw);
  // Clears the view, then unadvises and lets the drawing object go.
  void Disconnect();

  // Step events (dispid 1): rgvarg[0] the device context (VT_I8, as the
  // kernel hands out pointer-sized handles), rgvarg[1] the priority
  // (VT_I4); other types give DISP_E_TYPEMISMATCH. Dispid 2 is ignored;
  // others give DISP_E_MEMBERNOTFOUND.
  HRESULT Invoke(com::DISPID dispid, const com::DISPPARAMS* args) override;

  int32_t lastPriority() const { return lastPriority_; }
  bool radarDrawn() const { return radarDrawn_; }

 private:
  MapView* view_;
  com::ComPtr<zeza::IGeoDraw> draw_;
  uint32_t cookie_ = 0;
  int32_t lastPriority_ = 0;
  bool radarDrawn_ = false;
  int32_t weatherLastPriority_ = 0;  // a lower step begins a new drawing
  bool weatherDrawn_ = false;
};

}  // namespace kovren
