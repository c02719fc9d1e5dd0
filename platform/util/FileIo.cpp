#include "platform/util/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/util/ScopeExit.h"

namespace kovren::util {

namespace {

std::mutex g_hookMutex;
std::function<int(FileWriteStage)> g_hook;
std::atomic<bool> g_hookSet{false};

int InjectedFault(FileWriteStage stage) {
  if (!g_hookSet.load(std::memory_order_acquire)) return 0;
  std::function<int(FileWriteStage)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  return hook ? hook(stage) : 0;
}

FileResult Failure(FileStatus status, int err, const char* verb, const std::string& path,
                   const char* step = nullptr) {
  FileResult r;
  r.status = status;
  r.sysError = err;
  r.message = std::string("cannot ") + verb + " '" + path + "': ";
  if (step) r.message += std::string(step) + ": ";
  r.message += std::strerror(err);
  return r;
}

// Closes the descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports close's own error (a deferred write error on
  // some file systems).
  int closeNow() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

template <class Container>
FileResult ReadWhole(const std::string& path, Container& out) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    return Failure(err == ENOENT || err == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable,
                   err, "read", path);
  }
  Fd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failure(FileStatus::Unreadable, errno, "read", path);
  if (S_ISDIR(st.st_mode)) return Failure(FileStatus::Unreadable, EISDIR, "read", path);

  Container data;
  // The size is only a hint: the file may grow or shrink while it is read,
  // and special files report 0.
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(FileStatus::Unreadable, errno, "read", path);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  out = std::move(data);
  return {};
}

// The file to replace: a symbolic link is followed so that the link stays.
std::string ResolveTarget(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    auto real = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return real.string();
  }
  return path;
}

std::string TempNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  auto slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

std::string FolderOf(const std::string& target) {
  auto slash = target.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

}  // namespace

FileResult ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  return ReadWhole(path, out);
}

FileResult ReadFileString(const std::string& path, std::string& out) {
  return ReadWhole(path, out);
}

FileResult WriteFileAtomic(const std::string& path, std::string_view bytes) {
  return WriteFileAtomic(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

FileResult WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) return Failure(FileStatus::Unwritable, ENOENT, "write", path);
  const std::string target = ResolveTarget(path);

  struct stat old {};
  bool hadFile = ::stat(target.c_str(), &old) == 0;
  if (hadFile && S_ISDIR(old.st_mode)) return Failure(FileStatus::Unwritable, EISDIR, "write", path);

  std::string temp;
  int fd = -1;
  if (int err = InjectedFault(FileWriteStage::Create))
    return Failure(FileStatus::Unwritable, err, "write", path, "create temporary file");
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempNameFor(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) return Failure(FileStatus::Unwritable, errno, "write", path, "create temporary file");
  Fd file(fd);

  // Removes the temporary file unless the rename has put it in place.
  auto removeTemp = MakeScopeExit([&temp] { ::unlink(temp.c_str()); });

  if (hadFile) (void)::fchmod(fd, old.st_mode & 07777);

  if (int err = InjectedFault(FileWriteStage::Write))
    return Failure(FileStatus::Unwritable, err, "write", path, "write");
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(FileStatus::Unwritable, errno, "write", path, "write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }

  if (int err = InjectedFault(FileWriteStage::Sync))
    return Failure(FileStatus::Unwritable, err, "write", path, "flush");
  if (::fsync(fd) != 0) return Failure(FileStatus::Unwritable, errno, "write", path, "flush");
  if (int err = file.closeNow()) return Failure(FileStatus::Unwritable, err, "write", path, "close");

  if (int err = InjectedFault(FileWriteStage::Rename))
    return Failure(FileStatus::Unwritable, err, "write", path, "rename");
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return Failure(FileStatus::Unwritable, errno, "write", path, "rename");
  removeTemp.release();
  // Until the folder is flushed the rename itself may be lost on a power
  // cut, so a failed flush is reported: the new contents are in place, but
  // the caller must not take the save as done.
  FileResult folder = FlushFolder(FolderOf(target));
  if (!folder) return Failure(FileStatus::NotDurable, folder.sysError, "write", path, "flush folder");
  return {};
}

FileResult FlushFolder(const std::string& folder) {
  const std::string name = folder.empty() ? "." : folder;
  if (int err = InjectedFault(FileWriteStage::FolderSync))
    return Failure(FileStatus::Unwritable, err, "flush folder", name);
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure(FileStatus::Unwritable, errno, "flush folder", name);
  Fd dir(fd);
  // EINVAL: the file system has no flush for folders (its renames are as
  // durable as it makes them); there is nothing more to do.
  if (::fsync(fd) != 0 && errno != EINVAL)
    return Failure(FileStatus::Unwritable, errno, "flush folder", name);
  return {};
}

bool SyncFolder(const std::string& folder) { return FlushFolder(folder).ok(); }

FileResult AppendFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(FileStatus::Unwritable, ENOENT, "append to", path);
  if (int err = InjectedFault(FileWriteStage::Create))
    return Failure(FileStatus::Unwritable, err, "append to", path, "open");
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Failure(FileStatus::Unwritable, errno, "append to", path, "open");
  Fd file(fd);
  if (int err = InjectedFault(FileWriteStage::Write))
    return Failure(FileStatus::Unwritable, err, "append to", path, "write");
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(FileStatus::Unwritable, errno, "append to", path, "write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

namespace {

constexpr std::string_view kTempMark = ".tmp-";

// A number as std::to_string writes it: digits only, at least one, no
// leading zero, within an int.
bool ParseCount(std::string_view text, int* value) {
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// The wall-clock second a process started, from its entry under /proc;
// nullopt when no process (or only a finished one, a zombie) has the id.
std::optional<double> ProcessStartTime(int pid) {
  std::string stat;
  if (!ReadFileString("/proc/" + std::to_string(pid) + "/stat", stat).ok()) return std::nullopt;
  // "pid (name) state ppid ... starttime": the name may hold anything, so
  // the fields are counted from its closing parenthesis. The start is
  // field 22, in clock ticks after the boot.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::vector<std::string_view> fields;
  std::string_view rest(stat);
  rest.remove_prefix(close + 1);
  while (!rest.empty()) {
    const size_t from = rest.find_first_not_of(' ');
    if (from == std::string_view::npos) break;
    rest.remove_prefix(from);
    const size_t to = rest.find(' ');
    fields.push_back(rest.substr(0, to));
    if (to == std::string_view::npos) break;
    rest.remove_prefix(to);
  }
  if (fields.empty() || fields[0] == "Z" || fields[0] == "X") return std::nullopt;
  // The state is field 3: the start time is the 20th after it.
  constexpr size_t kStartField = 22 - 3;
  if (fields.size() <= kStartField) return std::nullopt;
  const double ticks = std::strtod(std::string(fields[kStartField]).c_str(), nullptr);
  std::string proc;
  double boot = 0;
  if (ReadFileString("/proc/stat", proc).ok()) {
    const size_t at = proc.find("\nbtime ");
    if (at != std::string::npos) boot = std::strtod(proc.c_str() + at + 7, nullptr);
  }
  const long hz = ::sysconf(_SC_CLK_TCK);
  return boot + ticks / static_cast<double>(hz > 0 ? hz : 100);
}

// The boot time is kept in whole seconds, and a file's time may be coarse:
// a process counts as started after a file only this much later.
constexpr double kStartSlackSeconds = 2.0;

}  // namespace

bool IsAtomicWriteTemporaryName(std::string_view fileName, int* pid) {
  // "." name ".tmp-" pid "-" count, the name not empty.
  if (fileName.size() < 2 || fileName[0] != '.') return false;
  const size_t mark = fileName.rfind(kTempMark);
  if (mark == std::string_view::npos || mark < 2) return false;
  const std::string_view numbers = fileName.substr(mark + kTempMark.size());
  const size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return false;
  int writer = 0, count = 0;
  if (!ParseCount(numbers.substr(0, dash), &writer) || !ParseCount(numbers.substr(dash + 1), &count)) return false;
  if (writer <= 0) return false;
  if (pid) *pid = writer;
  return true;
}

TemporarySweep RemoveStaleTemporaryFiles(const std::string& folder) {
  TemporarySweep sweep;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      sweep.failures.push_back("cannot list '" + folder + "': " + ec.message());
    return sweep;
  }
  for (; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    int pid = 0;
    if (!IsAtomicWriteTemporaryName(name, &pid)) continue;
    const std::string path = it->path().string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (const std::optional<double> started = ProcessStartTime(pid)) {
      const double written = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
      if (*started <= written + kStartSlackSeconds) continue;  // its writer may still run
    }
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
      sweep.removed.push_back(path);
    else
      sweep.failures.push_back("cannot remove '" + path + "': " + std::strerror(errno));
  }
  if (ec) sweep.failures.push_back("cannot list '" + folder + "': " + ec.message());
  return sweep;
}

void SetFileWriteFaultHook(std::function<int(FileWriteStage)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hookSet.store(static_cast<bool>(hook), std::memory_order_release);
  g_hook = std::move(hook);
}

}  // namespace kovren::util
