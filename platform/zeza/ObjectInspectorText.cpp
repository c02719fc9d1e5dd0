#include "platform/zeza/ObjectInspectorText.h"

#include <cpl_conv.h>

#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/com/ComPtr.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/TextLines_p.h"

namespace kovren::zeza {

namespace {

// s57agencies.csv: "#AgencyID,Token,Code,AgencyName"; the name runs to the
// end of the line and may hold commas.
std::map<int32_t, AgencyInfo> LoadAgencies() {
  std::map<int32_t, AgencyInfo> table;
  const char* path = CPLFindFile("gdal", "s57agencies.csv");
  if (!path) path = CPLFindFile("s57", "s57agencies.csv");
  std::string text;
  if (!path || !util::ReadFileString(path, text).ok()) {
    util::OutputDebugString("object inspector: s57agencies.csv not found, agency names unknown");
    return table;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    std::string_view line = NextLine(text, pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    size_t c1 = line.find(','), c2 = c1 == line.npos ? c1 : line.find(',', c1 + 1),
           c3 = c2 == line.npos ? c2 : line.find(',', c2 + 1);
    if (c3 == line.npos) continue;
    AgencyInfo a;
    std::string_view code = line.substr(c2 + 1, c3 - c2 - 1);
    if (std::from_chars(code.data(), code.data() + code.size(), a.code).ec != std::errc()) continue;
    a.token = std::string(line.substr(c1 + 1, c2 - c1 - 1));
    a.name = std::string(line.substr(c3 + 1));
    table.emplace(a.code, std::move(a));
  }
  return table;
}

std::string DateText(uint64_t fileTime) {
  if (fileTime == 0) return "";
  int64_t seconds = static_cast<int64_t>((fileTime - 116444736000000000ull) / 10000000ull);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

// The elements of a one-dimensional array as texts (numbers in decimal).
std::vector<std::string> ArrayTexts(const com::SafeArray& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < static_cast<int32_t>(a.size()); ++i) {
    int32_t index[1] = {i};
    // The element as a number of the array's type.
    auto number = [&](auto v) -> std::optional<std::string> {
      if (SUCCEEDED(a.GetElement(index, &v))) return std::to_string(v);
      return std::nullopt;
    };
    std::optional<std::string> text;
    switch (a.vt()) {
      case VT_UI1: text = number(uint8_t{0}); break;
      case VT_UI2: text = number(uint16_t{0}); break;
      case VT_I2: text = number(int16_t{0}); break;
      case VT_I4: text = number(int32_t{0}); break;
      case VT_UI4: text = number(uint32_t{0}); break;
      case VT_BSTR: {
        std::u16string v;
        if (SUCCEEDED(a.GetElement(index, v))) text = util::Utf16ToAnsi(v);
        break;
      }
      case VT_VARIANT: {
        com::Variant v;
        if (SUCCEEDED(a.GetElement(index, v))) text = v.AsText();
        break;
      }
      default:
        break;
    }
    out.push_back(text.value_or("?"));
  }
  return out;
}

// The descriptions of an enumerated (one number) or list (numbers) value.
std::string Describe(int32_t code, const com::Variant& value) {
  const GeoDictionary& dict = GeoDictionary::Shared();
  std::vector<std::string> numbers;
  if (const com::SafeArray* a = value.array())
    numbers = ArrayTexts(*a);
  else if (auto t = value.AsText())
    numbers.push_back(*t);
  std::string out;
  for (const std::string& n : numbers) {
    int32_t v = 0;
    if (std::from_chars(n.data(), n.data() + n.size(), v).ec != std::errc()) continue;
    const std::string* name = dict.FindValueName(code, v);
    if (!name) continue;
    if (!out.empty()) out += ", ";
    out += *name;
  }
  return out;
}

std::string ValueText(const com::Variant& value) {
  if (const com::SafeArray* a = value.array()) {
    std::string out;
    for (const std::string& t : ArrayTexts(*a)) out += (out.empty() ? "" : ",") + t;
    return out;
  }
  return value.AsText().value_or("");
}

}  // namespace

std::optional<AgencyInfo> FindAgency(int32_t code) {
  static const std::map<int32_t, AgencyInfo> table = LoadAgencies();
  auto it = table.find(code);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

bool IsValueFormat(std::string_view format) {
  size_t first = format.find('%');
  return first != format.npos && format.substr(first, 2) == "%s" &&
         format.find('%', first + 2) == format.npos;
}

std::string ApplyValueFormat(std::string_view format, std::string_view description) {
  if (!IsValueFormat(format)) return "";
  size_t at = format.find("%s");
  return std::string(format.substr(0, at)) + std::string(description) +
         std::string(format.substr(at + 2));
}

InspectorFields ObjectFields(IGeoObject* object, std::string_view valueFormat) {
  InspectorFields fields;
  if (!object) return fields;
  const GeoDictionary& dict = GeoDictionary::Shared();
  int32_t classCode = -1;
  object->GetClassCode(&classCode);
  std::u16string acronym;
  object->GetClassAcronym(&acronym);
  const GeoClassInfo* cls = dict.FindClass(classCode);
  std::string a = util::Utf16ToAnsi(acronym);
  fields.push_back({"Object class", cls ? cls->name + " (" + a + ")" : a});
  com::ComPtr<IEnumGeoAttributes> attributes;
  if (FAILED(object->GetAttributes(attributes.ReleaseAndGetAddressOf())) || !attributes)
    return fields;
  for (;;) {
    com::ComPtr<IGeoAttribute> attribute;
    uint32_t fetched = 0;
    if (attributes->Next(1, attribute.ReleaseAndGetAddressOf(), &fetched) != S_OK || fetched != 1)
      break;
    int32_t code = 0;
    com::Variant value;
    if (FAILED(attribute->GetCode(&code)) || FAILED(attribute->GetValue(&value))) continue;
    const GeoAttributeInfo* info = dict.FindAttribute(code);
    std::string name = info ? info->name : std::to_string(code);
    std::string text = ValueText(value);
    if (!valueFormat.empty() && info && (info->format == 'E' || info->format == 'L')) {
      std::string d = Describe(code, value);
      if (!d.empty()) text += ApplyValueFormat(valueFormat, d);
    }
    fields.push_back({name, text});
  }
  return fields;
}

InspectorFields DataSetFields(const std::string& name, std::span<const uint8_t> record) {
  InspectorFields fields;
  auto info = DatasetInfo::FromBytes(record);
  fields.push_back({"Data set", name});
  if (!info) return fields;
  fields.push_back({"Edition", std::to_string(info->edition)});
  fields.push_back({"Update", std::to_string(info->update)});
  fields.push_back({"Issue date", DateText(info->issueDate)});
  fields.push_back({"Update date", DateText(info->updateDate)});
  auto agency = FindAgency(info->agency);
  fields.push_back({"Producing agency", agency ? agency->name : std::to_string(info->agency)});
  fields.push_back({"Compilation scale", info->scale ? "1:" + std::to_string(info->scale) : ""});
  fields.push_back({"Intended usage", std::to_string(info->intendedUsage)});
  fields.push_back({"File", info->fileName});
  return fields;
}

std::u16string JoinFields(const InspectorFields& fields) {
  // Readers take the fields in pairs up to the first empty one: a pair with
  // an empty part is left out, and line breaks inside a text become blanks.
  auto clean = [](std::string s) {
    for (char& c : s)
      if (c == '\r' || c == '\n') c = ' ';
    return s;
  };
  std::string t;
  for (const auto& [name, value] : fields) {
    if (name.empty() || value.empty()) continue;
    t += clean(name) + "\r" + clean(value) + "\r";
  }
  return util::AnsiToUtf16(t);
}

HRESULT XObjectInspector::SetInfo(const com::Variant&) { return E_NOTIMPL; }

HRESULT XObjectInspector::HOCode2Name(int32_t code, std::u16string* name,
                                      std::u16string* abbreviation) {
  if (!name) return E_POINTER;
  auto a = FindAgency(code);
  if (!a) return E_INVALIDARG;
  *name = util::AnsiToUtf16(a->name);
  if (abbreviation) *abbreviation = util::AnsiToUtf16(a->token);
  return S_OK;
}

HRESULT XObjectInspector::FormatAttributes(IGeoDatabase* database, const std::u16string& key,
                                           std::u16string* text) {
  if (!database || !text) return E_POINTER;
  auto guid = com::Guid::Parse(util::Utf16ToAnsi(key));
  if (!guid) return E_INVALIDARG;
  ObjectKey k = guid->ToKey();
  com::ComPtr<IGeoObject> object;
  if (SUCCEEDED(database->GetObject(k, object.ReleaseAndGetAddressOf())) && object) {
    *text = JoinFields(ObjectFields(object.get(), " (%s)"));
    return S_OK;
  }
  com::SafeArray record;
  if (FAILED(database->GetDataSetInfo(k, &record))) return E_INVALIDARG;
  std::vector<uint8_t> bytes(record.size());
  void* data = nullptr;
  if (FAILED(record.AccessData(&data)) || !data) return E_FAIL;
  std::memcpy(bytes.data(), data, bytes.size());
  record.UnaccessData();
  auto info = DatasetInfo::FromBytes(bytes);
  *text = JoinFields(DataSetFields(info ? info->title : std::string(), bytes));
  return S_OK;
}

}  // namespace kovren::zeza
