// The program and a chart stick, from outside the process: morvo3 runs on
// the demo folder under Xvfb in a private mount namespace; charts were last
// loaded from a folder on a stick; a stick with new cells arrives (a tmpfs
// mounted there), the update monitor starts on the arrival and the next
// 10 s poll shows the offer in the message panel; "Load Charts" clicked on
// the screen loads the cells into their database.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/S63Manager.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/win/MessageBus.h"
#include "testsupport/ChildProcess.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/MountNamespace.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testsets;

using MediaScreen = testing::ScreenCapture;
using testing::CaptureScreen;
using testing::ClickOnScreen;

using testing::SaveScreenPpm;

class MorvoChartMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
  }
  // The program's own folder and this test process's message bus; on the
  // X server `xvfb` when one is given, else offscreen.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen"};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  std::string Log(const std::string& name) const { return (folder_ / name).string(); }
  void MakeDemo() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
        Env(), ".", Log("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make(
        {bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(),
        ".", Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }
  void AddIniLines(const std::string& file, const std::string& section, const std::string& lines) {
    std::string text;
    util::ReadFileString((folder_ / file).string(), text);
    text += "\r\n[" + section + "]\r\n" + lines;
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / file).string(), text).ok());
  }
  // The station's HW_ID and the scheme administrator's certificate,
  // trusted, in the program folder's S63SYS.
  void TrustTheSa() {
    fs::create_directories(folder_ / "S63SYS");
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "S63SYS" / "HW_ID.TXT").string(),
                                      s63::HwIdText(kStationHwId) + "\r\n")
                    .ok());
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "IHO.crt").string(), Keys().saPem).ok());
    S63Manager manager((folder_ / "S63SYS").string());
    ASSERT_EQ(manager.Init(), 0);
    std::string name, message;
    ASSERT_TRUE(manager.InstallCertificate((folder_ / "IHO.crt").string(), name, message)) << message;
    ASSERT_TRUE(manager.TrustCertificate("IHO", message)) << message;
  }
  // morvo3 under Xvfb on the demo folder; once it runs, `stickFiles` is
  // bind-mounted at `at` (the stick arrives), the offer is found on the
  // screen and its "Load Charts" clicked. `artefact` names the screens
  // saved when something fails.
  void ArriveAndAccept(const fs::path& stickFiles, const fs::path& at, const std::string& artefact,
                       std::vector<std::string> env = {}) {
    xvfb_ = std::make_unique<testing::Xvfb>();
    ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
    display_ = xvfb_->display();
    std::vector<std::string> all = Env(xvfb_.get());
    all.insert(all.end(), env.begin(), env.end());
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    morvo_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{KOVREN_MORVO3, "/NOSPLASH"}, all, ".",
                                                     Log("morvo.log"));
    ASSERT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s))
        << morvo_->Log();
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*morvo_)) << morvo_->Log();
    // The screen before the stick: the window drawn, the chart (below the
    // notices along its top) as it stays.
    MediaScreen cap;
    ASSERT_TRUE(testing::WaitForToolBar(display_)) << morvo_->Log();
    ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap, 1s)) << morvo_->Log();
    without_ = cap;

    // The stick arrives.
    ASSERT_EQ(::mount(stickFiles.c_str(), at.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    mounted_ = at.string();

    // The offer: a panel of the message panel's width appears at the
    // bottom of the chart after one of the 10 s polls.
    // The panel is the one thing 500 pixels wide: a row with a run of at
    // least 480 changed pixels of one colour.
    auto findPanel = [&](const MediaScreen& cap) {
      for (int y = 0; y < cap.height; ++y) {
        int run = 0;
        for (int x = 1; x < cap.width; ++x) {
          const bool same = cap.At(x, y) != without_.At(x, y) && cap.At(x, y) == cap.At(x - 1, y);
          run = same ? run + 1 : 0;
          if (run >= 480) {
            top_ = y;
            left_ = x - run;
            return true;
          }
        }
      }
      return false;
    };
    // Found, it is clicked once drawn whole.
    if (!testing::WaitForScreen(display_, findPanel, cap, 90s) ||
        !testing::SettleRegion(display_, {left_, top_, left_ + 500, top_ + 60}, cap)) {
      SaveScreenPpm(without_, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-" + artefact + "-before.ppm");
      SaveScreenPpm(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-" + artefact + "-offer.ppm");
      FAIL() << "no offer on the screen\n" << morvo_->Log();
    }
    offered_ = cap;
    artefact_ = artefact;
    // "Load Charts": the panel's first button, 400 pixels in, 8 down.
    ASSERT_TRUE(ClickOnScreen(display_, left_ + 400 + 45, top_ + 8 + 12));
  }
  // The screens before, at and after the offer, for a failure.
  std::string SaveScreens() {
    const std::string dir = std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-" + artefact_ + "-";
    SaveScreenPpm(without_, dir + "before.ppm");
    SaveScreenPpm(offered_, dir + "offer.ppm");
    SaveScreenPpm(CaptureScreen(display_, 1280, 1024), dir + "after.ppm");
    return "clicked at (" + std::to_string(left_ + 445) + ", " + std::to_string(top_ + 20) + ")\n" + morvo_->Log();
  }
  // The day's import log.
  std::string ImportLog() const {
    std::string log;
    for (const auto& e : fs::directory_iterator(folder_ / "Log"))
      if (e.path().filename().string().rfind("S63Import", 0) == 0) util::ReadFileString(e.path().string(), log);
    return log;
  }
  void CloseMorvo() {
    win::HWND app = win::FindWindow("TApplication", "Brisca");
    ASSERT_NE(app, 0u);
    ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
    EXPECT_TRUE(morvo_->WaitExit(120s).has_value()) << morvo_->Log();
  }
  void TearDown() override {
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
  }
  // The chart below the notices along its top.
  static constexpr testing::ScreenRect kChart{0, 70, 1020, 1024};
  // The X server outlives the program on it.
  std::unique_ptr<testing::Xvfb> xvfb_;
  std::unique_ptr<testing::ChildProcess> morvo_;
  std::string display_, mounted_, artefact_;
  MediaScreen without_, offered_;
  int left_ = -1, top_ = -1;
  testing::TempFolder folder_{"kovren-morvo"};
  testing::TempFolder bus_{"kovren-bus"};
};

TEST_F(MorvoChartMediaTest, InMountNamespaceAStickWithNewCellsIsOfferedAndLoadedWithOneClick) {
  if (!testing::MountNamespaceRun()) GTEST_SKIP() << "runs inside the mount namespace only";
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  TrustTheSa();
  const fs::path media = folder_ / "media";
  fs::create_directories(media / "stick");
  const std::string set = (media / "stick" / "Charts").string();
  AddIniLines("Platform.ini", "Drives", "MediaFolders=" + media.string() + "\r\n");
  AddIniLines("Pelagrin.ini", "Options", "latest_chart_load_path=" + set + "\r\n");
  // The stick: a folder holding the set, bind-mounted at once where the
  // stick arrives, so the set is there when the arrival is noticed.
  // The set is a NavStick: the one-click load goes through the NavStick page.
  const fs::path stickFiles = folder_ / "stick-files";
  auto options = S63Options(false);
  options.layout = zeza::ExchangeSetLayout::NavStick;
  ASSERT_TRUE(zeza::WriteExchangeSet((stickFiles / "Charts").string(),
                                     {MakeCell(folder_ / "cells" / "a", "XX5NEWA1", 10.0),
                                      MakeCell(folder_ / "cells" / "b", "XX5NEWB1", 10.2)},
                                     options)
                  .ok());
  ArriveAndAccept(stickFiles, media / "stick", "chart-stick");
  if (HasFatalFailure()) return;

  // The load runs without a question and records the cells.
  const std::string contents = (folder_ / "S63SYS" / "(S63-XX) contents.csv").string();
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        std::string text;
        return util::ReadFileString(contents, text).ok() && text.find("XX5NEWA1") != std::string::npos &&
               text.find("XX5NEWB1") != std::string::npos;
      },
      90s))
      << SaveScreens();
  const std::string log = ImportLog();
  EXPECT_NE(log.find("2 cells loaded, 0 refused, 0 skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("Loading completed"), std::string::npos) << log;
  CloseMorvo();
}

// An encrypted overlay (AIO) set on a stick where overlay data was last
// loaded from: offered on arrival and, accepted, compiled by the NAVTOR SDK
// into the AIO database with the station's permits.
TEST_F(MorvoChartMediaTest, InMountNamespaceAnEncryptedOverlayStickIsCompiledWithOneClick) {
  if (!testing::MountNamespaceRun()) GTEST_SKIP() << "runs inside the mount namespace only";
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  TrustTheSa();
  // The SDK beside the program, with its converter and an empty
  // geodatabase.
  const fs::path sdk = folder_ / "NavtorSDK";
  fs::create_directories(sdk / "Geodata");
  ASSERT_TRUE(util::WriteFileAtomic((sdk / "sdk_config.xml").string(),
                                    "<navtor_sdk><geodatabase><root_path>" + (sdk / "Geodata").string() +
                                        "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
                                        "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>")
                  .ok());
  const fs::path media = folder_ / "media";
  fs::create_directories(media / "stick");
  const std::string set = (media / "stick" / "AIO").string();
  AddIniLines("Platform.ini", "Drives", "MediaFolders=" + media.string() + "\r\n");
  AddIniLines("Pelagrin.ini", "Options", "latest_chart_load_path=" + set + "\r\n");
  const fs::path stickFiles = folder_ / "stick-files";
  auto options = S63Options(false);
  options.layout = zeza::ExchangeSetLayout::Aio;
  options.dataServer = "GB";
  ASSERT_TRUE(zeza::WriteExchangeSet((stickFiles / "AIO").string(),
                                     {MakeCell(folder_ / "cells" / "a", "GBAIO001", 10.0)}, options)
                  .ok());
  ArriveAndAccept(stickFiles, media / "stick", "overlay-stick",
                  {"NAVTOR_SDK_CONFIG=" + (sdk / "sdk_config.xml").string()});
  if (HasFatalFailure()) return;

  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        const std::string log = ImportLog();
        return log.find("Completed successfully") != std::string::npos ||
               log.find("Aborted due to errors") != std::string::npos;
      },
      90s))
      << SaveScreens();
  const std::string log = ImportLog();
  EXPECT_NE(log.find("Starting import of " + set + " into the SENC database AIO"), std::string::npos) << log;
  EXPECT_NE(log.find("Completed successfully"), std::string::npos) << log;
  EXPECT_EQ(log.find("SENC Builder error"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(sdk / "Geodata" / "AIO" / "root.cat"));
  CloseMorvo();
}

TEST(MorvoChartMediaNamespace, StickArrivalInAPrivateMountNamespace) {
  if (testing::MountNamespaceRun()) GTEST_SKIP() << "the outer half";
  const testing::MountNamespaceResult r =
      testing::RunInMountNamespace("MorvoChartMediaTest.InMountNamespaceAStick*", std::chrono::seconds(280));
  if (!r.available) GTEST_SKIP() << "no user and mount namespaces here (unshare -r -m)";
  if (r.output.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

TEST(MorvoChartMediaNamespace, OverlayStickArrivalInAPrivateMountNamespace) {
  if (testing::MountNamespaceRun()) GTEST_SKIP() << "the outer half";
  const testing::MountNamespaceResult r =
      testing::RunInMountNamespace("MorvoChartMediaTest.InMountNamespaceAnEncryptedOverlay*", std::chrono::seconds(280));
  if (!r.available) GTEST_SKIP() << "no user and mount namespaces here (unshare -r -m)";
  if (r.output.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace kovren
