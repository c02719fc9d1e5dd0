// Running the registered cell verifier (see CellVerifier.h).
#include "platform/zeza/CellVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/win/Registry.h"
#include "platform/zeza/TextLines_p.h"

extern char** environ;

namespace kovren::zeza {

std::optional<std::string> RegisteredCellVerifier() {
  auto v = win::RegReadString(win::HKEY_LOCAL_MACHINE, kVerifierKey, kVerifierValue);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

namespace {

constexpr size_t kMaxOutput = 64 * 1024;

struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    std::string l(NextLine(text, pos));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

// Feeds `input` to the program's standard input and collects its output
// until it ends or the time runs out.
CellVerification Run(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                     int timeoutMs) {
  CellVerification v;
  int in[2], out[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    v.failure = "verifier cannot be started (no socket)";
    return v;
  }
  Fd inParent{in[0]}, inChild{in[1]};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) != 0) {
    v.failure = "verifier cannot be started (no socket)";
    return v;
  }
  Fd outParent{out[0]}, outChild{out[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inChild.fd, 0);
  posix_spawn_file_actions_adddup2(&actions, outChild.fd, 1);
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    v.failure = "verifier " + program + " cannot be started (error " + std::to_string(rc) + ")";
    return v;
  }
  inChild.Close();
  outChild.Close();
  ::fcntl(inParent.fd, F_SETFL, O_NONBLOCK);
  size_t sent = 0;
  if (input.empty()) inParent.Close();
  std::string output;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  while (outParent.fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fds[2] = {{outParent.fd, POLLIN, 0}, {inParent.fd, POLLOUT, 0}};
    int n = ::poll(fds, inParent.fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (n < 0 && errno != EINTR) break;
    if (inParent.fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = ::send(inParent.fd, input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
      if (w > 0) sent += static_cast<size_t>(w);
      if (w < 0 && errno != EAGAIN && errno != EINTR) inParent.Close();  // the verifier stopped reading
      if (sent == input.size()) inParent.Close();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      ssize_t r = ::read(outParent.fd, buf, sizeof buf);
      if (r <= 0) outParent.Close();
      else if (output.size() < kMaxOutput) output.append(buf, static_cast<size_t>(std::min<size_t>(r, kMaxOutput - output.size())));
    }
  }
  inParent.Close();
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  v.messages = Lines(output);
  if (timedOut) {
    v.failure = "verifier ran past " + std::to_string(timeoutMs / 1000) + " s and was stopped";
  } else if (WIFEXITED(status)) {
    v.exitStatus = WEXITSTATUS(status);
    v.passed = v.exitStatus == 0 || v.exitStatus == 1;
    if (!v.passed) v.failure = "verifier refused the cell (status " + std::to_string(v.exitStatus) + ")";
  } else {
    v.failure = "verifier ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  return v;
}

}  // namespace

CellVerification VerifyCellFile(const std::string& verifier, const std::string& cellPath, int timeoutMs) {
  return Run(verifier, {cellPath}, {}, timeoutMs);
}

CellVerification VerifyCellBytes(const std::string& verifier, const std::string& cellName, std::string_view bytes,
                                 int timeoutMs) {
  return Run(verifier, {"-", cellName}, bytes, timeoutMs);
}

}  // namespace kovren::zeza
