// The network input engine: configuration load and queue build, the
// once-a-second state machine (retries, backup address, no-data switch,
// capture-file logging), the capture messages, the log file, and the
// whole road of a replayed capture file into the sentence input.
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "sensors/CaptureLibrary.h"
#include "sensors/CaptureLibrary_p.h"
#include "sensors/NetworkInputManager.h"
#include "sensors/tests/Iec450TestSupport.h"
#include "sensors/tests/SensorTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pump.h"
#include "shell/NetworkSettings.h"

namespace kovren::iec450 {
namespace {

namespace fs = std::filesystem;
using Frame = std::vector<uint8_t>;

constexpr uint32_t kManagerNavGroup = 0xEFC00004;

class ManagerTest : public kovren::testing::SensorTest, public NetworkInputView {
 protected:
  void SetUp() override {
    kovren::testing::SensorTest::SetUp();
    char folder[] = "/tmp/kovren-net450-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    util::SetProgramFolder(folder_);
    ResetCaptureLibraryForTest();
    StartupComplete = true;
    net.systemFunctionId = "EI0001";
    net.primaryAddress = "127.0.0.1";
  }
  void TearDown() override {
    manager.reset();
    util::MainThread::Drain();
    SetCaptureApiSourceForTest(nullptr);
    ResetCaptureLibraryForTest();
    util::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(folder_, ec);
    kovren::testing::SensorTest::TearDown();
  }

  // NetworkInputView
  void ShowStatus(const std::string& caption) override { captions.push_back(caption); }
  void StatusLogged() override { ++logged; }
  void RefreshPages() override { ++refreshes; }
  void ReleaseFileLogButton() override { ++released; }

  void Make(NetworkInputVariant variant = {}) {
    if (!variant.settings) variant.settings = [this] { return net; };
    manager = std::make_unique<NetworkInputManager>(std::move(variant), this);
    manager->SetTimerEnabled(false);  // the tests step the ticks
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) manager->Timer1SecTimer();
  }
  static bool WaitUntil(const std::function<bool()>& done) { return kovren::testing::PumpUntil(done, 30000); }
  // Delivers a capture message as the thread would post it.
  void Post(win::UINT message) {
    win::PostMessage(manager->Handle(), message, 0, 0);
    util::MainThread::Drain();
  }
  static void IecSensor(int entry, int32_t port, const char* sfi) {
    Settings.sensor[entry].port = kIec450PortNumber;
    Settings.sensor[entry].iecPort = port;
    std::snprintf(Settings.sensor[entry].iecSfi, sizeof Settings.sensor[entry].iecSfi, "%s", sfi);
  }
  std::vector<std::string> LogLines() const {
    std::ifstream in(folder_ + "/T450Receiver.log", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  size_t CaptionCount(const std::string& text) const {
    return std::count(captions.begin(), captions.end(), " " + text);
  }
  std::string WriteCaptureFile(const std::string& name, const std::vector<Frame>& frames) {
    const std::string path = folder_ + "/" + name;
    pcap_t* dead = pcap_open_dead(DLT_EN10MB, 65536);
    pcap_dumper_t* dump = pcap_dump_open(dead, path.c_str());
    for (const Frame& f : frames) {
      pcap_pkthdr h{};
      gettimeofday(&h.ts, nullptr);
      h.caplen = h.len = static_cast<bpf_u_int32>(f.size());
      pcap_dump(reinterpret_cast<u_char*>(dump), &h, f.data());
    }
    pcap_dump_close(dump);
    pcap_close(dead);
    return path;
  }
  error_counters Counters() const {
    error_counters c;
    manager->Receiver().GetCounters(c);
    return c;
  }

  NetworkInputSettings net;
  std::unique_ptr<NetworkInputManager> manager;
  std::vector<std::string> captions;
  int logged = 0, refreshes = 0, released = 0;
  std::string folder_;
};

TEST_F(ManagerTest, StartsAfterStartupAndLoadsItsConfiguration) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  Make();
  EXPECT_TRUE(manager->LibraryBound());
  StartupComplete = false;
  Tick();
  EXPECT_TRUE(captions.empty());
  StartupComplete = true;
  Tick();
  EXPECT_EQ(captions.at(0), " IEC 61162-450 handler starting...");
  EXPECT_EQ(captions.at(1), " Loading IEC 61162-450 config...");
  EXPECT_EQ(captions.at(2), " Config loaded");
  EXPECT_TRUE(manager->ConfigLoaded());
  EXPECT_EQ(manager->QueueCount(), 1);
  EXPECT_EQ(SensorQueueIndex[kEntryHeading1], 0);
  EXPECT_STREQ(manager->Receiver().OwnSourceId(), "EI0001");
  EXPECT_EQ(Iec450Receiver, &manager->Receiver());
  manager.reset();
  EXPECT_EQ(Iec450Receiver, nullptr);
}

TEST_F(ManagerTest, DefaultSettingsAreTheNetworkSettings) {
  NetConfig.SystemFunctionId = "EI0042";
  NetConfig.IecIp = "";
  manager = std::make_unique<NetworkInputManager>(NetworkInputVariant{}, this);
  manager->SetTimerEnabled(false);
  Tick(3);
  EXPECT_STREQ(manager->Receiver().OwnSourceId(), "EI0042");
  // Without the primary address the tick stops there, every second; the
  // configuration is loaded once.
  EXPECT_EQ(CaptionCount("Please configure network settings"), 3u);
  EXPECT_EQ(CaptionCount("Loading IEC 61162-450 config..."), 1u);
  EXPECT_EQ(CaptionCount("Opening input"), 0u);
  NetConfig = Net_cfg_typ{};
}

TEST_F(ManagerTest, QueueBuildSkipsWhatCannotBeQueuedAndSaysSo) {
  IecSensor(1, 60004, "GP0001");
  IecSensor(2, 60004, "GP0001");  // same pair: one queue
  IecSensor(3, 60002, "AI0001");
  IecSensor(4, 59000, "XX0001");  // below the first group port
  IecSensor(5, 60020, "YY0001");  // no transmission group: no filter could name it
  IecSensor(6, 60004, "AB0001");
  IecSensor(7, 60004, "GP001");   // not six characters: no candidate
  Make();
  Tick();
  EXPECT_EQ(manager->QueueCount(), 3);
  EXPECT_EQ(SensorQueueIndex[3], 0);  // 60002
  EXPECT_EQ(SensorQueueIndex[6], 1);  // 60004 AB0001
  EXPECT_EQ(SensorQueueIndex[1], 2);  // 60004 GP0001
  EXPECT_EQ(SensorQueueIndex[2], 2);
  EXPECT_EQ(SensorQueueIndex[4], -1);
  EXPECT_EQ(SensorQueueIndex[5], -1);
  EXPECT_EQ(SensorQueueIndex[7], -1);
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("Failed to add receiver queues from config. (port 59000, source XX0001)"), std::string::npos);
  EXPECT_NE(log[1].find("Failed to add receiver queues from config. (port 60020, source YY0001)"), std::string::npos);
  // The load ends showing the failure, not "Config loaded".
  EXPECT_EQ(manager->StatusCaption(), " Failed to add receiver queues from config. (port 60020, source YY0001)");
  EXPECT_EQ(CaptionCount("Config loaded"), 0u);
  EXPECT_EQ(manager->Receiver().BuildCaptureFilter(false),
            "ip and udp and ( ( dst port 60002 and dst host 239.192.0.2 ) or "
            "( dst port 60004 and dst host 239.192.0.4 ) )");
}

// Setup's queue set-up from its slots: one queue per pair in (port, SFI)
// order; a refused pair stops the adding, and the slots left without a
// queue say so.
TEST_F(ManagerTest, SetupRebuildsTheQueuesFromItsSlots) {
  using Slot = NetworkInputManager::SlotSource;
  NetworkInputVariant variant;
  std::vector<Slot> slots(30);
  slots[0] = {60004, "GP0001"};
  slots[1] = {60004, "GP0001"};
  slots[5] = {60002, "AI0001"};
  slots[6] = {60004, "GP001"};  // not six characters: no queue, no failure
  slots[29] = {60004, "AB0001"};
  variant.buildQueues = [&] { return manager->RebuildReceiverQueues(slots); };
  Make(std::move(variant));
  Tick();
  EXPECT_EQ(manager->QueueCount(), 3);
  EXPECT_EQ(CaptionCount("Config loaded"), 1u);
  EXPECT_EQ(SensorQueueIndex[6], 0);   // slot 5: 60002
  EXPECT_EQ(SensorQueueIndex[30], 1);  // slot 29: 60004 AB0001
  EXPECT_EQ(SensorQueueIndex[1], 2);
  EXPECT_EQ(SensorQueueIndex[2], 2);
  EXPECT_EQ(SensorQueueIndex[7], -1);
  EXPECT_EQ(SensorQueueIndex[3], -1);

  // A pair below the first group port is refused: nothing after it is
  // added, and its slots and the later ones have no queue.
  slots[10] = {59000, "XX0001"};
  EXPECT_EQ(manager->RebuildReceiverQueues(slots), "Receiver queue SF sensor mapping failure.");
  EXPECT_EQ(manager->QueueCount(), 0);
  EXPECT_EQ(SensorQueueIndex[1], -1);
  EXPECT_EQ(SensorQueueIndex[11], -1);
  EXPECT_EQ(CaptionCount("Failed to add receiver queues from config."), 1u);
  const auto log = LogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(log[0].find("Failed to add receiver queues from config."), std::string::npos);
  EXPECT_NE(log[1].find("Receiver queue SF sensor mapping failure."), std::string::npos);
}

TEST_F(ManagerTest, StatusLinesInTheLogFile) {
  Make();
  manager->SetStatus("Something happened", true);
  manager->SetStatus("Shown only", false);
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(\d\d\.\d\d\.\d\d \d\d:\d\d Something happened)"))) << log[0];
  EXPECT_EQ(logged, 1);
  EXPECT_EQ(manager->StatusCaption(), " Shown only");
}

TEST_F(ManagerTest, UnwritableLogFileIsShownNotLogged) {
  util::SetProgramFolder(folder_ + "/missing");
  Make();
  manager->SetStatus("Something happened", true);
  EXPECT_EQ(manager->StatusCaption(), " Error VQE-500: std::system_error");
  EXPECT_EQ(logged, 0);
}

TEST_F(ManagerTest, TrimKeepsTheLast512Lines) {
  Make();
  {
    std::ofstream out(manager->LogPath(), std::ios::binary);
    for (int i = 1; i <= 1023; ++i) out << "line " << i << "\r\n";
  }
  ASSERT_TRUE(manager->TrimLogFile());
  EXPECT_EQ(LogLines().size(), 1023u);  // below 1024: left alone
  {
    std::ofstream out(manager->LogPath(), std::ios::binary | std::ios::app);
    out << "line 1024\r\n";
  }
  ASSERT_TRUE(manager->TrimLogFile());
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 513u);
  EXPECT_EQ(log.front(), "line 513");
  EXPECT_EQ(log[511], "line 1024");
  EXPECT_NE(log.back().find("Log file shortened to 512 lines"), std::string::npos);
}

// The tick numbers of the attempts to open.
std::vector<int> Attempts(const std::vector<std::string>& captions, const std::vector<int>& tickOfCaption) {
  std::vector<int> ticks;
  for (size_t i = 0; i < captions.size(); ++i)
    if (captions[i] == " Opening input") ticks.push_back(tickOfCaption[i]);
  return ticks;
}

TEST_F(ManagerTest, RetriesWaitLongerAfterTenFailures) {
  // No sensor configured: every attempt fails at once for want of a filter.
  Make();
  std::vector<int> tickOfCaption;
  for (int t = 1; t <= 240; ++t) {
    Tick();
    tickOfCaption.resize(captions.size(), t);
  }
  const std::vector<int> at = Attempts(captions, tickOfCaption);
  ASSERT_GE(at.size(), 12u);
  EXPECT_EQ(at[0], 2);  // the second tick after the configuration is loaded
  for (int i = 1; i < 10; ++i) EXPECT_EQ(at[i] - at[i - 1], 11) << i;
  EXPECT_EQ(at[10] - at[9], 61);
  EXPECT_EQ(at[11] - at[10], 61);
  EXPECT_EQ(CaptionCount("Configure a sensor for SF input fully to start reception"), at.size());
  EXPECT_FALSE(manager->UseBackup());  // no backup: no toggling
}

TEST_F(ManagerTest, FailuresAlternateBetweenPrimaryAndBackup) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  net.primaryAddress = "203.0.113.1";
  net.backupAddress = "203.0.113.2";
  Make();
  std::vector<std::string> reports;
  for (int t = 1; t <= 30 && reports.size() < 3; ++t) {
    Tick();
    const int before = manager->FailedOpens();
    if (captions.back() == " Opening input") {
      ASSERT_TRUE(WaitUntil([&] { return manager->FailedOpens() == before + 1; }));
      reports.push_back(manager->StatusCaption());
    }
  }
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], " Error VQE-RECV-104: No netword device found for IP 203.0.113.1");
  EXPECT_EQ(reports[1], " Error VQE-RECV-104: No netword device found for IP 203.0.113.2");
  EXPECT_EQ(reports[2], " Error VQE-RECV-104: No netword device found for IP 203.0.113.1");
  EXPECT_EQ(LogLines().size(), 3u);  // the thread's texts are logged
}

TEST_F(ManagerTest, NoDataSwitchesToTheOtherAddress) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  net.primaryAddress = "203.0.113.1";
  net.backupAddress = "203.0.113.2";
  Make();
  Tick();
  Post(WM_CAP_OPENED);
  EXPECT_TRUE(manager->Connected());
  EXPECT_EQ(manager->NoDataCountdown(), 60);
  Tick();
  EXPECT_EQ(manager->StatusCaption(), " Ready");
  Tick(58);
  EXPECT_FALSE(manager->UseBackup());
  Tick();
  EXPECT_TRUE(manager->UseBackup());
  EXPECT_FALSE(manager->Ready());
  const auto log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("VQE-RECV-110: No data, switching input to 203.0.113.2"), std::string::npos);
}

TEST_F(ManagerTest, WithoutBackupNoDataChangesNothing) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  Make();
  Tick();
  Post(WM_CAP_OPENED);
  EXPECT_EQ(manager->NoDataCountdown(), -1);
  Tick(100);
  EXPECT_TRUE(manager->Ready());
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ManagerTest, ActiveAndIdleFollowTheData) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  Make();
  Tick();
  Post(WM_CAP_OPENED);
  Tick();
  EXPECT_EQ(manager->StatusCaption(), " Ready");
  EXPECT_EQ(refreshes, 1);
  Post(WM_CAP_PACKET);  // a frame after a quiet spell (the ring is empty)
  Tick();
  EXPECT_EQ(manager->StatusCaption(), " Active");
  EXPECT_TRUE(manager->Active());
  Post(WM_CAP_TIMEOUT);
  Tick();
  EXPECT_EQ(manager->StatusCaption(), " Idle");
  Post(WM_CAP_CLOSED);
  EXPECT_EQ(manager->StatusCaption(), " Input disconnected");
  EXPECT_FALSE(manager->Ready());
  EXPECT_EQ(manager->OpenCountdown(), 2);
}

TEST_F(ManagerTest, CaptureFileLoggingEndsAfterSixtySeconds) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  net.primaryAddress = "203.0.113.1";
  Make();
  Tick();
  Post(WM_CAP_OPENED);
  Post(WM_CAP_LOGGING);
  EXPECT_EQ(manager->StatusCaption(), " Logging input to file");
  Tick();
  EXPECT_EQ(manager->StatusCaption(), " Logging input to file (59 seconds left)");
  Tick(58);
  EXPECT_EQ(manager->StatusCaption(), " Logging input to file (1 seconds left)");
  EXPECT_EQ(released, 0);
  Tick();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(manager->LogCountdown(), 0);
  // A failure report ends a logging countdown.
  Post(WM_CAP_LOGGING);
  manager->CaptureFailed();
  EXPECT_EQ(manager->LogCountdown(), -1);
}

TEST_F(ManagerTest, ReconfigureReloadsOnTheNextTick) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  Make();
  Tick(5);
  manager->Reconfigure();
  EXPECT_FALSE(manager->ConfigLoaded());
  EXPECT_EQ(manager->OpenCountdown(), 2);
  EXPECT_EQ(manager->FailedOpens(), 0);
  Tick();
  EXPECT_EQ(CaptionCount("Loading IEC 61162-450 config..."), 2u);
}

TEST_F(ManagerTest, MissingLibraryKeepsTheTimerOff) {
  const PcapApi none;
  SetCaptureApiSourceForTest(&none);
  manager = std::make_unique<NetworkInputManager>(NetworkInputVariant{}, this);
  EXPECT_FALSE(manager->LibraryBound());
  EXPECT_FALSE(manager->TimerEnabled());
}

TEST_F(ManagerTest, ReplayedFileReachesTheSentenceInput) {
  Entry(kEntryHeading1, kIec450PortNumber, 20);
  IecSensor(kEntryHeading1, 60004, "HE0001");
  const std::string hdt = testing::Tagged("s:HE0001,n:1", "$HEHDT,10.0,T");
  const std::string rot = testing::Tagged("s:HE0001,n:2", "$HEROT,3.5,A");
  Frame bad = testing::UdpFrame(testing::Datagram({hdt}), 60004, kManagerNavGroup);
  bad[60] ^= 1;
  Frame fragment = testing::UdpFrame(testing::Datagram({hdt}), 60004, kManagerNavGroup);
  fragment[20] = 0x20;  // more fragments follow: not a whole datagram
  const std::string file = WriteCaptureFile(
      "nav.pcap", {testing::UdpFrame(testing::Datagram({hdt}), 60004, kManagerNavGroup),
                   testing::UdpFrame(testing::Datagram({rot}), 60004, kManagerNavGroup, false),  // no UDP checksum
                   bad, fragment,
                   testing::UdpFrame(testing::Datagram({testing::Tagged("s:ZZ0001,n:1", "$ZZXXX,1")}), 60004,
                                     kManagerNavGroup),
                   testing::UdpFrame(testing::Datagram({hdt}), 60005, 0xEFC00005)});  // not captured
  Make();
  Tick();
  ASSERT_TRUE(manager->OpenInput(CAP_REPLAY, file));
  ASSERT_TRUE(WaitUntil([&] { return CaptionCount("Input disconnected") == 1; }));
  EXPECT_EQ(CaptionCount("Input connected"), 1u);
  const error_counters c = Counters();
  EXPECT_EQ(c[kNoErrorForwarded], 1);
  EXPECT_EQ(c[kNoErrorIgnored], 1);
  EXPECT_EQ(c[kUdpChecksumError], 2);  // the wrong checksum and the missing one
  EXPECT_EQ(c[kUdpHeaderError], 1);  // the fragment
  EXPECT_EQ(c[kUdpInputBufferOverflow], 0);
  EXPECT_TRUE(manager->Receiver().QueueHasData(0));

  // The sentence input reads the queues only once the input is ready.
  PollIec450Queues();
  EXPECT_FLOAT_EQ(OwnShipState.heading, 0.0f);
  Post(WM_CAP_OPENED);
  Tick();
  ASSERT_TRUE(manager->Ready());
  PollIec450Queues();
  EXPECT_FLOAT_EQ(OwnShipState.heading, 10.0f);
  EXPECT_FALSE(manager->Receiver().QueueHasData(0));
}

TEST_F(ManagerTest, SetupVariantCapturesAllGroups) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  const std::string file = WriteCaptureFile(
      "usr.pcap",
      {testing::UdpFrame(testing::Datagram({testing::Tagged("s:HE0009,n:1", "$HEHDT,1.0,T")}), 60009, 0xEFC00009)});
  int reloads = 0;
  NetworkInputVariant setup;
  setup.checks = ProgramVariant::Setup;
  setup.waitForStartup = false;
  setup.timerEnabledAtStart = false;
  setup.filterAllGroups = true;
  setup.rebindLibrary = true;
  setup.publishReceiver = false;
  setup.beforeConfigLoad = [&] { ++reloads; };
  StartupComplete = false;
  Make(setup);
  EXPECT_EQ(Iec450Receiver, nullptr);
  Tick();
  EXPECT_EQ(reloads, 1);
  ASSERT_TRUE(manager->OpenInput(CAP_REPLAY, file));
  ASSERT_TRUE(WaitUntil([&] { return CaptionCount("Input disconnected") == 1; }));
  EXPECT_EQ(Counters()[kNoErrorIgnored], 1);  // captured although no sensor uses 60009

  // The main program's filter names the configured group only.
  manager.reset();
  Make();
  StartupComplete = true;
  Tick();
  captions.clear();
  ASSERT_TRUE(manager->OpenInput(CAP_REPLAY, file));
  ASSERT_TRUE(WaitUntil([&] { return CaptionCount("Input disconnected") == 1; }));
  EXPECT_EQ(Counters()[kNoErrorIgnored], 0);
}

TEST_F(ManagerTest, DestroyedWhileReplaying) {
  IecSensor(kEntryHeading1, 60004, "HE0001");
  const std::vector<Frame> frames(20000, testing::UdpFrame(testing::Datagram({"x"}), 60004, kManagerNavGroup));
  const std::string file = WriteCaptureFile("long.pcap", frames);
  Make();
  Tick();
  util::MainThread::Drain();
  ASSERT_TRUE(manager->OpenInput(CAP_REPLAY, file));
  // The replay has begun (its input open: the thread has posted that).
  ASSERT_TRUE(kovren::testing::WaitUntil(
      [&] { return manager->Thread()->Capturing() || util::MainThread::Pending() > 0; }, std::chrono::seconds(30)));
  manager.reset();  // must end the thread without waiting for the file's end or deadlocking
  SUCCEED();
}

}  // namespace
}  // namespace kovren::iec450
