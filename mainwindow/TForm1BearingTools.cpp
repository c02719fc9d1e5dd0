// Bearing tool, EBL, VRM, sensor bearing and range rings (see
// BearingTools.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "tools/LopTable.h"
#include "shell/SensorOffsets.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

BearingTools_typ BearingTools;
GeoPoint MarkedPosition;
CameraView_typ CameraView;

namespace {

constexpr int kRingPointsInView = 73;   // 5 degrees apart, the first repeated
constexpr int kRingPointsMax = 181;
constexpr int kRingMinSteps = 9;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
double Wrap360(double a) {
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  return a;
}
double BearingDeg(const GeoPoint& from, const GeoPoint& to, double* distanceNm) {
  double azimuth = 0;
  InvPosComputation(from, to, distanceNm, &azimuth);
  return Wrap360(azimuth * 180 / kPi);
}

void Dot(TCanvas* canvas, POINT p) {
  canvas->Pen->Color = Token(Colour::NINFO);
  canvas->Brush->Color = Token(Colour::NINFO);
  canvas->Brush->Style = bsSolid;
  canvas->Ellipse(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
  canvas->Brush->Style = bsClear;
}

// The bearing tool's start (pixel unshifted and position).
void ToolStart(POINT* p, GeoPoint* g) {
  const BearingTools_typ& t = BearingTools;
  if (t.fromPoint) {
    *p = t.anchorPixel;
    *g = t.anchorGeo;
  } else {
    *p = OwnShipPixel;
    *g = OwnPosition();
  }
}

double PanelBearing() {
  const BearingTools_typ& t = BearingTools;
  return t.panelBearing + (t.relative ? OwnShipState.DisplayHeading : 0);
}

// Layer 3: the bearing tool's end.
void BearingToolEnd(OverlayPassContext&) {
  BearingTools_typ& t = BearingTools;
  POINT start{};
  GeoPoint startGeo;
  ToolStart(&start, &startGeo);
  if (t.panelShown) {
    t.endGeo = DirPosComputation_f(startGeo, PanelBearing() * kPi / 180, t.panelRange);
    ToScreen(t.endGeo, &t.endPixel);
  } else if (t.fromPoint) {
    if (t.endFixed) {
      t.endGeo = OwnPosition();
      t.endPixel = OwnShipPixel;
    } else {
      t.endGeo = t.cursorGeo;
      t.endPixel = CursorPixel;
      const double typed = t.crossPanelShown ? TakeCrossPanelNumber(&t.crossText) : 0;
      if (typed > 0) {
        double distance = 0;
        const double course = BearingDeg(startGeo, t.cursorGeo, &distance);
        if (t.calculatorShown && LopTable.takeMode >= 10)
          t.endGeo = DirPosComputation_f(startGeo, course * kPi / 180, typed);
        else
          t.endGeo = DirPosComputation_f(startGeo, Wrap360(typed + 180) * kPi / 180, distance);
        ToScreen(t.endGeo, &t.endPixel);
      }
    }
  } else if (!t.endFixed) {
    t.endPixel = CursorPixel;
  }
  const int r = Trunc(std::hypot(t.endPixel.x - start.x, t.endPixel.y - start.y));
  AddShiftedDirtyRect(start.x - r - 1, start.y - r - 1, start.x + r + 1, start.y + r + 1);
}

// Layer 6: the bearing tool's line and ring.
void BearingToolLine(OverlayPassContext& ctx) {
  const BearingTools_typ& t = BearingTools;
  TCanvas* canvas = ctx.canvas;
  POINT start{};
  GeoPoint startGeo;
  ToolStart(&start, &startGeo);
  const POINT s = Shift(start), e = Shift(t.endPixel);
  canvas->Pen->Color = Token(Colour::NINFO);
  if (t.fromPoint) Dot(canvas, s);
  DrawStyledLine(canvas, Token(Colour::NINFO), 3, e.x, e.y, s.x, s.y, 2);
  double radius = t.panelRange, bearing = PanelBearing();
  if (!t.panelShown) bearing = BearingDeg(startGeo, t.endGeo, &radius);
  canvas->Pen->Color = Token(Colour::NINFO);
  canvas->Pen->Width = 3;
  canvas->Pen->Style = psDashDot;
  DrawRangeRing(canvas, startGeo, bearing, radius);
  canvas->Pen->Style = psSolid;
  canvas->Pen->Width = 1;
}

// Layer 7: the sensor's bearing line.
void SensorBearingLine(OverlayPassContext& ctx) {
  const BearingTools_typ& t = BearingTools;
  const bool bearingLop = LopTable.takeMode >= 7 && LopTable.takeMode <= 9;
  const POINT from = bearingLop ? t.anchorPixel : OwnShipPixel;
  const POINT end = BearingLineEnd(from.x, from.y, t.sensorBearing + (bearingLop ? 180 : 0));
  const POINT a = Shift(end), b = Shift(from);
  DrawStyledLine(ctx.canvas, Token(Colour::DNGHL), 4, a.x, a.y, b.x, b.y, 2);
  AddDirtyRect(a.x - 2, a.y - 2, a.x + 2, a.y + 2);
}

// Layer 8: the camera's aim line with its "CAM" label (without a camera
// head, or while the camera follows), and its field of view.
void CameraAimAndView(OverlayPassContext& ctx) {
  const CameraView_typ& c = CameraView;
  TCanvas* canvas = ctx.canvas;
  const TColor ninfo = Token(Colour::NINFO);
  if (!c.controller || c.state == 7) {
    const POINT aim = Shift(c.aimPixel), own = Shift(OwnShipPixel);
    DrawStyledLine(canvas, ninfo, 3, aim.x, aim.y, own.x, own.y, 2);
    const bool nearCursor =
        std::abs(c.aimPixel.x - CursorPixel.x) <= 11 && std::abs(c.aimPixel.y - CursorPixel.y) <= 11;
    const int w = nearCursor ? DrawBoxedLabel(canvas, aim.x - 20, ninfo, "CAM", static_cast<TColor>(clWindow), aim.y - 12)
                             : DrawSmallBoxedLabel(canvas, aim.x - 13, ninfo, "CAM", static_cast<TColor>(clWindow),
                                                   aim.y - 7);
    AddDirtyRect(aim.x - 20, aim.y - 16, aim.x + w + 13, aim.y + 30);
  }
  if (c.state == 3 || c.state == 7) {
    const POINT own = Shift(OwnShipPixel);
    for (int side : {-1, 1}) {
      const POINT end = Shift(BearingLineEnd(OwnShipPixel.x, OwnShipPixel.y, c.direction + side * c.fieldOfView / 2));
      DrawStyledLine(canvas, ninfo, 4, own.x, own.y, end.x, end.y, 2);
      AddDirtyRect(end.x - 2, end.y - 2, end.x + 2, end.y + 2);
    }
  }
}

// Layer 15: the measuring line from the restriction line's first point to
// the pointer.
void MeasuringLine(OverlayPassContext& ctx) {
  const POINT a = Shift(CursorPixel), b = Shift(BearingTools.anchorPixel);
  DrawStyledLine(ctx.canvas, static_cast<TColor>(255), 0, a.x, a.y, b.x, b.y, 4);
  AddDirtyRect(a.x - 2, a.y - 2, a.x + 2, a.y + 2);
  AddDirtyRect(b.x - 2, b.y - 2, b.x + 2, b.y + 2);
}

// Layer 9: EBL 1 (dotted) and EBL 2 (dashed).
void Ebls(OverlayPassContext& ctx) {
  const BearingTools_typ& t = BearingTools;
  TCanvas* canvas = ctx.canvas;
  for (int k = 0; k < 2; ++k) {
    if (!t.eblShown[k]) continue;
    canvas->Pen->Width = 1;
    POINT origin = OwnShipPixel;
    if (t.eblFloats[k]) {
      origin = t.eblOrigin[k];
      const POINT o = Shift(origin);
      Dot(canvas, o);
      AddDirtyRect(o.x - 6, o.y - 6, o.x + 6, o.y + 6);
    }
    const POINT end = Shift(BearingLineEnd(origin.x, origin.y, t.eblBearing[k])), o = Shift(origin);
    AddDirtyRect(end.x - 2, end.y - 2, end.x + 2, end.y + 2);
    canvas->Brush->Style = bsClear;
    DrawStyledLine(canvas, Token(Colour::NINFO), k == 0 ? 2 : 1, end.x, end.y, o.x, o.y, 2);
  }
}

// Layer 10: VRM 1 (dotted) and VRM 2 (dashed), not from scale level 18.
void Vrms(OverlayPassContext& ctx) {
  const BearingTools_typ& t = BearingTools;
  TCanvas* canvas = ctx.canvas;
  for (int k = 0; k < 2; ++k) {
    if (!t.vrmShown[k]) continue;
    canvas->Pen->Width = 3;
    canvas->Pen->Style = k == 0 ? psDot : psDash;
    canvas->Pen->Color = Token(Colour::NINFO);
    GeoPoint centre = OwnPosition();
    if (t.vrmFloats[k]) {
      Dot(canvas, Shift(t.vrmOriginPixel[k]));
      canvas->Pen->Style = k == 0 ? psDot : psDash;
      canvas->Pen->Width = 3;
      centre = t.vrmOrigin[k];
    }
    canvas->Brush->Style = bsClear;
    DrawRangeRing(canvas, centre, t.eblBearing[k], t.vrmRange[k]);
    canvas->Pen->Style = psSolid;
  }
  canvas->Pen->Width = 1;
}

// The visible sector of a ring whose centre is outside the view: the
// bearings to the view's corners, smallest and largest (wrapping through
// north when they differ by more than 180).
struct Sector {
  double first = 0, span = 360;
};
Sector VisibleSector(const GeoPoint& centre) {
  const RECT& v = ChartDisplay.viewRect;
  double b[4];
  int n = 0;
  for (const POINT corner : {POINT{v.left, v.top}, POINT{v.right, v.top}, POINT{v.right, v.bottom}, POINT{v.left, v.bottom}}) {
    GeoPoint g;
    if (!ChartDisplay.fromScreen || !ChartDisplay.fromScreen(corner, &g)) continue;
    double d = 0;
    b[n++] = BearingDeg(centre, g, &d);
  }
  if (n == 0) return Sector{};
  const double lo = *std::min_element(b, b + n), hi = *std::max_element(b, b + n);
  if (hi - lo <= 180) return Sector{lo, hi - lo};
  // Through north: from the smallest bearing above 180 to the largest
  // below 180.
  double east = 0, west = 360;
  for (int k = 0; k < n; ++k) {
    if (b[k] < 180) east = std::max(east, b[k]);
    if (b[k] >= 180) west = std::min(west, b[k]);
  }
  return Sector{west, east - west + 360};
}

}  // namespace

void NoteSensorBearing(float bearingDeg) {
  BearingTools.sensorBearing = bearingDeg;
  BearingTools.sensorBearingLife = kSensorBearingSeconds;
}

void CountDownSensorBearing() {
  if (BearingTools.sensorBearingLife > 0) --BearingTools.sensorBearingLife;
}

POINT BearingLineEnd(int x, int y, double bearingDeg, int length) {
  const double theta = Wrap360(bearingDeg - ChartDisplay.chartRotation) * kPi / 180;
  return POINT{x - Trunc(std::cos(theta + kPi / 2) * length), y - Trunc(std::sin(theta + kPi / 2) * length)};
}

double TakeCrossPanelNumber(std::string* text) {
  if (!text || text->empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(text->c_str(), &end);
  if (end == text->c_str()) return 0;
  if (v > 360) {
    text->clear();
    return 0;
  }
  return v;
}

std::vector<POINT> DrawRangeRing(TCanvas* canvas, const GeoPoint& centre, double startBearingDeg, double radiusNm) {
  std::vector<POINT> walked;
  if (!canvas || !(radiusNm > 0)) return walked;
  try {
    POINT c{};
    if (!ToScreen(centre, &c)) return walked;
    const RECT& view = ChartDisplay.viewRect;
    const bool inView = Inside(view, c);
    const int n = inView ? kRingPointsInView : kRingPointsMax;
    double step = 360.0 / (n - 1);
    double bearing = Wrap360(startBearingDeg - 180);
    int count = n;
    if (!inView) {
      const Sector s = VisibleSector(centre);
      bearing = s.first;
      if (s.span / step < kRingMinSteps) step = s.span / kRingMinSteps;
      count = std::min(n, Trunc(s.span / step) + 2);
    }
    const RECT shifted{view.left + DragOffset.x, view.top + DragOffset.y, view.right + DragOffset.x,
                       view.bottom + DragOffset.y};
    walked.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      POINT p{};
      ToScreen(DirPosComputation(centre, bearing * kPi / 180, radiusNm), &p);
      walked.push_back(Shift(p));
      bearing = Wrap360(bearing + step);
    }
    if (count == n && inView) walked.back() = walked.front();
    // Runs of visible points (a point inside, or its predecessor) as
    // polylines.
    std::vector<TPoint> run;
    auto flush = [&] {
      if (run.size() >= 2) canvas->Polyline(run);
      run.clear();
    };
    for (size_t k = 0; k < walked.size(); ++k) {
      const POINT p = walked[k];
      const bool visible = Inside(shifted, p) || (k > 0 && Inside(shifted, walked[k - 1]));
      if (!visible) {
        flush();
        continue;
      }
      if (run.empty() && k > 0) {
        const POINT q = walked[k - 1];
        run.emplace_back(q.x, q.y);
        AddDirtyRect(q.x - 2, q.y - 2, q.x + 2, q.y + 2);
      }
      run.emplace_back(p.x, p.y);
      AddDirtyRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    }
    flush();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<DrawRangeRing> ring skipped: ") + e.what());
  }
  return walked;
}

std::vector<OverlayLayer> BearingToolLayers() {
  const auto bearingOn = [](const OverlayPassContext&) { return BearingTools.bearingButton; };
  std::vector<OverlayLayer> layers;
  layers.push_back({3, "bearing-tool end point", false, bearingOn, BearingToolEnd});
  layers.push_back({6, "bearing-tool line and range ring", false, bearingOn, BearingToolLine});
  layers.push_back({7, "sensor bearing line", false,
                    [](const OverlayPassContext&) { return BearingTools.sensorBearingLife > 0; }, SensorBearingLine});
  layers.push_back({8, "camera aim line and field of view", false,
                    [](const OverlayPassContext&) { return CameraView.control && ChartDisplay.scaleLevel < 14; },
                    CameraAimAndView});
  layers.push_back({9, "EBL 1, EBL 2", false, nullptr, Ebls});
  layers.push_back({10, "VRM 1, VRM 2", false, [](const OverlayPassContext&) { return ChartDisplay.scaleLevel < 18; },
                    Vrms});
  layers.push_back({15, "measuring line of the route generator", false,
                    [](const OverlayPassContext&) { return ChartTools.restrictionPoint == 2; }, MeasuringLine});
  return layers;
}

}  // namespace kovren
