// The catalogue questions that need the chart kernel's dictionary: variant
// choice, attribute lists, default values and value lists.
#include <string>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren::catalogue {

namespace {

std::string ClassAcronymOf(zeza::IGeoDatabaseDictionary* d, int32_t code) {
  uint32_t length = 0;
  if (FAILED(d->GetClassAcronym(code, 0, nullptr, &length)) || length == 0 || length > 1024) return {};
  std::string text(length + 1, '\0');
  if (FAILED(d->GetClassAcronym(code, length + 1, text.data(), nullptr))) return {};
  text.resize(length);
  return text;
}

std::string ValueNameOf(zeza::IGeoDatabaseDictionary* d, int32_t attribute, int32_t value, bool* ok) {
  uint32_t length = 0;
  *ok = false;
  if (FAILED(d->GetValueName(attribute, value, 0, nullptr, &length)) || length > 4096) return {};
  std::string text(length + 1, '\0');
  if (FAILED(d->GetValueName(attribute, value, length + 1, text.data(), nullptr))) return {};
  text.resize(length);
  *ok = true;
  return text;
}

std::string Trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Value1(const cRow& row) {
  const int32_t col = row.ColumnIndex("Value1");
  return col < 0 ? std::string() : Trimmed(row.GetText(col).c_str());
}

bool IsAcronymRow(const cRow& row, const std::string& acronym) {
  const std::string first = Trimmed(row.GetText(kListName).c_str());
  return CompareNoCase(first.c_str(), "acronim") == 0 && CompareNoCase(Value1(row).c_str(), acronym.c_str()) == 0;
}

// The value of a default attribute in the dictionary's type; VT_EMPTY for an
// empty scalar.
com::Variant DefaultValue(VARTYPE type, bool empty, int64_t number) {
  const auto n = static_cast<int32_t>(number);
  switch (type) {
    case VT_I1: return empty ? com::Variant() : com::Variant::Of<VT_I1>(static_cast<int8_t>(n));
    case VT_UI1: return empty ? com::Variant() : com::Variant::Of<VT_UI1>(static_cast<uint8_t>(n));
    case VT_I2: return empty ? com::Variant() : com::Variant::Of<VT_I2>(static_cast<int16_t>(n));
    case VT_UI2: return empty ? com::Variant() : com::Variant::Of<VT_UI2>(static_cast<uint16_t>(n));
    case VT_I4: return empty ? com::Variant() : com::Variant::Of<VT_I4>(n);
    case VT_UI4: return empty ? com::Variant() : com::Variant::Of<VT_UI4>(static_cast<uint32_t>(n));
    case VT_R4: return empty ? com::Variant() : com::Variant::Of<VT_R4>(static_cast<float>(number));
    case VT_R8: return empty ? com::Variant() : com::Variant::Of<VT_R8>(static_cast<double>(number));
    case VT_ARRAY | VT_UI1: {
      com::SafeArray a(VT_UI1, 1);
      const int32_t i = 0;
      const auto v = static_cast<uint8_t>(empty ? 0 : n);
      a.PutElement(std::span<const int32_t>(&i, 1), &v);
      return com::Variant::Array(a);
    }
    case VT_ARRAY | VT_UI2: {
      com::SafeArray a(VT_UI2, 1);
      const int32_t i = 0;
      const auto v = static_cast<uint16_t>(empty ? 0 : n);
      a.PutElement(std::span<const int32_t>(&i, 1), &v);
      return com::Variant::Array(a);
    }
    default: return empty ? com::Variant() : com::Variant::Of<VT_R8>(static_cast<double>(number));
  }
}

}  // namespace

void cHtmlParser::ChooseIn(cTable* list, const std::string& acronym, const CFeatureEntry& object,
                           zeza::IGeoDatabaseDictionary* dictionary, std::string* name) {
  cRow items(list);
  for (bool ok = items.First(); ok; ok = items.Next()) {
    cTable* table = items.GetTable(kListTable);
    cRow row(table);
    if (table && row.First() && IsAcronymRow(row, acronym)) {
      int32_t required = 0, matched = 0;
      while (row.Next()) {
        if (!IsMarked(row)) continue;
        ++required;
        int32_t code = -1;
        if (FAILED(dictionary->GetAttributeCode(Value1(row).c_str(), &code))) continue;
        const CAttributeEntry* a = object.attributes.FindAttribute(code);
        if (a && CheckValue(row, a->value)) ++matched;
      }
      if (matched == required && matched > bestCount_) {
        bestCount_ = matched;
        chosen_ = table;
        *name = items.GetText(kListName).c_str();
      } else if (!chosen_ && name->empty()) {
        chosen_ = table;
        *name = items.GetText(kListName).c_str();
      }
    }
    if (cTable* child = items.GetTable(kListChild)) ChooseIn(child, acronym, object, dictionary, name);
  }
}

cTable* cHtmlParser::ChooseVariant(std::string* name, const CFeatureEntry& object,
                                   zeza::IGeoDatabaseDictionary* dictionary) {
  return ChooseVariantIn(name, nullptr, object, dictionary);
}

cTable* cHtmlParser::ChooseVariantIn(std::string* name, const char* entry, const CFeatureEntry& object,
                                     zeza::IGeoDatabaseDictionary* dictionary) {
  bestCount_ = -1;
  chosen_ = nullptr;
  std::string chosenName;
  if (!dictionary || !root_) return nullptr;
  cTable* list = root_.get();
  if (entry) {
    int32_t row = -1;
    cTable* holder = FindEntryByName(entry, &row);
    cRow at(holder);
    list = holder && at.MoveTo(row) ? at.GetTable(kListChild) : nullptr;
    if (!list) return nullptr;
  }
  const std::string acronym = ClassAcronymOf(dictionary, object.classCode);
  if (acronym.empty()) return nullptr;
  ChooseIn(list, acronym, object, dictionary, &chosenName);
  if (name) *name = Trimmed(chosenName);
  return chosen_;
}

bool cHtmlParser::ListAttributes(const char* entry, const char* subEntry, CFeatureEntry* feature,
                                 zeza::IGeoDatabaseDictionary* dictionary) const {
  if (!entry || !*entry || !feature || !dictionary) return false;
  feature->attributes.ClearAttributes();
  cRow row;
  if (!SelectEntry(row, entry, subEntry) || !row.First()) return false;
  int32_t classCode = -1;
  if (FAILED(dictionary->GetClassCode(Value1(row).c_str(), &classCode))) return true;
  feature->classCode = classCode;
  while (row.Next()) {
    int32_t code = -1;
    if (SUCCEEDED(dictionary->GetAttributeCode(Value1(row).c_str(), &code))) {
      feature->attributes.SetAttribute(code, com::Variant());
    }
  }
  return true;
}

bool cHtmlParser::AddDefaultAttributes(const char* entry, const char* subEntry, CFeatureEntry* feature,
                                       zeza::IGeoDatabaseDictionary* dictionary) const {
  if (!entry || !*entry || !feature || !dictionary) return false;
  cRow row;
  if (!SelectEntry(row, entry, subEntry) || !row.First()) return false;
  int32_t classCode = -1;
  if (FAILED(dictionary->GetClassCode(Value1(row).c_str(), &classCode))) return true;
  feature->classCode = classCode;
  while (row.Next()) {
    int64_t number = 0;
    bool empty = false;
    if (!FixedValue(row, &number)) {
      if (!AllowsEmpty(row) && !IsMarked(row)) continue;
      empty = true;
    }
    int32_t code = -1;
    VARTYPE type = VT_EMPTY;
    if (FAILED(dictionary->GetAttributeCode(Value1(row).c_str(), &code))) continue;
    if (feature->attributes.FindAttribute(code)) continue;
    if (FAILED(dictionary->GetAttributeType(code, &type))) continue;
    feature->attributes.SetAttribute(code, DefaultValue(type, empty, number));
  }
  return true;
}

void cHtmlParser::AddValueItem(ValueListTarget* target, int32_t attributeCode, int64_t value, int64_t selected,
                               zeza::IGeoDatabaseDictionary* dictionary) {
  int32_t added = -1;
  if (value == -1 || value == 0) added = target->Add("not defined", static_cast<int32_t>(value));
  bool ok = false;
  const std::string text = ValueNameOf(dictionary, attributeCode, static_cast<int32_t>(value), &ok);
  if (ok) added = target->Add(text, static_cast<int32_t>(value));
  if (value == selected && added >= 0) target->Select(added);
}

bool cHtmlParser::FillValueList(const char* entry, const char* subEntry, const char* acronym, ValueListTarget* target,
                                bool isCombo, int64_t selected, zeza::IGeoDatabaseDictionary* dictionary) const {
  if (!entry || !acronym || !target || !dictionary) return false;
  target->Clear();
  cRow row;
  int32_t code = -1;
  if (!SelectEntry(row, entry, subEntry) || !row.First()) return false;
  if (FAILED(dictionary->GetAttributeCode(acronym, &code))) return false;
  const int32_t value1 = row.ColumnIndex("Value1");
  if (value1 < 0 || !row.LocateText(value1, acronym)) return false;
  if (selected == -1) {
    int64_t fixed = 0;
    selected = FixedValue(row, &fixed) ? fixed : 0;
  }
  if (AllowsEmpty(row)) {
    const int64_t none = isCombo ? -1 : 0;
    AddValueItem(target, code, none, none, dictionary);  // selected
  }
  cUintArray list;
  int64_t low = 0, high = -1;
  if (ValueList(row, list)) {
    for (uint32_t i = 0; i < list.Count() && i < kMaxListedValues; ++i) {
      AddValueItem(target, code, list.GetValue(static_cast<int32_t>(i)), selected, dictionary);
    }
  } else if (ValueRange(row, &low, &high)) {
    for (int64_t v = low; v <= high && v - low < kMaxListedValues; ++v) AddValueItem(target, code, v, selected, dictionary);
  }
  return true;
}

}  // namespace kovren::catalogue
