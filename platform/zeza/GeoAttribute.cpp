#include "platform/zeza/GeoAttribute.h"

#include "platform/zeza/ComCalls.h"
#include "platform/zeza/ListEnumerators.h"

namespace kovren::zeza {

HRESULT GeoAttribute::GetCode(int32_t* code) {
  return GiveOut(code, value_.code);
}

HRESULT GeoAttribute::GetValue(com::Variant* value) {
  if (!value) return E_POINTER;
  return value->Copy(value_.value);
}

HRESULT GeoAttributeEnum::Next(uint32_t count, IGeoAttribute** out, uint32_t* fetched) {
  return NextFromList(count, out, fetched, position_, list_->size(),
                      [this](size_t i) { return com::MakeCom<GeoAttribute>((*list_)[i]); });
}

HRESULT GeoAttributeEnum::Skip(uint32_t count) { return SkipInList(position_, list_->size(), count); }

HRESULT GeoAttributeEnum::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT GeoAttributeEnum::Clone(IEnumGeoAttributes** out) {
  return GiveOut(out, com::MakeCom<GeoAttributeEnum>(list_, position_).Detach());
}

}  // namespace kovren::zeza
