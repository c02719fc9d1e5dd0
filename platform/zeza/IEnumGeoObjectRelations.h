// The related objects (parts) of a chart object.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

class IGeoObject;

// Next hands out up to `count` objects (one reference each) into
// out[0..count-1]: S_OK when all `count` were delivered, S_FALSE when the end
// came first; *fetched (may be null) receives the number delivered. Skip
// moves on by `count`: S_FALSE when that passes the end. Reset goes back to
// the first; Clone gives an independent enumerator at the same position.
// One thread at a time per enumerator.
class IEnumGeoObjectRelations : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{A17E7373-2D64-42F0-A9AF-15BFE3A6890A}");

  virtual HRESULT Next(uint32_t count, IGeoObject** out, uint32_t* fetched) = 0;
  virtual HRESULT Skip(uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumGeoObjectRelations** out) = 0;

 protected:
  ~IEnumGeoObjectRelations() = default;
};

}  // namespace kovren::zeza
