// RadarSource run by a test: its standard input is a pipe the test writes
// commands into, its output goes to a file the test can wait on ("ready",
// "turn N"). Killed with its process group when the test lets go of it;
// it also ends by itself when the test process is gone (its input closes).
// The group, port and interface come from the Platform.ini the test wrote;
// the interface is always loopback unless the test runs inside a network
// namespace of its own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"

extern char** environ;

namespace kovren::testing {

class RadarSourceProcess {
 public:
  RadarSourceProcess(const std::string& program, const std::vector<std::string>& args,
                     const std::string& logPath)
      : log_(logPath) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--until-eof");  // ends with this test process
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    if (posix_spawn(&pid_, cargv[0], &actions, &attr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    in_ = fds[1];
  }
  ~RadarSourceProcess() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RadarSourceProcess(const RadarSourceProcess&) = delete;
  RadarSourceProcess& operator=(const RadarSourceProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Writes one command line ("standby", "transmit", "silent", "range 9").
  void Command(const std::string& line) {
    const std::string s = line + "\n";
    if (in_ >= 0) [[maybe_unused]] auto n = ::write(in_, s.data(), s.size());
  }
  std::string Output() const {
    std::string s;
    (void)util::ReadFileString(log_, s);
    return s;
  }
  // Waits until the output holds `text`; false after `timeoutMs`.
  bool WaitFor(const std::string& text, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Closes its input and waits for it to end; its exit code, or -1.
  int Stop(int timeoutMs = 5000) {
    Command("stop");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  int in_ = -1;
};

}  // namespace kovren::testing
