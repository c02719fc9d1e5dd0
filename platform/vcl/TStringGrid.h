// Grids: TDrawGrid (cells drawn by OnDrawCell) and TStringGrid (a text and
// an object per cell), with the VCL grid's behaviour:
//
// - Geometry: fixed rows and columns stay put, the others scroll (TopRow,
//   LeftCol). A cell's rectangle leaves out the grid line to its right and
//   below (GridLineWidth). Client coordinates; MouseToCell gives -1 outside
//   the cells.
// - Drawing: with DefaultDrawing the cell is filled (FixedColor for fixed
//   cells, clHighlight for selected ones, else Color) and a string grid
//   writes the cell's text at (left + 2, top + 2); then OnDrawCell runs on
//   Canvas with the brush and font so prepared; fixed cells get a raised
//   edge and the focused cell a focus rectangle. Lines: clBlack between
//   fixed cells, clSilver between the others. Drawing outside the cell is
//   allowed (the canvas is not clipped to it).
// - Current cell: Col and Row, set by code, keys or mouse, go through
//   SelectCell (OnSelectCell can refuse); then OnClick fires (also when
//   refused, as in the VCL). With goRowSelect the whole row is selected.
// - Editing (goEditing): F2, Enter, a typed character or a click on the
//   current cell shows the cell editor, with the mask of OnGetEditMask and
//   the text of GetEditText (a string grid's cell, then OnGetEditText);
//   every change typed calls SetEditText (a string grid stores the cell,
//   then OnSetEditText), and so does hiding the editor. Keys typed in the
//   editor reach the grid's OnKeyDown, OnKeyPress and OnKeyUp first (Sender
//   is the grid); Enter hides the editor, Esc hides it and gives the cell
//   its text back; arrows up and down, page keys and Tab (goTabs) move to
//   another cell.
// - The mouse wheel, when OnMouseWheel... leave it unhandled, moves the
//   current row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TStrings.h"

namespace kovren::vcl {

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = Set<TGridOption>;
enum TGridDrawStateE { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Set<TGridDrawStateE>;

struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

class TDrawGrid : public TCustomControl {
 public:
  struct GridState;

 protected:
  std::unique_ptr<GridState> g_;  // first: the properties below use it

 public:
  explicit TDrawGrid(TComponent* AOwner);
  ~TDrawGrid() override;

  ComputedProperty<int> ColCount;
  ComputedProperty<int> RowCount;
  ComputedProperty<int> FixedCols;
  ComputedProperty<int> FixedRows;
  ComputedProperty<int> DefaultColWidth;   // setting it sets every column
  ComputedProperty<int> DefaultRowHeight;  // setting it sets every row
  IndexedRWProperty<int, int> ColWidths;
  IndexedRWProperty<int, int> RowHeights;
  ComputedProperty<int> GridLineWidth;
  ComputedProperty<TGridOptions> Options;
  ComputedProperty<TColor> FixedColor;
  ComputedProperty<bool> DefaultDrawing;
  ComputedProperty<TScrollStyle> ScrollBars;
  ComputedProperty<TBorderStyle> BorderStyle;
  ComputedProperty<int> Col;
  ComputedProperty<int> Row;
  ComputedProperty<int> TopRow;
  ComputedProperty<int> LeftCol;
  ComputedProperty<int> VisibleRowCount;  // read-only: whole rows shown below the fixed ones
  ComputedProperty<int> VisibleColCount;  // read-only
  ComputedProperty<TGridRect> Selection;
  ComputedProperty<bool> EditorMode;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;

  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  TGridCoord MouseCoord(int X, int Y) const;
  // Empty (all zero) for a cell not in view.
  TRect CellRect(int ACol, int ARow) const;
  void InvalidateCell(int ACol, int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCol(int ACol);
  void ShowEditor();
  void HideEditor();

  bool DoKeyDown(WORD& Key, TShiftState Shift) override;
  bool DoKeyPress(char& Key) override;
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseMove(TShiftState Shift, int X, int Y) override;
  void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DefaultHandler(TMessage& Message) override;
  void Resize() override;

 protected:
  void Paint() override;
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  virtual bool SelectCell(int ACol, int ARow);
  virtual std::string GetEditMask(int ACol, int ARow);
  virtual std::string GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const std::string& Value);
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  void FontChanged() override;
  void ColorChanged() override;

  // Moves the current cell through SelectCell, then fires OnClick.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  bool MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);

 private:
  friend struct GridState;
  void layout();
  void initialize();
  void updateScrollBars();
  void clampInView(int col, int row);
  void setTopLeft(int top, int left);
  void updateText();
  bool navigate(WORD key, TShiftState shift);
};

class TStringGrid : public TDrawGrid {
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  // Cells[ACol][ARow]; "" outside the grid when read, EInvalidGridOperation
  // "Grid index out of range" when written.
  class CellRef {
   public:
    CellRef(TStringGrid* g, int c, int r) : g_(g), c_(c), r_(r) {}
    operator std::string() const { return g_->getCell(c_, r_); }
    std::string get() const { return g_->getCell(c_, r_); }
    CellRef& operator=(const std::string& v) {
      g_->setCell(c_, r_, v);
      return *this;
    }
    CellRef& operator=(const char* v) { return *this = std::string(v); }
    CellRef& operator=(const CellRef& o) { return *this = o.get(); }
    friend bool operator==(const CellRef& a, const std::string& b) { return a.get() == b; }
    friend bool operator==(const CellRef& a, const char* b) { return a.get() == b; }

   private:
    TStringGrid* g_;
    int c_, r_;
  };
  class ObjectRef {
   public:
    ObjectRef(TStringGrid* g, int c, int r) : g_(g), c_(c), r_(r) {}
    operator TObject*() const { return g_->getObject(c_, r_); }
    TObject* get() const { return g_->getObject(c_, r_); }
    ObjectRef& operator=(TObject* v) {
      g_->setObject(c_, r_, v);
      return *this;
    }

   private:
    TStringGrid* g_;
    int c_, r_;
  };
  template <class Ref>
  class Column {
   public:
    Column(TStringGrid* g, int c) : g_(g), c_(c) {}
    Ref operator[](int r) const { return Ref(g_, c_, r); }

   private:
    TStringGrid* g_;
    int c_;
  };
  template <class Ref>
  class Table {
   public:
    explicit Table(TStringGrid* g) : g_(g) {}
    Column<Ref> operator[](int c) const { return Column<Ref>(g_, c); }

   private:
    TStringGrid* g_;
  };

  Table<CellRef> Cells{this};
  Table<ObjectRef> Objects{this};
  // A column or row as a string list: Count is RowCount (ColCount); Clear
  // empties its cells; Add fills the first empty cell; Text = "x" empties
  // the column and writes "x" into its first cell.
  IndexedProperty<TStrings*, int> Cols;
  IndexedProperty<TStrings*, int> Rows;

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;

 private:
  friend class CellRef;
  friend class ObjectRef;
  friend class GridStrings;
  std::string getCell(int c, int r) const;
  void setCell(int c, int r, const std::string& v);
  TObject* getObject(int c, int r) const;
  void setObject(int c, int r, TObject* o);
  struct Cell {
    std::string text;
    TObject* obj = nullptr;
  };
  std::vector<std::vector<Cell>> cells_;  // [row][col]
  std::vector<std::unique_ptr<TStrings>> colLists_, rowLists_;
};

}  // namespace kovren::vcl
