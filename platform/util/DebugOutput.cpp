#include "platform/util/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/util/Text.h"

namespace kovren::util {

namespace {

// Whether `text` is well-formed UTF-8 (ASCII included); overlong forms
// of three and four bytes are not looked for.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    size_t n = 0;
    if (b < 0x80) n = 0;
    else if (b >= 0xC2 && b <= 0xDF) n = 1;
    else if ((b & 0xF0) == 0xE0) n = 2;
    else if (b >= 0xF0 && b <= 0xF4) n = 3;
    else return false;
    if (n >= text.size() - i) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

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
  // The log and the console are UTF-8; the program's own texts are
  // Windows-1252 (a degree sign is one byte 0xB0), converted here. A line
  // that already is UTF-8 (a path, a peer's text) is written as it is.
  std::string converted;
  std::string_view out = text;
  if (!IsUtf8(text)) {
    converted = AnsiToUtf8(text);
    out = converted;
  }
  std::function<void(std::string_view)> hook;
  {
    std::lock_guard<std::mutex> lk(S().m);
    if (S().toStderr) {
      std::fwrite(out.data(), 1, out.size(), stderr);
      std::fputc('\n', stderr);
    }
    if (S().file) {
      std::fwrite(out.data(), 1, out.size(), S().file.get());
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
