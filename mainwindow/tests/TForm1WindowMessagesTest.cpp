// Window messages that another program sends to the main window over the
// message bus: WM_COPYDATA blocks reach both outside-program links (a
// message without a block reaches neither), the VDR screen sender's lost
// and regained contact raise and clear alert 1037, and the watchdog
// launcher's "Troskstart7" window of the other program is seen by the 1 s
// tick's watch.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "alerts/AlarmManager.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TApplication.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Process.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

constexpr win::UINT kPeerGoOn = win::WM_APP + 1;
constexpr const char* kPeerVariable = "KOVREN_MAINWINDOW_PEER";

// The other program: this test binary started again with the main
// window's handle in KOVREN_MAINWINDOW_PEER. It shows the watchdog
// launcher's window, sends a block and a message without one, reports lost
// contact, and after the main window's go-ahead regained contact; it ends
// when its window is closed.
TEST(MainWindowPeer, Child) {
  const char* target = ::getenv(kPeerVariable);
  if (!target) GTEST_SKIP() << "runs only as the other program of the window message tests";
  const auto main = static_cast<win::HWND>(std::stoull(target));
  util::Event closed(true, false), goOn(true, false);
  const win::HWND self =
      win::CreateTopLevelWindow("TApplication", "Troskstart7", [&](win::UINT msg, win::WPARAM, win::LPARAM) {
        if (msg == win::WM_CLOSE) closed.Set();
        if (msg == kPeerGoOn) goOn.Set();
        return win::LRESULT{0};
      });
  ASSERT_TRUE(win::IsWindow(self));
  const std::string block = "{\"route\":\"North\"}";
  win::COPYDATASTRUCT withBlock{7, static_cast<win::DWORD>(block.size()), block.data()};
  EXPECT_EQ(win::SendMessage(main, win::WM_COPYDATA, self, reinterpret_cast<win::LPARAM>(&withBlock)), 1);
  win::COPYDATASTRUCT empty{7, 0, nullptr};
  EXPECT_EQ(win::SendMessage(main, win::WM_COPYDATA, self, reinterpret_cast<win::LPARAM>(&empty)), 0);
  EXPECT_TRUE(win::PostMessage(main, 0x804, 0, 0));
  ASSERT_EQ(util::MainThread::WaitServing(goOn, 30000), util::WAIT_OBJECT_0);
  EXPECT_TRUE(win::PostMessage(main, 0x803, 0, 0));
  EXPECT_EQ(util::MainThread::WaitServing(closed, 30000), util::WAIT_OBJECT_0);
}

class WindowMessagesTest : public testing::StartedWindowTest {
 protected:
  WindowMessagesTest() : StartedWindowTest("kovren-winmsg") {}

  // A message bus folder of this test's own (when it is the first user of
  // the bus in this process, as under ctest), so that no other program's
  // windows are seen; the other program inherits it.
  // Removed when the test program ends.
  struct BusFolder {
    std::string path;
    BusFolder() {
      char tmpl[] = "/tmp/kovren-winmsg-bus-XXXXXX";
      if (::mkdtemp(tmpl)) path = tmpl;
    }
    ~BusFolder() {
      std::error_code e;
      if (!path.empty()) fs::remove_all(path, e);
    }
  };
  static void SetUpTestSuite() {
    static BusFolder folder;
    if (!folder.path.empty()) ::setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
  }

  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    // The test's manager in the place of the one the start-up made.
    delete std::exchange(AlarmManagerInstance, &alarms_);
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    WatchdogStarted = false;
    StartedWindowTest::TearDown();
  }
  bool Active(int instance, int id) {
    const auto a = alarms_.GetAlert(instance, id);
    return a && a->active;
  }
  // Serves the window's messages until `done` or 20 s.
  bool PumpUntil(const std::function<bool()>& done) {
    const uint64_t start = util::GetTickCount64();
    while (!done()) {
      if (util::GetTickCount64() - start > 20000) return false;
      vcl::Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  AlarmManager alarms_;
};

TEST_F(WindowMessagesTest, BlocksContactMessagesAndTheWatchdogWindowFromAnotherProgram) {
  struct Received {
    std::string link;
    win::HWND sender;
    uint32_t kind;
    std::string block;
  };
  std::vector<Received> received;
  form_->copyDataHooks.routePlanning = [&](win::HWND s, uint32_t k, const std::string& b) {
    received.push_back({"route planning", s, k, b});
  };
  form_->copyDataHooks.chartSync = [&](win::HWND s, uint32_t k, const std::string& b) {
    received.push_back({"chart sync", s, k, b});
  };
  Settings.monitor_alarm = true;
  ServiceMode = false;
  WatchdogStarted = true;

  const win::HWND main = form_->Handle;
  std::optional<win::Process> peer;
  {
    ASSERT_EQ(::getenv(kPeerVariable), nullptr);
    ::setenv(kPeerVariable, std::to_string(main).c_str(), 1);
    // The other program joins this program's bus folder (which the first
    // window of this process chose).
    const std::string bus = win::MessageBusFolder();
    const char* xdg = ::getenv("XDG_RUNTIME_DIR");
    const std::string savedXdg = xdg ? xdg : "";
    if (bus.size() > 7 && bus.compare(bus.size() - 7, 7, "/kovren") == 0)
      ::setenv("XDG_RUNTIME_DIR", bus.substr(0, bus.size() - 7).c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    auto p = win::Process::Start(fs::read_symlink("/proc/self/exe").string(), {"--gtest_filter=MainWindowPeer.Child"});
    ::unsetenv(kPeerVariable);
    if (xdg)
      ::setenv("XDG_RUNTIME_DIR", savedXdg.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(p) << p.error();
    peer.emplace(std::move(*p));
  }

  // The block reaches both links with its sender; the empty one neither.
  ASSERT_TRUE(PumpUntil([&] { return Active(2037, 1037); })) << "no lost contact";
  ASSERT_EQ(received.size(), 2u);
  const win::HWND launcher = received[0].sender;
  EXPECT_EQ(win::WindowProcessId(launcher), peer->Id());
  EXPECT_EQ(win::GetWindowText(launcher), "Troskstart7");
  for (const Received& r : received) {
    EXPECT_EQ(r.sender, launcher) << r.link;
    EXPECT_EQ(r.kind, 7u) << r.link;
    EXPECT_EQ(r.block, "{\"route\":\"North\"}") << r.link;
  }
  EXPECT_EQ(received[0].link, "route planning");
  EXPECT_EQ(received[1].link, "chart sync");

  // The launcher's window of the other program counts for the watch.
  form_->TickWatchdogAlert();
  EXPECT_FALSE(Active(1556, 556));

  // Contact again: the alert clears.
  ASSERT_TRUE(win::PostMessage(launcher, kPeerGoOn, 0, 0));
  ASSERT_TRUE(PumpUntil([&] { return !Active(2037, 1037); })) << "contact not regained";

  // The launcher closed as the exit closes it: the watch raises its alert.
  ASSERT_TRUE(win::PostMessage(launcher, win::WM_CLOSE, 0, 0));
  ASSERT_EQ(peer->Wait(20000), util::WAIT_OBJECT_0);
  EXPECT_EQ(peer->ExitCode(), 0) << "the other program's own checks";
  ASSERT_TRUE(PumpUntil([&] { return !win::IsWindow(launcher); }));
  form_->TickWatchdogAlert();
  EXPECT_TRUE(Active(1556, 556));
  EXPECT_EQ(received.size(), 2u);
}

}  // namespace
}  // namespace kovren
