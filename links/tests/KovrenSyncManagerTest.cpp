// The chart synchronizer link against a synchronizer window of the test:
// registration and keep-alive, the reply time-out and alert 553, the
// decision table, suspension with alert 554 and its panel, the update
// prompt, the chart tasks and the send pause; ticks driven by Tick.
#include "links/KovrenSyncManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/MessageBus.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using Block = std::array<uint8_t, kChartSyncBlockSize>;

// The link under test talks to a real top-level window owned by the fixture, so blocks go both
// ways: what the link sends lands in sent_, and Receive plays the peer. The hooks replace the rest
// of the program and write into the fields below. No clock runs: time-outs, pauses and keep-alives
// advance by Tick alone.
class SyncTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so the folder outlives this function: the environment variable keeps pointing at it
    // for as long as the process runs. It is set here, before SetUp opens the first window.
    static testing::TempFolder bus("kovren-sync-bus");
    ::setenv("XDG_RUNTIME_DIR", bus.str().c_str(), 1);
  }
  void SetUp() override {
    OpenSynchronizer();
    auto& h = link_.hooks;
    h.mainWindow = [] { return win::HWND{42}; };
    h.chartManagerExists = [] { return true; };
    h.chartsDetached = [this] { return detached_; };
    // A failure leaves detached_ false, so chartsDetached goes on reporting attached charts, which
    // is what the failed detach at the end of the suspension test relies on.
    h.detachAllBases = [this] {
      if (failDetach_) return -1;
      detached_ = true;
      return 0;
    };
    h.reattachBases = [this] {
      detached_ = false;
      return 0;
    };
    // Keeps only the latest state for each id. Reading an id with [] creates a false entry, so a
    // test that wants to know whether an alert was ever touched must use count instead.
    h.alert = [this](int id, bool on) { alerts_[id] = on; };
    h.showPanel = [this](const SyncPanelMessage& m) {
      panels_.push_back(m);
      panelShown_ = true;
    };
    h.hidePanel = [this] { panelShown_ = false; };
    h.panelVisible = [this] { return panelShown_; };
    h.refreshChartSetList = [this] { ++refreshed_; };
    h.openTask = [this](int task) {
      opened_.push_back(task);
      return true;
    };
  }
  void TearDown() override {
    // A test that destroys the window itself must also set window_ to 0, or it would be destroyed
    // a second time here.
    if (window_) win::DestroyWindow(window_);
  }
  void OpenSynchronizer() {
    window_ = win::CreateTopLevelWindow("#32770", "Kovren Synchronizer", [this](win::UINT msg, win::WPARAM, win::LPARAM l) {
      if (msg != win::WM_COPYDATA) return win::LRESULT{0};
      const auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
      EXPECT_EQ(c->dwData, kChartSyncBlockKind);
      EXPECT_EQ(c->cbData, 15u);
      Block b{};
      // The data of WM_COPYDATA belongs to the sender and is valid only while the message is
      // handled, hence the copy.
      std::memcpy(b.data(), c->lpData, 15);
      sent_.push_back(b);
      return win::LRESULT{1};
    });
  }
  // A block of the synchronizer: its bytes 0-7, and bytes 8-14 echoing the
  // program's state (so it asks for no reply) unless given.
  bool Receive(std::array<uint8_t, 8> peer, const uint8_t* own = nullptr) {
    std::string b(15, '\0');
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(peer[i]);
    // The default echo is read before the block is handled. If the block itself changes the
    // program's state, the echo is already out of date and the link owes a reply, as happens at
    // registration.
    for (int i = 0; i < 7; ++i) b[8 + i] = static_cast<char>(own ? own[i] : link_.own()[i]);
    return link_.HandleCopyData(window_, kChartSyncBlockKind, b);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) link_.Tick();
  }
  // The accepted block flips the registered byte, so a reply is owed but held by the pause after
  // the first send. Two ticks release it and two more end the pause it starts; with sent_ emptied,
  // a test can count sends from zero. An ASSERT failing here leaves only this helper, not the
  // calling test.
  void Registered() {
    ASSERT_TRUE(link_.Register());
    ASSERT_TRUE(Receive({1, 0, 1, 0, 0, 0, 0, 0}));
    Ticks(4);  // past the send pause
    sent_.clear();
  }

  KovrenSyncManager link_;
  win::HWND window_ = 0;
  std::vector<Block> sent_;
  std::map<int, bool> alerts_;
  std::vector<SyncPanelMessage> panels_;
  std::vector<int> opened_;
  bool panelShown_ = false, detached_ = false, failDetach_ = false;
  int refreshed_ = 0;
};

TEST_F(SyncTest, RegistrationKeepAliveAndReplyTimeout) {
  ASSERT_TRUE(link_.Register());
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][8 + kSyncRegistrationWanted], 1);
  EXPECT_EQ(link_.replyTimeout(), 60);
  ASSERT_TRUE(Receive({1, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(link_.own()[kSyncRegistered], 1);
  EXPECT_TRUE(link_.linkEstablished());
  EXPECT_EQ(link_.replyTimeout(), -1);
  EXPECT_EQ(sent_.size(), 1u) << "the echo differed (registered byte): one reply, held by the pause";
  EXPECT_TRUE(link_.sendPending());
  Ticks(2);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1][8 + kSyncRegistered], 1);
  EXPECT_EQ(sent_[1][0], 1) << "the synchronizer's bytes are sent back";
  // Keep-alive 30 ticks after the last accepted block.
  Ticks(27);
  EXPECT_EQ(sent_.size(), 2u);
  link_.Tick();
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[2][8 + kSyncKeepAlive], 1);
  // Byte 7 of this block is set, unlike in the registration block, and the program's own
  // keep-alive byte falls back to 0.
  Receive({1, 0, 1, 0, 0, 0, 0, 1});
  EXPECT_EQ(link_.own()[kSyncKeepAlive], 0);
  // The synchronizer falls silent: 60 ticks after the last send, alert 553.
  win::DestroyWindow(window_);
  window_ = 0;
  Ticks(4);
  sent_.clear();
  // These steps bracket the alert rather than hit its exact tick: it is still off 4 + 59 = 63
  // ticks after the window went, and on by tick 123.
  Ticks(59);
  EXPECT_FALSE(alerts_[kLinkLostAlert]);
  Ticks(60);
  EXPECT_TRUE(alerts_[kLinkLostAlert]);
  EXPECT_EQ(link_.lastError(), "Timeout, failed to send registration message to Kovren Synchronizer");
  // Losing the link also drops the registration, so the program has to call Register again before
  // the peer's block counts.
  EXPECT_EQ(link_.own()[kSyncRegistered], 0);
  OpenSynchronizer();
  ASSERT_TRUE(link_.Register());
  ASSERT_TRUE(Receive({1, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(alerts_[kLinkLostAlert]) << "the next accepted block clears it";
}

TEST_F(SyncTest, NoAlertWhenTheLinkWasNeverUp) {
  win::DestroyWindow(window_);
  window_ = 0;
  EXPECT_FALSE(link_.Register());
  Ticks(200);
  // An alert is raised only for a link that was once up. count also shows that the hook was not
  // even called to switch the alert off.
  EXPECT_EQ(alerts_.count(kLinkLostAlert), 0u);
  // The time-out restarts at ticks 60, 120 and 180, so 20 ticks of the fourth attempt have passed
  // and 40 are left.
  EXPECT_EQ(link_.replyTimeout(), 60 - 200 % 60) << "a new attempt every 60 ticks";
}

TEST_F(SyncTest, DecisionTableOfBytesTwoToFive) {
  // One row gives the peer's bytes, whether a task was requested beforehand, and the result. In
  // these rows byte 3 or byte 5 suspends whatever else is set, and a task opens only if it was
  // requested and bytes 2 and 4 are both 1. A granted value of -1 means that the byte keeps what
  // it held before the block.
  struct Case {
    std::array<uint8_t, 4> bytes;  // 2, 3, 4, 5
    bool requested;
    bool suspended;
    int granted;
    bool opened;
  } cases[] = {
      {{0, 1, 0, 0}, false, true, 0, false}, {{1, 1, 1, 1}, true, true, 0, false},
      {{1, 0, 0, 1}, false, true, 0, false}, {{1, 0, 1, 0}, true, false, 1, true},
      {{1, 0, 1, 0}, false, false, 1, false}, {{1, 0, 0, 0}, false, false, -1, false},
      {{0, 0, 1, 0}, true, false, 0, false},
  };
  for (const Case& c : cases) {
    // A new link for each row keeps registration, tasks and suspension from carrying over. The
    // copied hooks still act on the fixture, so detached_ and opened_ must be reset by hand.
    KovrenSyncManager fresh;
    fresh.hooks = link_.hooks;
    detached_ = false;
    opened_.clear();
    ASSERT_TRUE(fresh.Register());
    std::string reg(15, '\0');
    reg[0] = 1;
    reg[2] = 1;
    ASSERT_TRUE(fresh.HandleCopyData(window_, kChartSyncBlockKind, reg));
    // The registration block echoes zeros, which differ from the program's state, so a reply is
    // pending. Four ticks get past it and its pause.
    for (int i = 0; i < 4; ++i) fresh.Tick();
    if (c.requested) fresh.RequestChartTask(3);
    // Read after the request and before the block, so that the -1 row compares the effect of the
    // block alone.
    const int grantedBefore = fresh.own()[kSyncTaskGranted];
    std::string b(15, '\0');
    b[0] = 1;
    for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<char>(c.bytes[i]);
    ASSERT_TRUE(fresh.HandleCopyData(window_, kChartSyncBlockKind, b));
    EXPECT_EQ(fresh.own()[kSyncSuspended] == 1, c.suspended) << int(c.bytes[0]) << int(c.bytes[1]) << int(c.bytes[2]) << int(c.bytes[3]);
    EXPECT_EQ(fresh.own()[kSyncTaskGranted], c.granted < 0 ? grantedBefore : c.granted);
    EXPECT_EQ(!opened_.empty(), c.opened);
    // Emptied so that nothing the link does at the end of the row reaches the fixture's records.
    fresh.hooks = {};
  }
}

TEST_F(SyncTest, SuspensionDetachesRaisesAndResumes) {
  Registered();
  ASSERT_TRUE(Receive({1, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(detached_);
  EXPECT_TRUE(alerts_[kChartsUpdatingAlert]);
  ASSERT_FALSE(panels_.empty());
  EXPECT_EQ(panels_.back().line1, "Charts are being updated. All chart related functions are unavailable.");
  EXPECT_EQ(panels_.back().line2, "Anti grounding alarm is disabled!");
  EXPECT_EQ(panels_.back().colourLevel, 1);
  EXPECT_EQ(link_.own()[kSyncSuspended], 1);
  // No chart task while detached.
  sent_.clear();
  // While the charts are detached the request is dropped altogether: nothing is sent to the peer
  // and no window opens, unlike the unregistered case in ChartTasks, which opens at once.
  EXPECT_FALSE(link_.RequestChartTask(2));
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(opened_.empty());
  Receive({1, 0, 1, 0, 0, 0, 0, 0});
  link_.Tick();
  EXPECT_FALSE(detached_);
  EXPECT_FALSE(alerts_[kChartsUpdatingAlert]);
  EXPECT_FALSE(panelShown_);
  // One resumption refreshes the chart set list exactly once.
  EXPECT_EQ(refreshed_, 1);
  EXPECT_EQ(link_.own()[kSyncSuspended], 0);
  // A failed detach leaves the byte following the chart manager.
  failDetach_ = true;
  Ticks(4);
  // The same bytes suspended the program at the start of this test. Now the detach returns -1, and
  // the suspended byte must not tell the peer that the charts are free.
  Receive({1, 0, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(link_.own()[kSyncSuspended], 0);
}

// The block has byte 3 set, which would suspend the program if accepted. Each of the three calls
// gets a single thing wrong: the sending window, the kind number, or the length of 14 instead of
// 15.
TEST_F(SyncTest, ForgedBlockNeverDetaches) {
  Registered();
  // Same window class as the synchronizer and a different title, so the class alone must not be
  // enough.
  const win::HWND forger = win::CreateTopLevelWindow("#32770", "Other", [](win::UINT, win::WPARAM, win::LPARAM) { return 1; });
  std::string b(15, '\0');
  b[0] = 1;
  b[3] = 1;
  EXPECT_FALSE(link_.HandleCopyData(forger, kChartSyncBlockKind, b));
  EXPECT_FALSE(link_.HandleCopyData(window_, 100, b));
  EXPECT_FALSE(link_.HandleCopyData(window_, kChartSyncBlockKind, b.substr(0, 14)));
  EXPECT_FALSE(detached_);
  win::DestroyWindow(forger);
}

TEST_F(SyncTest, UpdatePromptAcceptWaitAndCountdown) {
  Registered();
  // Byte 6 announces an update; the link answers with a panel of kind 1.
  Receive({1, 0, 1, 0, 0, 0, 1, 0});
  ASSERT_EQ(panels_.size(), 1u);
  EXPECT_EQ(panels_[0].kind, 1);
  EXPECT_EQ(panels_[0].countdown, 300);
  EXPECT_EQ(panels_[0].line1, "A chart update has been received, apply it now?");
  EXPECT_EQ(panels_[0].button1, "Update now");
  EXPECT_EQ(panels_[0].button2, "Wait 1 hour");
  // "Wait 1 hour": prompted again after 3600 ticks, not before.
  link_.AnswerUpdatePrompt(false);
  Receive({1, 0, 1, 0, 0, 0, 1, 0});
  EXPECT_EQ(panels_.size(), 1u);
  // No further block arrives: 3599 ticks leave the prompt hidden and the 3600th shows it, so the
  // wait ends by ticks alone.
  Ticks(3599);
  EXPECT_EQ(panels_.size(), 1u);
  link_.Tick();
  EXPECT_EQ(panels_.size(), 2u);
  // Accepted (the panel's countdown running out answers so): the byte
  // for 120 ticks and the notice.
  Ticks(4);
  sent_.clear();
  // The pause is over by now, so the acceptance goes out at once.
  link_.AnswerUpdatePrompt(true);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][8 + kSyncUpdateAccepted], 1);
  EXPECT_EQ(panels_.back().line1, "The chart update will begin shortly, please wait.");
  EXPECT_TRUE(panels_.back().centred);
  Ticks(119);
  EXPECT_EQ(link_.own()[kSyncUpdateAccepted], 1);
  link_.Tick();
  EXPECT_EQ(link_.own()[kSyncUpdateAccepted], 0);
}

TEST_F(SyncTest, ChartTasks) {
  // Not registered: the window opens at once.
  EXPECT_FALSE(link_.RequestChartTask(4));
  EXPECT_EQ(opened_, std::vector<int>{4});
  EXPECT_EQ(link_.taskTimeout(), -1) << "the opening stops the time-out";
  Registered();
  opened_.clear();
  EXPECT_TRUE(link_.RequestChartTask(1));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][8 + kSyncTaskRequested], 1);
  EXPECT_TRUE(opened_.empty());
  ASSERT_TRUE(Receive({1, 0, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(opened_, std::vector<int>{1}) << "opened at the grant";
  EXPECT_EQ(link_.own()[kSyncTaskGranted], 1);
  Ticks(4);
  sent_.clear();
  // Ending the task clears the requested byte and sends it straight away, telling the peer that
  // the charts are no longer in use.
  link_.EndChartTask();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][8 + kSyncTaskRequested], 0);
  // No grant within 10 ticks: refused with texts 8 and 9.
  Receive({1, 0, 1, 0, 0, 0, 0, 0});
  Ticks(4);
  opened_.clear();
  link_.RequestChartTask(2);
  // After 9 ticks the request still stands; the tenth sets the task back to 0 and shows the
  // refusal without opening anything.
  Ticks(9);
  EXPECT_EQ(link_.task(), 2);
  link_.Tick();
  EXPECT_EQ(link_.task(), 0);
  EXPECT_TRUE(opened_.empty());
  ASSERT_FALSE(panels_.empty());
  EXPECT_EQ(panels_.back().line1, "Charts are being chekced for updates, making this function unavailable right");
  EXPECT_EQ(panels_.back().line2, "now. Please try again in a couple of minutes.");
  EXPECT_EQ(panels_.back().button1, "OK");
}

TEST_F(SyncTest, SendPauseHoldsTheSecondSend) {
  Registered();
  EXPECT_TRUE(link_.SendState());
  // False means held back, not lost: the send follows when the pause ends two ticks later.
  EXPECT_FALSE(link_.SendState());
  EXPECT_EQ(sent_.size(), 1u);
  link_.RequestChartTask(3);  // changes the state meanwhile
  link_.Tick();
  EXPECT_EQ(sent_.size(), 1u);
  link_.Tick();
  // The held send and the request made meanwhile go out as one block, built when it is sent.
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1][8 + kSyncTaskRequested], 1) << "the state of the moment it is sent";
}

}  // namespace
}  // namespace kovren
