// The user data that other systems and the partner station send to the
// running program: "$PKVRS"/"$PKVRP" sentences on a serial port, and route
// replication between two copies of the program on loopback, each with its
// own program folder, message-bus folder and address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

// One station: its program folder and message-bus folder (two copies of
// the program on one bus would be one station's second copy).
struct Station {
  testing::TempFolder folder{"kovren-station"};
  testing::TempFolder bus{testing::kTestBusPrefix};

  void Write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(util::WriteFileAtomic((folder / name).string(), text).ok());
  }
  std::vector<std::string> Env() const {
    return {"MORVO_FOLDER=" + folder.str(), "XDG_RUNTIME_DIR=" + bus.str(), "QT_QPA_PLATFORM=offscreen",
            std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR)};
  }
  std::string Log(const char* name) const { return (folder / name).string(); }
};

bool CanConnect(const char* address, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, address, &a.sin_addr);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

std::string SelfPath() {
  char self[4096] = {};
  return ::readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? std::string(self) : std::string();
}

// Closes the copy running on `station`'s message bus as a window close
// does: this test binary, started on that bus, posts the close (a process
// reaches the copies of one bus only).
void CloseStation(const Station& station, testing::ChildProcess& child) {
  std::vector<std::string> env = station.Env();
  env.push_back("KOVREN_POST_CLOSE=1");
  testing::ChildProcess poster({SelfPath(), "--gtest_filter=MorvoUserDataHelper.PostClose"}, env, ".",
                               station.Log("close.log"));
  EXPECT_EQ(poster.WaitExit(120s).value_or(-1), 0) << poster.Log();
  const auto code = child.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << "still running after the close\n" << child.Log();
  EXPECT_EQ(*code, 0) << child.Log();
}

// The objects of a station's user database of `type`, read after its
// program ended.
std::vector<IdRecord> StoredObjects(const Station& station, uint16_t type,
                                    std::vector<std::vector<PointRecord>>* points = nullptr) {
  std::vector<IdRecord> out;
  util::SetProgramFolder(station.folder.str());
  EXPECT_TRUE(InitUserDatabase());
  std::array<uint8_t, kIdRecordSize> b{};
  int rc = UserDb.id.FirstRecord(kIdKeyTypeId, b);
  while (rc == 0) {
    const IdRecord r = IdRecord::Decode(b);
    if (r.type == type) out.push_back(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, b);
  }
  if (points)
    for (const IdRecord& r : out) {
      points->emplace_back();
      ReadObjectPoints(r.id, [&](const PointRecord& p) {
        points->back().push_back(p);
        return true;
      });
    }
  CloseUserDatabase();
  util::SetProgramFolder("");
  return out;
}

}  // namespace

// Run by CloseStation in a process of its own.
TEST(MorvoUserDataHelper, PostClose) {
  if (!std::getenv("KOVREN_POST_CLOSE")) GTEST_SKIP() << "started by the station tests only";
  const win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
}

// A symbol, and a line of kind 30 with two points, from another system on
// a serial port of the running program.
TEST(MorvoUserDataTest, UserObjectSentencesOnAPseudoTerminal) {
  Station s;
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  s.Write("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  s.Write("Pelagrin.ini",
          "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
          "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_xmit_1=4\r\nport_alarm=255\r\n");
  ASSERT_TRUE(testing::UseFreeStationPorts(s.folder.str()));
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, s.Env(), ".", s.Log("morvo.log"));
  ASSERT_TRUE(morvo.Running());
  // The input runs once the position comes back on the port.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  std::string out;
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        out += com1.Read(1 << 16, 200);
        return out.find("$EIRMC,120000,A,5402.500,N,01003.250,E,") != std::string::npos;
      },
      60s))
      << morvo.Log();
  com1.Write(WithNmeaChecksum("$PKVRS,5,2,5405.0000,N,01006.0000,E,xxx,Red buoy") +
             WithNmeaChecksum("$PKVRS,30,1,5406.000,N,01007.000,E") +
             WithNmeaChecksum("$PKVRP,9,5406.000,N,01007.000,E,0") +
             WithNmeaChecksum("$PKVRP,9,5407.000,N,01008.000,E,0") + WithNmeaChecksum("$GPZDA,120001,18,12,2026,,"));
  // The port's sentences are taken in their order: once a position sent
  // after them comes back, they were taken too.
  const std::string later = WithNmeaChecksum("$GPGGA,120005,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  out.clear();
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(later);
        out += com1.Read(1 << 16, 200);
        return out.find("$EIRMC,120005,A,5402.500,N,01003.250,E,") != std::string::npos;
      },
      60s))
      << morvo.Log();
  CloseStation(s, morvo);

  const auto symbols = StoredObjects(s, kObjSymbol);
  std::vector<std::vector<PointRecord>> points;
  const auto lines = StoredObjects(s, kObjLine, &points);
  ASSERT_EQ(symbols.size(), 1u) << morvo.Log();
  EXPECT_EQ(symbols[0].kind, 2) << "colour 2, blue";
  EXPECT_EQ(symbols[0].count, 5);
  EXPECT_GE(symbols[0].id, 20001u);
  EXPECT_EQ(symbols[0].lat1, 54 * 600000 + 50000);
  EXPECT_STREQ(symbols[0].name, "Red_buoy");
  ASSERT_EQ(lines.size(), 1u) << morvo.Log();
  EXPECT_EQ(lines[0].kind, 11);
  ASSERT_EQ(points[0].size(), 2u);
  EXPECT_EQ(points[0][1].w[kPtCpValue], 9999);
}

// Route replication on loopback between station A (127.0.0.10) and its
// partner B (127.0.0.11), FTP on port 21 with the station login, in a
// network namespace this test makes (so port 21 and the addresses are its
// own). A takes over a route from a third station (127.0.0.12): a route
// from another than the partner is passed on. A's replication countdown
// sends it to B; B stores it as delivered (28) and confirms it with
// "$PKVRZ,8,<id>" on A's port 2006, which marks it 28 on A too.
TEST(MorvoUserDataTest, ReplicatedRouteIsMarkedDeliveredOnTheSender) {
  if (!std::getenv("KOVREN_REPLICATION_NETNS")) {
    if (std::system("unshare -r -n true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no user namespaces here";
    if (std::system("command -v curl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no curl for the third station";
    const std::string command = "unshare -r -n sh -c 'ip link set lo up && KOVREN_REPLICATION_NETNS=1 exec " +
                                SelfPath() + " --gtest_filter=MorvoUserDataTest.ReplicatedRouteIsMarked*'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return;
  }
  Station a, b;
  const std::string login = "[Login]\r\nUser=bridge\r\nPassword=p" + std::to_string(::getpid()) + "\r\n";
  struct Setup {
    const Station& station;
    const char* own;
    const char* partner;
  };
  for (const Setup& x : {Setup{a, "127.0.0.10", "127.0.0.11"}, Setup{b, "127.0.0.11", "127.0.0.10"}}) {
    x.station.Write("Pelagrin.ini", std::string("[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[NmeaPort]\r\n") +
                                        "tcp_adr_6=" + x.partner + "\r\n");
    x.station.Write("Network.ini",
                    std::string("[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=") + x.own + "\r\n");
    x.station.Write("StationLogin.ini", login);
    // The login is taken only from a file that its owner alone can read.
    std::filesystem::permissions(x.station.folder / "StationLogin.ini",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    x.station.Write("SetRtReplicateActive.txt", "");
  }

  // The third station's transfer file: one route marked for replication.
  testing::TempFolder third("kovren-third");
  util::SetProgramFolder(third.str());
  ASSERT_TRUE(InitUserDatabase());
  const uint32_t routeId = AllocateUserObjectId(2);
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = routeId;
  IdBuffer.lat1 = 35700000;
  IdBuffer.lon1 = 3150000;
  IdBuffer.time = static_cast<uint32_t>(std::time(nullptr));
  IdBuffer.kind = kRouteKindReplicate;
  IdBuffer.count = 2;
  IdBuffer.SetName("Bergen");
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  for (uint16_t n = 1; n <= 2; ++n) {
    PointBuffer = {};
    PointBuffer.id = routeId;
    PointBuffer.number = n;
    PointBuffer.lat = 35700000 + n * 1000;
    PointBuffer.lon = 3150000;
    ASSERT_NE(SavePoint(), SavePointResult::Failed);
  }
  UserDataCopyOptions out;
  out.copyOut = out.routes = out.replicationFilter = true;
  const std::string transfer = third.str() + "/TransferData.zip";
  ASSERT_EQ(ImportUserData(out, transfer), 1);
  CloseUserDatabase();
  util::SetProgramFolder("");

  // A first: its remote view server holds port 2006 of the namespace (B's
  // stays closed; B only connects to A's).
  testing::ChildProcess morvoA({KOVREN_MORVO3, "/NOSPLASH"}, a.Env(), ".", a.Log("morvo.log"));
  ASSERT_TRUE(WaitUntil([] { return CanConnect("127.0.0.10", 21); }, 60s)) << morvoA.Log();
  testing::ChildProcess morvoB({KOVREN_MORVO3, "/NOSPLASH"}, b.Env(), ".", b.Log("morvo.log"));
  const std::string upload = "curl -s -S --max-time 20 --interface 127.0.0.12 -T " + transfer + " ftp://bridge:p" +
                             std::to_string(::getpid()) + "@127.0.0.10:21/TransferData.zip";
  ASSERT_TRUE(WaitUntil([&] { return std::system(upload.c_str()) == 0; }, 90s)) << morvoA.Log();
  // A holds the route for a minute (six 10 s ticks), then sends it to B.
  const std::filesystem::path received = b.folder / "Data" / "TransferData.zip";
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(received); }, 150s)) << "A:\n"
                                                                                  << morvoA.Log() << "\nB:\n"
                                                                                  << morvoB.Log();
  // B stores it and confirms it to A, which marks it.
  EXPECT_TRUE(morvoA.WaitForLog("<TForm1::ServerSocket3> route " + std::to_string(routeId) +
                                    " delivered: the partner confirmed it",
                                60s))
      << "A:\n" << morvoA.Log() << "\nB:\n" << morvoB.Log();
  CloseStation(b, morvoB);
  CloseStation(a, morvoA);

  const auto onB = StoredObjects(b, kObjRoute);
  ASSERT_EQ(onB.size(), 1u) << morvoB.Log();
  EXPECT_EQ(onB[0].id, routeId);
  EXPECT_EQ(onB[0].kind, kRouteKindDelivered);
  const auto onA = StoredObjects(a, kObjRoute);
  ASSERT_EQ(onA.size(), 1u) << morvoA.Log();
  EXPECT_EQ(onA[0].id, routeId);
  EXPECT_EQ(onA[0].kind, kRouteKindDelivered) << "the partner's confirmation marks the route on the sender\n"
                                              << morvoA.Log();
}

}  // namespace kovren
