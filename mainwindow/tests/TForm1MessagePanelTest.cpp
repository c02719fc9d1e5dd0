// The message panel of a started main window, its buttons clicked with the
// mouse and its countdown run by the window's own 1 s tick: the update
// prompt's countdown in the first button with its colour levels and the
// answer at the end, the chart medium prompt's "Later" and "Load Charts",
// the weather-routing prompt, the two layouts and the panel's place above
// the bottom edge of the chart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "shell/GlobalTables.h"

namespace kovren {
namespace {

using namespace vcl;

class MessagePanelTest : public testing::StartedWindowTest {
 protected:
  MessagePanelTest() : StartedWindowTest("kovren-msgpanel") {}

  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The test runs the 1 s tick itself.
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    // The window as large as the screen the layout is made for (the
    // program's is maximised; the offscreen screen is smaller). The full
    // 1 s tick would maximise it again: tests that click after a tick run
    // the tick's message panel step alone.
    form_->WindowState = wsNormal;
    form_->SetBounds(0, 0, ScreenWidth, ScreenHeight);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    ChartMediaFolders[0].clear();
    ChartMediaFolders[1].clear();
    TForm1::MessagePanelHooks& h = form_->messagePanelHooks;
    h.answerUpdatePrompt = [this](bool yes) { calls_.push_back(yes ? "sync yes" : "sync no"); };
    h.loadOptimizedRoute = [this] { calls_.push_back("optimized route"); };
    h.autoLoadCharts = [this](const std::string& a, const std::string& b) {
      calls_.push_back("load charts " + a + "|" + b);
    };
  }
  void TearDown() override {
    ChartMediaFolders[0].clear();
    ChartMediaFolders[1].clear();
    StartedWindowTest::TearDown();
  }

  // A left click in the middle of a control, as the mouse makes it.
  void Click(TControl* c) {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    ASSERT_TRUE(c->Visible);
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  void SecondTick() { form_->iTimers1Timer3(nullptr); }
  TColor PairBackground(int pair) { return static_cast<TColor>(CurrentColourScheme.panels[size_t(pair)].background); }

  std::vector<std::string> calls_;
};

// 300 s: the plain text until 60 s remain, then "%s (%d)" in colour level
// 1, from 10 s level 2; at 0 the panel closes and the update is accepted.
TEST_F(MessagePanelTest, UpdatePromptCountsDownInItsFirstButtonAndAcceptsAtTheEnd) {
  form_->ShowMessagePanel("Chart update available", "Install now?", TForm1::kMessageSyncPrompt, 300, false, 0,
                          "Not now", "Install");
  ASSERT_TRUE(form_->IsMessagePanelVisible());
  EXPECT_EQ(form_->PanelMessageButton1->Width.get(), 123);
  EXPECT_EQ(form_->PanelMessageButton1->Left.get(), 368);
  const TColor face = form_->PanelMessage->Color;
  struct Step {
    int remaining;
    const char* button1;
    int level;
  } steps[] = {
      {299, "Install", 0}, {61, "Install", 0},       {60, "Install (60)", 1}, {59, "Install (59)", 1},
      {11, "Install (11)", 1}, {10, "Install (10)", 2}, {1, "Install (1)", 2},
  };
  int remaining = 300;
  for (const Step& s : steps) {
    while (remaining > s.remaining) {
      SecondTick();
      --remaining;
    }
    SCOPED_TRACE(s.remaining);
    EXPECT_EQ(form_->MessageCountdown, s.remaining);
    EXPECT_EQ(form_->PanelMessageButton1->Caption.get(), s.button1);
    EXPECT_EQ(form_->MessageColourLevel, s.level);
    const TColor want = s.level == 0 ? face : PairBackground(s.level == 1 ? 10 : 12);
    EXPECT_EQ(form_->PanelMessage->Color.get(), want);
  }
  // A second prompt while the first counts: only the texts change.
  form_->ShowMessagePanel("Another update", "", TForm1::kMessageSyncPrompt, 300, false, 0, "Not now", "Install");
  EXPECT_EQ(form_->MessageCountdown, 1);
  EXPECT_EQ(form_->MessageColourLevel, 2);
  EXPECT_EQ(form_->PanelMessageButton1->Caption.get(), "Install (1)");
  EXPECT_TRUE(calls_.empty());
  SecondTick();
  EXPECT_FALSE(form_->IsMessagePanelVisible());
  EXPECT_EQ(form_->MessageCountdown, -1);
  EXPECT_EQ(calls_, std::vector<std::string>{"sync yes"});
}

// A colour scheme change (SetColourMode runs the recolouring after the
// scheme) recolours a shown panel in its level's new pair.
TEST_F(MessagePanelTest, ColourSchemeChangeRecoloursTheShownPanel) {
  const ColourScheme saved = CurrentColourScheme;
  CurrentColourScheme.panels[12] = PanelColourPair{0x102030, 0x405060};
  form_->ShowMessagePanel("ENC found for Oslo.", "WARNING: ENC will be unavailable while loading!",
                          TForm1::kMessageMediumPrompt, -1, false, 2, "Later", "Load Charts");
  EXPECT_EQ(form_->PanelMessage->Color.get(), 0x405060);
  EXPECT_EQ(form_->PanelMessageLine1->Font->Color.get(), 0x102030);
  CurrentColourScheme.panels[12] = PanelColourPair{0x0000C0, 0x203040};
  form_->RecolourMessagePanelAndWindRose();
  EXPECT_EQ(form_->MessageColourLevel, 2);
  EXPECT_EQ(form_->PanelMessage->Color.get(), 0x203040);
  EXPECT_EQ(form_->PanelMessageLine2->Font->Color.get(), 0x0000C0);
  CurrentColourScheme = saved;
}

// The panels that tell of a standing condition (harbour mode, the route's
// invalid turn, service mode, dead reckoning, the route check) take the
// scheme's caution pair with each colour switch, also one made after the
// switch.
TEST_F(MessagePanelTest, ConditionPanelsTakeTheSchemesCautionPair) {
  ASSERT_NE(form_->WpErrPanel, nullptr);
  if (!form_->ServiceModePanel) form_->CheckServiceMode();  // makes the panel
  for (int mode : {kColourNight, kColourDay, kColourDusk}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    const PanelColourPair pair = CurrentColourScheme.panels[12];
    for (TPanel* p : {form_->AlarmOffPanel, form_->WpErrPanel, form_->ServiceModePanel, form_->pnDR,
                      form_->CheckPanel}) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(uint32_t(p->Color.get()), pair.background) << p->Name.get();
      EXPECT_EQ(uint32_t(p->Font->Color.get()), pair.text) << p->Name.get();
    }
  }
  form_->ServiceModePanel->Free();
  form_->ServiceModePanel = nullptr;
  form_->CheckServiceMode();
  EXPECT_EQ(uint32_t(form_->ServiceModePanel->Color.get()), CurrentColourScheme.panels[12].background)
      << "made after the switch";
}

// The update prompt answered by the operator: the second button says no,
// the first yes; either closes the panel and stops the countdown.
TEST_F(MessagePanelTest, UpdatePromptButtonsAnswerAndStopTheCountdown) {
  for (bool first : {false, true}) {
    SCOPED_TRACE(first);
    calls_.clear();
    form_->ShowMessagePanel("Chart update available", "Install now?", TForm1::kMessageSyncPrompt, 300, false, 0,
                            "Not now", "Install");
    form_->TickMessageCountdown();
    Click(first ? form_->PanelMessageButton1 : form_->PanelMessageButton2);
    EXPECT_FALSE(form_->IsMessagePanelVisible());
    EXPECT_EQ(form_->MessageCountdown, -1);
    EXPECT_EQ(calls_, std::vector<std::string>{first ? "sync yes" : "sync no"});
  }
}

// The chart medium prompt has no countdown; "Later" only hides it; "Load
// Charts" loads from the media folders only when one of them is there, or
// hands the task to the chart synchronizer when that link exists.
TEST_F(MessagePanelTest, MediumPromptLaterOnlyHidesAndLoadChartsNeedsAMediaFolder) {
  const std::string media = ProgramFolder() + "/Media";
  std::filesystem::create_directories(media);
  auto show = [&] {
    form_->ShowMessagePanel("ENC found for Oslo.", "Load charts to ENC now?", TForm1::kMessageMediumPrompt, -1,
                            false, 0, "Later", "Load Charts");
    ASSERT_TRUE(form_->IsMessagePanelVisible());
    EXPECT_EQ(form_->PanelMessageButton1->Width.get(), 91);
    EXPECT_EQ(form_->PanelMessageButton1->Left.get(), 400);
  };
  show();
  for (int i = 0; i < 5; ++i) form_->TickMessageCountdown();
  EXPECT_TRUE(form_->IsMessagePanelVisible()) << "no countdown: it stays";
  Click(form_->PanelMessageButton2);
  EXPECT_FALSE(form_->IsMessagePanelVisible());
  EXPECT_TRUE(calls_.empty());

  struct Case {
    std::string first, second;
    std::vector<std::string> want;
  } cases[] = {
      {"", "", {}},
      {"\\Missing", "\\Gone", {}},
      {"\\Missing", "\\Media", {"load charts \\Missing|\\Media"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + "|" + c.second);
    calls_.clear();
    ChartMediaFolders[0] = c.first;
    ChartMediaFolders[1] = c.second;
    show();
    Click(form_->PanelMessageButton1);
    EXPECT_FALSE(form_->IsMessagePanelVisible());
    EXPECT_EQ(calls_, c.want);
  }

  std::vector<int> tasks;
  form_->messagePanelHooks.requestChartTask = [&](int task) { tasks.push_back(task); };
  calls_.clear();
  show();
  Click(form_->PanelMessageButton1);
  EXPECT_EQ(tasks, std::vector<int>{5});
  EXPECT_TRUE(calls_.empty());
}

// The weather-routing prompt's "Yes" loads the optimised route; a notice
// with a countdown closes by itself without answering anything.
TEST_F(MessagePanelTest, RoutingPromptLoadsTheRouteAndANoticeClosesByItself) {
  form_->ShowMessagePanel("Route 'North'", "received from SeaWare. Select this route as primary now?",
                          TForm1::kMessageRoutingPrompt, 300, false, 0, "No", "Yes");
  Click(form_->PanelMessageButton1);
  EXPECT_EQ(calls_, std::vector<std::string>{"optimized route"});
  calls_.clear();

  form_->ShowMessagePanel("Route 'North'", "received from SeaWare.", TForm1::kMessageNotice, 60, false, 0, "", "OK");
  for (int i = 0; i < 59; ++i) SecondTick();
  EXPECT_TRUE(form_->IsMessagePanelVisible());
  EXPECT_EQ(form_->PanelMessageButton1->Caption.get(), "OK");
  SecondTick();
  EXPECT_FALSE(form_->IsMessagePanelVisible());
  EXPECT_TRUE(calls_.empty());
}

// One row (41 px) without line 2 and button 2, two rows (73 px) with
// either; centred or left-aligned lines; the panel centred over the chart
// and standing on the bottom edge.
TEST_F(MessagePanelTest, OneAndTwoRowLayoutsOverTheChart) {
  struct Case {
    const char* line2;
    const char* button2;
    bool centred;
    int height, line1Top, line2Top, button1Top, button2Top;
  } cases[] = {
      {"", "", false, 41, 9, 46, 8, 56},
      {"second line", "", true, 73, 12, 38, 8, 40},
      {"", "Later", false, 73, 12, 38, 8, 40},
      {"second line", "Later", true, 73, 12, 38, 8, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line2) + "|" + c.button2);
    form_->ShowMessagePanel("first line", c.line2, TForm1::kMessageNotice, -1, c.centred, 0, c.button2, "OK");
    TPanel* p = form_->PanelMessage;
    EXPECT_EQ(p->Height.get(), c.height);
    EXPECT_EQ(form_->PanelMessageLine1->Top.get(), c.line1Top);
    EXPECT_EQ(form_->PanelMessageLine2->Top.get(), c.line2Top);
    EXPECT_EQ(form_->PanelMessageButton1->Top.get(), c.button1Top);
    EXPECT_EQ(form_->PanelMessageButton2->Top.get(), c.button2Top);
    EXPECT_EQ(form_->PanelMessageLine2->Visible.get(), *c.line2 != 0);
    EXPECT_EQ(form_->PanelMessageButton2->Visible.get(), *c.button2 != 0);
    EXPECT_EQ(form_->PanelMessageLine1->Alignment.get(), c.centred ? taCenter : taLeftJustify);
    EXPECT_EQ(p->Left.get(), form_->MainPanel->Left.get() / 2 - p->Width.get() / 2);
    EXPECT_EQ(p->Top.get(), ScreenHeight - c.height);
  }
  // A message without a countdown stays until a button or a caller hides it.
  for (int i = 0; i < 3; ++i) SecondTick();
  EXPECT_TRUE(form_->IsMessagePanelVisible());
  form_->HideMessagePanel();
  EXPECT_FALSE(form_->IsMessagePanelVisible());
}

}  // namespace
}  // namespace kovren
