// Attributes of chart objects (IGeoAttribute) and their enumerator.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/IGeoAttribute.h"

namespace kovren::zeza {

class GeoAttribute final : public com::ComObject<IGeoAttribute> {
 public:
  explicit GeoAttribute(GeoAttributeValue value) : value_(std::move(value)) {}
  HRESULT GetCode(int32_t* code) override;
  HRESULT GetValue(com::Variant* value) override;

 private:
  const GeoAttributeValue value_;
};

// Walks a shared, immutable list of attributes.
class GeoAttributeEnum final : public com::ComObject<IEnumGeoAttributes> {
 public:
  explicit GeoAttributeEnum(std::shared_ptr<const std::vector<GeoAttributeValue>> list,
                            size_t position = 0)
      : list_(std::move(list)), position_(position) {}
  HRESULT Next(uint32_t count, IGeoAttribute** out, uint32_t* fetched) override;
  HRESULT Skip(uint32_t count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumGeoAttributes** out) override;

 private:
  std::shared_ptr<const std::vector<GeoAttributeValue>> list_;
  size_t position_;
};

}  // namespace kovren::zeza
