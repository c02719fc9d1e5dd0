// The NAVTEX messages' marks on the chart (see NavtexMarks.h).
#include <algorithm>
#include <string>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/InfoMarks.h"
#include "mainwindow/NavtexMarks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "tools/forms/TNavtexDlg.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

bool NavtexHasPosition(const navtexmsgtyp& m) {
  return !m.positions.empty() || m.pos.x != 0 || m.pos.y != 0;
}
bool NavtexShowsPosition(const navtexmsgtyp& m) {
  return m.code[0] != '\0' && NavtexHasPosition(m) && (m.listed || m.keep);
}
bool NavtexHighlighted(const navtexmsgtyp& m) { return m.keep; }
bool NavtexFaded(const navtexmsgtyp& m) { return m.read; }

bool NavtexMarksShown(bool showNavtex, bool buttonDown, int scaleLevel, bool windowVisible) {
  return showNavtex && buttonDown && (scaleLevel < kNavtexMarksMaxLevel || !windowVisible);
}

namespace {

bool Near(const ScreenPoint& p, POINT pixel) {
  return std::abs(p.x - pixel.x) <= kNavtexPickRadius && std::abs(p.y - pixel.y) <= kNavtexPickRadius;
}

bool MarkNear(const navtexmsgtyp& m, POINT pixel) {
  if (m.positions.empty()) return Near(m.screenPos, pixel);
  for (const ScreenPoint& p : m.screenPositions)
    if (Near(p, pixel)) return true;
  return false;
}

// Below the others: faded and not highlighted.
bool Underneath(const navtexmsgtyp& m) { return NavtexFaded(m) && !NavtexHighlighted(m); }

// The slot the NAVTEX window has current, -1 when it is hidden or has none.
int WindowRow() {
  if (!NavtexDlg || !NavtexDlg->Visible || !NavtexDlg->Grid) return -1;
  const int slot = NavtexDlg->MessageOfRow(NavtexDlg->Grid->Row);
  if (slot < 0 || slot >= kNavtexRingSize) return -1;
  return NavtexShowsPosition(NavtexTable[slot]) ? slot : -1;
}

}  // namespace

int NavtexMarkAt(POINT pixel, int* lastPicked) {
  const int last = lastPicked && *lastPicked >= 0 && *lastPicked < kNavtexRingSize ? *lastPicked : -1;
  for (bool faded : {false, true}) {
    for (int k = 1; k <= kNavtexRingSize; ++k) {
      const int slot = (last + k + kNavtexRingSize) % kNavtexRingSize;
      const navtexmsgtyp& m = NavtexTable[slot];
      if (!NavtexShowsPosition(m) || Underneath(m) != faded) continue;
      if (!MarkNear(m, pixel)) continue;
      if (lastPicked) *lastPicked = slot;
      return slot;
    }
  }
  return -1;
}

bool TForm1::NavtexMarksOn() const {
  return NavtexMarksShown(Settings.show_navtex != 0, NavtexBtn && NavtexBtn->Down, scaleLevel,
                          NavtexDlg && NavtexDlg->Visible);
}

int TForm1::PickNavtexMark(POINT pixel) {
  if (!NavtexMarksOn()) return -1;
  return NavtexMarkAt(pixel, &navtexLastPicked_);
}

void TForm1::DrawNavtexMessage(TCanvas* canvas, int row, bool highlight, int dy, int dx) {
  if (!canvas || row < 0 || row >= kNavtexRingSize) return;
  navtexmsgtyp& m = NavtexTable[row];
  const bool faded = NavtexFaded(m);
  auto project = [](GeoPoint g, ScreenPoint* s) {
    POINT p{s->x, s->y};
    if (ChartDisplay.toScreen && ChartDisplay.toScreen(g, &p)) *s = ScreenPoint{p.x, p.y};
  };
  std::vector<ScreenPoint> one;
  if (m.positions.empty()) {
    project(m.pos, &m.screenPos);
  } else {
    m.screenPositions.resize(m.positions.size(), ScreenPoint{-100, -100});
    for (size_t i = 0; i < m.positions.size(); ++i) project(m.positions[i], &m.screenPositions[i]);
  }
  const std::vector<ScreenPoint>& points = m.positions.empty() ? (one = {m.screenPos}) : m.screenPositions;
  const RECT& area = ChartDisplay.viewRect;
  TColor colour = highlight ? Token(Colour::UINFB) : faded ? static_cast<TColor>(clGrayText) : Token(Colour::SNDG2);
  // The highlighted mark stands on a window-coloured box: its colour is
  // moved away from the box's where the palette brings them close (night).
  if (highlight)
    colour = static_cast<TColor>(vcl::WithContrast(static_cast<COLORREF>(ColorToRGB(colour)),
                                                   static_cast<COLORREF>(ColorToRGB(clWindow)), 4.5));
  for (const ScreenPoint& p : points) {
    if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) continue;
    canvas->Pen->Color = colour;
    DrawMsiMark(canvas, p.x, highlight, colour, p.y);
    DrawSmallBoxedLabel(canvas, p.x - dx, colour, m.code, highlight ? static_cast<TColor>(clWindow) : clNone,
                        p.y + dy);
  }
}

void TForm1::DrawNavtexMessages(TCanvas* canvas) {
  if (!canvas) return;
  const std::string fontName = canvas->Font->Name;
  const TFontStyles fontStyle = canvas->Font->Style;
  const int fontSize = canvas->Font->Size;
  const int dy = Trunc(ChartDisplay.pixelsPerMm * 2.4);
  const int dx = Trunc(ChartDisplay.pixelsPerMm * 4);
  const int current = WindowRow();
  // Faded marks first, the others over them.
  for (int i = 0; i < 2 * kNavtexRingSize; ++i) {
    const bool firstPass = i < kNavtexRingSize;
    const int r = firstPass ? i : i - kNavtexRingSize;
    if (r == current) continue;
    const navtexmsgtyp& m = NavtexTable[r];
    if (!NavtexShowsPosition(m) || Underneath(m) != firstPass) continue;
    DrawNavtexMessage(canvas, r, NavtexHighlighted(m), dy, dx);
  }
  if (current >= 0) DrawNavtexMessage(canvas, current, true, dy, dx);
  canvas->Font->Name = fontName;
  canvas->Font->Style = fontStyle;
  canvas->Font->Size = fontSize;
}

}  // namespace kovren
