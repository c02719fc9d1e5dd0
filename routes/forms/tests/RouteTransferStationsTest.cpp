// Two stations exchange routes through their route transfer windows: this
// test program started twice, each copy with its own program folder and
// Network.ini (EI0001 and EI0002, each the other's destination), over real
// multicast sockets on the loopback adapter and a live capture of it.
//
// The pair runs inside a network namespace of its own (unshare -r -n), so
// no other test's traffic on the loopback groups can reach it, and the
// capture has the rights it needs there. Without user namespaces the pair
// runs in the test's own namespace when that allows live capture, and the
// test is skipped otherwise (live capture needs CAP_NET_RAW).
//
// Station A (EI0001) sends route 1 as the monitored route at waypoint 3;
// station B (EI0002) lists it, matches A's announcement and answers 'A',
// 'A'; A shows " Received and accepted"; B imports it with "Activate" into
// its user database. "Resend" sends it again; the three "Skip sending
// packets" boxes each leave an incomplete block at B; "Send in RTZP format"
// sends a package that B lists by the route name inside.
#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <pcap/pcap.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/zeza/Geodesy.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/UserDatabase.h"
#include "sensors/Iec450Records.h"
#include "routes/forms/TDbObj.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRoleVariable = "KOVREN_RTZ_STATION";   // "A", "B" or "PAIR"
constexpr const char* kFolderVariable = "KOVREN_RTZ_FOLDER";  // the pair's folder

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

bool CanCaptureLoopback() {
  char error[PCAP_ERRBUF_SIZE] = {};
  pcap_t* p = pcap_create("lo", error);
  if (!p) return false;
  const bool ok = pcap_activate(p) >= 0;
  pcap_close(p);
  return ok;
}

std::string NetworkIni(const char* own, const char* peer) {
  return std::string("[Network]\r\nsystem_function_id=") + own +
         "\r\niec_ip=127.0.0.1\r\n[RTZ]\r\nrtz_transfer_enabled=1\r\nmulticast_port=60021\r\ndestination_sfi=" + peer +
         "\r\nimage_device=1\r\nimage_channel=1\r\nblock_interval_ms=10\r\nrrt_multicast_port=60004\r\n";
}

void FillRoute(R_typ& r, int32_t number, const char* name, int count) {
  r = R_typ{};
  r.number = number;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.count = count;
  r.state = 1;
  r.stdSpeed = 100;
  r.stdLane = 10;
  r.stdTurn = 20;
  for (int i = 0; i < count; ++i) r.wp[i].pos = {deg2nrm(5.0 + 0.1 * i), deg2nrm(60.0 + 0.05 * i)};
}

// One station: its window, run by the application's message loop.
class Station {
 public:
  Station(const std::string& pairFolder, const char* name)
      : pair_(pairFolder), own_(pairFolder + "/" + name) {
    std::filesystem::create_directories(own_ + "/Data");
    util::SetProgramFolder(own_);
  }
  ~Station() { util::SetProgramFolder(""); }

  // Runs the message loop until `done` or the time-out.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 40s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      vcl::Application->ProcessMessages();
      util::MainThread::Drain();
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // The two stations step together through marker files in the pair's folder.
  void Mark(const std::string& step) { util::WriteFileAtomic(pair_ + "/" + step, std::string("1")); }
  bool Marked(const std::string& step) { return std::filesystem::exists(pair_ + "/" + step); }
  bool WaitFor(const std::string& step) {
    return RunUntil([&] { return Marked(step); }, 60s);
  }
  // The transfer log, and the window's state for a failure report.
  std::string Log(TRTZTransferDlg& d) {
    std::string s;
    util::ReadFileString(d.logFileName, s);
    iec450::error_counters c;
    if (g_rtz_receiver) g_rtz_receiver->sentenceReceiver().GetCounters(c);
    s += "state: send '" + d.lbSendStatus->Caption.get() + "' receive '" + d.lbRecvStatus->Caption.get() +
         "' queued sentences " + std::to_string(d.sentenceQueue.size()) + " sent " + std::to_string(d.sentenceSent) +
         " heartbeat countdown " + std::to_string(d.heartbeatCountdown) + "\ncounters:";
    for (int i = 0; i < iec450::kErrorCounterCount; ++i) s += " " + std::to_string(c[i]);
    if (g_rtz_receiver)
      s += " receiver " + std::to_string(g_rtz_receiver->udpHeaderErrors) + "/" + std::to_string(g_rtz_receiver->udpDroppedPackets) + "/" +
           std::to_string(g_rtz_receiver->imageBlockErrors) + "/" + std::to_string(g_rtz_receiver->udpChecksumErrors);
    return s + "\n";
  }

 private:
  std::string pair_, own_;
};

std::string Column3(TRTZTransferDlg& d, vcl::TStringGrid* g, std::deque<RouteTransferRoute>& list) {
  d.FillRouteGrid(g, list);
  return g->Cells[3][1];
}

void RunStationA(const std::string& folder) {
  Station s(folder, "A");
  util::WriteFileAtomic(util::ProgramPath("Network.ini"), NetworkIni("EI0001", "EI0002"));
  ActiveRoute = &PrimaryRoute;
  RtzTransferLink.mainWindowExists = [] { return true; };
  RtzTransferLink.monitoringPanelVisible = [] { return true; };
  RtzTransferLink.monitoredWaypointIndex = [] { return 2; };
  auto d = std::make_unique<TRTZTransferDlg>(nullptr);
  d->StartTransfer();
  ASSERT_TRUE(s.RunUntil([&] { return g_rtz_link_ready; })) << s.Log(*d);
  // B has no activated route: it answers A's query with both "none" reports.
  ASSERT_TRUE(s.RunUntil([&] {
    const std::string log = s.Log(*d);
    return log.find("Other ECDIS reports no monitored routes") != std::string::npos &&
           log.find("Other ECDIS reports no alternate routes") != std::string::npos;
  })) << s.Log(*d);

  // Route 1 as the monitored route at waypoint 3.
  FillRoute(PrimaryRoute, 1, "North", 5);
  ASSERT_TRUE(d->SendRoute(&PrimaryRoute, true, 3));
  auto accepted = [&] {
    return !d->sentRoutes.empty() && d->sentRoutes.front().reported &&
           Column3(*d, d->sgSent, d->sentRoutes) == " Received and accepted";
  };
  ASSERT_TRUE(s.RunUntil(accepted)) << s.Log(*d);
  EXPECT_EQ(d->sgSent->Cells[2][1], " Yes (WP 3)");
  s.Mark("A-sent");
  ASSERT_TRUE(s.WaitFor("B-imported"));

  // "Resend": the same file again, reported again.
  d->RefreshSentPage();
  d->sgSent->Row = 1;
  d->sgSentClick(nullptr);
  ASSERT_TRUE(d->ButtonReSend->Enabled.get());
  d->ButtonReSendClick(nullptr);
  EXPECT_TRUE(d->sentRoutes.empty());
  ASSERT_TRUE(s.RunUntil(accepted)) << s.Log(*d);
  s.Mark("A-resent");
  ASSERT_TRUE(s.WaitFor("B-resent"));

  // Each skipped datagram leaves B an incomplete block: the file is
  // reported as not received.
  for (vcl::TCheckBox* box : {d->cbSkipPacket1, d->cbSkipPacket2, d->cbSkipPacketLast}) {
    box->Checked = true;
    FillRoute(SecondaryRoute, 2, "Long way round", 60);  // three datagrams
    const size_t before = d->sentRoutes.size();
    ASSERT_TRUE(d->SendRoute(&SecondaryRoute, false, 0));
    ASSERT_TRUE(s.RunUntil([&] {
      return d->sentRoutes.size() > before && d->sentRoutes.front().reported &&
             Column3(*d, d->sgSent, d->sentRoutes) == " File transfer error, acceptance N/A";
    })) << s.Log(*d);
    box->Checked = false;
  }
  EXPECT_NE(s.Log(*d).find("Route send failed: '2 Long way round'"), std::string::npos);
  s.Mark("A-skipped");

  // A package, listed by B under the route name inside.
  d->cbSendRTZP->Checked = true;
  d->cbSendRTZPClick(nullptr);
  FillRoute(SecondaryRoute, 3, "Packed", 4);
  ASSERT_TRUE(d->SendRoute(&SecondaryRoute, false, 0));
  ASSERT_TRUE(s.RunUntil(accepted)) << s.Log(*d);
  EXPECT_NE(d->sentRoutes.front().fileName.find(".rtzp"), std::string::npos);
  s.Mark("A-done");
  ASSERT_TRUE(s.WaitFor("B-done"));
}

void RunStationB(const std::string& folder) {
  Station s(folder, "B");
  util::WriteFileAtomic(util::ProgramPath("Network.ini"), NetworkIni("EI0002", "EI0001"));
  ASSERT_TRUE(InitUserDatabase());
  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  auto library = std::make_unique<TDbObj>(nullptr);
  int activation = -1;
  RtzTransferLink.importRtzRoute = [&](const std::string& path) { return library->ImportRtzRoute(path); };
  RtzTransferLink.requestActivation = [&](int index) { activation = index; };
  auto d = std::make_unique<TRTZTransferDlg>(nullptr);
  d->StartTransfer();
  ASSERT_TRUE(s.RunUntil([&] { return g_rtz_link_ready; })) << s.Log(*d);

  auto acceptedEntry = [&] {
    return !d->receivedRoutes.empty() && d->receivedRoutes.front().reported &&
           Column3(*d, d->sgRecv, d->receivedRoutes) == " Received and accepted";
  };
  ASSERT_TRUE(s.RunUntil(acceptedEntry)) << s.Log(*d);
  const RouteTransferRoute entry = d->receivedRoutes.front();
  EXPECT_EQ(entry.name, "1 North");
  EXPECT_TRUE(entry.monitored);
  EXPECT_EQ(entry.waypointNumber, 3);
  EXPECT_EQ(d->sgRecv->Cells[2][1], " Yes (WP 3)");

  // Import with "Activate": stored in the user database, activation asked
  // for at the announced waypoint, the entry and its file gone.
  ASSERT_TRUE(s.WaitFor("A-sent"));
  d->RefreshReceivedPage();
  d->sgRecv->Row = 1;
  d->sgRecvClick(nullptr);
  ASSERT_TRUE(d->ButtonRecvSave->Enabled.get());
  ASSERT_TRUE(d->cbRecvActivate->Checked.get());
  d->ButtonRecvSaveClick(nullptr);
  EXPECT_NE(s.Log(*d).find("Route '1 North' imported to Brisca route library and activated"), std::string::npos);
  EXPECT_EQ(activation, 2);
  ASSERT_NE(PrimaryRoute.number, 0);
  IdRecord stored;
  EXPECT_EQ(ReadIdRecord(kObjRoute, static_cast<uint32_t>(PrimaryRoute.number), stored), 0);
  EXPECT_EQ(stored.Name(), "North");
  EXPECT_TRUE(d->receivedRoutes.empty());
  EXPECT_FALSE(std::filesystem::exists(entry.fileName));
  s.Mark("B-imported");

  ASSERT_TRUE(s.RunUntil(acceptedEntry)) << s.Log(*d);  // the resent file
  s.Mark("B-resent");

  ASSERT_TRUE(s.WaitFor("A-skipped"));
  // Each incomplete block was given up at its announcement, its missing
  // datagram counted as lost.
  EXPECT_GE(g_rtz_receiver->udpDroppedPackets, 3) << s.Log(*d);
  d->RefreshStatusCounts();
  EXPECT_GE(std::stoi(d->lbUdpDroppedPackets->Caption.get()), 3);
  EXPECT_NE(s.Log(*d).find("Route file receive error: 2 Long way round"), std::string::npos);

  ASSERT_TRUE(s.RunUntil([&] {
    return !d->receivedRoutes.empty() && d->receivedRoutes.front().name == "3 Packed" && acceptedEntry();
  })) << s.Log(*d);
  EXPECT_NE(d->receivedRoutes.front().fileName.find(".rtzp"), std::string::npos);
  ASSERT_TRUE(s.WaitFor("A-done"));
  s.Mark("B-done");
  d.reset();
  library.reset();
  CloseUserDatabase();
}

// Inside the pair's network namespace: the loopback adapter up, then both
// stations, each a copy of this program.
// The loopback adapter leaves UDP checksums to a transmit offload that
// never happens, so a capture of it sees them wrong; in the pair's own
// namespace the kernel is told to compute them.
void ComputeLoopbackChecksums() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return;
  ethtool_value value{ETHTOOL_STXCSUM, 0};
  ifreq request{};
  std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
  request.ifr_data = reinterpret_cast<char*>(&value);
  ::ioctl(fd, SIOCETHTOOL, &request);
  ::close(fd);
}

int RunPair(const std::string& folder) {
  std::system("ip link set lo up >/dev/null 2>&1");
  ComputeLoopbackChecksums();
  if (!CanCaptureLoopback()) return 77;
  const std::string self = SelfPath();
  auto start = [&](const char* role) {
    return std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{self, "--gtest_filter=RouteTransferStation.Run"},
        std::vector<std::string>{std::string(kRoleVariable) + "=" + role, std::string(kFolderVariable) + "=" + folder,
                                 "XDG_RUNTIME_DIR=" + folder + "/bus-" + role, "QT_QPA_PLATFORM=offscreen"},
        folder, folder + "/" + role + ".out");
  };
  for (const char* role : {"A", "B"}) std::filesystem::create_directories(folder + "/bus-" + role);
  auto a = start("A");
  auto b = start("B");
  const auto ra = a->WaitExit(150s), rb = b->WaitExit(20s);
  return ra == 0 && rb == 0 ? 0 : 1;
}

// The station a copy of this program was started as; skipped otherwise.
TEST(RouteTransferStation, Run) {
  const std::string role = Env(kRoleVariable), folder = Env(kFolderVariable);
  if (role.empty() || folder.empty()) GTEST_SKIP() << "runs as a station of RouteTransferStationsTest only";
  if (role == "A") RunStationA(folder);
  if (role == "B") RunStationB(folder);
  if (role == "PAIR") {
    const int r = RunPair(folder);
    if (r == 77) GTEST_SKIP() << "live capture needs CAP_NET_RAW";
    EXPECT_EQ(r, 0);
  }
}

TEST(RouteTransferStationsTest, TwoStationsExchangeRoutes) {
  if (!Env(kRoleVariable).empty()) GTEST_SKIP();
  testing::TempFolder folder("kovren-rtzpair");
  ASSERT_TRUE(folder.ok());
  const std::string dir = folder.str();
  const std::string self = SelfPath();
  // A namespace of the pair's own when user namespaces are allowed.
  const bool isolated = std::system("unshare -r -n true >/dev/null 2>&1") == 0;
  std::vector<std::string> argv;
  if (isolated) argv = {"unshare", "-r", "-n", "--"};
  else if (!CanCaptureLoopback()) GTEST_SKIP() << "live capture of the loopback adapter needs CAP_NET_RAW";
  argv.push_back(self);
  argv.push_back("--gtest_filter=RouteTransferStation.Run");
  testing::ChildProcess pair(argv, {std::string(kRoleVariable) + "=PAIR", std::string(kFolderVariable) + "=" + dir},
                             dir, dir + "/pair.out");
  ASSERT_TRUE(pair.started());
  const std::optional<int> exit = pair.WaitExit(200s);
  auto read = [&](const char* name) {
    std::string s;
    util::ReadFileString(dir + "/" + name, s);
    return s;
  };
  const std::string report = "--- pair ---\n" + read("pair.out") + "--- A ---\n" + read("A.out") + "--- B ---\n" +
                             read("B.out") + "--- A log ---\n" + read("A/Log/rtz_transfer.log") + "--- B log ---\n" +
                             read("B/Log/rtz_transfer.log");
  if (read("pair.out").find("live capture needs CAP_NET_RAW") != std::string::npos)
    GTEST_SKIP() << "live capture needs CAP_NET_RAW";
  ASSERT_EQ(exit, 0) << report;
  EXPECT_NE(read("A.out").find("[  PASSED  ] 1 test"), std::string::npos) << report;
  EXPECT_NE(read("B.out").find("[  PASSED  ] 1 test"), std::string::npos) << report;
}

}  // namespace
}  // namespace kovren
