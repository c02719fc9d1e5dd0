#include "platform/com/ErrorInfo.h"

#include <utility>

#include "platform/com/ComObject.h"

namespace kovren::com {

namespace {

class ErrorObject : public ComObject<IErrorInfo> {
 public:
  explicit ErrorObject(std::string description) : description_(std::move(description)) {}
  HRESULT GetDescription(std::string& description) override {
    description = description_;
    return S_OK;
  }

 private:
  std::string description_;
};

thread_local ComPtr<IErrorInfo> threadError;

}  // namespace

ComPtr<IErrorInfo> CreateErrorInfo(std::string description) {
  return ComPtr<IErrorInfo>(MakeCom<ErrorObject>(std::move(description)));
}

HRESULT SetErrorInfo(IErrorInfo* info) {
  threadError = ComPtr<IErrorInfo>(info);
  return S_OK;
}

HRESULT GetErrorInfo(IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = threadError.Detach();
  return *out ? S_OK : S_FALSE;
}

}  // namespace kovren::com
