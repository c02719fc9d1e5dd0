#include "platform/vcl/TStringGrid.h"

#include <QApplication>
#include <QFrame>
#include <QScrollBar>

#include <algorithm>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/MaskLineEdit_p.h"

namespace kovren::vcl {

namespace {

struct Span {
  int index;
  int start;
  int end;  // exclusive; the grid line follows
};

int ScrollBarExtent() { return 17; }

}  // namespace

struct TDrawGrid::GridState {
  int colCount = 5, rowCount = 5, fixedCols = 1, fixedRows = 1;
  int defColWidth = 64, defRowHeight = 24, lineWidth = 1;
  std::vector<int> colWidths = std::vector<int>(5, 64);
  std::vector<int> rowHeights = std::vector<int>(5, 24);
  TGridOptions options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                        << goRangeSelect;
  TColor fixedColor = clBtnFace;
  bool defaultDrawing = true;
  TScrollStyle scrollBars = ssBoth;
  TBorderStyle border = bsSingle;
  TGridCoord current{1, 1};
  TGridCoord anchor{1, 1};
  int topRow = 1, leftCol = 1;
  QFrame* frame = nullptr;
  QScrollBar* vbar = nullptr;
  QScrollBar* hbar = nullptr;
  MaskLineEdit* editor = nullptr;
  bool editing = false;
  int editCol = -1, editRow = -1;
  std::string editOriginal;
  bool filling = false;
  bool scrolling = false;
  enum Drag { None, Select, ColSize, RowSize } drag = None;
  int dragIndex = -1, dragStart = 0, dragOrig = 0;

  int colW(int c) const { return c >= 0 && c < colCount ? colWidths[static_cast<size_t>(c)] : 0; }
  int rowH(int r) const { return r >= 0 && r < rowCount ? rowHeights[static_cast<size_t>(r)] : 0; }

  // The columns (rows) in view: the fixed ones, then from `first`, while
  // they start inside `extent`.
  std::vector<Span> spans(int count, int fixed, int first, int extent, bool rowsKind) const {
    std::vector<Span> v;
    int x = 0;
    auto add = [&](int i) {
      int w = rowsKind ? rowH(i) : colW(i);
      if (w < 0) return;
      v.push_back(Span{i, x, x + w});
      x += w + lineWidth;
    };
    for (int i = 0; i < fixed && i < count; ++i) add(i);
    for (int i = std::max(first, fixed); i < count && x < extent; ++i) add(i);
    return v;
  }
};

// --- construction ------------------------------------------------------------------------

TDrawGrid::TDrawGrid(TComponent* AOwner)
    : TCustomControl(AOwner),
      g_(std::make_unique<GridState>()),
      ColCount([this] { return g_->colCount; },
               [this](const int& v) {
                 if (v == g_->colCount) return;
                 if (v <= g_->fixedCols) throw EInvalidGridOperation("Fixed column count must be less than column count");
                 int old = g_->colCount;
                 g_->colCount = v;
                 g_->colWidths.resize(static_cast<size_t>(v), g_->defColWidth);
                 if (g_->current.X >= v) g_->current.X = v - 1;
                 if (g_->anchor.X >= v) g_->anchor.X = v - 1;
                 if (g_->leftCol >= v) g_->leftCol = g_->fixedCols;
                 if (g_->editing && g_->editCol >= v) HideEditor();
                 SizeChanged(old, g_->rowCount);
                 layout();
                 Invalidate();
               }),
      RowCount([this] { return g_->rowCount; },
               [this](const int& v) {
                 if (v == g_->rowCount) return;
                 if (v <= g_->fixedRows) throw EInvalidGridOperation("Fixed row count must be less than row count");
                 int old = g_->rowCount;
                 g_->rowCount = v;
                 g_->rowHeights.resize(static_cast<size_t>(v), g_->defRowHeight);
                 if (g_->current.Y >= v) g_->current.Y = v - 1;
                 if (g_->anchor.Y >= v) g_->anchor.Y = v - 1;
                 if (g_->editing && g_->editRow >= v) HideEditor();
                 SizeChanged(g_->colCount, old);
                 layout();
                 setTopLeft(g_->topRow, g_->leftCol);
                 Invalidate();
               }),
      FixedCols([this] { return g_->fixedCols; },
                [this](const int& v) {
                  if (v < 0 || v >= g_->colCount)
                    throw EInvalidGridOperation("Fixed column count must be less than column count");
                  g_->fixedCols = v;
                  initialize();
                }),
      FixedRows([this] { return g_->fixedRows; },
                [this](const int& v) {
                  if (v < 0 || v >= g_->rowCount)
                    throw EInvalidGridOperation("Fixed row count must be less than row count");
                  g_->fixedRows = v;
                  initialize();
                }),
      DefaultColWidth([this] { return g_->defColWidth; },
                      [this](const int& v) {
                        g_->defColWidth = v;
                        std::fill(g_->colWidths.begin(), g_->colWidths.end(), v);
                        layout();
                        Invalidate();
                      }),
      DefaultRowHeight([this] { return g_->defRowHeight; },
                       [this](const int& v) {
                         g_->defRowHeight = v;
                         std::fill(g_->rowHeights.begin(), g_->rowHeights.end(), v);
                         layout();
                         Invalidate();
                       }),
      ColWidths(
          [this](int i) {
            if (i < 0 || i >= g_->colCount) throw EInvalidGridOperation("Grid index out of range");
            return g_->colW(i);
          },
          [this](int i, const int& v) {
            if (i < 0 || i >= g_->colCount) throw EInvalidGridOperation("Grid index out of range");
            g_->colWidths[static_cast<size_t>(i)] = v;
            layout();
            Invalidate();
          }),
      RowHeights(
          [this](int i) {
            if (i < 0 || i >= g_->rowCount) throw EInvalidGridOperation("Grid index out of range");
            return g_->rowH(i);
          },
          [this](int i, const int& v) {
            if (i < 0 || i >= g_->rowCount) throw EInvalidGridOperation("Grid index out of range");
            g_->rowHeights[static_cast<size_t>(i)] = v;
            layout();
            Invalidate();
          }),
      GridLineWidth([this] { return g_->lineWidth; },
                    [this](const int& v) {
                      g_->lineWidth = std::max(0, v);
                      layout();
                      Invalidate();
                    }),
      Options([this] { return g_->options; },
              [this](const TGridOptions& v) {
                g_->options = v;
                d_->wantsTab = v.Contains(goTabs);
                if (!v.Contains(goEditing)) HideEditor();
                if (v.Contains(goRowSelect)) {
                  g_->current.X = g_->fixedCols;
                  g_->anchor.X = g_->colCount - 1;
                }
                Invalidate();
              }),
      FixedColor([this] { return g_->fixedColor; },
                 [this](const TColor& v) {
                   g_->fixedColor = v;
                   Invalidate();
                 }),
      DefaultDrawing([this] { return g_->defaultDrawing; },
                     [this](const bool& v) {
                       g_->defaultDrawing = v;
                       Invalidate();
                     }),
      ScrollBars([this] { return g_->scrollBars; },
                 [this](const TScrollStyle& v) {
                   g_->scrollBars = v;
                   layout();
                 }),
      BorderStyle([this] { return g_->border; },
                  [this](const TBorderStyle& v) {
                    g_->border = v;
                    g_->frame->setFrameStyle(v == bsNone ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
                    layout();
                  }),
      Col([this] { return g_->current.X; },
          [this](const int& v) {
            if (v != g_->current.X) FocusCell(v, g_->current.Y, true);
          }),
      Row([this] { return g_->current.Y; },
          [this](const int& v) {
            if (v != g_->current.Y) FocusCell(g_->current.X, v, true);
          }),
      TopRow([this] { return g_->topRow; }, [this](const int& v) { setTopLeft(v, g_->leftCol); }),
      LeftCol([this] { return g_->leftCol; }, [this](const int& v) { setTopLeft(g_->topRow, v); }),
      VisibleRowCount([this] {
        int h = ClientHeight, n = 0;
        for (const Span& s : g_->spans(g_->rowCount, g_->fixedRows, g_->topRow, h, true))
          if (s.index >= g_->fixedRows && s.end <= h) ++n;
        return n;
      }),
      VisibleColCount([this] {
        int w = ClientWidth, n = 0;
        for (const Span& s : g_->spans(g_->colCount, g_->fixedCols, g_->leftCol, w, false))
          if (s.index >= g_->fixedCols && s.end <= w) ++n;
        return n;
      }),
      Selection(
          [this] {
            TGridRect r;
            r.Left = std::min(g_->current.X, g_->anchor.X);
            r.Right = std::max(g_->current.X, g_->anchor.X);
            r.Top = std::min(g_->current.Y, g_->anchor.Y);
            r.Bottom = std::max(g_->current.Y, g_->anchor.Y);
            if (g_->options.Contains(goRowSelect)) {
              r.Left = g_->fixedCols;
              r.Right = g_->colCount - 1;
            }
            return r;
          },
          [this](const TGridRect& r) {
            if (MoveCurrent(r.Left, r.Top, true, true)) {
              g_->anchor = TGridCoord{r.Right, r.Bottom};
              Invalidate();
            }
          }),
      EditorMode([this] { return g_->editing; },
                 [this](const bool& v) {
                   if (v)
                     ShowEditor();
                   else
                     HideEditor();
                 }) {
  d_->color = clWindow;
  d_->wantsArrows = true;
  d_->width = 320;
  d_->height = 120;
  // The cell area (the control's own widget, drawn through the canvas) sits
  // in a sunken frame beside its scroll bars.
  auto* frame = new QFrame();
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(2);
  g_->frame = frame;
  QWidget* cells = d_->widget;
  cells->setParent(frame);
  g_->vbar = new QScrollBar(Qt::Vertical, frame);
  g_->hbar = new QScrollBar(Qt::Horizontal, frame);
  g_->vbar->hide();
  g_->hbar->hide();
  g_->editor = new MaskLineEdit(cells);
  g_->editor->setFrame(false);
  g_->editor->hide();
  g_->editor->setProperty("kovrenKeysOnly", true);
  // The widget was attached to the control by TCustomControl; the frame is
  // what the parent holds now.
  d_->outer = frame;
  frame->setProperty("kovrenControl", QVariant::fromValue(static_cast<void*>(this)));
  d_->addFiltered(frame);
  d_->addFiltered(g_->editor);
  d_->extraEvents = [this](QObject* o, QEvent* e) {
    if (o == g_->frame && e->type() == QEvent::Resize) layout();
    return false;
  };
  QObject::connect(g_->vbar, &QScrollBar::valueChanged, frame, d_->guard([this](int v) {
                     if (!g_->scrolling) setTopLeft(v, g_->leftCol);
                   }));
  QObject::connect(g_->hbar, &QScrollBar::valueChanged, frame, d_->guard([this](int v) {
                     if (!g_->scrolling) setTopLeft(g_->topRow, v);
                   }));
  QObject::connect(g_->editor, &QLineEdit::textChanged, g_->editor, d_->guard([this] {
                     if (!g_->filling && g_->editing) updateText();
                   }));
  cells->show();
  d_->applyGeometry();
  d_->applyVisible();
  d_->keyTarget = [this]() -> QWidget* { return g_->editing ? g_->editor : nullptr; };
  layout();
}

TDrawGrid::~TDrawGrid() {
  d_->destroying = true;
  d_->extraEvents = nullptr;
}

// --- geometry ----------------------------------------------------------------------------

void TDrawGrid::layout() {
  QFrame* f = g_->frame;
  if (!f || !d_->widget) return;
  int b = g_->border == bsNone ? 0 : 2;
  int W = std::max(0, f->width() - 2 * b), H = std::max(0, f->height() - 2 * b);
  bool wantV = g_->scrollBars == ssVertical || g_->scrollBars == ssBoth;
  bool wantH = g_->scrollBars == ssHorizontal || g_->scrollBars == ssBoth;
  // Whether everything fits decides the bars; a bar takes room from the
  // other direction, so decide twice.
  auto fitsRows = [&](int h) {
    int y = 0;
    for (int r = 0; r < g_->rowCount; ++r) y += g_->rowH(r) + g_->lineWidth;
    return y - g_->lineWidth <= h;
  };
  auto fitsCols = [&](int w) {
    int x = 0;
    for (int c = 0; c < g_->colCount; ++c) x += g_->colW(c) + g_->lineWidth;
    return x - g_->lineWidth <= w;
  };
  bool v = false, h = false;
  for (int pass = 0; pass < 2; ++pass) {
    v = wantV && !fitsRows(H - (h ? ScrollBarExtent() : 0));
    h = wantH && !fitsCols(W - (v ? ScrollBarExtent() : 0));
  }
  int cw = std::max(0, W - (v ? ScrollBarExtent() : 0));
  int ch = std::max(0, H - (h ? ScrollBarExtent() : 0));
  d_->widget->setGeometry(b, b, cw, ch);
  g_->vbar->setVisible(v);
  g_->hbar->setVisible(h);
  if (v) g_->vbar->setGeometry(b + cw, b, ScrollBarExtent(), ch);
  if (h) g_->hbar->setGeometry(b, b + ch, cw, ScrollBarExtent());
  d_->invalid = true;
  updateScrollBars();
  d_->widget->update();
}

void TDrawGrid::initialize() {
  // As the VCL: the first scrolling cell becomes the top-left and current
  // cell.
  HideEditor();
  g_->leftCol = g_->fixedCols;
  g_->topRow = g_->fixedRows;
  g_->current = TGridCoord{g_->fixedCols, g_->fixedRows};
  g_->anchor = g_->current;
  if (g_->options.Contains(goRowSelect)) g_->anchor.X = g_->colCount - 1;
  layout();
  Invalidate();
}

void TDrawGrid::updateScrollBars() {
  if (!g_->vbar) return;
  int ch = d_->widget ? d_->widget->height() : 0, cw = d_->widget ? d_->widget->width() : 0;
  // The last top row that still shows the last row whole.
  auto lastFirst = [&](int count, int fixed, int extent, bool rowsKind) {
    int used = 0;
    for (int i = 0; i < fixed && i < count; ++i) used += (rowsKind ? g_->rowH(i) : g_->colW(i)) + g_->lineWidth;
    int avail = extent - used;
    int first = count, sum = 0;
    while (first > fixed) {
      int w = (rowsKind ? g_->rowH(first - 1) : g_->colW(first - 1)) + g_->lineWidth;
      if (sum + w - g_->lineWidth > avail) break;
      sum += w;
      --first;
    }
    return std::max(fixed, std::min(first, count - 1));
  };
  int maxTop = lastFirst(g_->rowCount, g_->fixedRows, ch, true);
  int maxLeft = lastFirst(g_->colCount, g_->fixedCols, cw, false);
  g_->scrolling = true;
  g_->vbar->setRange(g_->fixedRows, std::max(g_->fixedRows, maxTop));
  g_->vbar->setPageStep(std::max(1, VisibleRowCount.get()));
  g_->vbar->setValue(g_->topRow);
  g_->hbar->setRange(g_->fixedCols, std::max(g_->fixedCols, maxLeft));
  g_->hbar->setPageStep(std::max(1, VisibleColCount.get()));
  g_->hbar->setValue(g_->leftCol);
  g_->scrolling = false;
}

void TDrawGrid::setTopLeft(int top, int left) {
  top = std::clamp(top, g_->fixedRows, std::max(g_->fixedRows, g_->rowCount - 1));
  left = std::clamp(left, g_->fixedCols, std::max(g_->fixedCols, g_->colCount - 1));
  if (top == g_->topRow && left == g_->leftCol) return;
  g_->topRow = top;
  g_->leftCol = left;
  updateScrollBars();
  if (g_->editing) {
    TRect r = CellRect(g_->editCol, g_->editRow);
    if (r.Width() > 0)
      g_->editor->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    else
      g_->editor->hide();
  }
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TDrawGrid::clampInView(int col, int row) {
  int top = g_->topRow, left = g_->leftCol;
  if (row >= g_->fixedRows) {
    if (row < top) {
      top = row;
    } else {
      // Move down until the row shows whole.
      int h = ClientHeight;
      for (;;) {
        auto rows = g_->spans(g_->rowCount, g_->fixedRows, top, h, true);
        auto it = std::find_if(rows.begin(), rows.end(), [row](const Span& s) { return s.index == row; });
        if ((it != rows.end() && it->end <= h) || top >= row) break;
        ++top;
      }
    }
  }
  if (col >= g_->fixedCols && !g_->options.Contains(goRowSelect)) {
    if (col < left) {
      left = col;
    } else {
      int w = ClientWidth;
      for (;;) {
        auto cols = g_->spans(g_->colCount, g_->fixedCols, left, w, false);
        auto it = std::find_if(cols.begin(), cols.end(), [col](const Span& s) { return s.index == col; });
        if ((it != cols.end() && it->end <= w) || left >= col) break;
        ++left;
      }
    }
  }
  setTopLeft(top, left);
}

TRect TDrawGrid::CellRect(int ACol, int ARow) const {
  int w = d_->widget ? d_->widget->width() : d_->width;
  int h = d_->widget ? d_->widget->height() : d_->height;
  auto cols = g_->spans(g_->colCount, g_->fixedCols, g_->leftCol, w, false);
  auto rows = g_->spans(g_->rowCount, g_->fixedRows, g_->topRow, h, true);
  auto c = std::find_if(cols.begin(), cols.end(), [ACol](const Span& s) { return s.index == ACol; });
  auto r = std::find_if(rows.begin(), rows.end(), [ARow](const Span& s) { return s.index == ARow; });
  if (c == cols.end() || r == rows.end()) return TRect();
  return TRect(c->start, r->start, c->end, r->end);
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

TGridCoord TDrawGrid::MouseCoord(int X, int Y) const {
  TGridCoord out{-1, -1};
  int w = d_->widget ? d_->widget->width() : d_->width;
  int h = d_->widget ? d_->widget->height() : d_->height;
  if (X < 0 || Y < 0 || X >= w || Y >= h) return out;
  // A grid line belongs to the cell before it.
  for (const Span& s : g_->spans(g_->colCount, g_->fixedCols, g_->leftCol, w, false))
    if (X >= s.start && X < s.end + g_->lineWidth) out.X = s.index;
  for (const Span& s : g_->spans(g_->rowCount, g_->fixedRows, g_->topRow, h, true))
    if (Y >= s.start && Y < s.end + g_->lineWidth) out.Y = s.index;
  if (out.X < 0 || out.Y < 0) return TGridCoord{-1, -1};
  return out;
}

void TDrawGrid::InvalidateCell(int, int) { Invalidate(); }
void TDrawGrid::InvalidateRow(int) { Invalidate(); }
void TDrawGrid::InvalidateCol(int) { Invalidate(); }

void TDrawGrid::Resize() {
  layout();
  TCustomControl::Resize();
}

void TDrawGrid::FontChanged() {
  TCustomControl::FontChanged();
  if (g_->editor) g_->editor->setFont(QtFontOf(*font_));
}

void TDrawGrid::ColorChanged() {
  TCustomControl::ColorChanged();
  Invalidate();
}

// --- painting ------------------------------------------------------------------------------

void TDrawGrid::Paint() {
  TCanvas* c = Canvas;
  const int W = ClientWidth, H = ClientHeight, lw = g_->lineWidth;
  const TGridOptions& o = g_->options;
  auto cols = g_->spans(g_->colCount, g_->fixedCols, g_->leftCol, W, false);
  auto rows = g_->spans(g_->rowCount, g_->fixedRows, g_->topRow, H, true);
  int fixedRowsEnd = 0, fixedColsEnd = 0;
  for (const Span& s : rows)
    if (s.index < g_->fixedRows) fixedRowsEnd = s.end + lw;
  for (const Span& s : cols)
    if (s.index < g_->fixedCols) fixedColsEnd = s.end + lw;
  int gridRight = cols.empty() ? 0 : std::min(W, cols.back().end + lw);
  int gridBottom = rows.empty() ? 0 : std::min(H, rows.back().end + lw);
  c->Brush->Style = bsSolid;
  c->Pen->Style = psSolid;
  c->Pen->Mode = pmCopy;

  // Grid lines: black between fixed cells, silver between the others.
  auto lineColor = [&](bool fixed, bool vertical) -> TColor {
    if (fixed) return o.Contains(vertical ? goFixedVertLine : goFixedHorzLine) ? clBlack : g_->fixedColor;
    return o.Contains(vertical ? goVertLine : goHorzLine) ? clSilver : d_->color;
  };
  if (lw > 0) {
    for (const Span& col : cols) {
      bool fixedCol = col.index < g_->fixedCols;
      c->Brush->Color = lineColor(true, true);
      c->FillRect(TRect(col.end, 0, col.end + lw, std::min(fixedRowsEnd, gridBottom)));
      c->Brush->Color = lineColor(fixedCol, true);
      c->FillRect(TRect(col.end, fixedRowsEnd, col.end + lw, gridBottom));
    }
    for (const Span& row : rows) {
      bool fixedRow = row.index < g_->fixedRows;
      c->Brush->Color = lineColor(true, false);
      c->FillRect(TRect(0, row.end, std::min(fixedColsEnd, gridRight), row.end + lw));
      c->Brush->Color = lineColor(fixedRow, false);
      c->FillRect(TRect(fixedColsEnd, row.end, gridRight, row.end + lw));
    }
  }

  TGridRect sel = Selection;
  bool focused = Focused() || (g_->editing && g_->editor->hasFocus());
  for (const Span& row : rows) {
    for (const Span& col : cols) {
      TRect r(col.start, row.start, col.end, row.end);
      bool fixed = col.index < g_->fixedCols || row.index < g_->fixedRows;
      TGridDrawState st;
      if (fixed) st << gdFixed;
      bool isCurrent = col.index == g_->current.X && row.index == g_->current.Y;
      if (!fixed && col.index >= sel.Left && col.index <= sel.Right && row.index >= sel.Top && row.index <= sel.Bottom)
        st << gdSelected;
      if (isCurrent && focused) st << gdFocused;
      if (g_->defaultDrawing) {
        c->Font->Assign(font_.get());
        c->Brush->Style = bsSolid;
        if (fixed) {
          c->Brush->Color = g_->fixedColor;
        } else if (st.Contains(gdSelected) &&
                   (!st.Contains(gdFocused) || o.Contains(goDrawFocusSelected) || o.Contains(goRowSelect))) {
          c->Brush->Color = clHighlight;
          c->Font->Color = clHighlightText;
        } else {
          c->Brush->Color = d_->color;
        }
        c->FillRect(r);
      }
      DrawCell(col.index, row.index, r, st);
      if (g_->defaultDrawing && fixed && r.Width() > 1 && r.Height() > 1) {
        // The raised inner edge of fixed cells.
        c->Pen->Width = 1;
        c->Pen->Style = psSolid;
        c->Pen->Color = clBtnHighlight;
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right - 1, r.Top);
        c->Pen->Color = clBtnShadow;
        c->MoveTo(r.Right - 1, r.Top);
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left - 1, r.Bottom - 1);
      }
      if (g_->defaultDrawing && st.Contains(gdFocused) && !g_->editing && !o.Contains(goRowSelect)) {
        c->Brush->Color = d_->color;
        c->DrawFocusRect(r);
      }
    }
  }
}

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// --- current cell --------------------------------------------------------------------------

bool TDrawGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

bool TDrawGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= g_->colCount || ARow >= g_->rowCount)
    throw EInvalidGridOperation("Grid index out of range");
  if (!SelectCell(ACol, ARow)) return false;
  g_->current = TGridCoord{ACol, ARow};
  if (!g_->options.Contains(goAlwaysShowEditor)) HideEditor();
  if (MoveAnchor || !g_->options.Contains(goRangeSelect)) {
    g_->anchor = g_->current;
    if (g_->options.Contains(goRowSelect)) g_->anchor.X = g_->colCount - 1;
  }
  if (g_->options.Contains(goRowSelect)) g_->current.X = g_->fixedCols;
  if (Show) clampInView(g_->current.X, g_->current.Y);
  Invalidate();
  return true;
}

void TDrawGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  MoveCurrent(ACol, ARow, MoveAnchor, true);
  if (g_->options.Contains(goAlwaysShowEditor) && g_->options.Contains(goEditing)) ShowEditor();
  Click();
}

// --- editing ----------------------------------------------------------------------------------

std::string TDrawGrid::GetEditMask(int ACol, int ARow) {
  std::string mask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}

std::string TDrawGrid::GetEditText(int ACol, int ARow) {
  std::string text;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, text);
  return text;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TDrawGrid::ShowEditor() {
  if (!g_->options.Contains(goEditing) || g_->options.Contains(goRowSelect)) return;
  int col = g_->current.X, row = g_->current.Y;
  if (col < g_->fixedCols || row < g_->fixedRows) return;
  if (g_->editing && g_->editCol == col && g_->editRow == row) return;
  HideEditor();
  clampInView(col, row);
  std::string mask = GetEditMask(col, row);
  std::string text = GetEditText(col, row);
  MaskLineEdit* e = g_->editor;
  g_->filling = true;
  e->setMask("");
  e->setText(QString());
  e->setMask(mask);
  e->setEditText(e->masked() ? e->mask().FormatValue(text) : text);
  g_->filling = false;
  g_->editOriginal = text;
  g_->editCol = col;
  g_->editRow = row;
  g_->editing = true;
  TRect r = CellRect(col, row);
  e->setFont(QtFontOf(*font_));
  e->setGeometry(r.Left, r.Top, r.Width(), r.Height());
  e->show();
  e->setFocus(Qt::OtherFocusReason);
  e->selectAll();
  Invalidate();
}

void TDrawGrid::updateText() {
  if (!g_->editing) return;
  MaskLineEdit* e = g_->editor;
  std::string t = e->masked() ? e->mask().TextOf(e->editText()) : e->editText();
  SetEditText(g_->editCol, g_->editRow, t);
}

void TDrawGrid::HideEditor() {
  if (!g_->editing) return;
  bool hadFocus = g_->editor->hasFocus();
  updateText();
  g_->editing = false;
  g_->editCol = g_->editRow = -1;
  g_->editor->hide();
  if (hadFocus && d_->widget) d_->widget->setFocus(Qt::OtherFocusReason);
  Invalidate();
}

// --- keys and mouse ---------------------------------------------------------------------------

bool TDrawGrid::navigate(WORD key, TShiftState shift) {
  int c = g_->current.X, r = g_->current.Y;
  const int fc = g_->fixedCols, fr = g_->fixedRows, cc = g_->colCount, rc = g_->rowCount;
  int page = std::max(1, VisibleRowCount.get());
  bool rowSelect = g_->options.Contains(goRowSelect);
  switch (key) {
    case VK_UP: r = std::max(fr, r - 1); break;
    case VK_DOWN: r = std::min(rc - 1, r + 1); break;
    case VK_PRIOR: r = std::max(fr, r - page); break;
    case VK_NEXT: r = std::min(rc - 1, r + page); break;
    case VK_LEFT:
      if (rowSelect) {
        setTopLeft(g_->topRow, g_->leftCol - 1);
        return true;
      }
      c = std::max(fc, c - 1);
      break;
    case VK_RIGHT:
      if (rowSelect) {
        setTopLeft(g_->topRow, g_->leftCol + 1);
        return true;
      }
      c = std::min(cc - 1, c + 1);
      break;
    case VK_HOME:
      if (shift.Contains(ssCtrl) || rowSelect) r = fr;
      else c = fc;
      break;
    case VK_END:
      if (shift.Contains(ssCtrl) || rowSelect) r = rc - 1;
      else c = cc - 1;
      break;
    case VK_TAB:
      if (shift.Contains(ssShift)) {
        if (c > fc) --c;
        else if (r > fr) {
          --r;
          c = cc - 1;
        }
      } else {
        if (c < cc - 1) ++c;
        else if (r < rc - 1) {
          ++r;
          c = fc;
        }
      }
      break;
    default:
      return false;
  }
  bool range = shift.Contains(ssShift) && g_->options.Contains(goRangeSelect) && key != VK_TAB;
  if (range) {
    if (SelectCell(c, r)) {
      g_->current = TGridCoord{c, r};
      clampInView(c, r);
      Invalidate();
    }
    Click();
  } else if (c != g_->current.X || r != g_->current.Y) {
    FocusCell(c, r, true);
  }
  return true;
}

bool TDrawGrid::DoKeyDown(WORD& Key, TShiftState Shift) {
  if (TCustomControl::DoKeyDown(Key, Shift)) return true;
  bool inEditor = g_->editing && g_->editor->hasFocus();
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return navigate(Key, Shift);
    case VK_LEFT:
    case VK_HOME:
      if (inEditor && (g_->editor->cursorPosition() > 0 || g_->editor->hasSelectedText())) return false;
      return navigate(Key, Shift);
    case VK_RIGHT:
    case VK_END:
      if (inEditor && (g_->editor->cursorPosition() < g_->editor->text().size() || g_->editor->hasSelectedText()))
        return false;
      return navigate(Key, Shift);
    case VK_TAB:
      if (!g_->options.Contains(goTabs)) return false;
      return navigate(Key, Shift);
    case VK_ESCAPE:
      if (!g_->editing) return false;
      // Back to the text the cell had.
      g_->editor->setEditText(g_->editor->masked() ? g_->editor->mask().FormatValue(g_->editOriginal)
                                                   : g_->editOriginal);
      HideEditor();
      return true;
    case VK_F2:
      if (!g_->options.Contains(goEditing)) return false;
      ShowEditor();
      return true;
    default:
      return false;
  }
}

bool TDrawGrid::DoKeyPress(char& Key) {
  if (TCustomControl::DoKeyPress(Key)) return true;
  if (Key == '\r' && !g_->options.Contains(goAlwaysShowEditor)) {
    if (g_->editing)
      HideEditor();
    else
      ShowEditor();
    return true;
  }
  if (!g_->editing && g_->options.Contains(goEditing) && static_cast<unsigned char>(Key) >= 32) {
    ShowEditor();
    if (g_->editing) g_->editor->typeChar(Key);
    return true;
  }
  return false;
}

void TDrawGrid::DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  g_->drag = GridState::None;
  if (CanFocus() && !(g_->editing && g_->editor->hasFocus())) SetFocus();
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    TGridCoord hit = MouseCoord(X, Y);
    // Column and row sizing on the lines of the fixed cells.
    if (hit.Y >= 0 && hit.Y < g_->fixedRows && g_->options.Contains(goColSizing)) {
      for (const Span& s : g_->spans(g_->colCount, g_->fixedCols, g_->leftCol, ClientWidth, false))
        if (std::abs(X - (s.end + g_->lineWidth / 2)) <= 2) {
          g_->drag = GridState::ColSize;
          g_->dragIndex = s.index;
          g_->dragStart = X;
          g_->dragOrig = g_->colW(s.index);
        }
    }
    if (g_->drag == GridState::None && hit.X >= 0 && hit.X < g_->fixedCols && g_->options.Contains(goRowSizing)) {
      for (const Span& s : g_->spans(g_->rowCount, g_->fixedRows, g_->topRow, ClientHeight, true))
        if (std::abs(Y - (s.end + g_->lineWidth / 2)) <= 2) {
          g_->drag = GridState::RowSize;
          g_->dragIndex = s.index;
          g_->dragStart = Y;
          g_->dragOrig = g_->rowH(s.index);
        }
    }
    if (g_->drag == GridState::None && hit.X >= g_->fixedCols && hit.Y >= g_->fixedRows) {
      bool sameCell = hit == g_->current ||
                      (g_->options.Contains(goRowSelect) && hit.Y == g_->current.Y);
      if (sameCell && g_->options.Contains(goEditing) && !g_->editing) {
        ShowEditor();
      } else if (!sameCell || !g_->editing) {
        if (Shift.Contains(ssShift) && g_->options.Contains(goRangeSelect)) {
          if (SelectCell(hit.X, hit.Y)) {
            g_->current = hit;
            Invalidate();
          }
        } else {
          MoveCurrent(hit.X, hit.Y, true, true);
        }
      }
      g_->drag = GridState::Select;
    }
  }
  TCustomControl::DoMouseDown(Button, Shift, X, Y);
}

void TDrawGrid::DoMouseMove(TShiftState Shift, int X, int Y) {
  switch (g_->drag) {
    case GridState::ColSize:
      ColWidths[g_->dragIndex] = std::max(0, g_->dragOrig + X - g_->dragStart);
      break;
    case GridState::RowSize:
      RowHeights[g_->dragIndex] = std::max(0, g_->dragOrig + Y - g_->dragStart);
      break;
    case GridState::Select:
      if (g_->options.Contains(goRangeSelect) && Shift.Contains(ssLeft)) {
        TGridCoord hit = MouseCoord(X, Y);
        if (hit.X >= g_->fixedCols && hit.Y >= g_->fixedRows && !(hit == g_->current) && SelectCell(hit.X, hit.Y)) {
          g_->current = hit;
          if (g_->options.Contains(goRowSelect)) g_->current.X = g_->fixedCols;
          Invalidate();
        }
      }
      break;
    default:
      break;
  }
  TCustomControl::DoMouseMove(Shift, X, Y);
}

void TDrawGrid::DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  g_->drag = GridState::None;
  TCustomControl::DoMouseUp(Button, Shift, X, Y);
}

void TDrawGrid::DblClick() {
  if (g_->options.Contains(goEditing)) ShowEditor();
  TCustomControl::DblClick();
}

bool TDrawGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int r = g_->current.Y + (WheelDelta < 0 ? 1 : -1);
  if (r >= g_->fixedRows && r < g_->rowCount) Row = r;
  return true;
}

void TDrawGrid::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
    bool v = Message.Msg == WM_VSCROLL;
    int pos = v ? g_->topRow : g_->leftCol;
    int page = std::max(1, v ? VisibleRowCount.get() : VisibleColCount.get());
    int lo = v ? g_->fixedRows : g_->fixedCols, hi = v ? g_->rowCount - 1 : g_->colCount - 1;
    switch (Message.WParam & 0xFFFF) {
      case SB_LINEUP: --pos; break;
      case SB_LINEDOWN: ++pos; break;
      case SB_PAGEUP: pos -= page; break;
      case SB_PAGEDOWN: pos += page; break;
      case SB_TOP: pos = lo; break;
      case SB_BOTTOM: pos = hi; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: pos = static_cast<int>(Message.WParam >> 16); break;
      default: break;
    }
    // The bar's own limit keeps the last row at the bottom.
    QScrollBar* bar = v ? g_->vbar : g_->hbar;
    pos = std::clamp(pos, lo, std::max(lo, bar->maximum()));
    if (v)
      setTopLeft(pos, g_->leftCol);
    else
      setTopLeft(g_->topRow, pos);
    return;
  }
  TCustomControl::DefaultHandler(Message);
}

void TDrawGrid::SizeChanged(int, int) {}
void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}
void TDrawGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// --- TStringGrid ------------------------------------------------------------------------------

// A column or a row of the grid as a string list.
class GridStrings final : public TStrings {
 public:
  GridStrings(TStringGrid* g, bool column, int index) : g_(g), column_(column), index_(index) {}
  std::string ClassName() const override { return "TStringGridStrings"; }
  int Add(const std::string& S) override {
    for (int i = 0; i < GetCount(); ++i)
      if (Get(i).empty()) {
        Put(i, S);
        return i;
      }
    return -1;
  }
  void Clear() override {
    for (int i = 0; i < GetCount(); ++i) {
      Put(i, "");
      PutObject(i, nullptr);
    }
  }
  void Delete(int) override { throw EInvalidGridOperation("Grid string lists cannot delete"); }
  void Insert(int, const std::string&) override { throw EInvalidGridOperation("Grid string lists cannot insert"); }

 protected:
  std::string Get(int i) const override { return column_ ? g_->getCell(index_, i) : g_->getCell(i, index_); }
  void Put(int i, const std::string& s) override {
    if (column_)
      g_->setCell(index_, i, s);
    else
      g_->setCell(i, index_, s);
  }
  TObject* GetObject(int i) const override { return column_ ? g_->getObject(index_, i) : g_->getObject(i, index_); }
  void PutObject(int i, TObject* o) override {
    if (column_)
      g_->setObject(index_, i, o);
    else
      g_->setObject(i, index_, o);
  }
  int GetCount() const override { return column_ ? g_->RowCount.get() : g_->ColCount.get(); }

 private:
  TStringGrid* g_;
  bool column_;
  int index_;
};

TStringGrid::TStringGrid(TComponent* AOwner)
    : TDrawGrid(AOwner),
      Cols([this](int c) -> TStrings* {
        if (c < 0 || c >= g_->colCount) throw EInvalidGridOperation("Grid index out of range");
        if (colLists_.size() <= static_cast<size_t>(c)) colLists_.resize(static_cast<size_t>(c) + 1);
        auto& p = colLists_[static_cast<size_t>(c)];
        if (!p) p = std::make_unique<GridStrings>(this, true, c);
        return p.get();
      }),
      Rows([this](int r) -> TStrings* {
        if (r < 0 || r >= g_->rowCount) throw EInvalidGridOperation("Grid index out of range");
        if (rowLists_.size() <= static_cast<size_t>(r)) rowLists_.resize(static_cast<size_t>(r) + 1);
        auto& p = rowLists_[static_cast<size_t>(r)];
        if (!p) p = std::make_unique<GridStrings>(this, false, r);
        return p.get();
      }) {
  SizeChanged(0, 0);
}

TStringGrid::~TStringGrid() = default;

std::string TStringGrid::getCell(int c, int r) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(cells_.size()) || c >= static_cast<int>(cells_[static_cast<size_t>(r)].size()))
    return {};
  return cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].text;
}

void TStringGrid::setCell(int c, int r, const std::string& v) {
  if (r < 0 || c < 0 || r >= g_->rowCount || c >= g_->colCount) throw EInvalidGridOperation("Grid index out of range");
  std::string& t = cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].text;
  if (t == v) return;
  t = v;
  InvalidateCell(c, r);
}

TObject* TStringGrid::getObject(int c, int r) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(cells_.size()) || c >= static_cast<int>(cells_[static_cast<size_t>(r)].size()))
    return nullptr;
  return cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].obj;
}

void TStringGrid::setObject(int c, int r, TObject* o) {
  if (r < 0 || c < 0 || r >= g_->rowCount || c >= g_->colCount) throw EInvalidGridOperation("Grid index out of range");
  cells_[static_cast<size_t>(r)][static_cast<size_t>(c)].obj = o;
}

void TStringGrid::SizeChanged(int, int) {
  cells_.resize(static_cast<size_t>(g_->rowCount));
  for (auto& row : cells_) row.resize(static_cast<size_t>(g_->colCount));
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (g_->defaultDrawing) Canvas->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, getCell(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
  std::string text = getCell(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, text);
  return text;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  setCell(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  for (auto& row : cells_) {
    Cell c = row[static_cast<size_t>(FromIndex)];
    row.erase(row.begin() + FromIndex);
    row.insert(row.begin() + ToIndex, c);
  }
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  auto r = cells_[static_cast<size_t>(FromIndex)];
  cells_.erase(cells_.begin() + FromIndex);
  cells_.insert(cells_.begin() + ToIndex, r);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

}  // namespace kovren::vcl
