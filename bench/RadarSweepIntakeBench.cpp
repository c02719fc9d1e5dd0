// bench-deps: platform_radar platform_util
// Sweeps through the radar library: datagrams of 1024 samples multicast on
// loopback, received, checked and handed to the echo callback. Goal: ten
// times a 24 rpm radar of 4096 sweeps a turn, 16,000 sweeps a second. The
// anchor receives the same datagrams on a bare UDP socket (recvmmsg).
// Sending is part of both figures.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/radar/RadarLibrary.h"
#include "platform/radar/RadarProtocol.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/Ports.h"

namespace {

using namespace kovren;

constexpr int kBatch = 2048;
// A loopback port that was free, so that runs side by side (and the tests)
// do not hear each other on the group.
const uint16_t kPort = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
std::atomic<uint64_t> gDelivered{0};

int16_t Echo(uint32_t, uint16_t, const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
             uint16_t) {
  gDelivered.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

struct Sender {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  uint32_t sequence = 1;
  std::vector<uint8_t> samples = std::vector<uint8_t>(1024, 200);
  Sender() {
    in_addr lo{};
    inet_pton(AF_INET, "127.0.0.1", &lo);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    inet_pton(AF_INET, "239.255.31.3", &to.sin_addr);
  }
  ~Sender() { ::close(fd); }
  // Sends n sweeps of one turn (every second angle step), paced so that
  // the receiver's buffer is never the limit.
  void Send(int n, const std::function<uint64_t()>& received, uint64_t base) {
    for (int i = 0; i < n; ++i) {
      const auto d = radar::EncodeSweep(sequence++, "RADAR", static_cast<uint16_t>((i * 2) % 8192),
                                        0, 11, 496, samples);
      ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      while (i - static_cast<int64_t>(received() - base) > 64) std::this_thread::yield();
    }
  }
};

bool WaitFor(const std::function<uint64_t()>& received, uint64_t target) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (received() < target)
    if (std::chrono::steady_clock::now() > end) return false;
  return true;
}

void BM_SweepIntakeThroughTheLibrary(benchmark::State& state) {
  if (kPort == 0) {
    state.SkipWithError("no free loopback port");
    return;
  }
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("radar-intake-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  (void)util::WriteFileAtomic(folder + "/Platform.ini", "[Radar]\r\nGroup=239.255.31.3\r\nPort=" +
                                                           std::to_string(kPort) +
                                                           "\r\nInterface=127.0.0.1\r\n");
  util::SetProgramFolder(folder);
  radar::InitKernel();
  radar::NetSetAddress(127, 0, 0, 1);
  radar::NetSetMask(255, 0, 0, 0);
  const char node[9] = "KOVRN001";
  uint8_t config[128] = {1};
  if (radar::NetInit(node, config) != radar::kOk) {
    state.SkipWithError("no radar network on loopback");
    return;
  }
  radar::SetEchoCallback(Echo);
  const char zeros[9] = {};
  radar::InitModule(zeros, 0);
  radar::SetEchoInterpolation(0);  // one callback a sweep
  radar::SetRadarSource(0, "RADAR", 0);
  Sender sender;
  auto received = [] { return gDelivered.load(); };
  uint64_t total = 0;
  for (auto _ : state) {
    const uint64_t base = gDelivered.load();
    sender.Send(kBatch, received, base);
    if (!WaitFor(received, base + kBatch)) state.SkipWithError("sweeps lost");
    total += kBatch;
  }
  state.SetItemsProcessed(static_cast<int64_t>(total));
  state.counters["lost"] = static_cast<double>(radar::GetCounters().lost);
  radar::EndModule(0);
  radar::NetEnd(0);
  util::SetProgramFolder("");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SweepIntakeThroughTheLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareUdpReceive(benchmark::State& state) {
  if (kPort == 0) {
    state.SkipWithError("no free loopback port");
    return;
  }
  const int rx = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int one = 1;
  setsockopt(rx, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const int rcvbuf = 8 << 20;  // as the library asks for
  setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
  const timeval wait{0, 100000};  // the reader looks at its stop flag
  setsockopt(rx, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in bindAddr{};
  bindAddr.sin_family = AF_INET;
  bindAddr.sin_port = htons(kPort);
  inet_pton(AF_INET, "239.255.31.3", &bindAddr.sin_addr);
  ip_mreq mreq{};
  mreq.imr_multiaddr = bindAddr.sin_addr;
  inet_pton(AF_INET, "127.0.0.1", &mreq.imr_interface);
  if (bind(rx, reinterpret_cast<sockaddr*>(&bindAddr), sizeof bindAddr) != 0 ||
      setsockopt(rx, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
    state.SkipWithError("no multicast on loopback");
    return;
  }
  std::atomic<uint64_t> count{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::vector<std::array<uint8_t, 2048>> bufs(32);
    std::vector<mmsghdr> msgs(32);
    std::vector<iovec> iovs(32);
    while (!stop) {
      for (int i = 0; i < 32; ++i) {
        iovs[i] = {bufs[i].data(), bufs[i].size()};
        msgs[i] = {};
        msgs[i].msg_hdr.msg_iov = &iovs[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      const int n = recvmmsg(rx, msgs.data(), 32, MSG_WAITFORONE, nullptr);
      if (n > 0) count += static_cast<uint64_t>(n);
    }
  });
  Sender sender;
  auto received = [&] { return count.load(); };
  uint64_t total = 0;
  for (auto _ : state) {
    const uint64_t base = count.load();
    sender.Send(kBatch, received, base);
    if (!WaitFor(received, base + kBatch)) state.SkipWithError("datagrams lost");
    total += kBatch;
  }
  state.SetItemsProcessed(static_cast<int64_t>(total));
  stop = true;
  reader.join();
  ::close(rx);
}
BENCHMARK(BM_BareUdpReceive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
