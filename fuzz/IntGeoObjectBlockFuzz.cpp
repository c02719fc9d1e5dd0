// fuzz-deps: charts_catalogue
// A geometry block comes from a chart database, which a chart medium fills:
// the model's reader must stay inside the block, give no geometry for what
// is malformed, and what it accepts must write back to a block that reads
// to the same size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "charts/catalogue/IntGeoObjectBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keep the input in a block of its own size, so that reading past it shows.
  std::vector<uint8_t> block(data, data + size);
  kovren::catalogue::CMetricsEntry metrics;
  const size_t read = kovren::catalogue::ReadGeometryBlock(metrics, std::span<const uint8_t>(block));
  if (read > size) __builtin_trap();
  if (read == 0) return 0;
  const std::vector<uint8_t> again = kovren::catalogue::WriteGeometryBlock(metrics);
  if (again.size() != read) __builtin_trap();
  kovren::catalogue::CMetricsEntry back;
  if (kovren::catalogue::ReadGeometryBlock(back, again) != again.size()) __builtin_trap();
  if (kovren::catalogue::WriteGeometryBlock(back) != again) __builtin_trap();
  return 0;
}
