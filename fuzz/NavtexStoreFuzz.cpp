// fuzz-deps: shell
// Navtex.txt is rewritten every few seconds and may be cut short or damaged
// by a crash or by hand; message texts come from a radio receiver. Loading
// must stay inside the file, keep to the ring and cap what a header
// announces; the position search must read only inside the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/NavtexStore.h"

using namespace kovren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto& m : NavtexTable) m = navtexmsgtyp{};
  NavtexLoadResult r = LoadNavtexText(text);
  if (r.loaded < 0 || r.loaded > kNavtexRingSize) __builtin_trap();
  for (int i = 0; i < kNavtexRingSize; ++i) {
    const navtexmsgtyp& m = NavtexTable[i];
    if (m.text.size() > static_cast<size_t>(kNavtexMaxTextLength)) __builtin_trap();
    if (m.code[sizeof m.code - 1] != 0) __builtin_trap();
    if (m.positions.size() == 1) __builtin_trap();
  }
  if (NavtexNewestIndex != kNavtexRingSize - 1) __builtin_trap();

  std::vector<GeoPoint> positions;
  bool found = ExtractPositionsFromText(text, positions);
  if (found != !positions.empty()) __builtin_trap();

  bool flags[kNavtexMaskFlags] = {};
  DecodeLetterMask(text, flags, true);
  const std::string shown = FormatLetterMask(text);
  if (shown.empty()) __builtin_trap();
  return 0;
}
