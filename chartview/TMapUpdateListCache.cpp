#include <algorithm>
#include "chartview/TMapUpdateListCache.h"

#include "chartview/KernelAccess.h"
#include "platform/com/ComObject.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren {

namespace {

// The listener handed to the notification manager: drops the cache when the
// kernel announces an update (code 0 or bit 1).
class CacheInvalidator final : public com::ComObject<INotify> {
 public:
  explicit CacheInvalidator(TMapUpdateListCache* cache) : cache_(cache) {}
  HRESULT Notify(int32_t code, int32_t) override {
    if ((code == 0 || (code & 2) != 0) && cache_) cache_->Invalidate();
    return S_OK;
  }
  HRESULT Notify2(int32_t, int32_t) override { return S_OK; }

 private:
  TMapUpdateListCache* cache_;
};

}  // namespace

TMapUpdateListCache::~TMapUpdateListCache() {
  // The subscription ends first: once the manager is released no notice
  // reaches the listener, which points at this cache.
  notifyManager_ = nullptr;
  listener_ = nullptr;
  Invalidate();
}

void TMapUpdateListCache::Refresh(zeza::IGeoDatabase* database) {
  if (valid_.load() || !database) return;
  // The old subscription ends after the lock is left: ending it waits for
  // a notice being delivered, which may itself wait for the lock.
  com::ComPtr<INotifyManager> oldManager;
  com::ComPtr<INotify> oldListener;
  util::AutoLockCritSection lock(lock_);
  updateList_.Clear();
  oldManager = std::move(notifyManager_);
  oldListener = std::move(listener_);
  valid_ = false;
  com::ComPtr<IUpdateList> list;
  if (FAILED(CreateKernelObject(CLSID_UpdateList, list))) return;
  std::u16string name;
  if (FAILED(database->GetName(&name))) return;
  if (FAILED(list->AttachDatabase(database))) return;
  if (FAILED(list->GetUpdateList(&updateList_)) || updateList_.vt() != (VT_ARRAY | VT_UI1)) {
    updateList_.Clear();
    return;
  }
  if (SUCCEEDED(CreateKernelObject(CLSID_NotifyManager, notifyManager_))) {
    listener_ = com::MakeCom<CacheInvalidator>(this);
    std::u16string topic = u"CM93V3 UPDATING " + name;
    notifyManager_->Subscribe(topic.c_str(), 0x80000003u, listener_.get());
  }
  valid_ = true;
}

void TMapUpdateListCache::Invalidate() {
  if (!valid_.load()) return;
  util::AutoLockCritSection lock(lock_);
  updateList_.Clear();
  valid_ = false;
}

const uint8_t* TMapUpdateListCache::Begin() const {
  const com::SafeArray* a = updateList_.array();
  return a ? static_cast<const uint8_t*>(a->data()) : nullptr;
}

const uint8_t* TMapUpdateListCache::End() const {
  const com::SafeArray* a = updateList_.array();
  if (!a || !a->data()) return nullptr;
  return Begin() + 12 * (a->size() / 12);
}

}  // namespace kovren
