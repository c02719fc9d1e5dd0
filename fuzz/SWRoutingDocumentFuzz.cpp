// fuzz-deps: xmlbinding
// Optimizer requests and responses come from a folder another program
// writes: any byte sequence must end in a tree or a first error, never in a
// crash, a read outside the text or a hang. A tree that was read prints,
// reads back from its print, and its copy prints alike.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xmlbinding/SWRouting.h"

namespace {

template <class Accept>
void Check(std::string_view text, Accept accept) {
  xmlBStringContext context;
  context.AppendInput(text);
  auto root = accept(context);
  if (!root) {
    if (!context.errorFlag) __builtin_trap();  // a null result always has its reason
    return;
  }
  xmlBStringBuffer printed;
  root->Print(printed, nullptr, nullptr, 0);
  std::unique_ptr<xmlBBase> copy(root->DeepClone(nullptr));
  xmlBStringBuffer again;
  copy->Print(again, nullptr, nullptr, 0);
  if (printed.View() != again.View()) __builtin_trap();
  xmlBStringContext reread;
  reread.AppendInput(printed.View());
  if (!accept(reread)) __builtin_trap();  // what the binding writes it reads
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto& a = SWRouting::SWRoutingAcceptor_::Instance();
  Check(text, [&](xmlBContext& c) { return a.AcceptRequest(c); });
  Check(text, [&](xmlBContext& c) { return a.AcceptResponse(c); });
  Check(text, [&](xmlBContext& c) { return a.AcceptAny(c); });
  return 0;
}
