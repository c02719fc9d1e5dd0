// Route editing overlays (see RouteEditing.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/RouteDrawing.h"
#include "mainwindow/RouteEditing.h"
#include "routes/RouteEditorLink.h"
#include "mainwindow/UserObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

RouteEdit_typ RouteEdit;
RouteEditHooks RouteEditLink;

namespace {

constexpr int kNoteMaxChars = 80;
// A new critical-point line reaches this many pixels each side of the cursor.
constexpr double kCriticalHalfPixels = 150;

R_typ& Active() { return *ActiveRoute; }
bool ValidWaypointIndex(int i) { return ActiveRoute && i >= 0 && i < std::min(Active().count, kMaxRouteWaypoints); }

void Project(int i) {
  if (!ValidWaypointIndex(i)) return;
  WP_typ& w = Active().wp[i];
  POINT p{w.screenX, w.screenY};
  ToScreen(w.pos, &p);
  w.screenX = p.x;
  w.screenY = p.y;
}

bool NoTurnWithoutDelay(int i) { return ValidWaypointIndex(i) && Active().wp[i].noTurnArc && Active().wp[i].delay == 0; }

// The turn test of waypoint i: a waypoint without a turn and without a
// delay sets the route's turn error; otherwise a set turn error asks for a
// check of all waypoints.
void TurnTest(int i, bool* recheck) {
  if (!ValidWaypointIndex(i)) return;
  ComputeWaypointTurn(i);
  if (NoTurnWithoutDelay(i))
    Active().turnWarning = 1;
  else if (Active().turnWarning)
    *recheck = true;
}

// Draws leg i of the active route (along the great circle when it is one
// and that works).
void DrawActiveLeg(TCanvas* canvas, int i) {
  if (!ValidWaypointIndex(i) || !ValidWaypointIndex(i + 1)) return;
  Project(i);
  Project(i + 1);
  if (Active().wp[i].legKind == 1 && DrawGreatCircleLegs(canvas, i, DragOffset.x, DragOffset.y, 2)) return;
  DrawRoute(canvas, i, true, DragOffset.x, DragOffset.y);
}

struct ActiveRouteDrawn {
  R_typ* previous;
  bool previousPrimary;
  ActiveRouteDrawn() : previous(RouteBeingDrawn), previousPrimary(RouteBeingDrawnIsPrimary) {
    RouteBeingDrawn = ActiveRoute;
    RouteBeingDrawnIsPrimary = ActiveRoute == &PrimaryRoute;
  }
  ~ActiveRouteDrawn() {
    RouteBeingDrawn = previous;
    RouteBeingDrawnIsPrimary = previousPrimary;
  }
};

void NumberLabel(TCanvas* canvas, int number, POINT at) {
  DrawBoxedLabel(canvas, at.x - 6, Token(Colour::SNDG2), std::to_string(number), Token(Colour::DNGHL), at.y - 12);
}

// The part of the line A-B (a ray from B away from A when `ray`) inside
// the view; false when it meets the view in fewer than two points.
bool ClipToView(POINT a, POINT b, bool ray, POINT* p1, POINT* p2) {
  const RECT& v = ChartDisplay.viewRect;
  double t0 = ray ? 1.0 : -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0 && dy == 0) return false;
  const double q[4] = {double(a.x - v.left), double(v.right - 1 - a.x), double(a.y - v.top), double(v.bottom - 1 - a.y)};
  if (!NarrowToRect(dx, dy, q, &t0, &t1) || !(t0 < t1)) return false;
  *p1 = POINT{static_cast<int>(a.x + t0 * dx), static_cast<int>(a.y + t0 * dy)};
  *p2 = POINT{static_cast<int>(a.x + t1 * dx), static_cast<int>(a.y + t1 * dy)};
  return true;
}

// Layer 18.
bool PreviewShown(const OverlayPassContext&) {
  const RouteEdit_typ& e = RouteEdit;
  const bool line = e.lineToolMode == 2 && e.lineKind < 2;
  // Not while the pointer is over the route editor's grid (CursorOwner 2):
  // the leg would follow a cursor that has left the chart.
  const bool route = ActiveRoute && Active().state == 2 && CursorOwner != 2;
  return (line || route) && e.editPointIndex > 0;
}

void DrawPreview(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  const RouteEdit_typ& e = RouteEdit;
  const int n = e.editPointIndex;
  const POINT anchor = BearingTools.anchorPixel;
  for (const POINT& p : {anchor, CursorPixel}) AddShiftedDirtyRect(p.x - 10, p.y - 10, p.x + 60, p.y + 10);
  if (e.lineToolMode == 2) {
    const POINT c = Shift(CursorPixel), a = Shift(anchor);
    DrawStyledLine(canvas, UserColour(e.lineColour), 1, c.x, c.y, a.x, a.y, 2);
  } else {
    ActiveRouteDrawn drawn;
    Project(n - 1);
    Project(n);
    const bool greatCircle = ValidWaypointIndex(n - 1) && Active().wp[n - 1].legKind == 1 &&
                             DrawGreatCircleLegs(canvas, n - 1, DragOffset.x, DragOffset.y, 2);
    if (!greatCircle) {
      bool recheck = false;
      TurnTest(n, &recheck);
      if (n - 1 > 0) {
        TurnTest(n - 1, &recheck);
        DrawActiveLeg(canvas, n - 2);
      }
      if (recheck) CheckRouteTurnFlags(ActiveRoute);
      DrawActiveLeg(canvas, n - 1);
      DrawWheelOverSightLines(canvas, n - 1, DragOffset.y, DragOffset.x);
    }
  }
  if (ActiveRoute && Active().state == 2) NumberLabel(canvas, n + 1, Shift(CursorPixel));
}

// Layer 19.
void DrawMovedWaypointLegs(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  ActiveRouteDrawn drawn;
  const int m = RouteEdit.movedWaypoint;
  bool recheck = false;
  auto widen = [](int i, int left, int right) {
    if (!ValidWaypointIndex(i)) return;
    const WP_typ& w = Active().wp[i];
    AddShiftedDirtyRect(w.screenX - left, w.screenY - 8, w.screenX + right, w.screenY + 8);
  };
  if (m >= 2) {
    Project(m - 2);
    widen(m - 2, 8, 60);
    const bool gc = Active().wp[m - 2].legKind == 1 && (Project(m - 1), DrawGreatCircleLegs(canvas, m - 2, DragOffset.x, DragOffset.y, 2));
    if (!gc) {
      ComputeWaypointTurn(m - 2);
      ComputeWaypointTurn(m - 1);
      if (NoTurnWithoutDelay(m - 2) || NoTurnWithoutDelay(m - 1))
        Active().turnWarning = 1;
      else if (Active().turnWarning)
        recheck = true;
      if (m > 2) DrawActiveLeg(canvas, m - 3);
      DrawActiveLeg(canvas, m - 2);
      DrawWheelOverSightLines(canvas, m - 2, DragOffset.y, DragOffset.x);
    }
  }
  if (m > 0 && Active().count > m) {
    Project(m);
    widen(m, 8, 60);
    const bool gc = Active().wp[m - 1].legKind == 1 && (Project(m - 1), DrawGreatCircleLegs(canvas, m - 1, DragOffset.x, DragOffset.y, 2));
    if (!gc) {
      for (int i : {m - 1, m, m + 1})
        if (ValidWaypointIndex(i)) ComputeWaypointTurn(i);
      if (NoTurnWithoutDelay(m - 1) || NoTurnWithoutDelay(m) || NoTurnWithoutDelay(m + 1))
        Active().turnWarning = 1;
      else if (Active().turnWarning)
        recheck = true;
      DrawActiveLeg(canvas, m - 1);
      if (Active().count - 1 > m) DrawActiveLeg(canvas, m);
    }
  }
  if (m >= 1 && ValidWaypointIndex(m - 1)) {
    Project(m - 1);
    const WP_typ& w = Active().wp[m - 1];
    AddShiftedDirtyRect(w.screenX - 10, w.screenY - 10, w.screenX + 12, w.screenY + 10);
    NumberLabel(canvas, m, Shift(POINT{w.screenX, w.screenY}));
  }
  if (recheck) CheckRouteTurnFlags(ActiveRoute);
}

// Layer 20.
void UpdateErrorPanel(OverlayPassContext&) {
  if (!ActiveRoute || Active().number == 0 || Active().count < 2 || !RouteEditLink.errorPanel) return;
  const bool shown = RouteEditLink.errorPanelShown && RouteEditLink.errorPanelShown();
  if (Active().turnWarning && !shown) RouteEditLink.errorPanel(true);
  if (!Active().turnWarning && shown) RouteEditLink.errorPanel(false);
}

// Layer 24.
void DrawCriticalPointLine(OverlayPassContext& ctx) {
  BearingTools_typ& t = BearingTools;
  const RouteEdit_typ& e = RouteEdit;
  if (e.criticalPointMode == 1) {
    const double d = ChartDisplay.pixelsPerMile > 0 ? kCriticalHalfPixels / ChartDisplay.pixelsPerMile : 0;
    const double c = e.criticalPointCourse;
    t.endGeo = RL_DirPosComputation(t.cursorGeo, Rad(c), d);
    t.anchorGeo = RL_DirPosComputation(t.cursorGeo, Rad(c + 180), d);
  } else {
    float c = 0;
    if (!StoredCriticalPointCourse(&c)) {
      // The stored waypoint number names no waypoint: the line has no
      // course and is not drawn.
      util::OutputDebugString("<critical-point line> waypoint " + std::to_string(e.storedWaypoint) +
                              " not in the route: not drawn");
      return;
    }
    t.anchorGeo = GeoPoint{deg2nrm(e.storedLon1 / 600000.0), deg2nrm(e.storedLat1 / 600000.0)};
    t.endGeo = GeoPoint{deg2nrm(e.storedLon2 / 600000.0), deg2nrm(e.storedLat2 / 600000.0)};
    double d = 0;
    if (e.criticalPointEnd == 1) {
      RL_InvPosComputation(t.endGeo, t.cursorGeo, &d);
      t.anchorGeo = RL_DirPosComputation(t.endGeo, Rad(c), d);
    } else if (e.criticalPointEnd == 2) {
      RL_InvPosComputation(t.anchorGeo, t.cursorGeo, &d);
      t.endGeo = RL_DirPosComputation(t.anchorGeo, Rad(c + 180), d);
    }
  }
  ToScreen(t.anchorGeo, &t.anchorPixel);
  ToScreen(t.endGeo, &t.endPixel);
  TCanvas* canvas = ctx.canvas;
  canvas->Brush->Style = bsClear;
  const POINT a = Shift(t.anchorPixel), b = Shift(t.endPixel);
  DrawStyledLine(canvas, Token(Colour::UINFM), 4, b.x, b.y, a.x, a.y, e.route2Selected ? 2 : 3);
  canvas->Pen->Color = Token(Colour::UINFM);
  canvas->Pen->Width = 1;
  for (const POINT& p : {a, b}) canvas->Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
  if (e.criticalPointMode == 1 && ActiveRoute) {
    int i = FindWaypointById(e.criticalPointWaypointId, ActiveRoute);
    if (i < 0) i = 0;
    const R_typ& r = Active();
    // The offset is measured from the turn start of the picked waypoint
    // (the first waypoint: its turn end).
    const GeoPoint ref = i > 0 ? r.wp[i].turnStart : r.wp[0].turnEnd;
    float distance = 0, bearing = 0;
    RhumbBearingDistance(distance, bearing, t.cursorGeo, ref);
    const double offset = std::fabs(std::sin(Rad(bearing - e.criticalPointCourse))) * distance;
    char text1[32], text2[16] = "";
    std::snprintf(text1, sizeof text1, "%.2f NM", offset);
    if (!Settings.info_lane) std::snprintf(text2, sizeof text2, "%03dT", static_cast<int>(e.criticalPointCourse));
    DrawInfoLabel(canvas, text1, false, false, text2, r.wp[i].course, b.x, b.y, a.x, a.y);
  }
  AddDirtyRect(t.anchorPixel.x - 20, t.anchorPixel.y - 20, t.anchorPixel.x + 20, t.anchorPixel.y + 20);
  AddDirtyRect(t.endPixel.x - 20, t.endPixel.y - 20, t.endPixel.x + 20, t.endPixel.y + 20);
}

// Layer 33.
void DrawWaypointNote(OverlayPassContext& ctx) {
  const int k = RouteEdit.hoverWaypoint;
  if (!ValidWaypointIndex(k)) return;
  Project(k);
  const WP_typ& w = Active().wp[k];
  bool lines = false;
  if (k > 0) lines = DrawWheelOverSightLines(ctx.canvas, k, DragOffset.y, DragOffset.x);
  if (!lines) AddShiftedDirtyRect(w.screenX - 20, w.screenY - 16, w.screenX + 200, w.screenY + 30);
  const std::string label = WaypointNoteLabel(w.notes);
  if (label.empty()) return;
  const POINT p = Shift(POINT{w.screenX, w.screenY});
  DrawBoxedLabel(ctx.canvas, p.x + 8, Token(Colour::SNDG2), label, static_cast<TColor>(clWindow), p.y);
}

}  // namespace

std::string WaypointNoteLabel(const std::string& note) {
  std::string text = note;
  const size_t lf = text.find('\n');
  if (lf != std::string::npos && lf >= 2) text = text.substr(0, lf - 1);  // before the CR of CR LF
  else if (lf != std::string::npos) text = text.substr(0, lf);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.size() > kNoteMaxChars) text.resize(kNoteMaxChars);
  return text;
}

bool StoredCriticalPointCourse(float* course) {
  if (!ActiveRoute) return false;
  const RouteEdit_typ& e = RouteEdit;
  const R_typ& r = Active();
  const int k = e.routeForward ? e.storedWaypoint : e.storedWaypoint + 1;
  const int count = std::min(r.count, kMaxRouteWaypoints);
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (r.wp[i].srcPoint == k) found = i;
  if (found < 0 && k >= 0 && k < count) found = k;
  if (found < 0) return false;
  float c = r.wp[found].course;
  if (!e.routeForward) c += 180;
  if (c > 360) c -= 360;
  *course = c;
  return true;
}

bool DrawWheelOverSightLines(TCanvas* canvas, int a, int dy, int dx) {
  if (!canvas || !ValidWaypointIndex(a)) return false;
  const R_typ& r = Active();
  const int width = Settings.thick_night_sightlines && CurrentColourMode != kColourDay ? 2 : 1;
  const double radius = std::max(0, static_cast<int>(Settings.wol_dist)) * 0.01;
  if (r.wp[a].rlDistance < radius || ChartDisplay.scaleLevel >= 17) return false;
  int j = a;
  GeoPoint p;
  if (RouteEdit.hoverWaypoint >= 0) {
    if (a < 1) return false;
    j = a - 1;
    p = DirPosComputation_f(r.wp[a].turnStart, Rad(r.wp[a - 1].course + 180), radius);
  } else if (r.state == 2) {
    p = DirPosComputation_f(BearingTools.cursorGeo, Rad(r.wp[a].course + 180), radius);
  } else {
    if (!ValidWaypointIndex(a + 1)) return false;
    p = DirPosComputation_f(r.wp[a + 1].turnStart, Rad(r.wp[a].course + 180), radius);
  }
  const double course = r.wp[j].course;
  POINT pp{}, wp{};
  ToScreen(p, &pp);
  ToScreen(r.wp[j].pos, &wp);
  auto away = [&](double c) {
    POINT q{};
    ToScreen(DirPosComputation_f(p, Rad(c), 1.0), &q);
    return q;
  };
  auto draw = [&](POINT from, POINT to, bool ray) {
    POINT e1{}, e2{};
    if (!ClipToView(from, to, ray, &e1, &e2)) return false;
    e1 = POINT{e1.x + dx, e1.y + dy};
    e2 = POINT{e2.x + dx, e2.y + dy};
    DrawStyledLine(canvas, Token(Colour::NINFO), 3, e1.x, e1.y, e2.x, e2.y, width);
    for (const POINT& q : {e1, e2}) AddDirtyRect(q.x - 20, q.y - 20, q.x + 20, q.y + 20);
    return true;
  };
  draw(wp, pp, false);
  // The side lines: rays from P on course - 45 and course + 45 (away from
  // the points on course + 135 and course - 135).
  if (!draw(away(course + 135), pp, true)) return false;
  draw(away(course - 135), pp, true);
  draw(away(course + 90), pp, false);
  return true;
}

std::vector<OverlayLayer> RouteEditLayers() {
  std::vector<OverlayLayer> layers;
  layers.push_back({18, "route drawing preview", false, PreviewShown, DrawPreview});
  layers.push_back({19, "legs around the moved waypoint", false,
                    [](const OverlayPassContext&) { return ActiveRoute && ActiveRoute->state == 3; },
                    DrawMovedWaypointLegs});
  layers.push_back({20, "waypoint error panel", false, nullptr, UpdateErrorPanel});
  layers.push_back({24, "critical-point line", false,
                    [](const OverlayPassContext&) { return RouteEdit.criticalPointMode > 0; }, DrawCriticalPointLine});
  layers.push_back({33, "waypoint note and sight lines", true, nullptr, DrawWaypointNote});
  return layers;
}

}  // namespace kovren
