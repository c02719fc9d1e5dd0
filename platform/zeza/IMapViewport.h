// The view rotation between a chart projection's logical points and the
// device points of a view: origin at the client area's centre, y up.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/gdi/WinDefs.h"

namespace kovren::zeza {

inline constexpr com::CLSID CLSID_MapViewport =
    com::Guid::Literal("{253F1341-4BA6-11D1-D0D3-D1C82DCCDDCF}");

// A rotation of r degrees turns the chart counterclockwise by r on the
// screen, so that the direction r (clockwise from north) points up: the
// logical point (x, y) is shown at the device point
//   (x cos r - y sin r, x sin r + y cos r),
// rounded to the nearest pixel (halves away from zero). A point due north
// of the centre (0, d) appears at (-d sin r, d cos r). Rotation 0 is the
// identity and exact. Used by one thread at a time.
class IMapViewport : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F130C-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // Degrees, any finite value (taken modulo 360). E_INVALIDARG for NaN or
  // an infinity (the rotation is then unchanged).
  virtual HRESULT SetRotation(double degrees) = 0;
  // Radians in [0, 2*pi).
  virtual HRESULT GetRotation(double* radians) = 0;
  // Logical (projection) points to device points and back.
  virtual HRESULT MapToWinPoints(uint32_t count, const POINT* map, POINT* win) = 0;
  virtual HRESULT WinToMapPoints(uint32_t count, const POINT* win, POINT* map) = 0;
  // Rectangles (left <= right, top <= bottom, y up): the bounding rectangle
  // of the turned rectangle.
  virtual HRESULT MapToWinRects(uint32_t count, const RECT* map, RECT* win) = 0;
  virtual HRESULT WinToMapRects(uint32_t count, const RECT* win, RECT* map) = 0;

 protected:
  ~IMapViewport() = default;
};

}  // namespace kovren::zeza
