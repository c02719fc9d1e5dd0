#include "platform/win/MountWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/win/Drives.h"
#include "platform/win/MessageBus.h"

namespace kovren::win {

namespace {

constexpr const char* kMountTable = "/proc/self/mountinfo";

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The whole table from the start; the read also clears the change mark.
bool ReadAll(int fd, std::string& text) {
  text.clear();
  if (::lseek(fd, 0, SEEK_SET) < 0) return false;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<size_t>(n));
  }
}

void Deliver(HWND window, WPARAM event, uint32_t unitMask) {
  util::MainThread::Post([window, event, unitMask] {
    DEV_BROADCAST_VOLUME volume;
    volume.dbcv_unitmask = unitMask;
    SendMessage(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
  });
}

}  // namespace

struct MountWatcher::Impl {
  HWND window = 0;
  Fd table, wakeRead, wakeWrite;
  std::vector<Drive> known;
  std::string error;
  std::thread thread;

  void Report(const std::vector<Drive>& now) {
    const auto has = [](const std::vector<Drive>& list, const Drive& d) {
      for (const Drive& x : list)
        if (x == d) return true;
      return false;
    };
    // C: is the program's own file system; only volumes come and go.
    for (const Drive& d : known)
      if (d.mountId != 0 && !has(now, d)) Deliver(window, DBT_DEVICEREMOVECOMPLETE, UnitMaskOfLetter(d.letter));
    for (const Drive& d : now)
      if (d.mountId != 0 && !has(known, d)) Deliver(window, DBT_DEVICEARRIVAL, UnitMaskOfLetter(d.letter));
    known = now;
  }

  void Run() {
    std::string text;
    for (;;) {
      pollfd fds[2] = {{table.get(), POLLPRI, 0}, {wakeRead.get(), POLLIN, 0}};
      const int n = ::poll(fds, 2, -1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        util::OutputDebugString(std::string("<MountWatcher> poll failed: ") + std::strerror(errno));
        return;
      }
      if (fds[1].revents) return;
      if (!(fds[0].revents & (POLLPRI | POLLERR))) continue;
      if (!ReadAll(table.get(), text)) {
        util::OutputDebugString(std::string("<MountWatcher> the mount table cannot be read: ") +
                                std::strerror(errno));
        return;
      }
      Report(DriveListFromMountInfo(text));
    }
  }
};

MountWatcher::MountWatcher(HWND window) : d_(std::make_unique<Impl>()) {
  d_->window = window;
  d_->table.Reset(::open(kMountTable, O_RDONLY | O_CLOEXEC));
  int pipeFds[2] = {-1, -1};
  if (d_->table.get() < 0) {
    d_->error = std::string(kMountTable) + ": " + std::strerror(errno);
  } else if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    d_->error = std::string("pipe: ") + std::strerror(errno);
  }
  if (!d_->error.empty()) {
    util::OutputDebugString("<MountWatcher> drives are not watched: " + d_->error);
    d_->table.Reset();
    return;
  }
  d_->wakeRead.Reset(pipeFds[0]);
  d_->wakeWrite.Reset(pipeFds[1]);
  std::string text;
  if (ReadAll(d_->table.get(), text)) d_->known = DriveListFromMountInfo(text);
  d_->thread = std::thread([impl = d_.get()] { impl->Run(); });
}

MountWatcher::~MountWatcher() {
  if (!d_->thread.joinable()) return;
  const char stop = 1;
  while (::write(d_->wakeWrite.get(), &stop, 1) < 0 && errno == EINTR) {
  }
  d_->thread.join();
}

bool MountWatcher::Watching() const { return d_->thread.joinable(); }

std::string MountWatcher::Error() const { return d_->error; }

}  // namespace kovren::win
