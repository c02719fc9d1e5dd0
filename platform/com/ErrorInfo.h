// The per-thread error object of COM calls: a method that fails may leave a
// description of its failure for the calling thread (SetErrorInfo); the
// caller takes it (GetErrorInfo, which also clears it) to word its report.
#pragma once

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/IUnknown.h"

namespace kovren::com {

class IErrorInfo : public IUnknown {
 public:
  static constexpr IID iid = Guid::Literal("{1CF2B120-547D-101B-8E65-08002B2BD119}");
  // The description as 8-bit program text (empty when none).
  virtual HRESULT GetDescription(std::string& description) = 0;

 protected:
  ~IErrorInfo() = default;
};

// A new error object holding `description`.
ComPtr<IErrorInfo> CreateErrorInfo(std::string description);

// Replaces the calling thread's error object (null clears it); the thread
// keeps its own reference. Always S_OK.
HRESULT SetErrorInfo(IErrorInfo* info);
// Hands the calling thread's error object to *out (with a reference the
// receiver releases) and clears it: S_OK; S_FALSE and null when there is
// none; E_POINTER when out is null.
HRESULT GetErrorInfo(IErrorInfo** out);

}  // namespace kovren::com
