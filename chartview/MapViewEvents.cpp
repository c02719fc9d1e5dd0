// MapView: the drawing events (the information-overlay layers and the
// radar capture between the chart's layers) and the radar overlay switch.
#include "chartview/MapViewEvents.h"

#include "platform/com/DispParams.h"

namespace kovren {

bool MapView::GeoDrawSink::Connect(zeza::IGeoDraw* draw) {
  if (!draw || draw_) return false;
  if (FAILED(draw->Advise(this, &cookie_))) return false;
  draw_ = com::ComPtr<zeza::IGeoDraw>(draw);
  return true;
}

void MapView::GeoDrawSink::Disconnect() {
  view_ = nullptr;
  if (draw_) draw_->Unadvise(cookie_);
  draw_ = nullptr;
  cookie_ = 0;
}

HRESULT MapView::GeoDrawSink::Invoke(com::DISPID dispid, const com::DISPPARAMS* args) {
  if (!view_) return S_OK;
  if (!args) return DISP_E_PARAMNOTFOUND;
  if (dispid == zeza::GEODRAW_EVENT_DONE) return S_OK;
  if (dispid != zeza::GEODRAW_EVENT_STEP) return DISP_E_MEMBERNOTFOUND;
  if (args->cArgs < 2 || !args->rgvarg) return DISP_E_PARAMNOTFOUND;
  const HDC dc = zeza::GeoDrawEventDc(args->rgvarg[0]);
  const auto priority = args->rgvarg[1].Get<VT_I4>();
  if (!dc || !priority) return DISP_E_TYPEMISMATCH;
  const int32_t p = *priority;
  if (p < weatherLastPriority_) weatherDrawn_ = false;  // a new drawing has begun
  weatherLastPriority_ = p;
  if (!weatherDrawn_ && p >= kWeatherLayerPriority && view_->weatherLayerHook) {
    weatherDrawn_ = true;
    view_->weatherLayerHook(dc);
  }
  if (radarDrawn_ && p < lastPriority_) {  // a new drawing has begun
    radarDrawn_ = false;
    view_->aioLayerDrawn[0] = false;
    view_->aioLayerDrawn[1] = false;
    lastPriority_ = 0;
  }
  if (view_->aioShown) {
    auto draw = [&](int layer) {
      view_->aioLayerDrawn[layer] = true;
      if (view_->aioLayerHook)
        view_->aioLayerHook(dc, layer);
      else
        view_->DrawAioLayer(dc, layer);
    };
    if (!view_->aioLayerDrawn[0] && p >= 4100)
      draw(0);
    else if (!view_->aioLayerDrawn[1] && p >= 8100)
      draw(1);
  }
  if (!radarDrawn_ && p > 5099) {
    const int r = view_->OnGeoDraw(dc, p);
    radarDrawn_ = true;
    lastPriority_ = p;
    return r;
  }
  return S_OK;
}

int MapView::OnGeoDraw(HDC dc, int32_t priority) {
  if (radarOverlayMode_ != 0 && radarHooks.drawOverlay) radarHooks.drawOverlay(dc, priority);
  return 0;
}

void MapView::SetRadarOverlay(int32_t mode) {
  radarOverlayMode_ = mode;
  presentationHighlight_ = false;
  windowPresentationHighlight_ = false;
  if (mode != 0 && radarHooks.updateColourTable) radarHooks.updateColourTable();
}

}  // namespace kovren
