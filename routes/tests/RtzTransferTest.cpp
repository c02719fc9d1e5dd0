// The IEC 61162-450 binary file transfer: the sender's datagrams and
// settings, the receiver's assembly of blocks with its counters, and a file
// sent from sender to receiver over loopback multicast.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/win/MessageBus.h"
#include "platform/win/WSocket.h"
#include "routes/RTZ450Receiver.h"
#include "routes/RTZ450Sender.h"
#include "routes/tests/RtzTestUtil.h"
#include "testsupport/Ports.h"
#include "testsupport/Pump.h"

using rtztest::ReadAll;
using rtztest::WriteAll;

namespace {

std::span<const uint8_t> Bytes(const udp_packet& p) { return {p.data, static_cast<size_t>(p.length)}; }
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
uint32_t U32(const udp_packet& p, size_t at) {
  return (uint32_t{p.data[at]} << 24) | (uint32_t{p.data[at + 1]} << 16) | (uint32_t{p.data[at + 2]} << 8) |
         p.data[at + 3];
}

const char kIni[] =
    "[Network]\r\nsystem_function_id=EI0001\r\niec_ip=127.0.0.1\r\n"
    "[RTZ]\r\nmulticast_port=60021\r\ndestination_sfi=EI0002\r\nimage_device=3\r\nimage_channel=4\r\n";
// The peer's settings: its own id and ours swapped.
const char kPeerIni[] =
    "[Network]\r\nsystem_function_id=EI0002\r\niec_ip=127.0.0.1\r\n"
    "[RTZ]\r\nmulticast_port=60021\r\ndestination_sfi=EI0001\r\nimage_device=3\r\nimage_channel=4\r\n"
    "rrt_multicast_port=60007\r\n";

class TransferTest : public rtztest::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    WriteAll(Path("Network.ini"), kIni);
    WriteAll(Path("Peer.ini"), kPeerIni);
    ASSERT_TRUE(sender_.LoadConfig(Path("Network.ini"))) << sender_.TakeLastError();
    ASSERT_TRUE(receiver_.LoadConfig(Path("Peer.ini")));
    receiver_.receiveFolder = dir_ + "/";
  }
  // Prepares the file and hands out all its datagrams.
  std::vector<udp_packet> Prepare(const std::string& path, bool expectOk = true) {
    EXPECT_EQ(sender_.PrepareFile(path), expectOk) << sender_.TakeLastError();
    std::vector<udp_packet> out;
    udp_packet p;
    bool done = false;
    while (sender_.NextDatagram(p, done)) out.push_back(p);
    EXPECT_TRUE(done);
    return out;
  }
  bool Feed(const udp_packet& p) { return receiver_.ProcessDatagram(60021, Bytes(p), false, 0); }
  std::string File(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
    return s;
  }
  std::vector<std::string> Received() {
    std::vector<std::string> names;
    for (std::string n; receiver_.TakeReceivedFile(n);) names.push_back(n);
    return names;
  }
  RTZ450Sender sender_;
  RTZ450Receiver receiver_;
};

TEST_F(TransferTest, DatagramLayoutAndSizes) {
  struct Case {
    size_t size;
    std::vector<int> lengths;
  } cases[] = {{1000, {34 + 39 + 1000}}, {1024, {34 + 39 + 1024}}, {1025, {34 + 39 + 1024, 35}}, {2048, {1097, 1058}}};
  uint32_t previousBlock = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.size);
    WriteAll(Path("f.rtz"), File(k.size));
    const uint32_t block = sender_.nextBlockId();
    auto d = Prepare(Path("f.rtz"));
    ASSERT_EQ(d.size(), k.lengths.size());
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i].length, k.lengths[i]);
      EXPECT_EQ(std::memcmp(d[i].data, "RaUdP\0\0\1EI0001EI0002\0\1", 22), 0);
      EXPECT_EQ(U32(d[i], 22), block);
      EXPECT_EQ(U32(d[i], 26), i + 1);
      EXPECT_EQ(U32(d[i], 30), d.size());
    }
    EXPECT_EQ(U32(d[0], 34), 39u);
    EXPECT_EQ(U32(d[0], 38), k.size);
    EXPECT_EQ(std::memcmp(d[0].data + 42, "\0\0\3\4\x10" "application/xml\0RTZ/1.0\r\n\0", 31), 0);
    if (previousBlock) {
      EXPECT_EQ(block, previousBlock + 1);
    }
    previousBlock = block;
  }
  WriteAll(Path("p.RTZP"), "zip");
  auto z = Prepare(Path("p.RTZP"));
  EXPECT_EQ(U32(z[0], 34), 40u);
  EXPECT_EQ(std::memcmp(z[0].data + 46, "\x10" "application/zip\0RTZP/1.0\r\n\0zip", 31), 0);
}

TEST_F(TransferTest, StatusDatagramsForMissingAndEmptyFiles) {
  auto missing = Prepare(Path("none.rtz"), false);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(sender_.TakeLastError(), "Error MCET-303");
  EXPECT_EQ(missing[0].data[43], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(missing[0].data) + 63), "Error MCET-303");
  WriteAll(Path("empty.rtz"), "");
  auto empty = Prepare(Path("empty.rtz"), false);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].data[43], 1);
  EXPECT_EQ(U32(empty[0], 22), U32(missing[0], 22) + 1);
  // The receiver refuses a status datagram as an image block error.
  EXPECT_FALSE(Feed(empty[0]));
  EXPECT_EQ(receiver_.imageBlockErrors, 1);
}

TEST_F(TransferTest, SenderHelpers) {
  int32_t port = 0;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(sender_.PickLocalPort(port));
    ASSERT_TRUE((port >= 49152 && port <= 60000) || (port >= 60065 && port <= 65535)) << port;
  }
  std::string group;
  ASSERT_TRUE(sender_.GetMulticastGroup(group));
  EXPECT_EQ(group, "239.192.0.21");
  // The tag-block line number is program-wide; find where it stands, then
  // check the example and the wrap after 999.
  RTZ450Sender bcast;
  WriteAll(Path("b.ini"), std::string(kIni).replace(std::string(kIni).find("EI0002"), 6, "XXXXXX"));
  ASSERT_TRUE(bcast.LoadConfig(Path("b.ini")));
  std::string line;
  do {
    line = bcast.WrapSentence("$EIRRT,Q,,,,,", true, true);
  } while (line.find(",n:1*") == std::string::npos);
  line = bcast.WrapSentence("$EIRRT,Q,,,,,", true, true);
  for (int i = 2; i < 999; ++i) line = bcast.WrapSentence("$EIRRT,Q,,,,,", true, true);
  EXPECT_NE(line.find(",n:999*"), std::string::npos) << line;
  EXPECT_EQ(bcast.WrapSentence("$EIRRT,Q,,,,,", true, true), "\\s:EI0001,d:XXXXXX,n:1*7F\\$EIRRT,Q,,,,,*09\r\n");
  EXPECT_EQ(bcast.WrapSentence("$", true, true), "");
}

TEST(IsValidIPv4AddressTest, Cases) {
  for (const char* ok : {"10.0.0.1", " 127.0.0.1 ", "255.255.255.255", "0.0.0.0"}) EXPECT_TRUE(IsValidIPv4Address(ok)) << ok;
  for (const char* bad : {"10.0.0", "10.0.0.256", "10..0.1", "10.0.0.1.", "010.000.000.0001", "a.b.c.d", ""})
    EXPECT_FALSE(IsValidIPv4Address(bad)) << bad;
}

TEST_F(TransferTest, SettingsChecks) {
  struct Case {
    const char* replace;  // text of kIni to replace
    const char* with;
    const char* senderError;    // nullptr: accepted
    const char* receiverError;  // nullptr: accepted
  } cases[] = {
      {"destination_sfi=EI0002", "destination_sfi=XXXXXX", nullptr, nullptr},
      {"destination_sfi=EI0002", "destination_sfi=XXXXX", "Error MCET-210: Illegal destination_sfi value 'XXXXX'",
       "Error MCER-210: Illegal destination_sfi value 'XXXXX'"},
      {"destination_sfi=EI0002", "destination_sfi=AB12CD", "Error MCET-210: Illegal destination_sfi value 'AB12CD'",
       "Error MCER-210: Illegal destination_sfi value 'AB12CD'"},
      // Absent, the receiver takes "0.0.0.0"; the sender has no default.
      {"iec_ip=127.0.0.1\r\n", "", "Error MCET-227: Please configure IEC 61162-450 network settings", nullptr},
      {"iec_ip=127.0.0.1", "iec_ip=", "Error MCET-227: Please configure IEC 61162-450 network settings",
       "Error MCER-227: Missing local_ip value"},
      {"iec_ip=127.0.0.1", "iec_ip=1.2.3", "Error MCET-230: local_ip '1.2.3' is not a valid IP address",
       "Error MCER-227b: Invalid local_ip value"},
      {"multicast_port=60021", "multicast_port=60026", "Error MCET-206: Illegal multicast_port value '60026'",
       "Error MCER-206: Illegal multicast_port value '60026'"},
      {"image_device=3", "image_device=0", "Error MCET-212: image_device '0' outside 1-255 range",
       "Error MCER-212: image_device '0' outside 1-255 range"},
      {"image_channel=4", "image_channel=", "Error MCET-213: Missing image_channel value",
       "Error MCER-213: Missing image_channel value"},
      {"image_channel=4", "image_channel=4\r\nlog_trunc_time=16-50", nullptr, nullptr},
      {"image_channel=4", "image_channel=4\r\nlog_trunc_time=1650",
       "Error MCET-222: Illegal log_trunc_time value '1650' (correct format hh:mm)",
       "Error MCER-222: Illegal log_trunc_time value '1650' (correct format hh:mm)"},
      {"image_channel=4", "image_channel=4\r\nlog_trunc_time=25:00",
       "Error MCET-202: Invalid argument to time encode", "Error MCER-202: EConvertError"},
      {"image_channel=4", "image_channel=4\r\nrrt_multicast_port=60017", nullptr,
       "Error MCER-206b: Illegal rrt_multicast_port value '60017'"},
      {"image_channel=4", "image_channel=4\r\nblock_interval_ms=1001",
       "Error MCET-216: block_interval_ms '1001' outside 1-1000 range", nullptr},
      {"system_function_id=EI0001", "system_function_id=EI-001",
       "Error MCET-208: Illegal system_function_id value 'EI-001'",
       "Error MCER-208: Illegal system_function_id value 'EI-001'"},
      {"image_channel=4", "image_channel=4\r\nmax_received_files=10000\r\nmax_received_size_mb=4096", nullptr,
       nullptr},
      {"image_channel=4", "image_channel=4\r\nmax_received_files=0", nullptr,
       "Error MCER-224: max_received_files '0' outside 1-10000 range"},
      {"image_channel=4", "image_channel=4\r\nmax_received_files=", nullptr,
       "Error MCER-223: Missing max_received_files value"},
      {"image_channel=4", "image_channel=4\r\nmax_received_size_mb=4097", nullptr,
       "Error MCER-226: max_received_size_mb '4097' outside 1-4096 range"},
      {"image_channel=4", "image_channel=4\r\nmax_received_size_mb=many", nullptr,
       "Error MCER-226: max_received_size_mb 'many' outside 1-4096 range"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.with);
    std::string ini = kIni;
    ini.replace(ini.find(k.replace), std::strlen(k.replace), k.with);
    WriteAll(Path("t.ini"), ini);
    RTZ450Sender s;
    EXPECT_EQ(s.LoadConfig(Path("t.ini")), k.senderError == nullptr);
    EXPECT_EQ(s.TakeLastError(), k.senderError ? k.senderError : "");
    RTZ450Receiver r;
    EXPECT_EQ(r.LoadConfig(Path("t.ini")), k.receiverError == nullptr);
    std::string e;
    r.TakeLastError(e);
    EXPECT_EQ(e, k.receiverError ? k.receiverError : "");
  }
  RTZ450Receiver r;
  EXPECT_EQ(receiver_.maxReceivedFiles(), 100);
  EXPECT_EQ(receiver_.maxReceivedBytes(), 64u << 20);
  EXPECT_FALSE(r.LoadConfig(Path("missing.ini")));
  std::string e;
  r.TakeLastError(e);
  EXPECT_EQ(e, "Error MCER-203: File '" + Path("missing.ini") + "' missing");
  int32_t port = 0;
  ASSERT_TRUE(receiver_.GetRrtMulticastPort(port));
  EXPECT_EQ(port, 60007);
  WriteAll(Path("d.ini"), kIni);
  ASSERT_TRUE(r.LoadConfig(Path("d.ini")));
  ASSERT_TRUE(r.GetRrtMulticastPort(port));
  EXPECT_EQ(port, 60004);
  std::string group;
  ASSERT_TRUE(r.GetRrtMulticastGroup(group));
  EXPECT_EQ(group, "239.192.0.4");
}

TEST_F(TransferTest, BlocksAreAssembledOrderedAndDeduplicated) {
  int announced = 0;
  const kovren::win::HWND w = kovren::win::CreateMessageWindow([&](kovren::win::UINT msg, kovren::win::WPARAM, kovren::win::LPARAM) {
    if (msg == kovren::win::WM_APP + 397) ++announced;
    return kovren::win::LRESULT{0};
  });
  receiver_.notifyWindow = w;
  const std::string content = File(3000);
  WriteAll(Path("f.rtz"), content);

  // In order with repeats before the last: stored once.
  auto d = Prepare(Path("f.rtz"));
  ASSERT_EQ(d.size(), 3u);
  for (int i : {0, 1, 0, 1, 2}) EXPECT_TRUE(Feed(d[static_cast<size_t>(i)]));
  kovren::util::MainThread::Drain();
  EXPECT_EQ(announced, 1);
  auto names = Received();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], receiver_.receiveFolder + "ReceivedRoute" + std::to_string(U32(d[0], 22)) + ".rtz");
  EXPECT_EQ(ReadAll(names[0]), content);

  // The last before an earlier one: given up; the late datagram starts a
  // block of its own.
  d = Prepare(Path("f.rtz"));
  Feed(d[0]);
  Feed(d[2]);
  EXPECT_EQ(receiver_.udpDroppedPackets, 1);
  EXPECT_EQ(receiver_.PendingCount(), 0u);
  Feed(d[1]);
  EXPECT_EQ(receiver_.PendingCount(), 1u);
  // The next block's first datagram gives that one up.
  d = Prepare(Path("f.rtz"));
  Feed(d[0]);
  EXPECT_EQ(receiver_.udpDroppedPackets, 1 + 2);
  // A flush gives up an incomplete block too.
  receiver_.FlushPending();
  EXPECT_EQ(receiver_.udpDroppedPackets, 1 + 2 + 2);
  EXPECT_TRUE(Received().empty());

  // A one-datagram file repeated after completion is stored again under the
  // same name.
  WriteAll(Path("small.rtzp"), "PK");
  auto one = Prepare(Path("small.rtzp"));
  Feed(one[0]);
  Feed(one[0]);
  names = Received();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], names[1]);
  EXPECT_EQ(names[0].substr(names[0].size() - 5), ".rtzp");
  kovren::util::MainThread::Drain();
  EXPECT_EQ(announced, 3);
  kovren::win::DestroyWindow(w);
}

TEST_F(TransferTest, AFileThatCannotBeWrittenIsReported) {
  receiver_.receiveFolder = dir_ + "/no such folder/";
  WriteAll(Path("small.rtz"), "<route/>");
  auto one = Prepare(Path("small.rtz"));
  Feed(one[0]);
  EXPECT_TRUE(Received().empty());
  std::string error;
  receiver_.TakeLastError(error);
  EXPECT_EQ(error.rfind("Error MCER-951: ", 0), 0u) << error;
}

// An incomplete block waits until a datagram of another block or a flush
// gives it up; nothing gives it up in between.
TEST_F(TransferTest, PendingBlocksWaitWithoutATimeOut) {
  WriteAll(Path("f.rtz"), File(3000));
  auto d = Prepare(Path("f.rtz"));
  Feed(d[0]);
  Feed(d[1]);
  // Report channel traffic in between leaves the block alone.
  receiver_.ProcessDatagram(60007, {}, false, 0);
  Feed(d[1]);
  EXPECT_EQ(receiver_.PendingCount(), 3u);
  Feed(d[2]);
  EXPECT_EQ(Received().size(), 1u);
  EXPECT_EQ(receiver_.udpDroppedPackets, 0);

  // A receiver configured for "XXXXXX" as its peer loads, with the
  // interface left to the capture when iec_ip is absent.
  std::string ini = kPeerIni;
  ini.replace(ini.find("destination_sfi=EI0001"), 22, "destination_sfi=XXXXXX");
  ini.replace(ini.find("iec_ip=127.0.0.1\r\n"), 18, "");
  WriteAll(Path("x.ini"), ini);
  RTZ450Receiver r;
  ASSERT_TRUE(r.LoadConfig(Path("x.ini")));
  std::string ip;
  r.GetIecIp(ip);
  EXPECT_EQ(ip, "0.0.0.0");
  EXPECT_EQ(r.destinationSfi(), "XXXXXX");
}

// Datagrams that break the format, and hostile ones whose lengths point
// outside what was received.
TEST_F(TransferTest, RefusedDatagramsAndTheirCounters) {
  WriteAll(Path("f.rtz"), File(100));
  const udp_packet good = Prepare(Path("f.rtz"))[0];
  auto variant = [&](auto change) {
    udp_packet p = good;
    change(p);
    return p;
  };
  auto put32 = [](udp_packet& p, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p.data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  struct Case {
    const char* what;
    udp_packet packet;
    int header, image, stored;
  } cases[] = {
      {"too short", variant([](udp_packet& p) { p.length = 33; }), 0, 1, 0},
      {"token", variant([](udp_packet& p) { p.data[0] = 'r'; }), 1, 0, 0},
      {"version 2 still used", variant([](udp_packet& p) { p.data[7] = 2; }), 1, 0, 1},
      {"bad source id", variant([](udp_packet& p) { p.data[8] = 'e'; }), 1, 0, 0},
      {"another station", variant([](udp_packet& p) { std::memcpy(p.data + 14, "EI0009", 6); }), 0, 0, 0},
      {"to every station", variant([](udp_packet& p) { std::memcpy(p.data + 14, "XXXXXX", 6); }), 0, 0, 1},
      {"another source", variant([](udp_packet& p) { std::memcpy(p.data + 8, "EI0009", 6); }), 0, 0, 0},
      {"type 2", variant([](udp_packet& p) { p.data[21] = 2; }), 1, 0, 0},
      {"another device", variant([](udp_packet& p) { p.data[44] = 9; }), 0, 0, 0},
      {"descriptor past the datagram", variant([&](udp_packet& p) { put32(p, 34, 0xFFFFFFF0u); }), 0, 1, 0},
      {"descriptor without its zero byte", variant([&](udp_packet& p) { put32(p, 34, 38); }), 0, 1, 0},
      {"type length past the data", variant([](udp_packet& p) { p.data[46] = 255; }), 0, 1, 0},
      {"huge block", variant([&](udp_packet& p) { put32(p, 30, 0xFFFFFFFFu); }), 0, 1, 0},
      {"sequence 0", variant([&](udp_packet& p) { put32(p, 26, 0); }), 0, 1, 0},
      {"RTZ/1.1 marker", variant([](udp_packet& p) { p.data[69] = '1'; }), 0, 0, 1},
      {"no marker", variant([](udp_packet& p) { p.data[63] = 'X'; }), 0, 1, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RTZ450Receiver r;
    ASSERT_TRUE(r.LoadConfig(Path("Peer.ini")));
    r.receiveFolder = dir_ + "/";
    r.ProcessDatagram(60021, Bytes(k.packet), false, 0);
    EXPECT_EQ(r.udpHeaderErrors, k.header);
    EXPECT_EQ(r.imageBlockErrors, k.image);
    int stored = 0;
    for (std::string n; r.TakeReceivedFile(n);) {
      ++stored;
      if (std::string(k.what) == "RTZ/1.1 marker") {
        EXPECT_EQ(n.find(".rtz"), std::string::npos);
      }
    }
    EXPECT_EQ(stored, k.stored);
  }
  // A flood of one datagram cannot grow the pending block without bound.
  WriteAll(Path("g.rtz"), File(5000));
  auto d = Prepare(Path("g.rtz"));
  for (int i = 0; i < 1000; ++i) Feed(d[1]);
  EXPECT_LE(receiver_.PendingCount(), 2u * d.size() + 2);
  EXPECT_GT(receiver_.imageBlockErrors, 900);
  // Checksum-flagged datagrams and report-channel datagrams.
  receiver_.ProcessDatagram(60021, Bytes(good), true, 4);
  EXPECT_EQ(receiver_.udpChecksumErrors, 1);
  EXPECT_EQ(receiver_.udpDroppedPackets, 4);
  const int before = receiver_.udpHeaderErrors;
  EXPECT_TRUE(receiver_.ProcessDatagram(60007, Bytes(std::string("garbage")), false, 0));
  EXPECT_EQ(receiver_.udpHeaderErrors, before);
}

// A first datagram may announce up to 65536 datagrams; the receiver holds
// memory for those that arrive, not for the announced count, and lets it go
// when the block is stored.
TEST_F(TransferTest, MemoryGrowsWithArrivingDatagramsOnly) {
  WriteAll(Path("one.rtz"), "x");
  udp_packet first = Prepare(Path("one.rtz"))[0];
  ASSERT_EQ(first.length, 74);
  first.data[30] = 0;  // maximum sequence number 65536
  first.data[31] = 1;
  first.data[32] = 0;
  first.data[33] = 0;
  EXPECT_TRUE(Feed(first));
  EXPECT_EQ(receiver_.PendingCount(), 1u);
  EXPECT_LT(receiver_.HeldBytes(), 16u << 10);
  // Its next 99 datagrams: about two records a datagram at most.
  for (uint32_t seq = 2; seq <= 100; ++seq) {
    udp_packet next = first;
    next.length = 40;
    next.data[28] = static_cast<uint8_t>(seq >> 8);
    next.data[29] = static_cast<uint8_t>(seq);
    EXPECT_TRUE(Feed(next));
  }
  EXPECT_EQ(receiver_.PendingCount(), 100u);
  EXPECT_LT(receiver_.HeldBytes(), 200 * (sizeof(udp_packet) + 64));
  receiver_.FlushPending();
  EXPECT_EQ(receiver_.HeldBytes(), 0u);

  WriteAll(Path("f.rtz"), File(3000));
  for (const udp_packet& p : Prepare(Path("f.rtz"))) Feed(p);
  EXPECT_EQ(Received().size(), 1u);
  EXPECT_EQ(receiver_.HeldBytes(), 0u);
}

// Blocks that each announce 65536 datagrams and are given up after their
// first: the lost datagrams pass 2^31 after 32769 of them, and the counter
// stops at its largest value instead of wrapping.
TEST_F(TransferTest, LostDatagramCounterStopsAtItsLargestValue) {
  WriteAll(Path("one.rtz"), "x");
  udp_packet first = Prepare(Path("one.rtz"))[0];
  first.data[30] = 0;  // maximum sequence number 65536
  first.data[31] = 1;
  first.data[32] = 0;
  first.data[33] = 0;
  for (uint32_t block = 1; block <= 32800; ++block) {
    for (int i = 0; i < 4; ++i) first.data[22 + i] = static_cast<uint8_t>(block >> (24 - 8 * i));
    ASSERT_TRUE(Feed(first));
  }
  EXPECT_EQ(receiver_.udpDroppedPackets, INT32_MAX);
  receiver_.ProcessDatagram(60021, Bytes(first), false, 5);
  EXPECT_EQ(receiver_.udpDroppedPackets, INT32_MAX);
}

// The stored received files are capped in count and total size; files of
// earlier runs still in the folder count, a repeated block replaces its own
// file, and a block past a cap is refused whole with a report.
TEST_F(TransferTest, StoredFilesAreCappedInCountAndSize) {
  auto load = [&](const char* limits) {
    WriteAll(Path("Limits.ini"), std::string(kPeerIni) + limits);
    ASSERT_TRUE(receiver_.LoadConfig(Path("Limits.ini")));
  };
  auto send = [&](const std::string& content) {
    WriteAll(Path("f.rtz"), content);
    auto d = Prepare(Path("f.rtz"));
    for (const udp_packet& p : d) Feed(p);
    return d;
  };
  auto takeError = [&] {
    std::string e;
    receiver_.TakeLastError(e);
    return e;
  };
  auto storedNames = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().rfind("ReceivedRoute", 0) == 0) names.insert(e.path().filename().string());
    return names;
  };

  // Count: one file of an earlier run, a cap of two.
  load("max_received_files=2\r\n");
  WriteAll(Path("ReceivedRoute7.rtz"), "<route/>");
  const auto a = send("A");
  ASSERT_EQ(Received().size(), 1u);
  const auto b = send("B");
  EXPECT_TRUE(Received().empty());
  const std::string bName = dir_ + "/ReceivedRoute" + std::to_string(U32(b[0], 22)) + ".rtz";
  EXPECT_EQ(takeError(), "Error MCER-952: Received route file '" + bName +
                             "' (1 bytes) refused: 2 received files are stored already, the cap "
                             "max_received_files is 2");
  EXPECT_EQ(storedNames().size(), 2u);
  // A repeat of a stored block replaces its file.
  Feed(a[0]);
  EXPECT_EQ(Received().size(), 1u);
  EXPECT_EQ(takeError(), "");
  // Once the owner removes a file, the next block fits.
  std::filesystem::remove(Path("ReceivedRoute7.rtz"));
  Feed(b[0]);
  EXPECT_EQ(Received(), std::vector<std::string>{bName});
  EXPECT_EQ(ReadAll(bName), "B");

  // Size: a cap of 1 MiB takes one 700 kB file, not a second; the first
  // stays whole.
  for (const std::string& n : storedNames()) std::filesystem::remove(Path(n));
  load("max_received_size_mb=1\r\n");
  const std::string big = File(700000);
  const auto c = send(big);
  ASSERT_EQ(Received().size(), 1u);
  const auto d = send(big);
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(takeError(), "Error MCER-953: Received route file '" + dir_ + "/ReceivedRoute" +
                             std::to_string(U32(d[0], 22)) +
                             ".rtz' (700000 bytes) refused: with the 700000 bytes of received files stored already "
                             "it passes the cap max_received_size_mb of 1 MiB");
  EXPECT_EQ(storedNames(), std::set<std::string>{"ReceivedRoute" + std::to_string(U32(c[0], 22)) + ".rtz"});
  EXPECT_EQ(ReadAll(Path(*storedNames().begin())), big);
}

// The report channel: a sentence wrapped by the sender reaches the peer's
// queue.
TEST_F(TransferTest, ReportSentencesReachThePeer) {
  const std::string line = sender_.WrapSentence("$EIRRT,M,Route 7,1,,A,A", true, true);
  const std::string datagram = std::string("UdPbC", 6) + line;
  EXPECT_TRUE(receiver_.ProcessDatagram(60007, Bytes(datagram), false, 0));
  char buf[100];
  int32_t size = sizeof buf, formatter = 0;
  ASSERT_TRUE(receiver_.ReadSentence(formatter, buf, size));
  EXPECT_EQ(formatter, 115);
  EXPECT_EQ(std::string(buf), line.substr(line.find('$')));
}

// A file sent from sender to receiver over loopback multicast, the way the
// transfer window does it: one datagram per timer tick. The first attempt
// loses its second datagram; the receiver gives the block up and counts
// the loss, and the file sent again arrives whole. The group is the
// configured one; on the wire a free port of this test's own stands in for
// the group's port, so that other tests' datagrams never reach it (the
// receiver is told the configured port).
TEST_F(TransferTest, LoopbackMulticastWithALostDatagramRecovered) {
  using kovren::win::ESocketException;
  using kovren::win::TWSocket;
  int32_t port = 0;
  std::string group;
  ASSERT_TRUE(sender_.GetMulticastPort(port));
  ASSERT_TRUE(sender_.GetMulticastGroup(group));

  const uint16_t wirePort = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
  ASSERT_NE(wirePort, 0);

  // The capture side: every datagram of the group goes to the receiver.
  TWSocket capture;
  capture.Proto = "udp";
  capture.Addr = "127.0.0.1";
  capture.Port = std::to_string(wirePort);
  capture.MultiCast = true;
  capture.MultiCastAddrStr = group;
  capture.ReuseAddr = true;
  int arrived = 0;
  capture.OnDataAvailable = [&](TWSocket* s, uint16_t) {
    uint8_t buf[2048];
    std::string from, fromPort;
    for (int n; (n = s->ReceiveFrom(buf, sizeof buf, from, fromPort)) >= 0;) {
      ++arrived;
      receiver_.ProcessDatagram(port, std::span<const uint8_t>(buf, static_cast<size_t>(n)), false, 0);
    }
  };
  try {
    capture.Listen();
  } catch (const ESocketException& e) {
    GTEST_SKIP() << "this machine refuses multicast on the loopback interface: " << e.what();
  }

  // The sending side, bound to the configured interface and a local port
  // the sender picks.
  TWSocket out;
  out.Proto = "udp";
  out.Addr = group;
  out.Port = std::to_string(wirePort);
  out.LocalAddr = sender_.GetIecIp();
  int32_t localPort = 0;
  ASSERT_TRUE(sender_.PickLocalPort(localPort));
  out.LocalPort = std::to_string(localPort);
  out.MultiCast = true;
  out.MultiCastAddrStr = group;
  out.MultiCastIpTTL = 1;
  out.ReuseAddr = true;
  bool connected = false;
  out.OnSessionConnected = [&](TWSocket*, uint16_t err) { connected = err == 0; };
  try {
    out.Connect();
  } catch (const ESocketException&) {
    out.LocalPort = "0";  // the picked port is taken on this machine
    out.Connect();
  }
  auto pumpUntil = [](const std::function<bool()>& done) { return kovren::testing::PumpUntil(done, 30000); };
  ASSERT_TRUE(pumpUntil([&] { return connected; }));

  const std::string content = File(5000);  // five datagrams
  WriteAll(Path("route.rtz"), content);
  auto send = [&](int skip) {
    EXPECT_TRUE(sender_.PrepareFile(Path("route.rtz")));
    udp_packet p;
    bool done = false;
    int index = 0, sent = 0;
    while (sender_.NextDatagram(p, done)) {
      if (index++ == skip) continue;  // lost on the way
      EXPECT_EQ(out.Send(p.data, p.length), p.length);
      ++sent;
      kovren::util::Sleep(static_cast<uint32_t>(sender_.GetBlockInterval()));
    }
    return sent;
  };

  const int firstSent = send(1);
  ASSERT_TRUE(pumpUntil([&] { return arrived == firstSent; }));
  std::string name;
  EXPECT_FALSE(receiver_.TakeReceivedFile(name));
  EXPECT_EQ(receiver_.udpDroppedPackets, 1);

  const uint32_t block = sender_.nextBlockId();
  const int secondSent = send(-1);
  ASSERT_TRUE(pumpUntil([&] { return arrived == firstSent + secondSent; }));
  ASSERT_TRUE(receiver_.TakeReceivedFile(name));
  EXPECT_EQ(name, dir_ + "/ReceivedRoute" + std::to_string(block) + ".rtz");
  EXPECT_EQ(ReadAll(name), content);
  EXPECT_EQ(receiver_.udpDroppedPackets, 1);
  EXPECT_EQ(receiver_.imageBlockErrors, 0);
}

}  // namespace
