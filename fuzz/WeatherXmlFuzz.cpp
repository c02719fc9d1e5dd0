// fuzz-deps: xmlbinding
// Weather documents come from the data centre and from files on disk: any
// byte sequence must end in a tree or a first error, never in a crash, a
// read outside the text or a hang. A parsed tree prints and copies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xmlbinding/WeatherxmlAcceptor_.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xmlBStringContext context;
  context.AppendInput(std::string_view(reinterpret_cast<const char*>(data), size));
  auto root = WeatherxmlAcceptor_::Instance().AcceptAny(context);
  if (!root) {
    if (!context.errorFlag) __builtin_trap();  // a null result always has its reason
    return 0;
  }
  xmlBStringBuffer printed;
  root->Print(printed, nullptr, nullptr, 0);
  std::unique_ptr<xmlBBase> copy(root->DeepClone(nullptr));
  xmlBStringBuffer again;
  copy->Print(again, nullptr, nullptr, 0);
  if (printed.View() != again.View()) __builtin_trap();
  return 0;
}
