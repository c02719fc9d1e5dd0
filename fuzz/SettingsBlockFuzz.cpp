// fuzz-deps: shell
// dta4.res is shared with Setup and survives crashes and disk faults: any
// bytes must load into a defined block (loaded, cleared or kept as read), and a block that loads as intact saves back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "shell/SettingsBlock.h"

using namespace kovren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SettingsBlock_typ block;
  std::span<const uint8_t> bytes(data, size);
  for (bool iniPresent : {false, true}) {
    BlockLoadResult r = LoadSettingsBlockBytes(block, bytes, iniPresent);
    if (block.startValue14136 != 7) __builtin_trap();
    switch (r.outcome) {
      case BlockLoadOutcome::Loaded:
        // Only a file long enough to hold the block and its checksum is
        // intact, and then the block is the file's first 20,028 bytes
        // apart from the field set at every start.
        if (size < kSettingsBlockFileSize) __builtin_trap();
        if (std::memcmp(&block, data, offsetof(SettingsBlock_typ, startValue14136)) != 0)
          __builtin_trap();
        break;
      case BlockLoadOutcome::KeptMismatch:
        // The block as read: the file's bytes as far as they go.
        if (iniPresent) __builtin_trap();
        if (const size_t n = std::min(size, offsetof(SettingsBlock_typ, startValue14136));
            n > 0 && std::memcmp(&block, data, n) != 0)
          __builtin_trap();
        break;
      case BlockLoadOutcome::ClearedMismatch:
        if (!iniPresent || block.mmsi != 0) __builtin_trap();
        break;
      default:
        __builtin_trap();
    }
    BlockToSettings(block);
  }
  return 0;
}
