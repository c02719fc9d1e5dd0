// fuzz-deps: platform_com
// GUID texts come from settings files, registry values and received
// documents; parsing must refuse anything malformed without reading past it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/com/Guid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto g = kovren::com::Guid::Parse(text);
  if (g.ok()) {
    // A parsed GUID prints and parses back to itself.
    auto again = kovren::com::Guid::Parse(g->ToString());
    if (!again.ok() || !(*again == *g)) __builtin_trap();
  }
  return 0;
}
