// A virtual X server for one test: Xvfb started with -displayfd, so the
// server itself takes the first display number free (by its atomic lock
// file) and tells which; no number is guessed by the test. The server ends
// with the object. Programs of the test run on it with DISPLAY=display().
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kovren::testing {

class Xvfb {
 public:
  static constexpr const char* kServer = "/usr/bin/Xvfb";
  static bool Installed() { return ::access(kServer, X_OK) == 0; }

  // A `width` x `height` x 24 screen that every client of this machine may
  // use without a cookie (-ac), on the Unix socket only (-nolisten tcp),
  // with `options` of the server added (such as {"-dpi", "120"}). Waits at
  // most `timeout` for the server to be ready; ok() tells.
  explicit Xvfb(int width = 1280, int height = 1024, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                const std::vector<std::string>& options = {})
      : width_(width), height_(height) {
    if (!Installed()) {
      error_ = std::string(kServer) + " is not installed";
      return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      error_ = "no pipe for -displayfd";
      return;
    }
    // The write end is handed over as descriptor 3 (dup2 clears its
    // close-on-exec flag in the child).
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {kServer, "-displayfd", "3", "-screen", "0", screen, "-ac", "-nolisten", "tcp",
                                     "-noreset"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    if (posix_spawn(&pid_, kServer, &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (pid_ <= 0) {
      ::close(fds[0]);
      error_ = "Xvfb could not be started";
      return;
    }
    // The server writes the number and a new line once it accepts clients.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        error_ = "Xvfb named no display within " + std::to_string(timeout.count()) + " ms";
        break;
      }
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, int(left.count())) <= 0) continue;
      char c = 0;
      const ssize_t n = ::read(fds[0], &c, 1);
      if (n <= 0) {
        error_ = "Xvfb ended before it named a display";
        break;
      }
      if (c == '\n') {
        if (!number.empty()) display_ = ":" + number;
        break;
      }
      if (c >= '0' && c <= '9') number += c;
    }
    ::close(fds[0]);
    if (display_.empty()) Stop();
  }
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return !display_.empty(); }
  // ":N", empty when the server did not start.
  const std::string& display() const { return display_; }
  // The server's process (-1 when it did not start or has ended).
  pid_t pid() const { return pid_; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // "DISPLAY=:N", for a program's environment.
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }

  // Ends the server (and clients it started none of); the display number
  // is free again afterwards.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int st = 0;
    while (::waitpid(pid_, &st, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &st, 0);
        break;
      }
      ::usleep(10000);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int width_, height_;
  std::string display_;
  std::string error_;
};

}  // namespace kovren::testing
