// The tools half of "Chart Installation / Misc": the chart vendor's tool,
// the monitor tools with their command lines (stand-in programs on PATH
// that record their arguments), the wait that keeps the event loop serving,
// the calibration status and the colour package.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/WinUser.h"
#include "platform/zip/ZipArchive.h"
#include "setup/MonitorToolsPage.h"
#include "setup/tests/SetupToolsFixture.h"
#include "testsupport/ChildProcess.h"

namespace kovren::setup {
namespace {

class MonitorToolsTest : public SetupToolsTest {
 protected:
  void SetUp() override {
    SetupToolsTest::SetUp();
    page = form->monitorToolsPage.get();
    bin = folder.str() + "/bin";
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    color = folder.str() + "/Color";
    fs::create_directories(color);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    SetupToolsTest::TearDown();
  }
  // The monitor input on a port, that port's baud code, held open by the
  // input test.
  void MonitorOn(int port, int baudCode) {
    Model.SetSlotPort(kSlotMonitorCtrl, port);
    if (port >= 1 && port <= 12) {
      Model.block.port_baud[size_t(port - 1)] = uint8_t(baudCode);
      form->portOpen[size_t(port)] = true;
    }
    form->UpdateMonitorToolButtons();
  }

  MonitorToolsPage* page = nullptr;
  std::string bin, oldPath, color;
};

TEST_F(MonitorToolsTest, MonitorToolCommandLinesByPortAndBaud) {
  WriteStandInProgram(bin + "/SComBrisca", "echo \"$@\" >> " + folder.str() + "/scom.txt");
  struct Case {
    int port, baudCode;
    const char* recorded;  // null: not started
    bool enabled;
  };
  const Case cases[] = {
      {3, kBaud19200, "3 19200\n", true},
      {3, kBaud9600, "3 9600\n", true},
      {5, kBaud4800, "5 9600\n", true},
      {13, 0, nullptr, false},  // IP 1: no serial line
      {17, 0, nullptr, false},  // the IEC 61162-450 input
  };
  std::vector<int> released;
  page->releaseSerialPort = [&](int port) { released.push_back(port); };
  for (const Case& c : cases) {
    released.clear();
    fs::remove(folder.str() + "/scom.txt");
    MonitorOn(c.port, c.baudCode);
    EXPECT_EQ(bool(form->btnMonitorConnectionTests->Enabled), c.enabled) << c.port;
    EXPECT_EQ(bool(form->btnIdentifyMonitor->Enabled), c.enabled) << c.port;
    page->btnMonitorMenuClick();
    EXPECT_EQ(ReadFixtureFile(folder.str() + "/scom.txt"), c.recorded ? c.recorded : "") << c.port;
    // The input test lets the tool have the port first.
    EXPECT_EQ(released, c.recorded ? std::vector<int>{c.port} : std::vector<int>{}) << c.port;
  }
}

TEST_F(MonitorToolsTest, IdentificationToolRunsTheConverterAndTheStatusFollows) {
  // The identification tool writes the type and the profile and runs the
  // profile converter, which writes the automatic calibration.
  WriteStandInProgram(bin + "/CSComBrisca", "echo \"$@\" > " + folder.str() + "/cscom.txt\n"
                                     "printf 'ACME-DISPLAY-27\\r\\n' > Color/OrbendalDisplayType.txt\n"
                                     "printf '[Profile]\\r\\n' > Color/OrbendalDisplayProfile.ini\n"
                                     "Huemold");
  WriteStandInProgram(bin + "/Huemold", "echo run >> " + folder.str() + "/huemold.txt\n"
                                 "printf '[Monitor]\\r\\nType=acme-display-27 auto\\r\\n' > Color/Auto_Monitor.cfg");
  MonitorOn(4, kBaud19200);
  page->ShowMonitorCalibrationStatus();
  EXPECT_EQ(std::string(page->pnCalibrationStatus->Caption), "Calibration not performed!");
  // The tools start in Setup's working folder.
  std::error_code ec;
  const fs::path before = fs::current_path();
  fs::current_path(folder.str());
  page->btnMonitorDumpClick();
  fs::current_path(before, ec);
  EXPECT_EQ(ReadFixtureFile(folder.str() + "/cscom.txt"), "4 19200\n");
  EXPECT_EQ(ReadFixtureFile(folder.str() + "/huemold.txt"), "run\n");
  EXPECT_EQ(std::string(page->lbMonitorType->Caption), "Monitor Type: ACME-DISPLAY-27");
  EXPECT_EQ(std::string(page->lbCalibrationName->Caption), "Calibration Name: acme-display-27 auto");
  EXPECT_EQ(std::string(page->pnCalibrationStatus->Caption), "Automatic calibration loaded and verified");
  EXPECT_EQ(page->pnCalibrationStatus->Color, vcl::clLime);
}

TEST_F(MonitorToolsTest, TheWaitKeepsTheEventLoopServingWithTheWindowDisabled) {
  WriteStandInProgram(bin + "/SlowTool", "sleep 0.6\nexit 7");
  vcl::TTimer timer(nullptr);
  timer.Interval = 20;
  int ticks = 0, ticksWhileDisabled = 0;
  timer.OnTimer = [&](vcl::TObject*) {
    ++ticks;
    if (!form->Enabled) ++ticksWhileDisabled;
  };
  timer.Enabled = true;
  EXPECT_EQ(RunAndWait("SlowTool.exe", form.get()), 7);
  timer.Enabled = false;
  EXPECT_GT(ticksWhileDisabled, 5);
  EXPECT_TRUE(form->Enabled);
  EXPECT_EQ(RunAndWait("", form.get()), -9997);
  EXPECT_EQ(RunAndWait("NoSuchTool.exe 1 2", form.get()), 0);
  EXPECT_TRUE(form->Enabled);
}

TEST_F(MonitorToolsTest, CalibrationStatusCases) {
  struct Case {
    const char* typeFile;     // null: none
    const char* monitorCfg;   // Type of Monitor.cfg; null: no file
    const char* autoCfg;      // Type of Auto_Monitor.cfg; null: no file
    int port;
    const char* text;
    vcl::TColor panel;
  };
  const Case cases[] = {
      {"Brightline Q27-2024\r\n", "BRIGHTLINE Q27 manual", nullptr, 3, "Manual calibration loaded and verified",
       vcl::clLime},
      {"Brightline Q27-2024\r\n", nullptr, "brightline q27 auto", 3, "Automatic calibration loaded and verified",
       vcl::clLime},
      {"Brightline Q27-2024\r\n", "other", "brightline q27 auto", 3, "Automatic calibration loaded and verified",
       vcl::clLime},
      {"Brightline Q27-2024\r\n", "Seaview 19", nullptr, 3, "Wrong manual calibration file loaded!", vcl::clRed},
      {"Brightline Q27-2024\r\n", nullptr, "Seaview 19", 3, "Monitor contains wrong automatic calibration!",
       vcl::clRed},
      {"Model XXXXXX\r\n", "BRIGHTLINE Q27", nullptr, 3, "Manual calibration loaded but not verified", vcl::clYellow},
      {nullptr, nullptr, "brightline", 3, "Automatic calibration loaded but not verified", vcl::clYellow},
      {"Brightline Q27-2024\r\n", "", nullptr, 3, "Calibration not performed!", vcl::clRed},
      {"Brightline Q27-2024\r\n", nullptr, nullptr, 3, "Calibration not performed!", vcl::clRed},
      {"Brightline Q27-2024\r\n", "BRIGHTLINE Q27", nullptr, 0, "No serial line to monitor!", vcl::clRed},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string dir = folder.str() + "/status" + std::to_string(i++);
    fs::create_directories(dir);
    if (c.typeFile) WriteFixtureFile(dir + "/OrbendalDisplayType.txt", c.typeFile);
    if (c.monitorCfg) WriteFixtureFile(dir + "/Monitor.cfg", std::string("[Monitor]\r\nType=") + c.monitorCfg + "\r\n");
    if (c.autoCfg) WriteFixtureFile(dir + "/Auto_Monitor.cfg", std::string("[Monitor]\r\nType=") + c.autoCfg + "\r\n");
    const CalibrationStatus s = ReadCalibrationStatus(dir, c.port);
    EXPECT_EQ(s.text, c.text) << i;
    EXPECT_EQ(s.panelColor, c.panel) << i;
    EXPECT_EQ(s.textColor, c.panel == vcl::clRed ? vcl::clYellow : vcl::clWindowText) << i;
  }
}

TEST_F(MonitorToolsTest, ChartManagerOrAdministratorFromTheKernelFolder) {
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", "C:\\Kernel\\"),
            0);
  // No tool there: the administrator is asked for and cannot start.
  dialogs->Answer(IDYES);
  page->btnStartGeoDBAdminClick();
  ASSERT_EQ(dialogs->Requests.size(), 2u);
  EXPECT_EQ(dialogs->Requests[0].text,
            "We recommend that you use the Brisca Setup program to install chart Databases. \n\nContinue starting "
            "Z-Eza GeoDatabase Administrator?");
  EXPECT_EQ(LastBox(), "Error Encountered | Could not start Z-Eza GeoDatabase Administrator.");

  // ChartManager.exe present: it is the tool, started in the kernel folder.
  WriteStandInProgram(folder.str() + "/Kernel/System/ChartManager.exe", "pwd > " + folder.str() + "/manager.txt");
  dialogs->Requests.clear();
  dialogs->Answer(IDNO);
  page->btnStartGeoDBAdminClick();
  ASSERT_EQ(dialogs->Requests.size(), 1u);
  EXPECT_NE(dialogs->Requests[0].text.find("Continue starting Z-Eza Chart Manager?"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.str() + "/manager.txt"));
  dialogs->Answer(IDYES);
  page->btnStartGeoDBAdminClick();
  ASSERT_TRUE(WaitForFixtureLine(folder.str() + "/manager.txt"));
  EXPECT_EQ(fs::canonical(util::Trim(ReadFixtureFile(folder.str() + "/manager.txt"))),
            fs::canonical(folder.str() + "/Kernel"));
}

// The window's first show names the tool the button starts: the Chart
// Manager when the kernel folder holds it. A show after a restore (no
// sender) leaves the caption alone.
TEST_F(MonitorToolsTest, TheFirstShowNamesTheChartManagerWhenItIsInstalled) {
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath", "C:\\Kernel\\"),
            0);
  form->FormShow(form.get());
  EXPECT_EQ(page->btnStartGeoDBAdmin->Caption.get(), "Start Z-Eza GeoDatabase Administrator") << "no Chart Manager";
  WriteStandInProgram(folder.str() + "/Kernel/System/ChartManager.exe", "true");
  form->FormShow(nullptr);
  EXPECT_EQ(page->btnStartGeoDBAdmin->Caption.get(), "Start Z-Eza GeoDatabase Administrator");
  form->FormShow(form.get());
  EXPECT_EQ(page->btnStartGeoDBAdmin->Caption.get(), "Start Z-Eza Chart Manager");
}

TEST_F(MonitorToolsTest, ColourPackageUnpacksOnlyColourFilesAfterTheQuestion) {
  const std::string src = folder.str() + "/pkg";
  WriteFixtureFile(src + "/s52-day.pal", "day");
  WriteFixtureFile(src + "/Monitor.cfg", "[Monitor]\r\nType=Brightline Q27\r\n");
  WriteFixtureFile(src + "/run.sh", "evil");
  WriteFixtureFile(src + "/Pelagrin.ini", "[Setup]\r\n");
  const std::string package = folder.str() + "/new.czp";
  ASSERT_TRUE(zip::ZipFiles(package, {{src + "/s52-day.pal", ""},
                                      {src + "/Monitor.cfg", "sub/Monitor.cfg"},
                                      {src + "/run.sh", ""},
                                      {src + "/Pelagrin.ini", ""}})
                  .ok());
  WriteFixtureFile(color + "/s52-day.pal", "old day");
  WriteFixtureFile(folder.str() + "/Color/OrbendalDisplayType.txt", "Brightline Q27-2024\r\n");
  MonitorOn(3, kBaud9600);
  page->ShowMonitorCalibrationStatus();
  const std::string statusBefore = page->pnCalibrationStatus->Caption;

  // No: nothing changes, not even the status panel.
  dialogs->AnswerFile(package);
  dialogs->Answer(IDNO);
  WriteFixtureFile(color + "/Monitor.cfg", "[Monitor]\r\nType=Brightline Q27\r\n");  // would change the status
  page->btnNewColorFilesClick();
  ASSERT_EQ(dialogs->Requests.size(), 2u);
  EXPECT_EQ(dialogs->Requests[0].filter, "Color Calibration File (*.czp)|*czp");
  EXPECT_EQ(dialogs->Requests[1].text, "This will overwrite the current color calibration files. Are you sure?");
  EXPECT_EQ(ReadFixtureFile(color + "/s52-day.pal"), "old day");
  EXPECT_EQ(std::string(page->pnCalibrationStatus->Caption), statusBefore);
  fs::remove(color + "/Monitor.cfg");

  dialogs->AnswerFile(package);
  dialogs->Answer(IDYES);
  page->btnNewColorFilesClick();
  EXPECT_EQ(LastBox(), "Completed | The color calibration files have been updated.");
  EXPECT_EQ(ReadFixtureFile(color + "/s52-day.pal"), "day");
  EXPECT_TRUE(fs::exists(color + "/Monitor.cfg"));  // by its base name
  EXPECT_TRUE(fs::exists(color + "/newcolor.zip"));
  EXPECT_FALSE(fs::exists(color + "/run.sh"));
  EXPECT_FALSE(fs::exists(color + "/Pelagrin.ini"));
  EXPECT_EQ(std::string(page->pnCalibrationStatus->Caption), "Manual calibration loaded and verified");
}

TEST_F(MonitorToolsTest, PackageWithAColourMemberLeavingTheFolderIsRefusedWhole) {
  const std::string src = folder.str() + "/pkg";
  WriteFixtureFile(src + "/a.pal", "a");
  WriteFixtureFile(src + "/b.pal", "b");
  const std::string package = folder.str() + "/bad.czp";
  ASSERT_TRUE(zip::ZipFiles(package, {{src + "/a.pal", ""}, {src + "/b.pal", "../b.pal"}}).ok());
  EXPECT_FALSE(InstallColorPackage(package, color));
  EXPECT_FALSE(fs::exists(color + "/a.pal"));
  EXPECT_FALSE(fs::exists(folder.str() + "/b.pal"));
  EXPECT_FALSE(InstallColorPackage(folder.str() + "/missing.czp", color));
  EXPECT_FALSE(InstallColorPackage(package, folder.str() + "/NoColor"));
}

// Every file under a folder, by its path there, with its contents.
std::map<std::string, std::string> FolderContents(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    files[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadFixtureFile(e.path().string()) : "<folder>";
  return files;
}

// Packages that would unpack past what a colour set can hold, or that break
// after a good palette, are refused whole with a sentence naming the
// package and the reason; Color/ keeps every file as it was (newcolor.zip
// included) and no scratch folder stays behind.
TEST_F(MonitorToolsTest, OversizedOrDamagedColourPackagesLeaveTheColourFolderAsItWas) {
  const std::string src = folder.str() + "/pkg";
  const std::string zeros5MiB(5u << 20, '\0');  // deflates to some KB
  const std::string zeros3MiB(3u << 20, '\0');
  WriteFixtureFile(src + "/bomb/s52-day.pal", zeros5MiB);
  for (const char* n : {"s52-day.pal", "s52-dusk.pal", "s52-night.pal"}) WriteFixtureFile(src + "/three/" + n, zeros3MiB);
  WriteFixtureFile(src + "/good/s52-day.pal", "new day");
  WriteFixtureFile(src + "/good/Monitor.cfg", "[Monitor]\r\nType=Brightline Q27\r\n");

  struct Case {
    const char* name;
    std::vector<zip::ZipItem> items;
    bool damageMonitorCfg;  // flip a byte of Monitor.cfg's stored data: its CRC fails
    const char* reason;
  };
  const Case cases[] = {
      {"bomb", {{src + "/bomb/s52-day.pal", ""}}, false, "more than a colour file may hold (4 MiB)"},
      {"three",
       {{src + "/three/s52-day.pal", ""}, {src + "/three/s52-dusk.pal", ""}, {src + "/three/s52-night.pal", ""}},
       false,
       "more than a colour set may hold (8 MiB together)"},
      {"damaged", {{src + "/good/s52-day.pal", ""}, {src + "/good/Monitor.cfg", ""}}, true, "Monitor.cfg"},
  };
  WriteFixtureFile(color + "/s52-day.pal", "old day");
  WriteFixtureFile(color + "/Monitor.cfg", "[Monitor]\r\nType=Old\r\n");
  WriteFixtureFile(color + "/newcolor.zip", "the last package");
  const auto before = FolderContents(color);
  for (const Case& c : cases) {
    const std::string package = folder.str() + "/" + c.name + ".czp";
    ASSERT_TRUE(zip::ZipFiles(package, c.items, c.damageMonitorCfg ? 0 : 9).ok()) << c.name;
    EXPECT_LT(fs::file_size(package), 64u << 10) << c.name;
    if (c.damageMonitorCfg) {
      std::string bytes = ReadFixtureFile(package);
      const size_t at = bytes.find("Type=Brightline");
      ASSERT_NE(at, std::string::npos);
      bytes[at] ^= 0x20;
      WriteFixtureFile(package, bytes);
    }
    std::string why;
    EXPECT_FALSE(InstallColorPackage(package, color, &why)) << c.name;
    EXPECT_EQ(why.rfind("Colour package '" + package + "' ", 0), 0u) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(FolderContents(color), before) << c.name;
  }

  // A file too large to be a colour package is not even copied.
  const std::string huge = folder.str() + "/huge.czp";
  WriteFixtureFile(huge, "");
  fs::resize_file(huge, (64u << 20) + 1);
  std::string why;
  EXPECT_FALSE(InstallColorPackage(huge, color, &why));
  EXPECT_NE(why.find("more than a colour package may hold (64 MiB)"), std::string::npos) << why;
  EXPECT_EQ(FolderContents(color), before);

  // Through the button, the operator reads the reason under the usual text.
  dialogs->AnswerFile(folder.str() + "/bomb.czp");
  dialogs->Answer(IDYES);
  page->btnNewColorFilesClick();
  EXPECT_EQ(LastBox().rfind("Error Encountered | Setup was unable to install the color calibration file. Send it "
                            "to Kovren AS for diagnosis.\n\nColour package '" +
                                folder.str() + "/bomb.czp' refused: member 's52-day.pal' unpacks to 5242880 bytes",
                            0),
            0u)
      << LastBox();
  EXPECT_EQ(FolderContents(color), before);

  // A sound package afterwards replaces the files, and a scratch folder an
  // interrupted install left is cleared.
  fs::create_directories(color + "/.newcolor-left");
  WriteFixtureFile(color + "/.newcolor-left/s52-day.pal", "half");
  const std::string good = folder.str() + "/good.czp";
  ASSERT_TRUE(zip::ZipFiles(good, {{src + "/good/s52-day.pal", ""}, {src + "/good/Monitor.cfg", ""}}).ok());
  EXPECT_TRUE(InstallColorPackage(good, color, &why)) << why;
  EXPECT_EQ(why, "");
  const std::map<std::string, std::string> after = {{"Monitor.cfg", "[Monitor]\r\nType=Brightline Q27\r\n"},
                                                    {"newcolor.zip", ReadFixtureFile(good)},
                                                    {"s52-day.pal", "new day"}};
  EXPECT_EQ(FolderContents(color), after);
}

}  // namespace
}  // namespace kovren::setup
