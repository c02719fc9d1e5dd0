#include "platform/win/ServerSocket.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/SocketErrors.h"
#include "platform/win/WSocket.h"
#include "platform/win/tests/SocketTestUtil.h"
#include "testsupport/Ports.h"

using namespace kovren::win;
using kovren::win::testing::PumpUntil;

namespace {

// A port no other test program takes while this one runs.
int FreePort() { return kovren::testing::FreeLoopbackPort(); }

TEST(ServerSocket, RequestAnsweredWithHeaderAndStreamThenDropped) {
  TServerSocket server;
  server.Port = FreePort();
  int connects = 0, disconnects = 0;
  std::string request;
  server.OnClientConnect = [&](TServerSocket*, TCustomWinSocket* s) {
    ++connects;
    EXPECT_EQ(s->RemoteAddress(), "127.0.0.1");
  };
  server.OnClientDisconnect = [&](TServerSocket*, TCustomWinSocket*) { ++disconnects; };
  server.OnClientRead = [&](TServerSocket*, TCustomWinSocket* s) {
    int n = s->ReceiveLength();
    std::string text(static_cast<size_t>(n), '\0');
    ASSERT_EQ(s->ReceiveBuf(text.data(), n), n);
    request += text;
    std::vector<uint8_t> image(100000, 0xAB);
    s->SendText("$SCDMP,100000\r\n");
    s->SendStreamThenDrop(std::move(image));
  };
  server.Open();
  ASSERT_TRUE(server.Active());

  TWSocket viewer;
  viewer.Addr = "127.0.0.1";
  viewer.Port = std::to_string(server.Port);
  std::string reply;
  bool closed = false;
  viewer.OnSessionConnected = [&](TWSocket* s, uint16_t) { s->SendStr("$PKVRQ,1"); };
  viewer.OnDataAvailable = [&](TWSocket* s, uint16_t) {
    char buf[4096];
    int n = s->Receive(buf, sizeof buf);
    if (n > 0) reply.append(buf, static_cast<size_t>(n));
  };
  viewer.OnSessionClosed = [&](TWSocket*, uint16_t) { closed = true; };
  viewer.Connect();
  ASSERT_TRUE(PumpUntil([&] { return closed && disconnects == 1; }));
  EXPECT_EQ(request, "$PKVRQ,1");
  EXPECT_EQ(connects, 1);
  ASSERT_EQ(reply.size(), 15u + 100000u);
  EXPECT_EQ(reply.substr(0, 15), "$SCDMP,100000\r\n");
  EXPECT_EQ(reply.find_first_not_of('\xAB', 15), std::string::npos);
  EXPECT_EQ(server.ActiveConnections(), 0);

  server.Close();
  EXPECT_FALSE(server.Active());
}

TEST(ServerSocket, ListsItsConnectionsAndClosesThemWhenClosed) {
  TServerSocket server;
  server.Port = FreePort();
  server.Open();
  TWSocket a, b;
  int closedA = -1, closedB = -1;
  for (TWSocket* w : {&a, &b}) {
    w->Addr = "127.0.0.1";
    w->Port = std::to_string(server.Port);
    w->Connect();
  }
  a.OnSessionClosed = [&](TWSocket*, uint16_t e) { closedA = e; };
  b.OnSessionClosed = [&](TWSocket*, uint16_t e) { closedB = e; };
  ASSERT_TRUE(PumpUntil([&] { return server.ActiveConnections() == 2; }));
  for (int i = 0; i < server.ActiveConnections(); ++i) {
    ASSERT_TRUE(server.Connections(i)->Connected());
    EXPECT_GT(server.Connections(i)->SendText("hello"), 0);
  }
  EXPECT_EQ(server.Connections(2), nullptr);
  server.Close();
  ASSERT_TRUE(PumpUntil([&] { return closedA >= 0 && closedB >= 0; }));
  EXPECT_EQ(server.ActiveConnections(), 0);
}

}  // namespace
