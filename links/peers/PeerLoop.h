// The frame of the peer programs: a published top-level window on the
// message bus, the control lines read from standard input (one command a
// line, handled on the main thread), report lines on standard output.
// The program ends at "quit" or when its window is closed; at the end of
// its input (a program started without one) it goes on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"

namespace kovren::peers {

// Report lines go to standard output and, when KOVREN_PEER_LOG names a
// file, are appended to it too (a peer started by another program).
inline void Report(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
  if (const char* log = std::getenv("KOVREN_PEER_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fputs((line + "\n").c_str(), f);
      std::fclose(f);
    }
  }
}

inline std::string Hex(const void* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// Runs until "quit" or WM_CLOSE; every other line goes to `command` on the
// main thread.
template <typename Command>
int RunPeer(const char* className, const char* title, win::WindowProc proc, Command command) {
  util::MainThread::SetCurrentAsMain();
  util::Event done(true, false);
  const win::HWND self = win::CreateTopLevelWindow(className, title, [&](win::UINT msg, win::WPARAM w, win::LPARAM l) {
    if (msg == win::WM_CLOSE) {
      done.Set();
      return win::LRESULT{0};
    }
    return proc(msg, w, l);
  });
  if (!win::IsWindow(self) || win::MessageBusFolder().empty()) {
    Report("error " + win::MessageBusError());
    return 1;
  }
  Report("ready " + std::to_string(self));
  std::thread reader([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "quit") {
        util::MainThread::Post([&done] { done.Set(); });
        return;
      }
      util::MainThread::Post([&command, line] { command(line); });
    }
  });
  reader.detach();
  while (util::MainThread::WaitServing(done, 100) != util::WAIT_OBJECT_0) {
  }
  win::DestroyWindow(self);
  Report("bye");
  return 0;
}

}  // namespace kovren::peers
