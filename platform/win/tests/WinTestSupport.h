// Small helpers shared by the platform/win tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"

namespace kovren::win::test {

// A temporary folder "kovren-test-<tag>-XXXXXX", removed at scope end.
struct TempFolder : kovren::testing::TempFolder {
  explicit TempFolder(const char* tag = "win") : kovren::testing::TempFolder(std::string("kovren-test-") + tag) {}
};

using kovren::testing::PumpUntil;

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sets an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace kovren::win::test
