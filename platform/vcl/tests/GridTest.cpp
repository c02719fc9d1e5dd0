#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/tests/GuiTestUtil.h"
#include "platform/win/MessageBus.h"

namespace kovren::vcl {
namespace {

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->BorderStyle = bsNone;
    form->SetBounds(10, 10, 500, 300);
    grid = new TStringGrid(form.get());
    grid->Parent = form.get();
    grid->SetBounds(0, 0, 460, 240);
    grid->ColCount = 3;
    grid->RowCount = 8;
    grid->DefaultRowHeight = 24;
    grid->ColWidths[0] = 69;
    grid->ColWidths[1] = 296;
    grid->ColWidths[2] = 91;
  }
  std::unique_ptr<TForm> form;
  TStringGrid* grid = nullptr;
};

TEST_F(GridTest, CellGeometryAndMouseToCell) {
  grid->FixedCols = 0;
  // Cells leave out the line to their right and below.
  EXPECT_EQ(grid->CellRect(0, 0), TRect(0, 0, 69, 24));
  EXPECT_EQ(grid->CellRect(1, 1), TRect(70, 25, 366, 49));
  int c = 0, r = 0;
  grid->MouseToCell(70, 25, c, r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 1);
  grid->MouseToCell(69, 24, c, r);  // the line belongs to the cell before it
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 0);
  grid->ColWidths[2] = 60;
  grid->MouseToCell(440, 5, c, r);  // right of the last column
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(grid->ClientWidth, 456);  // the sunken border takes 2 pixels a side
}

TEST_F(GridTest, SelectCellCanRefuseAndClickStillFires) {
  std::vector<std::pair<int, int>> asked;
  int clicks = 0;
  grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
    asked.emplace_back(c, r);
    can = c != 2;
  };
  grid->OnClick = [&](TObject*) { ++clicks; };
  grid->Row = 3;
  EXPECT_EQ(grid->Row, 3);
  grid->Col = 2;  // refused
  EXPECT_EQ(grid->Col, 1);
  EXPECT_EQ(grid->Row, 3);
  grid->Col = 1;  // unchanged: nothing asked
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
  EXPECT_EQ(clicks, 2);

  // A click on a cell asks too; a refusal keeps the current cell.
  TRect r = grid->CellRect(2, 5);
  grid->DoMouseDown(mbLeft, TShiftState() << ssLeft, r.Left + 3, r.Top + 3);
  EXPECT_EQ(grid->Row, 3);
  r = grid->CellRect(1, 5);
  grid->DoMouseDown(mbLeft, TShiftState() << ssLeft, r.Left + 3, r.Top + 3);
  EXPECT_EQ(grid->Row, 5);
  EXPECT_EQ(grid->Col, 1);
}

TEST_F(GridTest, RowSelectAndScrollingKeepTheCurrentRowInView) {
  grid->Options = grid->Options.get() << goRowSelect;
  grid->RowCount = 40;
  int visible = grid->VisibleRowCount;
  // Both bars show (the columns are wider than the cells' room).
  EXPECT_EQ(visible, (240 - 4 - 17 - 25) / 25);
  int changes = 0;
  grid->OnTopLeftChanged = [&](TObject*) { ++changes; };
  grid->Row = 30;
  EXPECT_EQ(grid->Col, 1);
  EXPECT_EQ(grid->Selection, (TGridRect{1, 30, 2, 30}));
  EXPECT_GE(grid->TopRow, 30 - visible + 1);
  EXPECT_LE(grid->TopRow, 30);
  EXPECT_EQ(changes, 1);
  grid->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(grid->TopRow, 1);
  grid->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(grid->TopRow + visible, 40);
}

TEST_F(GridTest, ColumnsAsStringLists) {
  grid->Cells[0][3] = "x";
  grid->Cells[0][5] = "y";
  grid->Cols[0]->Text = "Time";
  EXPECT_EQ(grid->Cells[0][0], "Time");
  EXPECT_EQ(grid->Cells[0][3], "");
  EXPECT_EQ(grid->Cells[0][5], "");
  EXPECT_EQ(grid->Cols[0]->Count, 8);
  grid->Objects[2][4] = reinterpret_cast<TObject*>(intptr_t{17});
  EXPECT_EQ(reinterpret_cast<intptr_t>(grid->Objects[2][4].get()), 17);
  EXPECT_EQ(grid->Cells[9][9], "");  // read outside: empty
  EXPECT_THROW(grid->Cells[9][9] = "z", EInvalidGridOperation);
  EXPECT_THROW(grid->FixedRows = 8, EInvalidGridOperation);
}

TEST_F(GridTest, EditorUsesTheMaskAndReportsEveryChange) {
  grid->Options = grid->Options.get() << goEditing;
  grid->Cells[1][2] = " 59\xB0 12.345' N";
  std::vector<std::string> set;
  int maskAsked = 0;
  grid->OnGetEditMask = [&](TObject*, int c, int, std::string& mask) {
    ++maskAsked;
    if (c == 1) mask = "! 90\xB0 90.999' >L;1;#";
  };
  grid->OnSetEditText = [&](TObject*, int, int, const std::string& v) { set.push_back(v); };
  std::vector<char> pressed;
  grid->OnKeyPress = [&](TObject* s, char& k) {
    EXPECT_EQ(s, grid);
    pressed.push_back(k);
  };
  form->Show();
  grid->Row = 2;
  grid->SetFocus();
  // F2 shows the editor with the cell's text.
  grid->Perform(WM_KEYDOWN, VK_F2, 0);
  ASSERT_TRUE(grid->EditorMode);
  EXPECT_EQ(maskAsked, 1);
  EXPECT_TRUE(set.empty());
  // The first key replaces the selected text (blanks); typing fills the
  // editable positions stepping over the literals; a letter in a digit
  // position is refused; the hemisphere is upper-cased.
  HWND h = grid->Handle;
  for (char k : std::string("61x23456s")) win::SendMessage(h, WM_CHAR, static_cast<WPARAM>(k), 0);
  EXPECT_EQ(pressed, (std::vector<char>{'6', '1', 'x', '2', '3', '4', '5', '6', 's'}));
  ASSERT_EQ(set.size(), 8u);
  EXPECT_EQ(set.front(), " 6 \xB0   .   '  ");
  EXPECT_EQ(set.back(), " 61\xB0 23.456' S");
  EXPECT_EQ(grid->Cells[1][2], " 61\xB0 23.456' S");
  // Enter hides the editor; the text is reported once more.
  size_t before = set.size();
  grid->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(grid->EditorMode);
  EXPECT_EQ(set.size(), before + 1);
  // Esc gives the cell its text back.
  grid->Perform(WM_KEYDOWN, VK_F2, 0);
  win::SendMessage(h, WM_CHAR, '0', 0);
  EXPECT_EQ(grid->Cells[1][2], " 0 \xB0   .   '  ");
  grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(grid->EditorMode);
  EXPECT_EQ(grid->Cells[1][2], " 61\xB0 23.456' S");
}

// Pixels of a grid rendered through the form: the owner drawing of a data
// cell in its own colours with a one-pixel larger frame, over the default
// drawing of the header.
TEST_F(GridTest, OwnerDrawnCellPixelsInTheFormImage) {
  grid->FixedCols = 0;
  grid->Cells[0][0] = "Time";
  grid->Cells[1][2] = "Safety contour";
  grid->OnDrawCell = [&](TObject*, int c, int r, TRect rect, TGridDrawState st) {
    if (r == 0 || st.Contains(gdFixed)) return;
    TCanvas* cv = grid->Canvas;
    cv->Brush->Style = bsSolid;
    cv->Brush->Color = r == 2 ? clRed : clYellow;
    cv->Pen->Color = clGrayText;
    cv->Rectangle(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1);
    cv->Font->Color = clBlack;
    cv->TextOut(rect.Left + 2, rect.Top + 2, grid->Cells[c][r]);
  };
  form->Show();
  std::unique_ptr<TBitmap> img(form->GetFormImage());
  ASSERT_EQ(img->Width, 500);
  auto px = [&](int x, int y) { return ColorToRGB(img->Canvas->Pixels[x][y]); };
  // The grid's client area starts 2 pixels in; cell (1, 2) is 70..366 x 50..74.
  TRect cell = grid->CellRect(1, 2);
  int ox = 2, oy = 2;
  EXPECT_EQ(px(ox + cell.Left + 200, oy + cell.Top + 12), static_cast<COLORREF>(clRed));
  EXPECT_EQ(px(ox + cell.Left + 200, oy + cell.Top - 1), ColorToRGB(clGrayText));  // the frame over the line
  EXPECT_EQ(px(ox + grid->CellRect(1, 3).Left + 200, oy + grid->CellRect(1, 3).Top + 12),
            static_cast<COLORREF>(clYellow));
  // The header is the default drawing: fixed colour with its raised edge.
  EXPECT_EQ(px(ox + 40, oy + 20), ColorToRGB(clBtnFace));
  EXPECT_EQ(px(ox + 40, oy + 0), ColorToRGB(clBtnHighlight));
  // Text was written in black somewhere in the red cell.
  bool dark = false;
  for (int y = cell.Top + 2; y < cell.Bottom; ++y)
    for (int x = cell.Left + 2; x < cell.Left + 80; ++x)
      if (px(ox + x, oy + y) == 0) dark = true;
  EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace kovren::vcl
