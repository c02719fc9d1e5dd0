// Setup as a process: it writes its settings backup at the close (the
// program folder is drive C:, so a service marker in it makes C: the
// service medium; a read-only marker makes no backup), and it reports the
// monitor's calibration status from the calibration files at its start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Registry.h"
#include "platform/zip/ZipArchive.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SetupBackupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
    // The kernel's SystemID, in the program folder's registry: its system number
    // is the part from the first digit on.
    util::SetProgramFolder(folder.str());
    ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "SystemID", "ZE4242"), 0);
    util::SetProgramFolder("");
    fs::create_directories(folder.path() / "Color");
    for (const char* n : {"s52-day.pal", "s52-dusk.pal", "s52-night.pal", "Monitor.cfg", "OrbendalDisplayType.txt"})
      std::ofstream(folder.path() / "Color" / n) << n;
    std::ofstream(folder.path() / "brumf.qsy");
  }

  // Starts Setup on the folder and, once its start is done (it reports
  // the monitor's calibration then), closes it through its application
  // window.
  std::string RunAndClose() {
    testing::ChildProcess setup({KOVREN_SETUP},
                                {testing::TestBusVariable(), "QT_QPA_PLATFORM=offscreen",
                                 std::string("KOVREN_LIBRARY_PATH=") + KOVREN_BIN_DIR, "MORVO_FOLDER"},
                                folder.str(), folder.str() + "/setup.log");
    EXPECT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca Setup") != 0; }, 60s))
        << setup.Log();
    EXPECT_TRUE(setup.WaitForLog("<Setup> monitor calibration: ", 60s)) << setup.Log();
    win::HWND app = win::FindWindow("TApplication", "Brisca Setup");
    EXPECT_TRUE(app && win::PostMessage(app, win::WM_CLOSE, 0, 0));
    const auto code = setup.WaitExit(30s);
    EXPECT_TRUE(code && *code == 0) << setup.Log();
    return setup.Log();
  }

  testing::TempFolder folder{"kovren-setupbackup"};
};

TEST_F(SetupBackupProcessTest, CloseWritesTheBackupOnTheMarkedDriveUnlessTheMarkerIsReadOnly) {
  const std::string log = RunAndClose();
  const fs::path archive = folder.path() / "B-setup-4242.bsz";
  ASSERT_TRUE(fs::exists(archive)) << log;
  std::vector<zip::ZipMember> members;
  ASSERT_TRUE(zip::ListZip(archive.string(), members).ok());
  std::vector<std::string> names;
  for (const auto& m : members) names.push_back(m.name);
  for (const char* expected : {"Dta4.res", "Pelagrin.ini", "s52-day.pal", "Monitor.cfg", "OrbendalDisplayType.txt"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << "\n" << log;
  for (const std::string& n : names) EXPECT_EQ(n.find('/'), std::string::npos) << n;

  fs::remove(archive);
  ::chmod((folder.path() / "brumf.qsy").c_str(), 0444);
  const std::string second = RunAndClose();
  EXPECT_FALSE(fs::exists(archive)) << second;
}

TEST_F(SetupBackupProcessTest, StartReportsTheMonitorCalibrationFromItsFiles) {
  // The monitor input on COM 3, a type and a manual calibration that match.
  std::ofstream(folder.path() / "Pelagrin.ini") << "[Setup]\r\nrelease_ver=2832\r\n[NmeaPort]\r\nsensor_port_30=3\r\n";
  std::ofstream(folder.path() / "Color" / "OrbendalDisplayType.txt") << "Brightline Q27-2024\r\n";
  std::ofstream(folder.path() / "Color" / "Monitor.cfg") << "[Monitor]\r\nType=BRIGHTLINE Q27 day\r\n";
  const std::string log = RunAndClose();
  EXPECT_NE(log.find("<Setup> monitor calibration: Manual calibration loaded and verified (calibration \"BRIGHTLINE "
                     "Q27 day\", monitor \"Brightline Q27-2024\")"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace kovren
