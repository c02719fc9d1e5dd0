// fuzz-deps: platform_win
// Registry files may be edited by hand; reading one must report a fault with
// its line and keep what could be read, and what is written back must read
// again to the same keys.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/RegistryTree_p.h"

using namespace kovren::win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto r = reg::Parse(text);
  if (!r.root) __builtin_trap();
  const std::string formatted = reg::Format(*r.root);
  auto again = reg::Parse(formatted);
  if (!again.error.empty() || reg::Format(*again.root) != formatted) __builtin_trap();
  return 0;
}
