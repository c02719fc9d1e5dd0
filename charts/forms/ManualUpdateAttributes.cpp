// The Attributes page of the manual update window: the list of the
// attributes the object-type catalogue allows for the listed feature, and
// the one value editor below it, whose form follows the attribute's value
// type in the chart database's dictionary. Values move between their
// attribute entry and the editor; they stay in the feature until the edit
// is saved or cancelled.
//
// The editor never stores into a feature that has gone: the listed feature
// must still be the working feature or one of its parts, and the reference
// is dropped whenever the listed feature may be freed. A store with the
// editor as it was shown keeps the value exactly (numbers are shown
// rounded, dates without their time of day).
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "charts/ManualUpdateAccess.h"
#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateAttributeSupport.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "chartview/ChartFunctions.h"
#include "chartview/MapManager.h"
#include "platform/com/ComPtr.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

using catalogue::CAttributeEntry;
using catalogue::CGeoFeature;

namespace {

// Date flags in the milliseconds of an update date, as EncodeUpdateDate
// takes them: periodic, ignore month, ignore day, and the two this editor
// always sets.
constexpr bool kPlainDateFlags[5] = {false, false, false, true, true};

struct EditorKindRule {
  VARTYPE type;
  ValueEditorKind kind;
};

constexpr EditorKindRule kEditorKindRules[] = {
    {VT_I2, ValueEditorKind::Number},      {VT_I4, ValueEditorKind::Number},
    {VT_I1, ValueEditorKind::Number},      {VT_UI4, ValueEditorKind::Number},
    {VT_R4, ValueEditorKind::Number},      {VT_R8, ValueEditorKind::Number},
    {VT_DATE, ValueEditorKind::Date},      {VT_UI1, ValueEditorKind::Choice},
    {VT_UI2, ValueEditorKind::Choice},     {VT_ARRAY | VT_UI1, ValueEditorKind::List},
    {VT_ARRAY | VT_UI2, ValueEditorKind::List},
};

bool IsPeriodicDateAcronym(const std::string& acronym) {
  return util::AnsiSameText(acronym, "PERSTA") || util::AnsiSameText(acronym, "PEREND");
}

bool IsIntegerValueType(VARTYPE t) { return t == VT_I1 || t == VT_I2 || t == VT_I4 || t == VT_UI4; }
bool IsRealValueType(VARTYPE t) { return t == VT_R4 || t == VT_R8; }

bool AttrEditorShown(const vcl::TControl* control) { return control && control->Visible; }

// The integer of the value's own width as text; empty for other values.
std::string IntegerValueText(const com::Variant& v) {
  if (auto x = v.Get<VT_I1>()) return util::Format("%d", static_cast<int>(*x));
  if (auto x = v.Get<VT_I2>()) return util::Format("%d", static_cast<int>(*x));
  if (auto x = v.Get<VT_I4>()) return util::Format("%d", static_cast<int>(*x));
  if (auto x = v.Get<VT_UI4>()) return util::Format("%u", static_cast<unsigned>(*x));
  return {};
}

// The whole numbers each integer type holds.
struct IntegerRange {
  VARTYPE type;
  long long low, high;
};
constexpr IntegerRange kIntegerRanges[] = {
    {VT_I1, -128, 127},
    {VT_I2, -32768, 32767},
    {VT_I4, -2147483648LL, 2147483647LL},
    {VT_UI4, 0, 4294967295LL},
};

// The editor's number text in the dictionary's type, or why it is refused:
// the whole text (blanks around it aside) must be one number the type holds,
// so that a typed value is never stored as something else.
struct TypedNumber {
  com::Variant value;
  std::string refusal;
};

TypedNumber TypedNumberValue(VARTYPE type, const std::string& typed) {
  util::ScopedCLocale cLocale;
  const std::string text = util::Trim(typed);
  TypedNumber out;
  char* end = nullptr;
  errno = 0;
  if (IsRealValueType(type)) {
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || errno == ERANGE ||
        (type == VT_R4 && std::fabs(v) > std::numeric_limits<float>::max())) {
      out.refusal = text.find(',') != std::string::npos ? "not a number (the decimal mark is a point)" : "not a number";
      return out;
    }
    out.value = type == VT_R4 ? com::Variant::Of<VT_R4>(static_cast<float>(v)) : com::Variant::Of<VT_R8>(v);
    return out;
  }
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE) {
    out.refusal = "not a whole number";
    return out;
  }
  for (const IntegerRange& r : kIntegerRanges) {
    if (r.type != type) continue;
    if (n < r.low || n > r.high) {
      out.refusal = util::Format("outside %lld to %lld", r.low, r.high);
      return out;
    }
    switch (type) {
      case VT_I1: out.value = com::Variant::Of<VT_I1>(static_cast<int8_t>(n)); break;
      case VT_I2: out.value = com::Variant::Of<VT_I2>(static_cast<int16_t>(n)); break;
      case VT_I4: out.value = com::Variant::Of<VT_I4>(static_cast<int32_t>(n)); break;
      default: out.value = com::Variant::Of<VT_UI4>(static_cast<uint32_t>(n)); break;
    }
  }
  return out;
}

}  // namespace

ValueEditorKind ValueEditorKindFor(VARTYPE type, const std::string& acronym) {
  for (const EditorKindRule& rule : kEditorKindRules) {
    if (rule.type != type) continue;
    if (rule.kind == ValueEditorKind::Date && IsPeriodicDateAcronym(acronym)) return ValueEditorKind::PeriodicDate;
    return rule.kind;
  }
  return ValueEditorKind::Text;
}

bool ManualUpdateChartsOpen() {
  return MapManagerInstance && MapManagerInstance->initialised() && MapManagerInstance->detachMode() == 0;
}

zeza::IGeoDatabaseDictionary* ManualUpdateDictionaryOf(const std::string& databaseName) {
  com::ComPtr<zeza::IManualUpdate> update;
  if (FAILED(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), databaseName)) || !update)
    return nullptr;
  com::ComPtr<zeza::IGeoDatabase> database;
  if (FAILED(update->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr)) || !database) return nullptr;
  void* dictionary = nullptr;
  if (FAILED(database->QueryInterface(zeza::IGeoDatabaseDictionary::iid, &dictionary))) return nullptr;
  return static_cast<zeza::IGeoDatabaseDictionary*>(dictionary);
}

bool FetchDictionaryText(const DictionaryTextCall& call, std::string* text) {
  uint32_t length = 0;
  if (FAILED(call(0, nullptr, &length)) || length > 65536) return false;
  std::string buffer(length + 1, '\0');
  if (FAILED(call(length + 1, buffer.data(), nullptr))) return false;
  buffer.resize(buffer.find('\0'));
  *text = std::move(buffer);
  return true;
}

// ---- the listed feature ----

bool FeatureHoldsPart(const CGeoFeature& feature, const CGeoFeature* wanted) {
  if (&feature == wanted) return true;
  for (const CGeoFeature* part = feature.children.first; part; part = part->TGDLink<CGeoFeature>::next) {
    if (FeatureHoldsPart(*part, wanted)) return true;
  }
  return false;
}

bool ManualUpdateManager::ListedFeatureAlive() const {
  return m_attrFeature && FeatureHoldsPart(m_workFeature, m_attrFeature);
}

void ManualUpdateManager::DropListedFeature() {
  m_attrFeature = nullptr;
  m_currentAttrIndex = -1;
  m_multiAttr = nullptr;
  m_shownValue = {};
}

// ---- the command ----

bool ManualUpdateManager::BeginAttributesEdit(const ObjectKey& key) {
  if (!FormMU) return false;
  if (IsNullKey(&key)) {
    ShowPanelMessage(
        "There is no selected object! \n\rTo select an object please select an update object on the history "
        "tree.");
    return false;
  }
  auto couldNot = [this] {
    ShowPanelMessage("Couldn't modify the object");
    return false;
  };
  try {
    if (!m_cbDatabase || !ManualUpdateChartsOpen()) return couldNot();
    com::ComPtr<zeza::IManualUpdate> update;
    if (FAILED(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), m_cbDatabase->Text)) || !update)
      return couldNot();
    com::ComPtr<zeza::IGeoDatabase> database;
    if (FAILED(update->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr)) || !database) return couldNot();
    com::ComPtr<zeza::IGeoDatabaseDictionary> dictionary;
    if (FAILED(database.As(dictionary)) || !dictionary) return couldNot();
    com::ComPtr<zeza::IGeoObject> object;
    if (FAILED(database->GetObject(key, object.ReleaseAndGetAddressOf())) || !object) return couldNot();

    // The parts about to be freed may be what the editor lists.
    DropListedFeature();
    m_workFeature.Reset();
    m_workFeature.children.Clear();
    if (FAILED(LoadWithRelations(m_workFeature, object.get()))) return couldNot();

    if (!MayEdit(GetEditState(key, database.get()))) return false;
    std::string entryName;
    if (!MUCatalogue || !MUCatalogue->ChooseVariant(&entryName, m_workFeature, dictionary.get())) {
      ShowPanelMessage("Couldn't edit this object");
      return false;
    }
    bool listed = false;
    if (m_workFeature.children.count > 0) {
      FormMU->ShowComplexPanel(true);
      if (m_tvComplex) m_tvComplex->Items->BeginUpdate();
      listed = ShowComplexObject(entryName);
      if (m_tvComplex) m_tvComplex->Items->EndUpdate();
    } else {
      FormMU->ShowComplexPanel(false);
      listed = ShowAttributes(entryName, nullptr, &m_workFeature);
    }
    if (!listed) return couldNot();
    m_editMode = static_cast<int32_t>(UpdateOperation::ModifyAttributes);
    return true;
  } catch (...) {
    return couldNot();
  }
}

// ---- the list ----

bool ManualUpdateManager::ShowAttributes(const std::string& entryName, const std::string* partName,
                                         CGeoFeature* feature) {
  if (!m_lbAttributes) return false;
  if (m_dictionary) m_dictionary->Release();
  m_dictionary = nullptr;
  m_attrCodes.clear();
  if (m_cbDatabase) m_dictionary = ManualUpdateDictionaryOf(m_cbDatabase->Text);

  // What the editor held belongs to the previous listing; the callers
  // stored it before when it was to be kept.
  DropListedFeature();
  m_attrObjectAcronym = entryName;
  m_attrObjectSecondName = partName ? *partName : std::string();
  m_attrFeature = feature;
  m_lbAttributes->Clear();

  const char* part = m_attrObjectSecondName.empty() ? nullptr : m_attrObjectSecondName.c_str();
  if (!MUCatalogue) return true;
  if (feature && feature->attributes.count == 0) {
    MUCatalogue->AddDefaultAttributes(entryName.c_str(), part, feature, m_dictionary);
  }
  catalogue::CFeatureEntry listed;
  if (!MUCatalogue->ListAttributes(entryName.c_str(), part, &listed, m_dictionary)) return false;
  for (const CAttributeEntry* a = listed.attributes.first; a; a = a->TGDLink<CAttributeEntry>::next) {
    std::string name;
    const int32_t code = a->code;
    if (!FetchDictionaryText(
            [&](uint32_t size, char* buffer, uint32_t* length) {
              return m_dictionary->GetAttributeName(code, size, buffer, length);
            },
            &name))
      continue;
    m_lbAttributes->Items->Add(name);
    m_attrCodes.push_back(code);
  }
  if (m_lbAttributes->Items->Count > 0) m_lbAttributes->ItemIndex = 0;
  m_currentAttrIndex = -1;
  ShowAttributeValue();
  return true;
}

CAttributeEntry* ManualUpdateManager::FindAttributeEntry(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m_attrCodes.size()) || !ListedFeatureAlive()) return nullptr;
  return m_attrFeature->attributes.FindAttribute(m_attrCodes[index]);
}

CAttributeEntry* ManualUpdateManager::GetAttributeEntry(int32_t index) {
  if (CAttributeEntry* entry = FindAttributeEntry(index)) return entry;
  if (index < 0 || index >= static_cast<int32_t>(m_attrCodes.size()) || !ListedFeatureAlive()) return nullptr;
  m_attrFeature->attributes.SetAttribute(m_attrCodes[index], com::Variant());
  return m_attrFeature->attributes.FindAttribute(m_attrCodes[index]);
}

// ---- the value editor ----

namespace {

// The editor's content now, in the fields a store reads.
ManualUpdateManager::ShownValue ReadValueEditor(const ManualUpdateManager& m) {
  ManualUpdateManager::ShownValue s;
  s.valid = true;
  if (m.m_edAttrValue) s.text = m.m_edAttrValue->Text;
  if (m.m_cbAttrValue) s.choice = m.m_cbAttrValue->ItemIndex;
  if (FormMU && FormMU->DateMUAttrValue) {
    s.dateChecked = FormMU->DateMUAttrValue->Checked;
    s.date = FormMU->DateMUAttrValue->Date;
  }
  if (FormMU && FormMU->CheckMUAttrDayWild) s.ignoreDay = FormMU->CheckMUAttrDayWild->Checked;
  if (FormMU && FormMU->CheckMUAttrMonthWild) s.ignoreMonth = FormMU->CheckMUAttrMonthWild->Checked;
  return s;
}

// The date picker and its two boxes as a VT_DATE value shows them.
void ShowDateValue(const com::Variant& value, bool periodic) {
  vcl::TDateTimePicker* picker = FormMU ? FormMU->DateMUAttrValue : nullptr;
  if (!picker) return;
  if (value.isEmpty()) {
    picker->Checked = false;
    return;
  }
  const auto date = value.Get<VT_DATE>();
  if (!date) return;
  picker->Checked = true;
  if (periodic) {
    bool ignoreMonth = false, ignoreDay = false;
    picker->Date = DecodeUpdateDate(*date, &ignoreMonth, &ignoreDay);
    // Day first: ticking one box unticks the other.
    if (FormMU->CheckMUAttrMonthWild) FormMU->CheckMUAttrMonthWild->Checked = ignoreMonth;
    if (FormMU->CheckMUAttrDayWild) FormMU->CheckMUAttrDayWild->Checked = ignoreDay;
  } else {
    picker->Date = VariantTimeToDate(*date);
  }
}

}  // namespace

void ManualUpdateManager::ShowAttributeValue() {
  if (!StoreAttributeValue()) {
    // A refused value keeps its attribute in the editor to be put right.
    if (m_lbAttributes) m_lbAttributes->ItemIndex = m_currentAttrIndex;
    return;
  }
  m_shownValue = {};
  if (m_cbAttrValue && m_cbAttrValue->Items->Count > 0) m_cbAttrValue->Clear();
  if (m_edAttrValue) m_edAttrValue->Text = "";
  if (!m_lbAttributes) return;
  m_currentAttrIndex = m_lbAttributes->ItemIndex;
  CAttributeEntry* entry = FindAttributeEntry(m_currentAttrIndex);
  if (!entry) entry = GetAttributeEntry(m_currentAttrIndex);
  if (!entry || !m_dictionary) return;

  VARTYPE type = VT_EMPTY;
  std::string acronym;
  const int32_t code = entry->code;
  if (FAILED(m_dictionary->GetAttributeType(code, &type))) return;
  if (!FetchDictionaryText(
          [&](uint32_t size, char* buffer, uint32_t* length) {
            return m_dictionary->GetAttributeAcronym(code, size, buffer, length);
          },
          &acronym))
    return;

  const ValueEditorKind kind = ValueEditorKindFor(type, acronym);
  if (FormMU) FormMU->SetValueEditor(kind);
  const com::Variant& value = entry->value;
  switch (kind) {
    case ValueEditorKind::Number:
      if (m_edAttrValue && !value.isEmpty()) {
        if (IsIntegerValueType(type)) {
          m_edAttrValue->Text = IntegerValueText(value);
        } else {
          com::Variant real;
          if (SUCCEEDED(real.Copy(value)) && SUCCEEDED(real.ChangeType(VT_R8))) {
            m_edAttrValue->Text = util::Format("%.2f", *real.Get<VT_R8>());
          }
        }
      }
      break;
    case ValueEditorKind::Date:
    case ValueEditorKind::PeriodicDate:
      ShowDateValue(value, kind == ValueEditorKind::PeriodicDate);
      break;
    case ValueEditorKind::Choice: {
      int64_t selected = -1;
      if (auto b = value.Get<VT_UI1>()) selected = *b;
      else if (auto w = value.Get<VT_UI2>()) selected = *w;
      if (MUCatalogue && m_cbAttrValue) {
        ComboValueTarget target(m_cbAttrValue);
        MUCatalogue->FillValueList(m_attrObjectAcronym.c_str(),
                                   m_attrObjectSecondName.empty() ? nullptr : m_attrObjectSecondName.c_str(),
                                   acronym.c_str(), &target, true, selected, m_dictionary);
      }
      break;
    }
    case ValueEditorKind::List:
      m_multiAttrAcronym = acronym;
      m_multiAttr = entry;
      if (m_edAttrValue) {
        m_edAttrValue->Text = GetListValueText(m_attrObjectAcronym, m_attrObjectSecondName, acronym, entry);
      }
      break;
    case ValueEditorKind::Text:
      if (m_edAttrValue) {
        if (auto text = value.text()) m_edAttrValue->Text = *text;
      }
      break;
  }
  m_shownValue = ReadValueEditor(*this);
}

bool ManualUpdateManager::StoreAttributeValue() {
  CAttributeEntry* entry = FindAttributeEntry(m_currentAttrIndex);
  if (!entry) return true;
  const ShownValue now = ReadValueEditor(*this);
  if (m_shownValue.valid && now == m_shownValue) return true;  // untouched: the value stays exact

  const int32_t code = entry->code;
  VARTYPE type = VT_EMPTY;
  const bool numeric = FormMU && FormMU->m_numericValue;
  const bool listEditor = FormMU && AttrEditorShown(FormMU->BtnMUAttrValueEdit);
  if (AttrEditorShown(m_cbAttrValue)) {
    const int32_t index = m_cbAttrValue->ItemIndex;
    if (index < 0) return true;
    const int32_t valueCode = ItemValueCode(m_cbAttrValue, index);
    if (valueCode == -1) {
      entry->value.Clear();
    } else {
      if (!m_dictionary || FAILED(m_dictionary->GetAttributeType(code, &type))) return true;
      if (type == VT_UI1) entry->value = com::Variant::Of<VT_UI1>(static_cast<uint8_t>(valueCode));
      else if (type == VT_UI2) entry->value = com::Variant::Of<VT_UI2>(static_cast<uint16_t>(valueCode));
      else entry->value.Clear();
    }
  } else if (AttrEditorShown(m_edAttrValue) && numeric) {
    const std::string text = m_edAttrValue->Text;
    if (text.empty()) {
      entry->value.Clear();
    } else {
      if (!m_dictionary || FAILED(m_dictionary->GetAttributeType(code, &type))) return true;
      if (!IsIntegerValueType(type) && !IsRealValueType(type)) {
        entry->value.Clear();
      } else {
        TypedNumber typed = TypedNumberValue(type, text);
        if (!typed.refusal.empty()) {
          const std::string name = m_lbAttributes && m_currentAttrIndex < m_lbAttributes->Items->Count
                                       ? std::string(m_lbAttributes->Items->Strings[m_currentAttrIndex])
                                       : std::to_string(code);
          ShowPanelMessage("\"" + text + "\" refused for " + name + ": " + typed.refusal +
                           ". The attribute keeps its value.");
          return false;
        }
        entry->value = std::move(typed.value);
      }
    }
  } else if (AttrEditorShown(m_edAttrValue) && !listEditor) {
    const std::string text = m_edAttrValue->Text;
    if (text.empty()) entry->value.Clear();
    else entry->value = com::Variant::Text(text);
  } else if (FormMU && AttrEditorShown(FormMU->DateMUAttrValue)) {
    if (!now.dateChecked) {
      entry->value.Clear();
    } else {
      std::string acronym;
      if (!m_dictionary || !FetchDictionaryText(
                               [&](uint32_t size, char* buffer, uint32_t* length) {
                                 return m_dictionary->GetAttributeAcronym(code, size, buffer, length);
                               },
                               &acronym))
        return true;
      const bool periodicFlags[5] = {true, now.ignoreMonth, now.ignoreDay, true, true};
      const bool* flags = IsPeriodicDateAcronym(acronym) ? periodicFlags : kPlainDateFlags;
      entry->value = com::Variant::Of<VT_DATE>(EncodeUpdateDate(now.date, flags));
    }
  } else {
    return true;
  }
  m_shownValue = now;
  return true;
}

}  // namespace kovren
