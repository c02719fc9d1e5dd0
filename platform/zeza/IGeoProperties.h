// Numbered properties of a chart kernel object (an iterator, a query, a draw
// object): set and read by number with a Variant.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace kovren::zeza {

class IGeoProperties : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F130F-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // Sets property `id`. E_INVALIDARG for a number the object does not know,
  // DISP_E_TYPEMISMATCH for a value that does not convert to the property's
  // type. The implementing object states its numbers and types.
  virtual HRESULT SetProperty(int32_t id, const com::Variant& value) = 0;
  // Reads property `id` into *value (replacing what it held). E_POINTER for
  // a null value, E_INVALIDARG for an unknown number.
  virtual HRESULT GetProperty(int32_t id, com::Variant* value) = 0;

 protected:
  ~IGeoProperties() = default;
};

}  // namespace kovren::zeza
