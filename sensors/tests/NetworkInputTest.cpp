// Sentences arriving on loopback UDP and TCP sockets, appended to the
// network input buffers as the main window's socket handlers do, and read
// by the 100 ms input pass.
#include <gtest/gtest.h>

#include <string>

#include "SensorTestSupport.h"
#include "platform/win/WSocket.h"
#include "platform/win/tests/SocketTestUtil.h"

using namespace kovren;
using kovren::testing::SensorTest;
using kovren::win::TWSocket;
using kovren::win::testing::PumpUntil;

namespace {

class NetworkInputTest : public SensorTest {};

// Sets `s` to `proto` on the loopback address at `port` ("0": any free one).
void OnLoopback(TWSocket& s, const char* proto, const std::string& port) {
  s.Proto = proto;
  s.Addr = "127.0.0.1";
  s.Port = port;
}

TEST_F(NetworkInputTest, UdpSentencesReachTheOwnShip) {
  Entry(kEntryHeading1, 13, 20);  // network input 1
  TWSocket rx;
  OnLoopback(rx, "udp", "0");
  rx.OnDataAvailable = [](TWSocket* s, uint16_t) {
    char buf[1025];
    std::string addr, port;
    int n = s->ReceiveFrom(buf, sizeof buf, addr, port);
    if (n > 0) NetInputLines[0].append(buf, static_cast<size_t>(n));
  };
  rx.Listen();
  TWSocket tx;
  OnLoopback(tx, "udp", rx.GetXPort());
  tx.LocalAddr = "127.0.0.1";
  tx.Connect();
  // One datagram with two sentences, one with half a sentence and the rest
  // in the next.
  const std::string a = S("$HEHDT,10.0,T") + S("$HEHDT,11.0,T");
  const std::string b = S("$HEHDT,12.0,T");
  tx.SendStr(a);
  tx.SendStr(b.substr(0, 8));
  tx.SendStr(b.substr(8));
  ASSERT_TRUE(PumpUntil([&] { return NetInputLines[0].size() == a.size() + b.size(); }, 30000));
  ReadSensorInputs();
  EXPECT_FLOAT_EQ(OwnShipState.heading, 12.0f);
  EXPECT_EQ(SentenceCounts[6], 3u);
  EXPECT_TRUE(NetInputLines[0].empty());
}

TEST_F(NetworkInputTest, TcpLinesWithNoiseAndBadChecksums) {
  Entry(kEntryHeading1, 14, 20);  // network input 2
  TWSocket server;
  OnLoopback(server, "tcp", "0");
  std::unique_ptr<TWSocket> peer;
  server.OnSessionAvailable = [&](TWSocket* s, uint16_t) {
    peer = std::make_unique<TWSocket>();
    peer->Dup(s->Accept());
  };
  server.Listen();
  TWSocket client;
  OnLoopback(client, "tcp", server.GetXPort());
  client.LineMode = true;
  client.OnDataAvailable = [](TWSocket* s, uint16_t) { NetInputLines[1] += s->ReceiveStr(); };
  bool connected = false;
  client.OnSessionConnected = [&](TWSocket*, uint16_t e) { connected = e == 0; };
  client.Connect();
  ASSERT_TRUE(PumpUntil([&] { return connected && peer; }, 30000));
  const std::string text = "<<>>\r\n" + BadSum("$HEHDT,50.0,T") + "\x02junk\r\n" + S("$HEHDT,51.0,T");
  peer->SendStr(text);
  ASSERT_TRUE(PumpUntil([&] { return NetInputLines[1].size() >= text.size(); }, 30000));
  ReadSensorInputs();
  EXPECT_FLOAT_EQ(OwnShipState.heading, 51.0f);
  EXPECT_EQ(SentenceCounts[6], 1u);
}

}  // namespace
