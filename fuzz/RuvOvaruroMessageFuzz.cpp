// fuzz-deps: links
// The route planning message comes from another program: any bytes are
// parsed with the size and nesting limits and checked; the result is
// either no text or one of the link's own texts, never a crash. (No
// library is installed here, so the pull stops at its first check.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "links/KinderManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kovren::KinderManager* link = new kovren::KinderManager();
  const std::string text = link->ApplyMessageText(std::string(reinterpret_cast<const char*>(data), size));
  if (!text.empty() && text.size() > 200) __builtin_trap();
  return 0;
}
