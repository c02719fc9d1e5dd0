#include "platform/util/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace kovren::util {

namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
struct State {
  std::mutex m;
  std::unique_ptr<FILE, FileCloser> file;
  bool toStderr = [] {
    const char* q = std::getenv("KOVREN_QUIET");
    return !(q && q[0] == '1');
  }();
  std::function<void(std::string_view)> hook;
};
// Never destroyed: threads may still write diagnostics during exit.
State& S() {
  static State* s = new State;
  return *s;
}
}  // namespace

void OutputDebugString(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::function<void(std::string_view)> hook;
  {
    std::lock_guard<std::mutex> lk(S().m);
    if (S().toStderr) {
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fputc('\n', stderr);
    }
    if (S().file) {
      std::fwrite(text.data(), 1, text.size(), S().file.get());
      std::fputs("\r\n", S().file.get());
      std::fflush(S().file.get());
    }
    hook = S().hook;
  }
  if (hook) hook(text);
}

void SetDebugLogFile(const std::string& path) {
  std::lock_guard<std::mutex> lk(S().m);
  S().file.reset(path.empty() ? nullptr : std::fopen(path.c_str(), "ab"));
}

void SetDebugToStderr(bool on) {
  std::lock_guard<std::mutex> lk(S().m);
  S().toStderr = on;
}

void SetDebugOutputHook(std::function<void(std::string_view)> hook) {
  std::lock_guard<std::mutex> lk(S().m);
  S().hook = std::move(hook);
}

}  // namespace kovren::util
