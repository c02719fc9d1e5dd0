// fuzz-deps: platform_zeza
// Object geometry blocks come back from the manual update code and are read
// from the chart store; reading must refuse anything malformed without
// reading past the block or reserving memory for counts it cannot hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/zeza/GeometryBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza;
  auto g = ReadGeometryBlock(std::span<const uint8_t>(data, size));
  if (!g.ok()) return 0;
  // What was read writes back to a block that reads to the same positions.
  std::vector<uint8_t> again = WriteGeometryBlock(*g);
  auto back = ReadGeometryBlock(again);
  if (!back.ok() || GeometryPoints(*back) != GeometryPoints(*g)) __builtin_trap();
  return 0;
}
