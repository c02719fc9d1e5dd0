// The message bus folder of a test process and of the programs its tests
// start (XDG_RUNTIME_DIR: the programs find each other's windows through
// it), so that copies started by tests running in parallel never meet.
// The bus of a process keeps the folder it first used, so the folder is
// chosen once, when the test program starts, before any test can make a
// window. A test program started by another test on such a folder (the
// inner half of a namespace test, a helper that posts a close) stays on
// it. Tests of one process run one after the other and end their programs.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "testsupport/TempFolder.h"

namespace kovren::testing {

inline constexpr const char* kTestBusPrefix = "kovren-bus";

// Whether `folder` is one that TestBusFolder (or a test's own TempFolder
// of that prefix) made in the temporary folder.
inline bool IsTestBusFolder(const std::string& folder) {
  const std::filesystem::path p(folder);
  std::error_code ec;
  return p.filename().string().rfind(kTestBusPrefix, 0) == 0 &&
         std::filesystem::equivalent(p.parent_path(), std::filesystem::temp_directory_path(), ec) &&
         std::filesystem::is_directory(p, ec);
}

// The folder, set as this process's XDG_RUNTIME_DIR; empty when none could
// be made. Removed with everything in it when the test program ends.
inline const std::string& TestBusFolder() {
  static const std::string path = [] {
    const char* current = ::getenv("XDG_RUNTIME_DIR");
    if (current && IsTestBusFolder(current)) return std::string(current);
    static TempFolder bus(kTestBusPrefix);
    if (!bus.ok() || ::setenv("XDG_RUNTIME_DIR", bus.str().c_str(), 1) != 0) return std::string();
    return bus.str();
  }();
  return path;
}

// "XDG_RUNTIME_DIR=<folder>", for a started program's environment.
inline std::string TestBusVariable() { return "XDG_RUNTIME_DIR=" + TestBusFolder(); }

// Chosen while the test program starts, in every test program that
// includes this header.
inline const bool kTestBusChosen = !TestBusFolder().empty();

}  // namespace kovren::testing
