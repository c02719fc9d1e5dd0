// fuzz-deps: platform_win
// Serial line definitions are built from settings files; a bad one must be
// refused whole, never half-applied.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/SerialPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::win;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Fields the definition leaves out keep their value; a refused one
  // changes nothing.
  DCB dcb;
  dcb.BaudRate = 4800;
  dcb.ByteSize = 7;
  if (BuildCommDCB(text, dcb)) {
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > EVENPARITY || dcb.BaudRate < 110) __builtin_trap();
  } else if (dcb.BaudRate != 4800 || dcb.ByteSize != 7) {
    __builtin_trap();
  }
  SerialPort::ComNumberOf(text);
  return 0;
}
