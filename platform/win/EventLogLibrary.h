// The event-log library ("TroskELog.dll", on Linux libTroskELog.so),
// loaded by name. Its one entry takes a line of 8-bit text for the ship's
// event log. Optional: without the library or the entry the pointer is null
// and the callers write nothing.
#pragma once

#include <string_view>

#include "platform/win/LoadedLibrary.h"

namespace kovren::win {

struct EventLogLibrary : LoadedLibrary {
  using PutMessage = void (*)(const char* text);

  PutMessage tePutMessage = nullptr;

  // Loads the library by its Windows name and takes _tePutMessage. Never
  // fails: without the library the entry stays null and LoadError() says
  // why.
  static EventLogLibrary Load(std::string_view name = "TroskELog.dll");
};

}  // namespace kovren::win
