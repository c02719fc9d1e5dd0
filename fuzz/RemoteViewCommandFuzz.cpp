// fuzz-deps: mainwindow
// What reaches the main window's network endpoints from outside: bytes of a
// remote view client, framed into commands and read field by field, and
// the reads of the sentence inputs. Nothing may read past its text, a
// client's pending input stays within its cap, and a position read is
// always on the globe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/StationLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RemoteCommandBuffer in;
  // The bytes arrive in pieces whose sizes the first byte chooses.
  const size_t piece = size ? (data[0] % 64) + 1 : 1;
  for (size_t at = 0; at < size; at += piece) {
    std::vector<std::string> commands = in.Feed(text.substr(at, piece));
    // A whole view command left without its line end is taken as well.
    if (auto whole = in.TakeWholeCommand()) {
      if (in.Pending() != 0 || !ParseRemoteCommand(*whole)) __builtin_trap();
      commands.push_back(std::move(*whole));
    }
    for (const std::string& command : commands) {
      if (command.find('\n') != std::string::npos) __builtin_trap();
      if (!ParseRemoteCommand(command)) continue;
      if (auto p = ParseRemotePosition(command); p && p->hasPosition)
        if (p->lat < -90 || p->lat > 90 || p->lon < -180 || p->lon > 180) __builtin_trap();
      if (auto n = ParseRemoteNumbers(command, 4, 14); n && (n->reals.size() != 4 || n->ints.size() != 14))
        __builtin_trap();
      RouteConfirmationIds(command);
    }
    if (in.Pending() > kRemoteCommandCap) __builtin_trap();
  }
  std::string buffer;
  KeepInputText(text.data(), static_cast<int>(size), buffer);
  if (buffer.size() > size) __builtin_trap();
  StationAddressSet(text);
  return 0;
}
