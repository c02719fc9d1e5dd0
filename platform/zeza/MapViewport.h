// The viewport object (class CLSID_MapViewport): the view rotation.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IMapViewport.h"

namespace kovren::zeza {

// One thread at a time (IMapViewport.h).
class MapViewport final : public com::ComObject<IMapViewport> {
 public:
  static com::ComPtr<MapViewport> Create();

  HRESULT SetRotation(double degrees) override;
  HRESULT GetRotation(double* radians) override;
  HRESULT MapToWinPoints(uint32_t count, const POINT* map, POINT* win) override;
  HRESULT WinToMapPoints(uint32_t count, const POINT* win, POINT* map) override;
  HRESULT MapToWinRects(uint32_t count, const RECT* map, RECT* win) override;
  HRESULT WinToMapRects(uint32_t count, const RECT* win, RECT* map) override;

 private:
  double degrees_ = 0;  // [0, 360)
  double cos_ = 1;
  double sin_ = 0;
};

// The rotation of any IMapViewport in radians; 0 for null or a failure.
double ViewportRotation(IMapViewport* viewport);

}  // namespace kovren::zeza
