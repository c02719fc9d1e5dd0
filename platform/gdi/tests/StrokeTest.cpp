// Wide pens draw remembered strokes: the pixels must be those of stroking
// the path directly where it is (outline from the stroker, scanned with the
// winding rule), for every pen geometry, place and clip.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/gdi/Lines_p.h"
#include "platform/gdi/Scan_p.h"
#include "platform/gdi/StrokeCache_p.h"
#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi::test {
namespace {

constexpr uint32_t kStrokeWhite = 0xFFFFFF;
constexpr uint32_t kInk = 0x302010;  // RGB(0x30, 0x20, 0x10) in pixel order 0x00RRGGBB

struct PenCase {
  const char* name;
  bool extended;  // ExtCreatePen (else CreatePen: round caps and joins)
  UINT caps, joins, dash;
};

struct PathCase {
  const char* name;
  std::vector<POINT> pts;
  bool closed;  // drawn with Polygon and a null brush
};

// The direct stroke: outline of the path where it is, scanned and painted
// inside `clip`.
void PaintDirect(Dib32& d, const std::vector<POINT>& pts, bool closed, const StrokeSpec& spec,
                 const RECT& clip) {
  std::vector<PointD> path;
  for (const POINT& p : pts) path.push_back(PointD{double(p.x), double(p.y)});
  PolygonScanner sc;
  for (const auto& poly : StrokeOutline({path}, {closed}, spec)) {
    std::vector<FixPt> f;
    for (const PointD& q : poly) f.push_back(ToFix(q.x, q.y));
    sc.addPolygon(f.data(), f.size());
  }
  sc.scan(WINDING, clip.top, clip.bottom, [&](int y, int x0, int x1) {
    for (int x = std::max<int>(x0, clip.left); x < std::min<int>(x1, clip.right); ++x) d.set(x, y, kInk);
  });
}

StrokeSpec SpecOf(const PenCase& p, int width) {
  StrokeSpec s;
  s.width = width;
  s.caps = p.extended ? p.caps : PS_ENDCAP_ROUND;
  s.joins = p.extended ? p.joins : PS_JOIN_ROUND;
  const double w = width;
  if (p.extended) {
    switch (p.dash) {
      case PS_DASH: s.dashes = {3 * w, w}; break;
      case PS_DOT: s.dashes = {w, w}; break;
      case PS_DASHDOT: s.dashes = {3 * w, w, w, w}; break;
      case PS_DASHDOTDOT: s.dashes = {3 * w, w, w, w, w, w}; break;
      default: break;
    }
  }
  return s;
}

HPEN MakePen(const PenCase& p, int width) {
  if (!p.extended) return CreatePen(PS_SOLID, width, RGB(0x30, 0x20, 0x10));
  LOGBRUSH lb{BS_SOLID, RGB(0x30, 0x20, 0x10), 0};
  return ExtCreatePen(PS_GEOMETRIC | p.dash | p.caps | p.joins, DWORD(width), &lb, 0, nullptr);
}

void DrawThroughGdi(Dib32& d, const PenCase& pen, int width, const PathCase& path, POINT at, const RECT* clip) {
  std::vector<POINT> pts = path.pts;
  for (POINT& p : pts) p = POINT{p.x + at.x, p.y + at.y};
  HRGN rgn = clip ? CreateRectRgn(clip->left, clip->top, clip->right, clip->bottom) : nullptr;
  if (rgn) SelectClipRgn(d.dc(), rgn);
  Selected p(d.dc(), MakePen(pen, width));
  if (path.closed) {
    Selected b(d.dc(), GetStockObject(NULL_BRUSH));
    Polygon(d.dc(), pts.data(), int(pts.size()));
  } else {
    Polyline(d.dc(), pts.data(), int(pts.size()));
  }
  if (rgn) {
    SelectClipRgn(d.dc(), nullptr);
    DeleteObject(rgn);
  }
}

std::string FirstDifference(const Dib32& a, const Dib32& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.px(x, y) != b.px(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.px(x, y)) +
               " against " + std::to_string(b.px(x, y));
  return "";
}

TEST(Stroke, RememberedWidePenStrokesMatchTheDirectStrokeEverywhere) {
  const PenCase pens[] = {
      {"CreatePen (round caps and joins)", false, 0, 0, PS_SOLID},
      {"flat caps, round joins", true, PS_ENDCAP_FLAT, PS_JOIN_ROUND, PS_SOLID},
      {"square caps, mitre joins", true, PS_ENDCAP_SQUARE, PS_JOIN_MITER, PS_SOLID},
      {"flat caps, bevel joins", true, PS_ENDCAP_FLAT, PS_JOIN_BEVEL, PS_SOLID},
      {"round caps, dashed", true, PS_ENDCAP_ROUND, PS_JOIN_ROUND, PS_DASH},
      {"flat caps, dotted", true, PS_ENDCAP_FLAT, PS_JOIN_ROUND, PS_DOT},
      {"square caps, bevel, dash-dot", true, PS_ENDCAP_SQUARE, PS_JOIN_BEVEL, PS_DASHDOT},
      {"flat caps, round joins, dash-dot-dot", true, PS_ENDCAP_FLAT, PS_JOIN_ROUND, PS_DASHDOTDOT},
  };
  const PathCase paths[] = {
      {"horizontal", {{10, 40}, {90, 40}}, false},
      {"vertical", {{40, 10}, {40, 90}}, false},
      {"45 degrees", {{10, 10}, {80, 80}}, false},
      {"near horizontal", {{5, 30}, {150, 33}}, false},
      {"near vertical", {{60, 5}, {62, 95}}, false},
      {"short", {{20, 20}, {21, 22}}, false},
      {"triangle closed by its first point", {{50, 10}, {65, 45}, {35, 45}, {50, 10}}, false},
      {"triangle as a polygon", {{50, 10}, {65, 45}, {35, 45}}, true},
      {"zigzag with a sharp turn", {{10, 60}, {40, 20}, {45, 70}, {46, 20}, {90, 55}}, false},
  };
  const RECT clip{30, 20, 120, 75};
  struct Place {
    const char* name;
    POINT at;
    const RECT* clip;
  } const places[] = {
      {"at its place", {0, 0}, nullptr},
      {"moved", {37, 11}, nullptr},
      {"over the top left edge", {-25, -15}, nullptr},
      {"over the bottom right edge", {90, 50}, nullptr},
      {"inside a clip region", {5, 3}, &clip},
  };
  ForgetRememberedStrokes();
  for (const PenCase& pen : pens)
    for (int width = 2; width <= 5; ++width)
      for (const PathCase& path : paths)
        for (const Place& place : places) {
          SCOPED_TRACE(std::string(pen.name) + ", width " + std::to_string(width) + ", " + path.name + ", " +
                       place.name);
          Dib32 want(180, 110, kStrokeWhite), got(180, 110, kStrokeWhite);
          std::vector<POINT> pts = path.pts;
          for (POINT& p : pts) p = POINT{p.x + place.at.x, p.y + place.at.y};
          PaintDirect(want, pts, path.closed, SpecOf(pen, width), place.clip ? *place.clip : RECT{0, 0, 180, 110});
          DrawThroughGdi(got, pen, width, path, place.at, place.clip);
          EXPECT_EQ(FirstDifference(got, want), "");
          if (place.at.x >= 0 && !place.clip) ASSERT_NE(want.countNot(kStrokeWhite), 0);
        }
  // Every shape was remembered once and drawn again from memory.
  EXPECT_GT(RememberedStrokeCount(), 100u);
  EXPECT_LT(RememberedStrokeCount(), 8u * 4u * 9u + 1u);
}

TEST(Stroke, PathsReachingFarAreStrokedDirectly) {
  // A vector running 3000 pixels out of the bitmap: not remembered, drawn
  // the same.
  ForgetRememberedStrokes();
  const PenCase pen{"round", false, 0, 0, PS_SOLID};
  const PathCase path{"long", {{20, 30}, {3020, 1030}}, false};
  Dib32 want(120, 80, kStrokeWhite), got(120, 80, kStrokeWhite);
  PaintDirect(want, path.pts, false, SpecOf(pen, 3), RECT{0, 0, 120, 80});
  DrawThroughGdi(got, pen, 3, path, POINT{0, 0}, nullptr);
  EXPECT_EQ(FirstDifference(got, want), "");
  EXPECT_EQ(RememberedStrokeCount(), 0u);
}

// A short path with a pen millions of pixels wide (a metafile's pen) is
// stroked directly, inside the bitmap, instead of being scan converted
// whole to be remembered.
TEST(Stroke, PensWiderThanTheReachAreStrokedDirectly) {
  ForgetRememberedStrokes();
  Dib32 d(64, 64, kStrokeWhite);
  HPEN pen = CreatePen(PS_SOLID, 0x400001, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(d.dc(), pen);
  HGDIOBJ oldBrush = SelectObject(d.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(d.dc(), 10, 10, 90, 90);
  SelectObject(d.dc(), oldBrush);
  SelectObject(d.dc(), old);
  DeleteObject(pen);
  EXPECT_EQ(d.countNot(0x0000FF), 0) << "the whole bitmap is under the pen";
  EXPECT_EQ(RememberedStrokeCount(), 0u);
}

TEST(Stroke, RememberedStrokesAreForgottenWhenTooManyAndDrawnAgain) {
  // More distinct shapes than are kept, each drawn twice (so remembered):
  // the memory is swept, and a shape drawn after that still has the direct
  // stroke's pixels.
  ForgetRememberedStrokes();
  const PenCase pen{"round", false, 0, 0, PS_SOLID};
  Dib32 scratch(64, 64, kStrokeWhite);
  size_t most = 0;
  for (int i = 0; i < int(kRememberedStrokeShapes) + 1000; ++i) {
    const PathCase path{"line", {{2, 2}, {2 + i % 131, 2 + i / 131}}, false};
    DrawThroughGdi(scratch, pen, 2, path, POINT{0, 0}, nullptr);
    DrawThroughGdi(scratch, pen, 2, path, POINT{0, 0}, nullptr);
    most = std::max(most, RememberedStrokeCount());
  }
  EXPECT_LE(most, kRememberedStrokeShapes);
  EXPECT_LT(RememberedStrokeCount(), most);
  const PathCase path{"zigzag", {{10, 60}, {40, 20}, {45, 70}}, false};
  Dib32 want(80, 80, kStrokeWhite), got(80, 80, kStrokeWhite);
  PaintDirect(want, path.pts, false, SpecOf(pen, 4), RECT{0, 0, 80, 80});
  DrawThroughGdi(got, pen, 4, path, POINT{0, 0}, nullptr);
  DrawThroughGdi(got, pen, 4, path, POINT{0, 0}, nullptr);
  EXPECT_EQ(FirstDifference(got, want), "");
}

// A pass draws a wide line that is the same every time (a chart's line)
// and a track whose polyline grows by a point on every pass, once or twice
// a pass (a halo and the line in one pen). The track's shapes never come
// again: the memory must stay within its bounds, and the line must be
// drawn from memory on every pass after its first, sweeps or not.
TEST(Stroke, AGrowingTrackDoesNotFillTheMemoryAndALineDrawnEveryPassStaysRemembered) {
  const PenCase pen{"round", false, 0, 0, PS_SOLID};
  const PathCase line{"line", {{5, 40}, {60, 12}, {70, 50}}, false};
  struct Case {
    const char* name;
    int trackDraws;  // a pass
  } const cases[] = {
      {"track drawn once a pass", 1},
      {"track drawn twice a pass", 2},
  };
  const int passes = int(kRememberedStrokeShapes) + 1500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetRememberedStrokes();
    Dib32 scratch(80, 80, kStrokeWhite);
    size_t most = 0, mostBytes = 0;
    for (int pass = 0; pass < passes; ++pass) {
      // 2 to 401 points zigzagging down, the last one nudged every 400
      // passes: a new shape every pass.
      PathCase track{"track", {}, false};
      const int points = 2 + pass % 400;
      for (int k = 0; k < points; ++k) track.pts.push_back(POINT{k % 2 ? 30 : 10, 2 + k});
      track.pts.back().x += 1 + pass / 400;
      DrawThroughGdi(scratch, pen, 3, line, POINT{0, 0}, nullptr);
      for (int d = 0; d < c.trackDraws; ++d) DrawThroughGdi(scratch, pen, 2, track, POINT{0, 0}, nullptr);
      most = std::max(most, RememberedStrokeCount());
      mostBytes = std::max(mostBytes, RememberedStrokeBytes());
    }
    EXPECT_LE(most, kRememberedStrokeShapes);
    EXPECT_LE(mostBytes, kRememberedStrokeBytes);
    EXPECT_EQ(RememberedStrokeHits(), uint64_t(passes - 1 + (c.trackDraws - 1) * passes))
        << "the line from memory on every later pass, the track's second drawing of a pass";
    Dib32 want(80, 80, kStrokeWhite), got(80, 80, kStrokeWhite);
    PaintDirect(want, line.pts, false, SpecOf(pen, 3), RECT{0, 0, 80, 80});
    DrawThroughGdi(got, pen, 3, line, POINT{0, 0}, nullptr);
    EXPECT_EQ(FirstDifference(got, want), "");
  }
}

// One-pixel styled lines: the dash position runs on over the segments of a
// polyline and over the steps that fall outside the bitmap; empty elements
// of a user style take no pixel. The model walks every step of every
// segment and looks the dash up from the start of the pattern.
TEST(Stroke, CosmeticDashesRunOnAcrossSegmentsAndClippedSteps) {
  constexpr uint32_t kGap = 0xFF0000, kPaper = 0xFFFFFF;
  struct Case {
    const char* name;
    std::vector<DWORD> style;  // empty: PS_DOT
    std::vector<POINT> pts;
    bool opaque;
  } const cases[] = {
      {"user 3-2, zigzag leaving the left edge", {3, 2}, {{-17, 5}, {30, 20}, {34, 50}, {70, 44}}, true},
      {"empty element", {1, 0, 2, 3}, {{5, 5}, {60, 9}, {20, 55}}, true},
      {"odd count: one long dash", {5}, {{2, 40}, {75, 2}}, false},
      {"dots, steep, out at the bottom and back", {}, {{40, 10}, {45, 90}, {50, 30}}, true},
      {"long pattern beginning outside", {7, 1, 1, 4, 2, 2}, {{-40, -30}, {70, 50}, {-5, 52}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib32 got(80, 60, kPaper), want(80, 60, kPaper);
    LOGBRUSH lb{BS_SOLID, RGB(0x30, 0x20, 0x10), 0};
    HPEN pen = c.style.empty() ? CreatePen(PS_DOT, 1, RGB(0x30, 0x20, 0x10))
                               : ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, DWORD(c.style.size()), c.style.data());
    {
      Selected p(got.dc(), pen);
      SetBkMode(got.dc(), c.opaque ? OPAQUE : TRANSPARENT);
      SetBkColor(got.dc(), RGB(255, 0, 0));
      Polyline(got.dc(), c.pts.data(), int(c.pts.size()));
    }
    std::vector<int> dashes = c.style.empty() ? std::vector<int>{3, 3} : std::vector<int>(c.style.begin(), c.style.end());
    if (dashes.size() % 2) dashes.push_back(0);
    int total = 0;
    for (int v : dashes) total += v;
    long long pos = 0;
    for (size_t k = 0; k + 1 < c.pts.size(); ++k) {
      const POINT a = c.pts[k], b = c.pts[k + 1];
      const long long dx = std::llabs(b.x - a.x), dy = std::llabs(b.y - a.y);
      const long long major = std::max(dx, dy), minor = std::min(dx, dy);
      const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
      for (long long i = 0; i < major; ++i, ++pos) {
        const long long off = (2 * i * minor + major) / (2 * major);
        const long long x = dx >= dy ? a.x + sx * i : a.x + sx * off;
        const long long y = dx >= dy ? a.y + sy * off : a.y + sy * i;
        long long p = pos % total;
        bool on = true;
        for (int v : dashes) {
          if (p < v) break;
          p -= v;
          on = !on;
        }
        if (x < 0 || y < 0 || x >= 80 || y >= 60) continue;
        if (on)
          want.set(int(x), int(y), kInk);
        else if (c.opaque)
          want.set(int(x), int(y), kGap);
      }
    }
    EXPECT_EQ(FirstDifference(got, want), "");
  }
}

}  // namespace
}  // namespace kovren::gdi::test
