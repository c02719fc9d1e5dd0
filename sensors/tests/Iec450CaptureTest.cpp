// UDP frames, the capture library binding and the capture thread: its ring,
// its runs over replayed capture files written here with libpcap, its
// failure reports and window messages, and (as root) a live capture on the
// loopback adapter with a capture file that tshark reads back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pcap/pcap.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"
#include "sensors/CaptureLibrary.h"
#include "sensors/CaptureLibrary_p.h"
#include "sensors/CaptureOwner.h"
#include "sensors/TPCapReceiveThread.h"
#include "sensors/UdpFrame.h"
#include "sensors/tests/Iec450TestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/Pump.h"

namespace kovren::iec450 {
namespace {

namespace fs = std::filesystem;
using testing::Datagram;
using testing::Tagged;
using testing::UdpFrame;
using Frame = std::vector<uint8_t>;

constexpr uint32_t kNavGroup = 0xEFC00004;  // 239.192.0.4
const char* const kNavFilter = "ip and udp and ( ( dst port 60004 and dst host 239.192.0.4 ) )";

Frame NavFrame(const std::string& line) { return UdpFrame(Datagram({line}), 60004, kNavGroup); }

// The frame with the IP fragment field set (`field` = flags and offset).
Frame Fragmented(Frame f, uint16_t field) {
  f[20] = static_cast<uint8_t>(field >> 8);
  f[21] = static_cast<uint8_t>(field);
  return f;
}

TEST(UdpFrames, ValidFrame) {
  const std::string payload = Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,A")});
  const Frame f = UdpFrame(payload, 60004, kNavGroup);
  const UdpFrameInfo info = ParseUdpFrame(f.data(), f.size());
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.port, 60004u);
  EXPECT_EQ(info.payloadOffset, 42u);
  EXPECT_EQ(info.payloadLength, payload.size());
  EXPECT_FALSE(info.noChecksum);
  EXPECT_FALSE(info.checksumError);
  EXPECT_TRUE(IsUdpChecksumValid(f.data(), f.size()));
}

TEST(UdpFrames, ChecksumAndPadding) {
  // Odd payload lengths pad the last byte for the sum.
  for (size_t n : {0u, 1u, 7u, 8u, 101u}) {
    const Frame f = UdpFrame(std::string(n, 'q'), 60001);
    EXPECT_TRUE(IsUdpChecksumValid(f.data(), f.size())) << n;
  }
  Frame f = UdpFrame("UdPbC", 60001);
  f.back() ^= 1;
  UdpFrameInfo info = ParseUdpFrame(f.data(), f.size());
  EXPECT_TRUE(info.valid);
  EXPECT_TRUE(info.checksumError);
  // No checksum (field 0) is flagged apart from a wrong one.
  const Frame none = UdpFrame("UdPbC", 60001, kNavGroup, false);
  info = ParseUdpFrame(none.data(), none.size());
  EXPECT_TRUE(info.noChecksum);
  EXPECT_FALSE(info.checksumError);
  // Ethernet padding after the datagram is not payload.
  Frame padded = UdpFrame("x", 60001);
  padded.resize(60, 0);
  info = ParseUdpFrame(padded.data(), padded.size());
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.payloadLength, 1u);
  EXPECT_FALSE(info.checksumError);
}

TEST(UdpFrames, MalformedFramesHaveNoPayload) {
  const Frame good = NavFrame("x");
  struct Case {
    const char* why;
    std::function<void(Frame&)> spoil;
    bool hasPort;
  };
  const std::vector<Case> cases = {
      {"ARP", [](Frame& f) { f[13] = 0x06; }, false},
      {"IPv6 version", [](Frame& f) { f[14] = 0x65; }, false},
      {"IHL 4", [](Frame& f) { f[14] = 0x44; }, false},
      {"IHL past the frame", [](Frame& f) { f[14] = 0x4F; f.resize(60); }, false},
      {"TCP", [](Frame& f) { f[23] = 6; }, false},
      {"first fragment", [](Frame& f) { f = Fragmented(f, 0x2000); }, true},
      {"later fragment", [](Frame& f) { f = Fragmented(f, 0x00B9); }, false},
      {"UDP length 7", [](Frame& f) { f[38] = 0; f[39] = 7; }, true},
      {"UDP length past the IP datagram", [](Frame& f) { f[38] = 0x05; f[39] = 0xDC; }, true},
      {"IP total past the frame", [](Frame& f) { f[16] = 0x05; f[17] = 0xDC; }, true},
      {"IP total below header and UDP header", [](Frame& f) { f[16] = 0; f[17] = 27; }, true},
      {"frame cut inside the UDP header", [](Frame& f) { f.resize(40); }, false},
      {"frame cut inside the IP header", [](Frame& f) { f.resize(20); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Frame f = good;
    c.spoil(f);
    const UdpFrameInfo info = ParseUdpFrame(f.data(), f.size());
    EXPECT_FALSE(info.valid);
    EXPECT_EQ(info.payloadLength, 0u);
    EXPECT_EQ(info.port, c.hasPort ? 60004u : 0u);
    EXPECT_FALSE(IsUdpChecksumValid(f.data(), f.size()));
  }
  EXPECT_FALSE(ParseUdpFrame(nullptr, 100).valid);
}

// The capture thread's main-thread side: a message window recording what
// arrives, and the owner of kind 0 recording the hand-overs.
class CaptureTest : public ::testing::Test, public TCaptureOwner {
 protected:
  void SetUp() override {
    ResetCaptureLibraryForTest();
    ASSERT_TRUE(BindCaptureLibrary());
    window_ = win::CreateMessageWindow([this](win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
      messages.push_back(msg);
      return 0;
    });
    SetCaptureOwner(OWNER_NETWORK_INPUT, this);
    char folder[] = "/tmp/kovren-capture-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    thread.reset();  // waits for the thread while serving its hand-overs
    SetCaptureOwner(OWNER_NETWORK_INPUT, nullptr);
    win::DestroyWindow(window_);
    util::MainThread::Drain();
    SetCaptureApiSourceForTest(nullptr);
    ResetCaptureLibraryForTest();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  void CaptureStatus(const std::string& text, bool log) override { statuses.push_back({text, log}); }
  void CaptureFailed() override { ++failures; }

  void MakeThread(int32_t kind = OWNER_NETWORK_INPUT) { thread = TPCapReceiveThread::Create(window_, kind); }

  // Serves the main thread's queue until `done` holds; false after 30 s.
  static bool WaitUntil(const std::function<bool()>& done) { return kovren::testing::PumpUntil(done, 30000); }
  size_t Count(win::UINT msg) const { return std::count(messages.begin(), messages.end(), msg); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Writes `frames` as a capture file (Ethernet link type). `wireLength`
  // overrides a frame's original length to show a short capture.
  void WriteCaptureFile(const std::string& path, const std::vector<Frame>& frames,
                        const std::vector<uint32_t>& wireLength = {}) {
    pcap_t* dead = pcap_open_dead(DLT_EN10MB, 65536);
    ASSERT_NE(dead, nullptr);
    pcap_dumper_t* dump = pcap_dump_open(dead, path.c_str());
    ASSERT_NE(dump, nullptr) << pcap_geterr(dead);
    for (size_t i = 0; i < frames.size(); ++i) {
      pcap_pkthdr h{};
      gettimeofday(&h.ts, nullptr);
      h.caplen = static_cast<bpf_u_int32>(frames[i].size());
      h.len = i < wireLength.size() && wireLength[i] ? wireLength[i] : h.caplen;
      pcap_dump(reinterpret_cast<u_char*>(dump), &h, frames[i].data());
    }
    pcap_dump_close(dump);
    pcap_close(dead);
  }

  std::vector<pcap_packet> TakeAll(int32_t* lost = nullptr) {
    std::vector<pcap_packet> out;
    auto p = std::make_unique<pcap_packet>();
    int32_t l = 0;
    while (thread->TakePacket(p.get(), l)) {
      out.push_back(*p);
      if (lost) *lost += l;
    }
    return out;
  }

  struct Status {
    std::string text;
    bool log;
  };
  std::vector<win::UINT> messages;
  std::vector<Status> statuses;
  int failures = 0;
  std::unique_ptr<TPCapReceiveThread> thread;

 private:
  win::HWND window_ = 0;
  std::string folder_;
};

TEST_F(CaptureTest, RingHolds8191Frames) {
  MakeThread();
  const Frame f = NavFrame("x");
  for (int i = 0; i < kPacketRingSlots - 1; ++i) thread->PutPacket(f.data(), static_cast<uint32_t>(f.size()));
  thread->PutPacket(f.data(), static_cast<uint32_t>(f.size()));
  thread->PutPacket(f.data(), static_cast<uint32_t>(f.size()));
  auto p = std::make_unique<pcap_packet>();
  int32_t lost = -1;
  ASSERT_TRUE(thread->TakePacket(p.get(), lost));
  EXPECT_EQ(lost, 2);
  EXPECT_EQ(p->next, nullptr);
  EXPECT_EQ(p->length, f.size());
  EXPECT_EQ(p->port, 60004u);
  ASSERT_TRUE(thread->TakePacket(p.get(), lost));
  EXPECT_EQ(lost, 0);  // handed out once
  int32_t rest = 0;
  EXPECT_EQ(TakeAll(&rest).size(), static_cast<size_t>(kPacketRingSlots - 3));
  EXPECT_FALSE(thread->TakePacket(p.get(), lost));
  EXPECT_FALSE(thread->TakePacket(nullptr, lost));
}

// The ring starts again at its first slot whenever it runs empty: frames
// keep their order and none is lost or repeated across those restarts,
// across the wrap at the ring's end and while it is nearly full.
TEST_F(CaptureTest, FramesKeepTheirOrderAcrossEmptyingAndWrapping) {
  MakeThread();
  auto number = [](const pcap_packet& p) {
    const std::string payload(reinterpret_cast<const char*>(p.frame) + p.payloadOffset, p.payloadLength);
    const size_t at = payload.find("$GPTXT,");
    return at == std::string::npos ? -1 : std::stoi(payload.substr(at + 7));
  };
  int put = 0, taken = 0;
  auto p = std::make_unique<pcap_packet>();
  int32_t lost = 0;
  auto putOne = [&] {
    std::string line = "$GPTXT,";
    line += std::to_string(put++);
    const Frame f = NavFrame(line);
    thread->PutPacket(f.data(), static_cast<uint32_t>(f.size()));
  };
  auto takeOne = [&] {
    ASSERT_TRUE(thread->TakePacket(p.get(), lost));
    ASSERT_EQ(lost, 0);
    ASSERT_EQ(number(*p), taken) << "frame " << taken;
    ++taken;
  };
  // Short bursts, each taken whole (the ring empties every time), then
  // bursts taken all but one (it never empties and goes round its end).
  for (int burst = 1; burst < 400; ++burst) {
    for (int i = 0; i < burst % 7 + 1; ++i) putOne();
    while (taken < put) takeOne();
  }
  for (int burst = 0; burst < 3000; ++burst) {
    for (int i = 0; i < 5; ++i) putOne();
    while (taken < put - 1) takeOne();
  }
  // Nearly full: 8190 held beside the one left over, then all taken.
  while (put - taken < kPacketRingSlots - 1) putOne();
  const Frame extra = NavFrame("$GPTXT,-1");
  thread->PutPacket(extra.data(), static_cast<uint32_t>(extra.size()));  // no room: counted lost
  ASSERT_TRUE(thread->TakePacket(p.get(), lost));
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(number(*p), taken++);
  while (taken < put) takeOne();
  EXPECT_FALSE(thread->TakePacket(p.get(), lost));
  // Empty again: the next frame is the one that comes out.
  putOne();
  takeOne();
}

TEST_F(CaptureTest, FrameSizesAndFlags) {
  MakeThread();
  Frame longest = UdpFrame(std::string(kMaxFrameLength - 42, 'a'), 60004, kNavGroup);
  ASSERT_EQ(longest.size(), kMaxFrameLength);
  thread->PutPacket(longest.data(), kMaxFrameLength);
  Frame tooLong = UdpFrame(std::string(kMaxFrameLength - 41, 'a'), 60004, kNavGroup);
  thread->PutPacket(tooLong.data(), static_cast<uint32_t>(tooLong.size()));  // skipped, not counted
  thread->PutPacket(nullptr, 10);
  thread->PutPacket(longest.data(), 0);
  const Frame none = UdpFrame("UdPbC", 60004, kNavGroup, false);
  thread->PutPacket(none.data(), static_cast<uint32_t>(none.size()));
  Frame bad = NavFrame("x");
  bad.back() ^= 0x40;
  thread->PutPacket(bad.data(), static_cast<uint32_t>(bad.size()));
  const Frame fragment = Fragmented(NavFrame("x"), 0x00B9);
  thread->PutPacket(fragment.data(), static_cast<uint32_t>(fragment.size()));

  int32_t lost = 0;
  const auto packets = TakeAll(&lost);
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(packets[0].length, kMaxFrameLength);
  EXPECT_EQ(packets[0].frame[kMaxFrameLength], 0);
  EXPECT_EQ(packets[0].payloadOffset, 42u);
  EXPECT_TRUE(packets[1].noChecksum);
  EXPECT_FALSE(packets[1].checksumError);
  EXPECT_TRUE(packets[2].checksumError);
  EXPECT_TRUE(packets[3].malformed);
  EXPECT_EQ(packets[3].payloadLength, 0u);
  EXPECT_EQ(packets[3].payloadOffset, packets[3].length);
}

TEST_F(CaptureTest, ReplayedFileFillsTheRingAndPostsItsMessages) {
  const std::string good1 = Tagged("s:GP0001,n:1", "$GPTXT,01,01,,ONE");
  const std::string good2 = Tagged("s:GP0001,n:2", "$GPTXT,01,01,,TWO");
  Frame badSum = NavFrame(good2);
  badSum[50] ^= 0x01;
  const Frame tcp = [&] {
    Frame f = NavFrame(good1);
    f[23] = 6;
    return f;
  }();
  const std::vector<Frame> frames = {
      NavFrame(good1),
      UdpFrame(Datagram({good1}), 60005, 0xEFC00005),  // another group: filtered out
      badSum,
      tcp,                                        // not UDP: filtered out
      Fragmented(NavFrame(good1), 0x2000),        // first fragment: passes the filter, malformed
      Fragmented(NavFrame(good1), 0x00B9),        // later fragment: no ports, filtered out
      UdpFrame(std::string(1500, 'x'), 60004, kNavGroup),  // longer than 1460: skipped
      NavFrame(good2),                            // captured short below
      NavFrame(good2),
  };
  const std::string file = Path("replay.pcap");
  WriteCaptureFile(file, frames, {0, 0, 0, 0, 0, 0, 0, 2000, 0});

  MakeThread();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", kNavFilter, CAP_REPLAY, file));
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_CLOSED) == 1; }));
  EXPECT_EQ(messages.front(), WM_CAP_OPENED);
  EXPECT_EQ(messages.back(), WM_CAP_CLOSED);
  EXPECT_EQ(Count(WM_CAP_PACKET), 4u);
  EXPECT_EQ(Count(WM_CAP_LOGGING), 0u);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(thread->Capturing());

  const auto packets = TakeAll();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_FALSE(packets[0].checksumError);
  EXPECT_FALSE(packets[0].malformed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].frame + packets[0].payloadOffset),
                        packets[0].payloadLength),
            Datagram({good1}));
  EXPECT_TRUE(packets[1].checksumError);
  EXPECT_TRUE(packets[2].malformed);
  EXPECT_EQ(packets[2].port, 60004u);
  EXPECT_FALSE(packets[3].malformed);
}

TEST_F(CaptureTest, ReplayBeyondTheRingCountsLostFrames) {
  std::vector<Frame> frames(kPacketRingSlots + 9, NavFrame("x"));
  const std::string file = Path("big.pcap");
  WriteCaptureFile(file, frames);
  MakeThread();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", kNavFilter, CAP_REPLAY, file));
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_CLOSED) == 1; }));
  int32_t lost = 0;
  EXPECT_EQ(TakeAll(&lost).size(), static_cast<size_t>(kPacketRingSlots - 1));
  EXPECT_EQ(lost, 10);
  EXPECT_EQ(Count(WM_CAP_PACKET), frames.size());  // lost frames are announced too
}

struct FailureCase {
  const char* why;
  std::string address, filter;
  int32_t mode;
  std::string file;  // relative to the test folder; "" none
  std::string text;
  bool logged;
};

TEST_F(CaptureTest, FailuresAreReportedToTheOwner) {
  const std::string replay = "ok.pcap";
  const std::vector<FailureCase> cases = {
      {"no address", "", kNavFilter, CAP_REPLAY, replay, "Error VQE-RECV-103: No connection IP address specified", true},
      {"no adapter", "203.0.113.77", kNavFilter, CAP_REPLAY, replay,
       "Error VQE-RECV-104: No netword device found for IP 203.0.113.77", true},
      {"missing file", "127.0.0.1", kNavFilter, CAP_REPLAY, "missing.pcap",
       "Error VQE-RECV-114: Unable to open pcap file: ", true},
      {"no filter", "127.0.0.1", "", CAP_REPLAY, replay, "Error VQE-RECV-107: No packet filter specified.", true},
      {"bad filter", "127.0.0.1", "ip and and", CAP_REPLAY, replay, "Error VQE-RECV-108: Packet filter syntax error.",
       true},
  };
  WriteCaptureFile(Path(replay), {NavFrame("x")});
  MakeThread();
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.why);
    statuses.clear();
    messages.clear();
    failures = 0;
    ASSERT_TRUE(thread->StartCapture(c.address, c.filter, c.mode, Path(c.file)));
    ASSERT_TRUE(WaitUntil([&] { return failures == 1; }));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].text.rfind(c.text, 0), 0u) << statuses[0].text;
    EXPECT_EQ(statuses[0].log, c.logged);
    // A run that fails before its loop posts neither OPENED nor CLOSED.
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(CaptureTest, PartialBindingReportsTheMissingLibrary) {
  PcapApi partial = BoundCaptureApi();
  partial.open_offline = nullptr;
  SetCaptureApiSourceForTest(&partial);
  EXPECT_FALSE(BindCaptureLibrary(true));
  EXPECT_FALSE(IsCaptureLibraryBound());
  EXPECT_EQ(FirstAdapterAddress(), "0.0.0.0");
  EXPECT_EQ(FindAdapterByAddress("127.0.0.1"), "");
  MakeThread();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", kNavFilter, CAP_REPLAY, Path("x.pcap")));
  ASSERT_TRUE(WaitUntil([&] { return failures == 1; }));
  EXPECT_EQ(statuses.at(0).text, "Error VQE-RECV-112: WinPCap is not installed");
}

TEST_F(CaptureTest, BindingIsCountedPerOwner) {
  // SetUp bound once.
  ASSERT_TRUE(BindCaptureLibrary());
  EXPECT_TRUE(ReleaseCaptureLibrary());
  EXPECT_TRUE(IsCaptureLibraryBound());  // the first owner still holds it
  EXPECT_TRUE(ReleaseCaptureLibrary());
  EXPECT_FALSE(IsCaptureLibraryBound());
}

TEST_F(CaptureTest, Adapters) {
  EXPECT_EQ(FindAdapterByAddress(""), "");
  EXPECT_FALSE(FindAdapterByAddress("127.0.0.1").empty());
  const auto all = ListAdapterAddresses();
  EXPECT_NE(std::find(all.begin(), all.end(), "127.0.0.1"), all.end());
  EXPECT_EQ(FirstAdapterAddress(), all.front());
}

TEST_F(CaptureTest, OwnerOfAnotherKindGetsNothing) {
  MakeThread(OWNER_ROUTE_TRANSFER);
  util::MainThread::Drain();
  ASSERT_TRUE(thread->StartCapture("", kNavFilter, CAP_LIVE, ""));
  // The hand-over ran (the thread goes on waiting) but found no owner of
  // its kind: nothing reached the network input's owner. The capture
  // thread waits on the main thread's queue with its report.
  ASSERT_TRUE(kovren::testing::WaitUntil([] { return util::MainThread::Pending() > 0; }, std::chrono::seconds(30)));
  util::MainThread::Drain();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(statuses.empty());
  SetCaptureOwner(OWNER_ROUTE_TRANSFER, this);
  ASSERT_TRUE(thread->StartCapture("", kNavFilter, CAP_LIVE, ""));
  ASSERT_TRUE(WaitUntil([&] { return failures == 1; }));
  SetCaptureOwner(OWNER_ROUTE_TRANSFER, nullptr);
}

TEST_F(CaptureTest, StopWhileWaitingDoesNotStopTheNextRun) {
  const std::string file = Path("one.pcap");
  WriteCaptureFile(file, {NavFrame("x")});
  MakeThread();
  thread->StopCapture();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", kNavFilter, CAP_REPLAY, file));
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_CLOSED) == 1; }));
  EXPECT_EQ(Count(WM_CAP_PACKET), 1u);
}

// --- live capture on the loopback adapter (needs CAP_NET_RAW) ---

bool CanCaptureLive() {
  char error[PCAP_ERRBUF_SIZE] = {};
  pcap_t* p = pcap_create("lo", error);
  if (!p) return false;
  const bool ok = pcap_activate(p) >= 0;
  pcap_close(p);
  return ok;
}

void SendUdp(uint16_t port, const std::string& payload) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::sendto(s, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(payload.size()));
  ::close(s);
}

// The live tests' loopback port: one of this test's own, so that other
// tests' datagrams never match the filter.
uint16_t LoopPort() {
  static const uint16_t port = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
  return port;
}
std::string LoopFilter() {
  return "ip and udp and ( ( dst port " + std::to_string(LoopPort()) + " and dst host 127.0.0.1 ) )";
}

TEST_F(CaptureTest, LiveLoopbackCaptureWithCaptureFile) {
  if (!CanCaptureLive()) GTEST_SKIP() << "live capture needs CAP_NET_RAW";
  ASSERT_NE(LoopPort(), 0);
  const std::string file = Path("live.pcap");
  MakeThread();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", LoopFilter(), CAP_LIVE_LOG, file));
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_LOGGING) == 1; }));
  EXPECT_EQ(messages.at(0), WM_CAP_OPENED);
  // A quiet input announces its first read time-out once: not again over
  // the next few read time-outs (100 ms each).
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_TIMEOUT) == 1; }));
  EXPECT_TRUE(kovren::testing::StaysTrue(
      [&] {
        util::MainThread::Drain();
        return Count(WM_CAP_TIMEOUT) == 1;
      },
      std::chrono::milliseconds(350)));

  const std::string payload = Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,LIVE")});
  constexpr int kSent = 5;
  for (int i = 0; i < kSent; ++i) SendUdp(LoopPort(), payload);
  const uint16_t other = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
  if (other != LoopPort()) SendUdp(other, payload);  // not in the filter
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_PACKET) == kSent; }));
  const auto packets = TakeAll();
  ASSERT_EQ(packets.size(), static_cast<size_t>(kSent));
  EXPECT_EQ(packets[0].port, LoopPort());
  // (The loopback adapter may leave UDP checksums to an offload that never
  // happens, so the flag is not looked at here.)
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].frame + packets[0].payloadOffset),
                        packets[0].payloadLength),
            payload);

  // A new start while capturing ends this run and opens the next at once.
  messages.clear();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", LoopFilter(), CAP_LIVE, ""));
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_OPENED) == 1; }));
  const auto closed = std::find(messages.begin(), messages.end(), WM_CAP_CLOSED);
  const auto opened = std::find(messages.begin(), messages.end(), WM_CAP_OPENED);
  EXPECT_LT(closed - messages.begin(), opened - messages.begin());
  thread->StopCapture();
  ASSERT_TRUE(WaitUntil([&] { return Count(WM_CAP_CLOSED) == 2; }));
  EXPECT_TRUE(statuses.empty());

  // The capture file holds every captured frame and opens in tshark.
  if (::system("command -v tshark >/dev/null 2>&1") != 0) GTEST_SKIP() << "tshark is not installed";
  const std::string command = "tshark -r '" + file + "' 2>/dev/null | wc -l";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int frames = -1;
  ASSERT_EQ(std::fscanf(pipe, "%d", &frames), 1);
  ::pclose(pipe);
  EXPECT_EQ(frames, kSent);
}

TEST_F(CaptureTest, UnwritableCaptureFileIsAFailureNotLogged) {
  if (!CanCaptureLive()) GTEST_SKIP() << "live capture needs CAP_NET_RAW";
  MakeThread();
  ASSERT_TRUE(thread->StartCapture("127.0.0.1", LoopFilter(), CAP_LIVE_LOG, Path("no/such/folder/x.pcap")));
  ASSERT_TRUE(WaitUntil([&] { return failures == 1; }));
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].text.rfind("Error VQE-RECV-111: Error opening pcap file (", 0), 0u);
  EXPECT_FALSE(statuses[0].log);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace kovren::iec450
