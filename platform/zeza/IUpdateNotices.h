// The update list of a chart database and the notices of its changes.
//
// Every change of a database's store (an import, a removal, a committed
// manual correction), made in this process or another, is announced on the
// topic "CM93V3 UPDATING <database name>": code 2 when the change starts,
// 0 when it is committed, 1 when it ended without a commit. The update
// list holds one 12-byte record per object that the last import of a
// dataset or a kept manual correction changed.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace kovren::zeza {

class IGeoDatabase;

inline constexpr int32_t kNoticeCommitted = 0;
inline constexpr int32_t kNoticeEnded = 1;
inline constexpr int32_t kNoticeChanging = 2;
// The topic prefix; the database name follows.
inline constexpr const char16_t* kUpdatingTopic = u"CM93V3 UPDATING ";
// Subscription mask bits: 0x1 code 0; codes 1 to 3 by their own bits;
// kNoticeOtherProcesses also the notices of other processes' changes.
inline constexpr uint32_t kNoticeOtherProcesses = 0x80000000u;

// A listener of notices (implemented by the program).
class INotify : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{B6724E80-98EC-11D2-BDD3-008048C40961}");
  // A notice: its code; `argument` is 0.
  virtual HRESULT Notify(int32_t code, int32_t argument) = 0;
  // Not used by the kernel.
  virtual HRESULT Notify2(int32_t a, int32_t b) = 0;

 protected:
  ~INotify() = default;
};

inline constexpr com::CLSID CLSID_NotifyManager =
    com::Guid::Literal("{0BC0E7A6-9A40-11D2-BDD5-008048C40961}");

// Subscriptions of listeners. A subscription lasts until Unsubscribe or the
// manager's last Release: once either has returned, its listener gets no
// further notice (one being delivered on another thread is waited for).
// Notices of this process's changes are delivered on the thread that made
// the change, those of other processes on the kernel's notice thread
// (within about 50 ms). Any thread may call.
class INotifyManager : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{547A9691-9A60-11D2-BDD5-008048C40961}");
  // Subscribes `listener` (one reference kept) to `topic`
  // ("CM93V3 UPDATING <name>" of an installed database) for the codes of
  // `mask`. E_POINTER for a null topic or listener, E_INVALIDARG for
  // another topic or an unknown database.
  virtual HRESULT Subscribe(const char16_t* topic, uint32_t mask, INotify* listener) = 0;
  // Ends every subscription of `listener` made here; S_FALSE when there
  // was none.
  virtual HRESULT Unsubscribe(INotify* listener) = 0;

 protected:
  ~INotifyManager() = default;
};

inline constexpr com::CLSID CLSID_UpdateList =
    com::Guid::Literal("{F038525D-9A64-11D2-BCC9-008048C36A02}");

// The update list of a database. Records of 12 bytes: the object's long
// name (8 bytes, as in its key), then its change as GeoObjectStatus bits
// (uint32, little-endian): GEOSTATUS_ADDED, _DELETED, _MOVED or _MODIFIED,
// with GEOSTATUS_UPDATE_OBJECT for a manual correction. Imported changes
// come first (by dataset name), then corrections in commit order; a
// removed dataset has none.
class IUpdateList : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F038525C-9A64-11D2-BCC9-008048C36A02}");
  // A database of this kernel (also through its manual-update object).
  // E_POINTER for null, E_INVALIDARG for another kernel's or one not opened.
  virtual HRESULT AttachDatabase(IGeoDatabase* database) = 0;
  // VT_ARRAY | VT_UI1, lower bound 0 (no records: an empty array).
  // E_UNEXPECTED before AttachDatabase, E_FAIL when the store cannot be read.
  virtual HRESULT GetUpdateList(com::Variant* list) = 0;

 protected:
  ~IUpdateList() = default;
};

}  // namespace kovren::zeza
