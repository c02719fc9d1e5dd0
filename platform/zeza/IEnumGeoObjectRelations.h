// The related objects (parts) of a chart object.
#pragma once

#include <cstdint>

#include "platform/zeza/IEnumerators.h"

namespace kovren::zeza {

class IGeoObject;

// The objects, in batches (IEnumerators.h).
class IEnumGeoObjectRelations : public IEnumWithClone<IEnumGeoObjectRelations, IGeoObject> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{A17E7373-2D64-42F0-A9AF-15BFE3A6890A}");

 protected:
  ~IEnumGeoObjectRelations() = default;
};

}  // namespace kovren::zeza
