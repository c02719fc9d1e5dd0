#include "platform/zeza/UpdateNotices.h"

#include <cstring>
#include <set>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/Notices.h"

namespace kovren::zeza {

namespace {

void AppendRecord(std::vector<uint8_t>& out, const LongName& name, uint32_t status) {
  out.insert(out.end(), name.begin(), name.end());
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(status >> (8 * k)));
}

// Whether a notice of `code` passes a subscription's mask.
bool Passes(uint32_t mask, int32_t code, bool remote) {
  if (remote && !(mask & kNoticeOtherProcesses)) return false;
  return code == 0 ? (mask & 1u) != 0 : (mask & static_cast<uint32_t>(code)) != 0;
}

}  // namespace

util::Result<std::vector<uint8_t>> UpdateListBytes(const ChartStore& store) {
  auto imported = store.ImportChanges();
  if (!imported) return util::MakeError(imported.error());
  auto corrections = store.Corrections("");
  if (!corrections) return util::MakeError(corrections.error());
  auto dataSets = store.DataSets();
  if (!dataSets) return util::MakeError(dataSets.error());
  // Corrections of a removed dataset wait for its next import unlisted.
  std::set<std::string> present;
  for (const StoredDataSet& d : **dataSets) present.insert(d.name);
  std::vector<uint8_t> out;
  for (const ImportChange& ch : *imported) AppendRecord(out, ch.longName, ch.status);
  for (const Correction& c : *corrections)
    if (c.operation <= CORRECTION_MODIFY_GEOMETRY && present.count(c.dataSet))
      AppendRecord(out, c.target, GEOSTATUS_UPDATE_OBJECT | OperationStatus(c.operation));
  return out;
}

HRESULT UpdateList::AttachDatabase(IGeoDatabase* database) {
  if (!database) return E_POINTER;
  com::ComPtr<GeoDatabase> own;
  if (auto* plain = dynamic_cast<GeoDatabase*>(database)) {
    own = com::ComPtr<GeoDatabase>(plain);
  } else {
    // A manual-update object's database.
    com::ComPtr<IManualUpdate> manual;
    void* raw = nullptr;
    if (SUCCEEDED(database->QueryInterface(IManualUpdate::iid, &raw)) && raw) {
      manual.Attach(static_cast<IManualUpdate*>(raw));
      IGeoDatabase* inner = nullptr;
      if (SUCCEEDED(manual->GetDatabase(&inner, nullptr)) && inner) {
        own = com::ComPtr<GeoDatabase>(dynamic_cast<GeoDatabase*>(inner));
        inner->Release();
      }
    }
  }
  if (!own || !own->store()) return E_INVALIDARG;
  std::lock_guard lk(lock_);
  store_ = own->store();
  return S_OK;
}

HRESULT UpdateList::GetUpdateList(com::Variant* list) {
  if (!list) return E_POINTER;
  std::shared_ptr<ChartStore> store;
  {
    std::lock_guard lk(lock_);
    store = store_;
  }
  if (!store) return E_UNEXPECTED;
  auto bytes = UpdateListBytes(*store);
  if (!bytes) {
    util::OutputDebugString("UpdateList::GetUpdateList: " + bytes.error());
    return E_FAIL;
  }
  com::SafeArray array(VT_UI1, static_cast<uint32_t>(bytes->size()));
  if (!bytes->empty()) {
    void* data = nullptr;
    if (FAILED(array.AccessData(&data))) return E_FAIL;
    std::memcpy(data, bytes->data(), bytes->size());
    array.UnaccessData();
  }
  *list = com::Variant::Array(std::move(array));
  return S_OK;
}

NotifyManager::~NotifyManager() {
  std::vector<Entry> entries;
  {
    std::lock_guard lk(lock_);
    entries.swap(entries_);
  }
  for (const Entry& e : entries) StoreNotices::Unsubscribe(e.id);
}

HRESULT NotifyManager::Subscribe(const char16_t* topic, uint32_t mask, INotify* listener) {
  if (!topic || !listener) return E_POINTER;
  const std::u16string text(topic);
  const std::u16string prefix(kUpdatingTopic);
  if (text.compare(0, prefix.size(), prefix) != 0) {
    util::OutputDebugString("NotifyManager::Subscribe: unknown topic '" + util::Utf16ToAnsi(text) +
                            "'");
    return E_INVALIDARG;
  }
  const std::string name = util::Utf16ToAnsi(text.substr(prefix.size()));
  auto installed = FindInstalledDatabase(name);
  if (!installed) {
    util::OutputDebugString("NotifyManager::Subscribe: no installed database '" + name + "'");
    return E_INVALIDARG;
  }
  com::ComPtr<INotify> held(listener);
  uint64_t id = StoreNotices::Subscribe(installed->folder, [held, mask](int32_t code, bool remote) {
    if (Passes(mask, code, remote)) held->Notify(code, 0);
  });
  std::lock_guard lk(lock_);
  entries_.push_back(Entry{id, listener});
  return S_OK;
}

HRESULT NotifyManager::Unsubscribe(INotify* listener) {
  std::vector<uint64_t> ids;
  {
    std::lock_guard lk(lock_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->listener == listener) {
        ids.push_back(it->id);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (uint64_t id : ids) StoreNotices::Unsubscribe(id);
  return ids.empty() ? S_FALSE : S_OK;
}

}  // namespace kovren::zeza
