// fuzz-deps: platform_zeza
// ISO 8211 files come from chart media (cells, CATALOG.031): any bytes must
// give a module or an error, every field of a module must decode or be
// refused, and the catalogue reader must stay inside its folder.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/Iso8211.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Iso8211Limits limits;
  limits.maxRecords = 10'000;
  auto m = ReadIso8211(bytes, limits);
  if (m.ok()) {
    for (const auto& r : m->records)
      for (const auto& f : r.fields) {
        auto rows = m->Decode(f);
        if (rows.ok() && rows->empty()) __builtin_trap();
      }
  }
  // Reading only the first record (a cell's identification) agrees with
  // reading them all.
  limits.stopAfterRecords = 1;
  auto head = ReadIso8211(bytes, limits);
  if (head.ok() && head->records.size() > 1) __builtin_trap();
  if (m.ok() && (!head.ok() || head->records.size() != std::min<size_t>(m->records.size(), 1) ||
                 (!m->records.empty() && head->records[0].fields.size() != m->records[0].fields.size())))
    __builtin_trap();
  auto cat = ParseCatalogue031(bytes, "/nonexistent-medium");
  if (cat.ok())
    for (const auto& e : cat->entries)
      if (!e.path.empty()) __builtin_trap();  // nothing exists in that folder
  return 0;
}
