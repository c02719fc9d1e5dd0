// The commands that act on one chart object at once, without an edit
// page: Delete Object, Hide, Show (committed through CommitUpdate), and
// Reject, which asks the kernel to take back the corrections of an object
// or of a whole dataset.
#include <string>

#include "charts/ManualUpdateAccess.h"
#include "charts/forms/ManualUpdateManager.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {

namespace {

constexpr const char* kMUCommandNoSelection =
    "There is no selected object! \n\rTo select an object please select an update object on the history tree.";
constexpr const char* kMUCommandRejectFailed = "Couldn't reject update.";

// The reject modes of the kernel: one object's corrections, or all of a
// dataset.
constexpr int32_t kMURejectObject = 8;
constexpr int32_t kMURejectDataSet = 0;

}  // namespace

bool ManualUpdateManager::PrepareObjectCommand(const ObjectKey& key, ObjectEditState* state,
                                               zeza::IGeoObject** object) {
  *object = nullptr;
  ClearWorkFeature();  // an unsaved edit is dropped
  com::ComPtr<zeza::IManualUpdate> manual;
  if (FAILED(charts::GetManualUpdateInterface(manual.ReleaseAndGetAddressOf(), DatabaseName())) || !manual)
    return false;
  com::ComPtr<zeza::IGeoDatabase> database = manual.As<zeza::IGeoDatabase>();
  if (!database || FAILED(database->GetObject(key, object)) || !*object) return false;
  *state = GetEditState(key, database.get());
  return true;
}

bool ManualUpdateManager::LoadAndCommit(zeza::IGeoObject* object, UpdateOperation operation, ObjectKey* outKey) {
  LoadWithRelations(m_workFeature, object);
  return CommitUpdate(operation, nullptr, outKey);
}

bool ManualUpdateManager::DeleteObject(const ObjectKey& key, ObjectKey* outKey) {
  if (IsNullKey(&key)) {
    ShowPanelMessage(kMUCommandNoSelection);
    return false;
  }
  if (!AskPanelQuestion("Do you really want to Delete of object?")) return false;
  ObjectEditState state = ObjectEditState::Forbidden;
  com::ComPtr<zeza::IGeoObject> object;
  if (!PrepareObjectCommand(key, &state, object.ReleaseAndGetAddressOf())) return false;
  if (state == ObjectEditState::Forbidden || state == ObjectEditState::HiddenUpdate) {
    ShowPanelMessage("Deletion of Object is forbidden");
    return false;
  }
  if (state == ObjectEditState::Deleted) {
    ShowPanelMessage("Object is deleted");
    return false;
  }
  return LoadAndCommit(object.get(), UpdateOperation::Delete, outKey);
}

bool ManualUpdateManager::HideObject(const ObjectKey& key, ObjectKey* outKey) {
  if (IsNullKey(&key)) {
    ShowPanelMessage(kMUCommandNoSelection);
    return false;
  }
  ObjectEditState state = ObjectEditState::Forbidden;
  com::ComPtr<zeza::IGeoObject> object;
  if (!PrepareObjectCommand(key, &state, object.ReleaseAndGetAddressOf())) return false;
  if (state == ObjectEditState::Forbidden) {
    ShowPanelMessage("Operations on object is forbidden");
    return false;
  }
  if (state == ObjectEditState::HiddenUpdate) {
    ShowPanelMessage("Update is already hidden");
    return false;
  }
  return LoadAndCommit(object.get(), UpdateOperation::Hide, outKey);
}

bool ManualUpdateManager::ShowObject(const ObjectKey& key, ObjectKey* outKey) {
  if (IsNullKey(&key)) {
    ShowPanelMessage(kMUCommandNoSelection);
    return false;
  }
  ObjectEditState state = ObjectEditState::Forbidden;
  com::ComPtr<zeza::IGeoObject> object;
  if (!PrepareObjectCommand(key, &state, object.ReleaseAndGetAddressOf())) return false;
  if (state == ObjectEditState::Forbidden) {
    ShowPanelMessage("Operations on object is forbidden");
    return false;
  }
  com::ComPtr<zeza::IGeoDatabase> database;
  const bool removed = SUCCEEDED(object->GetDatabase(database.ReleaseAndGetAddressOf())) && database &&
                       IsRemovedFromDisplay(key, database.get());
  if (state != ObjectEditState::HiddenUpdate && !removed) {
    ShowPanelMessage("Update is not hidden");
    return false;
  }
  return LoadAndCommit(object.get(), UpdateOperation::Show, outKey);
}

bool ManualUpdateManager::IsDataSetItemKey(const ObjectKey& key) const {
  // A key whose first eight bytes are zero names a dataset; any other key
  // (a dataset as the kernel enumerates it included: its name characters
  // fill those bytes) takes the one-object reject, which the kernel answers
  // for such a key with the whole dataset.
  for (int i = 0; i < 8; ++i)
    if (key.bytes[i] != 0) return false;
  return true;
}

bool ManualUpdateManager::RejectUpdate(const ObjectKey& key) {
  if (IsNullKey(&key)) {
    ShowPanelMessage(kMUCommandNoSelection);
    return false;
  }
  com::ComPtr<zeza::IManualUpdate> manual;
  if (FAILED(charts::GetManualUpdateInterface(manual.ReleaseAndGetAddressOf(), DatabaseName())) || !manual)
    return false;
  if (!IsDataSetItemKey(key)) {
    if (!AskPanelQuestion("Reject update ?")) return false;
    const ObjectKey dataSet = DataSetKeyOf(key);
    if (manual->Reject(kMURejectObject, &dataSet, &key) != S_OK) {
      ShowPanelMessage(kMUCommandRejectFailed);
      return false;
    }
    return true;
  }
  if (!AskPanelQuestion("Reject all updates from the DataSet?")) return false;
  if (FAILED(manual->Reject(kMURejectDataSet, &key, nullptr))) {
    ShowPanelMessage(kMUCommandRejectFailed);
    return false;
  }
  return true;
}

}  // namespace kovren
