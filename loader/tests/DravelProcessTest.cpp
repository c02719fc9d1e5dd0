// Dravel as a process on a demo program folder: its refusal without the
// key lock library, its start on the demo folder as the manual says, the
// loading mode it chooses, the splash lines, the key lock calls through the
// simulator from start to the end of the run, and under Xvfb the real
// lock: while Dravel runs no other X client can take Alt+Tab, and once it
// has gone (also killed) one can; the operator's road through an S-57 load
// to the end of the program; and the end of each kind of load (the demo's
// S-63 medium and the NOAA cell: success, warnings, errors after a
// question of the import error report, abort), with captures kept as test
// artefacts.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "charts/S63Manager.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::WaitUntil;

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The loader window on the 1280 x 1024 screen (centred, no window
// manager, all client area) and its places: LOAD CHARTS of the source
// pages' button row, "Ignore S-57 Import Errors / Warnings" of the S-57
// page, the stop button of the processing page.
constexpr int kLoaderLeft = (1280 - 1015) / 2, kLoaderTop = (1024 - 436) / 2;
constexpr int kLoadChartsX = kLoaderLeft + 404, kLoadChartsY = kLoaderTop + 374;
constexpr int kIgnoreS57X = kLoaderLeft + 313, kIgnoreS57Y = kLoaderTop + 275;
constexpr int kStopX = kLoaderLeft + 872, kStopY = kLoaderTop + 29;

class DravelProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
  }
  // The program's own folder and this test process's message bus; on the
  // X server `xvfb` when one is given, else offscreen.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr, bool withLibraries = true) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen", "KOVREN_QUIET"};
    env.push_back(withLibraries ? std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR) : "KOVREN_LIBRARY_PATH");
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  std::string LogPath(const std::string& name) const { return (folder_ / name).string(); }

  // The demo folder: the synthetic cell in a chart database, the settings
  // of a configured station; with `medium` as scripts/demo makes it, with
  // its certificate trusted and the S-63 medium in ChartMedia/DEMO_S63.
  void MakeDemo(bool medium = false) {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                       cells},
                      Env(), ".", LogPath("cell.log"));
    ASSERT_EQ(cell.WaitExit(60s).value_or(-1), 0) << cell.Log();
    ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(),
                      ".", LogPath("make.log"));
    ASSERT_EQ(make.WaitExit(60s).value_or(-1), 0) << make.Log();
    if (!medium) return;
    ChildProcess media({bin + "/MakeDemoChartMedium", folder_.str()}, Env(), ".", LogPath("medium.log"));
    ASSERT_EQ(media.WaitExit(60s).value_or(-1), 0) << media.Log();
  }
  // The key lock simulator in the program folder, where Dravel looks first.
  void UseKeyLockSimulator() {
    fs::copy_file(std::string(KOVREN_BIN_DIR) + "/keylock-sim/libDWLGINA2.so", folder_ / "libDWLGINA2.so",
                  fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> KeyLockCalls() const {
    std::vector<std::string> calls;
    std::ifstream in(folder_ / "DWLGINA2.calls");
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
  }
  void InstallSdk() {
    fs::create_directories(folder_ / "NavtorSDK" / "bin");
    fs::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/sdk_config.xml", folder_ / "NavtorSDK" / "sdk_config.xml",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(std::string(KOVREN_BIN_DIR) + "/s57_senc_converter", folder_ / "NavtorSDK" / "bin" / "s57_senc_converter",
                  fs::copy_options::overwrite_existing);
  }
  void SetNavtorLoading(bool on) {
    util::TIniFile ini((folder_ / "Pelagrin.ini").string());
    ini.WriteBool("Setup", "use_navtor_sdk", on);
  }
  // The scheme administrator's certificate installed and trusted, as the
  // loader window's certificate page leaves it: the start-up shows no box.
  void TrustTestSchemeAdministrator() {
    util::SetProgramFolder(folder_.str());
    {
      S63Manager m;
      ASSERT_GE(m.Init(), 0);
      ASSERT_TRUE(util::WriteFileAtomic((folder_ / "IHO.crt").string(), testsets::Keys().saPem).ok());
      std::string name, message;
      ASSERT_TRUE(m.InstallCertificate((folder_ / "IHO.crt").string(), name, message)) << message;
      ASSERT_TRUE(m.TrustCertificate("IHO", message)) << message;
    }
    util::SetProgramFolder("");
  }
  static win::HWND LoaderWindow() { return win::FindWindow("TCIMainWin", "Kovren Chart Loader v2.8.3.0"); }
  static bool Ready(ChildProcess& p) { return Contains(p.Log(), "<TfrmSplash> Ready"); }
  // Closes the loader window as its QUIT buttons do; the program ends.
  // With `untilItEnds` the close is given again while the window refuses
  // it (it does while a load finishes).
  static void Quit(ChildProcess& p, bool untilItEnds = false) {
    // The window is published once the message loop shows it, a moment
    // after the start-up's "Ready".
    win::HWND w = 0;
    WaitUntil([&] { return (w = LoaderWindow()) != 0; }, 60s);
    ASSERT_NE(w, 0u) << p.Log();
    ASSERT_TRUE(win::PostMessage(w, win::WM_CLOSE, 0, 0));
    std::optional<int> code;
    if (untilItEnds)
      WaitUntil(
          [&] {
            code = p.WaitExit(2s);
            if (!code) win::PostMessage(w, win::WM_CLOSE, 0, 0);
            return code.has_value();
          },
          60s);
    else
      code = p.WaitExit(60s);
    ASSERT_TRUE(code.has_value()) << "still running after QUIT\n" << p.Log();
    EXPECT_EQ(*code, 0) << p.Log();
  }

  // Waits until the loader window's face is drawn: the button row's LOAD
  // CHARTS is light.
  static bool WaitForLoaderFace(const std::string& display) {
    return WaitUntil(
        [&] {
          const auto cap = testing::CaptureScreen(display, 1280, 1024);
          return !cap.pixels.empty() && (cap.At(kLoadChartsX - 60, kLoadChartsY) & 0xFF) > 0xC0;
        },
        60s);
  }
  // Presses LOAD CHARTS once the page shows it, again while the load has
  // not begun (`begun`), for at most a minute.
  static void PressLoadCharts(const std::string& display, ChildProcess& p, const std::function<bool()>& begun) {
    ASSERT_TRUE(WaitForLoaderFace(display)) << p.Log();
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (begun()) return true;
          testing::ClickOnScreen(display, kLoadChartsX, kLoadChartsY);
          return WaitUntil(begun, 5s);
        },
        60s))
        << p.Log();
  }

  // The chart database `name` of the program folder gone, as before any
  // load into it.
  void ForgetDatabase(const std::string& name) {
    util::SetProgramFolder(folder_.str());
    if (auto db = zeza::FindInstalledDatabase(name)) {
      zeza::UnregisterInstalledDatabase(name);
      std::error_code ec;
      fs::remove_all(db->folder, ec);
    }
    util::SetProgramFolder("");
  }

  testing::TempFolder folder_{"dravel"};
};

TEST_F(DravelProcessTest, RefusesToStartWithoutTheKeyLockLibrary) {
  // A station whose program folder and program file's folder both lack the
  // library.
  const fs::path install = folder_ / "install";
  fs::create_directories(install);
  fs::copy_file(KOVREN_DRAVEL, install / "Dravel");
  fs::permissions(install / "Dravel", fs::perms::owner_all);
  ChildProcess dravel({(install / "Dravel").string()}, Env(nullptr, false), folder_.str(), LogPath("refused.log"));
  const auto code = dravel.WaitExit(30s);
  ASSERT_TRUE(code.has_value()) << dravel.Log();
  EXPECT_EQ(*code, 1);
  EXPECT_TRUE(Contains(dravel.Log(), "DWLGINA2.DLL is missing")) << dravel.Log();
  EXPECT_FALSE(Contains(dravel.Log(), "<TfrmSplash>")) << "no window was made";
}

// Started as the manual says, on a demo folder the demo's own tools made
// (which holds no key lock library): the library beside the program file
// is bound, and the program comes up and ends on QUIT.
TEST_F(DravelProcessTest, StartsOnTheDemoFolderAsTheManualSays) {
  MakeDemo(true);
  ASSERT_FALSE(fs::exists(folder_ / "libDWLGINA2.so"));
  ChildProcess dravel({KOVREN_DRAVEL}, Env(nullptr, false), (folder_ / "ChartMedia" / "DEMO_S63").string(),
                      LogPath("manual.log"));
  ASSERT_TRUE(WaitUntil([&] { return Ready(dravel) || !dravel.Running(); }, 90s)) << dravel.Log();
  ASSERT_TRUE(dravel.Running()) << dravel.Log();
  EXPECT_FALSE(Contains(dravel.Log(), "is missing")) << dravel.Log();
  Quit(dravel);
}

// The loading mode and its box, the splash lines up to "Ready", and the
// key lock from the first call to ordinal 20 after QUIT.
TEST_F(DravelProcessTest, LoadingModeSplashAndKeyLockFromStartToQuit) {
  MakeDemo();
  UseKeyLockSimulator();
  struct Case {
    const char* name;
    bool setting, sdk;
    const char* mode;
    bool box;
  } cases[] = {
      {"NAVTOR configured with the SDK", true, true, "NAVTOR", false},
      {"NAVTOR configured without the SDK", true, false, "Z-Eza", true},
      {"Z-Eza configured", false, true, "Z-Eza", false},
  };
  const std::string pelagrin = [&] {
    std::string s;
    util::ReadFileString((folder_ / "Pelagrin.ini").string(), s);
    return s;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(), pelagrin).ok());
    SetNavtorLoading(c.setting);
    fs::remove_all(folder_ / "NavtorSDK");
    if (c.sdk) InstallSdk();
    fs::remove(folder_ / "DWLGINA2.calls");
    ChildProcess dravel({KOVREN_DRAVEL}, Env(), folder_.str(), LogPath("dravel.log"));
    ASSERT_TRUE(WaitUntil([&] { return Ready(dravel) || !dravel.Running(); }, 90s)) << dravel.Log();
    ASSERT_TRUE(dravel.Running()) << dravel.Log();
    const std::string log = dravel.Log();
    EXPECT_TRUE(Contains(log, std::string("<Dravel> chart loading mode: ") + c.mode)) << log;
    const size_t box = log.find("<MessageBox> Brisca: Configured Navtor chart loading mode is not available\n"
                                "Reverting to Z-Eza chart loading mode.");
    EXPECT_EQ(box != std::string::npos, c.box) << log;
    // Without the SDK the splash says so, and every start-up line leaves
    // the splash to go at "Ready".
    EXPECT_EQ(Contains(log, "<TfrmSplash> WARNING: Navtor components not installed, AIO loading is unavailable."),
              !c.sdk)
        << log;
    EXPECT_FALSE(Contains(log, "<TfrmSplash> Continue shown")) << log;
    if (c.box) {
      EXPECT_LT(box, log.find("<TfrmSplash>")) << "the box comes before any window";
    }
    // The splash lines of the start-up steps, "Ready" the last.
    const size_t first = log.find("<TfrmSplash> Initializing S-63 Manager...");
    const size_t ready = log.find("<TfrmSplash> Ready");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_LT(first, ready);
    EXPECT_EQ(log.find("<TfrmSplash>", ready + 1), std::string::npos) << "nothing after Ready";
    // The lock holds while the program runs.
    const std::vector<std::string> locked = {
        "26 1 1", "26 2 1", "26 7 1", "23 0 0 8 1", "23 0 27 2 1", "23 0 115 1 1", "23 0 9 1 1", "23 0 27 1 1",
        "23 0 93 0 1", "23 0 13 1 1", "23 0 0 255 1", "23 0 0 255 1", "8", "23 0 46 3 1"};
    EXPECT_EQ(KeyLockCalls(), locked);
    Quit(dravel);
    std::vector<std::string> all = locked;
    all.push_back("20");
    EXPECT_EQ(KeyLockCalls(), all);
  }
}

// Xlib through dlopen, as the screen helpers do: the test binary links no
// X library.
class XClient {
 public:
  explicit XClient(const std::string& display) {
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW);
    if (!x11_) return;
    open_ = Sym<void* (*)(const char*)>("XOpenDisplay");
    close_ = Sym<int (*)(void*)>("XCloseDisplay");
    root_ = Sym<unsigned long (*)(void*)>("XDefaultRootWindow");
    keycode_ = Sym<unsigned char (*)(void*, unsigned long)>("XKeysymToKeycode");
    grab_ = Sym<int (*)(void*, int, unsigned, unsigned long, int, int, int)>("XGrabKey");
    ungrab_ = Sym<int (*)(void*, int, unsigned, unsigned long)>("XUngrabKey");
    sync_ = Sym<int (*)(void*, int)>("XSync");
    handler_ = Sym<void* (*)(void*)>("XSetErrorHandler");
    if (open_ && close_ && root_ && keycode_ && grab_ && ungrab_ && sync_ && handler_) d_ = open_(display.c_str());
  }
  ~XClient() {
    if (d_) close_(d_);
    if (x11_) ::dlclose(x11_);
  }
  bool ok() const { return d_ != nullptr; }
  // Tries to grab Alt+Tab on the root window; true when the server allowed
  // it (the grab is given back at once).
  bool CanGrabAltTab() {
    lastError = 0;
    auto previous = handler_(reinterpret_cast<void*>(&OnError));
    const unsigned long root = root_(d_);
    const int tab = keycode_(d_, 0xff09 /* XK_Tab */);
    constexpr unsigned kMod1 = 1u << 3;
    grab_(d_, tab, kMod1, root, 1, 1, 1);
    sync_(d_, 0);
    const bool granted = lastError == 0;
    if (granted) {
      ungrab_(d_, tab, kMod1, root);
      sync_(d_, 0);
    }
    handler_(previous);
    return granted;
  }

 private:
  struct ErrorEvent {
    int type;
    void* display;
    unsigned long resourceid, serial;
    unsigned char error_code, request_code, minor_code;
  };
  static int OnError(void*, ErrorEvent* e) {
    lastError = e->error_code;
    return 0;
  }
  template <class F>
  F Sym(const char* name) {
    return reinterpret_cast<F>(::dlsym(x11_, name));
  }
  static inline int lastError = 0;
  void* x11_ = nullptr;
  void* d_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  unsigned long (*root_)(void*) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  int (*grab_)(void*, int, unsigned, unsigned long, int, int, int) = nullptr;
  int (*ungrab_)(void*, int, unsigned, unsigned long) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  void* (*handler_)(void*) = nullptr;
};

TEST_F(DravelProcessTest, AltTabStaysLockedWhileItRunsAndFreeAfterItEndsUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  TrustTestSchemeAdministrator();
  // A server of the test's own that stays as it is when its last client
  // goes (-noreset), so the second round finds it ready.
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  const std::vector<std::string> env = Env(&xvfb);
  for (bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "killed" : "quit");
    XClient other(display);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.CanGrabAltTab()) << "free before the program";
    ChildProcess dravel({KOVREN_DRAVEL}, env, folder_.str(), LogPath("dravel-x.log"));
    ASSERT_TRUE(WaitUntil([&] { return Ready(dravel) || !dravel.Running(); }, 90s)) << dravel.Log();
    ASSERT_TRUE(dravel.Running()) << dravel.Log();
    EXPECT_FALSE(other.CanGrabAltTab()) << "locked while the program runs";
    if (kill)
      dravel.Kill();
    else
      Quit(dravel);
    EXPECT_TRUE(WaitUntil([&] { return other.CanGrabAltTab(); }, 30s)) << "free again\n" << dravel.Log();
  }
}


// The synthetic cell under `count` names, as one S-57 exchange set.
void WriteS57Set(const fs::path& root, int count) {
  std::string description;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                                   description).ok());
  description = description.substr(0, description.find("\nupdate "));
  const std::string name = "XX5DEMO1";
  const size_t at = description.find("cell " + name) + 5;
  ASSERT_GT(at, 5u);
  fs::create_directories(root / "ENC_ROOT");
  for (int i = 0; i < count; ++i) {
    std::string cell = description;
    cell.replace(at, name.size(), util::Format("XX5D%04d", i));
    auto written = zeza::tools::WriteS57Cells(cell, (root / "ENC_ROOT").string());
    ASSERT_TRUE(written) << written.error();
  }
}

std::string ImportLogs(const fs::path& folder) {
  std::string all;
  std::error_code ec;
  for (fs::directory_iterator it(folder / "Log", ec), end; !ec && it != end; it.increment(ec)) {
    std::string s;
    if (it->path().filename().string().rfind("S63Import", 0) == 0) util::ReadFileString(it->path().string(), s);
    all += s;
  }
  return all;
}

// The operator's road under Xvfb, started in the folder of an S-57 set:
// the splash goes at the end of the start-up, "LOAD CHARTS" loads the set
// into "(S57)", a close while it loads is refused, and after the load the
// program ends and the keys are free again.
TEST_F(DravelProcessTest, TheSetOfItsFolderLoadsIntoS57AndQuitWaitsForTheLoadUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  TrustTestSchemeAdministrator();
  const fs::path set = folder_ / "media" / "set";
  WriteS57Set(set, 150);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  ChildProcess dravel({KOVREN_DRAVEL}, Env(&xvfb), set.string(), LogPath("dravel-load.log"));
  ASSERT_TRUE(WaitUntil([&] { return Ready(dravel) || !dravel.Running(); }, 90s)) << dravel.Log();
  ASSERT_TRUE(dravel.Running()) << dravel.Log();
  ASSERT_FALSE(Contains(dravel.Log(), "<TfrmSplash> Continue shown")) << dravel.Log();
  ASSERT_TRUE(WaitUntil([&] { return LoaderWindow() != 0; }, 60s));
  PressLoadCharts(display, dravel, [&] { return Contains(ImportLogs(folder_.path()), "(S57)"); });
  ASSERT_FALSE(Contains(ImportLogs(folder_.path()), "Loading completed")) << "the load ended before the close was tried";
  win::HWND loader = 0;
  ASSERT_TRUE(WaitUntil([&] { return (loader = LoaderWindow()) != 0; }, 60s));
  ASSERT_TRUE(win::PostMessage(loader, win::WM_CLOSE, 0, 0));
  EXPECT_TRUE(testing::StaysTrue([&] { return dravel.Running(); }, 1s)) << "a close during the load is refused";
  // After the load the close ends the program and the keys are free.
  XClient other(display);
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(other.CanGrabAltTab());
  ASSERT_TRUE(WaitUntil([&] { return Contains(ImportLogs(folder_.path()), "Loading completed"); }, 180s))
      << ImportLogs(folder_.path());
  // The window takes the close once the load has wound up.
  Quit(dravel, true);
  EXPECT_TRUE(WaitUntil([&] { return other.CanGrabAltTab(); }, 30s));
  util::SetProgramFolder(folder_.str());
  EXPECT_TRUE(zeza::FindInstalledDatabase("(S57)").has_value()) << ImportLogs(folder_.path());
  util::SetProgramFolder("");
}

// The NOAA cell US4MD81M with its three updates, copied into `to`; with
// `damaged` its update 2 is cut in half. False without the test data.
bool CopyNoaaCell(const fs::path& to, bool damaged) {
  const fs::path from = kovren::testing::TestDataDir() / "enc" / "US4MD81M";
  if (!fs::exists(from / "US4MD81M.000")) return false;
  fs::create_directories(to);
  for (const char* ext : {".000", ".001", ".002", ".003"}) {
    const fs::path f = to / ("US4MD81M" + std::string(ext));
    fs::copy_file(from / f.filename(), f, fs::copy_options::overwrite_existing);
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
  }
  if (damaged) fs::resize_file(to / "US4MD81M.002", fs::file_size(to / "US4MD81M.002") / 2);
  return true;
}

// What each kind of load ends with, under Xvfb on the demo folder, each
// started by the operator as the manual says (Dravel started in the
// medium's folder, LOAD CHARTS pressed): the demo's S-63 medium and the
// NOAA cell load "Finished"; the NOAA cell with a damaged update 2 ends
// "Finished with warnings", and with "Ignore S-57 Import Errors /
// Warnings" unticked the import error report asks first, whose Skip (the
// Enter key) ends it "Finished with errors"; ABORT during a load of 150
// cells, while the heading counts the whole load, ends it "Aborted". Each
// end is captured (build/test-artefacts/DravelProcessTest/) and written
// as the import log's last line.
TEST_F(DravelProcessTest, EachLoadEndsSayingSuccessWarningsErrorsOrAbortUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo(true);
  const bool noaa = CopyNoaaCell(folder_ / "noaa" / "whole", false) && CopyNoaaCell(folder_ / "noaa" / "damaged", false) &&
                    CopyNoaaCell(folder_ / "noaa" / "asked", true);
  if (noaa) CopyNoaaCell(folder_ / "noaa" / "damaged", true);
  WriteS57Set(folder_ / "media" / "many", 150);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  enum class Act { Load, Ask, Abort };
  struct Case {
    const char* name;  // also the capture's name
    fs::path folder;
    bool needsNoaa;
    Act act;
    const char* end;       // the processing page's caption
    const char* lastLine;  // the import log's
  } cases[] = {
      {"demo-s63-medium", folder_ / "ChartMedia" / "DEMO_S63", false, Act::Load, "Finished", "Loading completed"},
      {"noaa-cell", folder_ / "noaa" / "whole", true, Act::Load, "Finished", "Loading completed"},
      {"noaa-cell-damaged-update", folder_ / "noaa" / "damaged", true, Act::Load, "Finished with warnings",
       "Loading completed with warnings"},
      {"noaa-cell-asked-skip", folder_ / "noaa" / "asked", true, Act::Ask, "Finished with errors",
       "Loading completed with errors"},
      {"s57-set-aborted", folder_ / "media" / "many", false, Act::Abort, "Aborted", "Loading aborted by the operator"},
  };
  std::vector<std::string> ends;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNoaa && !noaa) {
      std::printf("no NOAA test cells in %s: %s left out\n", kovren::testing::TestDataDir().string().c_str(), c.name);
      continue;
    }
    fs::remove_all(folder_ / "Log");
    ChildProcess dravel({KOVREN_DRAVEL}, Env(&xvfb, false), c.folder.string(), LogPath(std::string(c.name) + ".log"));
    ASSERT_TRUE(WaitUntil([&] { return Ready(dravel) || !dravel.Running(); }, 90s)) << dravel.Log();
    ASSERT_TRUE(WaitUntil([&] { return LoaderWindow() != 0; }, 60s)) << dravel.Log();
    if (c.act == Act::Ask) {
      // Untick "Ignore S-57 Import Errors / Warnings": the load asks.
      ASSERT_TRUE(WaitForLoaderFace(display));
      ASSERT_TRUE(testing::ClickOnScreen(display, kIgnoreS57X, kIgnoreS57Y));
    }
    PressLoadCharts(display, dravel, [&] { return Contains(ImportLogs(folder_.path()), "Loading "); });
    if (c.act == Act::Ask) {
      ASSERT_TRUE(dravel.WaitForLog("<TFormCCErrorReport> The cell US4MD81M.000 cannot be brought up to date", 120s))
          << dravel.Log();
      // The report over the loader window (which stays on top): its
      // "Continue" shows where the processing page has no text.
      auto darkAtContinue = [](const testing::ScreenCapture& s) {
        int dark = 0;
        for (int y = kLoaderTop + 10; y < kLoaderTop + 32; ++y)
          for (int x = kLoaderLeft + 690; x < kLoaderLeft + 770; ++x) dark += (s.At(x, y) & 0xFF) < 0x80;
        return dark > 20;
      };
      testing::ScreenCapture cap;
      const bool shown = testing::WaitForScreen(display, darkAtContinue, cap, 30s);
      testing::SaveCapturePng(cap, std::string("DravelProcessTest/") + c.name + "-question.png");
      ASSERT_TRUE(shown) << "the import error report is not over the loader window";
      ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xff0d /* XK_Return: Skip */));
    }
    if (c.act == Act::Abort) {
      ASSERT_TRUE(WaitUntil([&] { return Contains(ImportLogs(folder_.path()), "(5 of 150)"); }, 120s))
          << ImportLogs(folder_.path());
      // The running load as the operator sees it, once its first progress
      // has replaced "Initiating..." in the heading.
      const testing::ScreenRect heading{kLoaderLeft, kLoaderTop, kLoaderLeft + 700, kLoaderTop + 60};
      const auto before = testing::CaptureScreen(display, 1280, 1024);
      testing::ScreenCapture cap = before;
      testing::WaitForRegionChange(display, before, heading, cap, 20s);
      testing::SaveCapturePng(cap, std::string("DravelProcessTest/") + c.name + "-running.png");
      ASSERT_TRUE(testing::ClickOnScreen(display, kStopX, kStopY));
    }
    ASSERT_TRUE(dravel.WaitForLog("<TCIMainWin> " + std::string(c.end) + ", Loading finished at", 240s))
        << dravel.Log() << ImportLogs(folder_.path());
    ends.push_back(c.end);
    // The end as the operator sees it.
    testing::ScreenCapture cap = testing::CaptureScreen(display, 1280, 1024);
    testing::ScreenCapture previous = cap;
    testing::SettleScreen(display, cap, previous);
    testing::SaveCapturePng(cap, std::string("DravelProcessTest/") + c.name + ".png");
    std::string log = ImportLogs(folder_.path());
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    const std::string last = log.substr(log.rfind('\n') + 1);
    EXPECT_NE(last.find(c.lastLine), std::string::npos) << log;
    if (std::string_view(c.end) == "Finished") EXPECT_EQ(last.find(" with "), std::string::npos) << log;
    Quit(dravel, true);
    ForgetDatabase("(S57)");
  }
  if (noaa) {
    EXPECT_EQ(ends, (std::vector<std::string>{"Finished", "Finished", "Finished with warnings",
                                              "Finished with errors", "Aborted"}));
  }
}

}  // namespace
}  // namespace kovren
