// The event-log library ("TroskELog.dll", on Linux libTroskELog.so),
// loaded by name. Its one entry takes a line of 8-bit text for the ship's
// event log. Optional: without the library or the entry the pointer is null
// and the callers write nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kovren::util {
class DynamicLibrary;
}

namespace kovren::win {

struct EventLogLibrary {
  using PutMessage = void (*)(const char* text);

  PutMessage tePutMessage = nullptr;

  // Loads the library by its Windows name and takes _tePutMessage. Never
  // fails: without the library the entry stays null and LoadError() says
  // why.
  static EventLogLibrary Load(std::string_view name = "TroskELog.dll");

  bool Loaded() const { return lib_ != nullptr; }
  const std::string& LoadError() const { return error_; }
  const util::DynamicLibrary* Library() const { return lib_.get(); }

 private:
  std::shared_ptr<util::DynamicLibrary> lib_;
  std::string error_;
};

}  // namespace kovren::win
