// fuzz-deps: platform_zeza
// The serial, product, media and status files of an exchange set come from
// the medium: any bytes give a result or a refusal, and what is accepted
// keeps the readers' promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/ExchangeSetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto s = ParseSerialFile(text); s.ok() && (s->dataServer.size() != 2 || s->setNumber > s->setCount))
    __builtin_trap();
  if (auto p = ParseProductsFile(text); p.ok()) {
    for (const auto& c : p->cells)
      if (c.cell.empty() || c.cell.size() > 8 || c.issueDate.size() != 8) __builtin_trap();
    // Base media are "WKww-yy n/m", at most 99 of them.
    if (p->baseMedia.size() > 99) __builtin_trap();
    for (const auto& b : p->baseMedia)
      if (b.size() < 11 || b.size() > 13 || b.rfind("WK", 0) != 0 || b[7] != ' ') __builtin_trap();
  }
  if (auto m = ParseMediaFile(text); m.ok())
    for (const auto& e : m->media)
      if (e.folder.empty() || e.folder.find('/') != std::string::npos || e.folder == "..") __builtin_trap();
  if (auto st = ParseStatusList(text); st.ok())
    for (const auto& e : st->media)
      if (e.kind != "BASE" && e.kind != "UPDATE") __builtin_trap();
  return 0;
}
