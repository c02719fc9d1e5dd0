// A program started by a test in a folder of its own, its output (standard
// output and errors) in a file; killed with its process group when the test
// lets go of it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"

extern char** environ;

namespace kovren::testing {

class ChildProcess {
 public:
  // `extraEnv` ("NAME=value") replaces the test's own variables of the same
  // names, and a bare "NAME" leaves that variable out; the rest of the
  // test's environment is passed on. The program runs in a process group of
  // its own, so that a server it starts (xvfb-run's) goes with it on a kill.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& cwd,
               const std::string& logPath)
      : log_(logPath) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string s(*e);
      bool replaced = false;
      for (const std::string& x : extraEnv) {
        const std::string name = x.substr(0, x.find('='));
        if (s.size() > name.size() && s.compare(0, name.size(), name) == 0 && s[name.size()] == '=') replaced = true;
      }
      if (!replaced) env.push_back(s);
    }
    for (const std::string& x : extraEnv)
      if (x.find('=') != std::string::npos) env.push_back(x);
    std::vector<char*> cargv, cenv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const std::string& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    if (posix_spawnp(&pid_, cargv[0], &actions, &attr, cargv.data(), cenv.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  ~ChildProcess() { Kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The exit code (128 + signal for a killed program) once it ended within
  // `timeout`.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_ && pid_ > 0) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        break;
      }
      if (std::chrono::steady_clock::now() > end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }
  bool Running() { return !WaitExit(std::chrono::milliseconds(0)); }
  // Ends the process group at once, as a power cut or a crash would.
  void Kill() {
    if (pid_ <= 0 || status_) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    status_ = 128 + SIGKILL;
  }
  std::string Log() const {
    std::string s;
    util::ReadFileString(log_, s);
    return s;
  }
  // Waits until the output holds `text` (or, with `after`, holds it past
  // the first `after` characters), for at most `timeout`; false when the
  // program ended without writing it.
  bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout, size_t after = 0) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const std::string s = Log();
      if (s.size() > after && s.find(text, after) != std::string::npos) return true;
      if (!Running() || std::chrono::steady_clock::now() > end) {
        const std::string last = Log();
        return last.size() > after && last.find(text, after) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // The length of the output so far, to wait for what comes after it.
  size_t LogSize() const { return Log().size(); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string log_;
};

// Polls `done` every `every` (50 ms unless given: a unit test waiting on
// a thread of its own process polls more often) until it holds or
// `timeout` has passed.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

// Waits until `path` exists (and, with `nonEmpty`, holds something).
inline bool WaitForFile(const std::string& path, std::chrono::milliseconds timeout, bool nonEmpty = false) {
  return WaitUntil(
      [&] {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return false;
        return !nonEmpty || std::filesystem::file_size(path, ec) > 0;
      },
      timeout);
}

// Holds for `period` and says whether `quiet` stayed true all along (checked
// every 50 ms): for "nothing happens" checks, where real time is what is
// tested.
inline bool StaysTrue(const std::function<bool()>& quiet, std::chrono::milliseconds period) {
  const auto end = std::chrono::steady_clock::now() + period;
  while (std::chrono::steady_clock::now() < end) {
    if (!quiet()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return quiet();
}

}  // namespace kovren::testing
