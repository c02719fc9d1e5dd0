// The test support's servers and waits: X servers that pick their own
// display, loopback ports the kernel handed out, waits on a program's
// output and on regions of the screen, the test program's message bus.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <set>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren::testing {
namespace {

using namespace std::chrono_literals;

TEST(XvfbTest, ServersStartedTogetherGetDisplaysOfTheirOwnAndFreeThemAtTheEnd) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  std::string first;
  pid_t serverPid = 0;
  {
    Xvfb a, b, c(640, 480);
    ASSERT_TRUE(a.ok()) << a.error();
    ASSERT_TRUE(b.ok()) << b.error();
    ASSERT_TRUE(c.ok()) << c.error();
    EXPECT_EQ(std::set<std::string>({a.display(), b.display(), c.display()}).size(), 3u);
    // Each is a real screen of its size, which a client reaches at once.
    const ScreenCapture cap = CaptureScreen(c.display(), 640, 480);
    EXPECT_EQ(cap.width, 640);
    EXPECT_EQ(cap.pixels.size(), 640u * 480u);
    EXPECT_EQ(a.DisplayVariable(), "DISPLAY=" + a.display());
    first = a.display();
    serverPid = a.pid();
    ASSERT_GT(serverPid, 0);
  }
  // The server goes with the object. (Its display number is free again at
  // once, and another test's server may take it: the process is what tells.)
  errno = 0;
  EXPECT_EQ(::kill(serverPid, 0), -1) << "the server of " << first << " still runs";
  EXPECT_EQ(errno, ESRCH);
}

TEST(PortsTest, AFreePortCanBeBoundForBothKinds) {
  for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
    const uint16_t port = FreeLoopbackPort(type);
    ASSERT_NE(port, 0);
    for (int kind : {SOCK_STREAM, SOCK_DGRAM}) {
      const int fd = ::socket(AF_INET, kind, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(port);
      EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << port;
      EXPECT_EQ(BoundPort(fd), port);
      ::close(fd);
    }
  }
}

// Ports written into settings before their server starts: two programs
// asking at the same moment never get the same one, nor does one program
// twice, and none comes from the range the kernel hands out on its own.
TEST(PortsTest, ProgramsAskingTogetherGetPortsOfTheirOwnOutsideTheEphemeralRange) {
  constexpr int kEach = 24;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFds[0]);
    uint16_t got[kEach];
    for (auto& p : got) p = FreeLoopbackPort();
    const bool whole = ::write(pipeFds[1], got, sizeof got) == static_cast<ssize_t>(sizeof got);
    ::close(pipeFds[1]);
    // Holds its claims until the other side has read them.
    ::usleep(300 * 1000);
    ::_exit(whole ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::set<uint16_t> mine;
  for (int i = 0; i < kEach; ++i) mine.insert(FreeLoopbackPort());
  uint16_t theirs[kEach] = {};
  size_t read = 0;
  while (read < sizeof theirs) {
    const ssize_t n = ::read(pipeFds[0], reinterpret_cast<char*>(theirs) + read, sizeof theirs - read);
    if (n <= 0) break;
    read += static_cast<size_t>(n);
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(read, sizeof theirs);
  EXPECT_EQ(mine.size(), static_cast<size_t>(kEach)) << "one program never gets a port twice";
  EXPECT_EQ(mine.count(0), 0u);
  unsigned low = 32768, high = 60999;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
  for (uint16_t p : theirs) {
    EXPECT_EQ(mine.count(p), 0u) << p << " went to both programs";
    if (low > 11264) {
      EXPECT_LT(p, low) << "from the kernel's own range";
    }
  }
}

TEST(ChildProcessTest, WaitsForWhatTheProgramWritesAndStopsWaitingWhenItEnds) {
  TempFolder folder;
  ChildProcess child({"/bin/sh", "-c", "echo ready; sleep 0.5; echo later"}, {}, folder.str(),
                     (folder / "out.log").string());
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForLog("ready", 10s)) << child.Log();
  const size_t mark = child.LogSize();
  EXPECT_FALSE(child.WaitForLog("ready", 200ms, mark)) << "only what came after the mark counts";
  EXPECT_TRUE(child.WaitForLog("later", 10s, mark)) << child.Log();
  EXPECT_FALSE(child.WaitForLog("never", 30s)) << "an ended program is not waited for";
  EXPECT_TRUE(WaitForFile((folder / "out.log").string(), 1s, true));
  EXPECT_FALSE(WaitForFile((folder / "none").string(), 100ms));
}

TEST(ScreenRegionTest, ChangesCountInsideTheRectangleOnly) {
  ScreenCapture a;
  a.width = 8;
  a.height = 6;
  a.pixels.assign(48, 0x102030);
  ScreenCapture b = a;
  b.pixels[3 * 8 + 5] = 0x102031;  // (5, 3)
  EXPECT_TRUE(RegionChanged(a, b, {5, 3, 6, 4}));
  EXPECT_TRUE(RegionChanged(a, b, {0, 0, 8, 6}));
  EXPECT_FALSE(RegionChanged(a, b, {0, 0, 5, 6})) << "the right edge is not in the rectangle";
  EXPECT_FALSE(RegionChanged(a, b, {5, 4, 8, 6}));
  EXPECT_FALSE(RegionChanged(a, a, {-10, -10, 100, 100})) << "a rectangle past the edges is cut to the screen";
  EXPECT_TRUE(RegionChanged(a, ScreenCapture{}, {0, 0, 1, 1})) << "no capture is no proof of stillness";
}

TEST(ScreenRegionTest, AStillScreenSettlesAndShowsNoChange) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  Xvfb x(640, 480, 30s, {"-dpi", "120"});
  ASSERT_TRUE(x.ok()) << x.error();
  ScreenCapture cap;
  EXPECT_TRUE(SettleRegion(x.display(), {0, 0, 640, 480}, cap, 100ms, 10s, 640, 480));
  ASSERT_EQ(cap.pixels.size(), 640u * 480u);
  const ScreenCapture before = cap;
  EXPECT_FALSE(WaitForRegionChange(x.display(), before, {0, 0, 640, 480}, cap, 300ms));
  // The server's own cursor, which the screen's pixels leave out.
  const PointerCursor cursor = CursorOnScreen(x.display());
  EXPECT_TRUE(cursor.known);
  EXPECT_GT(cursor.width, 0);
  EXPECT_FALSE(CursorOnScreen(":999999").known) << "no server, no cursor";
}

TEST(TestBusTest, TheProgramsMessageBusIsAFolderOfItsOwnThatItsChildrenGet) {
  const std::string& bus = TestBusFolder();
  ASSERT_FALSE(bus.empty());
  ASSERT_NE(::getenv("XDG_RUNTIME_DIR"), nullptr);
  EXPECT_EQ(std::string(::getenv("XDG_RUNTIME_DIR")), bus) << "set for this process when the program started";
  EXPECT_TRUE(IsTestBusFolder(bus));
  EXPECT_EQ(TestBusVariable(), "XDG_RUNTIME_DIR=" + bus);
  EXPECT_FALSE(IsTestBusFolder("/run/user/0"));
  EXPECT_FALSE(IsTestBusFolder(bus + "/kovren-bus-inner")) << "only a folder of the temporary folder";
  TempFolder folder;
  ChildProcess child({"/bin/sh", "-c", "echo \"bus=$XDG_RUNTIME_DIR\""}, {}, folder.str(),
                     (folder / "out.log").string());
  EXPECT_TRUE(child.WaitForLog("bus=" + bus + "\n", 10s)) << child.Log();
}

// The test data's folder is named at run time by the environment beside the
// folder compiled in; an empty variable counts as unset, and the variable
// is read on every call, not once.
TEST(TestDataTest, TheEnvironmentNamesTheFolderElseTheConfiguredOne) {
  const char* was = ::getenv(kTestDataVariable);
  const std::string saved = was ? was : "";
  struct Case {
    const char* value;  // null: unset
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {nullptr, KOVREN_TESTDATA_DIR},
      {"", KOVREN_TESTDATA_DIR},
      {"/elsewhere/testdata", "/elsewhere/testdata"},
      {"relative/data", "relative/data"},
  };
  for (const Case& c : cases) {
    if (c.value)
      ::setenv(kTestDataVariable, c.value, 1);
    else
      ::unsetenv(kTestDataVariable);
    EXPECT_EQ(TestDataDir(), c.expected) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(NoaaCellPath(), c.expected / "enc" / "US4MD81M" / "US4MD81M.000");
    EXPECT_NE(NoNoaaCell().find(c.expected.string()), std::string::npos) << "says where it looked";
  }
  if (was)
    ::setenv(kTestDataVariable, saved.c_str(), 1);
  else
    ::unsetenv(kTestDataVariable);
}

}  // namespace
}  // namespace kovren::testing
