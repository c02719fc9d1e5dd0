// List-valued attributes (several colours, for one): the names of the
// stored codes as one text, and the MultiAttribute page where the operator
// moves values between the available and the selected list. The selected
// list keeps the stored order; the attribute entry changes only when the
// page is confirmed.
#include <string>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateAttributeSupport.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "platform/com/SafeArray.h"
#include "platform/vcl/TComboBox.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"

namespace kovren {

using catalogue::CAttributeEntry;

namespace {

constexpr VARTYPE kByteList = VT_ARRAY | VT_UI1;
constexpr VARTYPE kWordList = VT_ARRAY | VT_UI2;

// The codes of a list value, in array order; empty for a value that is not
// a one-dimensional array of bytes or words.
std::vector<int32_t> ListValueCodes(const com::Variant& value) {
  std::vector<int32_t> codes;
  const com::SafeArray* array = value.array();
  if (!array || array->GetDim() != 1 || (value.vt() != kByteList && value.vt() != kWordList)) return codes;
  int32_t low = 0, high = -1;
  if (FAILED(array->GetLBound(1, low)) || FAILED(array->GetUBound(1, high))) return codes;
  for (int32_t i = low; i <= high; ++i) {
    const int32_t index[1] = {i};
    if (value.vt() == kByteList) {
      uint8_t b = 0;
      if (SUCCEEDED(array->GetElement(index, &b))) codes.push_back(b);
    } else {
      uint16_t w = 0;
      if (SUCCEEDED(array->GetElement(index, &w))) codes.push_back(w);
    }
  }
  return codes;
}

}  // namespace

int32_t ItemValueCode(vcl::TListBox* box, int32_t index) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(static_cast<vcl::TObject*>(box->Items->Objects[index])));
}

int32_t ItemValueCode(vcl::TComboBox* box, int32_t index) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(static_cast<vcl::TObject*>(box->Items->Objects[index])));
}

void ComboValueTarget::Clear() { box_->Clear(); }
int32_t ComboValueTarget::Add(const std::string& text, int32_t data) {
  return box_->Items->AddObject(text, reinterpret_cast<vcl::TObject*>(static_cast<intptr_t>(data)));
}
void ComboValueTarget::Select(int32_t index) { box_->ItemIndex = index; }

void ListBoxValueTarget::Clear() { box_->Clear(); }
int32_t ListBoxValueTarget::Add(const std::string& text, int32_t data) {
  return box_->Items->AddObject(text, reinterpret_cast<vcl::TObject*>(static_cast<intptr_t>(data)));
}

std::string ManualUpdateManager::GetListValueText(const std::string& entryName, const std::string& partName,
                                                  const std::string& acronym, CAttributeEntry* entry) {
  if (!MUCatalogue || !m_dictionary || !entry) return {};
  catalogue::cRow cursor;
  if (!MUCatalogue->SelectEntry(cursor, entryName.c_str(), partName.empty() ? nullptr : partName.c_str())) return {};
  if (cursor.RowCount() == 0) return {};
  int32_t code = -1;
  if (FAILED(m_dictionary->GetAttributeCode(acronym.c_str(), &code))) return {};
  const int32_t value1 = cursor.ColumnIndex("Value1");
  if (value1 < 0 || !cursor.LocateText(value1, acronym.c_str())) return {};
  std::string text;
  for (const int32_t value : ListValueCodes(entry->value)) {
    std::string name;
    if (!FetchDictionaryText(
            [&](uint32_t size, char* buffer, uint32_t* length) {
              return m_dictionary->GetValueName(code, value, size, buffer, length);
            },
            &name))
      continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

namespace {
// Whether the list-valued attribute is still an entry of the listed feature
// (the feature's attributes go with a cleared working feature).
bool MultiAttrListed(const ManualUpdateManager& m) {
  if (!m.m_multiAttr || !m.ListedFeatureAlive()) return false;
  for (const CAttributeEntry* a = m.m_attrFeature->attributes.first; a; a = a->TGDLink<CAttributeEntry>::next) {
    if (a == m.m_multiAttr) return true;
  }
  return false;
}
}  // namespace

void ManualUpdateManager::FillValueLists() {
  if (!FormMU) return;
  if (m_lbMultiAvailable) m_lbMultiAvailable->Clear();
  if (m_lbMultiSelected) m_lbMultiSelected->Clear();
  if (!MUCatalogue || !m_lbMultiAvailable) return;
  ListBoxValueTarget target(m_lbMultiAvailable);
  MUCatalogue->FillValueList(m_attrObjectAcronym.c_str(),
                             m_attrObjectSecondName.empty() ? nullptr : m_attrObjectSecondName.c_str(),
                             m_multiAttrAcronym.c_str(), &target, false, -1, m_dictionary);
  if (!MultiAttrListed(*this) || m_lbMultiAvailable->Items->Count == 0) return;
  // Stored order first: each stored code moves over as it comes.
  for (const int32_t stored : ListValueCodes(m_multiAttr->value)) {
    for (int32_t i = 0; i < m_lbMultiAvailable->Items->Count;) {
      const int before = m_lbMultiAvailable->Items->Count;
      if (static_cast<uint16_t>(ItemValueCode(m_lbMultiAvailable, i)) == static_cast<uint16_t>(stored)) {
        MoveValueToSelected(i);
      }
      if (m_lbMultiAvailable->Items->Count == before) ++i;
    }
  }
}

void ManualUpdateManager::MoveValueToSelected(int32_t index) {
  if (!m_lbMultiAvailable || !m_lbMultiSelected) return;
  if (index < 0 || index >= m_lbMultiAvailable->Items->Count) return;
  const auto code = static_cast<uint16_t>(ItemValueCode(m_lbMultiAvailable, index));
  for (int32_t i = 0; i < m_lbMultiSelected->Items->Count; ++i) {
    if (static_cast<uint16_t>(ItemValueCode(m_lbMultiSelected, i)) == code) return;
  }
  const int32_t old = m_lbMultiAvailable->ItemIndex;
  const std::string text = m_lbMultiAvailable->Items->Strings[index];
  vcl::TObject* data = m_lbMultiAvailable->Items->Objects[index];
  m_lbMultiSelected->Items->AddObject(text, data);
  m_lbMultiAvailable->Items->Delete(index);
  m_lbMultiAvailable->ItemIndex = old >= index ? old - 1 : old;
}

void ManualUpdateManager::StoreListValue() {
  // Only an entry of the listed feature, and only while that feature lives.
  if (!MultiAttrListed(*this)) return;

  const int32_t count = m_lbMultiSelected ? static_cast<int32_t>(m_lbMultiSelected->Items->Count) : 0;
  m_multiAttr->value.Clear();
  VARTYPE type = VT_EMPTY;
  if (!m_dictionary || FAILED(m_dictionary->GetAttributeType(m_multiAttr->code, &type))) return;
  if (count == 0 || (type != kByteList && type != kWordList)) return;
  com::SafeArray array(type == kByteList ? VT_UI1 : VT_UI2, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index[1] = {i};
    const int32_t code = ItemValueCode(m_lbMultiSelected, i);
    if (type == kByteList) {
      uint8_t b = static_cast<uint8_t>(code);
      if (b == 0xFF) b = 0;
      array.PutElement(index, &b);
    } else {
      uint16_t w = static_cast<uint16_t>(code);
      if (w == 0xFFFF) w = 0;
      array.PutElement(index, &w);
    }
  }
  m_multiAttr->value = com::Variant::Array(std::move(array));
}

}  // namespace kovren
