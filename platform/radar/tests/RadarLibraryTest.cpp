// The radar library against datagrams sent on loopback: the hosts heard,
// the chosen source, its transmit state, sweeps with interpolation, the
// sequence numbers, refusals and the end calls. RadarSource as the sender
// in the last test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/radar/RadarLibrary.h"
#include "platform/radar/RadarProtocol.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/RadarSourceProcess.h"
#include "testsupport/TempFolder.h"

using namespace kovren;
using namespace kovren::radar;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kovren::testing::WaitUntil;

namespace {

// Guards gAngles: the library calls Echo on a thread of its own while the test thread reads the
// list. Reading it without the lock would be a data race.
std::mutex gSeenLock;
std::vector<uint16_t> gAngles;
std::atomic<int> gCycles{0};
// True from the entry of Echo until just before it returns. Together with gSlowCallbackMs it lets
// a test catch a callback while it runs.
std::atomic<bool> gInCallback{false};
std::atomic<int> gSlowCallbackMs{0};

// Records an angle only for a call that brings samples, so the length of gAngles is the number of
// such calls.
int16_t Echo(uint32_t, uint16_t, const uint8_t* samples, uint16_t count, uint16_t, uint16_t,
             uint16_t angle, uint16_t, uint16_t) {
  gInCallback = true;
  // Sleeps before taking gSeenLock, so a test can still read gAngles while a slow callback runs.
  if (gSlowCallbackMs) std::this_thread::sleep_for(std::chrono::milliseconds(gSlowCallbackMs));
  {
    std::lock_guard<std::mutex> lk(gSeenLock);
    if (samples && count) gAngles.push_back(angle);
  }
  gInCallback = false;
  return 0;
}
int32_t Command(int32_t, int32_t v) { return v - 1; }
void Cycle() { ++gCycles; }

class RadarLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    // A port of this test's own on the group, so tests running side by
    // side do not hear each other.
    port_ = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_NE(port_, 0);
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Platform.ini",
                                      "[Radar]\r\nGroup=239.255.31.3\r\nPort=" +
                                          std::to_string(port_) + "\r\nInterface=127.0.0.1\r\n")
                    .ok());
    util::SetProgramFolder(folder_.str());
    {
      // The globals outlive the fixture object, so what an earlier test recorded has to go before
      // this one counts calls.
      std::lock_guard<std::mutex> lk(gSeenLock);
      gAngles.clear();
    }
    gCycles = 0;
    sender_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    in_addr lo{};
    inet_pton(AF_INET, "127.0.0.1", &lo);
    // Multicast leaves by the interface named here, not by the one the routing table would pick.
    // It must match the Interface line of the ini above, as the group and port in to_ must match
    // its other lines, or the library hears nothing.
    setsockopt(sender_, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port_);
    inet_pton(AF_INET, "239.255.31.3", &to_.sin_addr);
  }
  // Also runs when SetUp stopped at a failed assertion; sender_ may then still be -1 and close
  // just returns an error. After a test that has ended the module and the network itself, both end
  // calls run a second time here.
  void TearDown() override {
    EndModule(0);
    NetEnd(0);
    ::close(sender_);
    util::SetProgramFolder("");
  }
  // The start calls in the overlay's order, with the source `name`.
  void Open(const char* name, bool interpolation = true) {
    // The order matters: NetInit is refused before an address is set, and InitModule before the
    // network is open and an echo callback is set.
    InitKernel();
    ASSERT_EQ(NetSetAddress(127, 0, 0, 1), kOk);
    ASSERT_EQ(NetSetMask(255, 0, 0, 0), kOk);
    // Eight characters and the terminating zero fill the array exactly. NetInit refuses a name
    // without a zero in its nine bytes, and a config that starts with 2 instead of 1.
    char node[9] = "KOVRN001";
    uint8_t config[128] = {1};
    ASSERT_EQ(NetInit(node, config), kOk);
    ASSERT_EQ(SetCommandCallback(Command), kOk);
    ASSERT_EQ(SetCycleCallback(Cycle), kOk);
    ASSERT_EQ(SetEchoCallback(Echo), kOk);
    ASSERT_EQ(SetServerClientMode(0), kOk);
    char zeros[9] = {};
    ASSERT_EQ(InitModule(zeros, 0), kOk);
    ASSERT_EQ(SetEchoSweepTotal(1), kOk);
    ASSERT_EQ(SetEchoInterpolation(interpolation ? 1 : 0), kOk);
    // Source 1 may have an empty name; for source 0 an empty name is refused as a bad argument.
    ASSERT_EQ(SetRadarSource(1, "", 0), kOk);
    ASSERT_EQ(SetRadarSource(0, name, 0), kOk);
  }
  // The result of sendto is not looked at; a datagram that does not arrive shows up as a WaitUntil
  // that runs out.
  void Send(const std::vector<uint8_t>& d) {
    ::sendto(sender_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
  }
  size_t AnglesSeen() {
    std::lock_guard<std::mutex> lk(gSeenLock);
    return gAngles.size();
  }

  kovren::testing::TempFolder folder_{"radar-lib"};
  uint16_t port_ = 0;
  int sender_ = -1;
  sockaddr_in to_{};
  // The number of the next datagram. A sweep whose number is not above the last one from its
  // source is dropped, so tests take seq_++ for each datagram of the chosen source.
  uint32_t seq_ = 1;
};

}  // namespace

// Walks through the library's states in order: no address, network closed, network open, no echo
// callback. Each refusal is checked before the step that would lift it, so these lines cannot be
// rearranged freely.
TEST_F(RadarLibraryTest, CallsOutOfOrderOrWithBadArgumentsAreRefused) {
  InitKernel();
  // Starts at 5 so the check below shows that even the refused call writes a 0.
  int16_t count = 5;
  EXPECT_EQ(GetSensorHostCount(&count), kErrState);
  EXPECT_EQ(count, 0);
  char node[9] = "KOVRN001";
  uint8_t config[128] = {1};
  EXPECT_EQ(NetInit(node, config), kErrState);  // no address yet
  ASSERT_EQ(NetSetAddress(127, 0, 0, 1), kOk);
  ASSERT_EQ(NetSetMask(255, 0, 0, 0), kOk);
  char unterminated[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  EXPECT_EQ(NetInit(unterminated, config), kErrArgument);
  uint8_t badConfig[128] = {2};
  EXPECT_EQ(NetInit(node, badConfig), kErrArgument);
  char zeros[9] = {};
  EXPECT_EQ(InitModule(zeros, 0), kErrState);  // network not open
  ASSERT_EQ(NetInit(node, config), kOk);
  EXPECT_EQ(NetInit(node, config), kErrState);  // already open
  EXPECT_EQ(NetSetAddress(10, 0, 0, 1), kErrState);
  EXPECT_EQ(SetEchoCallback(nullptr), kErrArgument);
  EXPECT_EQ(InitModule(zeros, 0), kErrState);  // no echo callback
  EXPECT_EQ(SetServerClientMode(1), kErrArgument);
  EXPECT_EQ(SetEchoSweepTotal(2), kErrArgument);
  EXPECT_EQ(SetEchoInterpolation(2), kErrArgument);
  EXPECT_EQ(SetRadarSource(0, "", 0), kErrArgument);
  EXPECT_EQ(SetRadarSource(2, "RADAR", 0), kErrArgument);
  char name[9];
  // The network is open but no host has been heard, so index 0 is already past the end: a bad
  // argument, not a wrong state.
  EXPECT_EQ(GetSensorHostName(0, name), kErrArgument);
  EXPECT_EQ(GetTxStandby(0, nullptr, nullptr, nullptr, nullptr), kErrState);
  EXPECT_EQ(GetConnection(&count, 0), kOk);
  EXPECT_EQ(count, 0);
}

TEST_F(RadarLibraryTest, HostsHeardAndTheChosenSourcesState) {
  Open("RADAR12345");  // only 8 characters are used
  EXPECT_EQ(GetTxStandby(0, nullptr, nullptr, nullptr, nullptr), kErrState);
  Send(EncodeHost(seq_++, "RADAR123"));
  Send(EncodeHost(1, "OTHER"));
  Send(EncodeStatus(seq_++, "RADAR123", {1, 9, 1024, 512, 2500}));
  int16_t count = 0;
  ASSERT_TRUE(WaitUntil([&] { return GetSensorHostCount(&count) == kOk && count == 2; }, 30s, 5ms));
  std::vector<std::string> names;
  for (int16_t i = 0; i < count; ++i) {
    char name[9];
    ASSERT_EQ(GetSensorHostName(i, name), kOk);
    EXPECT_EQ(name[8], 0);
    names.emplace_back(name);
  }
  // OTHER comes first although RADAR123 was sent first, so the list is not in order of arrival.
  EXPECT_EQ(names, (std::vector<std::string>{"OTHER", "RADAR123"}));
  ASSERT_EQ(GetConnection(&count, 0), kOk);
  EXPECT_EQ(count, 1);
  int16_t state = 0, code = 0, sweeps = 0, samples = 0;
  ASSERT_EQ(GetTxStandby(0, &state, &code, &sweeps, &samples), kOk);
  EXPECT_EQ(state, kStandby);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(sweeps, 1024);
  EXPECT_EQ(samples, 512);
  const Clock::time_point lastSent = Clock::now();  // nothing is heard before this
  Send(EncodeStatus(seq_++, "RADAR123", {2, 9, 1024, 512, 2500}));
  ASSERT_TRUE(WaitUntil([&] {
    return GetTxStandby(0, &state, nullptr, nullptr, nullptr) == kOk && state == kTransmitting;
  }, 30s, 5ms));
  // Silent for more than 3 s: no host, no connection, no state; not before.
  ASSERT_TRUE(WaitUntil([&] {
    // Both start at 1, so the zeros waited for must have been written by the calls.
    int16_t hosts = 1, connections = 1;
    return GetSensorHostCount(&hosts) == kOk && hosts == 0 && GetConnection(&connections, 0) == kOk &&
           connections == 0 && GetTxStandby(0, &state, nullptr, nullptr, nullptr) == kErrState;
  }, 30s, 5ms));
  // Counted from before the last send, so it is no shorter than the silence the library measured,
  // and the lower bound holds on a slow machine too. The upper bound leaves room for delays.
  const auto quiet = Clock::now() - lastSent;
  EXPECT_GT(quiet, 3000ms);
  EXPECT_LT(quiet, 15s) << "long after the 3 s";
}

TEST_F(RadarLibraryTest, InterpolationWritesEveryRecordOfATurn) {
  Open("RADAR");
  // 512 sweeps a turn: angles 0, 16, 32, ...; with interpolation the
  // callback also gets every second step in between.
  const std::vector<uint8_t> samples(64, 200);
  for (int turn = 0; turn < 2; ++turn)
    for (int k = 0; k < 512; ++k) {
      Send(EncodeSweep(seq_++, "RADAR", static_cast<uint16_t>(k * 16), 0, 4, 0, samples));
      // A short pause after every 64 sweeps gives the receiver time to empty its socket buffer; a
      // datagram dropped there would break the checks of the counts below.
      if (k % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  Send(EncodeSweep(seq_++, "OTHER", 2, 0, 4, 0, samples));  // not the chosen source
  ASSERT_TRUE(WaitUntil([&] { return GetCounters().sweeps == 1024; }, 30s, 5ms));
  std::vector<uint16_t> angles;
  {
    std::lock_guard<std::mutex> lk(gSeenLock);
    angles = gAngles;
  }
  // The first sweep alone, then 8 calls per sweep (the repeats and itself).
  ASSERT_EQ(angles.size(), 1u + 1023u * 8u);
  // One slot for each even angle, 0 to 8190. The loop below starts at the second call and so
  // counts 8184 steps: angles 2 to 8176 come twice, 8178 to 8190 and 0 once. The second turn ends
  // at 8176, short of another wrap.
  std::vector<int> records(4096);
  for (size_t i = 1; i < angles.size(); ++i) {
    EXPECT_EQ(angles[i], (angles[i - 1] + 2) % 8192) << i;
    ++records[angles[i] / 2];
  }
  for (int r = 0; r < 4096; ++r) EXPECT_GE(records[r], 1) << r;
  EXPECT_EQ(gCycles, 1);  // one wrap from 8190 to 0
  const Counters c = GetCounters();
  EXPECT_EQ(c.delivered, angles.size());
  EXPECT_EQ(c.lost, 0u);
}

TEST_F(RadarLibraryTest, SequenceNumbersDropRepeatsAndCountGaps) {
  // Without interpolation gAngles holds just the angles sent. With it the step from 0 to 6 would
  // be filled with 2 and 4, the very angles of the two dropped sweeps.
  Open("RADAR", false);
  const std::vector<uint8_t> samples(8, 255);
  Send(EncodeSweep(10, "RADAR", 0, 0, 4, 0, samples));
  Send(EncodeSweep(10, "RADAR", 2, 0, 4, 0, samples));  // repeated number
  Send(EncodeSweep(9, "RADAR", 4, 0, 4, 0, samples));   // older
  Send(EncodeSweep(14, "RADAR", 6, 0, 4, 0, samples));  // 11..13 lost
  // Dropped datagrams count here too, so 4 means that all of them have been handled.
  ASSERT_TRUE(WaitUntil([&] { return GetCounters().datagrams == 4; }, 30s, 5ms));
  const Counters c = GetCounters();
  EXPECT_EQ(c.outOfOrder, 2u);
  // From 10 to 14 is 14 - 10 - 1 = 3 missing. The first number heard, 10, only sets the start and
  // counts no loss.
  EXPECT_EQ(c.lost, 3u);
  EXPECT_EQ(c.sweeps, 2u);
  std::lock_guard<std::mutex> lk(gSeenLock);
  EXPECT_EQ(gAngles, (std::vector<uint16_t>{0, 6}));
}

TEST_F(RadarLibraryTest, BrokenDatagramsAreCountedAndNothingOfThemIsUsed) {
  Open("RADAR");
  // 9000 % 8192 is 808, or 0x0328, with its high byte at offset 20. Putting 0x30 there makes
  // 0x3028, which is 12328 and above the highest angle, 8191.
  auto bad = EncodeSweep(seq_++, "RADAR", 9000 % 8192, 0, 4, 0, std::vector<uint8_t>(8, 255));
  bad[20] = 0x30;  // angle 12288
  Send(bad);
  Send(std::vector<uint8_t>(3000, 'K'));  // longer than any datagram
  Send({'K', 'V', 'R', 'D'});
  ASSERT_TRUE(WaitUntil([&] { return GetCounters().datagrams == 3; }, 30s, 5ms));
  const Counters c = GetCounters();
  EXPECT_EQ(c.refused, 3u);
  EXPECT_EQ(c.sweeps, 0u);
  // Holds the newest refusal only, here that of the four bytes sent last.
  EXPECT_EQ(c.lastRefusal, "127.0.0.1: shorter than the header");
  EXPECT_EQ(AnglesSeen(), 0u);
}

TEST_F(RadarLibraryTest, EndModuleWaitsForARunningCallbackAndStopsThem) {
  Open("RADAR", false);
  gSlowCallbackMs = 200;
  Send(EncodeSweep(seq_++, "RADAR", 0, 0, 4, 0, std::vector<uint8_t>(8, 255)));
  // EndModule must be called while Echo is in its 200 ms sleep, or there would be no running
  // callback to wait for.
  ASSERT_TRUE(WaitUntil([&] { return gInCallback.load(); }, 30s, 5ms));
  EndModule(0);
  EXPECT_FALSE(gInCallback.load());  // returned only after the callback
  gSlowCallbackMs = 0;
  Send(EncodeSweep(seq_++, "RADAR", 2, 0, 4, 0, std::vector<uint8_t>(8, 255)));
  // After EndModule the network is still open: the second sweep is received and counted, but no
  // longer handed to Echo, so one angle remains. Only NetEnd closes the network.
  ASSERT_TRUE(WaitUntil([&] { return GetCounters().sweeps == 2; }, 30s, 5ms));
  EXPECT_EQ(AnglesSeen(), 1u);
  NetEnd(0);
  int16_t count;
  EXPECT_EQ(GetSensorHostCount(&count), kErrState);
}

TEST_F(RadarLibraryTest, RadarSourceIsHeardAndFollowsItsCommands) {
  const std::string scene = folder_.str() + "/scene.txt";
  ASSERT_TRUE(util::WriteFileAtomic(scene, "radar 54 10\narea 220 54.01 9.99 54.02 9.99 "
                                           "54.02 10.01 54.01 10.01\n")
                  .ok());
  Open("RADAR1");
  kovren::testing::RadarSourceProcess source(
      KOVREN_BIN_DIR "/RadarSource",
      {"--scene", scene, "--name", "RADAR1", "--platform-ini", folder_.str() + "/Platform.ini",
       "--period-ms", "1000", "--sweeps", "256", "--range-code", "6", "--standby"},
      folder_.str() + "/source.log");
  ASSERT_TRUE(source.started());
  ASSERT_TRUE(source.WaitFor("ready", 30000)) << source.Output();
  int16_t state = 0, code = 0;
  ASSERT_TRUE(WaitUntil([&] { return GetTxStandby(0, &state, &code, nullptr, nullptr) == kOk; }, 30s, 5ms))
      << source.Output();
  EXPECT_EQ(state, kStandby);
  EXPECT_EQ(code, 6);
  // In standby the source reports its state but sends no sweeps.
  EXPECT_EQ(GetCounters().sweeps, 0u);
  source.Command("transmit");
  source.Command("range 4");
  ASSERT_TRUE(WaitUntil([&] {
    return GetTxStandby(0, &state, &code, nullptr, nullptr) == kOk && state == kTransmitting;
  }, 30s, 5ms));
  EXPECT_EQ(code, 4);
  ASSERT_TRUE(WaitUntil([&] { return GetCounters().sweeps >= 300; }, 30s, 5ms));
  {
    // The land 0.6 to 1.2 NM north: echoes at bearing 0 in the samples of a
    // 1 NM range (496 to the range).
    std::lock_guard<std::mutex> lk(gSeenLock);
    // 256 sweeps a turn lie 8192 / 256 = 32 steps apart, which makes 16 calls a sweep at every
    // second step. 300 sweeps give at least 1 + 299 × 16 = 4785 calls, above the 4500 asked for.
    EXPECT_GT(gAngles.size(), 300u * 15u);  // interpolated to every second step
  }
  // Silent: the connection ends 3 s after the last sweep heard, not much
  // earlier. A sweep that changed the count between two polls was counted
  // after the earlier of them (and heard a little before it was counted:
  // the margin).
  uint64_t sweepsSeen = GetCounters().sweeps;
  Clock::time_point polled = Clock::now(), beforeLastSweep = polled;
  const Clock::time_point silenced = polled;
  source.Command("silent");
  ASSERT_TRUE(WaitUntil([&] {
    // Taken before the counter is read, so a sweep first seen at the next poll was counted after
    // this time.
    const Clock::time_point now = Clock::now();
    const uint64_t sweeps = GetCounters().sweeps;
    if (sweeps != sweepsSeen) {
      sweepsSeen = sweeps;
      // Takes the time of the previous poll, so it must come before polled is updated. With polls
      // at 100 and 105 ms and a new count at 105, it keeps 100.
      beforeLastSweep = polled;
    }
    polled = now;
    int16_t count = 1;
    return GetConnection(&count, 0) == kOk && count == 0;
  }, 30s, 5ms)) << source.Output();
  const Clock::time_point gone = Clock::now();
  EXPECT_GT(gone - beforeLastSweep, 2000ms) << "long before the 3 s";
  EXPECT_LT(gone - silenced, 15s) << "long after the 3 s";
  EXPECT_EQ(source.Stop(), 0);
  // Covers the whole run: a datagram from RadarSource that the library could not decode would show
  // here.
  EXPECT_EQ(GetCounters().refused, 0u);
}
