// fuzz-deps: platform_zeza
// A chart medium's list comes from a medium anyone can write; the parser
// must refuse what is malformed, and what it accepts must format back to a
// list that parses to the same medium.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/ChartMedium.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kovren::zeza::ChartMedium m;
  if (kovren::zeza::ParseMediumManifest(text, &m).code != 0) return 0;
  if (!kovren::zeza::IsValidDatabaseName(m.name) || m.files.empty() || m.edition < 0)
    __builtin_trap();
  kovren::zeza::ChartMedium again;
  if (kovren::zeza::ParseMediumManifest(kovren::zeza::FormatMediumManifest(m), &again).code != 0 ||
      again.name != m.name || again.edition != m.edition || again.files.size() != m.files.size())
    __builtin_trap();
  for (size_t i = 0; i < m.files.size(); ++i)
    if (again.files[i].path != m.files[i].path || again.files[i].size != m.files[i].size ||
        again.files[i].sha256 != m.files[i].sha256)
      __builtin_trap();
  return 0;
}
