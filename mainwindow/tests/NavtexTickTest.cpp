// The 1 s tick of a started main window and the NAVTEX window: a message
// the sentence input stored shows in the window's caption at the next
// tick, and while the NAVTEX button is down the list is rebuilt every
// minute, so unread messages age into read ones.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TSpeedButton.h"
#include "shell/NavtexStore.h"
#include "shell/TargetInputState.h"
#include "tools/forms/TNavtexDlg.h"

namespace kovren {
namespace {

class NavtexTickTest : public testing::StartedWindowTest {
 protected:
  NavtexTickTest() : StartedWindowTest("kovren-navtextick") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    ClearNavtexRing();
    NavtexLink = {};
    NavtexLink.shipNow = [this] { return shipNow; };
    NavtexLink.clockNow = [this] { return shipNow; };
    dialog = std::make_unique<TNavtexDlg>(nullptr);
    NavtexDlg = dialog.get();
  }
  void TearDown() override {
    NavtexDlg = nullptr;
    dialog.reset();
    NavtexLink = {};
    ClearNavtexRing();
    NavtexChanged = false;
    StartedWindowTest::TearDown();
  }
  static void ClearNavtexRing() {
    for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
    NavtexNewestIndex = kNavtexRingSize - 1;
    for (int i = 0; i < kNavtexMaskFlags; ++i) NavtexAreaSelection[i] = NavtexTypeSelection[i] = true;
  }
  void Tick() { form_->iTimers1Timer3(nullptr); }

  std::unique_ptr<TNavtexDlg> dialog;
  double shipNow = util::Now();
};

TEST_F(NavtexTickTest, StoredMessageReachesTheCaptionAndAgesWithTheMinute) {
  navtexmsgtyp& m = NavtexTable[299];
  std::strcpy(m.code, "NA12");
  m.received = shipNow - 0.5;
  m.text = "ZCZC NA12";
  Tick();
  EXPECT_EQ(dialog->Caption.get(), "Navtex") << "no message flagged yet";
  NavtexChanged = true;
  Tick();
  EXPECT_EQ(dialog->Caption.get(), "Navtex (1 new message)");
  EXPECT_FALSE(NavtexChanged);

  // A day later the message is no longer new, once the minute turns with
  // the NAVTEX button down.
  shipNow += 1.0;
  form_->NavtexBtn->Down = false;
  form_->lastMinute = -1;
  Tick();
  Tick();
  EXPECT_EQ(dialog->Caption.get(), "Navtex (1 new message)") << "the button up: no refresh";
  form_->NavtexBtn->Down = true;
  form_->lastMinute = -1;
  Tick();
  Tick();
  EXPECT_EQ(dialog->Caption.get(), "Navtex");
  EXPECT_TRUE(NavtexTable[299].read);
}

}  // namespace
}  // namespace kovren
