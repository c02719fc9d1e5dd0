// Loopback ports for tests. A server inside the test binds port 0 and reads
// back what it got (BoundPort); a port that must be written into a
// program's settings before it starts is one the kernel handed out on a
// bind to 0 and released (FreeLoopbackPort): from the ephemeral range, where
// no fixed port of another test or program lives.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace kovren::testing {

// The local port of a bound socket, 0 when it has none.
inline uint16_t BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

// A port of 127.0.0.1 that was free for `type` (SOCK_STREAM or SOCK_DGRAM)
// a moment ago; 0 when none could be had. A stream port is also checked
// free for datagrams and the other way round, so a pair of both kinds on
// one number works.
inline uint16_t FreeLoopbackPort(int type = SOCK_STREAM) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) port = BoundPort(fd);
    ::close(fd);
    if (port == 0) continue;
    const int other = ::socket(AF_INET, type == SOCK_STREAM ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (other < 0) return port;
    a.sin_port = htons(port);
    const bool free = ::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(other);
    if (free) return port;
  }
  return 0;
}

}  // namespace kovren::testing
