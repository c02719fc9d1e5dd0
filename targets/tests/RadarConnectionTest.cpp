// The radar connection: the address choice, the start stages against
// RadarSource with the codes the main window gets, the poll's transmit,
// standby and silence, and the end that joins both threads. The address
// cases with real adapters run in a network namespace of their own.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/radar/RadarLibrary.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/NetworkAddresses.h"
#include "platform/win/Registry.h"
#include "targets/RadarManager3.h"
#include "targets/RadarThreads.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/RadarSourceProcess.h"
#include "testsupport/TempFolder.h"

using namespace kovren;
using namespace std::chrono_literals;
using kovren::testing::WaitUntil;

namespace {

uint32_t A(const char* dotted) { return ParseDottedAddress(dotted); }

struct Code {
  int code, stage, error;
  friend bool operator==(const Code&, const Code&) = default;
};
std::ostream& operator<<(std::ostream& o, const Code& c) {
  return o << "{" << c.code << "," << c.stage << "," << c.error << "}";
}

class RadarConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    // A port of this test's own on the group, so tests running side by
    // side do not hear each other's radars.
    port_ = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_NE(port_, 0);
    const char* iface = std::getenv("KOVREN_RADAR_NETNS") ? "" : "127.0.0.1";
    WriteIni("239.255.31.3", iface);
    util::SetProgramFolder(folder_.str());
    // The pause after stage 10 outlasts every wait here: a test ends it
    // once the radars it needs are heard (SettleOnceHeard), so no result
    // depends on how soon a radar on a busy machine announces itself.
    RadarThread::SettlePauseMs = 120000;
    RadarThread::PollPeriodMs = 200;
  }
  void TearDown() override {
    delete RadarManager;
    RadarManager = nullptr;
    util::SetProgramFolder("");
  }
  void WriteIni(const std::string& group, const std::string& iface) {
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Platform.ini",
                                      "[Radar]\r\nGroup=" + group + "\r\nPort=" +
                                          std::to_string(port_) + "\r\nInterface=" + iface +
                                          "\r\n")
                    .ok());
  }
  void Make() {
    RadarManager = new RadarManager3();
    RadarManager->StatusCallback = [this](int code, int stage, int error, int, const std::string&) {
      std::lock_guard<std::mutex> lk(m_);
      codes_.push_back({code, stage, error});
      return 0;
    };
  }
  std::unique_ptr<kovren::testing::RadarSourceProcess> Source(
      const std::string& name, std::vector<std::string> extra = {},
      const std::string& iface = "127.0.0.1") {
    const std::string scene = folder_.str() + "/scene.txt";
    EXPECT_TRUE(util::WriteFileAtomic(scene, "radar 54 10\n").ok());
    std::vector<std::string> args = {"--scene", scene, "--name", name, "--platform-ini",
                                     folder_.str() + "/Platform.ini", "--interface", iface,
                                     "--period-ms", "500", "--sweeps", "64"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto s = std::make_unique<kovren::testing::RadarSourceProcess>(
        KOVREN_BIN_DIR "/RadarSource", args, folder_.str() + "/source-" + name + ".log");
    EXPECT_TRUE(s->WaitFor("ready", 30000)) << s->Output();
    return s;
  }
  std::vector<Code> Codes() {
    std::lock_guard<std::mutex> lk(m_);
    return codes_;
  }
  void ClearCodes() {
    std::lock_guard<std::mutex> lk(m_);
    codes_.clear();
  }
  bool WaitForCode(int code) {
    return WaitUntil([&] {
      for (const Code& c : Codes())
        if (c.code == code) return true;
      return false;
    }, 30s, 10ms);
  }
  bool WaitForStage(int stage) {
    return WaitUntil([&] {
      RadarThread* t = RadarManager->ConnectionThread();
      return t && t->Stage == stage && !t->StartRequested;
    }, 30s, 10ms);
  }
  // Waits until the connection thread is in the pause after stage 10 and
  // its own host search hears every radar of `names`, then ends the pause
  // and waits until the host search has run. The thread reads the host list
  // only after the pause, so the test may search it meanwhile.
  bool SettleOnceHeard(const std::vector<std::string>& names) {
    RadarThread* t = RadarManager->ConnectionThread();
    if (!t) return false;
    bool heard = false;
    const bool settled = WaitUntil([&] {
      if (t->StartRequested) return false;
      if (t->Stage > 10 || t->Status != 0) return true;
      if (heard || t->Stage != 10) return false;
      heard = std::all_of(names.begin(), names.end(),
                          [&](const std::string& n) { return t->FindSensorHost(n); });
      if (heard) t->EndSettlePause();
      return false;
    }, 30s, 10ms);
    return settled && heard;
  }
  // Waits until the host search of the idle connection thread hears `name`.
  bool WaitForHost(const std::string& name) {
    RadarThread* t = RadarManager->ConnectionThread();
    return t && WaitUntil([&] { return t->FindSensorHost(name); }, 30s, 10ms);
  }
  // Waits until the connection thread has polled the radar `n` more times.
  bool WaitForPolls(uint64_t n) {
    RadarThread* t = RadarManager->ConnectionThread();
    if (!t) return false;
    const uint64_t target = t->Polls + n;
    return WaitUntil([&] { return t->Polls >= target; }, 30s, 10ms);
  }

  kovren::testing::TempFolder folder_{"radar-connection"};
  int port_ = 0;
  std::mutex m_;
  std::vector<Code> codes_;
  std::vector<bool> modes_;
};

}  // namespace

TEST(RadarAddressChoice, CandidatesAndNodeNames) {
  const struct {
    std::vector<IPAddressAndSubnet> candidates;
    const char* preferred;
    const char* address;
    const char* mask;
    const char* node;
  } cases[] = {
      {{{A("10.0.0.5"), A("255.0.0.0")}, {A("172.31.3.7"), A("255.255.255.0")}},
       "",
       "172.31.3.7",
       "255.255.255.0",
       "KOVRN007"},
      {{{A("172.31.3.1"), A("255.255.255.0")},
        {A("172.31.3.6"), A("255.255.255.0")},
        {A("10.0.0.5"), A("255.0.0.0")}},
       "10.0.0.1",
       "172.31.3.6",
       "255.255.255.0",
       "KOVRN006"},
      {{{A("192.168.1.20"), A("255.255.255.0")}, {A("192.168.2.30"), A("255.255.255.0")}},
       "192.168.2.1",
       "192.168.2.30",
       "255.255.255.0",
       "KOVRN030"},
      {{{A("192.168.1.20"), A("255.255.255.0")}, {A("10.1.2.3"), A("255.0.0.0")}},
       "",
       "192.168.1.20",
       "255.255.255.0",
       "KOVRN020"},
      {{{A("192.168.1.20"), 0}, {A("172.31.3.9"), 0}, {0, A("255.0.0.0")}},  // no mask: unusable
       "",
       "0.0.0.0",
       "255.255.255.0",
       "KOVRN000"},
      {{}, "192.168.5.77", "192.168.5.77", "255.255.255.0", "KOVRN077"},
      {{}, "not an address", "0.0.0.0", "255.255.255.0", "KOVRN000"},
  };
  for (const auto& c : cases) {
    const IPAddressAndSubnet chosen = ChooseRadarAddress(c.candidates, A(c.preferred));
    EXPECT_EQ(chosen.address, A(c.address)) << c.address;
    EXPECT_EQ(chosen.mask, A(c.mask)) << c.address;
    const std::string node = RadarNodeName(chosen.address);
    ASSERT_EQ(node.size(), 9u);
    EXPECT_EQ(node.back(), '\0');
    EXPECT_EQ(std::string(node.c_str()), c.node);
  }
}

namespace {

constexpr const char* kClassKey =
    "SYSTEM\\ControlSet001\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

// One adapter of the network class key with its TCP/IP values (each a
// multi-string; an empty list leaves the value out).
void RegisterAdapter(const std::string& name, std::map<std::string, std::vector<std::string>> values) {
  win::HKEY k = 0;
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, (std::string(kClassKey) + "\\" + name).c_str(),
                                win::KEY_ALL_ACCESS, &k),
            0u);
  win::RegCloseKey(k);
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE,
                                ("SYSTEM\\ControlSet001\\Services\\" + name + "\\Parameters\\Tcpip").c_str(),
                                win::KEY_ALL_ACCESS, &k),
            0u);
  for (const auto& [value, strings] : values) {
    std::string data;
    for (const std::string& one : strings) data += one + '\0';
    data += '\0';
    EXPECT_EQ(win::RegSetValueEx(k, value.c_str(), win::REG_MULTI_SZ,
                                 reinterpret_cast<const uint8_t*>(data.data()), static_cast<win::DWORD>(data.size())),
              0u);
  }
  win::RegCloseKey(k);
}

// The adapters of a bridge station as the registry holds them: a static
// radar address, a DHCP office address, a static address given twice and
// one without a mask, the loopback and the class key's "Descriptions"
// entry.
void RegisterBridgeAdapters() {
  RegisterAdapter("{A1}", {{"IPAddress", {"172.31.3.7", "0.0.0.0"}},
                           {"SubnetMask", {"255.255.255.0", "0.0.0.0"}},
                           {"DhcpIPAddress", {"10.9.9.9"}},
                           {"DhcpSubnetMask", {"255.0.0.0"}}});
  RegisterAdapter("Descriptions", {{"IPAddress", {"192.168.77.1"}}, {"SubnetMask", {"255.255.255.0"}}});
  RegisterAdapter("{B2}", {{"IPAddress", {"0.0.0.0"}},
                           {"SubnetMask", {"0.0.0.0"}},
                           {"DhcpIPAddress", {"10.1.2.3"}},
                           {"DhcpSubnetMask", {"255.0.0.0"}}});
  RegisterAdapter("{C3}", {{"IPAddress", {"127.0.0.1"}}, {"SubnetMask", {"255.0.0.0"}}});
  RegisterAdapter("{D4}", {{"IPAddress", {"172.31.3.7", "192.168.5.2", "192.168.6.2"}},
                           {"SubnetMask", {"255.255.0.0", "255.255.255.0"}}});
}

}  // namespace

TEST(RadarAddressCollection, RegistryAddressesComeFirstThenTheAdapters) {
  kovren::testing::TempFolder folder{"radar-registry"};
  ASSERT_TRUE(folder.ok());
  util::SetProgramFolder(folder.str());
  // No network class key: the adapters alone.
  std::vector<IPAddressAndSubnet> adapters;
  for (const win::AdapterAddress& a : win::GetAdapterAddresses())
    if (std::find(adapters.begin(), adapters.end(), IPAddressAndSubnet{a.address, a.mask}) == adapters.end())
      adapters.push_back({a.address, a.mask});
  EXPECT_TRUE(ReadRegistryAddresses().empty());
  EXPECT_EQ(CollectAddresses(), adapters);

  RegisterBridgeAdapters();
  const std::vector<IPAddressAndSubnet> registry = {
      {A("172.31.3.7"), A("255.255.255.0")},  // static, so {A1}'s DHCP value is not read
      {A("10.1.2.3"), A("255.0.0.0")},        // no static address: DHCP
      {A("192.168.5.2"), A("255.255.255.0")}, // {D4}: 172.31.3.7 was collected; no mask for .6.2
  };
  EXPECT_EQ(ReadRegistryAddresses(), registry);
  std::vector<IPAddressAndSubnet> all = registry;
  for (const auto& a : adapters)
    if (std::find(all.begin(), all.end(), a) == all.end()) all.push_back(a);
  EXPECT_EQ(CollectAddresses(), all);
  util::SetProgramFolder("");
}

TEST_F(RadarConnectionTest, TheRadarNetworkAddressOfTheRegistryIsChosen) {
  for (const win::AdapterAddress& a : win::GetAdapterAddresses())
    if ((a.address >> 8) == ((172u << 16) | (31u << 8) | 3u))
      GTEST_SKIP() << "this machine has an adapter on 172.31.3";
  RegisterBridgeAdapters();
  auto source = Source("RADAR");
  Make();
  RadarManager->AttachView(RadarViewHooks{}, "10.1.2.1");
  ASSERT_TRUE(SettleOnceHeard({"RADAR"})) << ::testing::PrintToString(Codes());
  ASSERT_TRUE(WaitForCode(0)) << ::testing::PrintToString(Codes());
  const IPAddressAndSubnet chosen = RadarManager->ConnectionThread()->ChosenAddress();
  EXPECT_EQ(chosen.address, A("172.31.3.7"));
  EXPECT_EQ(chosen.mask, A("255.255.255.0"));
  EXPECT_EQ(std::string(RadarManager->ConnectionThread()->NodeName().c_str()), "KOVRN007");
}

TEST_F(RadarConnectionTest, StagesTransmitStandbySilenceAndTheEnd) {
  auto source = Source("RADAR", {"--standby"});
  Make();
  RadarViewHooks view;
  std::vector<bool> modes;
  std::mutex modesLock;
  view.setRadarMode = [&](bool on) {
    std::lock_guard<std::mutex> lk(modesLock);
    modes.push_back(on);
  };
  RadarManager->AttachView(view, "");
  ASSERT_TRUE(SettleOnceHeard({"RADAR"})) << ::testing::PrintToString(Codes());
  ASSERT_TRUE(WaitForStage(13)) << RadarManager->ConnectionThread()->Stage << " "
                                << RadarManager->ConnectionThread()->Status;
  ASSERT_TRUE(WaitForCode(8));
  // Standby is reported once, however often it is polled.
  ASSERT_TRUE(WaitForPolls(3));
  EXPECT_EQ(Codes(), (std::vector<Code>{{7, 0, 0}, {8, 0, 0}}));
  EXPECT_FALSE(RadarManager->OverlayOn);

  source->Command("transmit");
  ASSERT_TRUE(WaitForCode(0));
  EXPECT_TRUE(RadarManager->OverlayOn);
  ASSERT_TRUE(WaitForCode(0));
  // Sweeps arrive: rotations are counted.
  EXPECT_TRUE(WaitUntil([&] { return RadarManager->RotationCount >= 2; }, 30s, 10ms));

  // Each change waits for its code: the overlay's state changes just
  // before the code is sent, so it is no sign that the code is in.
  ClearCodes();
  source->Command("standby");
  ASSERT_TRUE(WaitForCode(8));
  EXPECT_FALSE(RadarManager->OverlayOn);
  ClearCodes();
  source->Command("transmit");
  ASSERT_TRUE(WaitForCode(0));
  EXPECT_TRUE(RadarManager->OverlayOn);
  ClearCodes();
  source->Command("silent");
  ASSERT_TRUE(WaitForCode(1));
  EXPECT_EQ(Codes(), (std::vector<Code>{{1, 0, 0}}));
  EXPECT_FALSE(RadarManager->OverlayOn);
  {
    std::lock_guard<std::mutex> lk(modesLock);
    ASSERT_FALSE(modes.empty());
    EXPECT_FALSE(modes.back());
  }

  // The end: both threads joined, the library closed; no sweep reaches a
  // manager that is gone.
  RadarThread* connection = RadarManager->ConnectionThread();
  RadarDrawThread* drawing = RadarManager->DrawThread();
  ASSERT_NE(connection, nullptr);
  ASSERT_NE(drawing, nullptr);
  RadarManager->Finish();
  EXPECT_EQ(RadarManager->ConnectionThread(), nullptr);
  EXPECT_EQ(RadarManager->DrawThread(), nullptr);
  int16_t count;
  EXPECT_EQ(radar::GetSensorHostCount(&count), radar::kErrState);
}

TEST_F(RadarConnectionTest, HostNotFoundAndFailedStages) {
  auto source = Source("RADAR12");
  Make();
  RadarManager->SelectRadar(0, 2);  // "RADAR1": only a longer name is there
  RadarManager->AttachView(RadarViewHooks{}, "");
  ASSERT_TRUE(SettleOnceHeard({"RADAR12"}));
  ASSERT_TRUE(WaitForCode(6));
  EXPECT_EQ(Codes(), (std::vector<Code>{{7, 0, 0}, {6, 0, 0}}));
  EXPECT_EQ(RadarManager->ConnectionThread()->Stage, 11);
  // The next start runs from stage 11 (no pause): the radar is found once
  // it has been heard.
  auto right = Source("RADAR1");
  ASSERT_TRUE(WaitForHost("RADAR1"));
  ClearCodes();
  RadarManager->AttachView(RadarViewHooks{}, "");
  ASSERT_TRUE(WaitForStage(13));
  EXPECT_EQ(Codes().front(), (Code{7, 0, 0}));
  delete RadarManager;
  RadarManager = nullptr;

  // A group that is not multicast: the network stage fails with its result.
  WriteIni("10.1.2.3", "127.0.0.1");
  codes_.clear();
  Make();
  RadarManager->AttachView(RadarViewHooks{}, "");
  ASSERT_TRUE(WaitForCode(5));
  EXPECT_EQ(Codes(), (std::vector<Code>{{7, 0, 0}, {5, 3, radar::kErrNetwork}}));
  // Retried from stage 3 by the next start.
  WriteIni("239.255.31.3", "127.0.0.1");
  ClearCodes();
  RadarManager->SwitchOff();
  RadarManager->AttachView(RadarViewHooks{}, "");
  ASSERT_TRUE(SettleOnceHeard({"RADAR12", "RADAR1"}));
  ASSERT_TRUE(WaitForCode(6));  // no RADAR source any more (only RADAR1)
  EXPECT_EQ(RadarManager->ConnectionThread()->Stage, 11);
}

TEST_F(RadarConnectionTest, ChoosingAnotherRadarWhileShownRestartsTheHostSearch) {
  auto one = Source("RADAR");
  auto two = Source("RADAR3", {"--range-code", "5"});  // RADAR's is 11
  Make();
  RadarManager->AttachView(RadarViewHooks{}, "");
  // Both heard before the first search, so the second (from stage 11,
  // without a pause) finds RADAR3 too.
  ASSERT_TRUE(SettleOnceHeard({"RADAR", "RADAR3"}));
  ASSERT_TRUE(WaitForCode(0));
  ClearCodes();
  RadarManager->SelectRadar(0, 4);  // RADAR3
  ASSERT_TRUE(WaitForStage(13));
  ASSERT_FALSE(Codes().empty());
  EXPECT_EQ(Codes().front(), (Code{7, 0, 0}));
  // The library follows RADAR3 now: its status, with its own range code,
  // is the one read (once one has been heard since its host datagram).
  EXPECT_TRUE(WaitUntil([] {
    int16_t state = 0, range = 0;
    return radar::GetTxStandby(0, &state, &range, nullptr, nullptr) == radar::kOk && range == 5;
  }, 30s, 10ms));
  // The same name again does not restart: the polls go on, and a restart
  // would have reported its start before the next poll.
  ClearCodes();
  RadarManager->SelectRadar(0, 4);
  EXPECT_FALSE(RadarManager->ConnectionThread()->StartRequested);
  ASSERT_TRUE(WaitForPolls(2));
  EXPECT_TRUE(Codes().empty());
}

// The echo drawing gives way to everything else: its thread runs at the
// lowest scheduling priority (nice 19).
TEST_F(RadarConnectionTest, TheDrawingThreadRunsAtTheLowestPriority) {
  auto niceThreads = [] {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream stat(task.path() / "stat");
      std::string line;
      std::getline(stat, line);
      // Fields after the command's closing parenthesis: state is field 3,
      // nice field 19.
      std::istringstream rest(line.substr(line.rfind(')') + 2));
      std::string field;
      for (int f = 3; f <= 19 && rest >> field; ++f)
        if (f == 19 && field == "19") ++n;
    }
    return n;
  };
  const int before = niceThreads();
  Make();
  WriteIni("10.1.2.3", "127.0.0.1");  // no network: only the threads matter here
  RadarManager->AttachView(RadarViewHooks{}, "");
  EXPECT_TRUE(WaitUntil([&] { return niceThreads() == before + 1; }, 30s, 10ms)) << niceThreads();
  RadarManager->Finish();
  // A joined thread leaves the task list a moment after its join returns.
  EXPECT_TRUE(WaitUntil([&] { return niceThreads() == before; }, 30s, 10ms)) << niceThreads();
}

TEST_F(RadarConnectionTest, ShowAndHideArePostedToTheMainThread) {
  Make();
  std::vector<std::function<void()>> posted;
  std::vector<bool> modes;
  RadarViewHooks view;
  view.postToMain = [&](std::function<void()> f) { posted.push_back(std::move(f)); };
  view.setRadarMode = [&](bool on) { modes.push_back(on); };
  WriteIni("10.1.2.3", "127.0.0.1");  // no network: only the view matters here
  RadarManager->AttachView(view, "");
  ASSERT_TRUE(WaitForCode(5));
  RadarManager->ShowOverlay();
  EXPECT_TRUE(RadarManager->OverlayOn);
  EXPECT_TRUE(modes.empty());  // not on the caller's thread
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(modes, (std::vector<bool>{true}));
  RadarManager->HideOverlay();
  RadarManager->Finish();
  ASSERT_EQ(posted.size(), 2u);
  posted[1]();  // after the end: nothing
  EXPECT_EQ(modes, (std::vector<bool>{true}));
}

// The address choice with real adapters: run inside a network namespace
// carrying 172.31.3.1 and 172.31.3.6 (the outer test starts this one there).
TEST_F(RadarConnectionTest, InsideTheNamespace) {
  if (!std::getenv("KOVREN_RADAR_NETNS")) GTEST_SKIP() << "runs inside the namespace only";
  auto source = Source("RADAR", {}, "172.31.3.1");
  Make();
  RadarManager->AttachView(RadarViewHooks{}, "");
  ASSERT_TRUE(SettleOnceHeard({"RADAR"})) << ::testing::PrintToString(Codes());
  ASSERT_TRUE(WaitForCode(0)) << ::testing::PrintToString(Codes());
  const IPAddressAndSubnet chosen = RadarManager->ConnectionThread()->ChosenAddress();
  EXPECT_EQ(chosen.address, A("172.31.3.6"));
  EXPECT_EQ(chosen.mask, A("255.255.255.0"));
  EXPECT_EQ(std::string(RadarManager->ConnectionThread()->NodeName().c_str()), "KOVRN006");
}

TEST(RadarNamespace, AddressChoiceWithTwoRadarNetworkAddresses) {
  if (std::getenv("KOVREN_RADAR_NETNS")) GTEST_SKIP() << "the outer test";
  if (std::system("unshare -r -n true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no user namespaces here";
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string script =
      "ip link set lo up && ip link add r0 type veth peer name r1 && "
      "ip addr add 172.31.3.1/24 dev r0 && ip addr add 172.31.3.6/24 dev r0 && "
      "ip link set r0 up && ip link set r1 up && "
      "KOVREN_RADAR_NETNS=1 exec " +
      std::string(self) + " --gtest_filter=RadarConnectionTest.InsideTheNamespace";
  const std::string command = "unshare -r -n sh -c '" + script + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
