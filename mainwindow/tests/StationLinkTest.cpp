// The text rules of the network inputs and the remote view server: what a
// read keeps, radar datagram sorting, command framing with its cap, the
// command fields, route confirmations, who may connect, and the station
// exchange settings with their login file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "mainwindow/StationLink.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"
#include "platform/util/FileIo.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(StationLinkTest, InputReadKeepsTextFromTheSentenceStart) {
  struct Case {
    std::string bytes;
    bool kept;
    std::string text;
  };
  const Case cases[] = {
      {"$GPHDT,1", false, ""},                          // 8 bytes: too short
      {"$HEHDT,1.0,T\r\n", true, "$HEHDT,1.0,T\r\n"},  // one sentence of 14 bytes
      {"xy$HEHDT,2.0,T\r\n", true, "$HEHDT,2.0,T\r\n"},  // noise before the "$"
      {"!AIVDM,1,1,,A,x,0*00", true, "!AIVDM,1,1,,A,x,0*00"},
      {"no sentence here", false, ""},
      {std::string("$HEHDT,3\0garbage", 16), true, "$HEHDT,3"},  // up to the first zero byte
  };
  for (const Case& c : cases) {
    std::string buffer;
    EXPECT_EQ(KeepInputText(c.bytes.data(), static_cast<int>(c.bytes.size()), buffer), c.kept) << c.bytes;
    EXPECT_EQ(buffer, c.text) << c.bytes;
  }
}

TEST(StationLinkTest, AFullBufferTakesNothingMoreUntilDrained) {
  std::string buffer(kNetInputCap, 'x');
  const std::string s = "$HEHDT,1.0,T\r\n";
  EXPECT_TRUE(KeepInputText(s.data(), static_cast<int>(s.size()), buffer)) << "at the cap: still taken";
  EXPECT_FALSE(KeepInputText(s.data(), static_cast<int>(s.size()), buffer)) << "above it: dropped";
  EXPECT_EQ(buffer.size(), kNetInputCap + s.size());
}

TEST(StationLinkTest, RadarDatagramsAreSortedBySourceAndPort) {
  struct Case {
    const char* addr;
    const char* port;
    int buffer;
  };
  const Case cases[] = {
      {"172.31.3.6", "10028", 4},     {"192.168.31.101", "10028", 4}, {"172.31.3.7", "10028", 5},
      {"192.168.31.102", "10028", 5}, {"172.31.3.6", "10029", -1},    {"172.31.3.8", "10028", -1},
      {"127.0.0.1", "10028", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RadarBufferForDatagram(c.addr, c.port, 10028), c.buffer) << c.addr << ":" << c.port;
}

TEST(StationLinkTest, AnAddressIsSetWhenItReadsAsAddressOrHostName) {
  struct Case {
    const char* text;
    bool set;
  };
  const Case cases[] = {
      {"10.0.0.2", true},  {"127.0.0.1", true}, {"192.168.100.200", true}, {"bridge-2", true},
      {"station2.ship", true}, {"", false},     {"0", false},             {"10.0.0", false},
      {"10.0.0.256", false}, {"a b", false},    {"..", false},            {"x;rm", false},
      {"0.0.0.0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StationAddressSet(c.text), c.set) << '"' << c.text << '"';
}

TEST(StationLinkTest, CommandsAreTakenWhenTheirLineEnds) {
  RemoteCommandBuffer in;
  EXPECT_TRUE(in.Feed("$PKVR").empty());
  EXPECT_TRUE(in.Feed("Q,").empty());
  const auto done = in.Feed("1\r\n$PKVRZ,8,5\n$PKV");
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0], "$PKVRQ,1");
  EXPECT_EQ(done[1], "$PKVRZ,8,5");
  EXPECT_EQ(in.Pending(), 4u);
}

// What a read leaves without a line end: a whole view command is taken, a
// part of one waits for the rest, a route confirmation waits for its line
// end.
TEST(StationLinkTest, WholeViewCommandsAreTakenWithoutALineEnd) {
  const struct {
    const char* left;
    bool taken;
  } cases[] = {
      {"$PKVRQ,1", true},
      {"$PKVRQ,1\r", true},
      {"$PKVRQ,", false},
      {"$PKVRQ,2,0", true},
      {"$PKVRQ,2,2,5905.400,N,01039.000,E", true},
      {"$PKVRQ,2,2,5905.400,N,010", false},
      {"$PKVRZ,1,1,0,0,800,600,22000,0", true},
      {"$PKVRZ,1,1,0,0,800,600", false},
      {"$PKVRZ,2,5.0,10.0,20.0,30.0,1,2,3,4,5,6,7,8,9,10,11,12,13,14", true},
      {"$PKVRZ,2,5.0,10.0,20.0,30.0,1,2,3", false},
      {"$PKVRZ,3,400,300,1,50000", true},
      {"$PKVRZ,3,400", false},
      {"$PKVRZ,8,12", false},
      {"hello", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    RemoteCommandBuffer in;
    EXPECT_TRUE(in.Feed(c.left).empty());
    const std::optional<std::string> taken = in.TakeWholeCommand();
    EXPECT_EQ(taken.has_value(), c.taken);
    if (taken) {
      EXPECT_EQ(taken->back() == '\r', false);
      EXPECT_EQ(in.Pending(), 0u) << "the next read starts afresh";
    } else {
      EXPECT_EQ(in.Pending(), std::string(c.left).size()) << "kept for the rest";
    }
  }
  // The rest of a part that waited completes it.
  RemoteCommandBuffer in;
  in.Feed("$PKVRZ,3,400");
  ASSERT_FALSE(in.TakeWholeCommand());
  in.Feed(",300,0,0");
  EXPECT_EQ(in.TakeWholeCommand(), std::optional<std::string>("$PKVRZ,3,400,300,0,0"));
}

TEST(StationLinkTest, InputWithoutLineEndIsCappedAndDropped) {
  RemoteCommandBuffer in;
  EXPECT_TRUE(in.Feed(std::string(kRemoteCommandCap, 'x')).empty());
  EXPECT_EQ(in.Pending(), kRemoteCommandCap);
  EXPECT_TRUE(in.Feed("y").empty());
  EXPECT_EQ(in.Overflowed(), 1);
  EXPECT_LE(in.Pending(), kRemoteCommandCap);
  // The client starts afresh: its next whole line is a command again.
  const auto done = in.Feed("\n$PKVRQ,1\r\n");
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[1], "$PKVRQ,1");
}

TEST(StationLinkTest, CommandLetterAndDigitNeedTheWholeHead) {
  EXPECT_FALSE(ParseRemoteCommand("$PKVRQ,"));  // no digit: never read past the text
  EXPECT_FALSE(ParseRemoteCommand("$GPGGA,1,2"));
  const auto c = ParseRemoteCommand("$PKVRZ,3,1,2,0,0");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->letter, 'Z');
  EXPECT_EQ(c->digit, '3');
}

TEST(StationLinkTest, PositionCommandFields) {
  auto p = ParseRemotePosition("$PKVRQ,2,2,5930.000,S,01045.000,W");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mode, 2);
  ASSERT_TRUE(p->hasPosition);
  EXPECT_DOUBLE_EQ(p->lat, -59.5);
  EXPECT_DOUBLE_EQ(p->lon, -10.75);
  p = ParseRemotePosition("$PKVRQ,2,0");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mode, 0);
  EXPECT_FALSE(p->hasPosition);
  for (const char* bad : {"$PKVRQ,2,2,9530.000,N,01045.000,E", "$PKVRQ,2,2,5970.000,N,01045.000,E",
                          "$PKVRQ,2,2,5930.000,X,01045.000,E", "$PKVRQ,2,2,5930.000,N,18100.000,E"}) {
    p = ParseRemotePosition(bad);
    ASSERT_TRUE(p) << bad;
    EXPECT_FALSE(p->hasPosition) << bad;
  }
  EXPECT_FALSE(ParseRemotePosition("$PKVRQ,2,x"));
}

TEST(StationLinkTest, NumberFieldsMustAllBeThere) {
  const auto n = ParseRemoteNumbers("$PKVRZ,2,1.5,2,3,4,10,0,30,1,1,0,0,0,0,0,1,0,1,0", 4, 14);
  ASSERT_TRUE(n);
  EXPECT_DOUBLE_EQ(n->reals[0], 1.5);
  EXPECT_EQ(n->ints[0], 10);
  EXPECT_EQ(n->ints[13], 0);
  EXPECT_FALSE(ParseRemoteNumbers("$PKVRZ,1,1,0,0,640,480,20000", 0, 7)) << "six of seven";
  EXPECT_FALSE(ParseRemoteNumbers("$PKVRZ,3,1,2,x,4", 0, 4));
}

TEST(StationLinkTest, EveryConfirmationOfATextIsFound) {
  EXPECT_EQ(RouteConfirmationIds("$PKVRZ,8,101\r\n$PKVRZ,8,102\r\n$PKVRZ,8,9999\r\n"),
            (std::vector<uint32_t>{101, 102, 9999}));
  EXPECT_TRUE(RouteConfirmationIds("$PKVRZ,8,\r\n").empty());
  EXPECT_TRUE(RouteConfirmationIds("$PKVRZ,8,99999999999").empty()) << "beyond 32 bits";
}

TEST(StationLinkTest, OnlyStationsAndAllowedViewersMayConnect) {
  const std::vector<std::string> viewers{"127.0.0.3"};
  EXPECT_TRUE(RemoteViewerAllowed("10.0.0.2", "", "10.0.0.2", {}));
  EXPECT_TRUE(RemoteViewerAllowed("10.0.0.5", "10.0.0.5", "10.0.0.2", {}));
  EXPECT_TRUE(RemoteViewerAllowed("127.0.0.3", "", "", viewers));
  EXPECT_FALSE(RemoteViewerAllowed("127.0.0.4", "", "", viewers));
  EXPECT_FALSE(RemoteViewerAllowed("", "", "", {""}));
  EXPECT_FALSE(RemoteViewerAllowed("10.0.0.9", "", "", {})) << "empty by default";
}

TEST(StationLinkTest, StationExchangeSettingsAndTheLoginFile) {
  testing::TempFolder folder;
  const std::string f = folder.str();
  StationExchangeSettings s = ReadStationExchangeSettings(f);
  EXPECT_EQ(s.ftpPort, "21");
  EXPECT_EQ(s.remoteViewPort, 2006);
  EXPECT_EQ(s.conningPort, 2000);
  EXPECT_EQ(s.radarRouteAddress, "255.255.255.255");
  EXPECT_TRUE(s.remoteViewers.empty());
  EXPECT_FALSE(s.LoginSet()) << "no built-in login";

  ASSERT_TRUE(util::WriteFileAtomic(f + "/Platform.ini",
                                    "[StationExchange]\r\nFtpPort=2121\r\nRemoteViewPort=2106\r\nRemoteViewers=127.0.0.3, 10.0.0.9;bad\r\n"
                                    "[Radar]\r\nRouteAddress=127.0.0.1\r\n[Conning]\r\nPort=2100\r\n"));
  ASSERT_TRUE(util::WriteFileAtomic(f + "/StationLogin.ini", "[Login]\r\nUser=bridge\r\nPassword=s3cret\r\n"));
  ASSERT_EQ(::chmod((f + "/StationLogin.ini").c_str(), 0644), 0);
  s = ReadStationExchangeSettings(f);
  EXPECT_EQ(s.ftpPort, "2121");
  EXPECT_EQ(s.remoteViewPort, 2106);
  EXPECT_EQ(s.conningPort, 2100);
  EXPECT_EQ(s.radarRouteAddress, "127.0.0.1");
  EXPECT_EQ(s.remoteViewers, (std::vector<std::string>{"127.0.0.3", "10.0.0.9"}));
  EXPECT_FALSE(s.LoginSet()) << "a login file others can read is not used";

  ASSERT_EQ(::chmod((f + "/StationLogin.ini").c_str(), 0600), 0);
  s = ReadStationExchangeSettings(f);
  EXPECT_TRUE(s.LoginSet());
  EXPECT_EQ(s.user, "bridge");
  EXPECT_EQ(s.password, "s3cret");

  ASSERT_TRUE(util::WriteFileAtomic(
      f + "/Platform.ini", "[StationExchange]\r\nFtpPort=99999\r\nRemoteViewPort=0\r\n[Conning]\r\nPort=two\r\n"));
  s = ReadStationExchangeSettings(f);
  EXPECT_EQ(s.ftpPort, "21");
  EXPECT_EQ(s.remoteViewPort, 2006);
  EXPECT_EQ(s.conningPort, 2000);
}

// Route replication: off on a third station whatever else; on with the
// marker file; without it as it was.
TEST(StationLinkTest, RouteReplicationFollowsTheMarkerFileAndTheThirdStation) {
  testing::TempFolder folder;
  util::SetProgramFolder(folder.str());
  struct Case {
    bool unit3, marker, before, after;
  };
  const Case cases[] = {
      {false, true, false, true}, {false, false, false, false}, {false, false, true, true},
      {true, true, true, false},  {true, false, true, false},
  };
  for (const Case& c : cases) {
    Settings.unit_3 = c.unit3;
    std::filesystem::remove(folder / "SetRtReplicateActive.txt");
    if (c.marker) ASSERT_TRUE(util::WriteFileAtomic((folder / "SetRtReplicateActive.txt").string(), ""));
    RouteReplicationOn = c.before;
    DecideRouteReplication();
    EXPECT_EQ(RouteReplicationOn, c.after) << c.unit3 << c.marker << c.before;
  }
  Settings.unit_3 = false;
  RouteReplicationOn = false;
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
