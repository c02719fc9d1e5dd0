// The maritime calculations window in the program: however it is closed
// (its tool button or Esc), the main window's calculator buttons come up,
// the bearing tool's buttons are released and enabled again, and the ETA
// and CPA read-outs are hidden.
#include "program/MarCalcFormLink.h"

#include <gtest/gtest.h>

#include "mainwindow/ChartCursor.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "program/ProgramEntry.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/TBrgList.h"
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

// The cursor over the chart follows the tools the program's windows hold
// down: the re-anchor buttons of the bearing list and of the calculator
// (the arrow until a bearing or a line is picked, then the drag cursor),
// the track dialog's cut and colour tools and the route bar's index button.
TEST(MarCalcFormLinkTest, TheChartCursorFollowsTheToolsHeldDown) {
  testing::TempFolder folder("kovren-chart-cursor-link");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  InstallProgramHandlers();
  InstallProgramHandlers();  // installed twice: the cursor is the same
  ASSERT_NE(MarCalc, nullptr);
  ASSERT_NE(BrgList, nullptr);
  ASSERT_NE(Form1->MapPanel, nullptr);
  ASSERT_NE(Form1->btnRtIndex, nullptr);
  const POINT middle{Form1->MapPanel->Width / 2, Form1->MapPanel->Height / 2};
  const auto cursor = [&middle] { return ChooseChartCursor(Form1->GatherChartCursorState(middle)).cursor; };
  ASSERT_EQ(cursor(), kCursorChart) << "no tool held";
  struct Case {
    const char* what;
    void (*hold)(bool on);
    int cursor;
  };
  const Case cases[] = {
      {"bearing list re-anchor, nothing picked",
       [](bool on) {
         BrgList->Visible = on;
         BrgList->btnReAnchor->Down = on;
         BrgList->SelectedIndex = -1;
       },
       kCursorArrow},
      {"bearing list re-anchor, a bearing picked",
       [](bool on) {
         BrgList->Visible = on;
         BrgList->btnReAnchor->Down = on;
         BrgList->SelectedIndex = on ? 0 : -1;
       },
       kCursorDrag},
      {"bearing list hidden with its button down",
       [](bool on) { BrgList->btnReAnchor->Down = on; },
       kCursorChart},
      {"calculator's second re-anchor, no line picked",
       [](bool on) {
         MarCalc->Visible = on;
         MarCalc->btnReAnchor2->Down = on;
       },
       kCursorArrow},
      {"track cut", [](bool on) { ChartTools.trackCut = on; }, kCursorTrackCut},
      {"track colour", [](bool on) { ChartTools.trackColour = on; }, kCursorDrag},
      {"route index marks", [](bool on) { Form1->btnRtIndex->Down = on; }, kCursorArrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.hold(true);
    EXPECT_EQ(cursor(), c.cursor);
    c.hold(false);
    EXPECT_EQ(cursor(), kCursorChart);
  }
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
