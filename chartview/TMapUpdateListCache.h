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

namespace kovren {

namespace zeza {
class IGeoDatabase;
}

// The kernel's update list component.
inline constexpr com::CLSID CLSID_UpdateList =
    com::Guid::Literal("{F038525D-9A64-11D2-BCC9-008048C36A02}");
class IUpdateList : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F038525C-9A64-11D2-BCC9-008048C36A02}");
  virtual HRESULT AttachDatabase(zeza::IGeoDatabase* database) = 0;
  // VT_ARRAY | VT_UI1.
  virtual HRESULT GetUpdateList(com::Variant* list) = 0;

 protected:
  ~IUpdateList() = default;
};

// The kernel's notification manager and its listener interface.
inline constexpr com::CLSID CLSID_NotifyManager =
    com::Guid::Literal("{0BC0E7A6-9A40-11D2-BDD5-008048C40961}");
class INotify : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{B6724E80-98EC-11D2-BDD3-008048C40961}");
  virtual HRESULT Notify(int32_t code, int32_t argument) = 0;
  virtual HRESULT Notify2(int32_t a, int32_t b) = 0;

 protected:
  ~INotify() = default;
};
class INotifyManager : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{547A9691-9A60-11D2-BDD5-008048C40961}");
  virtual HRESULT Subscribe(const char16_t* topic, uint32_t mask, INotify* listener) = 0;

 protected:
  ~INotifyManager() = default;
};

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
