// fuzz-deps: sensors
// Bytes from the display's control port: frame assembly, the check bytes
// and the type and brightness replies. The first byte picks the display
// port mode and a model code, the second the size of the reads.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sensors/DisplayPortInput.h"
#include "shell/DisplayState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Settings = Settings_typ{};
  ResetDisplayPortInput();
  DisplayTypeText.clear();
  DisplayModelFlag = 0;
  Settings.sensor[kEntryMonitorControl].port = 1;
  Settings.monitor_forward_port = 2;
  if (data[0] & 1) std::strcpy(Settings.monitor_model_code, "ABCDEFGHIJ");
  const bool forward = data[0] & 2;
  const size_t step = 1 + data[1];
  data += 2;
  size -= 2;
  for (size_t pos = 0; pos < size;) {
    const size_t n = std::min(step, size - pos);
    HandleDisplayPortInput(forward ? 1 : 0, forward, reinterpret_cast<const char*>(data + pos),
                           static_cast<int>(n));
    pos += n;
  }
  // A type text comes from one frame: at most 74 data bytes.
  if (DisplayTypeText.size() > 74) __builtin_trap();
  return 0;
}
