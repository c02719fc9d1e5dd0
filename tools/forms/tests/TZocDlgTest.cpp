// The zone of confidence window: its place along the main window, the
// table's texts, the notes behind the cells (clicks, a click while a note
// is open, Esc twice), and the column widths on both sides of each width
// band.
#include "tools/forms/TZocDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinUser.h"
#include "tools/ZocTable.h"

namespace kovren {
namespace {

class TZocDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZocLink = {};
    ZocLink.mainWidth = [this] { return mainWidth; };
    ZocLink.mainHeight = [] { return 1000; };
    ZocLink.sideToolbarWidth = [this] { return toolbar; };
    ZocLink.mainPanelWidth = [this] { return mainPanel; };
    ZocLink.legendWidth = [this] { return legend; };
    dlg = std::make_unique<TZocDlg>(nullptr);
  }
  void TearDown() override {
    dlg.reset();
    ZocLink = {};
  }
  // A click in the middle of cell (col, row).
  void Click(int col, int row) {
    vcl::TRect r = dlg->sgZoc->CellRect(col, row);
    if (r.Right <= r.Left && row > 0) {
      dlg->sgZoc->TopRow = row;  // scrolled into view
      r = dlg->sgZoc->CellRect(col, row);
    }
    ASSERT_GT(r.Right, r.Left) << "cell " << col << "," << row << " not in view";
    dlg->sgZocMouseDown(nullptr, vcl::mbLeft, {}, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  std::string NoteTitle() const {
    return dlg->MemoInfo->Lines->Count > 0 ? std::string(dlg->MemoInfo->Lines->Strings[0]) : std::string();
  }
  void PressEsc() {
    EXPECT_EQ(dlg->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1) << "the Cancel button takes Esc";
  }

  std::unique_ptr<TZocDlg> dlg;
  int mainWidth = 1600, toolbar = 60, mainPanel = 250, legend = 200;
};

TEST_F(TZocDlgTest, ShowsAlongTheMainWindowsBottomBesideItsPanels) {
  dlg->Show();
  EXPECT_EQ(dlg->Left.get(), 60);
  EXPECT_EQ(dlg->Top.get(), 1000 - dlg->Height.get());
  EXPECT_EQ(dlg->Width.get(), 1600 - 60 - 250 - 200);
  EXPECT_EQ(dlg->sgZoc->Cells[0][0].get(), "ZOC");
  EXPECT_EQ(dlg->sgZoc->Cells[1][1].get(), "\xB1" "5m + 5% depth");
  EXPECT_EQ(dlg->sgZoc->Cells[2][3].get(), "= 1.00 + 2%d") << "the formula text as written";
  EXPECT_EQ(dlg->sgZoc->Cells[0][6].get(), "U");
  EXPECT_EQ(dlg->sgZoc->Cells[4][6].get(), "The quality of the bathymetric data has yet to be assessed.\n");
  for (int r = 0; r < kZocRows; ++r) EXPECT_GE(dlg->sgZoc->RowHeights[r], dlg->sgZoc->DefaultRowHeight.get());
  EXPECT_GT(dlg->sgZoc->RowHeights[1], dlg->sgZoc->RowHeights[6]) << "the long survey text wraps onto more lines";
  EXPECT_EQ(dlg->ButtonClose->Width.get(), dlg->Width.get() - 8);
}

TEST_F(TZocDlgTest, CellsOpenTheirNotes) {
  const struct {
    int col, row;
    const char* title;  // nullptr: no note
  } cases[] = {
      {0, 0, "ZOC:"},
      {1, 0, "Position Accuracy:"},
      {2, 0, "Depth Accuracy:"},
      {3, 0, nullptr},  // "Seafloor Coverage"
      {4, 0, "Typical Survey Characteristics:"},
      {2, 1, "ZOC A1:"},
      {2, 4, "ZOC C:"},
      {2, 5, nullptr},
      {3, 2, "Significant seafloor features:"},
      {3, 3, nullptr},
      {4, 1, "Controlled, systematic surveys:"},
      {4, 3, "Controlled, systematic surveys:"},
      {4, 4, nullptr},
      {1, 3, nullptr},
  };
  dlg->Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.col << "," << c.row);
    Click(c.col, c.row);
    EXPECT_EQ(dlg->PanelInfo->Visible, c.title != nullptr);
    if (c.title) {
      EXPECT_EQ(NoteTitle(), c.title);
      Click(c.col, c.row);  // closes it again
      EXPECT_FALSE(dlg->PanelInfo->Visible);
    }
  }
  Click(4, 2);
  const std::string both = dlg->MemoInfo->Text;
  EXPECT_NE(both.find("Modern survey echosounder:"), std::string::npos);
  Click(4, 2);
  Click(4, 1);
  EXPECT_EQ(std::string(dlg->MemoInfo->Text).find("Modern survey echosounder:"), std::string::npos);
}

TEST_F(TZocDlgTest, DepthExamplesAreSmallPanelsAndTheGeneralNoteIsWide) {
  dlg->Show();
  Click(2, 2);
  ASSERT_TRUE(dlg->PanelInfo->Visible);
  EXPECT_EQ(std::string(ZocNoteText(2, 2)),
            "ZOC A2:\nDepth\t(Accuracy)\n10 m\t(\xB1 1.2 m)\n30 m\t(\xB1 1.6 m)\n100 m\t(\xB1 3.0 m)\n1000 m\t(\xB1 21.0 "
            "m)\n");
  EXPECT_EQ(dlg->PanelInfo->Width.get(), 150);
  EXPECT_EQ(dlg->PanelInfo->Left.get(), dlg->sgZoc->Left.get() + 210);
  EXPECT_EQ(dlg->PanelInfo->Top.get(), dlg->sgZoc->Top.get() + 40);
  Click(0, 1);  // closes
  Click(0, 0);
  ASSERT_TRUE(dlg->PanelInfo->Visible);
  const bool fits = dlg->PanelInfo->Height.get() < dlg->sgZoc->Height.get() - 50;
  if (fits) {
    EXPECT_EQ(dlg->PanelInfo->Width.get(), dlg->sgZoc->Width.get() - 40);
    EXPECT_EQ(dlg->MemoInfo->ScrollBars.get(), vcl::ssNone);
  } else {
    EXPECT_EQ(dlg->PanelInfo->Height.get(), dlg->sgZoc->Height.get()) << "a note too tall covers the grid";
    EXPECT_EQ(dlg->MemoInfo->ScrollBars.get(), vcl::ssVertical);
  }
}

TEST_F(TZocDlgTest, ClickOnTheNoteOrEscClosesItAndASecondEscTheWindow) {
  dlg->Show();
  Click(1, 0);
  ASSERT_TRUE(dlg->PanelInfo->Visible);
  dlg->MemoInfoClick(nullptr);
  EXPECT_FALSE(dlg->PanelInfo->Visible);
  Click(1, 0);
  ASSERT_TRUE(dlg->PanelInfo->Visible);
  Click(3, 0);  // any cell while a note is open only closes it
  EXPECT_FALSE(dlg->PanelInfo->Visible);
  Click(2, 0);
  EXPECT_EQ(NoteTitle(), "Depth Accuracy:");
  PressEsc();
  EXPECT_FALSE(dlg->PanelInfo->Visible);
  EXPECT_TRUE(dlg->Visible);
  PressEsc();
  EXPECT_FALSE(dlg->Visible);
}

TEST_F(TZocDlgTest, WideColumnsFollowTheWindowWidth) {
  const struct {
    int width, fixedCol, fixedWidth;
  } cases[] = {
      {1090, 3, 400}, {1089, 4, 420}, {877, 4, 420}, {876, 3, 185},
      {651, 3, 185},  {650, 4, 192},  {576, 4, 192}, {575, 3, 115},
  };
  dlg->Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    dlg->Width = c.width;
    dlg->FormResize(nullptr);
    EXPECT_EQ(dlg->sgZoc->ColWidths[c.fixedCol], c.fixedWidth);
    const int other = c.fixedCol == 3 ? 4 : 3;
    EXPECT_EQ(dlg->sgZoc->ColWidths[other],
              dlg->sgZoc->Width.get() - 240 - c.fixedWidth - ::GetSystemMetrics(SM_CXVSCROLL) - 6);
    EXPECT_EQ(dlg->sgZoc->ColWidths[0], 40);
  }
}

// A body cell's text is drawn word-wrapped from 2 pixels inside its left
// and top edges and 2 pixels clear of its right edge: at every window
// width each row holds its cells' texts whole, wrapped as they are drawn.
TEST_F(TZocDlgTest, EveryRowHoldsItsTextsWrappedAsDrawn) {
  auto bitmap = std::make_unique<vcl::TBitmap>();
  bitmap->SetSize(8, 8);
  vcl::TCanvas* canvas = bitmap->Canvas;
  canvas->Font->Name = "Haettenschweiler";
  canvas->Font->Size = 15;
  dlg->Show();
  for (int width = 560; width <= 1300; width += 7) {
    SCOPED_TRACE(width);
    dlg->Width = width;
    dlg->FormResize(nullptr);
    for (int r = 1; r < kZocRows; ++r)
      for (int c = 1; c < kZocCols; ++c) {
        vcl::TRect box{0, 0, dlg->sgZoc->ColWidths[c] - 4, 0};
        const int needed = canvas->TextRect(box, dlg->sgZoc->Cells[c][r], vcl::TTextFormat()
                                                                              << vcl::tfCalcRect << vcl::tfWordBreak
                                                                              << vcl::tfNoPrefix);
        ASSERT_LE(needed + 2, dlg->sgZoc->RowHeights[r]) << "row " << r << ", column " << c;
      }
  }
}

}  // namespace
}  // namespace kovren
