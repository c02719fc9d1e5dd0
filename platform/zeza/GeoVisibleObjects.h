// The objects of IGeoSymbology::GetVisibleObjectsExt (IEnumVisibleObjects).
#pragma once

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"

namespace kovren::zeza {

// Keeps references on the queries, the projection and the viewport; the
// queries are run by Open. One thread at a time.
class GeoVisibleObjects final : public com::ComObject<IEnumVisibleObjects> {
 public:
  GeoVisibleObjects(std::vector<com::ComPtr<IGeoDatabaseQuery>> queries, const GeoCanvas& canvas,
                    DisplaySettings settings);

  HRESULT Open() override;
  HRESULT Next(IGeoObject** object) override;
  HRESULT Close() override;

 private:
  std::vector<com::ComPtr<IGeoDatabaseQuery>> queries_;
  com::ComPtr<IGeoProjection> projection_;
  com::ComPtr<IMapViewport> viewport_;
  RECT rect_;
  DisplaySettings settings_;
  bool open_ = false;
  std::vector<com::ComPtr<IGeoObject>> found_;
  size_t next_ = 0;
};

}  // namespace kovren::zeza
