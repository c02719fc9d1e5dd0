// Libraries loaded by name at run time (the panel driver, the event log and
// the name-base link), every entry optional: a missing library or a missing
// entry is a normal answer, not an error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::util {

class DynamicLibrary {
 public:
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads a library by its Windows name ("TroskELog.dll") or by a path. The
  // candidates, in order: the program folder, then the folder of the
  // KOVREN_LIBRARY_PATH variable, then the system's search path, each as
  // "lib<Base>.so" and "<Base>.so" (and the name as given when it ends in
  // ".so"). Null when none loads; *error then says why. A non-empty
  // `alsoIn` is searched right after the program folder.
  static std::unique_ptr<DynamicLibrary> Load(std::string_view name, std::string* error = nullptr,
                                              std::string_view alsoIn = {});

  // The file names tried for `name`, in order (for messages and tests).
  static std::vector<std::string> Candidates(std::string_view name, std::string_view alsoIn = {});

  // The entry, or null when the library does not export it.
  void* Symbol(const char* name) const;
  template <class F>
  F Get(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

  const std::string& Path() const { return path_; }

 private:
  DynamicLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

}  // namespace kovren::util
