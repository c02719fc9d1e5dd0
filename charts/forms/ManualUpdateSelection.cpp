// Which chart object the manual update window works on, and what may be
// done with it: the pick from the chart view, the edit state decided from
// the object's status flags, its update objects, its class and the
// object-type catalogue, and the selection of a history node.
#include <string>
#include <vector>

#include "charts/ManualUpdateAccess.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TTreeView.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

namespace {

// The skin-of-the-earth classes no manual correction may touch: DEPARE,
// DRGARE, FLODOC, HULKES, PONTON, UNSARE.
constexpr int32_t kMUSkinOfEarthClasses[] = {42, 46, 57, 65, 95, 154};
constexpr int32_t kMULandAreaClass = 71;  // LNDARE: only as a point

bool MUIsSkinOfEarthClass(int32_t code) {
  for (int32_t c : kMUSkinOfEarthClasses)
    if (c == code) return true;
  return false;
}

// A dictionary text (class name or acronym): its length, then the text
// into a buffer of length + 1. Empty on any failure.
template <typename Getter>
std::string MUDictionaryText(Getter get) {
  uint32_t length = 0;
  if (FAILED(get(0u, nullptr, &length)) || length == 0) return {};
  std::vector<char> buffer(length + 1, '\0');
  if (FAILED(get(length + 1, buffer.data(), &length))) return {};
  return util::AnsiToUtf8(std::string(buffer.data()));
}

}  // namespace

uint32_t ManualUpdateManager::StatusFlagsOf(zeza::IGeoObject* object) {
  com::Variant v;
  if (!object || FAILED(object->GetProperty(0, &v)) || v.vt() != VT_UI4) return 0;
  return *v.Get<VT_UI4>();
}

ObjectKey ManualUpdateManager::DataSetKeyOf(const ObjectKey& key) {
  ObjectKey k = key;
  for (int i = 0; i < 8; ++i) k.bytes[i] = 0;
  return k;
}

std::string ManualUpdateManager::DatabaseName() const {
  return m_cbDatabase ? m_cbDatabase->Text.get() : std::string();
}

void ManualUpdateManager::SelectObject(const std::string& databaseName, const ObjectKey& key) {
  m_pickedObjectKey = key;
  if (m_cbDatabase && m_cbDatabase->Items->Count >= 2) {
    for (int i = 0; i < m_cbDatabase->Items->Count; ++i)
      if (m_cbDatabase->Items->Strings[i] == databaseName) {
        m_cbDatabase->ItemIndex = i;
        break;
      }
  }
  if (!FormMU || IsNullKey(&key)) return;
  if (m_btnHighlight) m_btnHighlight->Enabled = false;
  if (m_btnReject) m_btnReject->Enabled = false;

  bool editable = false;
  std::string className;
  try {
    com::ComPtr<zeza::IManualUpdate> manual;
    if (SUCCEEDED(charts::GetManualUpdateInterface(manual.ReleaseAndGetAddressOf(), databaseName)) && manual) {
      com::ComPtr<zeza::IGeoDatabase> database = manual.As<zeza::IGeoDatabase>();
      if (database) {
        editable = GetEditState(key, database.get()) == ObjectEditState::Editable;
        com::ComPtr<zeza::IGeoObject> object;
        com::ComPtr<zeza::IGeoDatabaseDictionary> dictionary = database.As<zeza::IGeoDatabaseDictionary>();
        int32_t code = -1;
        if (SUCCEEDED(database->GetObject(key, object.ReleaseAndGetAddressOf())) && object && dictionary &&
            SUCCEEDED(object->GetClassCode(&code)))
          className = MUDictionaryText([&](uint32_t size, char* buffer, uint32_t* length) {
            return dictionary->GetClassName(code, size, buffer, length);
          });
      }
    }
  } catch (...) {
    // A kernel that cannot be asked leaves the buttons disabled.
  }

  FormMU->BtnMUAttributesEdit->Enabled = editable;
  FormMU->BtnMUMetricsEdit->Enabled = editable;
  FormMU->BtnMUDeleteObject->Enabled = editable;
  m_hideMode = true;
  FormMU->BtnMUShowHideObject->Caption = "Hide";
  FormMU->BtnMUShowHideObject->Enabled = editable;
  FormMU->Caption = className.empty()
                        ? FormMU->m_baseCaption + " - Object inspector object selected"
                        : FormMU->m_baseCaption + " - Object inspector '" + className + "' object selected";
}

ObjectEditState ManualUpdateManager::GetEditState(const ObjectKey& key, zeza::IGeoDatabase* database) {
  if (!database) return ObjectEditState::Forbidden;
  com::ComPtr<zeza::IGeoDatabase> db;
  if (FAILED(database->QueryInterface(zeza::IGeoDatabase::iid, reinterpret_cast<void**>(db.ReleaseAndGetAddressOf()))) || !db)
    return ObjectEditState::Forbidden;
  com::ComPtr<zeza::IGeoObject> object;
  if (FAILED(db->GetObject(key, object.ReleaseAndGetAddressOf())) || !object) return ObjectEditState::Forbidden;
  com::ComPtr<zeza::IGeoDatabaseDictionary> dictionary = db.As<zeza::IGeoDatabaseDictionary>();
  int32_t code = -1;
  if (!dictionary || FAILED(object->GetClassCode(&code))) return ObjectEditState::Forbidden;

  const uint32_t flags = StatusFlagsOf(object.get());
  if (flags & kMUFlagUpdateObject) {
    if (flags & kMUFlagDeletes) return ObjectEditState::Deleted;
    if (flags & kMUFlagHiddenUpdate) return ObjectEditState::HiddenUpdate;
  } else if (IsDeletedByUpdate(key)) {
    return ObjectEditState::Deleted;
  }
  if (MUIsSkinOfEarthClass(code)) return ObjectEditState::Forbidden;
  if (code == kMULandAreaClass) {
    int32_t kind = 0;
    if (FAILED(object->GetGeometryKind(&kind)) || kind != catalogue::kPrimitivePoint)
      return ObjectEditState::Forbidden;
  }
  const std::string acronym = MUDictionaryText([&](uint32_t size, char* buffer, uint32_t* length) {
    return dictionary->GetClassAcronym(code, size, buffer, length);
  });
  int32_t row = -1;
  if (acronym.empty() || !MUCatalogue || !MUCatalogue->FindEntryByAcronym(acronym.c_str(), &row))
    return ObjectEditState::Forbidden;
  return ObjectEditState::Editable;
}

bool ManualUpdateManager::IsDeletedByUpdate(const ObjectKey& key) {
  if (!m_cbDatabase) return false;
  com::ComPtr<zeza::IManualUpdate> manual;
  if (FAILED(charts::GetManualUpdateInterface(manual.ReleaseAndGetAddressOf(), DatabaseName())) || !manual)
    return false;
  const ObjectKey dataSet = DataSetKeyOf(key);
  com::ComPtr<zeza::IEnumGeoObjects> updates;
  if (FAILED(manual->EnumUpdates(&dataSet, updates.ReleaseAndGetAddressOf())) || !updates) return false;
  for (;;) {
    zeza::IGeoObject* raw = nullptr;
    if (updates->Next(&raw) != S_OK || !raw) return false;
    com::ComPtr<zeza::IGeoObject> update;
    update.Attach(raw);
    com::Variant refers;
    if (FAILED(update->GetProperty(2, &refers)) || refers.vt() != VT_BSTR) continue;
    auto guid = com::Guid::Parse(refers.AsText().value_or(""));
    if (!guid || guid->ToKey() != key) continue;
    com::Variant flags;
    if (SUCCEEDED(update->GetProperty(0, &flags)) && flags.vt() == VT_UI4 && (*flags.Get<VT_UI4>() & kMUFlagDeletes))
      return true;
  }
}

bool ManualUpdateManager::IsRemovedFromDisplay(const ObjectKey& key, zeza::IGeoDatabase* database) {
  if (!database) return false;
  com::ComPtr<zeza::IGeoDatabase> db;
  if (FAILED(database->QueryInterface(zeza::IGeoDatabase::iid, reinterpret_cast<void**>(db.ReleaseAndGetAddressOf()))) || !db)
    return false;
  com::ComPtr<zeza::IGeoObject> object;
  if (FAILED(db->GetObject(key, object.ReleaseAndGetAddressOf())) || !object) return false;
  return (StatusFlagsOf(object.get()) & kMUFlagRemoved) != 0;
}

ObjectKey ManualUpdateManager::GetCurrentObjectKey() const {
  return !IsNullKey(&m_pickedObjectKey) ? m_pickedObjectKey : m_selectedRecordKey;
}

bool ManualUpdateManager::HasPickedObject() const { return !IsNullKey(&m_pickedObjectKey); }

void ManualUpdateManager::SelectHistoryNode(const ObjectKey* key) {
  if (!m_tvHistory) return;
  const ObjectKey* wanted = key ? key : &m_selectedItemKey;
  vcl::TTreeNode* node = FindHistoryNode(wanted);
  if (!node && m_tvHistory->Items->Count() > 0) node = m_tvHistory->Items->Item(0);
  if (node) m_tvHistory->Selected = node;
}

bool ManualUpdateManager::MayEdit(ObjectEditState state) {
  if (state == ObjectEditState::Forbidden || state == ObjectEditState::HiddenUpdate) {
    ShowPanelMessage("Editing of Object is forbidden");
    return false;
  }
  if (state == ObjectEditState::Deleted) {
    ShowPanelMessage("Object is deleted");
    return false;
  }
  return true;
}

}  // namespace kovren
