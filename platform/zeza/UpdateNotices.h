// The update list component and the notification manager
// (IUpdateNotices.h).
#pragma once

#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IUpdateNotices.h"

namespace kovren::zeza {

class UpdateList final : public com::ComObject<IUpdateList> {
 public:
  HRESULT AttachDatabase(IGeoDatabase* database) override;
  HRESULT GetUpdateList(com::Variant* list) override;

 private:
  std::mutex lock_;
  std::shared_ptr<ChartStore> store_;
};

// The update list's bytes of a store: imported changes, then corrections.
util::Result<std::vector<uint8_t>> UpdateListBytes(const ChartStore& store);

class NotifyManager final : public com::ComObject<INotifyManager> {
 public:
  ~NotifyManager() override;
  HRESULT Subscribe(const char16_t* topic, uint32_t mask, INotify* listener) override;
  HRESULT Unsubscribe(INotify* listener) override;

 private:
  struct Entry {
    uint64_t id;
    INotify* listener;
  };
  std::mutex lock_;
  std::vector<Entry> entries_;
};

}  // namespace kovren::zeza
