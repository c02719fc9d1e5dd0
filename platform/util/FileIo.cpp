#include "platform/util/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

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

void SetFileWriteFaultHook(std::function<int(FileWriteStage)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hookSet.store(static_cast<bool>(hook), std::memory_order_release);
  g_hook = std::move(hook);
}

}  // namespace kovren::util
