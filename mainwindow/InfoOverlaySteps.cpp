// The info overlay's self-contained drawings (see InfoOverlay.h): the
// anchor watch circle, the weather areas' hatching, the latitude scale bar
// and the depth unit label, and route 1's length.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/InfoMarks.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

float Route1LengthNm = 0;
AnchorWatchHooks AnchorWatchLink;

namespace {

// Angle units of the scale bar: 1/18000 degree, so 300 to the mile.
constexpr double kUnitsPerDegree = 18000;
constexpr double kUnitsPerMile = 300;
constexpr int kBarInset = 7, kBarWidth = 6, kFootLength = 13, kRotatedBottomGap = 30;
constexpr double kMetresPerMile = 1852;

// Segment length and colour by scale level (the finest first).
constexpr struct {
  int upToLevel;
  ScaleBarStep step;
} kScaleBarSteps[] = {
    {3, {30, Colour::ADINF}},      // 0.1 NM
    {10, {300, Colour::DNGHL}},    // 1 NM
    {15, {3000, Colour::SNDG2}},   // 10 NM
    {16, {18000, Colour::UINFB}},  // 1 degree
};
constexpr ScaleBarStep kWidestScaleBarStep{180000, Colour::UINFB};  // 10 degrees

// One segment of the bar between two rows, as six one-pixel columns.
void BarSegment(TCanvas* c, int x0, int yFrom, int yTo, TColor colour) {
  c->Pen->Color = colour;
  c->Pen->Width = 1;
  c->Pen->Style = psSolid;
  for (int i = 0; i < kBarWidth; ++i) {
    c->MoveTo(x0 + i, yFrom);
    c->LineTo(x0 + i, yTo);
  }
}

}  // namespace

float RouteLengthNm(const R_typ& route) {
  const int count = std::min(route.count, kMaxRouteWaypoints);
  double sum = 0;
  for (int k = 0; k + 1 < count; ++k) sum += route.wp[k].rlDistance;
  return static_cast<float>(sum);
}

double AnchorRangeNm(int sliderPosition) {
  const int n = sliderPosition >= 1 && sliderPosition <= 100 ? sliderPosition : 1;
  return 10.0 * n / kMetresPerMile;
}

int DrawAnchorWatch(TCanvas* canvas, const AnchorWatchCircle& a, int pixelsPerMetre) {
  if (!canvas || a.up || a.mode < 1 || a.suppressed || !ChartDisplay.toScreen) return -1;
  POINT centre{};
  if (!ChartDisplay.toScreen(a.anchor, &centre)) return -1;
  canvas->Pen->Width = std::max(2, Trunc((pixelsPerMetre / 1000) * 0.6));
  canvas->Pen->Style = psSolid;
  canvas->Pen->Color = Token(a.alarm ? Colour::DNGHL : Colour::UINFB);
  const int r = Trunc(a.rangeNm * ChartDisplay.pixelsPerMile);
  DrawGeometricEllipse(canvas, centre.x - r, centre.y - r, centre.x + r, centre.y + r);
  canvas->Pen->Style = psSolid;
  DrawAnchorSymbol(centre, pixelsPerMetre, canvas);
  return r;
}

int DrawWeatherAreaHatching(TCanvas* c, int area, POINT p, POINT q, const RECT& chart) {
  if (!c || (p.x == q.x && p.y == q.y)) return 0;
  const int L = chart.left, T = chart.top, R = chart.right, B = chart.bottom;
  std::vector<RECT> hatch, border;
  HDC dc = c->Handle;
  const int mode = SetBkMode(dc, TRANSPARENT);  // the chart shows between the hatch lines
  if (area == 0) {
    // The outside of the area.
    if (p.x == q.x)
      hatch = {{L, T, R, p.y}, {L, q.y, R, B}};
    else if (p.x < q.x)
      hatch = {{L, T, R, p.y}, {L, p.y, p.x, q.y}, {q.x, p.y, R, q.y}, {L, q.y, R, B}};
    else
      hatch = {{L, T, R, p.y}, {q.x, p.y, p.x, q.y}, {L, q.y, R, B}};
    const TColor colour = Token(Colour::SNDG2);
    c->Pen->Color = colour;
    c->Pen->Width = 0;
    c->Pen->Style = psClear;
    c->Brush->Color = colour;
    c->Brush->Style = bsFDiagonal;
    for (const RECT& r : hatch) c->Rectangle(r.left, r.top, r.right, r.bottom);
    c->Pen->Width = 3;
    c->Pen->Style = psSolid;
    c->Brush->Style = bsClear;
    if (p.x == q.x) {
      for (int y : {p.y, q.y}) {
        c->MoveTo(L, y);
        c->LineTo(R, y);
      }
    } else if (p.x < q.x) {
      c->Rectangle(p.x, p.y, q.x, q.y);
    } else {
      c->Rectangle(L, p.y, q.x, q.y);
      c->Rectangle(p.x, p.y, R, q.y);
    }
    c->Pen->Width = 1;
  } else {
    // The inside of the area.
    const TColor colour = Token(Colour::DNGHL);
    c->Pen->Width = 1;
    c->Pen->Style = psSolid;
    c->Pen->Color = colour;
    c->Brush->Color = colour;
    c->Brush->Style = bsBDiagonal;
    if (p.x == q.x)
      hatch = {{L, p.y, R, q.y}};
    else if (p.x < q.x)
      hatch = {{p.x, p.y, q.x, q.y}};
    else
      hatch = {{L, p.y, q.x, q.y}, {p.x, p.y, R, q.y}};
    for (const RECT& r : hatch) c->Rectangle(r.left, r.top, r.right, r.bottom);
    if (p.x == q.x)
      for (int y : {p.y, q.y}) {
        c->MoveTo(L, y);
        c->LineTo(R, y);
      }
  }
  c->Brush->Style = bsClear;
  SetBkMode(dc, mode);
  return static_cast<int>(hatch.size());
}

ScaleBarStep ScaleBarStepForLevel(int level) {
  for (const auto& s : kScaleBarSteps)
    if (level <= s.upToLevel) return s.step;
  return kWidestScaleBarStep;
}

int DrawLatitudeScaleBar(TCanvas* c, const ScaleBarInput& in) {
  if (!c || !ChartDisplay.toScreen || !ChartDisplay.fromScreen) return 0;
  const double span = (in.north - in.south) * kUnitsPerDegree;
  if (span <= 0 || span >= 180 * kUnitsPerDegree) return 0;
  double east = in.east;
  if (in.west > east) east += 360;
  const ScaleBarStep step = ScaleBarStepForLevel(in.scaleLevel);
  const TColor colours[2] = {Token(step.colour), static_cast<TColor>(clWindow)};
  const int L = in.chart.left, T = in.chart.top, B = in.chart.bottom;
  const int x0 = L + kBarInset;
  int bottom = B, segments = 0;
  if (in.rotation == 0) {
    // Whole multiples of the segment from at or just below the south edge,
    // on the extent's middle meridian.
    const double lon = (in.west + east) / 2;
    double units = std::floor(in.south * kUnitsPerDegree / step.units) * step.units;
    int previous = B;
    for (;;) {
      POINT p{x0, previous};
      ChartDisplay.toScreen(GeoPoint{deg2nrm(lon > 180 ? lon - 360 : lon), deg2nrm(units / kUnitsPerDegree)}, &p);
      if (segments > 0 || p.y < B) {
        BarSegment(c, x0, std::min(previous, B), p.y, colours[segments % 2]);
        ++segments;
      }
      previous = p.y;
      if (units / kUnitsPerDegree > in.north || p.y < T) break;
      units += step.units;
    }
  } else {
    // Along the rotated chart's up direction from above the bottom edge.
    bottom = B - kRotatedBottomGap;
    GeoPoint g;
    if (!ChartDisplay.fromScreen(POINT{x0, bottom}, &g)) return 0;
    const double bearing = in.rotation * kPi / 180;  // the chart's up direction
    POINT from{x0, bottom};
    double y = bottom;
    while (y > T) {
      const GeoPoint next = DirPosComputation(g, bearing, step.units / kUnitsPerMile);
      POINT to{};
      if (!ChartDisplay.toScreen(next, &to)) break;
      const double length = std::hypot(double(to.x - from.x), double(to.y - from.y));
      if (!(length >= 1)) break;
      const double top = y - length;
      BarSegment(c, x0, Trunc(y), Trunc(top), colours[segments % 2]);
      ++segments;
      y = top;
      g = next;
      from = to;
    }
  }
  c->Pen->Color = Token(Colour::SNDG1);
  c->Pen->Width = 1;
  c->MoveTo(x0, T);
  c->LineTo(x0, bottom);
  c->MoveTo(x0 + kBarWidth, T);
  c->LineTo(x0 + kBarWidth, bottom);
  c->MoveTo(L, bottom);
  c->LineTo(L + kFootLength, bottom);
  return segments;
}

std::vector<OverlayLayer> LookAheadZoneLayers() {
  OverlayLayer zone;
  zone.number = 35;
  zone.name = "look-ahead zone";
  zone.needsOwnShip = true;
  zone.condition = [](const OverlayPassContext&) {
    return LookAheadZoneValid && (LookAheadZoneDangers != 0 || LookAheadZoneOtherHits != 0) &&
           ChartDisplay.toScreen;
  };
  zone.draw = [](OverlayPassContext& ctx) {
    TCanvas* c = ctx.canvas;
    c->Pen->Width = 1;
    c->Pen->Color = Token(LookAheadZoneDangers > 0 ? Colour::DNGHL : Colour::SYTRK);
    c->Pen->Style = psDot;
    for (int k = 0; k < 5; ++k) {
      POINT p{};
      ChartDisplay.toScreen(LookAheadZonePoints[k], &p);
      ApplyDragOffset(&p, p.x, p.y);
      if (k == 0)
        c->MoveTo(p.x, p.y);
      else
        c->LineTo(p.x, p.y);
      AddDirtyRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    }
    c->Pen->Style = psSolid;
  };
  return {zone};
}

int DrawDepthUnitLabel(TCanvas* canvas, int right, int bottom) {
  static const std::string kText = "meter";
  canvas->Font->Name = "Arial Narrow";
  canvas->Font->Size = std::max(1, Trunc(15 * ResFactMapFactor()));
  canvas->Font->Style = TFontStyles() << fsBold;
  const TSize size = MeasureBoxedLabel(canvas, kText);
  const int x = right - size.cx - 11, y = bottom - size.cy - 6;
  // SNDG2 on the button face: at night the two are close (about 1.5:1),
  // so the text keeps 4.5:1 against the face, its hue kept.
  const COLORREF face = ColorToRGB(clBtnFace);
  const TColor text = static_cast<TColor>(
      vcl::WithContrast(static_cast<COLORREF>(ColorToRGB(Token(Colour::SNDG2))), face, 4.5));
  DrawBoxedLabel(canvas, x, text, kText, static_cast<TColor>(clBtnFace), y);
  return x;
}

}  // namespace kovren
