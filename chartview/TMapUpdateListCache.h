// The list of chart updates the kernel reports for one open database, kept
// per database by MapManager and walked by the views' drawing. It is
// dropped when the kernel announces that the database is being updated; the
// next reader loads it again.
//
// The list is a byte array of 12-byte update records (the kernel's layout;
// a shorter tail belongs to no record).
//
// Threads: Refresh on the main thread and on the drawing threads, the
// invalidation on the kernel's notification thread; the lock serialises
// loading and clearing. Begin/End take no lock: readers walk a list that
// stays until the next invalidation.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/util/CritSection.h"
#include "platform/zeza/IUpdateNotices.h"

namespace kovren {

namespace zeza {
class IGeoDatabase;
}

// The kernel's update list component and notification manager.
using zeza::CLSID_NotifyManager;
using zeza::CLSID_UpdateList;
using zeza::INotify;
using zeza::INotifyManager;
using zeza::IUpdateList;

class TMapUpdateListCache {
 public:
  TMapUpdateListCache() = default;
  ~TMapUpdateListCache();
  TMapUpdateListCache(const TMapUpdateListCache&) = delete;
  TMapUpdateListCache& operator=(const TMapUpdateListCache&) = delete;

  // Loads the list when the cache is not valid. Without the kernel's update
  // list component (or when it fails) the cache stays empty and not valid.
  void Refresh(zeza::IGeoDatabase* database);
  // Drops the list (a notification: the database is being updated).
  void Invalidate();
  bool valid() const { return valid_.load(); }

  // The records: [Begin, End), 12 bytes each; null when empty.
  const uint8_t* Begin() const;
  const uint8_t* End() const;

 private:
  com::Variant updateList_;
  util::CritSection lock_;
  com::ComPtr<INotifyManager> notifyManager_;
  com::ComPtr<INotify> listener_;
  std::atomic<bool> valid_{false};
};

}  // namespace kovren
