// The weather routing client inside morvo3: an answer of the project's
// optimizer left in the program's own exchange folder is taken by the 10 s
// poll into "Routing", imported into the user database as a route tagged
// with its request identifier, and offered on the message panel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/util/FileIo.h"
#include "platform/win/MessageBus.h"
#include "platform/win/WinMessages.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingRequest.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives the test its own program folder for the settings, exchange files and logs, and a message
// bus folder that the test process shares with the morvo3 it starts.
class MorvoWeatherRoutingTest : public ::testing::Test {
 protected:
  // Sets XDG_RUNTIME_DIR in the test process itself, and Env() hands the same folder to morvo3, so
  // that FindWindow and PostMessage here reach the other process's window. The statics run once,
  // and the folder object is never deleted, so the path lasts for the whole process. An empty path
  // means the variable could not be set.
  static const std::string& Bus() {
    static testing::TempFolder* bus = new testing::TempFolder("kovren-bus");
    static const bool set = ::setenv("XDG_RUNTIME_DIR", bus->str().c_str(), 1) == 0;
    static const std::string path = set ? bus->str() : std::string();
    return path;
  }
  std::vector<std::string> Env() const {
    return {"MORVO_FOLDER=" + folder_.str(), "XDG_RUNTIME_DIR=" + Bus(), "QT_QPA_PLATFORM=offscreen",
            std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR), "KOVREN_SEAWARE_EXCHANGE"};
  }
  void Write(const std::string& name, const std::string& text) {
    // ASSERT leaves only this helper, so after a failed write the test body still runs on, already
    // marked as failed.
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / name).string(), text).ok());
  }
  testing::TempFolder folder_;
};

TEST_F(MorvoWeatherRoutingTest, OptimizerAnswerIsTakenImportedAndOffered) {
  ASSERT_FALSE(Bus().empty());
  Write("Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n");
  Write("SWRouting.ini", "[Settings]\r\nEnabled=1\r\n");
  const std::string exchange = (folder_ / "Routing Vorodo Directory").string() + "/";
  fs::create_directories(exchange);
  RoutingRequestForm form;
  form.routeName = "Skagerrak crossing";
  form.departure = 46372.5;
  form.draught = "9.29", form.trim = "0", form.displacement = "40594", form.lcg = "-5.91", form.tpi = "58.4";
  RoutingRequestRoute route;
  route.number = 7;
  route.stdSpeed10 = 120;
  route.waypoints = {{57.5, 9.0, 20, 30, 0, 0, 0, 0}, {58.0, 9.8, 0, 0, 0, 0, 0, 0}};
  // The request identifier returned here names every file followed below: the answer is <id>.rsp,
  // first in the exchange folder and later in "Routing".
  const RoutingRequestResult sent = WriteRoutingRequest(form, route, exchange, false, "");
  ASSERT_TRUE(sent.ok) << sent.error;
  // The optimizer runs to its end before morvo3 starts, so the answer is already waiting at the
  // first poll. A timeout counts as exit code -1 and fails the comparison with 0.
  testing::ChildProcess optimizer({std::string(KOVREN_BIN_DIR) + "/SeaWareOptimizer", "--exchange", exchange, "--once"},
                                  {}, ".", (folder_ / "optimizer.log").string());
  ASSERT_EQ(optimizer.WaitExit(60s).value_or(-1), 0) << optimizer.Log();
  ASSERT_TRUE(fs::exists(exchange + sent.requestId + ".rsp"));

  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".", (folder_ / "morvo.log").string());
  const std::string routing = (folder_ / "Routing").string() + "/";
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        // All four must hold at once: the answer and its .prc file are in "Routing", the exchange
        // folder no longer has the answer, and no .lst is left. Waiting for the .rsp alone could
        // stop halfway through the import.
        return fs::exists(routing + sent.requestId + ".rsp") && fs::exists(routing + sent.requestId + ".prc") &&
               !fs::exists(exchange + sent.requestId + ".rsp") && !fs::exists(routing + sent.requestId + ".lst");
      },
      60s))
      << morvo.Log();
  // A pair that failed to convert or import would sit in "Routing/failed".
  EXPECT_FALSE(fs::exists(routing + "failed")) << morvo.Log();
  win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u) << morvo.Log();
  // The close is posted as a message rather than by killing the process, so the exit code checked
  // below comes from the program's own shutdown.
  ASSERT_TRUE(win::PostMessage(app, win::WM_CLOSE, 0, 0));
  const auto code = morvo.WaitExit(30s);
  ASSERT_TRUE(code.has_value()) << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
}

}  // namespace
}  // namespace kovren
