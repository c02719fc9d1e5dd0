// The position dialog's OK captions in the program: they are the captions
// of the other windows' controls, so a language file that renames those
// renames the dialog's steps too. Its keys over the started main window: a
// pending key-panel selection takes them, else Esc closes the dialog.
#include "program/PositionDlgFormLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "program/MarCalcPageFormLink.h"
#include "tools/forms/MarCalcPageLink.h"
#ifndef KOVREN_SYMBOL_SHEET
#define KOVREN_SYMBOL_SHEET KOVREN_BIN_DIR "/symbols4.bmp"
#endif
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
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

// The marked position on the started main window: the dialog's typed
// position, a left click on the chart and the calculator's panning each
// mark it, and while the dialog shows its DNGHL cross stands there, not
// under the pointer.
TEST_F(PositionDlgKeysTest, TypedClickedAndPannedPositionsAreMarkedUnderTheCross) {
  form_->btnPositionClick(nullptr);
  ASSERT_TRUE(PositionDlg->Visible);
  PositionDlg->edLat->Text = " 59\xB0" "01.000' N";
  PositionDlg->edLon->Text = "010\xB0" "37.000' E";
  PositionDlg->OKBtn->Click();
  const GeoPoint typed{deg2nrm(10.0 + 37.0 / 60), deg2nrm(59.0 + 1.0 / 60)};
  EXPECT_NEAR(MarkedPosition.x, typed.x, 2);
  EXPECT_NEAR(MarkedPosition.y, typed.y, 2);
  // The arms of the cross: DNGHL pixels 12 to 19 pixels out on each side.
  auto crossArmsAt = [&](const GeoPoint& g) {
    form_->mainView()->Refresh();
    WaitForMainFrame();
    form_->ShowNewMainFrame();
    vcl::TBitmap* chart = form_->chartPicture()->chartBitmap();
    const POINT p = Px(g);
    int arms = 0;
    for (int d = 12; d <= 19; ++d)
      for (POINT q : {POINT{p.x + d, p.y}, POINT{p.x - d, p.y}, POINT{p.x, p.y + d}, POINT{p.x, p.y - d}})
        arms += static_cast<vcl::TColor>(chart->Canvas->Pixels[q.x][q.y]) == Token(zeza::s52::Colour::DNGHL);
    return arms;
  };
  // The pointer away from the mark: the cross stays on the typed position.
  const POINT mark = Px(typed);
  form_->MapBoxMouseMove(nullptr, vcl::TShiftState(), mark.x + 150, mark.y + 90);
  EXPECT_EQ(crossArmsAt(typed), 32) << "four arms of 20 pixels on the typed position";
  // A left click on the chart marks the clicked position.
  const POINT click{mark.x - 120, mark.y + 70};
  GeoPoint clicked;
  ASSERT_TRUE(ScreenToGeo(form_->mainView(), click, &clicked));
  form_->MapBoxMouseDown(nullptr, vcl::mbLeft, vcl::TShiftState(), click.x, click.y);
  EXPECT_NEAR(MarkedPosition.x, clicked.x, 2);
  EXPECT_NEAR(MarkedPosition.y, clicked.y, 2);
  // The calculator's panning marks where it moved the chart.
  InstallMarCalcPageHooks();
  ASSERT_TRUE(MarCalcPageLink.panTo);
  const GeoPoint panned{deg2nrm(10.55), deg2nrm(58.98)};
  MarCalcPageLink.panTo(panned);
  EXPECT_EQ(MarkedPosition, panned);
  EXPECT_EQ(crossArmsAt(panned), 32);
  MarCalcPageLink = {};
}

}  // namespace
}  // namespace kovren
