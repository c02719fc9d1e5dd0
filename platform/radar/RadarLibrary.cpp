// The radar library (see RadarLibrary.h): one process-wide state, a UDP
// multicast socket and a receive thread that keeps the hosts heard and
// hands the chosen radar's sweeps to the echo callback.
#include "platform/radar/RadarLibrary.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/radar/RadarProtocol.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"

namespace kovren::radar {

namespace {

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// What is known of one sender, kept under its name in Library::hosts. The have flags tell "nothing
// received yet" from a real sequence number or time of 0.
struct Host {
  uint64_t heardMs = 0;
  uint32_t lastSequence = 0;
  bool haveSequence = false;
  uint64_t statusMs = 0;
  bool haveStatus = false;
  StatusBody status;
};

// The chosen source's last sweep, repeated by the interpolation.
struct LastSweep {
  // False until a sweep has been delivered since the last reset; until then Deliver neither fills
  // a gap nor sees a new turn.
  bool valid = false;
  uint16_t angle = 0, angleOffset = 0, rangeCode = 0, samplesPerRange = 0, count = 0;
  uint32_t sequence = 0;
  std::array<uint8_t, kMaxSamples> samples{};
};

// Where both locks are needed, callbackLock is taken first and m inside it, as Deliver does. Code
// holding m must therefore release it before taking callbackLock, or the receive thread and a
// caller can block each other.
struct Library {
  std::mutex m;  // everything below except the callback fields
  uint32_t address = 0, mask = 0;  // host byte order
  bool addressSet = false, maskSet = false;
  int socket = -1;
  int wakeFd = -1;
  std::thread receiver;
  std::map<std::string, Host> hosts;
  std::vector<std::string> hostSnapshot;
  std::string source;  // empty: none
  bool interpolation = false;
  int16_t channels = 0;
  Counters counters;

  // The callbacks and their switch; delivery holds callbackLock, so
  // EndModule, taking it, waits for a running callback.
  std::mutex callbackLock;
  bool delivering = false;
  EchoCallback echo = nullptr;
  CommandCallback command = nullptr;
  CycleCallback cycle = nullptr;
  LastSweep last;  // receive thread only
};

// The object is never destroyed, so a receiver still running at exit finds its mutexes intact, and
// no joinable std::thread is destructed, which would call std::terminate.
Library& Lib() {
  static Library* lib = new Library();  // lives to the end of the process
  return *lib;
}

// Runs on the receive thread with callbackLock held and m free during the callbacks. A callback
// may thus call functions that take just m, such as GetCounters, but not those that take
// callbackLock, such as SetRadarSource or EndModule, nor NetEnd, which would join its own thread.
void Deliver(Library& lib, const Datagram& d) {
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  if (!lib.delivering || !lib.echo) return;
  const SweepBody& s = d.sweep;
  LastSweep& last = lib.last;
  uint64_t calls = 0;
  // A smaller angle than the last one marks a new turn, e.g. 8190 followed by 2. An equal angle
  // does not.
  bool wrapped = last.valid && s.angle < last.angle;
  bool interpolate;
  {
    std::lock_guard<std::mutex> lk(lib.m);
    interpolate = lib.interpolation;
  }
  if (interpolate && last.valid) {
    // Repeat the last sweep at every second step up to this one, so each
    // record of a store indexed by angle / 2 is written this turn.
    const int from = last.angle / 2, to = s.angle / 2;
    // Adding 4096 keeps the gap right across the end of a turn: angles 8190 then 2 give records
    // 4095 and 1, so the gap is 2 and record 0 is filled. A gap over 256 records, a sixteenth of
    // the 4096, is left unfilled rather than smeared with one old sweep.
    const int gap = (to - from + 4096) % 4096;
    if (gap > 1 && gap <= 256) {
      for (int k = 1; k < gap; ++k) {
        // With a last angle of 100 and a new one of 106 the gap is 3, so the old sweep is repeated
        // at 102 and 104.
        const auto angle = static_cast<uint16_t>(((from + k) % 4096) * 2);
        lib.echo(last.sequence, 0, last.samples.data(), last.count, last.samplesPerRange,
                 last.rangeCode, angle, last.angleOffset, 0);
        ++calls;
      }
    }
  }
  lib.echo(d.sequence, 0, s.samples.data(), static_cast<uint16_t>(s.samples.size()),
           s.samplesPerRange, s.rangeCode, s.angle, s.angleOffset, 0);
  ++calls;
  // Called after the echo, so the first sweep of the new turn has already been handed over when
  // the cycle callback runs.
  if (wrapped && lib.cycle) lib.cycle();
  last.valid = true;
  last.angle = s.angle;
  last.angleOffset = s.angleOffset;
  last.rangeCode = s.rangeCode;
  last.samplesPerRange = s.samplesPerRange;
  last.count = static_cast<uint16_t>(s.samples.size());
  last.sequence = d.sequence;
  std::copy(s.samples.begin(), s.samples.end(), last.samples.begin());
  std::lock_guard<std::mutex> lk(lib.m);
  // Counts echo calls, repeats included: a sweep that closes a gap of 3 adds 3, while Take adds 1
  // to sweeps.
  lib.counters.delivered += calls;
}

// Decodes one datagram, updates the counters and the sender's host entry under m, and passes on a
// sweep of the chosen source. A refused datagram creates or changes no host.
void Take(Library& lib, std::span<const uint8_t> bytes, const sockaddr_in& from) {
  Datagram d;
  const Refusal r = Decode(bytes, &d);
  bool sweep = false;
  {
    std::lock_guard<std::mutex> lk(lib.m);
    ++lib.counters.datagrams;
    if (r != Refusal::None) {
      ++lib.counters.refused;
      char a[INET_ADDRSTRLEN] = "?";
      inet_ntop(AF_INET, &from.sin_addr, a, sizeof a);
      lib.counters.lastRefusal = std::string(a) + ": " + RefusalText(r);
      return;
    }
    Host& h = lib.hosts[d.sender];
    if (h.haveSequence) {
      // The signed difference survives the counter's wrap: 0xFFFFFFFF followed by 1 gives step 2,
      // so one datagram is counted as lost. A duplicate gives 0 and a late one a negative step;
      // both are dropped before they can refresh heardMs or the status.
      const auto step = static_cast<int32_t>(d.sequence - h.lastSequence);
      if (step <= 0) {
        ++lib.counters.outOfOrder;
        return;
      }
      lib.counters.lost += static_cast<uint32_t>(step - 1);
    }
    h.haveSequence = true;
    h.lastSequence = d.sequence;
    const uint64_t now = NowMs();
    h.heardMs = now;
    if (d.type == DatagramType::Status) {
      h.status = d.status;
      h.statusMs = now;
      h.haveStatus = true;
    }
    if (d.type == DatagramType::Sweep && !lib.source.empty() && d.sender == lib.source) {
      ++lib.counters.sweeps;
      sweep = true;
    }
  }
  // Called after m is released, because Deliver takes callbackLock first and m inside it.
  if (sweep) Deliver(lib, d);
}

// The descriptors come by value because NetEnd sets the library's fields to -1 while this thread
// is still running.
void Receive(Library& lib, int sock, int wakeFd) {
  constexpr int kBatch = 32;
  // The extra byte lets a datagram one byte over the maximum arrive whole, so Decode sees its real
  // length; longer ones are cut and carry MSG_TRUNC.
  std::vector<std::array<uint8_t, kMaxDatagram + 1>> bufs(kBatch);
  std::array<mmsghdr, kBatch> msgs{};
  std::array<iovec, kBatch> iovs{};
  std::array<sockaddr_in, kBatch> froms{};
  for (;;) {
    pollfd fds[2] = {{sock, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0 && errno != EINTR) break;
    // Tested before the socket, so a stop request wins over datagrams still waiting.
    if (fds[1].revents) break;  // NetEnd
    if (!(fds[0].revents & POLLIN)) continue;
    for (int i = 0; i < kBatch; ++i) {
      iovs[i] = {bufs[i].data(), bufs[i].size()};
      // The headers are filled anew for each batch, since recvmmsg overwrites the name length and
      // flags.
      msgs[i] = {};
      msgs[i].msg_hdr.msg_iov = &iovs[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
      msgs[i].msg_hdr.msg_name = &froms[i];
      msgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    // Takes what is queued, up to 32 datagrams, without blocking. On failure n is -1 and the loop
    // below does nothing.
    const int n = recvmmsg(sock, msgs.data(), kBatch, MSG_DONTWAIT, nullptr);
    for (int i = 0; i < n; ++i) {
      if (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) {  // longer than any datagram of ours
        std::lock_guard<std::mutex> lk(lib.m);
        ++lib.counters.datagrams;
        ++lib.counters.refused;
        lib.counters.lastRefusal = "datagram longer than the longest sweep";
        continue;
      }
      Take(lib, std::span<const uint8_t>(bufs[i].data(), msgs[i].msg_len), froms[i]);
    }
  }
}

// Accepts a dotted IPv4 address; host names and empty text fail.
bool ParseAddress(const std::string& text, in_addr* out) {
  return !text.empty() && inet_pton(AF_INET, text.c_str(), out) == 1;
}

// Stops at the first null or after 8 characters, so a full-length name needs no terminator.
std::string Name8(const char* name) {
  std::string s;
  for (int i = 0; i < 8 && name[i] != 0; ++i) s.push_back(name[i]);
  return s;
}

}  // namespace

NetworkSettings ReadNetworkSettings(const std::string& iniPath) {
  NetworkSettings s;
  util::TIniFile ini(iniPath);
  s.group = ini.ReadString("Radar", "Group", s.group);
  const int32_t port = ini.ReadInteger("Radar", "Port", s.port);
  // A port outside 1 to 65535, e.g. 70000, leaves the default in place.
  if (port > 0 && port < 65536) s.port = static_cast<uint16_t>(port);
  s.interfaceAddress = ini.ReadString("Radar", "Interface", "");
  return s;
}

void InitKernel() {
  // Must come before the lock below: NetEnd takes m itself and joins a thread that may be waiting
  // for it. The callbacks set earlier survive, as EndModule is what clears them.
  NetEnd(0);
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  lib.address = lib.mask = 0;
  lib.addressSet = lib.maskSet = false;
  lib.hosts.clear();
  lib.hostSnapshot.clear();
  lib.source.clear();
  lib.interpolation = false;
  lib.channels = 0;
  lib.counters = {};
}

int16_t NetSetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  if (lib.socket >= 0) return kErrState;
  lib.address = uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
  lib.addressSet = true;
  return kOk;
}

int16_t NetSetMask(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  if (lib.socket >= 0) return kErrState;
  lib.mask = uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
  lib.maskSet = true;
  return kOk;
}

// Opens the multicast socket and starts the receive thread. The address and mask must be set
// first, and a second call without NetEnd between gives kErrState. The library fields change once
// every system call that can refuse has succeeded, so those failures leave it closed.
int16_t NetInit(const char* nodeName, const uint8_t* config) {
  if (!nodeName || !config) return kErrArgument;
  // The name must have 1 to 8 characters, with its null within the first 9 bytes.
  if (nodeName[0] == 0 || std::memchr(nodeName, 0, 9) == nullptr) return kErrArgument;
  if (!(config[0] == 1 && config[1] == 0 && config[2] == 0 && config[3] == 0) &&
      !(config[0] == 0 && config[1] == 0 && config[2] == 0 && config[3] == 1))
    return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  if (lib.socket >= 0 || !lib.addressSet || !lib.maskSet) return kErrState;
  const NetworkSettings settings = ReadNetworkSettings(util::ProgramFolder() + "/Platform.ini");
  in_addr group{}, iface{};
  if (!ParseAddress(settings.group, &group) || !IN_MULTICAST(ntohl(group.s_addr))) {
    util::OutputDebugString("radar: [Radar] Group '" + settings.group + "' is not a multicast group");
    return kErrNetwork;
  }
  if (!settings.interfaceAddress.empty()) {
    if (!ParseAddress(settings.interfaceAddress, &iface)) {
      util::OutputDebugString("radar: [Radar] Interface '" + settings.interfaceAddress +
                        "' is not an address");
      return kErrNetwork;
    }
  } else {
    // Without an Interface setting, the address given to NetSetAddress picks the interface that
    // joins the group.
    iface.s_addr = htonl(lib.address);
  }
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return kErrNetwork;
  const int one = 1;
  // Lets other sockets on this machine bind the same group and port.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const int rcvbuf = 8 << 20;
  setsockopt(s, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
  sockaddr_in bindAddr{};
  bindAddr.sin_family = AF_INET;
  bindAddr.sin_port = htons(settings.port);
  bindAddr.sin_addr = group;  // only the group's datagrams
  ip_mreq mreq{};
  mreq.imr_multiaddr = group;
  mreq.imr_interface = iface;
  if (bind(s, reinterpret_cast<sockaddr*>(&bindAddr), sizeof bindAddr) != 0 ||
      setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
    // The message is made before the close, which could change errno.
    util::OutputDebugString("radar: cannot receive " + settings.group + ":" +
                      std::to_string(settings.port) + ": " + std::strerror(errno));
    ::close(s);
    return kErrNetwork;
  }
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    ::close(s);
    return kErrNetwork;
  }
  lib.socket = s;
  lib.wakeFd = wake;
  // Sequence numbers from an earlier session would otherwise turn the pause into lost or
  // out-of-order datagrams.
  lib.hosts.clear();
  lib.receiver = std::thread(Receive, std::ref(lib), s, wake);
  return kOk;
}

int16_t SetCommandCallback(CommandCallback f) {
  if (!f) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  lib.command = f;
  return kOk;
}

int16_t SetCycleCallback(CycleCallback f) {
  if (!f) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  lib.cycle = f;
  return kOk;
}

int16_t SetEchoCallback(EchoCallback f) {
  if (!f) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  lib.echo = f;
  return kOk;
}

int16_t SetServerClientMode(int16_t mode) { return mode == 0 ? kOk : kErrArgument; }

// Switches delivery on. It needs an open network and an echo callback, and gives kErrState without
// either.
int16_t InitModule(const char* zeros, int16_t) {
  if (!zeros) return kErrArgument;
  Library& lib = Lib();
  {
    std::lock_guard<std::mutex> lk(lib.m);
    if (lib.socket < 0) return kErrState;
  }
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  if (!lib.echo) return kErrState;
  lib.delivering = true;
  lib.last = {};
  // Runs with callbackLock held, so the command callback must not set callbacks or call InitModule
  // again.
  if (lib.command) lib.command(0, 1);
  return kOk;
}

int16_t SetEchoSweepTotal(int16_t channels) {
  if (channels != 1) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  lib.channels = channels;
  return kOk;
}

int16_t SetEchoInterpolation(int16_t on) {
  if (on != 0 && on != 1) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  lib.interpolation = on == 1;
  return kOk;
}

// Mode 0 chooses a radar by name, which need not have been heard yet; mode 1 chooses none, and
// Take then passes on no sweeps.
int16_t SetRadarSource(int16_t mode, const char* name, int16_t) {
  Library& lib = Lib();
  std::string chosen;
  if (mode == 0) {
    if (!name || name[0] == 0) return kErrArgument;
    chosen = Name8(name);
  } else if (mode != 1) {
    return kErrArgument;
  }
  {
    std::lock_guard<std::mutex> lk(lib.m);
    if (lib.socket < 0) return kErrState;
    lib.source = chosen;
  }
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  lib.last = {};  // no interpolation across sources
  return kOk;
}

// Lists the hosts heard within kHeardWithinMs, in name order, and keeps the list for
// GetSensorHostName, so indexes stay steady until the next count. With kErrMoreHosts the first
// kMaxHostsListed names are still usable.
int16_t GetSensorHostCount(int16_t* count) {
  if (!count) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  *count = 0;
  if (lib.socket < 0) return kErrState;
  const uint64_t now = NowMs();
  lib.hostSnapshot.clear();
  for (const auto& [name, h] : lib.hosts)
    if (now - h.heardMs <= kHeardWithinMs) lib.hostSnapshot.push_back(name);
  const bool more = lib.hostSnapshot.size() > kMaxHostsListed;
  if (more) lib.hostSnapshot.resize(kMaxHostsListed);
  *count = static_cast<int16_t>(lib.hostSnapshot.size());
  return more ? kErrMoreHosts : kOk;
}

int16_t GetSensorHostName(int16_t index, char* name) {
  if (!name) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  // The buffer must hold 9 bytes. Clearing them all terminates an 8-character name and leaves an
  // empty one for a bad index.
  std::memset(name, 0, 9);
  if (index < 0 || static_cast<size_t>(index) >= lib.hostSnapshot.size()) return kErrArgument;
  std::memcpy(name, lib.hostSnapshot[static_cast<size_t>(index)].data(),
              std::min<size_t>(8, lib.hostSnapshot[static_cast<size_t>(index)].size()));
  return kOk;
}

// Gives 1 when the chosen source was heard recently, otherwise 0; having no source is not an
// error.
int16_t GetConnection(int16_t* count, int16_t) {
  if (!count) return kErrArgument;
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  *count = 0;
  if (lib.socket < 0) return kErrState;
  const auto it = lib.source.empty() ? lib.hosts.end() : lib.hosts.find(lib.source);
  if (it != lib.hosts.end() && NowMs() - it->second.heardMs <= kHeardWithinMs) *count = 1;
  return kOk;
}

int16_t GetTxStandby(int16_t, int16_t* state, int16_t* rangeCode, int16_t* sweeps,
                     int16_t* samples) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  const auto it = lib.source.empty() ? lib.hosts.end() : lib.hosts.find(lib.source);
  // Judged by the time of the last status, not of the last datagram, so a host that sends just
  // sweeps can count as connected in GetConnection and still give kErrState here.
  if (lib.socket < 0 || it == lib.hosts.end() || !it->second.haveStatus ||
      NowMs() - it->second.statusMs > kHeardWithinMs)
    return kErrState;
  const StatusBody& s = it->second.status;
  if (state) *state = s.transmitState;
  if (rangeCode) *rangeCode = s.rangeCode;
  if (sweeps) *sweeps = static_cast<int16_t>(s.sweepsPerTurn);
  if (samples) *samples = static_cast<int16_t>(s.samples);
  return kOk;
}

// Once this returns, no callback runs until an echo callback is set and InitModule called again.
// The receive thread goes on and keeps the hosts up to date.
void EndModule(int16_t) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> cl(lib.callbackLock);  // waits for a running callback
  lib.delivering = false;
  lib.echo = nullptr;
  lib.command = nullptr;
  lib.cycle = nullptr;
  lib.last = {};
}

// Stops the receive thread and closes the network. A repeated call finds no thread and no
// descriptors and does no harm.
void NetEnd(int16_t) {
  Library& lib = Lib();
  std::thread t;
  int s, wake;
  {
    std::lock_guard<std::mutex> lk(lib.m);
    s = lib.socket;
    wake = lib.wakeFd;
    // The thread is moved out and joined after m is released, because it may need m to finish its
    // current datagram.
    t = std::move(lib.receiver);
    lib.socket = lib.wakeFd = -1;
    lib.source.clear();
  }
  if (wake >= 0) {
    const uint64_t one = 1;
    // Nothing reads the eventfd, so it stays readable and the stop is seen even if the thread is
    // not yet in poll.
    [[maybe_unused]] auto n = ::write(wake, &one, sizeof one);
  }
  if (t.joinable()) t.join();
  // Closed after the join, so the thread cannot poll a descriptor number that has been reused.
  if (s >= 0) ::close(s);
  if (wake >= 0) ::close(wake);
  std::lock_guard<std::mutex> cl(lib.callbackLock);
  lib.delivering = false;
}

Counters GetCounters() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lk(lib.m);
  return lib.counters;
}

}  // namespace kovren::radar
