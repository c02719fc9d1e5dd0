#include "platform/win/MessageBus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/win/MessageBus_p.h"

namespace kovren::win {

namespace {

using bus::Kind;
using bus::Reply;
using bus::Request;
using bus::Status;
using bus::WindowInfo;

struct LocalWindow {
  WindowProc proc;
  std::string className;
  std::string title;
  bool topLevel = false;
  bool visible = false;
};

// A send from another program, waiting for the main thread.
struct IncomingSend {
  int fd = -1;
  pid_t peerPid = 0;
  Request request;
};

std::string Cut(std::string_view s) { return std::string(s.substr(0, kMaxWindowTextBytes)); }

class Bus {
 public:
  static Bus& Get() {
    static Bus bus;
    return bus;
  }

  ~Bus() { StopListening(); }

  HWND Create(WindowProc proc, bool topLevel, std::string_view className, std::string_view title, bool visible) {
    auto w = std::make_shared<LocalWindow>();
    w->proc = std::move(proc);
    w->topLevel = topLevel;
    w->className = Cut(className);
    w->title = Cut(title);
    w->visible = visible;
    HWND h;
    {
      std::lock_guard<std::mutex> lk(m_);
      uint32_t n;
      do {
        n = nextNumber_++;
        if (nextNumber_ == 0) nextNumber_ = 1;
      } while (n == 0 || windows_.count(n));
      windows_[n] = std::move(w);
      h = bus::MakeWindowHandle(::getpid(), n);
    }
    if (topLevel) EnsureListening();
    return h;
  }

  bool Destroy(HWND h) {
    if (!IsLocal(h)) return false;
    std::lock_guard<std::mutex> lk(m_);
    return windows_.erase(bus::WindowNumber(h)) > 0;
  }

  std::shared_ptr<LocalWindow> Find(HWND h) {
    if (!IsLocal(h)) return nullptr;
    std::lock_guard<std::mutex> lk(m_);
    auto it = windows_.find(bus::WindowNumber(h));
    return it == windows_.end() ? nullptr : it->second;
  }

  template <class F>
  bool Update(HWND h, F f) {
    if (!IsLocal(h)) return false;
    std::lock_guard<std::mutex> lk(m_);
    auto it = windows_.find(bus::WindowNumber(h));
    if (it == windows_.end()) return false;
    f(*it->second);
    return true;
  }

  static bool IsLocal(HWND h) { return h != 0 && WindowProcessId(h) == ::getpid(); }

  std::vector<WindowInfo> LocalTopLevel() {
    std::vector<WindowInfo> out;
    std::lock_guard<std::mutex> lk(m_);
    // Creation order, so that FindWindow prefers the oldest window.
    std::map<uint32_t, std::shared_ptr<LocalWindow>> ordered(windows_.begin(), windows_.end());
    for (auto& [n, w] : ordered) {
      if (!w->topLevel) continue;
      out.push_back({bus::MakeWindowHandle(::getpid(), n), w->visible, w->className, w->title});
      if (out.size() == bus::kMaxListedWindows) break;
    }
    return out;
  }

  // Runs the handler on the calling (main) thread.
  static LRESULT Call(const std::shared_ptr<LocalWindow>& w, UINT msg, WPARAM wp, LPARAM lp) {
    try {
      return w->proc ? w->proc(msg, wp, lp) : 0;
    } catch (const std::exception& e) {
      util::OutputDebugString("<MessageBus> handler of message " + std::to_string(msg) + " failed: " + e.what());
    } catch (...) {
      util::OutputDebugString("<MessageBus> handler of message " + std::to_string(msg) + " failed");
    }
    return 0;
  }

  void PostLocal(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    util::MainThread::Post([this, h, msg, wp, lp] {
      if (auto w = Find(h)) Call(w, msg, wp, lp);  // destroyed meanwhile: dropped
    });
  }

  // --- Between programs ---

  std::string Folder() {
    std::lock_guard<std::mutex> lk(folderMutex_);
    if (!folderTried_) {
      folderTried_ = true;
      auto f = bus::PrepareRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), ::getuid());
      if (f) {
        folder_ = *f;
      } else {
        error_ = f.error();
        util::OutputDebugString("<MessageBus> " + error_);
      }
    }
    return folder_;
  }

  std::string Error() {
    Folder();
    std::lock_guard<std::mutex> lk(folderMutex_);
    return error_;
  }

  void SetError(std::string e) {
    std::lock_guard<std::mutex> lk(folderMutex_);
    error_ = std::move(e);
  }

  util::Result<Reply> Remote(HWND h, const Request& q, uint32_t timeoutMs) {
    std::string folder = Folder();
    if (folder.empty()) return util::MakeError("no runtime folder");
    pid_t pid = WindowProcessId(h);
    if (pid <= 0) return util::MakeError("not a window handle");
    if (util::MainThread::IsCurrent() && q.kind == Kind::Send && wakeFd_ >= 0) {
      // While the main thread waits, it handles what other programs send to
      // it, so that two programs may send to each other.
      bus::WaitHook hook{wakeFd_, [this] { ServeIncomingSends(); }};
      return bus::Exchange(folder, pid, q, timeoutMs, &hook);
    }
    return bus::Exchange(folder, pid, q, timeoutMs);
  }

  // The published windows of every other program, stale sockets removed.
  std::vector<WindowInfo> RemoteTopLevel() {
    std::vector<WindowInfo> out;
    std::string folder = Folder();
    if (folder.empty()) return out;
    std::vector<pid_t> pids;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(d)) {
        auto pid = bus::PidFromSocketName(e->d_name);
        if (pid && *pid != ::getpid()) pids.push_back(*pid);
      }
      ::closedir(d);
    }
    std::sort(pids.begin(), pids.end());
    for (pid_t pid : pids) {
      if (::kill(pid, 0) != 0 && errno == ESRCH) {
        bus::RemoveStaleSocket(bus::SocketPath(folder, pid));
        continue;
      }
      Request q;
      q.kind = Kind::List;
      auto r = bus::Exchange(folder, pid, q, bus::kQuickExchangeMs);
      if (!r || r->status != Status::Ok) continue;
      for (auto& w : r->windows) {
        if (WindowProcessId(w.hwnd) != pid) continue;  // a process lists only its own windows
        out.push_back(w);
      }
      Remember(pid, r->windows);
    }
    return out;
  }

  // A published window of another program, from a recent listing or by
  // asking its owner.
  std::optional<WindowInfo> RemoteInfo(HWND h, bool fresh) {
    pid_t pid = WindowProcessId(h);
    if (!fresh) {
      std::lock_guard<std::mutex> lk(m_);
      auto it = listings_.find(pid);
      if (it != listings_.end() && util::GetTickCount64() - it->second.tick < 500) {
        for (auto& w : it->second.windows)
          if (w.hwnd == h) return w;
        return std::nullopt;
      }
    }
    Request q;
    q.kind = Kind::List;
    auto r = Remote(h, q, bus::kQuickExchangeMs);
    if (!r || r->status != Status::Ok) return std::nullopt;
    Remember(pid, r->windows);
    for (auto& w : r->windows)
      if (w.hwnd == h) return w;
    return std::nullopt;
  }

  // Takes the sends of other programs queued for the main thread and
  // answers each. Main thread.
  void ServeIncomingSends() {
    if (wakeFd_ >= 0) {
      uint64_t v;
      [[maybe_unused]] auto n = ::read(wakeFd_, &v, sizeof v);
    }
    for (;;) {
      IncomingSend s;
      {
        std::lock_guard<std::mutex> lk(m_);
        if (incoming_.empty()) return;
        s = std::move(incoming_.front());
        incoming_.pop_front();
      }
      Reply reply;
      auto w = Find(s.request.target);
      if (!w) {
        reply.status = Status::NoWindow;
      } else if (s.request.msg == WM_COPYDATA) {
        COPYDATASTRUCT cds;
        cds.dwData = static_cast<std::uintptr_t>(s.request.dwData);
        cds.cbData = static_cast<DWORD>(s.request.block.size());
        cds.lpData = s.request.block.empty() ? nullptr : s.request.block.data();
        reply.result = Call(w, WM_COPYDATA, s.request.wParam,
                            s.request.hasBlock ? reinterpret_cast<LPARAM>(&cds) : 0);
      } else {
        reply.result = Call(w, s.request.msg, s.request.wParam, s.request.lParam);
      }
      bus::WriteFrame(s.fd, bus::EncodeReply(reply), util::GetTickCount64() + bus::kQuickExchangeMs);
      ::close(s.fd);
    }
  }

 private:
  struct Listing {
    uint64_t tick = 0;
    std::vector<WindowInfo> windows;
  };

  Bus() {
    // The accept thread posts to the main thread until this object is
    // destroyed, so the queue and the events' lock and condition must be
    // destroyed after it: made first, they are.
    util::MainThread::Pending();
    util::Event made;
    made.Set();
    std::random_device rd;
    // Window numbers start at a random point, so that a handle of a dead
    // program whose process id was reused does not name a new window.
    nextNumber_ = (rd() & 0x7FFFFFFFu) | 1u;
  }

  void Remember(pid_t pid, const std::vector<WindowInfo>& windows) {
    std::lock_guard<std::mutex> lk(m_);
    listings_[pid] = Listing{util::GetTickCount64(), windows};
  }

  void EnsureListening() {
    std::lock_guard<std::mutex> lk(listenMutex_);
    if (listenFd_ >= 0 && listenPid_ == ::getpid()) return;
    std::string folder = Folder();
    if (folder.empty()) return;
    std::string path = bus::SocketPath(folder, ::getpid());
    // The socket is bound and listening under a name of its own before it
    // takes its published name: a published socket that refuses a
    // connection is always one of a dead program, which others remove.
    std::string temp = folder + "/t-" + std::to_string(::getpid()) + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (temp.size() >= sizeof addr.sun_path || path.size() >= sizeof addr.sun_path) {
      SetError("socket path too long: " + path);
      return;
    }
    std::memcpy(addr.sun_path, temp.c_str(), temp.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      SetError(std::string("socket: ") + std::strerror(errno));
      return;
    }
    // Sockets of this process id are left from a dead process (this id is
    // ours now).
    bus::RemoveStaleSocket(temp);
    bus::RemoveStaleSocket(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(temp.c_str(), 0600) != 0 ||
        ::listen(fd, 16) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
      SetError("cannot listen on " + path + ": " + std::strerror(errno));
      util::OutputDebugString("<MessageBus> " + MessageBusErrorUnlocked());
      ::close(fd);
      bus::RemoveStaleSocket(temp);
      return;
    }
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
      ::close(fd);
      ::unlink(path.c_str());
      return;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    listenFd_ = fd;
    listenPid_ = ::getpid();
    socketPath_ = path;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
  }

  std::string MessageBusErrorUnlocked() {
    std::lock_guard<std::mutex> lk(folderMutex_);
    return error_;
  }

  void StopListening() {
    std::lock_guard<std::mutex> lk(listenMutex_);
    if (listenFd_ < 0) return;
    if (listenPid_ != ::getpid()) return;  // a forked child does not own the socket
    [[maybe_unused]] auto n = ::write(stopPipe_[1], "x", 1);
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    ::unlink(socketPath_.c_str());
    listenFd_ = -1;
    std::deque<IncomingSend> left;
    {
      std::lock_guard<std::mutex> lk2(m_);
      left.swap(incoming_);
    }
    for (auto& s : left) ::close(s.fd);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
  }

  void AcceptLoop() {
    for (;;) {
      pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      int n = ::poll(p, 2, -1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || (p[1].revents & POLLIN)) return;
      if (!(p[0].revents & POLLIN)) continue;
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      if (!HandleConnection(fd)) ::close(fd);
    }
  }

  // Reads one request and answers it, or hands it to the main thread
  // (returns true then: the main thread closes the connection).
  bool HandleConnection(int fd) {
    pid_t peerPid = 0;
    uid_t peerUid = 0;
    if (!bus::PeerCredentials(fd, &peerPid, &peerUid) || peerUid != ::getuid()) return false;
    const uint64_t deadline = util::GetTickCount64() + bus::kQuickExchangeMs;
    auto body = bus::ReadFrame(fd, deadline, nullptr);
    if (!body) return false;
    auto q = bus::DecodeRequest(*body);
    Reply reply;
    auto answer = [&] {
      bus::WriteFrame(fd, bus::EncodeReply(reply), deadline);
      return false;
    };
    if (!q) {
      util::OutputDebugString("<MessageBus> refused a request of process " + std::to_string(peerPid) + ": " +
                              q.error());
      reply.status = Status::Malformed;
      return answer();
    }
    if (q->kind == Kind::List) {
      reply.windows = LocalTopLevel();
      return answer();
    }
    if (!Find(q->target)) {
      reply.status = Status::NoWindow;
      return answer();
    }
    if (!IsRemoteMessageAllowed(q->msg) || (q->msg == WM_COPYDATA && q->kind == Kind::Post) ||
        (q->msg != WM_COPYDATA && q->hasBlock)) {
      reply.status = Status::Refused;
      return answer();
    }
    if (q->msg == WM_COPYDATA && q->wParam != 0 && WindowProcessId(q->wParam) != peerPid) {
      // The block claims to come from a window of another program.
      util::OutputDebugString("<MessageBus> refused WM_COPYDATA of process " + std::to_string(peerPid) +
                              " naming window " + std::to_string(q->wParam) + " of another process");
      reply.status = Status::Refused;
      return answer();
    }
    if (q->kind == Kind::Post) {
      PostLocal(q->target, q->msg, q->wParam, q->lParam);
      return answer();
    }
    {
      std::lock_guard<std::mutex> lk(m_);
      incoming_.push_back(IncomingSend{fd, peerPid, std::move(*q)});
    }
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    util::MainThread::Post([this] { ServeIncomingSends(); });
    return true;
  }

  std::mutex m_;
  std::unordered_map<uint32_t, std::shared_ptr<LocalWindow>> windows_;
  uint32_t nextNumber_ = 1;
  std::map<pid_t, Listing> listings_;
  std::deque<IncomingSend> incoming_;

  std::mutex folderMutex_;
  bool folderTried_ = false;
  std::string folder_;
  std::string error_;

  std::mutex listenMutex_;
  int listenFd_ = -1;
  pid_t listenPid_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::atomic<int> wakeFd_{-1};
  std::string socketPath_;
  std::thread acceptThread_;
};

bool MatchText(const char* want, const std::string& have) {
  return !want || !*want || util::AnsiSameText(want, have);
}

}  // namespace

HWND CreateMessageWindow(WindowProc proc) { return Bus::Get().Create(std::move(proc), false, {}, {}, false); }

HWND CreateTopLevelWindow(std::string_view className, std::string_view title, WindowProc proc, bool visible) {
  return Bus::Get().Create(std::move(proc), true, className, title, visible);
}

bool DestroyWindow(HWND hwnd) { return Bus::Get().Destroy(hwnd); }

bool SetWindowText(HWND hwnd, std::string_view title) {
  return Bus::Get().Update(hwnd, [&](LocalWindow& w) { w.title = Cut(title); });
}

bool SetWindowVisible(HWND hwnd, bool visible) {
  return Bus::Get().Update(hwnd, [&](LocalWindow& w) { w.visible = visible; });
}

bool IsWindow(HWND hwnd) {
  if (hwnd == 0) return false;
  if (Bus::IsLocal(hwnd)) return Bus::Get().Find(hwnd) != nullptr;
  return Bus::Get().RemoteInfo(hwnd, true).has_value();
}

namespace {
// A text of a window of this process or of another one; empty when there is
// no such window.
std::string WindowString(HWND hwnd, std::string LocalWindow::*local, std::string WindowInfo::*remote) {
  if (Bus::IsLocal(hwnd)) {
    auto w = Bus::Get().Find(hwnd);
    return w ? (*w).*local : std::string();
  }
  auto info = hwnd ? Bus::Get().RemoteInfo(hwnd, false) : std::nullopt;
  return info ? (*info).*remote : std::string();
}
}  // namespace

std::string GetWindowText(HWND hwnd) { return WindowString(hwnd, &LocalWindow::title, &WindowInfo::title); }

std::string GetClassName(HWND hwnd) {
  return WindowString(hwnd, &LocalWindow::className, &WindowInfo::className);
}

bool IsWindowVisible(HWND hwnd) {
  if (Bus::IsLocal(hwnd)) {
    auto w = Bus::Get().Find(hwnd);
    return w && w->visible;
  }
  auto info = hwnd ? Bus::Get().RemoteInfo(hwnd, false) : std::nullopt;
  return info && info->visible;
}

bool IsRemoteMessageAllowed(UINT msg) {
  if (msg >= WM_USER) return true;
  switch (msg) {
    case WM_NULL:
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
    case WM_SHOWWINDOW:
    case WM_COPYDATA:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_HOTKEY:
      return true;
    default:
      return false;
  }
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == 0 || msg == WM_COPYDATA) return false;
  Bus& bus = Bus::Get();
  if (Bus::IsLocal(hwnd)) {
    if (!bus.Find(hwnd)) return false;
    bus.PostLocal(hwnd, msg, wParam, lParam);
    return true;
  }
  if (!IsRemoteMessageAllowed(msg)) return false;
  Request q{Kind::Post, hwnd, msg, wParam, lParam};
  auto r = bus.Remote(hwnd, q, bus::kQuickExchangeMs);
  return r && r->status == Status::Ok;
}

bool SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs, LRESULT* result) {
  if (result) *result = 0;
  if (hwnd == 0) return false;
  Bus& bus = Bus::Get();
  if (Bus::IsLocal(hwnd)) {
    auto w = bus.Find(hwnd);
    if (!w) return false;
    LRESULT r = 0;
    if (util::MainThread::IsCurrent())
      r = Bus::Call(w, msg, wParam, lParam);
    else
      util::MainThread::Synchronize([&] { r = Bus::Call(w, msg, wParam, lParam); });
    if (result) *result = r;
    return true;
  }
  if (!IsRemoteMessageAllowed(msg)) return false;
  Request q{Kind::Send, hwnd, msg, wParam, lParam};
  if (msg == WM_COPYDATA) {
    q.lParam = 0;
    if (lParam != 0) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (cds->cbData > kMaxCopyDataBytes) {
        util::OutputDebugString("<MessageBus> WM_COPYDATA block of " + std::to_string(cds->cbData) +
                                " bytes over the limit of " + std::to_string(kMaxCopyDataBytes) + ": not sent");
        return false;
      }
      if (cds->cbData > 0 && !cds->lpData) return false;
      q.hasBlock = true;
      q.dwData = cds->dwData;
      const auto* p = static_cast<const uint8_t*>(cds->lpData);
      if (cds->cbData > 0) q.block.assign(p, p + cds->cbData);
    }
  }
  auto r = bus.Remote(hwnd, q, timeoutMs);
  if (!r) {
    util::OutputDebugString("<MessageBus> message " + std::to_string(msg) + " to window " + std::to_string(hwnd) +
                            " not handled: " + r.error());
    return false;
  }
  if (r->status != Status::Ok) return false;
  if (result) *result = static_cast<LRESULT>(r->result);
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  SendMessageTimeout(hwnd, msg, wParam, lParam, kSendMessageTimeoutMs, &r);
  return r;
}

HWND FindWindow(const char* className, const char* windowName) {
  HWND found = 0;
  EnumWindows([&](HWND h) {
    if (MatchText(className, GetClassName(h)) && MatchText(windowName, GetWindowText(h))) {
      found = h;
      return false;
    }
    return true;
  });
  return found;
}

void EnumWindows(const std::function<bool(HWND)>& callback) {
  Bus& bus = Bus::Get();
  for (auto& w : bus.LocalTopLevel())
    if (!callback(w.hwnd)) return;
  for (auto& w : bus.RemoteTopLevel())
    if (!callback(w.hwnd)) return;
}

bool ShowWindow(HWND hwnd, int nCmdShow) {
  return PostMessage(hwnd, WM_SHOWWINDOW, nCmdShow == SW_HIDE ? 0 : 1, nCmdShow);
}

bool SetForegroundWindow(HWND hwnd) { return PostMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0); }

std::string MessageBusFolder() { return Bus::Get().Folder(); }

std::string MessageBusError() { return Bus::Get().Error(); }

}  // namespace kovren::win
