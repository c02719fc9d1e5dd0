// The change interface of a chart database: told when the program's set of
// open databases changed, so that the kernel lets go of what it keeps for
// a database that was removed.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

// Answered by every database object (GeoDatabase). Any thread may call it.
class IGeoDatabaseChange : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1314-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // The notification: the program removed a database (this one, before it
  // lets it go, or another one). Drops the decoded objects the kernel keeps
  // for this database's store at once (rather than when the last dataset,
  // object or drawing object reading them lets go of the store); the next
  // frame reads what it needs again. Always S_OK.
  virtual HRESULT DatabasesChanged() = 0;
  // How many notifications this database object has been given (a view
  // that keeps per-database state compares it with the count it saw).
  virtual HRESULT GetChangeCount(uint32_t* count) = 0;

 protected:
  ~IGeoDatabaseChange() = default;
};

}  // namespace kovren::zeza
