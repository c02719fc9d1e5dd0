// The test support's servers and waits: X servers that pick their own
// display, loopback ports the kernel handed out, waits on a program's
// output.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <set>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/TempFolder.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren::testing {
namespace {

using namespace std::chrono_literals;

TEST(XvfbTest, ServersStartedTogetherGetDisplaysOfTheirOwnAndFreeThemAtTheEnd) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  std::string first;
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
  }
  EXPECT_TRUE(CaptureScreen(first, 640, 480).pixels.empty()) << "the server goes with the object";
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

}  // namespace
}  // namespace kovren::testing
