// Small helpers shared by the platform/win tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"

namespace kovren::win::test {

struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const char* tag = "win") {
    std::string tmpl = std::string("/tmp/kovren-test-") + tag + "-XXXXXX";
    path = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
};

// Runs the main thread's queue until `done` holds or timeoutMs passed.
inline bool DrainUntil(const std::function<bool()>& done, uint32_t timeoutMs = 5000) {
  const uint64_t start = util::GetTickCount64();
  for (;;) {
    util::MainThread::Drain();
    if (done()) return true;
    if (util::GetTickCount64() - start > timeoutMs) return false;
    util::MainThread::QueueSignal().WaitFor(10);
  }
}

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
