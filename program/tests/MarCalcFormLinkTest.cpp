// The maritime calculations window in the program: however it is closed
// (its tool button or Esc), the main window's calculator buttons come up,
// the bearing tool's buttons are released and enabled again, and the ETA
// and CPA read-outs are hidden.
#include "program/MarCalcFormLink.h"

#include <gtest/gtest.h>

#include "mainwindow/CursorReadouts.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "program/ProgramEntry.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {
namespace {

TEST(MarCalcFormLinkTest, ClosingTheCalculatorReleasesTheMainWindowsTools) {
  testing::TempFolder folder("kovren-marcalc-link");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  ASSERT_NE(MarCalc, nullptr);
  ASSERT_NE(Form1, nullptr);
  for (bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Esc" : "the tool button");
    Form1->CalcBtn->Down = true;
    Form1->CalcBtnClick(Form1->CalcBtn);
    ASSERT_TRUE(MarCalc->Visible);
    EXPECT_TRUE(Form1->CalcBtn2->Down) << "the twins keep one state";
    // The bearing tool was in use with the calculator (a LOP being taken).
    Form1->SetBearingButtons(true, false);
    for (vcl::TPanel* p : {Form1->readouts.EtaPanel, Form1->readouts.CpaPanel})
      if (p) p->Visible = true;
    if (byEscape) {
      WORD key = 27;
      MarCalc->OnKeyDown(MarCalc, key, vcl::TShiftState());
    } else {
      Form1->CalcBtn->Down = false;
      Form1->CalcBtnClick(Form1->CalcBtn);
    }
    EXPECT_FALSE(MarCalc->Visible);
    EXPECT_FALSE(Form1->CalcBtn->Down);
    EXPECT_FALSE(Form1->CalcBtn2->Down);
    for (vcl::TToolButton* b : {Form1->BearingBtn, Form1->BearingBtn2}) {
      EXPECT_FALSE(b->Down);
      EXPECT_TRUE(b->Enabled);
    }
    for (vcl::TPanel* p : {Form1->readouts.EtaPanel, Form1->readouts.CpaPanel})
      if (p) EXPECT_FALSE(p->Visible);
  }
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
