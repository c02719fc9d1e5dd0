// A process killed while it saves leaves files that read back whole: the
// settings block with a matching checksum, the main settings file and the
// NAVTEX store with every entry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/util/IniFile.h"
#include "shell/tests/ShellTestSupport.h"

namespace kovren {
namespace {

using testing::ShellTest;

class CrashSafetyTest : public ShellTest {
 protected:
  // Saves everything in a loop in a child process and kills it after
  // `delay`; returns the number of rounds the child reported.
  void SaveUntilKilled(std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StartupComplete = true;
      for (int round = 1;; ++round) {
        Settings.mmsi = 257000000 + round;
        Settings.boat_length = static_cast<int16_t>(round);
        for (int i = 0; i < 50; ++i)
          NavtexTable[299 - i].text = std::string(static_cast<size_t>(200 + round % 50), 'A' + i % 26);
        SaveSettings(false);
        SaveNavtexMessages(Path("Navtex.txt"));
      }
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
};

TEST_F(CrashSafetyTest, KilledSavesLeaveReadableFiles) {
  for (int delayUs : {3000, 17000, 41000, 90000}) {
    SCOPED_TRACE(delayUs);
    // The part of the main settings file that Setup writes.
    WriteText("Pelagrin.ini", "[NmeaPort]\r\nsensor_port_1=4\r\n[ShipData]\r\nname=Aurora\r\n");
    SaveUntilKilled(std::chrono::microseconds(delayUs));
    if (!Exists("dta4.res")) continue;  // killed before the first save finished

    SettingsBlock_typ b{};
    BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), true);
    EXPECT_EQ(r.outcome, BlockLoadOutcome::Loaded);
    EXPECT_EQ(b.mmsi - 257000000, b.boat_length);

    // The main settings file is written key by key, each key as one atomic
    // replacement: whatever the moment, the file holds Setup's keys and
    // every written key whole.
    const std::string ini = Path("Pelagrin.ini");
    EXPECT_EQ(util::GetPrivateProfileInt("NmeaPort", "sensor_port_1", -1, ini), 4);
    EXPECT_EQ(util::GetPrivateProfileString("ShipData", "name", "", 100, ini), "Aurora");
    const std::string show = util::GetPrivateProfileString("MenuSetup", "show_std", "", 100, ini);
    EXPECT_TRUE(show.empty() || show.size() == 22u) << show;

    if (Exists("Navtex.txt")) {
      for (auto& m : NavtexTable) m = navtexmsgtyp{};
      NavtexLoadResult n = LoadNavtexMessages(Path("Navtex.txt"));
      EXPECT_FALSE(n.stoppedOnBadHeader);
      EXPECT_EQ(n.loaded, 50);
      EXPECT_EQ(NavtexTable[250].text.size(), NavtexTable[299].text.size());
    }
  }
}

}  // namespace
}  // namespace kovren
