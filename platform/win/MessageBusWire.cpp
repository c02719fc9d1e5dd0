// Wire format, runtime folder and socket exchange of the message bus.
#include "platform/win/MessageBus_p.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/util/ByteReader.h"
#include "platform/util/Ticks.h"

namespace kovren::win::bus {

using util::ByteReader;
using util::MakeError;

namespace {

struct Writer {
  std::vector<uint8_t> out;
  void u8(uint8_t v) { out.push_back(v); }
  void u16(uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void text(const std::string& s) {
    size_t n = std::min(s.size(), kMaxWindowTextBytes);
    u16(static_cast<uint16_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
};

std::string ReadText(ByteReader& r) {
  uint16_t n = r.u16le();
  if (n > kMaxWindowTextBytes) {
    r.skip(r.remaining() + 1);  // sets the sticky error
    return {};
  }
  auto b = r.bytes(n);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int MsLeft(uint64_t deadline) {
  uint64_t now = util::GetTickCount64();
  return now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, 60000));
}

// Waits until `fd` is ready for `events`, serving the hook meanwhile.
bool WaitReady(int fd, short events, uint64_t deadline, const WaitHook* hook) {
  for (;;) {
    pollfd p[2] = {{fd, events, 0}, {hook ? hook->extraFd : -1, POLLIN, 0}};
    int n = ::poll(p, hook && hook->extraFd >= 0 ? 2 : 1, MsLeft(deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;  // deadline passed
    if (hook && hook->extraFd >= 0 && (p[1].revents & POLLIN) && hook->onExtra) hook->onExtra();
    if (p[0].revents & (events | POLLHUP | POLLERR)) return true;
  }
}

}  // namespace

std::vector<uint8_t> EncodeRequest(const Request& r) {
  Writer w;
  w.u32(kMagic);
  w.u8(static_cast<uint8_t>(r.kind));
  if (r.kind == Kind::List) return std::move(w.out);
  w.u64(r.target);
  w.u32(r.msg);
  w.u64(r.wParam);
  w.u64(static_cast<uint64_t>(r.lParam));
  w.u8(r.hasBlock ? 1 : 0);
  if (r.hasBlock) {
    w.u64(r.dwData);
    w.u32(static_cast<uint32_t>(r.block.size()));
    w.out.insert(w.out.end(), r.block.begin(), r.block.end());
  }
  return std::move(w.out);
}

util::Result<Request> DecodeRequest(std::span<const uint8_t> body) {
  ByteReader r(body);
  if (r.u32le() != kMagic) return MakeError("bus request: bad magic");
  Request q;
  uint8_t kind = r.u8();
  if (kind < 1 || kind > 3) return MakeError("bus request: unknown kind " + std::to_string(kind));
  q.kind = static_cast<Kind>(kind);
  if (q.kind != Kind::List) {
    q.target = r.u64le();
    q.msg = r.u32le();
    q.wParam = r.u64le();
    q.lParam = static_cast<LPARAM>(r.u64le());
    uint8_t flag = r.u8();
    if (flag > 1) return MakeError("bus request: bad block flag");
    q.hasBlock = flag == 1;
    if (q.hasBlock) {
      q.dwData = r.u64le();
      uint32_t n = r.u32le();
      if (n > kMaxCopyDataBytes)
        return MakeError("bus request: block of " + std::to_string(n) + " bytes over the limit of " +
                         std::to_string(kMaxCopyDataBytes));
      auto b = r.bytes(n);
      q.block.assign(b.begin(), b.end());
    }
  }
  if (!r.ok()) return MakeError("bus request: truncated at byte " + std::to_string(r.errorOffset()));
  if (r.remaining() != 0) return MakeError("bus request: " + std::to_string(r.remaining()) + " bytes left over");
  return q;
}

std::vector<uint8_t> EncodeReply(const Reply& r) {
  Writer w;
  w.u32(kMagic);
  w.u8(static_cast<uint8_t>(r.status));
  w.u64(static_cast<uint64_t>(r.result));
  size_t n = std::min(r.windows.size(), kMaxListedWindows);
  w.u32(static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    w.u64(r.windows[i].hwnd);
    w.u8(r.windows[i].visible ? 1 : 0);
    w.text(r.windows[i].className);
    w.text(r.windows[i].title);
  }
  return std::move(w.out);
}

util::Result<Reply> DecodeReply(std::span<const uint8_t> body) {
  ByteReader r(body);
  if (r.u32le() != kMagic) return MakeError("bus reply: bad magic");
  Reply p;
  uint8_t status = r.u8();
  if (status > static_cast<uint8_t>(Status::Malformed)) return MakeError("bus reply: bad status");
  p.status = static_cast<Status>(status);
  p.result = static_cast<int64_t>(r.u64le());
  uint32_t n = r.u32le();
  if (n > kMaxListedWindows) return MakeError("bus reply: " + std::to_string(n) + " windows over the limit");
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    WindowInfo w;
    w.hwnd = r.u64le();
    w.visible = r.u8() != 0;
    w.className = ReadText(r);
    w.title = ReadText(r);
    p.windows.push_back(std::move(w));
  }
  if (!r.ok()) return MakeError("bus reply: truncated at byte " + std::to_string(r.errorOffset()));
  if (r.remaining() != 0) return MakeError("bus reply: " + std::to_string(r.remaining()) + " bytes left over");
  return p;
}

util::Result<std::string> PrepareRuntimeFolder(const char* xdgRuntimeDir, uid_t uid) {
  std::string folder;
  if (xdgRuntimeDir && xdgRuntimeDir[0] == '/')
    folder = std::string(xdgRuntimeDir) + "/kovren";
  else
    folder = "/tmp/kovren-" + std::to_string(uid);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return MakeError("cannot create the runtime folder " + folder + ": " + std::strerror(errno));
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0)
    return MakeError("cannot examine the runtime folder " + folder + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return MakeError("the runtime folder " + folder + " is not a folder: refused");
  if (st.st_uid != uid)
    return MakeError("the runtime folder " + folder + " belongs to user " + std::to_string(st.st_uid) +
                     ", not to user " + std::to_string(uid) + ": refused");
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return MakeError("cannot restrict the runtime folder " + folder + ": " + std::strerror(errno));
  return folder;
}

std::string SocketPath(const std::string& folder, pid_t pid) {
  return folder + "/p-" + std::to_string(pid) + ".sock";
}

void RemoveStaleSocket(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) ::unlink(path.c_str());
}

std::optional<pid_t> PidFromSocketName(std::string_view name) {
  constexpr std::string_view head = "p-", tail = ".sock";
  if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
      name.substr(name.size() - tail.size()) != tail)
    return std::nullopt;
  std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  int32_t pid = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool PeerCredentials(int fd, pid_t* pid, uid_t* uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  *pid = cred.pid;
  *uid = cred.uid;
  return true;
}

bool WriteFrame(int fd, std::span<const uint8_t> body, uint64_t deadline) {
  std::vector<uint8_t> frame(4 + body.size());
  util::PutU32le(frame.data(), static_cast<uint32_t>(body.size()));
  std::memcpy(frame.data() + 4, body.data(), body.size());
  size_t done = 0;
  while (done < frame.size()) {
    ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitReady(fd, POLLOUT, deadline, nullptr)) return false;
      continue;
    }
    return false;
  }
  return true;
}

namespace {
bool ReadExact(int fd, uint8_t* p, size_t n, uint64_t deadline, const WaitHook* hook) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::recv(fd, p + done, n - done, MSG_DONTWAIT);
    if (got > 0) {
      done += static_cast<size_t>(got);
      continue;
    }
    if (got == 0) return false;  // peer closed early
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitReady(fd, POLLIN, deadline, hook)) return false;
  }
  return true;
}
}  // namespace

util::Result<std::vector<uint8_t>> ReadFrame(int fd, uint64_t deadline, const WaitHook* hook) {
  uint8_t head[4];
  if (!ReadExact(fd, head, 4, deadline, hook)) return MakeError("no frame (closed or timed out)");
  uint32_t n = util::GetU32le(head);
  if (n > kMaxFrameBytes)
    return MakeError("frame of " + std::to_string(n) + " bytes over the limit of " + std::to_string(kMaxFrameBytes));
  std::vector<uint8_t> body(n);
  if (!ReadExact(fd, body.data(), n, deadline, hook)) return MakeError("frame cut short (closed or timed out)");
  return body;
}

util::Result<Reply> Exchange(const std::string& folder, pid_t pid, const Request& request, uint32_t timeoutMs,
                             const WaitHook* hook) {
  const uint64_t deadline = util::GetTickCount64() + timeoutMs;
  const std::string path = SocketPath(folder, pid);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return MakeError("socket path too long: " + path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return MakeError(std::string("socket: ") + std::strerror(errno));
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    if (err == EAGAIN || err == EINPROGRESS) {
      // A full backlog: wait for the connection like any other step.
      if (!WaitReady(fd.get(), POLLOUT, deadline, nullptr)) return MakeError("connect to " + path + " timed out");
      int soErr = 0;
      socklen_t len = sizeof soErr;
      ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &soErr, &len);
      err = soErr;
    }
    if (err != 0) {
      if (err == ECONNREFUSED) {
        // Nobody listens: the publisher died without removing its socket
        // (a socket is published only once it listens).
        RemoveStaleSocket(path);
      }
      return MakeError("connect to " + path + ": " + std::strerror(err));
    }
  }
  pid_t peerPid = 0;
  uid_t peerUid = 0;
  if (!PeerCredentials(fd.get(), &peerPid, &peerUid)) return MakeError("no peer credentials on " + path);
  if (peerUid != ::getuid() || peerPid != pid)
    return MakeError("the socket " + path + " is held by process " + std::to_string(peerPid) + " of user " +
                     std::to_string(peerUid) + ": refused");
  if (!WriteFrame(fd.get(), EncodeRequest(request), deadline)) return MakeError("cannot send to " + path);
  auto body = ReadFrame(fd.get(), deadline, hook);
  if (!body) return MakeError("no answer from process " + std::to_string(pid) + ": " + body.error());
  return DecodeReply(*body);
}

}  // namespace kovren::win::bus
