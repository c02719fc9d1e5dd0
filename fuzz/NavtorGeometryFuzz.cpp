// fuzz-deps: platform_navtor
// SENC feature geometries are read from database files that come from
// chart media; decoding must refuse anything malformed without reading past
// the blob or reserving memory for counts it cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/navtor/Geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sdk::geometry;
  auto g = DecodeGeometry(std::span<const uint8_t>(data, size));
  if (!g) return 0;
  // What was read encodes back to the same bytes, and its envelope holds.
  std::vector<uint8_t> again = EncodeGeometry(*g);
  if (again.size() != size || (size && std::memcmp(again.data(), data, size) != 0))
    __builtin_trap();
  (void)EnvelopeOf(*g);
  sdk::SDKRefPtr<IGeometry> component = MakeGeometry(*g);
  GeometryData back;
  if (ReadGeometry(component.Get(), back) == sdk::SDK_OK && !(back == *g)) __builtin_trap();
  return 0;
}
