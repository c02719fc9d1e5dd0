// Targets on the main chart (see TargetDrawing.h).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "mainwindow/DrawingBasics.h"
#include "alerts/AlarmManager.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "mainwindow/TargetDrawing.h"
#include "mainwindow/UserObjects.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/DriverLibraries.h"
#include "shell/Geometry.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TSpeedButton.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

// These switches carry the form's state to the drawing code. FillTargetDrawSwitches writes them,
// and each target's drawing reads them through a reference.
TargetDrawSwitches TargetDraw;
// Used slots counted by the previous pass. RunTargetPass compares it with the new count, so that a
// capacity alert changes when a limit is crossed and not on every pass.
int TargetCount = 0;

namespace {

// Courses, speeds, CPA and TCPA at or above this value count as unknown, which is why the tests
// are written as "< kNotAvailable".
constexpr float kNotAvailable = 1023;
// The comparison is strict and made on each axis, so the pointer counts as near up to 11 pixels
// away horizontally and vertically: a square, not a circle.
constexpr int kNearCursor = 12;
// Both ends belong to the range. A number in it is not enough for the SART symbol;
// StartTargetPaint also asks for the AIS kind and a status of 14 or 15.
constexpr uint32_t kSartFirst = 970000000, kSartLast = 974999999;
constexpr int kSarAircraftStatus = 109, kSarVesselType = 51;
// Capacity alerts: more than 1900 and 2000 or more used slots.
constexpr int kCapacityWarnSlots = 1900, kCapacityFullSlots = 2000;
// The alert calls take 1000 plus this number as their first argument and the number itself as
// their second, so raising and clearing must use the same pair.
constexpr int kAlertNearlyFull = 548, kAlertFull = 549;

struct SymbolRadii {
  double tip, corner;
};
constexpr SymbolRadii kDangerRadii{16.67, 11.78}, kExpandedRadii{15.0, 10.6}, kNormalRadii{11.25, 7.95};

double TargetRad(double d) { return d * kPi / 180; }

// Marks a square around the point for redrawing. The radius has to cover the pen's width as well
// as the shape.
void Dirty(POINT p, int r) { AddDirtyRect(p.x - r, p.y - r, p.x + r, p.y + r); }

// Because y grows downwards, a positive angle turns clockwise on screen: (0, -12) turned by 90
// degrees becomes (12, 0). The offset is truncated before it is added to the centre.
POINT Rotate(POINT c, double dx, double dy, double a) {
  return POINT{c.x + Trunc(dx * std::cos(a) - dy * std::sin(a)), c.y + Trunc(dy * std::cos(a) + dx * std::sin(a))};
}

// The line is not closed here; callers that want a closed shape repeat the first point at the end.
void Polyline(TCanvas* canvas, const std::vector<POINT>& pts) {
  std::vector<TPoint> t(pts.begin(), pts.end());
  canvas->Polyline(t);
}

void DrawSarVesselSymbol(TCanvas* canvas, POINT c, double s, double a) {
  if (!canvas) return;
  // g is the radius of the circle inscribed in an isosceles triangle of height s and base 2h, that
  // is, twice the area over the perimeter. For s = 18, h is 6 and g about 4.32.
  const double h = s / 3, g = s * 2 * h / (2 * h + 2 * std::sqrt(s * s + h * h));
  // The radius is floored to whole pixels but kept at 4 or more, and the half base is rescaled by
  // the same ratio so that the triangle still fits the circle. With s = 18, r is 4 and hp about
  // 5.55.
  const double r = std::max(std::floor(g), 4.0), hp = r * h / g;
  canvas->Pen->Width = 1;
  canvas->Brush->Style = bsClear;
  const int ri = Trunc(r);
  canvas->Ellipse(c.x - ri, c.y - ri, c.x + ri, c.y + ri);
  const double q = std::cos(kPi / 4) * r;
  canvas->MoveTo(Trunc(c.x - q), Trunc(c.y - q));
  canvas->LineTo(Trunc(c.x + q), Trunc(c.y + q));
  canvas->MoveTo(Trunc(c.x - q), Trunc(c.y + q));
  canvas->LineTo(Trunc(c.x + q), Trunc(c.y - q));
  canvas->Pen->Width = 3;
  // Moves the triangle's corners one pixel outwards, so that its thick line keeps clear of the
  // circle.
  const double k = 1;
  const double pts[4][2] = {{-hp - k, r + k}, {hp + k, r + k}, {0, r - 3 * hp - k}, {-hp - k, r + k}};
  std::vector<POINT> tri;
  // Only the triangle is turned; the circle and its cross stay upright.
  for (const auto& p : pts) tri.push_back(Rotate(c, p[0], p[1], a));
  Polyline(canvas, tri);
  canvas->Pen->Width = 1;
}

void DrawSarAircraftSymbol(TCanvas* canvas, POINT centre, double resolution, double a) {
  if (!canvas) return;
  const double b = resolution * 0.001;
  // The whole outline is built from these truncated units. A resolution of 4000 gives b = 4, c =
  // 4, e = 3 and f = 12, so the nose is 12 pixels ahead of the centre and the tail 12 behind.
  const int c = Trunc(b), e = Trunc(0.75 * b), f = 3 * c;
  canvas->Pen->Width = std::max(Trunc(0.3 * b), 1);
  // The outline with its nose up, before turning. The last point repeats the first to close it.
  const int pts[14][2] = {{0, -f},   {-e, e - f}, {-e, -e}, {-f, c},     {-e, c}, {-e, 2 * c}, {-2 * e, f},
                          {2 * e, f}, {e, 2 * c},  {e, c},   {f, c},      {e, -e}, {e, e - f},  {0, -f}};
  std::vector<POINT> out;
  for (const auto& p : pts) out.push_back(Rotate(centre, p[0], p[1], a));
  Polyline(canvas, out);
  canvas->Pen->Width = 1;
}

// The triangle points up when apexY is smaller than baseY and down when it is larger, since y
// grows downwards. p is half the width of the base.
void Cone(TCanvas* canvas, int x, int apexY, int baseY, int p) {
  canvas->MoveTo(x, apexY);
  canvas->LineTo(x + p, baseY);
  canvas->LineTo(x - p, baseY);
  canvas->LineTo(x, apexY);
}

// Joins the points in the order given; the shape closes because the tables passed in end with
// their first point.
template <size_t N>
void OutlineThrough(TCanvas* canvas, const int (&pts)[N][2]) {
  canvas->MoveTo(pts[0][0], pts[0][1]);
  for (size_t k = 1; k < N; ++k) canvas->LineTo(pts[k][0], pts[k][1]);
}

void Topmark(TCanvas* canvas, int x, int y, int d, int p, int type) {
  // Maps 9 to 19 onto 20 to 30, so one set of cases serves both: 9 is drawn as 20 and 19 as 30.
  // Types without a case get no topmark.
  if (type >= 9 && type <= 19) type += 11;  // beacons as buoys
  // One pixel above the diamond's upper tip. Most shapes grow upwards from here, so y gets smaller
  // towards their top.
  const int t = y - d - 1;
  switch (type) {
    case 2:
      // The brush has to go back to clear after the filled ball, or shapes drawn later would be
      // filled too.
      canvas->Brush->Style = bsSolid;
      canvas->Brush->Color = canvas->Pen->Color;
      canvas->Ellipse(x - p, t - 2 * p, x + p, t);
      canvas->Brush->Style = bsClear;
      canvas->Ellipse(x - p, t - 2 * p, x + p, t);
      break;
    case 4: {
      // Emergency wreck mark: an upright cross.
      const int pts[13][2] = {{x + 1, t},         {x + 1, t - p},         {x + p, t - p},     {x + p, t - p - 2},
                              {x + 1, t - p - 2}, {x + 1, t - 2 * p - 2}, {x - 1, t - 2 * p - 2}, {x - 1, t - p - 2},
                              {x - p, t - p - 2}, {x - p, t - p},         {x - 1, t - p},     {x - 1, t},
                              {x + 1, t}};
      OutlineThrough(canvas, pts);
      break;
    }
    // The four cardinal marks, each as a lower and an upper cone: 20 has both pointing up, 21 base
    // to base, 22 both pointing down and 23 tip to tip.
    case 20: Cone(canvas, x, t - p, t, p); Cone(canvas, x, t - 2 * p, t - p, p); break;
    case 21: Cone(canvas, x, t, t - p, p); Cone(canvas, x, t - 2 * p, t - p, p); break;
    case 22: Cone(canvas, x, t, t - p, p); Cone(canvas, x, t - p, t - 2 * p, p); break;
    case 23: Cone(canvas, x, t - p, t, p); Cone(canvas, x, t - p, t - 2 * p, p); break;
    case 24:
    case 26: {
      // p2 is half the box's width, and the height is 4 * p2, so the box stands twice as high as
      // it is wide. Halving first keeps it symmetric about x.
      const int p2 = Trunc(p * 0.5);
      canvas->MoveTo(x - p2, t);
      canvas->LineTo(x + p2, t);
      canvas->LineTo(x + p2, t - 4 * p2);
      canvas->LineTo(x - p2, t - 4 * p2);
      canvas->LineTo(x - p2, t);
      break;
    }
    case 25:
    case 27: Cone(canvas, x, t - p, t, p); break;
    case 28: {
      const int p2 = Trunc(p * 0.8);
      canvas->Ellipse(x - p2, y - d - 2 * p2, x + p2, y - d);
      // The upper ball is set one pixel lower than a plain stack would put it, so the two outlines
      // meet without a gap.
      canvas->Ellipse(x - p2, y - d - 4 * p2 + 1, x + p2, y - d - 2 * p2 + 1);
      break;
    }
    case 29: canvas->Ellipse(x - p, y - d - 2 * p, x + p, y - d); break;
    case 30: {
      // Special mark: an X.
      const int q = Trunc(p * 0.7), c = t - p;
      const int pts[13][2] = {{x, c + 2},         {x + q, c + q + 2},     {x + q + 2, c + q}, {x + 2, c},
                              {x + q + 2, c - q}, {x + q, c - q - 2},     {x, c - 2},         {x - q, c - q - 2},
                              {x - q - 2, c - q}, {x - 2, c},             {x - q - 2, c + q}, {x - q, c + q + 2},
                              {x, c + 2}};
      OutlineThrough(canvas, pts);
      break;
    }
    default: break;
  }
}

}  // namespace

// Takes the angle as seen on screen, with chart rotation already removed. Points 0 to 3 are the
// closed triangle, 4 is the end of the heading line and 5 the end of the turn mark; PaintAisSymbol
// relies on this order.
std::vector<POINT> AisSymbolPoints(POINT p, double h, bool dangerous, bool expanded, int rotCode) {
  const SymbolRadii r = dangerous ? kDangerRadii : expanded ? kExpandedRadii : kNormalRadii;
  // Angles are relative to the bow, and -90 is straight ahead because screen angle 0 points right.
  // The turn mark ends 7 degrees to port for codes below 1 and 7 degrees to starboard otherwise.
  const struct {
    double radius, angle;
  } table[6] = {{r.tip, -90}, {r.corner, 45}, {r.corner, 135}, {r.tip, -90}, {135, -90}, {136, rotCode < 1 ? -97.0 : -83.0}};
  std::vector<POINT> out;
  for (const auto& e : table) {
    const double a = TargetRad(h + e.angle);
    // For a normal symbol at (100, 100) with h = 0, the tip is (100, 90) and the corners are (106,
    // 106) and (95, 106). Adding 0.5 before truncating is what makes the left and right sides
    // differ by a pixel.
    out.push_back(POINT{p.x + Trunc(std::cos(a) * e.radius + 0.5), p.y + Trunc(std::sin(a) * e.radius + 0.5)});
  }
  return out;
}

// Returns a closed outline of six points, or an empty vector when the hull is too narrow on screen
// or no projection is set. Callers must test for empty before drawing.
std::vector<POINT> TargetHullOutline(const Arpa_typ& t, double headingDeg, int dx, int dy) {
  const AisStaticBlock& a = t.aisStatic;
  const double bow = a.dimBow, stern = a.dimStern, port = a.dimPort, starboard = a.dimStarboard;
  // Too narrow to tell from the triangle: the beam under 3 mm on screen.
  if (Trunc((port + starboard) / 1852 * ChartDisplay.pixelsPerMile) < Trunc(ChartDisplay.pixelsPerMm * 3)) return {};
  if (!ChartDisplay.toScreen) return {};
  // Sideways (to starboard) and forward metres from the reference point:
  // bow, starboard shoulder, starboard stern, port stern, port shoulder.
  const double shoulder = bow - port - starboard;
  // The bow narrows over a length equal to the beam. With bow 80, stern 20, port 5 and starboard
  // 15, the tip is (5, 80), the shoulders are at 60 and the stern at -20. The tip lies midway
  // between the sides, not on the reference point's line.
  const double hull[5][2] = {{(starboard - port) / 2, bow}, {starboard, shoulder}, {starboard, -stern},
                             {-port, -stern},               {-port, shoulder}};
  std::vector<POINT> out;
  for (const auto& h : hull) {
    const double distance = std::hypot(h[0], h[1]);
    // With the sideways value first, atan2 gives the bearing clockwise from the bow: 15 m to
    // starboard and 0 ahead is 90 degrees.
    const double offset = h[0] == 0 && h[1] == 0 ? 0 : std::atan2(h[0], h[1]);
    POINT q{};
    // Dividing by 1852 turns metres into nautical miles. The corners are computed as geographic
    // positions and then projected, so the heading must be the true one, without chart rotation
    // subtracted.
    ChartDisplay.toScreen(DirPosComputation(t.pos, deg2rad(headingDeg) + offset, distance / 1852), &q);
    out.push_back(POINT{q.x + dx, q.y + dy});
  }
  // Repeats the tip so that Polyline closes the hull.
  out.push_back(out.front());
  return out;
}

// Reads four bits: 0x01 virtual, 0x02 off position, 0x04 unlit and 0x08 racon error. Returns the
// fault text it drew, or an empty string if there was none; both are literals, so the pointer
// stays valid.
const char* DrawAtonSymbol(TCanvas* canvas, int x, int y, bool highlighted, uint8_t bits, int type) {
  const double size = ChartDisplay.pixelsPerMm * 4.28;
  const int d = Trunc(size), p = Trunc(size * 0.4);
  const TColor target = Token(Colour::ARPAT);
  canvas->Pen->Color = target;
  canvas->Pen->Width = 1;
  canvas->Brush->Style = bsClear;
  const bool virtualAid = bits & 0x01, offPosition = bits & 0x02;
  // The centre cross appears when exactly one of the two bits is set. A virtual aid that is also
  // off position is labelled as missing and has no cross.
  if (virtualAid != offPosition) {
    canvas->MoveTo(x - p + 1, y);
    canvas->LineTo(x + p, y);
    canvas->MoveTo(x, y - p + 1);
    canvas->LineTo(x, y + p);
  }
  if (virtualAid) {
    canvas->Pen->Style = psDot;
    // A virtual aid has no light or racon to fail, so those bits are dropped before the text is
    // chosen: 0x05 becomes 0x01 and shows no text, while 0x07 becomes 0x03 and reads "Missing".
    bits &= static_cast<uint8_t>(~0x0C);
  }
  auto diamond = [&](int h) {
    canvas->MoveTo(x, y - h);
    canvas->LineTo(x + h, y);
    canvas->LineTo(x, y + h);
    canvas->LineTo(x - h, y);
    canvas->LineTo(x, y - h);
  };
  if (offPosition) {
    // In this palette black diamonds one pixel outside and one inside frame the coloured one and
    // set it off from the chart.
    if (TargetDraw.palette == 0) {
      canvas->Pen->Color = clBlack;
      diamond(d + 1);
      diamond(d - 1);
    }
    canvas->Pen->Color = Token(Colour::LITYW);
  }
  diamond(d);
  canvas->Pen->Color = target;
  // The dotted style must end here, or the topmark and later targets would be dotted as well.
  canvas->Pen->Style = psSolid;
  const char* text = "";
  if (virtualAid && offPosition)
    text = "Missing";
  else if (offPosition)
    text = "Off Posn";
  else if (bits & 0x04)
    text = "Unlit";
  else if (bits & 0x08)
    text = "Racon err";
  // These are the very bits that gave a text above, so the text is never empty inside this block.
  if (bits & 0x0E) {
    canvas->Font->Name = "Arial Narrow";
    canvas->Font->Style = TFontStyles();
    canvas->Font->Size = Trunc(d * 0.4 + 4);
    // The text ends at x and its top is 2.2 diamond half-heights above the centre, which leaves it
    // up and to the left of the symbol.
    const int w = canvas->TextWidth(text), q = Trunc(d * 2.2);
    canvas->Brush->Style = bsClear;
    // Eight black copies shifted by one pixel form a halo; the coloured text must come after them
    // to lie on top.
    if (TargetDraw.palette == 0) {
      canvas->Font->Color = clBlack;
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
          if (ox || oy) canvas->TextOut(x - w + ox, y - q + oy, text);
    }
    canvas->Font->Color = Token(Colour::LITYW);
    canvas->TextOut(x - w, y - q, text);
    canvas->Font->Color = clBlack;
  }
  AddDirtyRect(x - 2 * d, y - 2 * d, x + 2 * d, y + d);
  // A topmark never shares the space with a fault text: a highlighted aid needs all fault bits
  // clear, and a virtual aid on position has none left. Virtual aids show it without being
  // highlighted.
  if ((highlighted && !(bits & 0x0E)) || (virtualAid && !offPosition)) Topmark(canvas, x, y, d, p, type);
  return text;
}

// Picks the first that applies: the target's own text, the MMSI, a target ID, or the radar's name
// with a number counted from the start of its range.
std::string CameraCaption(const Arpa_typ& t, const std::string& radar1Name, const std::string& radar2Name) {
  // The length is bounded because the text may fill its array without a terminating zero.
  const size_t nameLength = strnlen(t.text, sizeof t.text);
  if (nameLength > 0) return std::string(t.text, nameLength);
  if (t.kind >= kTargetKindAis) return util::Format("MMSI %09d", t.number);
  if (t.kind >= 1) return util::Format("TARGET ID %d", t.number);
  // Radar targets are numbered in ranges by the radar and its input.
  struct Range {
    int32_t first, last;
    const std::string* name;
  };
  const Range ranges[] = {{1000, 1999, &radar1Name}, {2000, 2999, &radar1Name}, {3000, 3999, &radar2Name},
                          {4000, INT32_MAX, &radar2Name}};
  // Number 3007 falls in the third range and becomes the second radar's name, cut to 8 characters,
  // followed by "ARPA 07". Numbers below 1000 match no range and get no radar name.
  for (const Range& r : ranges)
    if (t.number >= r.first && t.number <= r.last)
      return util::Format("%.8s ARPA %02d", r.name->c_str(), t.number - r.first);
  return util::Format("%.8s ARPA %02d", "", t.number);
}

void FollowTargetWithCamera(CameraAim& aim, int index, const Arpa_typ& t, const std::string& radar1Name,
                            const std::string& radar2Name) {
  // Nothing changes for other targets or while the aim is held, so the last position and captions
  // stay as they were.
  if (index != aim.targetIndex || aim.held) return;
  aim.geo = t.pos;
  aim.pixel = POINT{t.screenX, t.screenY};
  // Position and pixel are kept current even without a camera control; only the captions depend on
  // it.
  if (!aim.controlPresent) return;
  aim.caption = CameraCaption(t, radar1Name, radar2Name);
  aim.secondText = t.kind == kTargetKindAis
                       ? std::string(t.aisStatic.destination, strnlen(t.aisStatic.destination, sizeof t.aisStatic.destination))
                       : std::string();
}

namespace {

// What the phases of one target's drawing share: the target, the switches,
// its pixel (with the drag offset) and what the earlier phases decided.
struct TargetPaint {
  TCanvas* canvas;
  TBitmap* bitmap;
  int index;
  // A reference into the table, not a copy, and the switches and settings below are references
  // too.
  Arpa_typ& t;
  const TargetDrawSwitches& w;
  const Settings_typ& s;
  int dx, dy;
  // Starts as the caller's decision, but PaintMotion clears it for a position target, so later
  // phases must read it here.
  bool dangerous;
  // expanded begins with the pointer and selection tests, and PaintMotion may set it later. Its
  // meaning therefore depends on the phase that reads it.
  bool near = false, expanded = false, sart = false, sarAircraft = false, int1 = false;
  POINT P{};
  int n = 0;  // history points
  TColor track{};
  TColor colour{};
  // Stays 0 for a steady symbol and is -1 or 1 while blinking. It is added to pen widths, so the
  // symbol pulses between thinner and thicker.
  int step = 0;  // the pen's blink step of a dangerous target
  double course = 0, speed = 0;
  // Distance from the centre to the radar letters. PaintSymbol sets it to suit the size of the
  // symbol drawn, and PaintStatusMarks uses it.
  int letterOffset = 11;

  POINT HistoryPoint(int k) const { return POINT{t.histScreen[k].x + dx, t.histScreen[k].y + dy}; }
  bool Selected() const { return w.targetWindowVisible && index == w.selected; }
};

TargetPaint StartTargetPaint(TCanvas* canvas, TBitmap* bitmap, int index, bool dangerous, int dx, int dy) {
  // This is aggregate initialisation, so the values must follow the order of the fields. The index
  // must already be checked, as DrawTarget does.
  TargetPaint p{canvas, bitmap, index, TargetTable[index], TargetDraw, Settings, dx, dy, dangerous};
  const Arpa_typ& t = p.t;
  // Compared with the stored pixel without the drag offset, while all drawing uses the shifted
  // point P.
  p.near = std::abs(t.screenX - CursorPixel.x) < kNearCursor && std::abs(t.screenY - CursorPixel.y) < kNearCursor;
  p.expanded = p.Selected() || p.near || (p.w.targetWindowVisible && t.associationFlags != 0 && index == p.w.associated);
  const uint32_t mmsi = static_cast<uint32_t>(t.aisDynamic.mmsi);
  const int status = t.aisDynamic.shipType;
  p.sart = t.kind == kTargetKindAis && (status == 14 || status == 15) && mmsi >= kSartFirst && mmsi <= kSartLast;
  p.sarAircraft = t.kind == kTargetKindAis && status == kSarAircraftStatus;
  p.P = POINT{t.screenX + dx, t.screenY + dy};
  // Clamping keeps a bad count from leading HistoryPoint past the end of the array.
  p.n = std::clamp<int>(t.histCount, 0, kHistoryPoints);
  p.int1 = p.s.pres_mode == 1;
  p.track = UserColour(t.colour);
  return p;
}

// Past positions: dots (and in the program's own presentation the track
// line) of an expanded target; the line to its newest past position of a
// tracked one.
void PaintPastPositions(TargetPaint& p) {
  TCanvas* canvas = p.canvas;
  const Arpa_typ& t = p.t;
  const Settings_typ& s = p.s;
  const int n = p.n;
  if (p.expanded && t.kind < kTargetKindOwnAis && !ReplayMode) {
    const TColor c = s.ais_track_line && p.int1 ? p.track : Token(Colour::ARPAT);
    canvas->Pen->Width = 1;
    canvas->Pen->Color = c;
    canvas->Brush->Color = c;
    canvas->Brush->Style = bsSolid;
    // Runs from the newest position, n - 1, down to index 1; with n = 5 the dots are for 4, 3, 2
    // and 1.
    for (int k = n - 1; k >= 1; --k) {
      const POINT h = p.HistoryPoint(k);
      canvas->Ellipse(h.x - 3, h.y - 3, h.x + 2, h.y + 2);
      Dirty(h, 2);
    }
    canvas->Brush->Style = bsClear;
    if (s.ais_track_line && p.int1 && n >= 1) {
      canvas->Pen->Width = 2;
      canvas->Pen->Color = p.track;
      const POINT first = p.HistoryPoint(n - 1);
      canvas->MoveTo(first.x, first.y);
      for (int k = n - 1; k >= 1; --k) {
        const POINT h = p.HistoryPoint(k);
        canvas->LineTo(h.x, h.y);
        Dirty(h, 2);
      }
      // Joins the present position to the newest past one, since the track line itself starts at
      // that past position.
      DrawStyledLine(canvas, p.track, 0, p.P.x, p.P.y, first.x, first.y, 2);
    }
  } else if (t.tracked && n >= 1 && !ReplayMode && s.ais_track_line && p.int1 && t.kind != kTargetKindAisOther) {
    // Reached by tracked targets that are neither selected nor under the pointer, which get this
    // one segment instead of the whole track.
    const POINT first = p.HistoryPoint(n - 1);
    DrawStyledLine(canvas, p.track, 0, p.P.x, p.P.y, first.x, first.y, 2);
  }
}

// The colour by kind, the course and speed shown (relative to the own
// ship when asked), and the vector: a dangerous target's in DNGHL with the
// blink's pen step, an expanded tracked one's in its kind.
void PaintMotion(TargetPaint& p) {
  const Arpa_typ& t = p.t;
  // Happens after the past positions are painted. Done earlier, it would give every tracked target
  // the full set of dots.
  if (t.tracked) p.expanded = true;
  p.colour = Token(Colour::ARPAT);
  switch (t.kind) {
    case 1: p.colour = UserColour(2); break;
    case 2: p.colour = UserColour(7); break;
    case 3: p.colour = UserColour(6); break;
    case 8: p.colour = UserColour(5); break;
    default: break;
  }
  p.course = t.cog;
  p.speed = t.sog;
  // Subtracts the own ship's velocity from the target's. A target on 090 at 10 knots seen from an
  // own ship on 000 at 10 knots gives vx = 10 and vy = -10: course 135 at about 14.1 knots.
  if (p.s.targets_show_relcrs && p.course < kNotAvailable && p.speed < kNotAvailable) {
    const double vx = std::sin(TargetRad(p.course)) * p.speed - std::sin(TargetRad(OwnShipState.ownCog)) * OwnShipState.ownSog;
    const double vy = std::cos(TargetRad(p.course)) * p.speed - std::cos(TargetRad(OwnShipState.ownCog)) * OwnShipState.ownSog;
    if (vx == 0 && vy == 0) {
      p.course = p.speed = 0;
    } else {
      // The result lies between -180 and 180. Negative courses are not normalised, and still pass
      // the "< kNotAvailable" tests.
      p.course = std::atan2(vx, vy) * 180 / kPi;
      p.speed = std::hypot(vx, vy);
    }
  }
  if (t.kind == kTargetKindPosition) {
    p.expanded = true;
    p.dangerous = false;
  }
  // The raw course must be known as well, so a usable number in cog alone does not give a vector.
  // SARTs and SAR aircraft have none in any case.
  const bool vectorKnown = p.course < kNotAvailable && p.speed < kNotAvailable && !p.sart && !p.sarAircraft &&
                           t.aisDynamic.cogRaw < 3600;
  if (p.dangerous) {
    p.expanded = true;
    p.colour = Token(Colour::DNGHL);
    // States below 4 blink with the phase; the acknowledged or radar-reported state 5 keeps step 0
    // and stays steady.
    if (t.alertState < 4) p.step = p.w.blinkPhase ? -1 : 1;
    // The second argument is 20, 21 or 22 depending on the blink, where an ordinary target passes
    // its kind instead.
    if (vectorKnown) DrawVector(p.bitmap, 21 + p.step, p.index, t.pos, p.course, p.speed, p.dx, p.dy);
  } else if (p.expanded && t.status == 'T' && vectorKnown) {
    DrawVector(p.bitmap, t.kind, p.index, t.pos, p.course, p.speed, p.dx, p.dy);
  }
}

// The AIS triangle (or the SAR vessel's sign) turned by heading or course,
// with the heading line and the turn mark of an expanded tracked target.
void PaintAisSymbol(TargetPaint& p) {
  TCanvas* canvas = p.canvas;
  const Arpa_typ& t = p.t;
  const uint16_t heading10 = t.aisDynamic.headingRaw;
  canvas->Pen->Width = p.step + 3;
  // The raw heading is in tenths of a degree, so 905 means 90.5, and 3600 or more means none. The
  // course then stands in, or 0 if that is unknown too; a position target uses its course even
  // when it has a heading.
  const double h =
      heading10 >= 3600 || t.kind == kTargetKindPosition ? (p.course < kNotAvailable ? p.course : 0) : heading10 * 0.1;
  // With neither heading nor course the symbol points up the screen, so chart rotation must not
  // turn it.
  const bool noDirection = heading10 >= 3600 && t.aisDynamic.cogRaw == 4095;
  const double shown = h - (noDirection ? 0 : ChartDisplay.chartRotation);
  const std::vector<POINT> pts = AisSymbolPoints(p.P, shown, p.dangerous, p.expanded, t.aisDynamic.rot);
  for (const POINT& q : pts) Dirty(q, 4);
  if (t.kind == kTargetKindAis && t.aisStatic.vesselType == kSarVesselType) {
    DrawSarVesselSymbol(canvas, p.P, ChartDisplay.pixelsPerMm * (p.dangerous ? 7.3 : 5.8), TargetRad(shown));
  } else {
    Polyline(canvas, {pts[0], pts[1], pts[2], pts[3]});
  }
  p.letterOffset = 10;
  // Needs a real heading: the course may turn the triangle, but it is not shown as a heading line.
  if (p.expanded && t.status == 'T' && t.kind != kTargetKindPosition && heading10 < 3600) {
    DrawStyledLine(canvas, p.colour, 0, pts[0].x, pts[0].y, pts[4].x, pts[4].y, p.step + 1);
    const int rot = std::abs(static_cast<int>(t.aisDynamic.rot));
    // Codes from -8 to 8 count as too slow a turn to mark, and -128 is the AIS value for no turn
    // information. Widening to int before abs keeps -128 from being a special case.
    if (rot >= 9 && rot != 128) DrawStyledLine(canvas, p.colour, 0, pts[4].x, pts[4].y, pts[5].x, pts[5].y, 1);
  }
  if (p.expanded && p.s.shipoutline && ChartDisplay.scaleLevel < 17) {
    // Passes the true direction h, not the screen angle, because the outline is projected from
    // geographic positions.
    const std::vector<POINT> hull = TargetHullOutline(t, h, p.dx, p.dy);
    if (!hull.empty()) {
      for (const POINT& q : hull) Dirty(q, 4);
      canvas->Pen->Color = p.colour;
      canvas->Pen->Width = 2;
      Polyline(canvas, hull);
      canvas->Pen->Width = 1;
      p.letterOffset = 9;
    }
  }
}

// The symbol: an aid to navigation, a radar target's circle ('Q' dotted),
// the SAR aircraft, the SART, or the AIS triangle.
void PaintSymbol(TargetPaint& p) {
  TCanvas* canvas = p.canvas;
  const Arpa_typ& t = p.t;
  const POINT P = p.P;
  canvas->Pen->Color = p.colour;
  canvas->Brush->Style = bsClear;
  // A target of kind 0 also gets the triangle when its raw heading is below 4095; otherwise it is
  // drawn as a circle.
  const bool aisSymbol =
      t.kind == kTargetKindAis || t.kind == kTargetKindPosition || (t.kind == 0 && t.aisDynamic.headingRaw < 4095);
  p.letterOffset = 11;
  if (!aisSymbol) {
    if (t.kind == kTargetKindAisOther) {
      // For an aid to navigation the channel field carries the status bits and the vessel type
      // field the type of aid.
      DrawAtonSymbol(canvas, P.x, P.y, p.near || p.Selected(), t.aisDynamic.channel, t.aisStatic.vesselType);
      return;
    }
    // A 'Q' target has radius 12 whether dangerous or not, with a dotted and thinner line. The
    // radius then decides how far out the letters go.
    int radius = p.dangerous ? 12 : 7;
    canvas->Pen->Width = p.step + 2;
    if (t.status == 'Q') {
      canvas->Pen->Width = p.step + 1;
      canvas->Pen->Style = psDot;
      radius = 12;
    }
    canvas->Ellipse(P.x - radius, P.y - radius, P.x + radius, P.y + radius);
    canvas->Pen->Style = psSolid;
    p.letterOffset = radius == 12 ? 16 : 11;
    // Three pixels more than the radius cover the widest pen, which is step 1 plus 2.
    Dirty(P, radius + 3);
  } else if (p.sarAircraft) {
    const double a = p.course < kNotAvailable ? TargetRad(p.course - ChartDisplay.chartRotation) : 0;
    DrawSarAircraftSymbol(canvas, P, ChartDisplay.pixelsPerMetre, a);
    Dirty(P, 20);
  } else if (p.sart) {
    canvas->Pen->Width = 3;
    canvas->Ellipse(P.x - 10, P.y - 10, P.x + 10, P.y + 10);
    canvas->Pen->Width = 2;
    canvas->MoveTo(P.x - 6, P.y - 6);
    canvas->LineTo(P.x + 6, P.y + 6);
    canvas->MoveTo(P.x - 6, P.y + 6);
    canvas->LineTo(P.x + 6, P.y - 6);
    Dirty(P, 12);
  } else {
    PaintAisSymbol(p);
  }
}

// The radar flags' letters, the lost target's cross and the selection's
// corner brackets.
void PaintStatusMarks(TargetPaint& p) {
  TCanvas* canvas = p.canvas;
  const Arpa_typ& t = p.t;
  const POINT P = p.P;
  canvas->Pen->Width = 1;
  if (t.kind == 0 && (t.radarFlags & 0x03)) {
    // Both flags give "XR", 0x02 alone "X" and 0x01 alone "R".
    const char* letters = (t.radarFlags & 0x03) == 0x03 ? "XR" : (t.radarFlags & 0x02) ? "X" : "R";
    // Only the style is put back here; the font's name and size are restored once, at the end of
    // RunTargetPass.
    const TFontStyles style = canvas->Font->Style;
    canvas->Font->Size = 10;
    canvas->Font->Style = TFontStyles() << fsBold;
    canvas->Font->Color = p.colour;
    canvas->Brush->Style = bsClear;
    canvas->TextOut(P.x - p.letterOffset - 7, P.y + p.letterOffset - 3, letters);
    canvas->Font->Style = style;
  }
  if (t.status == 'L' || t.status == 'X') {
    canvas->Pen->Color = UserColour(6);
    canvas->Pen->Width = 3;
    canvas->MoveTo(P.x + 12, P.y + 12);
    canvas->LineTo(P.x - 12, P.y - 12);
    canvas->MoveTo(P.x + 12, P.y - 12);
    canvas->LineTo(P.x - 12, P.y + 12);
    canvas->Pen->Width = 1;
    Dirty(P, 14);
  }
  if (p.Selected() || (t.associationFlags != 0 && p.index == p.w.associated)) {
    canvas->Pen->Color = UserColour(6);
    canvas->Pen->Width = 1;
    // Each pass draws one corner as an L. For sx = sy = -1 it runs from (-20, -10) through (-20,
    // -20) to (-10, -20) relative to the target.
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        canvas->MoveTo(P.x + 20 * sx, P.y + 10 * sy);
        canvas->LineTo(P.x + 20 * sx, P.y + 20 * sy);
        canvas->LineTo(P.x + 10 * sx, P.y + 20 * sy);
      }
    Dirty(P, 22);
  }
}

// The own ship's and the target's places at the closest approach, joined
// to their present places.
void PaintCpaPoints(TargetPaint& p) {
  const Arpa_typ& t = p.t;
  const TargetDrawSwitches& w = p.w;
  const Settings_typ& s = p.s;
  // Any of three reasons will do: a dangerous target, the selected target with the dialog's box
  // ticked, or the setting for all tracked ones. The last narrows to the selected target while the
  // target window is open.
  const bool cpaWanted = (s.ais_show_cpa && p.dangerous) ||
                         (w.cpaChecked && p.index == w.selected && (w.targetWindowVisible || t.tcpa > 0)) ||
                         (s.targets_cpa_pos_all && t.tracked &&
                          (w.targetWindowVisible ? p.index == w.selected : t.tcpa > 0));
  if (!(cpaWanted && t.cog < kNotAvailable && t.sog < kNotAvailable && t.tcpa < kNotAvailable &&
        t.cpa < kNotAvailable))
    return;
  TCanvas* canvas = p.canvas;
  const TColor arpat = Token(Colour::ARPAT);
  // TCPA is in minutes, hence the division by 60. A negative one lies in the past, so the distance
  // is made positive and the course reversed: 12 knots and -10 minutes give 2 miles astern.
  auto along = [&](const GeoPoint& from, double courseDeg, double knots) {
    double d = knots * t.tcpa / 60, c = courseDeg;
    if (d < 0) {
      d = -d;
      c += 180;
    }
    POINT q{};
    if (ChartDisplay.toScreen) ChartDisplay.toScreen(DirPosComputation(from, TargetRad(c), d), &q);
    return POINT{q.x + p.dx, q.y + p.dy};
  };
  const POINT q = along(OwnShipPoint, OwnShipState.ownCog, OwnShipState.ownSog);
  DrawStyledLine(canvas, arpat, 2, q.x, q.y, OwnShipPixel.x + p.dx, OwnShipPixel.y + p.dy, 1);
  canvas->Pen->Width = 2;
  canvas->Pen->Color = arpat;
  canvas->Brush->Style = bsClear;
  canvas->Ellipse(q.x - 5, q.y - 5, q.x + 5, q.y + 5);
  Dirty(q, 7);
  // Uses the target's stored course and speed, not p.course and p.speed, which may be relative to
  // the own ship.
  const POINT tc = along(t.pos, t.cog, t.sog);
  canvas->Rectangle(tc.x - 4, tc.y - 4, tc.x + 4, tc.y + 4);
  DrawStyledLine(canvas, arpat, 2, tc.x, tc.y, p.P.x, p.P.y, 1);
  Dirty(tc, 6);
}

// The label: an aid to navigation's text while the pointer rests on it;
// the name or number (with CPA and TCPA under the pointer) of a target the
// pointer rests on or a tracked one with names shown.
void PaintLabel(TargetPaint& p) {
  TCanvas* canvas = p.canvas;
  const Arpa_typ& t = p.t;
  const Settings_typ& s = p.s;
  const POINT P = p.P;
  const TColor window = static_cast<TColor>(clWindow);
  if (t.kind == kTargetKindAisOther) {
    if (p.near) {
      const int width = DrawSmallBoxedLabel(canvas, P.x + 6, p.colour, t.text, window, P.y + 14);
      AddDirtyRect(P.x - 16, P.y - 1, P.x + width + 13, P.y + 38);
    } else {
      Dirty(P, 16);
    }
    return;
  }
  if (p.near || (t.tracked && s.targets_show_name)) {
    char text[40];
    if (t.text[0])
      std::snprintf(text, sizeof text, "%.31s", t.text);
    else
      std::snprintf(text, sizeof text, t.kind < kTargetKindAis ? "%d" : "%09d", t.number);
    int width = 0;
    if (p.near) {
      width = DrawBoxedLabel(canvas, P.x + 6, p.colour, text, window, P.y + 6);
      const int selected = p.w.selected;
      // Tests the selected target, not the one under the pointer, so selecting a simulated target
      // hides the CPA line for all of them.
      const bool simulatedSelected =
          selected >= 0 && selected < kTargetSlotCount && TargetTable[selected].kind == kTargetKindSimulated;
      if (s.ais_show_cpa && !simulatedSelected && t.cpa < kNotAvailable && t.tcpa < kNotAvailable) {
        char cpa[64];
        std::snprintf(cpa, sizeof cpa, "CPA: %.2f NM  TCPA: %.1f min.", t.cpa, t.tcpa);
        DrawSmallBoxedLabel(canvas, P.x + 6, p.colour, cpa, window, P.y + 23);
        AddDirtyRect(P.x - 16, P.y - 1, P.x + width + 13, P.y + 47);
      }
    } else if (t.kind != kTargetKindPosition) {
      width = DrawSmallBoxedLabel(canvas, P.x + 6, p.colour, text, p.int1 ? window : static_cast<TColor>(clNone),
                                  P.y + 6);
    }
    AddDirtyRect(P.x - 16, P.y - 16, P.x + width + 13, P.y + 30);
  } else if (t.kind == 0 && t.status == 'Q') {
    // The letters of a 'Q' target start 23 pixels left and 13 below, beyond the usual 16-pixel
    // square, so the area reaches 23 to the left and down.
    AddDirtyRect(P.x - 23, P.y - 16, P.x + 16, P.y + 23);
  } else {
    Dirty(P, 16);
  }
}

// Past positions, vector, symbol, status marks, CPA points and label of a
// target the caller decided to draw.
void PaintTarget(TCanvas* canvas, TBitmap* bitmap, int index, bool dangerous, int dx, int dy) {
  // The order of the phases matters: motion decides the colour, step and danger that the symbol
  // uses, and the symbol sets the offset for the letters. Later phases also paint over earlier
  // ones.
  TargetPaint p = StartTargetPaint(canvas, bitmap, index, dangerous, dx, dy);
  PaintPastPositions(p);
  PaintMotion(p);
  PaintSymbol(p);
  PaintStatusMarks(p);
  PaintCpaPoints(p);
  PaintLabel(p);
}

}  // namespace

void DrawTarget(TCanvas* canvas, TBitmap* bitmap, int index, bool dangerous, int dx, int dy) {
  if (index < 0 || index >= kTargetSlotCount) return;
  // A dangerous target skips the display filter, so no filter setting can hide it.
  if (!dangerous && !IsTargetShown(index, false, 0)) return;
  PaintTarget(canvas, bitmap, index, dangerous, dx, dy);
  const TargetDrawSwitches& w = TargetDraw;
  // Reached only for targets that were drawn, so the camera aim is not updated for one that the
  // filter hides.
  if (w.camera) FollowTargetWithCamera(*w.camera, index, TargetTable[index], w.radar1Name, w.radar2Name);
}

void RunTargetPass(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  // Labels and fault texts change the font as they draw; name and size are saved here and restored
  // at the end for whatever uses the canvas next.
  const std::string fontName = canvas->Font->Name;
  const int fontSize = canvas->Font->Size;
  const TargetDrawSwitches& w = TargetDraw;
  const GeoPoint own = OwnShipPoint;
  int used = 0;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    Arpa_typ& t = TargetTable[i];
    // A number of -1 marks a free slot, which is neither counted nor drawn.
    if (t.number == -1) continue;
    ++used;
    // CPA is computed just for targets with known course and speed, leaving out aids to navigation
    // and SAR aircraft. The others keep the values already stored in the table.
    const bool qualifies = (t.kind > 0 || (t.aisDynamic.headingRaw < 4095 && t.acquisition == 'N')) &&
                           t.kind != kTargetKindAisOther && t.cog < kNotAvailable && t.sog < kNotAvailable &&
                           !(t.kind == kTargetKindAis && t.aisDynamic.shipType == kSarAircraftStatus);
    if (qualifies) {
      if (ctx.ownShipDataMissing) {
        t.cpa = t.tcpa = kNotAvailable;
      } else {
        // TCPA comes before CPA in the argument list, and both results are written straight into
        // the table, where the drawing below reads them.
        ComputeCpaTcpa(own, OwnShipState.ownCog, OwnShipState.ownSog, t.pos, t.cog, t.sog, t.tcpa, t.cpa);
      }
    }
    // The radar's own alarm makes the target dangerous whatever the radar buttons say, and the
    // loop moves on so that it is not drawn twice.
    if (t.kind == 0 && (t.radarFlags & kRadarFlagFedByTtd) && (t.radarFlags & kRadarFlagCpaAlarm)) {
      t.alertState = 5;
      DrawTarget(canvas, ctx.bitmap, i, true, DragOffset.x, DragOffset.y);
      continue;
    }
    // A radar target's 5 stands for the radar's own CPA alarm, which has
    // ended here. An AIS vessel's 5 is its CPA alert acknowledged: it stays
    // dangerous (drawn in the danger colour, not blinking) until the CPA
    // watch sees the CPA open and clears it.
    const bool ais = t.kind == kTargetKindAis || t.kind == kTargetKindAisOther;
    if (t.alertState == 5 && !ais) t.alertState = 0;
    // State 3 lasts no longer than one pass; it becomes 2 before the target is drawn.
    if (t.alertState == 3) t.alertState = 2;
    if (t.kind < kTargetKindAis) {
      // Numbers below 3000 belong to the first radar and the rest to the second, as in
      // CameraCaption, so at most one of these two lines draws.
      if (w.arpa1 && t.number < 3000) DrawTarget(canvas, ctx.bitmap, i, false, DragOffset.x, DragOffset.y);
      if (w.arpa2 && t.number >= 3000) DrawTarget(canvas, ctx.bitmap, i, false, DragOffset.x, DragOffset.y);
    }
    // States 1 and 5 are both dangerous, but 1 blinks and 5 is steady.
    if (w.ais && ais) DrawTarget(canvas, ctx.bitmap, i, t.alertState == 1 || t.alertState == 5, DragOffset.x, DragOffset.y);
    if (t.kind == kTargetKindPosition) DrawTarget(canvas, ctx.bitmap, i, false, DragOffset.x, DragOffset.y);
  }
  const int p = TargetCount;
  if (AlarmManager* alarms = AlarmManagerInstance) {
    // Each alert changes on a crossing between the old count p and the new one. Going from 1999 to
    // 2000 raises the full alert and back to 1999 clears it; a jump from 1890 to 2005 raises both.
    if (p < kCapacityFullSlots && used >= kCapacityFullSlots) alarms->RaiseAlert(1000 + kAlertFull, kAlertFull, "");
    if (p >= kCapacityFullSlots && used < kCapacityFullSlots) alarms->ClearAlert(1000 + kAlertFull, kAlertFull);
    if (p <= kCapacityWarnSlots && used > kCapacityWarnSlots) alarms->RaiseAlert(1000 + kAlertNearlyFull, kAlertNearlyFull, "");
    if (p > kCapacityWarnSlots && used <= kCapacityWarnSlots) alarms->ClearAlert(1000 + kAlertNearlyFull, kAlertNearlyFull);
  }
  // Must come after the comparisons, which need the previous count.
  TargetCount = used;
  canvas->Font->Name = fontName;
  canvas->Font->Size = fontSize;
}

std::vector<OverlayLayer> TargetLayers() {
  std::vector<OverlayLayer> layers;
  // Registers RunTargetPass as the layer's drawing function, so the capacity alerts are also
  // worked out as part of the drawing.
  layers.push_back({31, "target pass and target-capacity alerts", true, nullptr, RunTargetPass});
  return layers;
}

// Copies the form's state so that the drawing functions need not know the form. Each button and
// dialog is tested for null first, and a missing one counts as off.
void TForm1::FillTargetDrawSwitches() {
  TargetDrawSwitches& s = TargetDraw;
  s.arpa1 = Arpa1Btn && Arpa1Btn->Down;
  s.arpa2 = Arpa2Btn && Arpa2Btn->Down;
  s.ais = AisBtn && AisBtn->Down;
  s.blinkPhase = overlayBlinkPhase;
  s.targetWindowVisible = ArpaDlg && ArpaDlg->Visible;
  s.selected = SelectedTargetIndex;
  s.associated = SelectedTargetIndex;
  s.cpaChecked = ArpaDlg && ArpaDlg->ckCPA && ArpaDlg->ckCPA->Checked;
  s.palette = CurrentColourMode;
  // The camera counts as present when the driver library supplied this entry point.
  camera.controlPresent = PanelDriver.TNN3PutCmd != nullptr;
  // A pointer to the form's own member, so the switches must not be used for drawing after the
  // form is gone.
  s.camera = &camera;
  s.radar1Name = Settings.sensor[kEntryRadarTargets1].txt;
  s.radar2Name = Settings.sensor[kEntryRadarTargets2].txt;
}

}  // namespace kovren
