/*
 * Splits a socket in two: the TWSocket object used on the main thread, and a shared SocketCore
 * that holds the descriptor, output queues and flags under a mutex. The reactor reports readiness
 * to SocketCore::OnReady, which flushes output itself and passes everything else to the main
 * thread through PostToOwner. There the Handle methods change the state and run event handlers
 * through Guard. Reading is one-shot: ArmRead asks for one report, and HandleReadable drains the
 * socket and arms it again. Handlers may close, reopen or delete the socket, which is why so much
 * code after a handler call checks owner, generation or state.
 */
#include "platform/win/WSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/util/MainThread.h"
#include "platform/win/SocketErrors.h"
#include "platform/win/SocketReactor_p.h"

namespace kovren::win {

namespace {
// Output a peer does not take is kept up to this size; beyond it Send fails,
// so a stalled client cannot make the program grow without end.
constexpr size_t kMaxQueuedBytes = 8u * 1024 * 1024;
constexpr size_t kMaxQueuedDatagrams = 4096;
// The largest UDP payload over IPv4: 65535 bytes less a 20-byte IP header and an 8-byte UDP
// header.
constexpr size_t kMaxDatagram = 65507;
// Work done for one socket per readiness report before the main loop gets
// its turn back; the rest is handled on the next report.
constexpr int kMaxRoundsPerDispatch = 64;
// Checked between reads of up to 16384 bytes, so ReadLines stops after sixteen full chunks (16 *
// 16384 = 262144).
constexpr size_t kMaxLineBytesPerDispatch = 256 * 1024;
constexpr uint32_t kLingerMs = 5000;

std::string Describe(int code, const std::string& operation) {
  return operation + ": " + WSocketErrorDesc(code) + " (#" + std::to_string(code) + ")";
}

// Empty text counts as the wildcard address, so a field left unset is accepted. Apart from
// "localhost", other text must be a dotted number, because inet_pton does no lookup. The result is
// in network byte order.
in_addr ParseAddr(const std::string& text, const char* operation) {
  in_addr a{};
  if (text.empty() || text == "0.0.0.0") {
    a.s_addr = htonl(INADDR_ANY);
    return a;
  }
  if (text == "localhost") {
    a.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) throw ESocketException(WSAHOST_NOT_FOUND, operation);
  return a;
}

// The whole text must be digits to count as a number: "21" gives 21 and "70000" throws, while
// "80x", or a number too big for unsigned, goes on to the service lookup and throws if no service
// has that name. The result is in host byte order.
uint16_t ParsePort(const std::string& text, bool udp, const char* operation) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
    if (value > 65535) throw ESocketException(WSAEINVAL, operation);
    return static_cast<uint16_t>(value);
  }
  if (!text.empty()) {
    servent se{};
    servent* found = nullptr;
    char buf[1024];
    if (getservbyname_r(text.c_str(), udp ? "udp" : "tcp", &se, buf, sizeof buf, &found) == 0 && found)
      return ntohs(static_cast<uint16_t>(found->s_port));
    // Machines without /etc/services still know the one service name the
    // program uses.
    if (text == "ftp") return 21;
  }
  throw ESocketException(WSAEINVAL, operation);
}

// Only the port is converted here; the address already comes in network byte order from ParseAddr.
sockaddr_in MakeSockAddr(in_addr a, uint16_t port) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_addr = a;
  s.sin_port = htons(port);
  return s;
}

bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK; }

std::string AddrText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}
}  // namespace

ESocketException::ESocketException(int errorCode, const std::string& operation)
    : std::runtime_error(Describe(errorCode, operation)), code_(errorCode) {}

namespace detail {

// The part of a socket the background thread and sending threads share with
// the main thread. Everything here is guarded by `m`, except `owner` and
// `generation`, which only the main thread writes.
struct SocketCore final : ReactorClient, std::enable_shared_from_this<SocketCore> {
  std::mutex m;
  int fd = -1;
  // The reactor's registration of fd; 0 while there is none.
  uint64_t watch = 0;
  bool udp = false;
  bool connecting = false;
  // Set by ArmRead and cleared by the first read report, so at most one HandleReadable is posted
  // per arming and data still waiting does not wake the background thread again and again.
  bool readArmed = false;
  // True while queued output waits for the kernel to accept more; OnReady flushes only then.
  bool writeWanted = false;
  bool sentPending = false;  // data queued since the last DataSent
  // Set by CloseDelayed: Send refuses new data from then on, and the sending side is shut once the
  // queue is empty.
  bool dropWhenSent = false;
  bool shutdownSent = false;
  std::string out;
  // Bytes at the front of `out` already sent. With 10000 bytes in `out` and outPos at 6000, 4000
  // are still to go.
  size_t outPos = 0;
  std::deque<std::string> datagrams;
  sockaddr_in dest{};
  // Changed only with `m` held, but atomic so that State() can read it without the lock.
  std::atomic<int> state{wsClosed};
  // Counts sessions: OpenSocket and Dup raise it, closing does not. A close posted by another
  // thread therefore still reaches the owner, unless a new session has begun.
  std::atomic<uint64_t> generation{0};
  TWSocket* owner = nullptr;

  ~SocketCore() override { CloseFdLocked(); }

  // A pending connect needs write interest too, since the kernel reports its outcome as
  // writability.
  void UpdateInterestLocked() {
    if (watch) SocketReactor::Instance().SetInterest(watch, readArmed, writeWanted || connecting);
  }

  // The caller holds `m`. The watch goes before the descriptor is closed, because the kernel may
  // give the same number to the next socket opened. Resetting all flags and queues means a later
  // session inherits no output and no pending close. Calling it on a closed core does nothing
  // harmful.
  void CloseFdLocked() {
    if (watch) SocketReactor::Instance().Remove(watch);
    watch = 0;
    if (fd >= 0) close(fd);
    fd = -1;
    connecting = readArmed = writeWanted = sentPending = dropWhenSent = shutdownSent = false;
    out.clear();
    outPos = 0;
    datagrams.clear();
  }

  // Sends what the kernel takes. Returns a Winsock code on a hard failure
  // (the output is then dropped), else 0; `drained` tells whether nothing is
  // left.
  int FlushLocked(bool& drained) {
    drained = false;
    if (fd < 0) return 0;
    if (udp) {
      while (!datagrams.empty()) {
        const std::string& d = datagrams.front();
        ssize_t r = sendto(fd, d.data(), d.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&dest),
                           sizeof dest);
        if (r < 0) {
          // The datagram stays at the front of the queue and is tried again at the next writable
          // report.
          if (WouldBlock(errno) || errno == ENOBUFS || errno == EINTR) return 0;
          int e = errno;
          datagrams.clear();
          writeWanted = false;
          return WSocketErrorFromErrno(e);
        }
        // Removed only after sendto succeeded, so each datagram goes out whole or stays queued.
        datagrams.pop_front();
      }
    } else {
      while (outPos < out.size()) {
        // MSG_NOSIGNAL turns a write to a connection the peer has closed into an EPIPE error;
        // without it SIGPIPE would end the process by default.
        ssize_t r = send(fd, out.data() + outPos, out.size() - outPos, MSG_NOSIGNAL);
        if (r < 0) {
          if (errno == EINTR) continue;
          if (WouldBlock(errno)) return 0;
          int e = errno;
          out.clear();
          outPos = 0;
          writeWanted = false;
          return WSocketErrorFromErrno(e);
        }
        // The kernel may take only part of the data; the position moves on and the buffer is
        // cleared once everything is gone, which saves shifting the rest after every partial send.
        outPos += static_cast<size_t>(r);
      }
      out.clear();
      outPos = 0;
    }
    writeWanted = false;
    drained = true;
    return 0;
  }

  // Runs `f(owner)` on the main thread, unless the socket object is gone or
  // has started another session by then.
  template <class F>
  void PostToOwner(uint64_t gen, F f) {
    // A weak pointer lets the posted call find out that the socket was destroyed instead of
    // keeping the core alive. Owner and generation are compared when the call runs, not when it is
    // posted, as both can change in between.
    std::weak_ptr<SocketCore> weak = shared_from_this();
    util::MainThread::Post([weak, gen, f] {
      auto core = weak.lock();
      if (!core || !core->owner || core->generation.load() != gen) return;
      f(core->owner);
    });
  }

  // Runs on the reactor's side. It does its work under the lock and posts only after unlocking, so
  // no post is made while `m` is held.
  void OnReady(uint32_t ev) override {
    std::unique_lock<std::mutex> lk(m);
    if (fd < 0) return;
    const uint64_t gen = generation.load();
    if (connecting) {
      if (!(ev & (EPOLLOUT | EPOLLERR | EPOLLHUP))) return;
      int err = 0;
      socklen_t len = sizeof err;
      // Writability alone does not mean success: SO_ERROR holds the outcome of the connect, 0 when
      // it succeeded.
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      connecting = false;
      // With `connecting` now false, write interest is dropped; an idle connected socket is nearly
      // always writable and would keep waking the thread.
      UpdateInterestLocked();
      lk.unlock();
      int code = WSocketErrorFromErrno(err);
      PostToOwner(gen, [code](TWSocket* o) { o->HandleConnectDone(code); });
      return;
    }
    int sendError = 0;
    bool drained = false;
    if ((ev & (EPOLLOUT | EPOLLERR | EPOLLHUP)) && writeWanted) sendError = FlushLocked(drained);
    // Several Send calls made while output is backed up share one DataSent: sentPending stays set
    // until the queue is empty and is cleared here.
    const bool postSent = drained && sentPending;
    if (postSent) sentPending = false;
    // CloseDelayed found output still queued and left the shutdown to this point. shutdownSent
    // keeps it from happening twice.
    const bool startLinger = drained && dropWhenSent && !shutdownSent;
    if (startLinger) {
      shutdown(fd, SHUT_WR);
      shutdownSent = true;
    }
    bool postRead = false;
    // Hang-ups and errors also count as readable, because HandleReadable learns of them by
    // reading. Clearing readArmed stops further read reports until ArmRead is called.
    if ((ev & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) && readArmed) {
      readArmed = false;
      postRead = true;
    }
    UpdateInterestLocked();
    lk.unlock();
    if (sendError) PostToOwner(gen, [sendError](TWSocket* o) { o->HandleBackgroundError(sendError, "Send"); });
    if (postSent) PostToOwner(gen, [](TWSocket* o) { o->HandleSent(); });
    if (startLinger) PostToOwner(gen, [](TWSocket* o) { o->HandleLingerDone(); });
    if (postRead) PostToOwner(gen, [](TWSocket* o) { o->HandleReadable(); });
  }
};

}  // namespace detail

using detail::SocketCore;
using detail::SocketReactor;

// The core is shared because posted calls may run after this object is gone; they reach it only
// through `owner`.
TWSocket::TWSocket() : core_(std::make_shared<SocketCore>()) { core_->owner = this; }

// Clearing `owner` makes calls already posted for this socket return without touching it. The
// state is set directly, not through ChangeState, so no event runs on a half-destroyed object.
TWSocket::~TWSocket() {
  SocketReactor::Instance().CancelTimer(lingerTimer_);
  std::lock_guard<std::mutex> lk(core_->m);
  core_->owner = nullptr;
  core_->CloseFdLocked();
  core_->state = wsClosed;
}

TSocketState TWSocket::State() const { return static_cast<TSocketState>(core_->state.load()); }

// The event runs after the lock is released, since the handler may call Send or Close, which take
// the same mutex. The handler may also close or delete the socket, so callers look at State()
// again before going on.
void TWSocket::ChangeState(TSocketState newState) {
  TSocketState old;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    old = static_cast<TSocketState>(core_->state.exchange(newState));
  }
  if (old != newState && OnChangeState) Guard([&, h = OnChangeState] { h(this, old, newState); });
}

// The handlers passed in are copies, so a handler may replace its own event field or delete the
// socket while it runs. Holding the core here keeps the `owner` test valid after such a deletion,
// which is what the return value reports.
bool TWSocket::Guard(const std::function<void()>& call) {
  std::shared_ptr<SocketCore> core = core_;
  auto background = [&](const std::exception& e) {
    if (core->owner != this) return;
    bool canClose = true;
    if (TBgExceptionEvent handler = OnBgException) {
      try {
        handler(this, e, canClose);
      } catch (...) {
      }
    }
    // An exception thrown by OnBgException itself is swallowed, and canClose keeps the value it
    // had by then. The owner is tested again because that handler may have deleted the socket.
    if (core->owner == this && canClose) CloseOnMain(0);
  };
  try {
    call();
  } catch (const std::exception& e) {
    background(e);
  } catch (...) {
    background(std::runtime_error("unknown exception"));
  }
  return core->owner == this;
}

void TWSocket::OpenSocket(int type) {
  // Non-blocking, because connect and send are called with the core's lock held. Close-on-exec
  // keeps the descriptor out of programs started later. It is created before the old session is
  // cleared, so a failure here changes nothing.
  int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw ESocketException(WSocketErrorFromErrno(errno), "socket");
  std::lock_guard<std::mutex> lk(core_->m);
  core_->CloseFdLocked();
  core_->fd = fd;
  core_->udp = type == SOCK_DGRAM;
  // From here on, calls still posted for an earlier session are ignored.
  core_->generation.fetch_add(1);
  core_->watch = SocketReactor::Instance().Add(fd, core_);
  rcv_.clear();
  inLine_ = false;
  lineLen_ = lineRead_ = 0;
}

// A step of setting the socket up failed: the socket is closed and the
// error kept and thrown.
void TWSocket::FailSetup(int posixErr, const char* op) {
  // The error comes in as an argument because closing the socket and running its handlers can
  // overwrite errno.
  int code = WSocketErrorFromErrno(posixErr);
  lastError_ = code;
  CloseOnMain(0);
  throw ESocketException(code, op);
}

// Opens the socket with the options that connecting and listening both
// give it; returns its descriptor.
int TWSocket::OpenWithOptions(bool udp) {
  OpenSocket(udp ? SOCK_DGRAM : SOCK_STREAM);
  ChangeState(wsOpened);
  int fd;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    fd = core_->fd;
  }
  int on = 1;
  // Has to be set before bind, which is why it is done here and not by the callers.
  if (ReuseAddr && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) FailSetup(errno, "setsockopt");
  // Without SO_BROADCAST the kernel refuses datagrams to a broadcast address.
  if (udp && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) FailSetup(errno, "setsockopt");
  return fd;
}

void TWSocket::Connect() {
  TSocketState st = State();
  if (st != wsClosed && st != wsInvalidState) throw ESocketException(WSAEISCONN, "Connect");
  const bool udp = Proto == "udp";
  if (!udp && Proto != "tcp") throw ESocketException(WSAEPROTONOSUPPORT, "Connect");
  // All addresses and ports are parsed before the socket is opened, so bad configuration throws
  // without any state change or event.
  const sockaddr_in dest = MakeSockAddr(ParseAddr(Addr, "Connect"), ParsePort(Port, udp, "Connect"));
  const in_addr local = ParseAddr(LocalAddr, "Connect");
  const uint16_t localPort = ParsePort(LocalPort.empty() ? "0" : LocalPort, udp, "Connect");
  const int fd = OpenWithOptions(udp);
  // Binds only when a local address or port was asked for; otherwise the kernel picks both.
  if (local.s_addr != htonl(INADDR_ANY) || localPort != 0) {
    sockaddr_in la = MakeSockAddr(local, localPort);
    if (bind(fd, reinterpret_cast<sockaddr*>(&la), sizeof la) != 0) FailSetup(errno, "Bind");
  }
  if (udp && MultiCast) {
    if (local.s_addr != htonl(INADDR_ANY) &&
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) != 0)
      FailSetup(errno, "setsockopt(IP_MULTICAST_IF)");
    // Clamped before it is narrowed to a byte: 300 becomes 255, where a bare cast would give 44.
    unsigned char ttl = static_cast<unsigned char>(std::clamp(MultiCastIpTTL, 0, 255));
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) FailSetup(errno, "setsockopt(IP_MULTICAST_TTL)");
    unsigned char loop = MultiCastIpLoop ? 1 : 0;
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0)
      FailSetup(errno, "setsockopt(IP_MULTICAST_LOOP)");
  }
  if (udp) {
    // A datagram socket has no handshake: it is connected once it can send.
    {
      std::lock_guard<std::mutex> lk(core_->m);
      // The UDP socket is never passed to connect(); every sendto names this address, and
      // datagrams from other senders are received as well.
      core_->dest = dest;
    }
    ChangeState(wsConnected);
    if (State() != wsConnected) return;
    ArmRead();
    // For UDP this event runs inside Connect, after ChangeState; for TCP it is posted.
    if (OnSessionConnected) Guard([&, h = OnSessionConnected] { h(this, 0); });
    return;
  }
  ChangeState(wsConnecting);
  // Held across connect() and the setting of `connecting`, so a report from the background thread
  // has to wait and then sees the flag.
  std::unique_lock<std::mutex> lk(core_->m);
  if (core_->fd != fd) return;  // closed by a state handler
  // Immediate success is posted too, so for TCP the result never reaches the handler before
  // Connect returns.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&dest), sizeof dest) == 0) {
    const uint64_t gen = core_->generation.load();
    lk.unlock();
    core_->PostToOwner(gen, [](TWSocket* o) { o->HandleConnectDone(0); });
    return;
  }
  if (errno == EINPROGRESS) {
    core_->connecting = true;
    core_->UpdateInterestLocked();
    return;
  }
  // Refused at once (unreachable network...): reported like a late failure.
  const int code = WSocketErrorFromErrno(errno);
  const uint64_t gen = core_->generation.load();
  lk.unlock();
  core_->PostToOwner(gen, [code](TWSocket* o) { o->HandleConnectDone(code); });
}

void TWSocket::HandleConnectDone(int wsaError) {
  // The socket may have been closed between the posting and this call; the result then no longer
  // matters.
  if (State() != wsConnecting) return;
  if (wsaError == 0) {
    ChangeState(wsConnected);
    if (State() != wsConnected) return;
    ArmRead();
    if (OnSessionConnected) Guard([&, h = OnSessionConnected] { h(this, 0); });
    return;
  }
  lastError_ = wsaError;
  std::shared_ptr<SocketCore> core = core_;
  // On failure the event comes first, while the state is still wsConnecting, and the close
  // follows. As the old state was not wsConnected, closing raises the state change but no
  // SessionClosed.
  if (OnSessionConnected && !Guard([&, h = OnSessionConnected] { h(this, static_cast<uint16_t>(wsaError)); })) return;
  if (core->owner == this && State() == wsConnecting) CloseOnMain(wsaError);
}

void TWSocket::Listen() {
  TSocketState st = State();
  if (st != wsClosed && st != wsInvalidState) throw ESocketException(WSAEISCONN, "Listen");
  const bool udp = Proto == "udp";
  if (!udp && Proto != "tcp") throw ESocketException(WSAEPROTONOSUPPORT, "Listen");
  in_addr bindAddr = ParseAddr(Addr, "Listen");
  const uint16_t port = ParsePort(Port, udp, "Listen");
  in_addr group{};
  in_addr iface = ParseAddr(LocalAddr, "Listen");
  if (udp && MultiCast) {
    group = ParseAddr(MultiCastAddrStr, "Listen");
    if (!IN_MULTICAST(ntohl(group.s_addr))) throw ESocketException(WSAEINVAL, "Listen");
    if (iface.s_addr == htonl(INADDR_ANY)) iface = bindAddr;
    bindAddr = group;  // only the group's datagrams arrive
  }
  const int fd = OpenWithOptions(udp);
  sockaddr_in la = MakeSockAddr(bindAddr, port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&la), sizeof la) != 0) FailSetup(errno, "Bind");
  if (udp && MultiCast) {
    ip_mreq mreq{};
    mreq.imr_multiaddr = group;
    mreq.imr_interface = iface;
    if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0)
      FailSetup(errno, "setsockopt(IP_ADD_MEMBERSHIP)");
  }
  if (!udp && listen(fd, SOMAXCONN) != 0) FailSetup(errno, "Listen");
  ChangeState(wsListening);
  if (State() == wsListening) ArmRead();
}

// From a valid descriptor on, the core owns it and closes it with the session. Any earlier session
// is dropped without SessionClosed. OnChangeState runs before reading is armed, so a handler can
// still close the socket.
void TWSocket::Dup(int acceptedFd) {
  if (acceptedFd < 0) throw ESocketException(WSAEBADF, "Dup");
  int flags = fcntl(acceptedFd, F_GETFL);
  fcntl(acceptedFd, F_SETFL, flags | O_NONBLOCK);
  {
    std::lock_guard<std::mutex> lk(core_->m);
    core_->CloseFdLocked();
    core_->fd = acceptedFd;
    core_->udp = false;
    core_->generation.fetch_add(1);
    core_->watch = SocketReactor::Instance().Add(acceptedFd, core_);
  }
  rcv_.clear();
  inLine_ = false;
  Proto = "tcp";
  ChangeState(wsConnected);
  if (State() == wsConnected) ArmRead();
}

int TWSocket::Accept() {
  // Counted even when nothing is accepted: HandleReadable uses the count to see whether the
  // handler responded at all.
  ++receiveCalls_;
  int fd;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    fd = core_->fd;
  }
  if (fd < 0 || State() != wsListening) return -1;
  int nfd = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (nfd < 0) {
    lastError_ = WSocketErrorFromErrno(errno);
    return -1;
  }
  // Outside a dispatch nobody else would arm reading again, for example after a handler ignored
  // the event and the dispatch stalled. Within one, HandleReadable does it at the end.
  if (!dispatching_) ArmRead();
  return nfd;
}

// Does nothing when the socket is closed or already armed, so it may be called freely.
void TWSocket::ArmRead() {
  std::lock_guard<std::mutex> lk(core_->m);
  if (core_->fd < 0 || core_->readArmed) return;
  core_->readArmed = true;
  core_->UpdateInterestLocked();
}

void TWSocket::Close() {
  if (util::MainThread::IsCurrent()) {
    CloseOnMain(0);
    return;
  }
  TSocketState old;
  uint64_t gen;
  {
    // The descriptor is closed at once on the calling thread. The line buffer and the events
    // belong to the main thread and are left to the posted call.
    std::lock_guard<std::mutex> lk(core_->m);
    core_->CloseFdLocked();
    old = static_cast<TSocketState>(core_->state.exchange(wsClosed));
    gen = core_->generation.load();
  }
  if (old == wsClosed) return;
  // The main thread learns of it as of a close it made itself.
  core_->PostToOwner(gen, [old](TWSocket* o) {
    o->rcv_.clear();
    o->inLine_ = false;
    std::shared_ptr<SocketCore> core = o->core_;
    if (o->OnChangeState && !o->Guard([&, h = o->OnChangeState] { h(o, old, wsClosed); })) return;
    if (core->owner == o && old == wsConnected) o->TriggerSessionClosed(0);
  });
}

// Everything is reset before the first event, so handlers see a closed socket and may open it
// again. The exchange makes only the first of several closes find an open state; later ones return
// without events, even when Close ran on another thread.
void TWSocket::CloseOnMain(int wsaError) {
  TSocketState old;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    core_->CloseFdLocked();
    old = static_cast<TSocketState>(core_->state.exchange(wsClosed));
  }
  SocketReactor::Instance().CancelTimer(lingerTimer_);
  lingerTimer_ = 0;
  rcv_.clear();
  inLine_ = false;
  lineLen_ = lineRead_ = 0;
  if (old == wsClosed) return;
  if (wsaError) lastError_ = wsaError;
  std::shared_ptr<SocketCore> core = core_;
  if (OnChangeState && !Guard([&, h = OnChangeState] { h(this, old, wsClosed); })) return;
  // Only a session that reached wsConnected gets SessionClosed; a listening or still connecting
  // socket ends with the state change alone.
  if (core->owner == this && old == wsConnected) TriggerSessionClosed(static_cast<uint16_t>(wsaError));
}

void TWSocket::TriggerSessionClosed(uint16_t errCode) {
  if (OnSessionClosed) Guard([&, h = OnSessionClosed] { h(this, errCode); });
}

// Only a connected TCP socket can be closed gracefully; others go through Close. A `gen` of 0 can
// mark that case because the first opening already raises the generation to 1.
void TWSocket::CloseDelayed() {
  uint64_t gen;
  bool lingerNow = false;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    if (core_->fd < 0 || core_->state.load() != wsConnected || core_->udp) {
      gen = 0;
    } else {
      gen = core_->generation.load();
      core_->dropWhenSent = true;
      // With an empty queue no writable report will come, so the shutdown is done here. Otherwise
      // OnReady does it when the queue drains.
      if (!core_->writeWanted && !core_->shutdownSent) {
        shutdown(core_->fd, SHUT_WR);
        core_->shutdownSent = true;
        lingerNow = true;
      }
    }
  }
  if (gen == 0) {
    Close();
    return;
  }
  if (lingerNow) core_->PostToOwner(gen, [](TWSocket* o) { o->HandleLingerDone(); });
}

bool TWSocket::SendThenDrop(std::vector<uint8_t> bytes) {
  // Empty input skips Send but still starts the graceful close. Send can also throw, and the close
  // is then not started.
  if (!bytes.empty() && Send(bytes.data(), static_cast<int>(bytes.size())) < 0) return false;
  if (State() != wsConnected) return false;
  CloseDelayed();
  return true;
}

void TWSocket::HandleLingerDone() {
  // Output is gone and our side is shut; the peer's close ends the session
  // through the read path. A peer that never closes is cut off.
  SocketReactor::Instance().CancelTimer(lingerTimer_);
  std::weak_ptr<SocketCore> weak = core_;
  const uint64_t gen = core_->generation.load();
  // The generation check keeps an old timer from closing a newer session. lingerTimer_ is zeroed
  // first because the timer has already fired and CloseOnMain would try to cancel it.
  lingerTimer_ = SocketReactor::Instance().AddTimer(kLingerMs, [weak, gen] {
    auto core = weak.lock();
    if (!core || !core->owner || core->generation.load() != gen) return;
    core->owner->lingerTimer_ = 0;
    core->owner->CloseOnMain(0);
  });
}

// All checks come before anything is queued, so a call that throws for size or a full queue adds
// nothing. The lock is held from queuing to flushing, so data from concurrent senders is not
// interleaved.
int TWSocket::Send(const void* data, int length) {
  if (length < 0 || (length > 0 && !data)) throw ESocketException(WSAEFAULT, "Send");
  std::unique_lock<std::mutex> lk(core_->m);
  SocketCore& c = *core_;
  if (c.fd < 0 || c.state.load() != wsConnected || c.dropWhenSent) {
    lastError_ = WSAENOTCONN;
    return -1;
  }
  const char* bytes = static_cast<const char*>(data);
  if (c.udp) {
    if (static_cast<size_t>(length) > kMaxDatagram) throw ESocketException(WSAEMSGSIZE, "Send");
    if (c.datagrams.size() >= kMaxQueuedDatagrams) throw ESocketException(WSAENOBUFS, "Send");
    c.datagrams.emplace_back(bytes, static_cast<size_t>(length));
  } else {
    if (length == 0) return 0;
    // Counts unsent bytes only. With 8388000 unsent, another 1000 would make 8389000, above the
    // limit of 8388608, and is refused whole.
    if (c.out.size() - c.outPos + static_cast<size_t>(length) > kMaxQueuedBytes)
      throw ESocketException(WSAENOBUFS, "Send");
    c.out.append(bytes, static_cast<size_t>(length));
  }
  c.sentPending = true;
  bool drained = false;
  const int err = c.FlushLocked(drained);
  if (err) {
    c.sentPending = false;
    lk.unlock();
    lastError_ = err;
    throw ESocketException(err, "Send");
  }
  const uint64_t gen = c.generation.load();
  if (!drained) {
    // Part of the output is left; OnReady sends it and posts HandleSent once the queue is empty.
    c.writeWanted = true;
    c.UpdateInterestLocked();
    return length;
  }
  c.sentPending = false;
  lk.unlock();
  core_->PostToOwner(gen, [](TWSocket* o) { o->HandleSent(); });
  return length;
}

int TWSocket::SendStr(std::string_view text) { return Send(text.data(), static_cast<int>(text.size())); }

void TWSocket::HandleSent() {
  if (OnDataSent) Guard([&, h = OnDataSent] { h(this, 0); });
}

void TWSocket::HandleBackgroundError(int wsaError, const std::string& operation) {
  lastError_ = wsaError;
  ESocketException e(wsaError, operation);
  // Thrown inside Guard so that a failed background send takes the same path as an exception from
  // a handler: OnBgException, then a close unless canClose was set to false.
  Guard([&] { throw e; });
}

int TWSocket::RcvdCount() {
  if (LineMode && !LineEnd.empty() && !core_->udp) return inLine_ ? static_cast<int>(lineLen_ - lineRead_) : 0;
  std::lock_guard<std::mutex> lk(core_->m);
  if (core_->fd < 0) return 0;
  int n = 0;
  if (ioctl(core_->fd, FIONREAD, &n) != 0) return 0;
  return n;
}

int TWSocket::Receive(void* buffer, int size) {
  // Any call counts as the handler's response, even one that returns nothing.
  ++receiveCalls_;
  if (size < 0 || (size > 0 && !buffer)) return -1;
  if (LineMode && !LineEnd.empty() && !core_->udp) {
    if (!inLine_) return 0;
    // Never goes past the current line, though rcv_ may already hold later ones. Of a 10-byte
    // line, calls with size 6 return 6, then 4, then 0.
    size_t n = std::min(static_cast<size_t>(size), lineLen_ - lineRead_);
    std::memcpy(buffer, rcv_.data() + lineRead_, n);
    lineRead_ += n;
    return static_cast<int>(n);
  }
  ssize_t r;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    if (core_->fd < 0) {
      lastError_ = WSAENOTCONN;
      return -1;
    }
    r = recv(core_->fd, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
  }
  if (r < 0) {
    lastError_ = WSocketErrorFromErrno(errno);
    return -1;
  }
  // Lets a handler that read nothing during its event resume the flow by reading later.
  if (!dispatching_) ArmRead();
  return static_cast<int>(r);
}

std::string TWSocket::ReceiveStr() {
  int n = RcvdCount();
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n), '\0');
  int got = Receive(s.data(), n);
  // Fewer bytes than announced may arrive, so the string is cut to what was really read.
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

int TWSocket::ReceiveFrom(void* buffer, int size, std::string& fromAddr, std::string& fromPort) {
  ++receiveCalls_;
  if (size < 0 || (size > 0 && !buffer)) return -1;
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t r;
  {
    std::lock_guard<std::mutex> lk(core_->m);
    if (core_->fd < 0) {
      lastError_ = WSAENOTCONN;
      return -1;
    }
    r = recvfrom(core_->fd, buffer, static_cast<size_t>(size), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                 &len);
  }
  if (r < 0) {
    lastError_ = WSocketErrorFromErrno(errno);
    return -1;
  }
  fromAddr = AddrText(from);
  fromPort = std::to_string(ntohs(from.sin_port));
  if (!dispatching_) ArmRead();
  return static_cast<int>(r);
}

void TWSocket::TriggerSessionAvailable(uint16_t errCode) {
  if (OnSessionAvailable) {
    Guard([&, h = OnSessionAvailable] { h(this, errCode); });
    return;
  }
  // Leaving the connection in the backlog would make the socket report as readable over and over.
  int fd = Accept();  // nobody takes connections: refuse them
  if (fd >= 0) close(fd);
}

void TWSocket::TriggerDataAvailable(uint16_t errCode) {
  if (OnDataAvailable) {
    Guard([&, h = OnDataAvailable] { h(this, errCode); });
    return;
  }
  char trash[2048];  // nobody reads: drop what came
  Receive(trash, sizeof trash);
}

void TWSocket::HandleRemoteClose(int wsaError) { CloseOnMain(wsaError); }

void TWSocket::HandleReadable() {
  std::shared_ptr<SocketCore> core = core_;
  // Fixed at the start, so that a handler which closes and reopens the socket ends this dispatch
  // even though the state looks open again.
  const uint64_t gen = core->generation.load();
  auto alive = [&] { return core->owner == this && core->generation.load() == gen && State() != wsClosed; };
  // Read afresh under the lock each round, since Close on another thread can take the descriptor
  // away at any time.
  auto fd = [&] {
    std::lock_guard<std::mutex> lk(core->m);
    return core->fd;
  };
  if (!alive()) return;
  dispatching_ = true;
  bool stalled = false;
  const bool udp = core->udp;
  if (!udp && LineMode && !LineEnd.empty() && State() != wsListening) {
    bool ok = true;
    ReadLines(ok);
    if (!ok) return;  // closed or gone: nothing more to do
  } else {
    for (int round = 0; round < kMaxRoundsPerDispatch; ++round) {
      int f = fd();
      if (f < 0) break;
      if (State() == wsListening && !udp) {
        // A listening socket has nothing to peek at; poll with a zero timeout tells whether
        // another connection waits.
        pollfd p{f, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        receiveCalls_ = 0;
        TriggerSessionAvailable(0);
      } else if (udp) {
        char probe;
        // Peeking leaves the datagram for the handler. An empty datagram gives 0, which is no end
        // of stream for UDP, so it is reported too.
        ssize_t r = recv(f, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (r < 0) {
          if (WouldBlock(errno)) break;
          continue;  // a reported ICMP error; it is cleared by reading it
        }
        receiveCalls_ = 0;
        TriggerDataAvailable(0);
      } else {
        int n = 0;
        ioctl(f, FIONREAD, &n);
        // Zero waiting bytes can mean no data, end of stream or an error; the peek tells them
        // apart.
        if (n == 0) {
          char probe;
          ssize_t r = recv(f, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
          if (r < 0 && WouldBlock(errno)) break;
          if (r == 0 || r < 0) {
            int code = r == 0 ? 0 : WSocketErrorFromErrno(errno);
            // Reset before closing, because the close handlers may delete this object.
            dispatching_ = false;
            HandleRemoteClose(code);
            return;
          }
        }
        receiveCalls_ = 0;
        TriggerDataAvailable(0);
      }
      if (!alive()) {
        if (core->owner == this) dispatching_ = false;
        return;
      }
      if (receiveCalls_ == 0) {
        // The handler read nothing: wait for its next Receive before
        // reporting the same data again (as Winsock re-enables FD_READ).
        stalled = true;
        break;
      }
    }
  }
  dispatching_ = false;
  // Also reached when the rounds run out with data still waiting; arming again brings a new report
  // for the rest.
  if (!stalled && alive()) ArmRead();
}

// Collects received bytes in rcv_ and hands out complete lines. `ok` becomes false when the
// session ended or the object may be gone; the caller must then return without touching any
// member.
void TWSocket::ReadLines(bool& ok) {
  std::shared_ptr<SocketCore> core = core_;
  const uint64_t gen = core->generation.load();
  auto alive = [&] { return core->owner == this && core->generation.load() == gen && State() != wsClosed; };
  // A handler may close or replace the socket: then the dispatch ends.
  auto gone = [&] {
    if (alive()) return false;
    ok = false;
    if (core->owner == this) dispatching_ = false;
    return true;
  };
  // Hands the first `len` bytes to the data handler as one line; false when
  // the socket is gone after it.
  auto deliver = [&](size_t len) {
    lineLen_ = len;
    lineRead_ = 0;
    inLine_ = true;
    TriggerDataAvailable(0);
    if (gone()) return false;
    inLine_ = false;
    return true;
  };
  size_t readTotal = 0;
  bool eof = false;
  int error = 0;
  char chunk[16384];
  while (readTotal < kMaxLineBytesPerDispatch) {
    ssize_t r;
    {
      std::lock_guard<std::mutex> lk(core->m);
      // Another thread closed the socket. `ok` stays true, and the caller's own check then keeps
      // reading from being armed.
      if (core->fd < 0) break;
      r = recv(core->fd, chunk, sizeof chunk, MSG_DONTWAIT);
    }
    if (r == 0) {
      eof = true;
    } else if (r < 0) {
      if (errno == EINTR) continue;
      if (!WouldBlock(errno)) error = WSocketErrorFromErrno(errno);
    } else {
      readTotal += static_cast<size_t>(r);
      rcv_.append(chunk, static_cast<size_t>(r));
    }
    // Deliver every complete line.
    size_t from = 0;
    for (;;) {
      // With "AB\r\nCD" in the buffer and LineEnd "\r\n", the match is at 2, so 4 bytes are
      // delivered and erased. "CD" stays for the next chunk, which also lets a line end split
      // between two chunks be found.
      size_t pos = rcv_.find(LineEnd, from);
      if (pos == std::string::npos) break;
      if (!deliver(pos + LineEnd.size())) return;
      // Removes the whole line, whatever the handler left unread.
      rcv_.erase(0, lineLen_);
      lineLen_ = lineRead_ = 0;
      from = 0;
    }
    // Complete lines are already gone, so this measures only the unterminated rest. A LineLimit of
    // 0 or less turns the check off.
    if (LineLimit > 0 && rcv_.size() > static_cast<size_t>(LineLimit)) {
      bool clear = true;
      if (OnLineLimitExceeded && !Guard([&, h = OnLineLimitExceeded] { h(this, static_cast<int>(rcv_.size()), clear); })) {
        ok = false;
        return;
      }
      if (gone()) return;
      // With a LineLimit of 65536, a handler can keep data up to 262144 bytes by clearing the
      // flag; above that it is dropped anyway.
      if (clear || rcv_.size() > 4 * static_cast<size_t>(LineLimit)) rcv_.clear();
    }
    if (r <= 0) break;
  }
  if (eof || error) {
    // The rest is delivered only on an orderly end of stream; after a receive error the close
    // discards it.
    if (eof && !rcv_.empty()) {
      // The last, unterminated line.
      if (!deliver(rcv_.size())) return;
      rcv_.clear();
    }
    dispatching_ = false;
    HandleRemoteClose(error);
    ok = false;
  }
}

namespace {
// The peer's (getpeername) or the local (getsockname) address of the open
// socket; none when it is closed or has none.
std::optional<sockaddr_in> AddressOf(SocketCore& core, bool peer) {
  // The lock keeps another thread from closing the descriptor, and its number from being reused,
  // during the query.
  std::lock_guard<std::mutex> lk(core.m);
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (core.fd < 0) return std::nullopt;
  const int rc = peer ? getpeername(core.fd, reinterpret_cast<sockaddr*>(&a), &len)
                      : getsockname(core.fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (rc != 0) return std::nullopt;
  return a;
}
}  // namespace

// Empty for UDP as well, since those sockets are never connected in the kernel and getpeername
// fails.
std::string TWSocket::GetPeerAddr() const {
  auto a = AddressOf(*core_, true);
  return a ? AddrText(*a) : std::string();
}

std::string TWSocket::GetPeerPort() const {
  auto a = AddressOf(*core_, true);
  return a ? std::to_string(ntohs(a->sin_port)) : std::string();
}

std::string TWSocket::GetXAddr() const {
  auto a = AddressOf(*core_, false);
  return a ? AddrText(*a) : std::string();
}

// Shows the port the kernel chose when the socket was bound to port 0.
std::string TWSocket::GetXPort() const {
  auto a = AddressOf(*core_, false);
  return a ? std::to_string(ntohs(a->sin_port)) : std::string();
}

}  // namespace kovren::win
