// One attribute of a chart object: its code and its value.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/zeza/IEnumerators.h"

namespace kovren::zeza {

// An attribute handed out by an IGeoObject. It is a snapshot: it keeps its
// value after the object or its database is released. Any thread may call
// it, several at once.
class IGeoAttribute : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{CD434DF0-9400-4F97-8062-5A4A719EBA3B}");

  // The attribute code (the dictionary's attribute codes, S-57 codes for
  // S-57 attributes). E_POINTER for a null out.
  virtual HRESULT GetCode(int32_t* code) = 0;
  // The value, of the type the dictionary states for the code
  // (IGeoDatabaseDictionary::GetAttributeType). E_POINTER for a null out.
  virtual HRESULT GetValue(com::Variant* value) = 0;

 protected:
  ~IGeoAttribute() = default;
};

// The attributes of one object, in the object's order, in batches
// (IEnumerators.h).
class IEnumGeoAttributes : public IEnumWithClone<IEnumGeoAttributes, IGeoAttribute> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{89C85A60-39FD-4299-8BCB-FD1991E5F388}");

 protected:
  ~IEnumGeoAttributes() = default;
};

}  // namespace kovren::zeza
