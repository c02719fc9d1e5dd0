#include "platform/win/WSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/SocketErrors.h"
#include "platform/win/WSocketServer.h"
#include "platform/win/tests/SocketTestUtil.h"

using namespace kovren::win;
using kovren::win::testing::PumpFor;
using kovren::win::testing::PumpUntil;

namespace {

// A server on an ephemeral loopback port.
struct Server {
  TWSocketServer s;
  std::vector<std::string> lines;  // lines received from all clients
  int connects = 0;
  int disconnects = 0;

  explicit Server(int maxClients = 0) {
    s.Proto = "tcp";
    s.Addr = "127.0.0.1";
    s.Port = "0";
    s.MaxClients = maxClients;
    s.OnClientConnect = [this](TWSocketServer*, TWSocketClient* c, uint16_t) {
      ++connects;
      c->LineMode = true;
      c->OnDataAvailable = [this](TWSocket* sock, uint16_t) { lines.push_back(sock->ReceiveStr()); };
    };
    s.OnClientDisconnect = [this](TWSocketServer*, TWSocketClient*, uint16_t) { ++disconnects; };
    s.Listen();
  }
  std::string Port() const { return s.GetXPort(); }
};

// A line-mode client that records what happens to it.
struct Client {
  TWSocket w;
  std::vector<std::string> lines;
  std::vector<TSocketState> states;
  int connected = -1;  // error code of SessionConnected; -1: not yet
  int closed = -1;

  explicit Client(const std::string& port, bool lineMode = true) {
    w.Proto = "tcp";
    w.Addr = "127.0.0.1";
    w.Port = port;
    w.LineMode = lineMode;
    w.OnChangeState = [this](TWSocket*, TSocketState, TSocketState n) { states.push_back(n); };
    w.OnSessionConnected = [this](TWSocket*, uint16_t e) { connected = e; };
    w.OnSessionClosed = [this](TWSocket*, uint16_t e) { closed = e; };
    w.OnDataAvailable = [this](TWSocket* s, uint16_t) { lines.push_back(s->ReceiveStr()); };
  }
};

TEST(WSocket, TcpLineModeBothWaysWithBannerAndSplitLines) {
  Server srv;
  Client cli(srv.Port());
  cli.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return cli.connected == 0 && srv.connects == 1 && !cli.lines.empty(); }));
  EXPECT_EQ(cli.w.State(), wsConnected);
  EXPECT_EQ(cli.states, (std::vector<TSocketState>{wsOpened, wsConnecting, wsConnected}));
  EXPECT_EQ(cli.lines[0], "Welcome to TcpSrv\r\n");

  // A line split across two sends, and two lines in one send.
  auto sc = srv.s.Client(0);
  ASSERT_TRUE(sc);
  sc->SendStr("$GPHDT,1");
  PumpFor(50);
  sc->SendStr("23.4,T*00\r\n$A\r\n$B");
  ASSERT_TRUE(PumpUntil([&] { return cli.lines.size() >= 3; }));
  EXPECT_EQ(cli.lines[1], "$GPHDT,123.4,T*00\r\n");
  EXPECT_EQ(cli.lines[2], "$A\r\n");

  cli.w.SendStr("hello\r\nworld\r\n");
  ASSERT_TRUE(PumpUntil([&] { return srv.lines.size() >= 2; }));
  EXPECT_EQ(srv.lines, (std::vector<std::string>{"hello\r\n", "world\r\n"}));

  // The unterminated tail comes as a last line when the peer closes.
  sc->Close();
  ASSERT_TRUE(PumpUntil([&] { return cli.closed >= 0; }));
  EXPECT_EQ(cli.lines.back(), "$B");
  EXPECT_EQ(cli.closed, 0);
  EXPECT_EQ(cli.w.State(), wsClosed);
  EXPECT_EQ(cli.states.back(), wsClosed);
  ASSERT_TRUE(PumpUntil([&] { return srv.disconnects == 1; }));
  EXPECT_EQ(srv.s.ClientCount(), 0);
}

TEST(WSocket, PartialReadOfALineDropsTheRestOfThatLineOnly) {
  Server srv;
  TWSocket w;
  w.Addr = "127.0.0.1";
  w.Port = srv.Port();
  w.LineMode = true;
  std::vector<std::string> got;
  w.OnDataAvailable = [&](TWSocket* s, uint16_t) {
    char buf[4];
    int n = s->Receive(buf, sizeof buf);
    got.emplace_back(buf, n > 0 ? n : 0);
  };
  w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));  // the banner
  srv.s.Client(0)->SendStr("ABCDEFG\r\nXY\r\n");
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
  EXPECT_EQ(got[0], "Welc");
  EXPECT_EQ(got[1], "ABCD");
  EXPECT_EQ(got[2], "XY\r\n");
}

TEST(WSocket, LineLimitExceededLetsTheHandlerClose) {
  Server srv;
  Client cli(srv.Port());
  cli.w.LineLimit = 16;
  int exceeded = -1;
  cli.w.OnLineLimitExceeded = [&](TWSocket* s, int len, bool& clear) {
    exceeded = len;
    EXPECT_TRUE(clear);
    s->Close();
  };
  cli.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return !cli.lines.empty(); }));
  srv.s.Client(0)->SendStr(std::string(40, 'x'));
  ASSERT_TRUE(PumpUntil([&] { return exceeded >= 0; }));
  EXPECT_GT(exceeded, 16);
  EXPECT_EQ(cli.w.State(), wsClosed);
  EXPECT_EQ(cli.closed, 0);
  EXPECT_EQ(cli.lines.size(), 1u);  // only the banner
}

TEST(WSocketServer, MaxClientsRefusesTheThirdWithTheBusyBanner) {
  Server srv(2);
  Client a(srv.Port()), b(srv.Port()), c(srv.Port());
  a.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return srv.connects == 1; }));
  b.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return srv.connects == 2; }));
  c.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return c.closed >= 0; }));
  EXPECT_EQ(c.lines, (std::vector<std::string>{"Sorry, too many clients\r\n"}));
  EXPECT_EQ(srv.connects, 2);
  EXPECT_EQ(srv.s.ClientCount(), 2);
  EXPECT_EQ(srv.disconnects, 0);  // the refused client was never counted

  // A place becomes free: the next client is served.
  a.w.Close();
  ASSERT_TRUE(PumpUntil([&] { return srv.disconnects == 1; }));
  EXPECT_EQ(srv.s.ClientCount(), 1);
  Client d(srv.Port());
  d.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return !d.lines.empty(); }));
  EXPECT_EQ(d.lines[0], "Welcome to TcpSrv\r\n");
  EXPECT_EQ(srv.s.ClientCount(), 2);
}

TEST(WSocketServer, WorkerThreadSendsToClientsAndCloses) {
  Server srv;
  Client a(srv.Port()), b(srv.Port());
  a.w.Connect();
  b.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return srv.connects == 2 && a.lines.size() == 1 && b.lines.size() == 1; }));

  constexpr int kLines = 2000;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kLines; ++i) {
      std::string line = "$HEHDT," + std::to_string(i) + ",T\r\n";
      for (int c = 0; c < srv.s.ClientCount(); ++c) {
        auto client = srv.s.Client(c);
        if (client && client->State() == wsConnected) client->SendStr(line);
      }
    }
    srv.s.Close();  // from the worker: events come on the main thread
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done && a.closed >= 0 && b.closed >= 0; }, 10000));
  worker.join();
  for (Client* c : {&a, &b}) {
    ASSERT_EQ(c->lines.size(), static_cast<size_t>(kLines) + 1);
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(c->lines[i + 1], "$HEHDT," + std::to_string(i) + ",T\r\n");
  }
  ASSERT_TRUE(PumpUntil([&] { return srv.disconnects == 2; }));
  EXPECT_EQ(srv.s.State(), wsClosed);
  EXPECT_EQ(srv.s.ClientCount(), 0);
}

TEST(WSocket, ConnectionRefusedIsReportedBySessionConnected) {
  std::string port;
  {
    TWSocket probe;  // a port that was just free
    probe.Addr = "127.0.0.1";
    probe.Port = "0";
    probe.Listen();
    port = probe.GetXPort();
  }
  Client cli(port);
  cli.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return cli.connected >= 0 && cli.w.State() == wsClosed; }));
  EXPECT_EQ(cli.connected, WSAECONNREFUSED);
  EXPECT_EQ(cli.closed, -1);  // never connected, so no SessionClosed
  EXPECT_EQ(cli.w.LastError(), WSAECONNREFUSED);
}

TEST(WSocket, BadAddressesAndBindFailuresThrow) {
  TWSocket w;
  w.Addr = "not-an-address";
  w.Port = "1234";
  EXPECT_THROW(w.Connect(), ESocketException);
  w.Addr = "127.0.0.1";
  w.Port = "70000";
  EXPECT_THROW(w.Connect(), ESocketException);
  EXPECT_EQ(w.State(), wsClosed);

  Server srv;
  TWSocket twin;
  twin.Addr = "127.0.0.1";
  twin.Port = srv.Port();
  try {
    twin.Listen();
    FAIL() << "second listener on one port";
  } catch (const ESocketException& e) {
    EXPECT_EQ(e.ErrorCode(), WSAEADDRINUSE);
    EXPECT_NE(std::string(e.what()).find("Address already in use"), std::string::npos);
  }
  EXPECT_EQ(twin.State(), wsClosed);
}

TEST(WSocket, HandlerExceptionGoesToBgExceptionAndClosesWhenAllowed) {
  Server srv;
  Client cli(srv.Port());
  std::string caught;
  cli.w.OnDataAvailable = [](TWSocket*, uint16_t) { throw std::runtime_error("handler failed"); };
  cli.w.OnBgException = [&](TWSocket*, const std::exception& e, bool& canClose) {
    caught = e.what();
    EXPECT_TRUE(canClose);
  };
  cli.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return !caught.empty(); }));
  EXPECT_EQ(caught, "handler failed");
  EXPECT_EQ(cli.w.State(), wsClosed);
}

TEST(WSocket, SendThenDropDeliversEverythingThenCloses) {
  Server srv;
  srv.s.Banner = "";
  Client cli(srv.Port(), /*lineMode=*/false);
  std::string got;
  cli.w.OnDataAvailable = [&](TWSocket* s, uint16_t) {
    char buf[8192];
    int n = s->Receive(buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  };
  cli.w.Connect();
  ASSERT_TRUE(PumpUntil([&] { return srv.connects == 1; }));
  std::vector<uint8_t> jpeg(3 * 1024 * 1024);
  for (size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = static_cast<uint8_t>(i * 7);
  auto sc = srv.s.Client(0);
  ASSERT_TRUE(sc->SendStr("$SCDMP,3145728\r\n") > 0);
  ASSERT_TRUE(sc->SendThenDrop(jpeg));
  ASSERT_TRUE(PumpUntil([&] { return cli.closed >= 0; }, 10000));
  ASSERT_EQ(got.size(), 16 + jpeg.size());
  EXPECT_EQ(got.substr(0, 16), "$SCDMP,3145728\r\n");
  EXPECT_EQ(0, std::memcmp(got.data() + 16, jpeg.data(), jpeg.size()));
  ASSERT_TRUE(PumpUntil([&] { return srv.disconnects == 1; }));
}

TEST(WSocket, SendOnAClosedSocketReturnsMinusOne) {
  TWSocket w;
  EXPECT_EQ(w.SendStr("x"), -1);
  EXPECT_EQ(w.LastError(), WSAENOTCONN);
}

TEST(WSocket, UdpDatagramCarriesItsSourceAddressAndPort) {
  TWSocket rx;
  rx.Proto = "udp";
  rx.Addr = "127.0.0.1";
  rx.Port = "0";
  std::vector<std::string> data, from;
  rx.OnDataAvailable = [&](TWSocket* s, uint16_t) {
    char buf[1025];
    std::string addr, port;
    int n = s->ReceiveFrom(buf, sizeof buf, addr, port);
    ASSERT_GE(n, 0);
    data.emplace_back(buf, static_cast<size_t>(n));
    from.push_back(addr + ":" + port);
  };
  rx.Listen();
  EXPECT_EQ(rx.State(), wsListening);

  TWSocket tx;
  tx.Proto = "udp";
  tx.Addr = "127.0.0.1";
  tx.Port = rx.GetXPort();
  tx.LocalAddr = "127.0.0.1";
  int connected = -1, sent = 0;
  tx.OnSessionConnected = [&](TWSocket*, uint16_t e) { connected = e; };
  tx.OnDataSent = [&](TWSocket*, uint16_t) { ++sent; };
  tx.Connect();
  EXPECT_EQ(connected, 0);
  EXPECT_EQ(tx.State(), wsConnected);
  tx.SendStr("$RATTM,01,1.0,090.0,T*00\r\n");
  tx.SendStr("");  // an empty datagram is still a datagram
  ASSERT_TRUE(PumpUntil([&] { return data.size() == 2 && sent >= 1; }));
  EXPECT_EQ(data[0], "$RATTM,01,1.0,090.0,T*00\r\n");
  EXPECT_EQ(data[1], "");
  EXPECT_EQ(from[0], "127.0.0.1:" + tx.GetXPort());

  // Closing a connected datagram socket ends its session.
  int closed = -1;
  tx.OnSessionClosed = [&](TWSocket*, uint16_t e) { closed = e; };
  tx.Close();
  EXPECT_EQ(closed, 0);
}

TEST(WSocket, BroadcastOnLoopbackAndTowardsTheLimitedBroadcastAddress) {
  TWSocket rx;
  rx.Proto = "udp";
  rx.Addr = "0.0.0.0";
  rx.Port = "0";
  rx.ReuseAddr = true;
  std::vector<std::string> got;
  rx.OnDataAvailable = [&](TWSocket* s, uint16_t) { got.push_back(s->ReceiveStr()); };
  rx.Listen();

  TWSocket tx;  // the radar route sender opens towards the limited broadcast address
  tx.Proto = "udp";
  tx.Addr = "255.255.255.255";
  tx.Port = "15003";
  tx.Connect();
  EXPECT_EQ(tx.State(), wsConnected);
  tx.Close();

  // Sending stays on this machine: the loopback network's broadcast address.
  tx.Addr = "127.255.255.255";
  tx.Port = rx.GetXPort();
  tx.Connect();
  ASSERT_EQ(tx.SendStr("$PKVRR,1*00\r\n"), 13);
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0], "$PKVRR,1*00\r\n");
}

TEST(WSocket, MulticastOnLoopback) {
  const std::string group = "239.194.17.33";
  TWSocket rx;
  rx.Proto = "udp";
  rx.Addr = "127.0.0.1";
  rx.Port = "0";
  rx.MultiCast = true;
  rx.MultiCastAddrStr = group;
  rx.ReuseAddr = true;
  std::vector<std::string> got;
  rx.OnDataAvailable = [&](TWSocket* s, uint16_t) { got.push_back(s->ReceiveStr()); };
  try {
    rx.Listen();
  } catch (const ESocketException& e) {
    GTEST_SKIP() << "this machine refuses multicast on the loopback interface: " << e.what();
  }

  TWSocket tx;
  tx.Proto = "udp";
  tx.Addr = group;
  tx.Port = rx.GetXPort();
  tx.LocalAddr = "127.0.0.1";
  tx.LocalPort = "0";
  tx.MultiCast = true;
  tx.MultiCastAddrStr = group;
  tx.MultiCastIpTTL = 1;
  tx.ReuseAddr = true;
  int sent = 0;
  tx.OnDataSent = [&](TWSocket*, uint16_t) { ++sent; };
  tx.Connect();
  std::string datagram("UdPbC\0\\s:EI0001*00\\$EIHBT,60.0,A,1*00\r\n", 40);
  ASSERT_EQ(tx.Send(datagram.data(), static_cast<int>(datagram.size())), 40);
  ASSERT_TRUE(PumpUntil([&] { return sent == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }, 2000)) << "the looped-back datagram did not arrive";
  EXPECT_EQ(got[0], datagram);
}

TEST(WSocket, SocketDeletedInsideItsOwnHandlerIsSafe) {
  Server srv;
  auto* w = new TWSocket;
  w->Addr = "127.0.0.1";
  w->Port = srv.Port();
  bool deleted = false;
  w->OnDataAvailable = [&](TWSocket* s, uint16_t) {
    delete s;
    deleted = true;
  };
  w->Connect();
  ASSERT_TRUE(PumpUntil([&] { return deleted; }));
  PumpFor(50);
}

}  // namespace
