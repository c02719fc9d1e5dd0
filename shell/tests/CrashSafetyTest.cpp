// A process killed while it saves leaves files that read back whole: the
// settings block with a matching checksum, the main settings file and the
// NAVTEX store with every entry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

    // The main settings file is replaced whole: whatever the moment, it
    // holds Setup's keys and every written key whole.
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

// One save killed before each of its file-system steps in turn (N = 1, 2,
// ... until a save completes): each file is afterwards byte for byte either
// what it was before the save or what the completed save writes.
TEST_F(CrashSafetyTest, SaveKilledAtEveryStepLeavesEachFileWhollyOldOrNew) {
  constexpr int kKilled = 41, kDone = 42, kFailed = 43;
  const std::string setupPart =
      "; set up by Setup\r\n[NmeaPort]\r\nsensor_port_1=4\r\n[ShipData]\r\nname=Aurora\r\n"
      "mmsi=257000001\r\n[MenuSetup]\r\ntime_zone=1\r\n";
  SettingsBlock_typ earlier{};
  earlier.mmsi = 257000001;
  earlier.boat_length = 10;
  ASSERT_TRUE(SaveSettingsBlock(earlier, Path("dta4.res"), nullptr));
  WriteText("Pelagrin.ini", setupPart);
  const std::string oldIni = ReadText("Pelagrin.ini"), oldBlock = ReadText("dta4.res");

  struct State {
    std::string ini, block;
  };
  // Runs the save in a child from the old files, killed before step
  // `killAt` (0: never); the exit code and the files afterwards.
  auto saveInChild = [&](int killAt, State& after) {
    WriteText("Pelagrin.ini", oldIni);
    WriteText("dta4.res", oldBlock);
    const pid_t child = ::fork();
    if (child == 0) {
      int steps = 0;
      util::SetFileWriteFaultHook([&steps, killAt](util::FileWriteStage) {
        if (++steps == killAt) ::_exit(kKilled);
        return 0;
      });
      StartupComplete = true;
      Settings.mmsi = 257000002;
      Settings.boat_length = 55;
      Settings.time_zone = -3;
      const SaveSettingsResult r = SaveSettings(false);
      ::_exit(r.blockWritten && r.iniWritten ? kDone : kFailed);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    after = State{ReadText("Pelagrin.ini"), ReadText("dta4.res")};
    return WEXITSTATUS(status);
  };

  State done;
  ASSERT_EQ(saveInChild(0, done), kDone);
  ASSERT_NE(done.ini, oldIni);
  ASSERT_NE(done.block, oldBlock);
  EXPECT_NE(done.ini.find("time_zone=-3"), std::string::npos);

  int killAt = 1;
  for (;; ++killAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killAt));
    State after;
    const int code = saveInChild(killAt, after);
    if (code == kDone) break;
    ASSERT_EQ(code, kKilled);
    ASSERT_TRUE(after.ini == oldIni || after.ini == done.ini) << after.ini;
    ASSERT_TRUE(after.block == oldBlock || after.block == done.block);
  }
  // Two atomic writes of five steps each (create, write, flush, rename,
  // folder flush): the save completes when step 11 is never reached.
  EXPECT_EQ(killAt, 11);
}

}  // namespace
}  // namespace kovren
