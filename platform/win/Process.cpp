#include "platform/win/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/util/Event.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"

extern char** environ;

namespace kovren::win {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'e' && (ext[2] | 0x20) == 'x' && (ext[3] | 0x20) == 'e';
}

// The path itself, else without ".exe".
std::optional<std::string> ExecutableVariant(const std::string& path) {
  if (IsExecutableFile(path)) return path;
  if (EndsWithExe(path)) {
    std::string bare = util::ResolvePathNoCase(path.substr(0, path.size() - 4));
    if (IsExecutableFile(bare)) return bare;
  }
  return std::nullopt;
}

bool HasFolder(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
         (name.size() >= 2 && name[1] == ':');
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view program) {
  if (program.empty()) return std::nullopt;
  if (HasFolder(program)) return ExecutableVariant(util::ProgramPath(program));
  if (auto local = ExecutableVariant(util::ProgramPath(program))) return local;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/" + std::string(program);
    if (IsExecutableFile(candidate)) return candidate;
    if (EndsWithExe(candidate)) {
      candidate.resize(candidate.size() - 4);
      if (IsExecutableFile(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < s.size() && blank(s[i])) ++i;
  if (i >= s.size()) return out;
  // The program name: no backslash rules.
  std::string name;
  if (s[i] == '"') {
    ++i;
    while (i < s.size() && s[i] != '"') name += s[i++];
    if (i < s.size()) ++i;
  } else {
    while (i < s.size() && !blank(s[i])) name += s[i++];
  }
  out.push_back(std::move(name));
  for (;;) {
    while (i < s.size() && blank(s[i])) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || !blank(s[i]))) {
      if (s[i] == '\\') {
        size_t n = 0;
        while (i < s.size() && s[i] == '\\') ++n, ++i;
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (s[i] == '"') {
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += s[i++];
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

util::Result<Process> Process::Start(std::string_view program, const std::vector<std::string>& arguments,
                                     const ProcessOptions& options) {
  auto file = FindProgram(program);
  if (!file) return util::MakeError("cannot start " + std::string(program) + ": no such program");

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Nothing of this program's open files (sockets, locks) goes to the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string folder;
  if (!options.workingFolder.empty()) {
    folder = util::ProgramPath(options.workingFolder);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  if (options.newProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.push_back(*file);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, file->c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return util::MakeError("cannot start " + *file + ": " + std::strerror(rc));
  return Process(pid);
}

util::Result<Process> Process::StartCommandLine(std::string_view commandLine, const ProcessOptions& options) {
  auto args = SplitCommandLine(commandLine);
  if (args.empty() || args[0].empty()) return util::MakeError("empty command line");
  std::string program = args[0];
  args.erase(args.begin());
  return Start(program, args, options);
}

Process::Process(Process&& other) noexcept : pid_(other.pid_), exitCode_(other.exitCode_) { other.pid_ = -1; }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = other.pid_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
  }
  return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
  if (pid_ > 0 && !exitCode_) {
    // The program runs on; collect its exit so that it leaves no zombie.
    pid_t pid = pid_;
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  pid_ = -1;
}

uint32_t Process::Wait(uint32_t timeoutMs) {
  if (pid_ <= 0) return util::WAIT_FAILED;
  if (exitCode_) return util::WAIT_OBJECT_0;
  auto reap = [&](int options) -> int {  // 1 ended, 0 running, -1 failed
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (r < 0) return -1;
    if (r == 0) return 0;
    exitCode_ = DecodeStatus(status);
    return 1;
  };
  int state = reap(WNOHANG);
  if (state != 0) return state > 0 ? util::WAIT_OBJECT_0 : util::WAIT_FAILED;
  if (timeoutMs == 0) return util::WAIT_TIMEOUT;
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  const uint64_t start = util::GetTickCount64();
  for (;;) {
    int left = -1;
    if (timeoutMs != util::INFINITE) {
      uint64_t spent = util::GetTickCount64() - start;
      if (spent >= timeoutMs) break;
      left = static_cast<int>(timeoutMs - spent);
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      int n = ::poll(&p, 1, left);
      if (n < 0 && errno != EINTR) break;
    } else {
      util::Sleep(left < 0 ? 10 : static_cast<uint32_t>(std::min(left, 10)));
    }
    state = reap(WNOHANG);
    if (state != 0) {
      if (pidfd >= 0) ::close(pidfd);
      return state > 0 ? util::WAIT_OBJECT_0 : util::WAIT_FAILED;
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  state = reap(WNOHANG);
  if (state != 0) return state > 0 ? util::WAIT_OBJECT_0 : util::WAIT_FAILED;
  return util::WAIT_TIMEOUT;
}

bool Process::Kill() {
  if (pid_ <= 0 || HasExited()) return false;
  return ::kill(pid_, SIGKILL) == 0;
}

util::Result<void> ShellOpen(std::string_view file, std::string_view parameters, std::string_view folder) {
  if (file.empty()) return util::MakeError("nothing to open");
  ProcessOptions options;
  options.workingFolder = std::string(folder);
  std::string path = util::ProgramPath(file);
  auto program = HasFolder(file) ? ExecutableVariant(path) : FindProgram(file);
  // As the shell decides by the extension, only a file without one (or an
  // ".exe" name) is a program: an executable bit on a document (as files on
  // a FAT medium have) must not make it run.
  std::string ext = program ? util::ExtensionOf(util::FileNameOf(*program)) : std::string();
  if (program && (ext.empty() || EndsWithExe(ext))) {
    auto args = SplitCommandLine("x " + std::string(parameters));
    args.erase(args.begin());
    auto p = Process::Start(*program, args, options);
    if (!p) return util::MakeError(p.error());
    return util::Ok();
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return util::MakeError("cannot open " + path + ": " + std::strerror(errno));
  auto p = Process::Start("xdg-open", {path}, options);
  if (!p) return util::MakeError("cannot open " + path + ": " + p.error());
  return util::Ok();
}

}  // namespace kovren::win
