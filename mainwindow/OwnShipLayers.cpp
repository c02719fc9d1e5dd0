/*
 * Draws the own-ship marks of an overlay pass from the state in OwnShipState, Settings and
 * OwnShipMarks. OwnShipOverlayLayers hands out the drawing functions with their layer numbers, and
 * the pass calls them with a context that carries the canvas. Each mark is projected to a chart
 * pixel first and shifted by DragOffset afterwards, and some points are kept in globals, partly
 * shifted and partly not, so any new use must check which kind it reads. ChooseOwnShipSign decides
 * what layer 37 draws, while layer 38 adds the lines that mark the ship when no symbol is drawn.
 */
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OwnShipLayers.h"

#include <algorithm>
#include <cmath>

#include "mainwindow/BearingTools.h"
#include "mainwindow/InfoMarks.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

GeoPoint OwnVectorEnd;
POINT OwnVectorEndPixel{0, 0};
POINT OwnVectorEndPreviousPixel{0, 0};
GeoPoint BowPosition;
POINT BowPixel{0, 0};
// Holds shifted pixels, unlike BowPixel, which is why layer 37 takes DragOffset off again before
// it reuses a value.
POINT HullPixels[6] = {};
POINT HeadingLineEnd{0, 0};
POINT BeamEnds[2] = {};
OwnShipMarkSwitches OwnShipMarks;

namespace {

bool PositionValid() { return OwnShipState.ownFixWord != 0; }
// Only both coordinates at 0 mean that no reference is set; a single 0 is a usable value.
bool ReferenceSet() { return OwnShipPoint.x != 0 || OwnShipPoint.y != 0; }
bool HeadingPresent() { return OwnShipState.headingValid > 0; }
// A replay needs no valid flag, only a heading other than 0.
bool HeadingLines() { return HeadingPresent() || (ReplayMode && OwnShipState.heading != 0); }

// Two circles of 1.5 mm (at least 6) and 3 mm (at least 12) around p.
void DrawTwoCircles(TCanvas* canvas, POINT p) {
  const int r1 = ScreenMm(1.5, 6), r2 = ScreenMm(3, 12);
  canvas->Ellipse(p.x - r1, p.y - r1, p.x + r1, p.y + r1);
  canvas->Ellipse(p.x - r2, p.y - r2, p.x + r2, p.y + r2);
  // The rectangle reaches 4 pixels past the larger circle, because the pen paints on both sides of
  // the curve.
  const int r = std::max(r1, r2) + 4;
  AddDirtyRect(p.x - r, p.y - r, p.x + r, p.y + r);
}

// Layer 5.
void DrawVectorEnd(OverlayPassContext& ctx) {
  const OwnShip_typ& o = OwnShipState;
  const GeoPoint own = OwnPosition();
  // Knots times minutes over 60 gives nautical miles: 12 kn with a 6 minute vector puts the end
  // 1.2 NM ahead. Without a positive speed the end falls on the ship itself.
  const double d = Settings.vectorMinutes * o.ownSog / 60.0;
  OwnVectorEnd = o.ownSog > 0 ? DirPosComputation_f(own, deg2rad(o.ownCog), d) : own;
  // Starts from the former pixel with the shift removed, because the result of ToScreen is not
  // checked here: should it write nothing, adding DragOffset again gives a point that belongs to
  // the former one.
  POINT p = OwnVectorEndPixel;
  p.x -= DragOffset.x;
  p.y -= DragOffset.y;
  ToScreen(OwnVectorEnd, &p);
  ApplyDragOffset(&OwnVectorEndPixel, p.x, p.y);
  if (ctx.full)
    AddDirtyRect(OwnVectorEndPixel.x - 10, OwnVectorEndPixel.y - 10, OwnVectorEndPixel.x + 10,
                 OwnVectorEndPixel.y + 10);
}

// Both callers set this pen before they decide whether to draw, so the canvas keeps it even when
// they draw nothing.
void SetOwnShipPen(TCanvas* canvas) {
  canvas->Pen->Width = ScreenMm(0.9, 3);
  canvas->Pen->Style = psSolid;
  canvas->Brush->Style = bsClear;
}

// Layer 36.
bool SecondaryShown() {
  const OwnShip_typ& o = OwnShipState;
  // A latitude or longitude of exactly 0 counts as no position.
  if (o.ownSecondaryLat == 0 || o.ownSecondaryLon == 0 || !Settings.ship_pos2_show) return false;
  const int32_t t0 = o.sensorTimeouts[kSensorPosition1], t1 = o.sensorTimeouts[kSensorPosition2];
  // Both position sensors must have a timeout of 0 or more, but from positionMode 2 on one is
  // enough: timeouts of 5 and -1 show the mark in mode 2 and hide it in mode 1.
  return (t0 >= 0 && t1 >= 0) || (o.positionMode >= 2 && (t0 >= 0 || t1 >= 0));
}

void DrawSecondary(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  SetOwnShipPen(canvas);
  if (!SecondaryShown()) return;
  canvas->Pen->Color = Token(Colour::SYTRK);
  // Follows the same rule as the circles of layer 37, so with a heading present and shipsign off
  // nothing is drawn.
  if (Settings.shipsign || !HeadingPresent()) {
    POINT p{};
    ApplyDragOffset(&p, SecondaryShipPixel.x, SecondaryShipPixel.y);
    DrawTwoCircles(canvas, p);
  }
}

// Turns a stored hull offset with the ship: its direction is relative to the heading, so direction
// 0 at heading 90 lies due east of OwnShipPoint. Index 0 is used as the bow.
GeoPoint HullPoint(int i) {
  const HullPoint_typ& h = ShipOffsets.hull[i];
  return DirPosComputation(OwnShipPoint, deg2rad(OwnShipState.heading) + h.directionRad, h.distanceNm);
}

// The selected radar's antenna on the hull outline: a small diagonal
// cross of 0.55 mm (at least 1 pixel) each way.
void DrawAntennaCross(TCanvas* canvas) {
  const GeoPoint antenna = OwnShipMarks.radar2 ? OwnShipState.radarAntenna2 : OwnShipState.radarAntenna1;
  POINT a{};
  if (!ToScreen(antenna, &a)) return;
  ApplyDragOffset(&a, a.x, a.y);
  const int g = ScreenMm(0.55, 1);
  const int width = canvas->Pen->Width;
  canvas->Pen->Width = 1;
  canvas->MoveTo(a.x - g, a.y - g);
  // LineTo leaves out its end pixel, so the extra 1 makes both arms of the stroke equally long.
  canvas->LineTo(a.x + g + 1, a.y + g + 1);
  canvas->MoveTo(a.x + g, a.y - g);
  canvas->LineTo(a.x - g - 1, a.y + g + 1);
  canvas->Pen->Width = width;
  AddDirtyRect(a.x - g - 2, a.y - g - 2, a.x + g + 2, a.y + g + 2);
}

// Layer 2: the anchor follows the pointer while it is moved; its watch
// circle and symbol are drawn here, on every pass.
void DrawAnchorDrag(OverlayPassContext& ctx) {
  const OwnShipMarkSwitches& m = OwnShipMarks;
  if (!m.anchorHeld) return;
  // Stored before the projection is tried, so the anchor position follows the pointer even in a
  // pass that cannot draw it.
  Settings.anchorPos = BearingTools.cursorGeo;
  POINT c{};
  if (!ToScreen(Settings.anchorPos, &c)) return;
  ApplyDragOffset(&c, c.x, c.y);
  TCanvas* canvas = ctx.canvas;
  canvas->Pen->Width = ScreenMm(0.6, 2);
  canvas->Pen->Style = psSolid;
  canvas->Pen->Color = Token(m.anchorAlarm ? Colour::DNGHL : Colour::UINFB);
  // Range in nautical miles to a pixel radius: 0.1 NM at 500 pixels per mile gives 50.
  const int r = Trunc(m.anchorRangeNm * ChartDisplay.pixelsPerMile);
  DrawGeometricEllipse(canvas, c.x - r, c.y - r, c.x + r, c.y + r);
  canvas->Pen->Style = psSolid;
  DrawAnchorSymbol(c, ChartDisplay.pixelsPerMetre, canvas);
  AddDirtyRect(c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1);
}

// Layer 30: the AIS activation range around the own ship.
void DrawAisRing(OverlayPassContext& ctx) {
  const float range = Settings.aisActivationRangeNm;
  if (!PositionValid() || !OwnShipMarks.aisShown || ChartDisplay.scaleLevel >= 17) return;
  // Written as a negation so that a range that is not a number is refused too. Rings of 12 pixels
  // or less are left out: 2 NM at 6 pixels per mile is not drawn, at 7 it is.
  if (!(range > 0 && range < 9999) || Trunc(range * ChartDisplay.pixelsPerMile) <= 12) return;
  TCanvas* canvas = ctx.canvas;
  canvas->Brush->Style = bsClear;
  canvas->Pen->Style = psSolid;
  canvas->Pen->Color = Token(Colour::ARPAT);
  canvas->Pen->Width = 1;
  DrawRangeRing(canvas, OwnPosition(), 0, range);
}

// Layer 39: brackets at the corners of a 40 pixel square around the
// inspector's pick.
void DrawInspectorBrackets(OverlayPassContext& ctx) {
  const OwnShipMarkSwitches& m = OwnShipMarks;
  if (!m.inspectorShown || (m.inspectorPosition.x == 0 && m.inspectorPosition.y == 0)) return;
  POINT p{};
  if (!ToScreen(m.inspectorPosition, &p)) return;
  p.x += DragOffset.x;
  p.y += DragOffset.y;
  TCanvas* canvas = ctx.canvas;
  canvas->Pen->Color = Token(Colour::SNDG2);
  canvas->Pen->Width = 1;
  canvas->Pen->Style = psSolid;
  // Each turn draws one corner in two strokes of 10 pixels. For sx 1 and sy -1 the pen goes from
  // (+20, -10) up to (+20, -20) and then left to (+10, -20), the upper right corner.
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      canvas->MoveTo(p.x + 20 * sx, p.y + 10 * sy);
      canvas->LineTo(p.x + 20 * sx, p.y + 20 * sy);
      canvas->LineTo(p.x + 10 * sx, p.y + 20 * sy);
    }
  AddDirtyRect(p.x - 22, p.y - 22, p.x + 22, p.y + 22);
}

// Layer 40: a cross of 20 pixels each way at the radar cursor's point.
void DrawReferencePoint(OverlayPassContext& ctx) {
  POINT p{};
  if (!ReferencePointPixel(&p)) return;
  // The shift comes after ReferencePointPixel, which compares the point with the unshifted
  // OwnShipPixel.
  ApplyDragOffset(&p, p.x, p.y);
  TCanvas* canvas = ctx.canvas;
  canvas->Pen->Color = Token(Colour::ARPAT);
  canvas->Pen->Width = 2;
  canvas->Pen->Style = psSolid;
  canvas->MoveTo(p.x - 20, p.y);
  canvas->LineTo(p.x + 20, p.y);
  canvas->MoveTo(p.x, p.y - 20);
  canvas->LineTo(p.x, p.y + 20);
  if (ctx.full) AddDirtyRect(p.x - 22, p.y - 22, p.x + 22, p.y + 22);
}

// Layer 37.
void DrawOwnShipSign(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  SetOwnShipPen(canvas);
  canvas->Pen->Color = Token(Colour::SHIPS);
  const OwnShipSign sign = ChooseOwnShipSign();
  // Leaves the bow and hull points as they were and also skips the anchor watch at the end.
  if (sign == OwnShipSign::None) return;
  if (sign == OwnShipSign::Outline) {
    for (int i = 0; i < 5; ++i) {
      const GeoPoint g = HullPoint(i);
      POINT p{HullPixels[i].x - DragOffset.x, HullPixels[i].y - DragOffset.y};
      ToScreen(g, &p);
      if (i == 0) {
        BowPosition = g;
        BowPixel = p;
      }
      ApplyDragOffset(&HullPixels[i], p.x, p.y);
      // The corners are enough: the one redraw rectangle widened to hold them also holds the lines
      // between them.
      AddDirtyRect(HullPixels[i].x - 2, HullPixels[i].y - 2, HullPixels[i].x + 2, HullPixels[i].y + 2);
    }
    HullPixels[5] = HullPixels[0];
    TPoint pts[6];
    for (int i = 0; i < 6; ++i) pts[i] = TPoint(HullPixels[i].x, HullPixels[i].y);
    canvas->Polyline(pts);
    if (OwnShipMarks.radarPanelShown) DrawAntennaCross(canvas);
  } else {
    // The bow is kept up to date even when no outline is drawn.
    BowPosition = HullPoint(0);
    ToScreen(BowPosition, &BowPixel);
    if (sign == OwnShipSign::Circles) {
      POINT p{};
      ApplyDragOffset(&p, OwnShipPixel.x, OwnShipPixel.y);
      DrawTwoCircles(canvas, p);
    }
  }
  // The anchor watch is checked with every picture of the ship, but not
  // while the anchor is being moved.
  if (Settings.anchor_mode > 0 && !OwnShipMarks.anchorHeld && OwnShipMarks.updateAnchorWatch)
    OwnShipMarks.updateAnchorWatch();
}

// Layer 38.
void DrawHeadingAndVector(OverlayPassContext& ctx) {
  const OwnShip_typ& o = OwnShipState;
  const bool lines = HeadingLines();
  const int x = OwnShipPixel.x, y = OwnShipPixel.y;
  if (lines) {
    const int g = BeamHalfLength();
    const double theta = deg2rad(o.heading - ChartDisplay.chartRotation);
    // Screen y grows downwards, hence the subtraction. With theta 0 the line ends at (x, y - 260),
    // straight up; with theta 90 degrees at (x + 260, y). BeamEnds[0] lies to starboard and
    // BeamEnds[1] to port. All three are stored unshifted.
    HeadingLineEnd = POINT{x - Trunc(std::cos(theta + kPi / 2) * 260), y - Trunc(std::sin(theta + kPi / 2) * 260)};
    BeamEnds[0] = POINT{Trunc(x - g * std::cos(theta + kPi)), Trunc(y - g * std::sin(theta + kPi))};
    BeamEnds[1] = POINT{Trunc(x - g * std::cos(theta)), Trunc(y - g * std::sin(theta))};
    for (const POINT& p : {HeadingLineEnd, BeamEnds[0], BeamEnds[1]}) AddShiftedDirtyRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
  }
  if (ReferenceSet() && PositionValid())
    DrawVector(ctx.bitmap, -1, 0, OwnPosition(), o.ownCog, o.ownSog, DragOffset.x, DragOffset.y);
  // Drawn after the vector, so that the heading and beam lines lie over it.
  if (lines) {
    const TColor ships = Token(Colour::SHIPS);
    POINT s{}, b0{}, b1{}, h{};
    ApplyDragOffset(&s, x, y);
    ApplyDragOffset(&b0, BeamEnds[0].x, BeamEnds[0].y);
    ApplyDragOffset(&b1, BeamEnds[1].x, BeamEnds[1].y);
    ApplyDragOffset(&h, HeadingLineEnd.x, HeadingLineEnd.y);
    DrawStyledLine(ctx.canvas, ships, 0, b0.x, b0.y, b1.x, b1.y, 1);
    DrawStyledLine(ctx.canvas, ships, 0, s.x, s.y, h.x, h.y, 1);
  }
}

}  // namespace

int ScreenMm(double f, int atLeast) {
  // With 4000 pixels per metre, 1.5 mm gives 6 pixels; `atLeast` takes over when the result is
  // smaller.
  return std::max(atLeast, Trunc((ChartDisplay.pixelsPerMetre / 1000) * f));
}

OwnShipSign ChooseOwnShipSign() {
  if (!ReferenceSet() || !PositionValid()) return OwnShipSign::None;
  const OwnShip_typ& o = OwnShipState;
  const bool headingSensor = ReplayMode || o.sensorTimeouts[kSensorHeading1] > 0 || o.sensorTimeouts[kSensorHeading2] > 0;
  // The outline needs a heading source and a ship at least 3 mm wide on screen. At 4 pixels per mm
  // that is 12 pixels: a width of 37 m gives 19 at 1000 pixels per mile and passes, but 9 at 500
  // and fails.
  const bool toScale = headingSensor && Settings.shipoutline && ChartDisplay.scaleLevel < 17 &&
                       Trunc(Settings.boat_width / 1852.0 * ChartDisplay.pixelsPerMile) >=
                           Trunc(3 * ChartDisplay.pixelsPerMm);
  if (toScale) return OwnShipSign::Outline;
  // BowOnly is reached only with a heading present, so the lines of layer 38 still mark the ship.
  // Without a heading the circles are drawn whatever shipsign says.
  return Settings.shipsign || !HeadingPresent() ? OwnShipSign::Circles : OwnShipSign::BowOnly;
}

int BeamHalfLength() {
  // The bow and stern distances from the reference point add up to the
  // ship's length.
  const int onScreen = Trunc(Settings.boat_length * static_cast<double>(ChartDisplay.pixelsPerMile)) / 1852;
  return std::max(30, onScreen + 5);
}

bool ReferencePointPixel(POINT* p) {
  const RadarCursor_typ& c = RadarCursorState;
  if (c.rangeHundredthsNm == 0) return false;
  const GeoPoint at =
      DirPosComputation_f(OwnShipState.radarAntenna1, deg2rad(c.bearingDeg), c.rangeHundredthsNm * 0.01);
  POINT q{};
  if (!ToScreen(at, &q)) return false;
  // The test is a square, not a circle: offsets of 15 and 15 hide the point, 16 and 0 show it.
  // `*p` is written only on success.
  if (std::abs(q.x - OwnShipPixel.x) <= 15 && std::abs(q.y - OwnShipPixel.y) <= 15) return false;
  *p = q;
  return true;
}

std::vector<OverlayLayer> OwnShipOverlayLayers() {
  // The order decides what lies on top: the own-ship symbol (37) covers the secondary position's
  // circles (36).
  std::vector<OverlayLayer> layers;
  layers.push_back({2, "anchor-watch drag circle", false, nullptr, DrawAnchorDrag});
  layers.push_back({5, "own-ship vector end", false, nullptr, DrawVectorEnd});
  layers.push_back({30, "AIS guard ring", true, nullptr, DrawAisRing});
  layers.push_back({36, "secondary antenna position", true, nullptr, DrawSecondary});
  layers.push_back({37, "own-ship symbol", true, nullptr, DrawOwnShipSign});
  layers.push_back({38, "heading line, beam line, own-ship vector", true, nullptr, DrawHeadingAndVector});
  layers.push_back({39, "object inspector brackets", true, nullptr, DrawInspectorBrackets});
  layers.push_back({40, "reference-point cross", true, nullptr, DrawReferencePoint});
  return layers;
}

}  // namespace kovren
