// The projection object (class CLSID_GeoProjection): Mercator on WGS-84,
// IGeoProjection2.
#pragma once

#include <optional>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/Mercator_p.h"

namespace kovren::zeza {

// One thread at a time (IGeoProjection.h).
class GeoProjection final : public com::ComObject<IGeoProjection2> {
 public:
  static com::ComPtr<GeoProjection> Create();
  GeoProjection();

  HRESULT SetInit(const TGeoProjectionInit* init) override;
  HRESULT GetInit(TGeoProjectionInit* init) override;
  HRESULT GetScale(uint32_t* scale) override;
  HRESULT GeoToMap(uint32_t count, const GeoPoint* in, POINT* out) override;
  HRESULT MapToGeo(uint32_t count, const POINT* in, GeoPoint* out) override;
  HRESULT GeoToMapRects(uint32_t count, const GeoRect* in, RECT* out) override;
  HRESULT MapToGeoRects(uint32_t count, const RECT* in, GeoRect* inout) override;
  HRESULT GetBounds(RECT* logical, GeoRect* geographic) override;
  HRESULT ProjectPolyline(int32_t mode, const GeoPoint* points, uint32_t count,
                          TMapMetrics* out) override;

  const detail::Mercator& mercator() const { return mercator_; }

 private:
  TGeoProjectionInit init_;
  detail::Mercator mercator_;
};

// The state of any IGeoProjection, through GetInit; nullopt when it fails.
std::optional<TGeoProjectionInit> ProjectionState(IGeoProjection* projection);

}  // namespace kovren::zeza
