// The main window's network endpoints on loopback, driven through the real
// window and its timers: a sentence input as TCP client of a test server
// (its sentences reach the own-ship state, "<<>>" once a second, short
// reads ignored), the UDP listener with radar datagrams sorted by source
// (inside a private network namespace), the conning server's third client,
// the remote view server (screen dump, server view steering, split
// commands, refused clients) and the FTP exchange between stations
// (login, transfer file, foreign flag, route confirmations).
//
// The conning, FTP and remote view ports come from Platform.ini: here
// loopback ports of each test's own, so runs side by side never meet. The
// radar datagrams' fixed ports are those of a network namespace of the
// test's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TForm1.h"
#include "platform/ftp/FtpClient.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStream.h"
#include "platform/win/ServerSocket.h"
#include "platform/win/WSocket.h"
#include "platform/win/WSocketServer.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "sensors/AisPortOutput.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/ShellMessages.h"
#include "shell/StartupState.h"
#include "testsupport/Ports.h"
#include "testsupport/Pump.h"

namespace kovren {
namespace {

using namespace vcl;
using kovren::testing::PumpFor;
using kovren::testing::PumpUntil;
namespace fs = std::filesystem;

constexpr const char* kUser = "bridge";
constexpr const char* kPassword = "s3cret!";

std::string WithChecksum(const std::string& body) {
  unsigned char sum = 0;
  for (char c : body.substr(1)) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

// A loopback TCP client of plain sockets: connects at once (the kernel
// completes the handshake), reads without blocking the main thread.
class RawClient {
 public:
  explicit RawClient(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return connected_; }
  // Ends this side's sending: the server reads the end of the stream while
  // this client can still read what comes.
  void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }
  void Send(const std::string& s) { ASSERT_EQ(::send(fd_, s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size()); }
  // Reads what has come; true once the peer closed.
  bool Read() {
    char b[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, b, sizeof b, 0);
      if (n > 0) {
        got.append(b, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) closed = true;
      return closed;
    }
  }
  std::string got;
  bool closed = false;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    folder_ = charts_.path().string();
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    ServiceMode = false;
    RouteReplicationOn = false;
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    OwnShipState = OwnShip_typ{};
    for (auto& s : NetInputLines) s.clear();
    ftpPort_ = kovren::testing::FreeLoopbackPort();
    viewPort_ = kovren::testing::FreeLoopbackPort();
    conningPort_ = kovren::testing::FreeLoopbackPort();
    ASSERT_TRUE(ftpPort_ && viewPort_ && conningPort_);
    WriteSettings("");
    ASSERT_TRUE(util::WriteFileAtomic(folder_ + "/StationLogin.ini", std::string("[Login]\r\nUser=") + kUser +
                                                                         "\r\nPassword=" + kPassword + "\r\n"));
    ASSERT_EQ(::chmod((folder_ + "/StationLogin.ini").c_str(), 0600), 0);
    ASSERT_TRUE(util::WriteFileAtomic(
        folder_ + "/Pelagrin.ini",
        "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n"
        "[NmeaPort]\r\ntcp_adr_6=127.0.0.1\r\nsensor_port_5=13\r\nsensor_id_5=20\r\n" + MoreNmeaPort()));
    fs::copy_file(KOVREN_SYMBOL_SHEET, folder_ + "/symbols4.bmp", fs::copy_options::overwrite_existing);
    fs::create_directories(folder_ + "/Temp");
    form_ = new TForm1(nullptr);
    form_->Show();
    // Nothing leaves loopback: the sockets' local address is the loopback's
    // (the radar route sender's address is in Platform.ini).
    LocalAddress = "127.0.0.1";
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    form_->iTimers1Timer3(nullptr);
    ASSERT_NE(form_->serverView(), nullptr);
  }
  // Further keys of Pelagrin.ini's [NmeaPort].
  virtual std::string MoreNmeaPort() const { return ""; }
  void TearDown() override {
    StopOutputThreads();
    MainLoopReady = false;
    if (form_) {
      form_->StopNetworkSockets();
      form_->Free();
    }
    RouteReplicationOn = false;
  }
  // Platform.ini: the route sentences for the radar on loopback, the
  // conning server and the station exchange on the test's ports, then
  // `exchange` (more keys of [StationExchange], or further sections).
  void WriteSettings(const std::string& exchange) {
    ASSERT_TRUE(util::WriteFileAtomic(folder_ + "/Platform.ini",
                                      "[Radar]\r\nRouteAddress=127.0.0.1\r\n[Conning]\r\nPort=" +
                                          std::to_string(conningPort_) + "\r\n[StationExchange]\r\nFtpPort=" +
                                          std::to_string(ftpPort_) + "\r\nRemoteViewPort=" +
                                          std::to_string(viewPort_) + "\r\n" + exchange));
  }
  void Second() { form_->iTimers1Timer3(nullptr); }
  // Serves the main thread and the 100 ms tick until `done`.
  bool Run(const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      util::MainThread::Drain();
      form_->iTimers1Timer1(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  uint32_t AddRoute(uint32_t id, uint16_t state) {
    IdRecord r;
    r.type = kObjRoute;
    r.id = id;
    r.lat1 = static_cast<int32_t>(id) * 600;
    r.lon1 = static_cast<int32_t>(id) * 600;
    r.kind = state;
    r.length = 12;
    r.count = 3;
    EXPECT_EQ(UserDb.id.AddRecord(r.Encode()), isam::NoError);
    return id;
  }
  uint16_t RouteState(uint32_t id) {
    IdRecord r;
    return ReadIdRecord(kObjRoute, id, r) == isam::NoError ? r.kind : 0;
  }

  test::ChartFolder charts_;
  std::string folder_;
  int ftpPort_ = 0;
  int viewPort_ = 0;
  int conningPort_ = 0;
  TForm1* form_ = nullptr;
};

// A TCP server on loopback that keeps the form's connection as `peer`
// and collects what the form sends.
struct LoopbackPeer {
  LoopbackPeer() {
    server.Addr = "127.0.0.1";
    server.Port = "0";
    server.OnSessionAvailable = [this](win::TWSocket* s, uint16_t) {
      peer = std::make_unique<win::TWSocket>();
      peer->Dup(s->Accept());
      peer->OnDataAvailable = [this](win::TWSocket* p, uint16_t) { fromForm += p->ReceiveStr(); };
    };
    server.Listen();
  }
  win::TWSocket server;
  std::unique_ptr<win::TWSocket> peer;
  std::string fromForm;
};

// --- sentence inputs --------------------------------------------------------------

TEST_F(NetworkTest, TcpInputSentencesReachTheShipAndTheLinkIsKeptAlive) {
  LoopbackPeer link;
  win::TWSocket& server = link.server;
  std::unique_ptr<win::TWSocket>& peer = link.peer;
  std::string& fromForm = link.fromForm;
  Settings.port_active[13] = true;
  std::strcpy(Settings.tcp_adr[1], "127.0.0.1");
  Settings.tcp_port[1] = std::stoi(server.GetXPort());
  Second();
  ASSERT_TRUE(PumpUntil([&] { return peer && peer->State() == win::wsConnected; }));
  // A line of 8 bytes carries no sentence; a heading sentence is kept.
  peer->SendStr("$HEHDT\r\n");
  peer->SendStr(WithChecksum("$HEHDT,123.4,T"));
  ASSERT_TRUE(PumpUntil([&] { return NetInputLines[0].find("HDT,123.4") != std::string::npos; }));
  EXPECT_EQ(NetInputLines[0].find("$HEHDT\r\n"), std::string::npos);
  ASSERT_TRUE(Run([] { return std::fabs(OwnShipState.heading - 123.4f) < 0.01f; }));
  Second();
  Second();
  ASSERT_TRUE(PumpUntil([&] { return fromForm.find("<<>><<>>") != std::string::npos; })) << fromForm;
  // The radar route sender is open towards its configured address.
  EXPECT_EQ(form_->WSocket5->Addr, "127.0.0.1");
  EXPECT_TRUE(PumpUntil([&] { return form_->WSocket5->State() == win::wsConnected; }));
}

// The own AIS unit on a network input: what goes to the AIS port (12..15)
// goes out on that input's connection; an input not connected writes
// nothing and says so.
TEST_F(NetworkTest, TheAisPortOnANetworkInputSendsOnItsConnection) {
  LoopbackPeer link;
  win::TWSocket& server = link.server;
  std::unique_ptr<win::TWSocket>& peer = link.peer;
  std::string& fromForm = link.fromForm;
  const uint8_t oldAisPort = Settings.sensor[kEntryAis].port;
  Settings.sensor[kEntryAis].port = 14;  // AIS port 13: network input 2
  EXPECT_FALSE(WriteToAisPort("$AIVSD,,,,,,,,,")) << "input 2 is not connected yet";
  Settings.port_active[14] = true;
  std::strcpy(Settings.tcp_adr[2], "127.0.0.1");
  Settings.tcp_port[2] = std::stoi(server.GetXPort());
  Second();
  ASSERT_TRUE(PumpUntil([&] { return peer && peer->State() == win::wsConnected; }));
  ASSERT_TRUE(PumpUntil([&] { return form_->WSocketIn[1]->State() == win::wsConnected; }));
  EXPECT_TRUE(WriteToAisPort("$AIVSD,,,,,,,,,"));
  ASSERT_TRUE(PumpUntil([&] { return fromForm.find("$AIVSD,,,,,,,,,*") != std::string::npos; })) << fromForm;
  EXPECT_NE(fromForm.find("\r\n"), std::string::npos);
  Settings.sensor[kEntryAis].port = 13;  // network input 1: not enabled
  EXPECT_FALSE(WriteToAisPort("$AIVSD,,,,,,,,,"));
  Settings.sensor[kEntryAis].port = oldAisPort;
  Settings.port_active[14] = false;
}

// A UDP socket of loopback: `reuse` sets SO_REUSEADDR and SO_REUSEPORT
// before the bind, as a program set on taking a port from another would.
class UdpSocket {
 public:
  UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~UdpSocket() { Close(); }
  // The errno of the bind, 0 when it bound.
  int Bind(uint16_t port, bool reuse, const char* address = "127.0.0.1") {
    int one = 1;
    if (reuse) {
      ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    return ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
  }
  uint16_t port() const { return kovren::testing::BoundPort(fd_); }
  void SendTo(uint16_t port, const std::string& text, const char* address = "127.0.0.1") {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &to.sin_addr);
    ASSERT_EQ(::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(text.size()));
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The station's own address of Network.ini in the UDP input tests: another
// loopback address than the one the other sockets of these tests use.
constexpr const char* kStationAddress = "127.0.0.3";

// Network input 1 as a UDP listener on `port_`, from the settings files the
// start-up reads (the station's address from Network.ini); the boxes and
// diagnostic lines of the run are kept.
class UdpInputTest : public NetworkTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    ASSERT_TRUE(util::WriteFileAtomic(charts_.path().string() + "/Network.ini",
                                      std::string("[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=") +
                                          kStationAddress + "\r\n"));
    SetShellMessageHandler([this](const std::string& text, const std::string& caption, uint32_t) {
      boxes_.push_back(caption + ": " + text);
    });
    util::SetDebugOutputHook([this](std::string_view line) {
      const std::lock_guard<std::mutex> lock(logMutex_);
      log_.emplace_back(line);
    });
    ChoosePort();
    if (HasFatalFailure()) return;
    NetworkTest::SetUp();
  }
  void TearDown() override {
    NetworkTest::TearDown();
    util::SetDebugOutputHook(nullptr);
    SetShellMessageHandler(nullptr);
  }
  virtual void ChoosePort() {
    port_ = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_NE(port_, 0);
  }
  std::string MoreNmeaPort() const override {
    return "port_active_13=1\r\ntcp_adr_1=0.0.0.0\r\ntcp_port_1=" + std::to_string(port_) + "\r\n";
  }
  size_t LogLines(const std::string& text) {
    const std::lock_guard<std::mutex> lock(logMutex_);
    return static_cast<size_t>(std::count(log_.begin(), log_.end(), text));
  }
  // A sentence sent to the station's address arrives in the input's buffer.
  bool Arrives(const std::string& marker) {
    UdpSocket sender;
    sender.SendTo(port_, "$GPTXT,01,01,01," + marker + "\r\n", kStationAddress);
    return PumpUntil([&] { return NetInputLines[0].find(marker) != std::string::npos; });
  }

  uint16_t port_ = 0;
  std::vector<std::string> boxes_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

// Opened first, the input keeps its port: another program cannot bind it,
// even with address and port reuse, on the station's address or on every
// address, so the input's sentences never go elsewhere. The input holds the
// station's address alone: the same port of another address stays free.
TEST_F(UdpInputTest, AnOpenInputKeepsItsPortOfTheStationAddressFromAnotherProgram) {
  ASSERT_EQ(LocalAddress, kStationAddress) << "the start-up took the station's address from Network.ini";
  Second();
  ASSERT_TRUE(Arrives("first")) << "the input listens on the port of its settings";
  for (const char* address : {kStationAddress, "0.0.0.0"}) {
    UdpSocket taker;
    EXPECT_EQ(taker.Bind(port_, true, address), EADDRINUSE) << address;
  }
  UdpSocket elsewhere;
  EXPECT_EQ(elsewhere.Bind(port_, false, "127.0.0.1"), 0) << "the input is bound to every address";
  ASSERT_TRUE(Arrives("second"));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

class TakenUdpInputTest : public UdpInputTest {
 protected:
  // The port is another program's before the start-up opens the input.
  void ChoosePort() override {
    ASSERT_EQ(blocker_.Bind(0, true, kStationAddress), 0);
    port_ = blocker_.port();
    ASSERT_NE(port_, 0);
  }
  UdpSocket blocker_;
};

// A port another program holds is told once on the screen and in the log,
// not every second while it stays taken; once it is free the input opens at
// the next second and its sentences arrive.
TEST_F(TakenUdpInputTest, ATakenPortIsToldOnTheScreenAndInTheLogAndTheInputOpensOnceItIsFree) {
  Second();
  const std::string reason = "Bind: Address already in use (#10048)";
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); })) << "no box";
  EXPECT_EQ(boxes_[0], "Network input: Error open port: 13 (network input 1, UDP port " + std::to_string(port_) +
                           ": " + reason + ")");
  EXPECT_EQ(LogLines("<TForm1::SetupNetworkSockets> network input 1: " + reason), 1u);
  Second();
  Second();
  util::MainThread::Drain();
  EXPECT_EQ(boxes_.size(), 1u) << boxes_.back();
  EXPECT_EQ(LogLines("<TForm1::SetupNetworkSockets> network input 1: " + reason), 1u);

  blocker_.Close();
  Second();
  ASSERT_TRUE(Arrives("freed"));
  EXPECT_EQ(boxes_.size(), 1u) << boxes_.back();
}

// The radars' datagrams come from fixed addresses: they are sent from
// 172.31.3.6 and .7 on the loopback of a network namespace of this test.
TEST_F(NetworkTest, RadarDatagramsAreSortedBySource) {
  if (!std::getenv("KOVREN_STATION_NETNS")) GTEST_SKIP() << "runs inside the namespace of the outer test";
  constexpr int kInputPort = 24010, kRadarPort = 24028;
  Settings.port_active[13] = true;
  std::strcpy(Settings.tcp_adr[1], "0.0.0.0");
  Settings.tcp_port[1] = kInputPort;
  Settings.udp_from_radar_port = kRadarPort;
  Second();
  const auto send = [](const char* from, int fromPort, const std::string& text) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(fromPort));
    ::inet_pton(AF_INET, from, &local.sin_addr);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kInputPort);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
  };
  send("172.31.3.6", kRadarPort, "..$RATTM,01,radar1\r\n");
  send("172.31.3.7", kRadarPort, "$RATTM,02,radar2\r\n");
  send("172.31.3.6", kRadarPort + 1, "$RATTM,03,otherport\r\n");
  send("127.0.0.1", kRadarPort, "$RATTM,04,other\r\n");
  // One socket takes them all, in the order sent: once the last is in,
  // so are the others.
  ASSERT_TRUE(PumpUntil([] { return NetInputLines[0].find("other\r") != std::string::npos; }));
  EXPECT_EQ(NetInputLines[4], "$RATTM,01,radar1\r\n");
  EXPECT_EQ(NetInputLines[5], "$RATTM,02,radar2\r\n");
  EXPECT_EQ(NetInputLines[0], "$RATTM,03,otherport\r\n$RATTM,04,other\r\n");
  // A radar's buffer is capped like the others.
  NetInputLines[5] = std::string(kNetInputCap + 1, 'x');
  send("172.31.3.7", kRadarPort, "$RATTM,05,radar2\r\n");
  send("127.0.0.1", kRadarPort, "$RATTM,06,marker\r\n");
  ASSERT_TRUE(PumpUntil([] { return NetInputLines[0].find("marker") != std::string::npos; }));
  EXPECT_EQ(NetInputLines[5].size(), kNetInputCap + 1);
}

TEST(NetworkNamespace, RadarDatagramsFromTheRadarAddresses) {
  if (std::getenv("KOVREN_STATION_NETNS")) GTEST_SKIP() << "the outer test";
  if (std::system("unshare -r -n true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no user namespaces here";
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string script =
      "cd / && ip link set lo up && ip addr add 172.31.3.6/32 dev lo && ip addr add 172.31.3.7/32 dev lo && "
      "KOVREN_STATION_NETNS=1 exec " +
      std::string(self) + " --gtest_filter=NetworkTest.RadarDatagramsAreSortedBySource";
  const std::string command = "unshare -r -n sh -c '" + script + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(NetworkTest, TheThirdConningClientIsTurnedAway) {
  Settings.conning_ip = true;
  Second();
  RawClient a(conningPort_), b(conningPort_), c(conningPort_);
  ASSERT_TRUE(a.connected() && b.connected() && c.connected());
  ASSERT_TRUE(PumpUntil([&] {
    a.Read();
    b.Read();
    return c.Read() && a.got.size() >= 19 && b.got.size() >= 19;
  }));
  EXPECT_EQ(a.got, "Welcome to TcpSrv\r\n");
  EXPECT_EQ(b.got, "Welcome to TcpSrv\r\n");
  EXPECT_EQ(c.got, "Sorry, too many clients\r\n");
  EXPECT_TRUE(ConningClientConnected);
  // A heading that arrives goes on to the conning displays.
  NetInputLines[0] = WithChecksum("$HEHDT,45.0,T");
  ASSERT_TRUE(Run([&] {
    a.Read();
    b.Read();
    return a.got.find("HDT,045.0,T") != std::string::npos && b.got.find("HDT,045.0,T") != std::string::npos;
  })) << a.got;
  Settings.conning_ip = false;
}

// A fault in the conning server's event for one client leaves it listening:
// the next display is welcomed.
TEST_F(NetworkTest, AFaultWhileTakingAConningClientKeepsTheServerListening) {
  Settings.conning_ip = true;
  Second();
  const auto connect = form_->WSocketServer1->OnClientConnect;
  form_->WSocketServer1->OnClientConnect = [](win::TWSocketServer*, win::TWSocketClient*, uint16_t) {
    throw std::runtime_error("client event failed");
  };
  RawClient a(conningPort_);
  ASSERT_TRUE(a.connected());
  ASSERT_TRUE(PumpUntil([&] {
    a.Read();
    return a.got.size() >= 19;
  }));
  form_->WSocketServer1->OnClientConnect = connect;
  EXPECT_EQ(form_->WSocketServer1->State(), win::wsListening);
  RawClient b(conningPort_);
  ASSERT_TRUE(b.connected());
  EXPECT_TRUE(PumpUntil([&] {
    b.Read();
    return b.got == "Welcome to TcpSrv\r\n";
  })) << b.got;
  Settings.conning_ip = false;
}

// --- remote view server -------------------------------------------------------------

TEST_F(NetworkTest, ScreenDumpIsAHeaderAndThatManyJpegBytesThenClose) {
  // One write, or split inside the command after a line that is no command.
  // A viewer that sends the command without a line end is answered too.
  for (const std::vector<std::string>& writes :
       {std::vector<std::string>{"$PKVRQ,1\r\n"}, std::vector<std::string>{"not a command\r\n$PKV", "RQ,1\r\n"},
        std::vector<std::string>{"$PKVRQ,1"}}) {
    RawClient client(viewPort_);
    ASSERT_TRUE(client.connected());
    for (const std::string& w : writes) {
      client.Send(w);
      PumpFor(50);
    }
    ASSERT_TRUE(PumpUntil([&] { return client.Read(); }, 120000)) << "closed after the image";
    const size_t end = client.got.find("\r\n");
    ASSERT_NE(end, std::string::npos);
    int n = 0;
    ASSERT_EQ(std::sscanf(client.got.c_str(), "$SCDMP,%d", &n), 1) << client.got.substr(0, 20);
    ASSERT_EQ(client.got.size() - end - 2, static_cast<size_t>(n));
    EXPECT_EQ(form_->dumpHeader, client.got.substr(0, end + 2));
    TMemoryStream stream;
    stream.Write(client.got.data() + end + 2, n);
    stream.Position = 0;
    TJPEGImage jpeg;
    jpeg.LoadFromStream(&stream);
    EXPECT_EQ(jpeg.Width, gdi::ScreenSize().cx);
    EXPECT_EQ(jpeg.Height, gdi::ScreenSize().cy);
  }
}

TEST_F(NetworkTest, PositionModeZeroCentresTheServerViewOnOwnShipAndItsFrameIsSent) {
  OwnShipState.ownLat = 59.1;
  OwnShipState.ownLon = 10.66;
  RawClient client(viewPort_);
  client.Send("$PKVRQ,2,0,5000.000,N,00500.000,E\r\n");
  ASSERT_TRUE(PumpUntil([&] { return ScreenDumpRequests == 10; }));
  EXPECT_TRUE(form_->IpRqPanel->Visible);
  int32_t lon = 0, lat = 0;
  form_->serverView()->GetView(nullptr, &lon, &lat, nullptr, nullptr);
  EXPECT_NEAR(nrm2deg(lat), 59.1, 1e-6);
  EXPECT_NEAR(nrm2deg(lon), 10.66, 1e-6);
  // The reply: the server view's next frame, as a JPEG without header.
  ASSERT_TRUE(Run([&] { return client.Read(); }, 120000));
  ASSERT_GT(client.got.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(client.got[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(client.got[1]), 0xD8);
  EXPECT_TRUE(fs::exists(folder_ + "/Screens/server.jpg"));
  EXPECT_EQ(ScreenDumpRequests, 0);
  EXPECT_FALSE(form_->IpRqPanel->Visible);
}

// A view command is answered by the server view's next frame: exactly the
// bytes of Screens/server.jpg, then the connection closes. Of two waiting
// clients the one that left before the frame is not served.
TEST_F(NetworkTest, ViewCommandIsAnsweredWithServerJpgAndOnlyConnectedClientsGetIt) {
  RawClient stays(viewPort_), leaves(viewPort_);
  ASSERT_TRUE(stays.connected() && leaves.connected());
  stays.Send("$PKVRQ,2,1\r\n");
  leaves.Send("$PKVRQ,2,1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return ScreenDumpRequests == 10 && form_->ServerSocket3->ActiveConnections() == 2; }));
  leaves.ShutdownWrite();
  ASSERT_TRUE(PumpUntil([&] { return form_->ServerSocket3->ActiveConnections() == 1; })) << "the leaving client is gone";
  ASSERT_TRUE(Run([&] { return stays.Read(); }, 120000)) << "closed after the image";
  std::string file;
  ASSERT_TRUE(util::ReadFileString(folder_ + "/Screens/server.jpg", file).ok());
  ASSERT_GT(file.size(), 2u);
  EXPECT_TRUE(stays.got == file) << stays.got.size() << " bytes received, " << file.size() << " in the file";
  EXPECT_TRUE(PumpUntil([&] { return leaves.Read(); })) << "the left client's connection is closed";
  EXPECT_EQ(leaves.got, "") << "and was not served";
  EXPECT_EQ(ScreenDumpRequests, 0);
  // The server panel shows the frame that was sent.
  TJPEGImage jpeg;
  jpeg.LoadFromFile(folder_ + "/Screens/server.jpg");
  EXPECT_EQ(jpeg.Width, form_->serverImage->Width);
  EXPECT_EQ(jpeg.Height, form_->serverImage->Height);
  const int x = form_->serverImage->Width / 2, y = form_->serverImage->Height / 2;
  EXPECT_EQ(form_->ServBox->Canvas->Pixels[x][y], form_->serverImage->Canvas->Pixels[x][y]);
}

// The next image replaces server.jpg as a whole: a reader still reading
// the previous image (as a send of it may be) reads it unchanged to its
// end, while the file holds the new one.
TEST_F(NetworkTest, ANewServerImageNeverChangesThePreviousOneUnderItsReader) {
  const auto request = [&](const std::string& command) {
    RawClient client(viewPort_);
    client.Send(command);
    EXPECT_TRUE(PumpUntil([] { return ScreenDumpRequests == 10; }));
    EXPECT_TRUE(Run([&] { return client.Read(); }, 120000));
    return client.got;
  };
  const std::string first = request("$PKVRZ,1,1,0,0,320,240,9000,0\r\n");
  ASSERT_GT(first.size(), 2u);
  std::ifstream reader(folder_ + "/Screens/server.jpg", std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  const std::string second = request("$PKVRZ,1,1,0,0,200,150,40000,45\r\n");
  ASSERT_GT(second.size(), 2u);
  ASSERT_NE(first, second);
  const std::string held((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(held == first) << "the previous image read to its end";
  std::string file;
  ASSERT_TRUE(util::ReadFileString(folder_ + "/Screens/server.jpg", file).ok());
  EXPECT_TRUE(file == second);
}

TEST_F(NetworkTest, ViewCommandsOutsideTheirBoundsChangeNothing) {
  RawClient client(viewPort_);
  double before = 0;
  form_->serverView()->GetView(&before, nullptr, nullptr, nullptr, nullptr);
  client.Send("$PKVRZ,1,1,0,0,640,480,0,0\r\n$PKVRZ,1,1,7,0,640,480,9000,0\r\n$PKVRZ,3,10,10,1\r\n");
  PumpFor(300);
  double after = 0;
  form_->serverView()->GetView(&after, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, before);
  EXPECT_EQ(ScreenDumpRequests, 0);
  client.Send("$PKVRZ,1,1,0,0,640,480,9000,30\r\n");
  ASSERT_TRUE(PumpUntil([] { return ScreenDumpRequests == 10; }));
  form_->serverView()->GetView(&after, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NEAR(after, 9000, 1);
  EXPECT_EQ(form_->ServPanel->Width, 640);
}

// The display settings command: the four depths and the integers to their
// chart display settings, all categories.
TEST_F(NetworkTest, DisplaySettingsCommandReachesTheServerView) {
  MapView* view = form_->serverView();
  const auto param = [&](int p) {
    com::Variant out;
    view->GetDisplayParam(p, &out);
    if (auto f = out.Get<VT_R4>()) return static_cast<double>(*f);
    if (auto i = out.Get<VT_I4>()) return static_cast<double>(*i);
    return -1.0;
  };
  RawClient client(viewPort_);
  client.Send("$PKVRZ,2,2.5,12.5,20,8,1,0,0,0,0,0,0,0,0,0,1,3,0,0\r\n");
  ASSERT_TRUE(PumpUntil([] { return ScreenDumpRequests == 10; }));
  EXPECT_EQ(view->displayCategory(), 2);
  EXPECT_DOUBLE_EQ(param(0), 2.5);   // shallow contour
  EXPECT_DOUBLE_EQ(param(1), 12.5);  // safety contour
  EXPECT_DOUBLE_EQ(param(2), 20);    // deep contour
  EXPECT_DOUBLE_EQ(param(7), 8);     // safety depth
  EXPECT_DOUBLE_EQ(param(74), 3);    // the twelfth integer
  EXPECT_DOUBLE_EQ(param(5), 1);
}

// While a remote client waits for the server view in another colour
// scheme, the shared palette is that scheme's: main frames are dropped.
TEST_F(NetworkTest, MainFramesAreDroppedWhileTheServerViewIsInAnotherScheme) {
  const int own = CurrentColourMode;
  ScreenDumpPalette = own == 2 ? 0 : 2;
  ScreenDumpRequests = 5;
  const uint64_t shown = form_->mainScenesShown;
  ChartEvents.mainViewFrameReady = true;
  form_->iTimers1Timer1(nullptr);
  EXPECT_EQ(form_->mainScenesShown, shown);
  ScreenDumpPalette = own;
  ChartEvents.mainViewFrameReady = true;
  form_->iTimers1Timer1(nullptr);
  EXPECT_EQ(form_->mainScenesShown, shown + 1) << "the same scheme: shown";
  ScreenDumpRequests = 0;
}

TEST_F(NetworkTest, AnUnlistedClientIsRefusedAnAllowedViewerServed) {
  {
    RawClient stranger(viewPort_, "127.0.0.2");
    ASSERT_TRUE(stranger.connected());
    stranger.Send("$PKVRQ,1\r\n");
    ASSERT_TRUE(PumpUntil([&] { return stranger.Read(); }));
    EXPECT_EQ(stranger.got, "") << "closed without an answer";
  }
  WriteSettings("RemoteViewers=127.0.0.2\r\n");
  form_->ReadStationExchange();
  RawClient viewer(viewPort_, "127.0.0.2");
  viewer.Send("$PKVRQ,1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return viewer.Read(); }, 120000));
  EXPECT_EQ(viewer.got.rfind("$SCDMP,", 0), 0u);
}

// The exit stops the station servers with the other sockets; when the
// computer cannot be switched off the program goes on, serving again.
TEST_F(NetworkTest, ExitStopsTheServersAndAFailedShutdownStartsThemAgain) {
  ScriptedDialogs dialogs;
  WriteSettings("[System]\r\nShutdownCommand=false\r\n");
  form_->ExitExecute(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 1u) << "the failure is reported";
  {
    RawClient viewer(viewPort_);
    ASSERT_TRUE(viewer.connected());
    viewer.Send("$PKVRQ,1\r\n");
    ASSERT_TRUE(PumpUntil([&] { return viewer.Read(); }, 120000));
    EXPECT_EQ(viewer.got.rfind("$SCDMP,", 0), 0u);
  }
  WriteSettings("[System]\r\nShutdownCommand=true\r\n");
  form_->ExitExecute(nullptr);
  ASSERT_TRUE(form_->Exiting());
  EXPECT_FALSE(RawClient(viewPort_).connected());
  EXPECT_FALSE(RawClient(ftpPort_).connected());
}

// --- FTP exchange and route confirmations -------------------------------------------

class FtpUpload {
 public:
  FtpUpload(int port, const std::string& from, const std::string& password, const std::string& file,
            const std::string& remoteName) {
    client.HostName = "127.0.0.1";
    client.Port = std::to_string(port);
    client.LocalAddr = from;
    client.UserName = kUser;
    client.PassWord = password;
    client.LocalFileName = file;
    client.HostFileName = remoteName;
    client.OnRequestDone = [this](ftp::TFtpClient* c, ftp::TFtpRequest rq, uint16_t err) {
      if (err != 0) {
        error = err;
        done = true;
        return;
      }
      if (rq == ftp::ftpOpenAsync) c->UserAsync();
      if (rq == ftp::ftpUserAsync) c->PassAsync();
      if (rq == ftp::ftpPassAsync) c->PutAsync();
      if (rq == ftp::ftpPutAsync) c->QuitAsync();
      if (rq == ftp::ftpQuitAsync) done = true;
    };
    client.OpenAsync();
  }
  ftp::TFtpClient client;
  bool done = false;
  int error = 0;
};

TEST_F(NetworkTest, AWrongPasswordIsRefused) {
  const std::string file = folder_ + "/Temp/TransferData.zip";
  ASSERT_TRUE(util::WriteFileAtomic(file, "zip bytes"));
  bool imported = false;
  form_->transferHooks.importTransfer = [&](const std::string&, bool) { imported = true; };
  FtpUpload up(ftpPort_, "127.0.0.1", "wrong", file, "TransferData.zip");
  ASSERT_TRUE(PumpUntil([&] { return up.done; }));
  EXPECT_EQ(up.error, 530);
  PumpFor(100);
  EXPECT_FALSE(fs::exists(folder_ + "/Data/TransferData.zip"));
  EXPECT_FALSE(imported);
}

TEST_F(NetworkTest, AnUploadedTransferFileIsImportedWithTheForeignFlagOfItsSender) {
  const std::string file = folder_ + "/Temp/TransferData.zip";
  ASSERT_TRUE(util::WriteFileAtomic(file, "zip bytes"));
  struct Case {
    const char* from;
    bool unit3;
    bool foreign;
  };
  for (const Case& c : {Case{"127.0.0.1", false, false}, Case{"127.0.0.2", false, true},
                        Case{"127.0.0.1", true, true}}) {
    Settings.unit_3 = c.unit3;
    int imports = 0;
    bool foreign = !c.foreign;
    std::string path;
    form_->transferHooks.importTransfer = [&](const std::string& p, bool f) {
      ++imports;
      foreign = f;
      path = p;
    };
    fs::remove(folder_ + "/Data/TransferData.zip");
    FtpUpload up(ftpPort_, c.from, kPassword, file, "TransferData.zip");
    ASSERT_TRUE(PumpUntil([&] { return up.done && imports > 0; })) << c.from << " error " << up.error;
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(foreign, c.foreign) << c.from << " unit_3 " << c.unit3;
    EXPECT_EQ(path, folder_ + "/Data/TransferData.zip");
    std::string bytes;
    ASSERT_TRUE(util::ReadFileString(path, bytes));
    EXPECT_EQ(bytes, "zip bytes");
  }
  Settings.unit_3 = false;
}

TEST_F(NetworkTest, OtherNamesAreStoredAsReceivedAndNotImported) {
  const std::string file = folder_ + "/Temp/x.zip";
  ASSERT_TRUE(util::WriteFileAtomic(file, "other"));
  bool imported = false;
  form_->transferHooks.importTransfer = [&](const std::string&, bool) { imported = true; };
  for (const char* name : {"transferdata.zip", "../../etc/TransferData.zip.x"}) {
    FtpUpload up(ftpPort_, "127.0.0.1", kPassword, file, name);
    ASSERT_TRUE(PumpUntil([&] { return up.done; })) << name;
    EXPECT_EQ(up.error, 0) << name;
  }
  PumpFor(100);
  EXPECT_TRUE(fs::exists(folder_ + "/Data/Receivedtransferdata.zip"));
  EXPECT_TRUE(fs::exists(folder_ + "/Data/ReceivedTransferData.zip.x")) << "the base name only";
  EXPECT_FALSE(imported);
}

TEST_F(NetworkTest, ThreeConfirmationsInOneTextMarkThreeRoutesDelivered) {
  RouteReplicationOn = true;
  const uint32_t a = AddRoute(901, 27), b = AddRoute(902, 27), c = AddRoute(903, 27), d = AddRoute(904, 2);
  RawClient peer(viewPort_);
  peer.Send("$PKVRZ,8,901\r\n$PKVRZ,8,902\r\n$PKVRZ,8,903\r\n$PKVRZ,8,904\r\n$PKVRZ,8,999\r\n");
  ASSERT_TRUE(PumpUntil([&] { return RouteState(c) == 28; }));
  EXPECT_EQ(RouteState(a), 28);
  EXPECT_EQ(RouteState(b), 28);
  EXPECT_EQ(RouteState(d), 2) << "only routes waiting for the peer";
  // Without replication confirmations change nothing; nor do they from a
  // viewer that is not a station.
  RouteReplicationOn = false;
  const uint32_t e = AddRoute(905, 27);
  peer.Send("$PKVRZ,8,905\r\n");
  PumpFor(200);
  EXPECT_EQ(RouteState(e), 27);
  RouteReplicationOn = true;
  WriteSettings("RemoteViewers=127.0.0.2\r\n");
  form_->ReadStationExchange();
  RawClient viewer(viewPort_, "127.0.0.2");
  viewer.Send("$PKVRZ,8,905\r\n");
  PumpFor(200);
  EXPECT_EQ(RouteState(e), 27);
  peer.Send("$PKVRZ,8,905\r\n");
  ASSERT_TRUE(PumpUntil([&] { return RouteState(e) == 28; }));
}

// The whole exchange on one station talking to itself as its own peer:
// the client uploads the transfer file, the server takes it, opens the
// confirmation link to the peer's remote view port, the import confirms a route,
// and the remote view server marks it delivered.
TEST_F(NetworkTest, TransferUploadImportAndConfirmationRoundTrip) {
  RouteReplicationOn = true;
  const uint32_t route = AddRoute(911, 27);
  ASSERT_TRUE(util::WriteFileAtomic(folder_ + "/Temp/TransferData.zip", "routes"));
  bool sent = false;
  form_->transferHooks.importTransfer = [&](const std::string&, bool foreign) {
    EXPECT_FALSE(foreign);
    PumpUntil([&] { return form_->WSocket6->State() == win::wsConnected; });
    sent = form_->SendRouteConfirmation(route);
  };
  ASSERT_TRUE(form_->ConnectFtpClient());
  ASSERT_TRUE(PumpUntil([&] { return form_->ftpSessionCountdown > 0; }));
  EXPECT_FALSE(form_->ConnectFtpClient()) << "a second session while one runs";
  ASSERT_TRUE(PumpUntil([&] { return RouteState(route) == 28; }));
  EXPECT_TRUE(sent);
  EXPECT_EQ(form_->ftpSessionCountdown, 0);
  EXPECT_TRUE(fs::exists(folder_ + "/Data/TransferData.zip"));
  // The link closes 60 s after its last change.
  for (int i = 0; i < 60; ++i) form_->FtpSecondTick();
  EXPECT_EQ(form_->WSocket6->State(), win::wsClosed);
}

// A partner that greets and then answers nothing: the session is quit 60 s
// after the greeting, and a new transfer may start.
TEST_F(NetworkTest, ASessionHangingAfterTheGreetingIsQuitAfterSixtySeconds) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(ftpPort_));
  ::inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ::fcntl(listener, F_SETFL, O_NONBLOCK);
  std::strcpy(Settings.tcp_adr[6], "127.0.0.2");
  ASSERT_TRUE(util::WriteFileAtomic(folder_ + "/Temp/TransferData.zip", "routes"));
  ASSERT_TRUE(form_->ConnectFtpClient());
  int session = -1;
  ASSERT_TRUE(PumpUntil([&] { return (session = ::accept(listener, nullptr, nullptr)) >= 0; }));
  ::send(session, "220 hello\r\n", 11, MSG_NOSIGNAL);
  std::string got;
  const auto read = [&] {
    char b[512];
    const ssize_t n = ::recv(session, b, sizeof b, MSG_DONTWAIT);
    if (n > 0) got.append(b, static_cast<size_t>(n));
    return n == 0;
  };
  ASSERT_TRUE(PumpUntil([&] {
    read();
    return got.find("USER bridge") != std::string::npos;
  }));
  EXPECT_EQ(form_->ftpSessionCountdown, 60);
  for (int i = 0; i < 59; ++i) form_->FtpSecondTick();
  PumpFor(100);
  EXPECT_FALSE(read()) << "still open one second before";
  EXPECT_FALSE(form_->ConnectFtpClient());
  form_->FtpSecondTick();
  EXPECT_TRUE(PumpUntil(read)) << "quit at 60 s";
  EXPECT_EQ(form_->ftpSessionCountdown, 0);
  ::close(session);
  ::close(listener);
  std::strcpy(Settings.tcp_adr[6], "127.0.0.1");
}

// The 10 s tick: the transfer hold-off counts down (not while a session
// runs); at its end, with replication on, the transfer data is exported
// and uploaded.
TEST_F(NetworkTest, TheTransferGoesOutWhenItsHoldOffEnds) {
  RouteReplicationOn = true;
  int exports = 0, imports = 0;
  form_->transferHooks.exportTransfer = [&] {
    ++exports;
    return util::WriteFileAtomic(folder_ + "/Temp/TransferData.zip", "held routes").ok();
  };
  form_->transferHooks.importTransfer = [&](const std::string&, bool) { ++imports; };
  form_->transferHoldOffTicks = 2;
  form_->ftpSessionCountdown = 5;  // a session runs: no counting
  form_->TransferTenSecondTick();
  EXPECT_EQ(form_->transferHoldOffTicks, 2);
  form_->ftpSessionCountdown = 0;
  form_->TransferTenSecondTick();
  EXPECT_EQ(exports, 0);
  form_->TransferTenSecondTick();
  EXPECT_EQ(exports, 1);
  ASSERT_TRUE(PumpUntil([&] { return imports == 1; })) << "uploaded to the peer (this station)";
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(folder_ + "/Data/TransferData.zip", bytes));
  EXPECT_EQ(bytes, "held routes");
  form_->TransferTenSecondTick();
  EXPECT_EQ(exports, 1) << "once per hold-off";
}

TEST_F(NetworkTest, NoTransferWithoutPeerAddressOrLogin) {
  std::strcpy(Settings.tcp_adr[6], "");
  EXPECT_FALSE(form_->ConnectFtpClient());
  std::strcpy(Settings.tcp_adr[6], "10.0.0.2");
  fs::remove(folder_ + "/StationLogin.ini");
  form_->ReadStationExchange();
  EXPECT_FALSE(form_->ConnectFtpClient()) << "no built-in login";
  std::strcpy(Settings.tcp_adr[6], "127.0.0.1");
}

}  // namespace
}  // namespace kovren
