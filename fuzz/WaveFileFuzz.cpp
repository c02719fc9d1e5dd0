// fuzz-deps: platform_win
// Wave files are read from the program folder, where an operator or an
// installer may put any file; parsing must refuse broken headers and never
// read past the bytes held.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto w = kovren::win::ParseWave(std::span<const uint8_t>(data, size));
  if (w.ok()) {
    // Whole frames only, and never more bytes than the file held.
    if (w->blockAlign == 0 || w->samples.size() % w->blockAlign != 0 || w->samples.size() > size) __builtin_trap();
  }
  return 0;
}
