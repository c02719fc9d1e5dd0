// The position dialog's OK captions in the program: they are the captions
// of the other windows' controls, so a language file that renames those
// renames the dialog's steps too. Its keys over the started main window: a
// pending key-panel selection takes them, else Esc closes the dialog.
#include "program/PositionDlgFormLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mainwindow/TForm1.h"
#ifndef KOVREN_SYMBOL_SHEET
#define KOVREN_SYMBOL_SHEET KOVREN_BIN_DIR "/symbols4.bmp"
#endif
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TStrings.h"
#include "targets/forms/TArpaDlg.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TSarDlg.h"
#include "tools/forms/TTideWin.h"

namespace kovren {
namespace {

TEST(PositionDlgFormLinkTest, TheOkCaptionsFollowTheWindowsTheyAreTakenFrom) {
  auto sar = std::make_unique<TSarDlg>(nullptr);
  auto arpa = std::make_unique<TArpaDlg>(nullptr);
  auto tide = std::make_unique<TTideWin>(nullptr);
  SarDlg = sar.get();
  ArpaDlg = arpa.get();
  TideWin = tide.get();
  InstallPositionDlgHooks();
  // Each hook exists and, before any language file, gives the designed
  // texts.
  ASSERT_TRUE(PositionDlgLink.centreCaption && PositionDlgLink.saveCaption && PositionDlgLink.closeCaption);
  EXPECT_EQ(PositionDlgLink.centreCaption(), "Chart centre");
  EXPECT_EQ(PositionDlgLink.saveCaption(), "Save");
  EXPECT_EQ(PositionDlgLink.closeCaption(), "Lukk");

  // A language file renamed them.
  sar->rgStart->Items->Strings[1] = "Kartsenter";
  arpa->Save->Caption = "Lagre";
  tide->m_btnClose->Caption = "Close";
  auto dlg = std::make_unique<TPositionDlg>(nullptr);
  PositionDlgLink.placingPoint = [] { return true; };
  PositionDlgLink.placeAt = [](const GeoPoint&) {};
  PositionDlgLink.centreAt = [](const GeoPoint&) {};
  dlg->Show();
  dlg->edLat->Text = " 58\xB0" "00.000' N";
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Kartsenter");
  dlg->OKBtn->Click();
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Lagre");
  dlg->OKBtn->Click();
  EXPECT_EQ(std::string(dlg->OKBtn->Caption), "Close");
  dlg->Hide();

  // Without the windows the designed texts stand in.
  SarDlg = nullptr;
  ArpaDlg = nullptr;
  TideWin = nullptr;
  EXPECT_EQ(PositionDlgLink.centreCaption(), "Chart centre");
  EXPECT_EQ(PositionDlgLink.saveCaption(), "Save");
  EXPECT_EQ(PositionDlgLink.closeCaption(), "Lukk");
  dlg.reset();
  PositionDlgLink = {};
}

class PositionDlgKeysTest : public testing::StartedWindowTest {
 protected:
  PositionDlgKeysTest() : StartedWindowTest("kovren-position-keys") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    Form1 = form_;
    PositionDlg = new TPositionDlg(nullptr);
    InstallPositionDlgHooks();
  }
  void TearDown() override {
    if (PositionDlg) {
      PositionDlg->Hide();
      delete PositionDlg;
      PositionDlg = nullptr;
    }
    PositionDlgLink = {};
    Form1 = nullptr;
    StartedWindowTest::TearDown();
  }
  void Press(WORD key) {
    WORD k = key;
    PositionDlg->FormKeyDown(PositionDlg, k, vcl::TShiftState());
  }
};

TEST_F(PositionDlgKeysTest, APendingPanelSelectionTakesTheKeysElseEscCloses) {
  form_->btnPositionClick(nullptr);
  ASSERT_TRUE(PositionDlg->Visible);
  // The operator panel switched the display to another input: the first
  // key goes back to the own input and does nothing in the dialog.
  form_->alternativeInputSelected = true;
  Press(27);
  EXPECT_TRUE(PositionDlg->Visible);
  form_->alternativeInputSelected = false;
  Press(27);
  EXPECT_FALSE(PositionDlg->Visible);
}

}  // namespace
}  // namespace kovren
