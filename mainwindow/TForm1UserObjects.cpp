// User symbols and object segments on the main chart (see UserObjects.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/UserObjects.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

UserObjectContext UserObjectState;

namespace {

// The object colour table: the user colours 1..7 of the tools and targets,
// then further chart colours.
constexpr std::array<Colour, kUserColourCount> kUserColourTokens = {
    Colour::CHBLK, Colour::DNGHL, Colour::UINFB, Colour::ARPAT, Colour::CHYLW, Colour::UINFM, Colour::SNDG2,
    Colour::UINFO, Colour::CHGRD, Colour::CHBRN, Colour::CHGRN, Colour::CHMGD, Colour::LITRD, Colour::LITGN,
    Colour::LITYW, Colour::CHWHT, Colour::PSTRK, Colour::SYTRK, Colour::NINFO, Colour::RESBL, Colour::TRFCD};

constexpr int kOutlineFirst = 21, kOutlineLast = 40;
// Object types.
constexpr int kCircle = 6, kArea = 7, kBearingLine = 8, kDashedLine = 9, kRouteLeg = 10, kCircleMarked = 66;
// Marker symbols.
constexpr int kMarkInfo = 53, kMarkCorner = 10, kMarkCircle12 = 12;

void FixTime(TCanvas* canvas, int x, int y) {
  const time_t t = static_cast<time_t>(UserObjectState.objectTime);
  struct tm local {};
  localtime_r(&t, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%04d", local.tm_hour * 100 + local.tm_min);
  canvas->Font->Color = Token(Colour::NINFO);
  canvas->Brush->Style = bsClear;
  canvas->TextOut(x - 30, y - 34, text);
}

bool DrawGlyph(TCanvas* canvas, int column, int colour, int x, int y) {
  TBitmap* sheet = UserObjectState.symbolSheet;
  if (!sheet || sheet->Empty()) return false;
  const int row = (colour == 0 ? 1 : colour) * kSymbolCell;
  if (column + kSymbolGlyph > sheet->Width || row + kSymbolGlyph > sheet->Height) return false;
  HDC src = sheet->Canvas->Handle;
  BitBlt(canvas->Handle, x - 8, y - 8, kSymbolGlyph, kSymbolGlyph, src, column, 0, SRCAND);
  BitBlt(canvas->Handle, x - 8, y - 8, kSymbolGlyph, kSymbolGlyph, src, column, row, SRCPAINT);
  return true;
}

// The disc of a circle hatched with the chart showing between the hatch
// lines.
void HatchedEllipse(TCanvas* canvas, TColor colour, int l, int t, int r, int b) {
  HDC dc = canvas->Handle;
  const int mode = SetBkMode(dc, TRANSPARENT);
  canvas->Brush->Color = colour;
  canvas->Brush->Style = bsBDiagonal;
  canvas->Pen->Style = psClear;
  canvas->Ellipse(l, t, r, b);
  canvas->Pen->Style = psSolid;
  SetBkMode(dc, mode);
}

void HatchedPolygon(TCanvas* canvas, TColor colour, const TPoint (&pts)[4]) {
  HDC dc = canvas->Handle;
  const int mode = SetBkMode(dc, TRANSPARENT);
  canvas->Brush->Color = colour;
  canvas->Brush->Style = bsBDiagonal;
  canvas->Polygon(pts);
  SetBkMode(dc, mode);
}

double Deg(int32_t v) { return nrm2deg(v); }

}  // namespace

TColor UserColour(int index) {
  if (index < 0 || index >= kUserColourCount) return Token(Colour::NINFO);
  return Token(kUserColourTokens[static_cast<size_t>(index)]);
}

void FollowPaletteInUserObjectColours(int mode, const uint8_t table[189]) {
  if (!table) return;
  ResetUserObjectColours();
  if (mode < 1 || mode > 2) return;
  const auto token = [table](Colour t) {
    const int i = static_cast<int>(t);
    if (i < 0 || i >= zeza::s52::kStandardTokenCount) return TColor(0);
    return static_cast<TColor>(RGB(table[3 * i], table[3 * i + 1], table[3 * i + 2]));
  };
  const auto user = [&](int k) { return token(kUserColourTokens[static_cast<size_t>(k)]); };
  UserObjectColours_typ& c = UserObjectColours;
  for (int k = 1; k <= 7; ++k) c.table[k] = user(k);
  const TColor red = user(1), blue = user(2), green = user(3), yellow = user(4), magenta = user(5), black = user(6),
               orange = user(7);
  c.table[10] = red;
  c.table[12] = yellow;
  c.ownTrack = c.route = c.route1Label = c.standardRed = red;
  c.secondTrack = green;
  c.highlight = orange;
  c.label = black;
  c.route1Current = magenta;
  c.route2Label = blue;
  c.route2Current = token(Colour::RESBL);
  c.hatchBackground = token(Colour::CHWHT);
}

void TakeUserObjectRecord(const IdRecord& record) {
  UserObjectContext& s = UserObjectState;
  s.objectTime = record.time;
  s.legDistance100 = record.length;
  s.legOfRoutes = true;
  s.legOfEditedRoute = false;
  s.legCourse = 0;
  if (record.type != kObjRouteAttached) return;
  // A route-attached object: `time` holds its route's id, `kind` the
  // waypoint it belongs to.
  const int32_t routeId = static_cast<int32_t>(record.time);
  R_typ* route = nullptr;
  for (R_typ* r : {&PrimaryRoute, &SecondaryRoute})
    if (r->number != 0 && RouteContainsId(routeId, *r)) {
      route = r;
      break;
    }
  s.legOfRoutes = route != nullptr;
  if (!route) return;
  s.legOfEditedRoute = route == ActiveRoute && route->state == 3;
  int i = FindWaypointById(record.kind, route, routeId);
  if (i < 0) i = FindWaypointById(record.kind + 1, route, routeId);
  if (i >= 0 && i < kMaxRouteWaypoints) s.legCourse = route->wp[static_cast<size_t>(i)].course;
}

void TakeUserObjectViewState() {
  UserObjectContext& s = UserObjectState;
  TForm1* f = Form1;
  s.rotated = f && f->DispMode && f->DispMode->ItemIndex != 0;
  s.routeIndexMarks = f && f->btnRtIndex && f->btnRtIndex->Down;
  s.courseLabels = Settings.tc_ap_type != 3 || Settings.info_lane;
}

int NormaliseUserColour(int colour) {
  if (colour >= 100) colour -= 100;
  return colour >= 0 && colour <= kOutlineLast ? colour : -1;
}

bool DrawUserSymbol(TCanvas* canvas, int code, int colour, int x, int y) {
  if (!canvas) return false;
  colour = NormaliseUserColour(colour);
  if (colour < 0) {
    util::OutputDebugString("<DrawUserSymbol> symbol " + std::to_string(code) + ": colour index out of range, not drawn");
    return false;
  }
  if (colour >= kOutlineFirst) colour -= 20;
  const TColor c = UserColour(colour);
  canvas->Pen->Width = 2;
  canvas->Pen->Color = c;
  canvas->Pen->Style = psSolid;
  const bool fixMark = code == 50 || (code == 51 && colour != 6 && colour != 7) || code == 54 || code == 55;
  if (fixMark) {
    canvas->Pen->Color = colour == 1 ? Token(Colour::DNGHL) : Token(Colour::NINFO);
    FixTime(canvas, x, y);
  }
  if (code == 52 || code == 53) {
    canvas->Font->Color = c;
    canvas->Brush->Style = bsClear;
  }
  switch (code) {
    case 50:
      canvas->Brush->Style = bsClear;
      canvas->Rectangle(x - 10, y - 10, x + 11, y + 11);
      canvas->MoveTo(x + 10, y - 10);
      canvas->LineTo(x - 10, y + 10);
      break;
    case 51:
    case 54:
    case 55:
      if (colour == 7) canvas->Pen->Color = Token(Colour::SYTRK);
      canvas->Brush->Style = bsClear;
      canvas->Ellipse(x - 10, y - 10, x + 10, y + 10);
      canvas->MoveTo(x + 10, y);
      canvas->LineTo(x - 10, y);
      canvas->MoveTo(x, y + 10);
      canvas->LineTo(x, y - 10);
      if (code != 51) canvas->TextOut(x - 28, y + 7, code == 54 ? "EP" : "DR");
      break;
    case 52:
      canvas->Ellipse(x - 11, y - 12, x + 11, y + 12);
      canvas->TextOut(x - 1, y - 13, "!");
      break;
    case 53:
      canvas->Rectangle(x - 9, y - 9, x + 11, y + 11);
      canvas->TextOut(x - 2, y - 12, "i");
      break;
    case 60:
      return DrawGlyph(canvas, 850, colour, x, y);
    default:
      return DrawGlyph(canvas, code * kSymbolCell, colour, x, y);
  }
  canvas->Pen->Width = 1;
  return true;
}

GeoPoint LimitRectangleArea(const GeoPoint& a, const GeoPoint& b, double maxArea) {
  const double dLat = std::fabs(Deg(b.y) - Deg(a.y)), dLon = std::fabs(Deg(b.x) - Deg(a.x));
  if (dLat == 0 || dLon == 0 || dLat * dLon < maxArea) return b;
  const double lon = std::sqrt(dLon * maxArea / dLat), lat = dLat * lon / dLon;
  const double north = Deg(b.y) >= Deg(a.y) ? 1 : -1, east = Deg(b.x) >= Deg(a.x) ? 1 : -1;
  return GeoPoint{deg2nrm(Deg(a.x) + east * lon), deg2nrm(Deg(a.y) + north * lat)};
}

namespace {

// One segment being drawn: its ends (geographic and on screen, with the
// drag offset), its colour index and pen colour, its type.
struct ObjectSegment {
  TCanvas* canvas;
  GeoPoint a, b;
  POINT p1{}, p2{};
  int dx = 0, dy = 0;
  int colour = 0;
  int type = 0;
  bool marked = false;  // a circle with the marker symbol 12
  bool hatched = false;
  TColor c{};
};

// A circle around the first point through the second, hatched inside for
// the colours below 21, with its info and corner marks in colour 1 (the
// marker symbol 12 for a marked circle).
void DrawCircleObject(const ObjectSegment& o) {
  TCanvas* canvas = o.canvas;
  const POINT p1 = o.p1, p2 = o.p2;
  const int r = static_cast<int>(std::hypot(p2.x - p1.x, p2.y - p1.y));
  if (o.hatched) HatchedEllipse(canvas, o.c, p1.x - r, p1.y - r, p1.x + r, p1.y + r);
  canvas->Brush->Style = bsClear;
  canvas->Pen->Color = o.c;
  canvas->Ellipse(p1.x - r, p1.y - r, p1.x + r, p1.y + r);
  if (o.colour == 1 || o.marked) {
    const int mark = o.marked ? kMarkCircle12 : kMarkCorner;
    if (!o.marked) DrawUserSymbol(canvas, kMarkInfo, o.colour, p1.x, p1.y);
    DrawUserSymbol(canvas, mark, o.colour, p1.x, p1.y);
    for (const POINT q : {POINT{p1.x, p1.y - r}, POINT{p1.x + r, p1.y}, POINT{p1.x, p1.y + r}, POINT{p1.x - r, p1.y}})
      DrawUserSymbol(canvas, mark, o.colour, q.x, q.y);
  }
}

// A rectangular area between the two corners: a quadrilateral of its four
// geographic corners on a rotated chart, else the screen rectangle clamped
// to the view; hatched inside for the colours below 21 (land colour for
// colour 4); its marks in colour 1 unless a weather area is being picked.
// False when it lies wholly off the view (nothing drawn).
bool DrawAreaObject(const ObjectSegment& o, const UserObjectContext& s) {
  TCanvas* canvas = o.canvas;
  const POINT p1 = o.p1, p2 = o.p2;
  const RECT& view = ChartDisplay.viewRect;
  const bool offScreen = (p1.x < view.left && p2.x < view.left) || (p1.x > view.right && p2.x > view.right) ||
                         (p1.y < view.top && p2.y < view.top) || (p1.y > view.bottom && p2.y > view.bottom);
  if (offScreen) return false;
  TPoint corners[4];
  if (s.rotated) {
    // The geographic rectangle's four corners, a quadrilateral on a
    // rotated chart.
    const GeoPoint g[4] = {o.a, GeoPoint{o.b.x, o.a.y}, o.b, GeoPoint{o.a.x, o.b.y}};
    for (int k = 0; k < 4; ++k) {
      POINT q{};
      ToScreen(g[k], &q);
      corners[k] = TPoint(q.x + o.dx, q.y + o.dy);
    }
  } else {
    const int l = std::clamp<int>(std::min(p1.x, p2.x), -1, view.right), r = std::clamp<int>(std::max(p1.x, p2.x), -1, view.right);
    const int t = std::clamp<int>(std::min(p1.y, p2.y), -1, view.bottom), bt = std::clamp<int>(std::max(p1.y, p2.y), -1, view.bottom);
    corners[0] = TPoint(l, t);
    corners[1] = TPoint(r, t);
    corners[2] = TPoint(r, bt);
    corners[3] = TPoint(l, bt);
  }
  if (o.hatched) {
    HatchedPolygon(canvas, o.colour == 4 ? Token(Colour::LANDA) : o.c, corners);
  } else {
    canvas->Brush->Style = bsClear;
    canvas->Polygon(corners);
  }
  if (o.colour == 1 && !s.weatherPick) {
    DrawUserSymbol(canvas, kMarkInfo, o.colour, p1.x, p1.y);
    for (const TPoint& q : corners) DrawUserSymbol(canvas, kMarkCorner, o.colour, q.x, q.y);
  }
  return true;
}

// The segment's line (dashed, a route leg in UINFM, a bearing line or a
// plain line), its end marks, and the labels of a bearing line (bearing
// and reciprocal) and a route leg (distance and course).
void DrawSegmentLine(const ObjectSegment& o, const UserObjectContext& s, bool offScreen) {
  TCanvas* canvas = o.canvas;
  const POINT p1 = o.p1, p2 = o.p2;
  const int type = o.type;
  canvas->Brush->Style = bsClear;
  canvas->Pen->Color = o.c;
  canvas->Pen->Width = o.hatched ? (type == kBearingLine ? 2 : 1) : 2;
  if (type == kDashedLine) {
    DrawStyledLine(canvas, o.c, 1, p1.x, p1.y, p2.x, p2.y, 1);
  } else if (type == kRouteLeg) {
    DrawStyledLine(canvas, Token(Colour::UINFM), 4, p1.x, p1.y, p2.x, p2.y, s.legOfEditedRoute ? 1 : 2);
  } else if (type == kBearingLine || type >= 11) {
    canvas->MoveTo(p1.x, p1.y);
    canvas->LineTo(p2.x, p2.y);
  }
  canvas->Pen->Style = psSolid;
  if (type == kRouteLeg) {
    if (s.routeIndexMarks) canvas->Rectangle(p2.x - 3, p2.y - 3, p2.x + 4, p2.y + 4);
  } else if (type != kBearingLine && !offScreen) {
    canvas->Rectangle(p1.x - 3, p1.y - 3, p1.x + 4, p1.y + 4);
  }
  if (!offScreen && (type == kBearingLine || type == kRouteLeg)) {
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, o.b, o.a);
    bearing -= 0.05;
    char text1[48], text2[16] = "";
    if (type == kBearingLine) {
      double reciprocal = bearing + 180;
      if (reciprocal >= 360) reciprocal -= 360;
      std::snprintf(text1, sizeof text1, "%05.1f (%05.1f)", bearing, reciprocal);
      canvas->Brush->Color = o.c;
      canvas->Brush->Style = bsSolid;
      canvas->Ellipse(p1.x - 4, p1.y - 4, p1.x + 4, p1.y + 4);
      canvas->Brush->Style = bsClear;
      DrawInfoLabel(canvas, text1, false, false, "", bearing, p2.x, p2.y, p1.x, p1.y);
    } else {
      std::snprintf(text1, sizeof text1, "%.2f NM", s.legDistance100 / 100.0);
      if (s.courseLabels) std::snprintf(text2, sizeof text2, "%03dT", static_cast<int>(s.legCourse + 0.5));
      DrawInfoLabel(canvas, text1, true, false, text2, bearing, p2.x, p2.y, p1.x, p1.y);
    }
  } else if (!offScreen && o.colour == 1 && type != kCircle && type != kArea) {
    DrawUserSymbol(canvas, kMarkCorner, o.colour, p1.x, p1.y);
  }
}

}  // namespace

bool DrawUserObject(TCanvas* canvas, const GeoPoint* first, int dy, int dx, int colour, int type,
                    const GeoPoint* second) {
  if (!canvas || !first || !second) return false;
  UserObjectContext& s = UserObjectState;
  if (type == kRouteLeg && !s.legOfRoutes) return false;
  ObjectSegment o{canvas, *first, *second};
  o.marked = type == kCircleMarked;
  o.type = o.marked ? kCircle : type;
  o.colour = NormaliseUserColour(colour);
  if (o.colour < 0) {
    util::OutputDebugString("<DrawUserObject> object of type " + std::to_string(o.type) +
                            ": colour index out of range, not drawn");
    return false;
  }
  // A weather area being picked: clamped into the allowed rectangle and
  // limited to the largest area.
  if (o.type == kArea && s.weatherPick) {
    const GeoRect& w = s.weatherLimits;
    o.b.x = std::clamp(o.b.x, w.west, w.east);
    o.b.y = std::clamp(o.b.y, w.south, w.north);
    o.b = LimitRectangleArea(o.a, o.b, s.weatherMaxArea);
    if (s.pickedCorner) *s.pickedCorner = o.b;
    o.colour = 1;
  }
  ToScreen(o.a, &o.p1);
  ToScreen(o.b, &o.p2);
  if (o.p1.x == o.p2.x && o.p1.y == o.p2.y) return false;
  o.dx = dx;
  o.dy = dy;
  o.p1.x += dx;
  o.p1.y += dy;
  o.p2.x += dx;
  o.p2.y += dy;
  o.hatched = o.colour <= 20;
  o.c = UserColour(o.hatched ? o.colour : o.colour - 20);
  canvas->Pen->Width = o.hatched ? (o.type == kBearingLine ? 2 : 1) : 2;
  canvas->Pen->Color = o.c;
  canvas->Pen->Style = psSolid;
  canvas->Brush->Style = bsClear;
  bool offScreen = false;
  if (o.type == kCircle)
    DrawCircleObject(o);
  else if (o.type == kArea)
    offScreen = !DrawAreaObject(o, s);
  DrawSegmentLine(o, s, offScreen);
  canvas->Pen->Width = 1;
  return true;
}

}  // namespace kovren
