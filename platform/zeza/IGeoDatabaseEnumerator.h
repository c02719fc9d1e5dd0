// The list of the chart databases installed on this system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

inline constexpr com::CLSID CLSID_GeoDatabaseEnumerator =
    com::Guid::Literal("{2FA8291E-BAAB-11D2-8D67-008048C219D3}");

// Indices run from 0 to count - 1 over the list taken when the enumerator
// was made (or last refreshed); E_INVALIDARG for another index. Names and
// folders are the registry's texts as UTF-16. One enumerator may be used by
// several threads.
class IGeoDatabaseEnumerator : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{2FA8291D-BAAB-11D2-8D67-008048C219D3}");

  // Takes the list from the registry again.
  virtual HRESULT Refresh() = 0;
  virtual HRESULT GetCount(int32_t* count) = 0;
  virtual HRESULT GetName(int32_t index, std::u16string* name) = 0;
  // How many instances of the database are installed (a display name gets
  // " [n]" from 2 on).
  virtual HRESULT GetInstanceCount(int32_t index, int32_t* count) = 0;
  // The index of the default database; -1 (and S_FALSE) when none is set or
  // it is not in the list.
  virtual HRESULT GetDefaultIndex(int32_t* index) = 0;
  // The folder of the database's store.
  virtual HRESULT GetFolder(int32_t index, std::u16string* folder) = 0;
  // The database type (GEODB_TYPE_DEFAULT when none is recorded).
  virtual HRESULT GetTypeGuid(int32_t index, com::Guid* type) = 0;

 protected:
  ~IGeoDatabaseEnumerator() = default;
};

}  // namespace kovren::zeza
