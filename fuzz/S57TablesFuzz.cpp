// fuzz-deps: platform_zeza
// GDAL's S-57 tables (s57objectclasses.csv and its two companions) are read
// from the data folder of whatever GDAL is installed; a damaged table must
// cost its bad lines, never the program.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/GeoDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same bytes as each of the three tables.
  GeoDictionary d = GeoDictionary::FromTables(text, text, text);
  for (int32_t code : d.ClassCodes())
    if (!d.FindClass(code) || d.FindClass(d.FindClass(code)->acronym) == nullptr) __builtin_trap();
  if (!d.FindClass(58600)) __builtin_trap();  // the program's own entries are always there
  return 0;
}
