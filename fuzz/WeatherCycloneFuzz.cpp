// fuzz-deps: platform_zeza
// Cyclone files come with downloaded forecasts: any byte sequence must end
// in a set of storms or a coded error with its reason, never in a crash, a
// read outside the text or a storm that breaks the reader's own rules.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zeza/WeatherCyclones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza::weather;
  WeatherLimits limits;
  limits.maxCyclones = 50;
  limits.maxFixesPerCyclone = 200;
  const CycloneReadResult r =
      ParseCycloneXml(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  if (r.hr < 0) {
    if (r.error.empty() || r.cyclones) __builtin_trap();
    return 0;
  }
  if (!r.cyclones) __builtin_trap();
  if ((r.hr == kWxNoCyclonesInEffect) != r.cyclones->cyclones.empty()) __builtin_trap();
  for (const Cyclone& c : r.cyclones->cyclones) {
    if (c.fixes.empty() || c.fixes.size() > limits.maxFixesPerCyclone) __builtin_trap();
    for (size_t i = 0; i < c.fixes.size(); ++i) {
      const CycloneFix& f = c.fixes[i];
      if (!(f.lat >= -90 && f.lat <= 90 && f.lon >= -180 && f.lon <= 180)) __builtin_trap();
      if (i > 0 && !(f.time > c.fixes[i - 1].time)) __builtin_trap();
      // Halfway between two fixes the position stays on the earth.
      if (i > 0) {
        auto mid = CyclonePositionAt(c, (f.time + c.fixes[i - 1].time) / 2);
        if (!mid || std::fabs(mid->lat) > 90 || std::fabs(mid->lon) > 180) __builtin_trap();
      }
    }
  }
  return 0;
}
