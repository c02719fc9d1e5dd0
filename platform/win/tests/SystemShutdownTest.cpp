#include "platform/win/SystemShutdown.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren::win {
namespace {

// The tests run harmless commands in place of a shutdown; nothing here
// powers anything off.
class SystemShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
  }
  void TearDown() override { util::SetProgramFolder(""); }
  void SetCommand(const std::string& command) {
    ASSERT_TRUE(util::WriteFileAtomic(PlatformSettingsPath(), "[System]\r\nShutdownCommand=" + command + "\r\n").ok());
  }
  kovren::testing::TempFolder folder_{"kovren-shutdown"};
};

int g_waits = 0;
void CountWait() { ++g_waits; }

TEST_F(SystemShutdownTest, NoCommandByDefault) {
  EXPECT_EQ(SystemShutdownCommand(), "");
  EXPECT_EQ(ShutdownSystem(1000).outcome, ShutdownOutcome::NotConfigured);
  SetCommand("   ");
  EXPECT_EQ(ShutdownSystem(1000).outcome, ShutdownOutcome::NotConfigured);
}

TEST_F(SystemShutdownTest, CommandThatSucceedsStartedTheShutdown) {
  SetCommand("true");
  EXPECT_EQ(SystemShutdownCommand(), "true");
  ShutdownResult r = ShutdownSystem(5000);
  EXPECT_EQ(r.outcome, ShutdownOutcome::Started);
  EXPECT_EQ(r.error, "");
}

TEST_F(SystemShutdownTest, FailuresSayWhy) {
  struct Case {
    const char* command;
    uint32_t timeoutMs;
    const char* why;
  };
  for (const Case c : {Case{"false", 5000, "exit code 1"}, Case{"/nonexistent/poweroff now", 5000, "could not be started"},
                       Case{"sleep 10", 300, "did not finish"}}) {
    SCOPED_TRACE(c.command);
    SetCommand(c.command);
    g_waits = 0;
    ShutdownResult r = ShutdownSystem(c.timeoutMs, &CountWait);
    EXPECT_EQ(r.outcome, ShutdownOutcome::Failed);
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
  EXPECT_GT(g_waits, 0) << "the caller's window is kept alive while waiting";
}

}  // namespace
}  // namespace kovren::win
