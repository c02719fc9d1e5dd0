// fuzz-deps: platform_zeza
// The route generator's ports and passages files are edited by hand and
// copied between stations: any bytes must read without reading past them,
// every line is kept or refused with its number, and at most one record
// comes from each line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zeza/RouteGenerator.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

size_t Lines(std::string_view text) {
  size_t n = text.empty() ? 0 : 1;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto read : {&kovren::zeza::ReadRoutePortsText, &kovren::zeza::ReadRoutePassagesText}) {
    std::vector<std::string> errors;
    const size_t kept = read(text, &errors);
    Check(kept + errors.size() <= Lines(text));
    for (const std::string& e : errors) Check(e.rfind("line ", 0) == 0);
  }
  return 0;
}
