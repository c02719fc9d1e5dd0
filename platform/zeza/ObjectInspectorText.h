// The texts of the object inspector: producing agencies, object and data
// set fields.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/IXObjectInspector.h"

namespace kovren::zeza {

class IGeoObject;

struct AgencyInfo {
  int32_t code = 0;
  std::string token;  // "US"
  std::string name;
};

// The producing agency of a code, from GDAL's s57agencies.csv (loaded
// once); nullopt for a code it does not list or when the table is missing.
std::optional<AgencyInfo> FindAgency(int32_t code);

using InspectorFields = std::vector<std::pair<std::string, std::string>>;

// A value description format is usable when it holds exactly one "%s" and
// no other '%'. Applies it to a description.
bool IsValueFormat(std::string_view format);
std::string ApplyValueFormat(std::string_view format, std::string_view description);

// An object's fields: "Object class" with "Name (ACRONYM)", then each
// attribute's name and value; enumerated and list values are followed by
// their descriptions in `valueFormat` (none when it is empty).
InspectorFields ObjectFields(IGeoObject* object, std::string_view valueFormat);
// A data set's fields from its record (DatasetInfo.h).
InspectorFields DataSetFields(const std::string& name, std::span<const uint8_t> record);
// "name\rvalue\r..." of fields (Windows-1252 texts as UTF-16). Readers stop
// at the first empty field, so pairs with an empty name or value are left
// out and line breaks inside texts become blanks.
std::u16string JoinFields(const InspectorFields& fields);

// The inspector component without a window.
class XObjectInspector : public com::ComObject<IXObjectInspector> {
 public:
  HRESULT SetInfo(const com::Variant& objects) override;
  HRESULT HOCode2Name(int32_t code, std::u16string* name, std::u16string* abbreviation) override;
  HRESULT FormatAttributes(IGeoDatabase* database, const std::u16string& key,
                           std::u16string* text) override;
};

}  // namespace kovren::zeza
