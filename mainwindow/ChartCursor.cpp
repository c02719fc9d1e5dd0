// The chart cursor's choice and the program's cursor shapes (see
// ChartCursor.h).
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/ChartCursor.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/gdi/Icons.h"
#include "platform/vcl/TScreen.h"

namespace kovren {

namespace {

// The edge band and the corner reach of the edge cursors (pixels).
constexpr int kEdgeBand = 20;
constexpr int kSideCorner = 200;  // along the left and right edges
constexpr int kTopCorner = 267;   // along the top and bottom edges
// The bars at the left edge count as edge up to this x, each down to its
// own length.
constexpr int kBarReach = 48;
constexpr int kRouteBarLength = 420, kSymbolBarLength = 804, kLineBarLength = 488;

// An edge cursor by where along its edge the pointer is: before the first
// corner reach, between, after the second.
int AlongEdge(int v, int length, int reach, int before, int middle, int after) {
  if (v < reach) return before;
  if (v <= length - reach) return middle;
  return after;
}

bool AtLeftEdge(const ChartCursorState& s) {
  const POINT m = s.mouse;
  return m.x < kEdgeBand || (s.routeBarShown && m.x < kBarReach && m.y < kRouteBarLength) ||
         (s.symbolBarShown && m.x < kBarReach && m.y < kSymbolBarLength) ||
         (s.lineBarShown && m.x < kBarReach && m.y < kLineBarLength);
}

// One row of the choice: its condition and its cursor.
struct CursorRow {
  bool (*when)(const ChartCursorState&);
  int (*cursor)(const ChartCursorState&);
};

// The rows after the edges, first match wins.
constexpr CursorRow kEditRows[] = {
    {[](const ChartCursorState& s) { return s.areaSelection; },
     [](const ChartCursorState& s) { return s.dataCopyMode == 3 ? kCursorAreaCopy : kCursorDrag; }},
    {[](const ChartCursorState& s) { return s.restrictionMode == 2; },
     [](const ChartCursorState&) { return kCursorAreaCopy; }},
    {[](const ChartCursorState& s) { return s.queryDown; }, [](const ChartCursorState&) { return kCursorHelp; }},
    {[](const ChartCursorState& s) { return s.routeIndexDown; },
     [](const ChartCursorState&) { return kCursorArrow; }},
    {[](const ChartCursorState& s) { return s.editMode == 1 || s.editMode == 3 || s.editMode == 5 || s.editMode == 7; },
     [](const ChartCursorState&) { return kCursorEditPoint; }},
    {[](const ChartCursorState& s) { return s.editMode == 2; }, [](const ChartCursorState&) { return kCursorPlace; }},
    {[](const ChartCursorState& s) { return s.trackCut; }, [](const ChartCursorState&) { return kCursorTrackCut; }},
    {[](const ChartCursorState& s) { return s.trackColour; }, [](const ChartCursorState&) { return kCursorDrag; }},
    {[](const ChartCursorState& s) { return s.positionPick; }, [](const ChartCursorState&) { return kCursorArrow; }},
    {[](const ChartCursorState& s) { return s.symbolPick; },
     [](const ChartCursorState& s) { return s.symbolSelected ? kCursorDrag : kCursorArrow; }},
    {[](const ChartCursorState& s) { return s.bearingReanchor; },
     [](const ChartCursorState& s) { return s.bearingSelected < 0 ? kCursorArrow : kCursorDrag; }},
    {[](const ChartCursorState& s) { return s.lopReanchor; },
     [](const ChartCursorState& s) { return s.lopSelected < 0 ? kCursorArrow : kCursorDrag; }},
    {[](const ChartCursorState& s) { return s.routeEditState == 1 || s.routeEditState == 3; },
     [](const ChartCursorState&) { return kCursorPlace; }},
    {[](const ChartCursorState& s) { return s.routeEditState == 2 && s.routePickDown && s.routePickArmed; },
     [](const ChartCursorState&) { return kCursorPlace; }},
    {[](const ChartCursorState& s) { return s.routeEditState == 2 && s.routeAddDown && s.routePickArmed; },
     [](const ChartCursorState&) { return kCursorPlace; }},
    {[](const ChartCursorState& s) { return s.activeRouteState == 2 || s.lineEditState == 2; },
     [](const ChartCursorState&) { return kCursorArrow; }},
    {[](const ChartCursorState& s) { return s.activeRouteState == 3 || s.lineEditState == 3; },
     [](const ChartCursorState&) { return kCursorArrow; }},
};

}  // namespace

ChartCursorChoice ChooseChartCursor(const ChartCursorState& s) {
  ChartCursorChoice out;
  const POINT m = s.mouse;
  const int W = s.width, H = s.height;
  int c = kCursorChart;
  bool edge = true;
  if (AtLeftEdge(s)) {
    if (s.routeBarWanted && !s.routeBarShown && !s.symbolBarShown && !s.lineBarShown && m.y < kRouteBarReach) {
      out.showRouteBar = true;
      out.cursor = 0;
      return out;
    }
    c = AlongEdge(m.y, H, kSideCorner, kCursorEdgeNW, kCursorEdgeW, kCursorEdgeSW);
  } else if (m.x > W - kEdgeBand) {
    c = AlongEdge(m.y, H, kSideCorner, kCursorEdgeNE, kCursorEdgeE, kCursorEdgeSE);
  } else if (m.y < kEdgeBand && !s.onNotice) {
    c = AlongEdge(m.x, W, kTopCorner, kCursorEdgeNW, kCursorEdgeN, kCursorEdgeNE);
  } else if (m.y > H - kEdgeBand || s.dialogBelow) {
    c = AlongEdge(m.x, W, kTopCorner, kCursorEdgeSW, kCursorEdgeS, kCursorEdgeSE);
  } else {
    edge = false;
  }
  if (!edge) {
    for (const CursorRow& row : kEditRows) {
      if (!row.when(s)) continue;
      c = row.cursor(s);
      break;
    }
  }
  // With objects selected the arrow becomes the drag cursor (they move),
  // unless a route or line is being edited with no waypoint selected.
  if (c == kCursorArrow && s.selectedObjects >= 1 &&
      ((s.activeRouteState != 3 && s.lineEditState != 3) || s.waypointSelected))
    c = kCursorDrag;
  if (s.moved && c == kCursorChart) c = kCursorChartMoving;
  out.cursor = c;
  return out;
}

// --- the cursor shapes ------------------------------------------------------------------

namespace {

constexpr int kSize = 32;

// One cursor pixel: transparent, black or white.
enum class Ink : uint8_t { None, Black, White };
using Shape = std::array<Ink, kSize * kSize>;

// An arrow pointing up from the middle to the top edge, turned clockwise
// by `turn` eighths: its shaft and head filled black, outlined white.
bool InArrow(double x, double y) {
  // Pointing up in a frame centred at (16, 16): the head from y -14 to -4,
  // the shaft 4 wide down to +8.
  if (y >= -14 && y <= -4) return std::abs(x) <= (y + 14) * 0.8;
  return y > -4 && y <= 8 && std::abs(x) <= 2;
}

Shape EdgeArrow(int turn) {
  Shape s{};
  const double a = turn * kPi / 4, ca = std::cos(a), sa = std::sin(a);
  auto inside = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= kSize || py >= kSize) return false;
    // The pixel's centre turned back into the upright arrow's frame.
    const double x = px + 0.5 - kSize / 2.0, y = py + 0.5 - kSize / 2.0;
    return InArrow(x * ca + y * sa, -x * sa + y * ca);
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (inside(x, y)) {
        s[static_cast<size_t>(y * kSize + x)] = Ink::Black;
        continue;
      }
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (inside(x + dx, y + dy)) s[static_cast<size_t>(y * kSize + x)] = Ink::White;
    }
  return s;
}

// A cross hair of arm `arm` around the middle with a gap of `gap`, black
// with a white edge; `ring` adds a square of that half size.
Shape CrossHair(int arm, int gap, int ring) {
  Shape s{};
  auto put = [&](int x, int y, Ink ink) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    Ink& p = s[static_cast<size_t>(y * kSize + x)];
    if (ink == Ink::Black || p == Ink::None) p = ink;
  };
  const int c = kSize / 2;
  auto stroke = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) put(x + dx, y + dy, Ink::White);
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int d = gap; d <= arm; ++d)
      for (const POINT p : {POINT{c + d, c}, POINT{c - d, c}, POINT{c, c + d}, POINT{c, c - d}}) {
        if (pass == 0) stroke(p.x, p.y);
        else put(p.x, p.y, Ink::Black);
      }
    for (int d = -ring; ring > 0 && d <= ring; ++d)
      for (const POINT p : {POINT{c + d, c - ring}, POINT{c + d, c + ring}, POINT{c - ring, c + d}, POINT{c + ring, c + d}}) {
        if (pass == 0) stroke(p.x, p.y);
        else put(p.x, p.y, Ink::Black);
      }
  }
  return s;
}

HCURSOR MakeCursor(const Shape& s, POINT hot) {
  constexpr int kRowBytes = kSize / 8;
  std::array<uint8_t, kRowBytes * kSize> andBits{}, xorBits{};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Ink ink = s[static_cast<size_t>(y * kSize + x)];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      const size_t at = static_cast<size_t>(y * kRowBytes + x / 8);
      if (ink == Ink::None) andBits[at] |= bit;
      if (ink == Ink::White) xorBits[at] |= bit;
    }
  return CreateCursor(nullptr, hot.x, hot.y, kSize, kSize, andBits.data(), xorBits.data());
}

}  // namespace

void RegisterChartCursors() {
  const POINT middle{kSize / 2, kSize / 2};
  // Edge cursors 18 (north) to 25 (north-west): the hot spot at the tip.
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4;
    const POINT tip{static_cast<LONG>(std::lround(kSize / 2.0 + 13 * std::sin(a))),
                    static_cast<LONG>(std::lround(kSize / 2.0 - 13 * std::cos(a)))};
    vcl::Screen->Cursors[kCursorEdgeN + k] = MakeCursor(EdgeArrow(k), tip);
  }
  const struct {
    int number, arm, gap, ring;
  } kCrosses[] = {
      {kCursorEditPoint, 10, 0, 4}, {kCursorTrackCut, 12, 3, 0}, {kCursorPlace, 10, 0, 0},
      {kCursorAreaCopy, 14, 0, 6},  {kCursorChart, 15, 4, 0},   {kCursorChartMoving, 15, 0, 0},
  };
  for (const auto& c : kCrosses) vcl::Screen->Cursors[c.number] = MakeCursor(CrossHair(c.arm, c.gap, c.ring), middle);
}

}  // namespace kovren
