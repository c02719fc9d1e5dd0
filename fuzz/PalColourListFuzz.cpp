// fuzz-deps: platform_zeza
// Colour lists come from the .pal colour files beside the program, which
// users and installers edit; every entry must parse to a colour or black
// without reading past the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/S52Colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto colours = kovren::zeza::ParsePalColourList(text);
  size_t entries = 1;
  for (char c : text) entries += c == ';';
  if (colours.size() > entries) __builtin_trap();
  for (COLORREF c : colours)
    if (c > 0xFFFFFFu) __builtin_trap();
  return 0;
}
