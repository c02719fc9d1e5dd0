#include "platform/com/HResult.h"

#include <gtest/gtest.h>

namespace kovren::com {
namespace {

TEST(HResultTest, SystemMessageTexts) {
  struct Case {
    HRESULT code;
    std::string_view text;
  };
  const Case cases[] = {
      {E_FAIL, "Unspecified error"},
      {E_ABORT, "Operation aborted"},
      {E_NOINTERFACE, "No such interface supported"},
      {E_INVALIDARG, "The parameter is incorrect."},
      {87, "The parameter is incorrect."},
      {21, "The device is not ready."},  // ERROR_NOT_READY as a plain number
      {170, "The requested resource is in use."},
      {static_cast<HRESULT>(0x800700AAu), "The requested resource is in use."},
      {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
      {DISP_E_TYPEMISMATCH, "Type mismatch."},
      {S_OK, "The operation completed successfully."},
      {static_cast<HRESULT>(0x80041234u), ""},
      {static_cast<HRESULT>(0x80070000u | 9999), ""},
      {12345, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(SystemMessageText(c.code), c.text);
  }
}

}  // namespace
}  // namespace kovren::com
