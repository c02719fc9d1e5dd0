// Loopback ports for tests. A server inside the test binds port 0 and reads
// back what it got (BoundPort). A port that must be written into settings
// before its server binds it (FreeLoopbackPort) cannot come from a bind to
// 0 that is then released: the kernel hands that same port to the next
// bind to 0 or outgoing connection of any process, and the server that
// binds it a moment later finds it taken. Such ports therefore come from
// the band just below the kernel's ephemeral range, which the kernel never
// hands out on its own, and each is claimed across test programs by a lock
// file that this program holds until it ends.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

namespace kovren::testing {

// The local port of a bound socket, 0 when it has none.
inline uint16_t BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

namespace ports_detail {

// True when 127.0.0.1:port binds for `type` now.
inline bool Bindable(uint16_t port, int type) {
  const int fd = ::socket(AF_INET, type, 0);
  if (fd < 0) return false;
  // No SO_REUSEADDR: a port with connections still in TIME_WAIT is
  // refused, as it would be to a server that does not set it.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The band tests take ports from: [first, end), below the ephemeral range.
struct Band {
  uint16_t first = 0;
  uint16_t end = 0;
};

inline Band TestBand() {
  unsigned low = 32768, high = 60999;
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  if (range) range >> low >> high;
  constexpr unsigned kWidth = 8192, kLowest = 10240;
  if (low < kLowest + 1024) return {};  // no room below: fall back to the kernel's pick
  const unsigned first = low > kLowest + kWidth ? low - kWidth : kLowest;
  return {static_cast<uint16_t>(first), static_cast<uint16_t>(low)};
}

// Claims `port` for this program: true when its lock file was free. The
// lock is held (the descriptor stays open) until the program ends.
inline bool Claim(uint16_t port) {
  static const std::string folder = [] {
    const std::string f = "/tmp/kovren-test-ports-" + std::to_string(::getuid());
    ::mkdir(f.c_str(), 0700);
    return f;
  }();
  const std::string path = folder + "/" + std::to_string(port);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  return true;
}

// A port the kernel handed out on a bind to 0, checked free for the other
// kind too; for machines whose ephemeral range leaves no band below it.
inline uint16_t KernelPick(int type) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) port = BoundPort(fd);
    ::close(fd);
    if (port != 0 && Bindable(port, type == SOCK_STREAM ? SOCK_DGRAM : SOCK_STREAM)) return port;
  }
  return 0;
}

}  // namespace ports_detail

// A port of 127.0.0.1 that is free for both streams and datagrams and that
// no other test program takes while this one runs; 0 when none could be
// had. `type` only matters on machines that leave no band below the
// ephemeral range.
inline uint16_t FreeLoopbackPort(int type = SOCK_STREAM) {
  using namespace ports_detail;
  static std::mutex mutex;
  static unsigned next = 0;
  const std::lock_guard<std::mutex> lock(mutex);
  const Band band = TestBand();
  if (band.first == 0) return KernelPick(type);
  const unsigned width = band.end - band.first;
  // Programs started together begin at different places in the band.
  if (next == 0) next = static_cast<unsigned>(::getpid()) * 7919u % width + 1;
  for (unsigned tried = 0; tried < width; ++tried, ++next) {
    const auto port = static_cast<uint16_t>(band.first + next % width);
    if (!Claim(port)) continue;
    // Claimed ports stay this program's, so the next call moves on.
    if (Bindable(port, SOCK_STREAM) && Bindable(port, SOCK_DGRAM)) {
      ++next;
      return port;
    }
  }
  return 0;
}

}  // namespace kovren::testing
