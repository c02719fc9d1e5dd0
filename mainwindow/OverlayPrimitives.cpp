#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPrimitives.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mainwindow/OverlayPass.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

std::vector<infolabeltyp> InfoLabelList;
std::vector<RECT> ReservedLabelRects;

void ReserveLabelRect(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A label measured before the pass and drawn at its end is kept once.
  for (const RECT& o : ReservedLabelRects)
    if (o.left == r.left && o.top == r.top && o.right == r.right && o.bottom == r.bottom) return;
  ReservedLabelRects.push_back(r);
}

bool LabelRectFree(const RECT& r) {
  for (const RECT& o : ReservedLabelRects)
    if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) return false;
  return true;
}
LastTickTime_typ LastTickTime;
bool LastVectorCurved = false;

namespace {

bool InArea(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The crossing of segment P-Q with one edge of r (0 top, 1 right, 2
// bottom, 3 left), if any.
bool EdgeCrossing(const RECT& r, int edge, POINT p, POINT q, POINT* out) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  double t = -1;
  if (edge == 0 || edge == 2) {
    const double y = edge == 0 ? r.top : r.bottom - 1;
    if (dy == 0) return false;
    t = (y - p.y) / dy;
  } else {
    const double x = edge == 3 ? r.left : r.right - 1;
    if (dx == 0) return false;
    t = (x - p.x) / dx;
  }
  if (t < 0 || t > 1) return false;
  const int x = Trunc(p.x + t * dx), y = Trunc(p.y + t * dy);
  if (edge == 0 || edge == 2) {
    if (x < r.left || x >= r.right) return false;
  } else if (y < r.top || y >= r.bottom) {
    return false;
  }
  *out = POINT{x, y};
  return true;
}

TPenStyle PenStyleOf(int style) {
  static constexpr TPenStyle kStyles[5] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  return style >= 0 && style < 5 ? kStyles[style] : psSolid;
}

}  // namespace

double ResFactMapFactor() {
  return SettingsBlock.ResFactMap == 0 ? 1.0 : SettingsBlock.ResFactMap / 100.0;
}

// ---- labels -----------------------------------------------------------------------

TSize MeasureBoxedLabel(TCanvas* canvas, const std::string& text) {
  canvas->Font->Name = "Arial Narrow";
  canvas->Font->Size = Trunc(15 * ResFactMapFactor());
  canvas->Font->Style = TFontStyles() << fsBold;
  return canvas->TextExtent(text);
}

int DrawBoxedLabel(TCanvas* canvas, int x, TColor colour, const std::string& text, TColor back, int y) {
  canvas->Pen->Color = colour;
  canvas->Pen->Width = 1;
  canvas->Brush->Color = back;
  canvas->Brush->Style = back == clNone ? bsClear : bsSolid;
  const TSize size = MeasureBoxedLabel(canvas, text);
  canvas->Font->Color = colour;
  if (back != clNone) canvas->RoundRect(x, y + 2, x + size.cx + 4, y + size.cy - 2, 6, 4);
  canvas->Brush->Style = bsClear;
  canvas->TextOut(x + 2, y, text);
  return size.cx;
}

int DrawSmallBoxedLabel(TCanvas* canvas, int x, TColor colour, const std::string& text, TColor back, int y) {
  canvas->Pen->Color = colour;
  canvas->Pen->Width = 1;
  canvas->Brush->Color = back;
  canvas->Brush->Style = bsSolid;
  canvas->Font->Name = "MS Sans Serif";
  canvas->Font->Size = 8;
  canvas->Font->Style = TFontStyles();
  const TSize size = canvas->TextExtent(text);
  if (back != clNone) canvas->RoundRect(x, y, x + size.cx + 4, y + size.cy, 6, 4);
  canvas->Font->Color = colour;
  canvas->Brush->Style = bsClear;
  canvas->TextOut(x + 2, y, text);
  return size.cx;
}

namespace {

std::vector<std::string> TextBoxLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void TextBoxFont(TCanvas* canvas) {
  canvas->Font->Name = "MS Sans Serif";
  canvas->Font->Style = TFontStyles();
  canvas->Font->Size = 8;
}

// Width and height of the lines' text.
TSize TextBoxExtent(TCanvas* canvas, const std::vector<std::string>& lines) {
  int w = 0, h = 0;
  for (const std::string& line : lines) {
    const TSize s = canvas->TextExtent(line);
    w = std::max(w, static_cast<int>(s.cx));
    h += s.cy;
  }
  return TSize{w, h};
}

}  // namespace

TSize MeasureTextBox(TCanvas* canvas, const std::string& text) {
  const std::vector<std::string> lines = TextBoxLines(text);
  if (lines.empty()) return TSize{0, 0};
  TextBoxFont(canvas);
  const TSize s = TextBoxExtent(canvas, lines);
  return TSize{s.cx + 8, s.cy};
}

TRect DrawTextBox(TCanvas* canvas, int x, const std::string& text, TColor back, int y) {
  const std::vector<std::string> lines = TextBoxLines(text);
  if (lines.empty()) return TRect();
  canvas->Pen->Color = clWindowText;
  canvas->Pen->Width = 1;
  canvas->Brush->Color = back;
  canvas->Brush->Style = bsSolid;
  TextBoxFont(canvas);
  const TSize s = TextBoxExtent(canvas, lines);
  const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
  canvas->RoundRect(x, y, x + w + 8, y + h, 6, 4);
  canvas->Brush->Style = bsClear;
  canvas->Font->Color = static_cast<TColor>(OverlayColour(Colour::SNDG2));
  TRect r(x + 2, y, x + w + 6, y + h);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\r\n" : "") + lines[i];
  TRect box = r;
  canvas->TextRect(box, joined, TTextFormat() << tfLeft << tfTop << tfNoClip);
  return r;
}

// ---- time ticks ------------------------------------------------------------------

bool TimeTickDue(int code, int minute, int hour) {
  switch (code) {
    case 0: return minute % 6 == 0;
    case 1: return minute % 10 == 0;
    case 2: return minute % 15 == 0;
    case 3: return minute % 30 == 0;
    case 4: return minute == 0;
    case 5: return minute == 0 && hour % 2 == 0;
    case 6: return minute == 0 && hour % 4 == 0;
    case 7: return true;
    default: return false;
  }
}

bool DrawTimeTick(TCanvas* canvas, int courseTenths, int style, int64_t time, int x, int y) {
  if (ChartDisplay.scaleLevel >= 17 || !InArea(ChartDisplay.viewRect, x, y)) return false;
  const time_t t = static_cast<time_t>(time);
  struct tm local {};
  localtime_r(&t, &local);
  const int minute = local.tm_min, hour = local.tm_hour;
  if (minute == LastTickTime.minute && hour == LastTickTime.hour) return false;
  int code = 7;
  Colour colour = Colour::PSTRK;
  switch (style) {
    case 1: code = SettingsBlock.trackDialog.timeMarkInterval; break;
    case 2: code = SettingsBlock.trackDialog.secondaryInterval; colour = Colour::SYTRK; break;
    case 3: break;
    case 4: colour = Colour::NINFO; break;
    default: return false;
  }
  if (!TimeTickDue(code, minute, hour)) return false;
  LastTickTime = LastTickTime_typ{minute, hour};
  double a = courseTenths * 0.1 * kPi / 180.0;
  if (ChartDisplay.chartRotation != 0) a -= ChartDisplay.chartRotation * kPi / 180.0;
  const int d = Trunc(7 * std::cos(a)), e = Trunc(7 * std::sin(a));
  const TColor c = static_cast<TColor>(OverlayColour(colour));
  if (style != 4) {
    canvas->Pen->Color = c;
    canvas->Pen->Width = 1;
    canvas->MoveTo(x - d, y - e);
    canvas->LineTo(x + d, y + e);
  }
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", hour, minute);
  const int o = (courseTenths > 900 && courseTenths < 1800) || courseTenths > 2700 ? -22 : 2;
  canvas->Font->Color = c;
  canvas->Brush->Style = bsClear;
  canvas->TextOut(x + 4, y + o, text);
  return true;
}

// ---- lines -------------------------------------------------------------------------

void DrawStyledLine(TCanvas* canvas, TColor colour, int style, int x1, int y1, int x2, int y2, int width) {
  if (x1 == x2 && y1 == y2) return;
  canvas->Pen->Color = colour;
  canvas->Pen->Style = PenStyleOf(style);
  if (width != 1 && style != 0) {
    // Wide pens draw solid: the wide dashed line is one-pixel lines side by side.
    static constexpr POINT kShifts[7] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}};
    const int n = width > 3 ? 7 : width > 2 ? 5 : 3;
    canvas->Pen->Width = 1;
    for (int i = 0; i < n; ++i) {
      canvas->MoveTo(x2 + kShifts[i].x, y2 + kShifts[i].y);
      canvas->LineTo(x1 + kShifts[i].x, y1 + kShifts[i].y);
    }
  } else {
    canvas->Pen->Width = width;
    canvas->MoveTo(x2, y2);
    canvas->LineTo(x1, y1);
  }
  canvas->Pen->Style = psSolid;
}

bool ClipSegmentToArea(const RECT& r, bool anyLength, POINT* a, POINT* b, POINT* mid) {
  if (std::abs(b->x - a->x) + std::abs(b->y - a->y) < 200 && !anyLength) return false;
  const POINT A = *a, B = *b;
  POINT kb = B, ka = A;
  if (!InArea(r, B.x, B.y)) {
    bool found = false;
    for (int edge : {0, 1, 2, 3})
      if (EdgeCrossing(r, edge, A, B, &kb)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  if (!InArea(r, A.x, A.y)) {
    bool found = false;
    for (int edge : {3, 2, 1, 0})
      if (EdgeCrossing(r, edge, A, B, &ka)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  *a = ka;
  *b = kb;
  *mid = POINT{(ka.x + kb.x) / 2, (ka.y + kb.y) / 2};
  return true;
}

bool DrawInfoLabel(TCanvas* canvas, const std::string& text1, bool record, bool anyLength, const std::string& text2,
                   double bearing, int xA, int yA, int xB, int yB) {
  POINT a{xA, yA}, b{xB, yB}, m{};
  if (!ClipSegmentToArea(ChartDisplay.viewRect, anyLength, &a, &b, &m)) return false;
  if (bearing < 0) bearing += 360;
  canvas->Font->Size = Trunc(15 * ResFactMapFactor());
  const int h = (bearing > 90 && bearing < 180) || bearing > 270 ? -15 : 15;
  POINT c1{m.x - 25, m.y - h}, c2{m.x + 25, m.y + h};
  const TColor colour = BearingColour();
  canvas->Pen->Color = colour;
  canvas->Font->Color = colour;
  canvas->Brush->Style = bsClear;
  auto halves = [&](const std::string& text, int* w, int* t) {
    if (text.empty()) {
      *w = *t = 0;
      return;
    }
    const TSize s = canvas->TextExtent(text);
    *w = s.cx / 2;
    *t = s.cy / 2;
  };
  // A text keeps clear of the labels placed before it in this pass: it
  // moves away from the line a text height at a time (three tries) and is
  // left out when it finds no free place. Its own place is reserved.
  const int away = h > 0 ? 1 : -1;
  auto place = [&](const std::string& text, POINT* c, int direction, int w, int t) {
    for (int tries = 0; tries < 4; ++tries) {
      const RECT r{c->x - w, c->y - t, c->x + w, c->y + t};
      if (LabelRectFree(r)) {
        canvas->TextOut(c->x - w, c->y - t, text);
        ReserveLabelRect(r);
        return true;
      }
      c->y += direction * std::max(2 * t, 1);
    }
    return false;
  };
  int w = 0, t = 0;
  halves(text1, &w, &t);
  if (w > 25) c1.x -= w - 25;
  if (t > 15) c1.y -= t - 15;
  const bool placed1 = text1.empty() || place(text1, &c1, -away, w, t);
  if (record && placed1) InfoLabelList.push_back({text1, c1.x, c1.y});
  if (!text2.empty()) {
    halves(text2, &w, &t);
    if (w > 25) c2.x += w - 25;
    if (t > 15) c2.y += t - 15;
    if (place(text2, &c2, away, w, t) && record) InfoLabelList.push_back({text2, c2.x, c2.y});
  }
  return true;
}

void DrawArrowHead(TCanvas* canvas, int count, double direction, int x, int y) {
  double c = direction + kPi / 2;
  if (count == 9)
    count = 1;
  else if (ChartDisplay.chartRotation != 0)
    c -= ChartDisplay.chartRotation * kPi / 180.0;
  const int L = Trunc(15 * ResFactMapFactor());
  for (int i = 0; i < count; ++i) {
    canvas->MoveTo(x + Trunc(L * std::cos(c - 0.7)), y + Trunc(L * std::sin(c - 0.7)));
    canvas->LineTo(x, y);
    canvas->LineTo(x + Trunc(L * std::cos(c + 0.7)), y + Trunc(L * std::sin(c + 0.7)));
    x = Trunc(8 * std::cos(c) + x);
    y = Trunc(8 * std::sin(c) + y);
  }
}

bool DrawLegArrow(TCanvas* canvas, int count, bool anyLength, double direction, int xA, int yA, int xB, int yB) {
  POINT a{xA, yA}, b{xB, yB}, m{};
  if (!ClipSegmentToArea(ChartDisplay.viewRect, anyLength, &a, &b, &m)) return false;
  DrawArrowHead(canvas, count, direction, m.x, m.y);
  return true;
}

// ---- vectors --------------------------------------------------------------------

void PutPixelRgb(TPixelFormat format, void* scanline, int x, TColor colour) {
  if (!scanline) return;
  uint8_t* p = nullptr;
  if (format == pf24bit)
    p = static_cast<uint8_t*>(scanline) + x * 3;
  else if (format == pf32bit)
    p = static_cast<uint8_t*>(scanline) + x * 4;
  else
    return;
  p[0] = static_cast<uint8_t>(colour >> 16 & 0xFF);
  p[1] = static_cast<uint8_t>(colour >> 8 & 0xFF);
  p[2] = static_cast<uint8_t>(colour & 0xFF);
}

namespace {

struct ArcRaster {
  TBitmap* bitmap;
  TPixelFormat format;
  int width, height;
  int thickness;
  TColor colour;

  bool Inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  void Pixel(int x, int y) const {
    if (Inside(x, y)) PutPixelRgb(format, bitmap->ScanLine[y], x, colour);
  }
  void Point(int x, int y) const {
    Pixel(x, y);
    if (thickness >= 2) {
      Pixel(x + 1, y);
      Pixel(x, y + 1);
      Pixel(x + 1, y + 1);
    }
    if (thickness >= 3) {
      Pixel(x - 1, y);
      Pixel(x - 1, y + 1);
      Pixel(x - 1, y - 1);
      Pixel(x, y - 1);
      Pixel(x + 1, y - 1);
    }
  }
};

double Wrap360(double a) {
  if (a < 0) return a + 360;
  if (a >= 360) return a - 360;
  return a;
}

}  // namespace

void DrawDashedArc(TBitmap* bitmap, int x, int y, bool counterClockwise, int thickness, TColor colour,
                   double angleB, double angleA, int radius) {
  if (!bitmap || radius == 0 || bitmap->Empty()) return;
  const TPixelFormat format = bitmap->PixelFormat;
  if (format != pf24bit && format != pf32bit) return;
  const ArcRaster raster{bitmap, format, bitmap->Width, bitmap->Height, thickness, colour};
  double cs = angleA + 90, ce = angleB + 90;
  if (cs >= 360) cs -= 360;
  if (ce >= 360) ce -= 360;
  const double gap = 789.56835208714868934 / radius;
  const double period = 3158.2734083485947574 / radius;
  const double origin = counterClockwise ? ce + gap : cs - gap;
  const double c = ((counterClockwise ? angleB : angleA) - 90) * kPi / 180.0;
  const int cx = Trunc(x - radius * std::cos(c)), cy = Trunc(y - radius * std::sin(c));
  auto inRange = [&](double angle) { return ce > cs ? angle >= cs && angle <= ce : angle >= cs || angle <= ce; };
  auto visit = [&](int px, int py, double angle) {
    if (!raster.Inside(px, py) || !inRange(angle)) return;
    double distance = counterClockwise ? origin - angle : angle - origin;
    if (distance < 0)
      distance += 360;
    else if (distance >= 360)
      distance -= 360;
    if (std::fmod(distance, period) >= gap) raster.Point(px, py);
  };
  int u = 0, v = radius, d = 1 - radius;
  for (;;) {
    const POINT pts[8] = {{cx - u, cy - v}, {cx + v, cy - u}, {cx + u, cy + v}, {cx - v, cy + u},
                          {cx + u, cy - v}, {cx - v, cy - u}, {cx - u, cy + v}, {cx + v, cy + u}};
    bool any = false;
    for (const POINT& p : pts) any = any || raster.Inside(p.x, p.y);
    if (any) {
      // Arc angles by octant: M for the point up and left of the centre,
      // the others by symmetry.
      const double m = u == 0 && v == 0 ? 0 : std::atan2(v, u) * 180.0 / kPi;
      visit(cx - u, cy - v, m);
      visit(cx + v, cy - u, Wrap360(m + 90));
      visit(cx + u, cy + v, Wrap360(m + 180));
      visit(cx - v, cy + u, Wrap360(m + 270));
      if (u != 0 && u != v) {
        visit(cx + u, cy - v, Wrap360(180 - m));
        visit(cx - v, cy - u, Wrap360(90 - m));
        visit(cx + v, cy + u, Wrap360(270 - m));
        visit(cx - u, cy + v, Wrap360(360 - m));
      }
    }
    const int nextV = d >= 0 ? v - 1 : v;
    if (nextV < u + 1) break;
    if (d < 0)
      d += 2 * u + 3;
    else
      d += 2 * u + 5 - 2 * v;
    v = nextV;
    ++u;
  }
}

void DrawVector(TBitmap* bitmap, int mode, int /*index*/, GeoPoint position, double course, double speed, int dx,
                int dy) {
  if (!bitmap || !ChartDisplay.toScreen) return;
  TCanvas* canvas = bitmap->Canvas;
  Colour token = Colour::ARPAT;
  if (mode < 0)
    token = Colour::SHIPS;
  else if (mode == 8)
    token = Colour::UINFM;
  else if (mode >= 20)
    token = Colour::DNGHL;
  const TColor colour = static_cast<TColor>(OverlayColour(token));
  const int minutes = Settings.vectorMinutes;
  GeoPoint end = position;
  if (speed > 0) end = DirPosComputation_f(position, deg2rad(course), minutes * speed / 60.0);
  POINT s{}, e{};
  ChartDisplay.toScreen(position, &s);
  ChartDisplay.toScreen(end, &e);
  s.x += dx;
  s.y += dy;
  e.x += dx;
  e.y += dy;
  const int width = mode >= 20 ? mode - 18 : 3;
  const OwnShip_typ& o = OwnShipState;
  if (mode < 0 && Settings.curved_vector && std::fabs(o.rateOfTurn) > 0.1f) {
    // The first curved vector after straight ones turns at half the rate,
    // so that a turn just begun does not swing the vector round at once.
    // The ship's rate of turn itself is left as the sensor gave it.
    double rot = o.rateOfTurn;
    if (!LastVectorCurved) rot /= 2;
    LastVectorCurved = true;
    const double turn = std::clamp(minutes * rot, -359.0, 359.0);
    const double radius = (o.ownSog / 60.0 * ChartDisplay.pixelsPerMile) / (rot * kPi / 180.0);
    const double h = o.DisplayHeading;
    double angleA = 0, angleB = 0;
    if (rot > 0) {
      angleA = Wrap360(h - 90);
      angleB = Wrap360(h + turn - 90);
    } else {
      angleB = Wrap360(h + 90);
      angleA = Wrap360(h + turn + 90);
    }
    DrawDashedArc(bitmap, s.x, s.y, rot < 0, 2, colour, angleB, angleA, Trunc(std::fabs(radius)));
    canvas->Pen->Style = psSolid;
    const int half = 2 * std::max(std::abs(e.x - s.x), std::abs(e.y - s.y));
    AddDirtyRect(s.x - half, s.y - half, s.x + half, s.y + half);
  } else {
    LastVectorCurved = false;
    DrawStyledLine(canvas, colour, 1, s.x, s.y, e.x, e.y, width);
    AddDirtyRect(e.x - 10, e.y - 10, e.x + 10, e.y + 10);
  }
  if (mode >= 0 && Settings.targets_show_relcrs) {
    canvas->Font->Style = TFontStyles();
    canvas->Font->Color = colour;
    canvas->Brush->Style = bsClear;
    canvas->TextOut(e.x + 2, e.y + 2, "R");
  }
}

bool NarrowToRect(double dx, double dy, const double q[4], double* t0, double* t1) {
  const double p[4] = {-dx, dx, -dy, dy};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      *t0 = std::max(*t0, t);
    else
      *t1 = std::min(*t1, t);
  }
  return true;
}

}  // namespace kovren
