#include "mainwindow/DrawingBasics.h"
#include "mainwindow/InfoMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mainwindow/OverlayPass.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

using namespace vcl;

namespace {

// Restores the canvas's pen width and brush style on every way out.
class PenBrushKeeper {
 public:
  explicit PenBrushKeeper(TCanvas* c) : c_(c), width_(c->Pen->Width), brush_(c->Brush->Style) {}
  ~PenBrushKeeper() {
    c_->Pen->Width = width_;
    c_->Brush->Style = brush_;
  }

 private:
  TCanvas* c_;
  int width_;
  TBrushStyle brush_;
};

}  // namespace

void DrawGeometricEllipse(TCanvas* canvas, int x1, int y1, int x2, int y2) {
  if (!canvas) return;
  LOGBRUSH brush;
  brush.lbStyle = BS_SOLID;
  brush.lbColor = ColorToRGB(canvas->Pen->Color);
  const int width = std::max(1, static_cast<int>(canvas->Pen->Width));
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | static_cast<DWORD>(canvas->Pen->Style.get()),
                          static_cast<DWORD>(width), &brush, 0, nullptr);
  if (!pen) return;
  HDC dc = canvas->Handle;
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, x1, y1, x2, y2);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawAnchorSymbol(POINT p, int size, TCanvas* canvas) {
  if (!canvas) return;
  PenBrushKeeper keep(canvas);
  const double s = size * 0.001;
  canvas->Brush->Style = bsClear;
  canvas->Pen->Width = std::max(2, Trunc(0.6 * s));
  const int c = std::max(3, Trunc(0.9 * s));
  const int d = Trunc(3 * s);
  const int h = Trunc(2.2 * s);
  const int e = Trunc(3.9 * s) + 2 * c;
  const int ay = p.y - (c + Trunc(0.8 * s));  // the flukes' centre, above the point
  // The flukes: the lower part of the circle, 30 degrees below the
  // horizontal on each side.
  const int fx = Trunc(e * std::cos(M_PI / 6)), fy = Trunc(e * std::sin(M_PI / 6));
  canvas->Arc(p.x - e, ay - e, p.x + e, ay + e, p.x - fx, ay + fy, p.x + fx, ay + fy);
  canvas->Ellipse(p.x - c, p.y - c, p.x + c + 1, p.y + c + 1);
  canvas->MoveTo(p.x, p.y + c);
  canvas->LineTo(p.x, p.y + c + d);
  canvas->MoveTo(p.x, p.y - c);
  canvas->LineTo(p.x, p.y - c - d);
  const int stockY = p.y - c - d / 2;
  canvas->MoveTo(p.x - h - 1, stockY);
  canvas->LineTo(p.x + h + 2, stockY);
}

void DrawMsiMark(TCanvas* canvas, int x, bool highlight, TColor colour, int y) {
  if (!canvas) return;
  canvas->Pen->Color = colour;
  canvas->Pen->Style = psSolid;
  canvas->Pen->Width = 2;
  canvas->Brush->Color = clWindow;
  canvas->Brush->Style = highlight ? bsSolid : bsClear;
  canvas->Font->Name = "MS Sans Serif";
  canvas->Font->Style = TFontStyles() << fsBold;
  canvas->Font->Size = std::max(1, Trunc(ChartDisplay.pixelsPerMm * 3.1));
  const TSize t = canvas->TextExtent("MSI");
  const int x0 = x - t.cx / 2, y0 = y - t.cy / 2;
  canvas->Rectangle(x0, y0, x0 + t.cx + 4, y0 + t.cy);
  canvas->Font->Color = colour;
  canvas->TextOut(x0 + 1, y0, "MSI");
  canvas->Brush->Style = bsClear;
}

}  // namespace kovren
