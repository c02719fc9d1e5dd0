// The alert dialogs find the objects of danger records and alert list
// entries again: whether an object still belongs to the shown categories,
// and its 20-byte record (database handle, key) for the object inspector.
#include <cstring>

#include "chartview/MapView.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren {

// Answers true whenever the question can't be settled: view not initialised or attached, object
// not found, or an exception thrown. Only a completed IsAlertAreaClass test can give false, so a
// failed lookup never makes an entry look deselected.
bool MapView::CheckObjectFlags(const ObjectKey& key, uint32_t categories, int32_t classCode) {
  if (!initialised_ || !attached_) return true;
  try {
    // For these two codes the class test gets the object itself; the others are judged by code and
    // categories alone, which saves the lookup.
    if (classCode == 0 || classCode == 112) {
      com::ComPtr<zeza::IGeoObject> object;
      if (FAILED(FindObjectById(key, object.ReleaseAndGetAddressOf())) || !object) return true;
      return IsAlertAreaClass(object.get(), categories, classCode);
    }
    return IsAlertAreaClass(nullptr, categories, classCode);
  } catch (...) {
    return true;
  }
}

// The first checked database with exactly this name decides: if its lookup fails, no later one is
// tried. On false, a non-null out holds a fresh, empty Variant.
bool MapView::GetAlarmObjectInfo(const ObjectKey& key, const std::string& databaseName, com::Variant* out) {
  if (!out) return false;
  *out = com::Variant();
  try {
    for (const CheckedDatabase& d : CheckedDatabases()) {
      if (d.name != databaseName) continue;
      com::ComPtr<zeza::IGeoObject> object;
      com::ComPtr<zeza::IGeoDataSet> dataSet;
      com::ComPtr<zeza::IGeoDatabase> database;
      if (!d.database || FAILED(d.database->GetObject(key, object.ReleaseAndGetAddressOf())) || !object ||
          FAILED(object->GetDataSet(dataSet.ReleaseAndGetAddressOf())) || !dataSet ||
          FAILED(dataSet->GetDatabase(database.ReleaseAndGetAddressOf())) || !database)
        return false;
      const auto bytes = zeza::MakeObjectEntry(database.get(), key).ToBytes();
      com::SafeArray array(VT_UI1, static_cast<uint32_t>(bytes.size()));
      void* raw = nullptr;
      if (FAILED(array.AccessData(&raw))) return false;
      std::memcpy(raw, bytes.data(), bytes.size());
      // Access must end before the array is moved into the variant, as the local is not to be used
      // after that.
      array.UnaccessData();
      *out = com::Variant::Array(std::move(array));
      return true;
    }
  } catch (...) {
    *out = com::Variant();
  }
  return false;
}

bool MapView::GetDangerObjectInfo(const TDangerObject& object, com::Variant* out) {
  return GetAlarmObjectInfo(object.objectKey, object.databaseName, out);
}

}  // namespace kovren
