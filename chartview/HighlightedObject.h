// Reading of multipoint objects (soundings) for the highlights: the
// positions and depths of an object's points, projected one at a time.
//
// Threads: one reader per thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/WinDefs.h"
#include "platform/zeza/GeometryBlock.h"

namespace kovren {

namespace zeza {
class IGeoObject;
class IGeoProjection;
class IMapViewport;
}  // namespace zeza

// What C3DObjectHelper raises: E_POINTER for no object, E_INVALIDARG for
// an object that is no multipoint.
struct C3DObjectHelperError : std::runtime_error {
  explicit C3DObjectHelperError(HRESULT code) : std::runtime_error("C3DObjectHelper"), hr(code) {}
  HRESULT hr;
};

class C3DObjectHelper {
 public:
  // A geometry that cannot be read leaves the reader without points.
  explicit C3DObjectHelper(zeza::IGeoObject* object);
  uint32_t count() const { return static_cast<uint32_t>(points_.size()); }
  // E_INVALIDARG for an index outside the points.
  HRESULT GetDepth(uint32_t index, double* depth) const;
  // E_INVALIDARG for an index outside, E_POINTER without projection; the
  // point projected and turned by the viewport (when given).
  HRESULT GetScreenPoint(POINT* out, uint32_t index, zeza::IGeoProjection* projection,
                         zeza::IMapViewport* viewport) const;

 private:
  std::vector<zeza::GeoSounding> points_;
};

}  // namespace kovren
