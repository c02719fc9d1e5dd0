#include "platform/zeza/GeoAttribute.h"

namespace kovren::zeza {

HRESULT GeoAttribute::GetCode(int32_t* code) {
  if (!code) return E_POINTER;
  *code = value_.code;
  return S_OK;
}

HRESULT GeoAttribute::GetValue(com::Variant* value) {
  if (!value) return E_POINTER;
  return value->Copy(value_.value);
}

HRESULT GeoAttributeEnum::Next(uint32_t count, IGeoAttribute** out, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count > 0 && !out) return E_POINTER;
  uint32_t n = 0;
  while (n < count && position_ < list_->size()) {
    out[n++] = com::MakeCom<GeoAttribute>((*list_)[position_++]).Detach();
    if (fetched) *fetched = n;
  }
  return n == count ? S_OK : S_FALSE;
}

HRESULT GeoAttributeEnum::Skip(uint32_t count) {
  size_t left = list_->size() - position_;
  if (count > left) {
    position_ = list_->size();
    return S_FALSE;
  }
  position_ += count;
  return S_OK;
}

HRESULT GeoAttributeEnum::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT GeoAttributeEnum::Clone(IEnumGeoAttributes** out) {
  if (!out) return E_POINTER;
  *out = com::MakeCom<GeoAttributeEnum>(list_, position_).Detach();
  return S_OK;
}

}  // namespace kovren::zeza
