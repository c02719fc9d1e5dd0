/*
 * Paints one frame of weather onto a device context: colour fills, contour lines, grid point
 * symbols or values, the alarm hatch and cyclones, in that order, so later layers lie over earlier
 * ones. The layers get grid values by asking the content snapshot for a class, value and display
 * time at a longitude and latitude, with the view's two functions converting between pixels and
 * degrees. Pens, brushes and fonts are collected in one owner for the frame and deleted only after
 * the device context is restored. Each layer returns how many elements it drew, and the frame
 * returns their sum.
 */
#include "platform/zeza/WeatherDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/Text.h"
#include "platform/zeza/WeatherConditions.h"

namespace kovren::zeza::weather {

namespace {

// One point of a colour ramp: at this value the day colour is exactly r, g, b.
struct Stop {
  double value;
  uint8_t r, g, b;
};

// The stops must rise in value: RampColour looks for the first stop above a value, and RampRange
// takes the first and last as the limits.
struct Ramp {
  int32_t cls;
  int32_t valueId;
  std::vector<Stop> stops;
};

const std::vector<Ramp>& Ramps() {
  // Built on the first call and kept, so the pointers RampOf hands out stay valid.
  static const std::vector<Ramp> ramps = {
      {kPressure, kValPressure, {{97000, 60, 90, 200}, {100000, 120, 200, 220}, {101300, 200, 230, 200},
                                 {103000, 240, 200, 120}, {105000, 220, 100, 80}}},
      {kTemperature, kValTemperature, {{243, 80, 80, 220}, {273, 150, 220, 240}, {293, 240, 220, 120}, {313, 220, 60, 40}}},
      {kDewPoint, kValTemperature, {{243, 80, 80, 220}, {273, 150, 220, 240}, {293, 240, 220, 120}, {313, 220, 60, 40}}},
      {kSeaTemperature, kValTemperature, {{271, 80, 80, 220}, {283, 150, 220, 240}, {298, 240, 220, 120}, {305, 220, 60, 40}}},
      {kWind, kValSpeed, {{0, 230, 240, 250}, {10, 120, 200, 120}, {20, 240, 200, 60}, {30, 220, 60, 60}}},
      {kCurrent, kValSpeed, {{0, 230, 240, 250}, {1, 120, 200, 120}, {2, 240, 200, 60}, {3, 220, 60, 60}}},
      {kPrecipitation, kValPrecipitation, {{0, 240, 240, 240}, {5, 140, 200, 240}, {20, 40, 80, 200}}},
      {kIce, kValIce, {{0, 200, 220, 240}, {100, 255, 255, 255}}},
      {kSwellWaves, kValWaveHeight, {{0, 230, 240, 250}, {3, 120, 180, 230}, {6, 240, 180, 60}, {10, 200, 40, 40}}},
      {kWindWaves, kValWaveHeight, {{0, 230, 240, 250}, {3, 120, 180, 230}, {6, 240, 180, 60}, {10, 200, 40, 40}}},
      {kTotalWaves, kValWaveHeight, {{0, 230, 240, 250}, {3, 120, 180, 230}, {6, 240, 180, 60}, {10, 200, 40, 40}}},
      {kCloudCover, kValCloud, {{0, 220, 230, 240}, {100, 120, 120, 130}}},
      {kWaterLevel, kValWaterLevel, {{-2, 60, 90, 200}, {0, 220, 230, 220}, {2, 220, 100, 80}}},
  };
  return ramps;
}

// Brightness of each palette (dusk and night darken the day colours).
constexpr double kPaletteLight[] = {1.0, 0.6, 0.3};

// The palette is used as an index into the factors, so it must be one of the three. Products are
// cut off, not rounded: 255 at the factor 0.3 gives 76.
COLORREF Shade(uint8_t r, uint8_t g, uint8_t b, WeatherPalette p) {
  const double k = kPaletteLight[static_cast<int>(p)];
  return RGB(static_cast<int>(r * k), static_cast<int>(g * k), static_cast<int>(b * k));
}

const Ramp* RampOf(int32_t cls) {
  for (const Ramp& r : Ramps())
    if (r.cls == cls) return &r;
  // No ramp means no area fill; RampColour answers with a grey instead.
  return nullptr;
}

// Colours set by the caller win over the palette's, but only for lines, symbols and text; area
// fills take theirs from the ramp and the palette.
const WeatherColours& Colours(const WeatherDrawParams& p) {
  return p.colours != nullptr ? *p.colours : ColoursOf(p.palette);
}

// Takes display time, as AnswerRecord subtracts the offset itself. Passing data time here would
// shift the answer by the offset twice.
std::optional<double> ValueAt(const WeatherContent& c, int32_t cls, int32_t id, double time, double lon, double lat) {
  WeatherQueryRecord r{cls, id, -1, time, lon, lat, 0, {}};
  AnswerRecord(c, r);
  return r.value.Get<VT_R8>();
}

// Owns the GDI objects made during a frame. They stay alive until the end because the device
// context may still have one selected, and a selected object must not be deleted.
struct Gdi {
  HDC dc;
  std::vector<HGDIOBJ> made;
  HPEN Pen(COLORREF c, int w = 1) {
    HPEN p = CreatePen(PS_SOLID, w, c);
    made.push_back(p);
    return p;
  }
  HBRUSH Brush(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    made.push_back(b);
    return b;
  }
  ~Gdi() {
    for (HGDIOBJ o : made) DeleteObject(o);
  }
};

int DrawAreas(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p, int32_t cls) {
  const Ramp* ramp = RampOf(cls);
  if (ramp == nullptr) return 0;
  // Shared by the rows, so a frame makes one brush per colour and not one per run. The map only
  // borrows the handles; g deletes them.
  std::unordered_map<COLORREF, HBRUSH> brushes;  // one brush per colour of the frame
  // Values at the centres of every other block in both directions; the
  // blocks between take the mean of their neighbours (the data is
  // bilinear, far coarser than two blocks at the layer's scales), or their
  // own value where a neighbour has none.
  const int bx = (v.width + kFillBlock - 1) / kFillBlock, by = (v.height + kFillBlock - 1) / kFillBlock;
  // The block counts are rounded up, so a block cut off by the right or bottom edge still has its
  // place here. NaN stands for no value.
  std::vector<double> values(static_cast<size_t>(bx) * by, NAN);
  // Kept apart from the values because NaN is also a finished answer; without it, blocks with no
  // data would be queried again by each neighbour.
  std::vector<char> known(values.size(), 0);
  auto exact = [&](int i, int j) {
    const size_t k = static_cast<size_t>(j) * bx + i;
    if (!known[k]) {
      known[k] = 1;
      double lon = 0, lat = 0;
      if (v.toGeo(i * kFillBlock + kFillBlock / 2.0, j * kFillBlock + kFillBlock / 2.0, lon, lat))
        if (auto val = ValueAt(*p.content, cls, ramp->valueId, p.displayTime, lon, lat)) values[k] = *val;
    }
    return values[k];
  };
  // Even blocks are their own neighbours and keep their exact value. Block (3, 2) takes the mean
  // of (2, 2) and (4, 2), and block (3, 3) the mean of (2, 2), (4, 2), (2, 4) and (4, 4).
  auto blockValue = [&](int i, int j) {
    const int i0 = i - i % 2, j0 = j - j % 2, i1 = i % 2 ? i0 + 2 : i0, j1 = j % 2 ? j0 + 2 : j0;
    // The last odd column or row has no even neighbour beyond it, so it is queried directly.
    if (i1 >= bx || j1 >= by) return exact(i, j);
    const double a = exact(i0, j0), b = exact(i1, j0), c = exact(i0, j1), d = exact(i1, j1);
    // Next to missing data the block asks for itself, which keeps the border of the data at single
    // block accuracy.
    if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return exact(i, j);
    return (a + b + c + d) / 4;
  };
  int drawn = 0;
  // Blocks of one colour next to each other in a row are filled as one.
  for (int y = 0; y < v.height; y += kFillBlock) {
    // The pending run covers the pixels from runStart up to but not including runEnd; equal ends
    // mean nothing is pending.
    int runStart = 0, runEnd = 0;
    COLORREF runColour = CLR_INVALID;
    auto flush = [&] {
      if (runEnd <= runStart) return;
      // A colour not seen before gets a null handle from the map, which the next line replaces
      // with a new brush.
      HBRUSH& b = brushes[runColour];
      if (b == nullptr) b = g.Brush(runColour);
      // Runs end on whole blocks and may pass the frame, so the rectangle is clipped here.
      RECT r{runStart, y, std::min(runEnd, v.width), std::min(y + kFillBlock, v.height)};
      FillRect(g.dc, &r, b);
      runStart = runEnd;
    };
    for (int x = 0; x < v.width; x += kFillBlock) {
      const double value = blockValue(x / kFillBlock, y / kFillBlock);
      if (std::isnan(value)) {
        flush();
        // Leaves an empty run that begins right after the gap. If the next block has the old
        // colour it extends this run from there, so the gap stays unpainted.
        runStart = runEnd = x + kFillBlock;
        continue;
      }
      const COLORREF colour = RampColour(cls, value, p.palette);
      if (colour != runColour || runEnd != x) {
        flush();
        runStart = x;
        runColour = colour;
      }
      runEnd = x + kFillBlock;
      ++drawn;
    }
    // The last run of a row has no colour change after it to trigger its fill.
    flush();
  }
  // Counts blocks with a value, not the merged rectangles.
  return drawn;
}

// The value a class draws contour lines for and the distance between two lines, in the unit of the
// data.
struct LineStep {
  int32_t cls, valueId;
  double step;
};
// DrawWeather walks this table for the line layer, so its order is also the order in which the
// classes' lines are painted.
constexpr LineStep kLineSteps[] = {
    {kPressure, kValPressure, kIsobarStepPa},        {kTemperature, kValTemperature, kIsothermStepK},
    {kDewPoint, kValTemperature, kIsothermStepK},    {kSeaTemperature, kValTemperature, kIsothermStepK},
    {kSwellWaves, kValWaveHeight, kWaveLineStepM},   {kWindWaves, kValWaveHeight, kWaveLineStepM},
    {kTotalWaves, kValWaveHeight, kWaveLineStepM},   {kWaterLevel, kValWaterLevel, 0.5},
};

// Contour lines of a class by marching squares over a pixel lattice of
// kIsobarCell: isobars, isotherms, wave heights.
int DrawContours(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p, int32_t cls) {
  int32_t valueId = 0;
  double stepValue = 0;
  if (!LineStepOf(cls, &valueId, &stepValue)) return 0;
  // Two extra nodes take the lattice past the edge: at 100 pixels and a cell of 8, 14 nodes reach
  // to pixel 104, so the last partial cell gets lines too.
  const int nx = v.width / kIsobarCell + 2, ny = v.height / kIsobarCell + 2;
  std::vector<double> grid(static_cast<size_t>(nx) * ny, NAN);
  // Leaves the node at NaN when the pixel has no position or the data no value there.
  auto exact = [&](int i, int j) {
    double lon = 0, lat = 0;
    if (!v.toGeo(i * kIsobarCell, j * kIsobarCell, lon, lat)) return;
    if (auto val = ValueAt(*p.content, cls, valueId, p.displayTime, lon, lat))
      grid[static_cast<size_t>(j) * nx + i] = *val;
  };
  // Every other node in both directions exactly; the nodes between as the
  // mean of their neighbours where all have a value (as the area fills).
  for (int j = 0; j < ny; j += 2)
    for (int i = 0; i < nx; i += 2) exact(i, j);
  // Needs the first pass complete. The means read only nodes with two even indices, which this
  // loop does not change, so the order of the loop does not matter.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (i % 2 == 0 && j % 2 == 0) continue;
      const int i0 = i - i % 2, j0 = j - j % 2, i1 = i % 2 ? i0 + 2 : i0, j1 = j % 2 ? j0 + 2 : j0;
      if (i1 >= nx || j1 >= ny) {
        exact(i, j);
        continue;
      }
      auto at = [&](int a, int b) { return grid[static_cast<size_t>(b) * nx + a]; };
      const double m = (at(i0, j0) + at(i1, j0) + at(i0, j1) + at(i1, j1)) / 4;
      // One missing neighbour makes the whole sum NaN, so a single test covers all four.
      if (std::isnan(m)) exact(i, j);
      else grid[static_cast<size_t>(j) * nx + i] = m;
    }
  // Hides the pressure constant of the same name for the rest of the function; here it is the step
  // of whichever class is drawn.
  const double kIsobarStepPa = stepValue;  // the step of this class
  SelectObject(g.dc, g.Pen(Colours(p).isobar, 1));
  int drawn = 0;
  auto at = [&](int i, int j) { return grid[static_cast<size_t>(j) * nx + i]; };
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      // Corners run clockwise on screen from the top left; the edge table and the px and py
      // offsets below use the same numbering.
      const double c[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      // A cell with a missing corner gets no line, so contours break off at the border of the
      // data.
      if (std::isnan(c[0]) || std::isnan(c[1]) || std::isnan(c[2]) || std::isnan(c[3])) continue;
      const double lo = *std::min_element(c, c + 4), hi = *std::max_element(c, c + 4);
      // Starts at the first multiple of the step not below the lowest corner. With a step of 400
      // and corners from 101250 to 101900, it starts at 101600 and stops before 102000, so the
      // cell gets one level.
      for (double level = std::ceil(lo / kIsobarStepPa) * kIsobarStepPa; level <= hi; level += kIsobarStepPa) {
        // Crossing points on the four edges.
        const int ex[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        const double px[4] = {0, 1, 1, 0}, py[4] = {0, 0, 1, 1};
        std::vector<POINT> pts;
        for (const auto& e : ex) {
          const double a = c[e[0]], b = c[e[1]];
          // Skips an edge whose ends lie on the same side. A corner exactly on the level counts as
          // above it, so a cell has 0, 2 or 4 crossings and the pairing below leaves none over.
          if ((a < level) == (b < level) || a == b) continue;
          // Share of the way along the edge: from 101400 to 101800 the level 101600 lies at 0.5.
          // The test above rules out equal ends, so there is no division by zero.
          const double f = (level - a) / (b - a);
          const double x = (i + px[e[0]] + (px[e[1]] - px[e[0]]) * f) * kIsobarCell;
          const double y = (j + py[e[0]] + (py[e[1]] - py[e[0]]) * f) * kIsobarCell;
          pts.push_back({static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
        }
        // With four crossings, a saddle, the pairs follow the edge order: top joins right and
        // bottom joins left.
        for (size_t k = 0; k + 1 < pts.size(); k += 2) {
          MoveToEx(g.dc, pts[k].x, pts[k].y, nullptr);
          LineTo(g.dc, pts[k + 1].x, pts[k + 1].y);
          ++drawn;
        }
      }
    }
  return drawn;
}

// Screen direction (unit vector, y down) of a compass bearing at a place.
bool ScreenDirection(const WeatherDrawView& v, double lon, double lat, double bearing, double& dx, double& dy) {
  // Projects the place and a second point slightly along the bearing, and takes the direction
  // between the two pixels. The result so follows the projection and any rotation of the view.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Only the direction matters, so d is just a short step of 0.01 degrees. The longitude part is
  // divided by the cosine of the latitude, because at 60 north an eastward step needs 0.02 degrees
  // to cover the same ground; the lower bound of 0.01 prevents a division by zero at the poles.
  const double r = bearing * M_PI / 180.0, d = 0.01;
  if (!v.toPixel(lon, lat, x0, y0) ||
      !v.toPixel(lon + d * std::sin(r) / std::max(0.01, std::cos(lat * M_PI / 180.0)), lat + d * std::cos(r), x1, y1))
    return false;
  const double len = std::hypot(x1 - x0, y1 - y0);
  // Both points on the same spot give no direction, and dividing by the length would fail.
  if (len <= 0) return false;
  dx = (x1 - x0) / len;
  dy = (y1 - y0) / len;
  return true;
}

// A wind barb: the staff points to where the wind comes from, with a
// pennant per 50 kn, a full feather per 10 kn and a half per 5 kn.
void Barb(HDC dc, double x, double y, double dx, double dy, double knots) {
  constexpr double kStaff = 18, kFeather = 7, kGap = 3;
  // dx and dy must form a unit vector, as the lengths in pixels are multiplied by them. The far
  // end is the tip, where the feathers start.
  const double ex = x + dx * kStaff, ey = y + dy * kStaff;
  MoveToEx(dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), nullptr);
  LineTo(dc, static_cast<int>(std::lround(ex)), static_cast<int>(std::lround(ey)));
  // Feathers on the left of the staff seen from the station.
  const double fx = -dy, fy = dx;
  // Counts in units of 5 knots, rounded to the nearest. 65 knots give 13: a pennant takes 10, a
  // full feather 2 and a half feather the last 1. Below 2.5 knots only the bare staff is drawn.
  int k = static_cast<int>(std::lround(knots / 5.0));
  double pos = 0;
  // Gives the point on the staff a number of pixels back from the tip; pos is where the next mark
  // goes.
  auto at = [&](double back, double& px, double& py) {
    px = ex - dx * back;
    py = ey - dy * back;
  };
  // Pennants come first, so the heaviest marks sit nearest the tip. Each takes 6 pixels of staff
  // and 1 pixel of space. They are filled with the brush currently selected.
  while (k >= 10) {
    double ax, ay, bx, by;
    at(pos, ax, ay);
    at(pos + kGap * 2, bx, by);
    POINT tri[3] = {{static_cast<LONG>(ax), static_cast<LONG>(ay)},
                    {static_cast<LONG>(ax + fx * kFeather), static_cast<LONG>(ay + fy * kFeather)},
                    {static_cast<LONG>(bx), static_cast<LONG>(by)}};
    Polygon(dc, tri, 3);
    pos += kGap * 2 + 1;
    k -= 10;
  }
  while (k >= 2) {
    double ax, ay;
    at(pos, ax, ay);
    MoveToEx(dc, static_cast<int>(ax), static_cast<int>(ay), nullptr);
    // The outer end is moved 2 pixels along the staff direction, so a full feather slants towards
    // the tip.
    LineTo(dc, static_cast<int>(ax + fx * kFeather + dx * 2), static_cast<int>(ay + fy * kFeather + dy * 2));
    pos += kGap;
    k -= 2;
  }
  if (k == 1) {
    double ax, ay;
    // A lone half feather is set 3 pixels in from the tip; after other marks it takes the next
    // free place.
    at(pos == 0 ? kGap : pos, ax, ay);
    MoveToEx(dc, static_cast<int>(ax), static_cast<int>(ay), nullptr);
    LineTo(dc, static_cast<int>(ax + fx * kFeather / 2), static_cast<int>(ay + fy * kFeather / 2));
  }
}

// An arrow from the point in the direction given.
void Arrow(HDC dc, double x, double y, double dx, double dy) {
  constexpr double kLen = 16, kHead = 5;
  const double ex = x + dx * kLen, ey = y + dy * kLen;
  MoveToEx(dc, static_cast<int>(x), static_cast<int>(y), nullptr);
  LineTo(dc, static_cast<int>(ex), static_cast<int>(ey));
  // The line goes on from the tip to the first arm of the head, 5 pixels back and 5 sideways. The
  // second arm needs a move back to the tip first.
  LineTo(dc, static_cast<int>(ex - dx * kHead - dy * kHead), static_cast<int>(ey - dy * kHead + dx * kHead));
  MoveToEx(dc, static_cast<int>(ex), static_cast<int>(ey), nullptr);
  LineTo(dc, static_cast<int>(ex - dx * kHead + dy * kHead), static_cast<int>(ey - dy * kHead - dx * kHead));
}

// The frame's extent in degrees, from its edges sampled through toGeo and
// widened by a margin; unknown (no limit) when an edge point does not
// convert or the frame spans the date line.
struct FrameExtent {
  bool known = false;
  double west = 0, east = 0, south = 0, north = 0;
  // An unknown extent admits every point, which costs projections but loses no symbols.
  bool Holds(double lon, double lat) const {
    return !known || (lon >= west && lon <= east && lat >= south && lat <= north);
  }
};

FrameExtent ExtentOf(const WeatherDrawView& v) {
  FrameExtent e;
  // Starts with reversed limits, so the first sampled point sets all four.
  e.west = e.south = 1e9;
  e.east = e.north = -1e9;
  auto take = [&](double x, double y) {
    double lon = 0, lat = 0;
    if (!v.toGeo(x, y, lon, lat)) return false;
    e.west = std::min(e.west, lon);
    e.east = std::max(e.east, lon);
    e.south = std::min(e.south, lat);
    e.north = std::max(e.north, lat);
    return true;
  };
  // Samples every 32 pixels along the edges. The coordinates are held to the last pixel, since the
  // loops may reach the width or height itself.
  constexpr int kStep = 32;
  for (int x = 0; x <= v.width; x += kStep)
    if (!take(std::min(x, v.width - 1), 0) || !take(std::min(x, v.width - 1), v.height - 1)) return {};
  for (int y = 0; y <= v.height; y += kStep)
    if (!take(0, std::min(y, v.height - 1)) || !take(v.width - 1, std::min(y, v.height - 1))) return {};
  // Edges at 179 and -179 would give a span of 358 that leaves out the real frame, so such a frame
  // counts as unknown.
  if (e.east - e.west > 180) return {};
  // Allows for an edge that bulges between two samples. A frame of 10 by 5 degrees is widened by
  // 1.01 degrees on each side.
  const double margin = 0.1 * std::max(e.east - e.west, e.north - e.south) + 0.01;
  e.west -= margin;
  e.east += margin;
  e.south -= margin;
  e.north += margin;
  e.known = true;
  return e;
}

// A grid point of the series with its screen position inside the frame;
// points outside the frame's extent are passed over without projecting.
template <typename F>
void ForEachGridPoint(const WeatherDrawView& v, const GridGeometry& geo, F&& f) {
  // Worked out once per pass, so that a large grid seen through a small frame costs a few
  // comparisons per point and not a projection.
  const FrameExtent extent = ExtentOf(v);
  for (int r = 0; r < geo.height; ++r)
    for (int c = 0; c < geo.width; ++c) {
      const double lon = geo.lon0 + c * geo.dlon, lat = geo.lat0 + r * geo.dlat;
      // Grid and view may count longitude differently: a grid point at 350 belongs in a frame from
      // -20 to 0 and is found there as -10.
      if (!extent.Holds(lon, lat) && !extent.Holds(lon - 360, lat) && !extent.Holds(lon + 360, lat)) continue;
      double x = 0, y = 0;
      // The extent is only a coarse filter; the projected pixel decides, with the right and bottom
      // edges excluded.
      if (!v.toPixel(lon, lat, x, y) || x < 0 || y < 0 || x >= v.width || y >= v.height) continue;
      f(r, c, lon, lat, x, y);
    }
}

// Symbols at the data's grid points: barbs for wind, arrows for currents.
int DrawVectors(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p, int32_t cls) {
  if (!p.content->grids) return 0;
  // The U series only supplies the positions of the grid points. Speed and direction come from
  // ValueAt, at the display time.
  const FieldSeries* u = p.content->grids->Find(cls, kValSpeed, Component::U);
  if (u == nullptr) return 0;
  SelectObject(g.dc, g.Pen(Colours(p).barb, 1));
  // Barb fills its pennants with the selected brush; arrows need only the pen.
  SelectObject(g.dc, g.Brush(Colours(p).barb));
  const GridGeometry& geo = u->geometry;
  int drawn = 0;
  ForEachGridPoint(v, geo, [&](int, int, double lon, double lat, double x, double y) {
    auto speed = ValueAt(*p.content, cls, kValSpeed, p.displayTime, lon, lat);
    auto dir = ValueAt(*p.content, cls, kValDirection, p.displayTime, lon, lat);
    if (!speed || !dir) return;
    double dx = 0, dy = 0;
    if (!ScreenDirection(v, lon, lat, *dir, dx, dy)) return;
    // Both symbols use the bearing unchanged: the staff of a barb lies along it and a current
    // arrow points along it.
    if (cls == kWind) Barb(g.dc, x, y, dx, dy, *speed * 1.94254);
    else Arrow(g.dc, x, y, dx, dy);
    ++drawn;
  });
  return drawn;
}

// Wave arrows at the grid points of a wave class, pointing where the waves
// go (the direction value tells where they come from).
int DrawWaveArrows(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p, int32_t cls) {
  if (!p.content->grids) return 0;
  const FieldSeries* dirs = p.content->grids->Find(cls, kValWaveDirection, Component::Direction);
  // A wave direction may be held as a direction series or as a plain scalar one; either gives the
  // grid positions.
  if (dirs == nullptr) dirs = p.content->grids->Find(cls, kValWaveDirection, Component::Scalar);
  if (dirs == nullptr) return 0;
  SelectObject(g.dc, g.Pen(Colours(p).barb, 1));
  int drawn = 0;
  ForEachGridPoint(v, dirs->geometry, [&](int, int, double lon, double lat, double x, double y) {
    auto dir = ValueAt(*p.content, cls, kValWaveDirection, p.displayTime, lon, lat);
    double dx = 0, dy = 0;
    // Turns "from" into "towards": waves from 270 give 450, which wraps to 90. The empty test
    // comes first, so a missing direction is not read.
    if (!dir || !ScreenDirection(v, lon, lat, std::fmod(*dir + 180.0, 360.0), dx, dy)) return;
    Arrow(g.dc, x, y, dx, dy);
    ++drawn;
  });
  return drawn;
}

// The value a class shows at its grid points (its first value of the
// cursor list: speed for vectors, height for waves).
int32_t PointValueOf(int32_t cls) {
  switch (cls) {
    case kPressure: return kValPressure;
    case kTemperature: case kDewPoint: case kSeaTemperature: return kValTemperature;
    case kWind: case kCurrent: return kValSpeed;
    case kPrecipitation: return kValPrecipitation;
    case kIce: return kValIce;
    case kSwellWaves: case kWindWaves: case kTotalWaves: return kValWaveHeight;
    case kCloudCover: return kValCloud;
    case kWaterLevel: return kValWaterLevel;
    // Zero means the class has no point value, and DrawValues then draws nothing.
    default: return 0;
  }
}

// The grid of the class's point value (any component) for its positions.
const FieldSeries* PointSeriesOf(const WeatherGrids& grids, int32_t cls, int32_t valueId) {
  // Scalar comes first for plain values; U finds the grid of a vector class, whose speed is looked
  // up by component.
  for (Component c : {Component::Scalar, Component::U, Component::Direction})
    if (const FieldSeries* f = grids.Find(cls, valueId, c)) return f;
  return nullptr;
}

// Prepares the device context for centred text. The font belongs to the frame's Gdi, so it
// outlives this object and stays selected for later text.
struct TextSetup {
  HFONT font;
  TextSetup(Gdi& g, COLORREF colour, int height, int weight) {
    // A negative height asks for the height of the characters themselves, not of the cell with its
    // leading.
    font = CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    g.made.push_back(font);
    SelectObject(g.dc, font);
    SetTextColor(g.dc, colour);
    SetBkMode(g.dc, TRANSPARENT);
    // The point given to TextOut is then the middle of the text's baseline.
    SetTextAlign(g.dc, TA_CENTER | TA_BASELINE);
  }
};

// Values at the grid points of a class, in its display unit.
int DrawValues(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p, int32_t cls) {
  const int32_t valueId = PointValueOf(cls);
  if (!p.content->grids || valueId == 0) return 0;
  const FieldSeries* series = PointSeriesOf(*p.content->grids, cls, valueId);
  if (series == nullptr) return 0;
  TextSetup text(g, Colours(p).barb, 11, 400);
  int drawn = 0;
  ForEachGridPoint(v, series->geometry, [&](int, int, double lon, double lat, double x, double y) {
    auto value = ValueAt(*p.content, cls, valueId, p.displayTime, lon, lat);
    if (!value) return;
    std::string s;
    // The caller's formatter turns the raw value into display text. Without one, the value is
    // written in the unit of the data with one decimal.
    if (p.formatValue) {
      s = p.formatValue(cls, *value);
    } else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1f", *value);
      s = buf;
    }
    // A formatter can suppress a point by returning an empty text; it is then not counted either.
    if (s.empty()) return;
    TextOut(g.dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), s.c_str(),
            static_cast<int>(s.size()));
    ++drawn;
  });
  return drawn;
}

// Highs and lows of the pressure at the display time: "H" or "L" at a grid
// point whose pressure is the strict extreme of the points around it.
int DrawHighsAndLows(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p) {
  if (!p.content->grids) return 0;
  const FieldSeries* series = p.content->grids->Find(kPressure, kValPressure, Component::Scalar);
  if (series == nullptr) return 0;
  const GridGeometry& geo = series->geometry;
  // Filled for the whole grid, not just the visible part, because a point near the frame's edge is
  // compared with neighbours outside it. It also saves asking for the same value once per
  // neighbour.
  std::vector<double> values(static_cast<size_t>(geo.width) * geo.height, NAN);
  for (int r = 0; r < geo.height; ++r)
    for (int c = 0; c < geo.width; ++c)
      if (auto val = ValueAt(*p.content, kPressure, kValPressure, p.displayTime, geo.lon0 + c * geo.dlon,
                             geo.lat0 + r * geo.dlat))
        values[static_cast<size_t>(r) * geo.width + c] = *val;
  auto at = [&](int r, int c) { return values[static_cast<size_t>(r) * geo.width + c]; };
  TextSetup text(g, Colours(p).highLow, 18, 700);
  int drawn = 0;
  ForEachGridPoint(v, geo, [&](int r, int c, double, double, double x, double y) {
    const double centre = at(r, c);
    if (std::isnan(centre)) return;
    bool high = true, low = true;
    double lowest = centre, highest = centre;
    // Missing values and places off the grid are not counted, so either one later disqualifies the
    // point. For a radius of 2 the full count is 5 * 5 - 1 = 24.
    int neighbours = 0;
    for (int dr = -kHighLowRadius; dr <= kHighLowRadius; ++dr)
      for (int dc = -kHighLowRadius; dc <= kHighLowRadius; ++dc) {
        const int rr = r + dr, cc = c + dc;
        if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= geo.height || cc >= geo.width) continue;
        const double n = at(rr, cc);
        if (std::isnan(n)) continue;
        ++neighbours;
        // Equality rules out both, so a flat area gets no letter at all.
        if (n >= centre) high = false;
        if (n <= centre) low = false;
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
      }
    // A point on the grid's edge may be the edge of a slope: only points
    // with a full neighbourhood count.
    if (neighbours < (2 * kHighLowRadius + 1) * (2 * kHighLowRadius + 1) - 1) return;
    // Being the extreme is not enough: a high must stand at least kHighLowMinPa above its lowest
    // neighbour, and a low as far below its highest. This keeps ripples in a flat field unmarked.
    if (high && centre - lowest >= kHighLowMinPa) {
      // The text hangs on its baseline, so moving it down 7 pixels brings the middle of the letter
      // near the grid point.
      TextOut(g.dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)) + 7, "H", 1);
      ++drawn;
    } else if (low && highest - centre >= kHighLowMinPa) {
      TextOut(g.dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)) + 7, "L", 1);
      ++drawn;
    }
  });
  return drawn;
}

// The alarm zone: hatched blocks where a set of the condition text holds.
int DrawAlarmZone(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p) {
  std::vector<ConditionSet> sets;
  std::string error;
  // A condition text that does not parse is treated like an empty one: no zone is drawn and the
  // error text is dropped.
  if (!ParseConditionText(p.alarmText, sets, error) || sets.empty()) return 0;
  WeatherConditionsInterpreter interpreter;
  interpreter.SetConditions(p.alarmText);
  // Each class and value pair is listed once, so a value used by several sets is queried only once
  // per block.
  std::vector<std::pair<int32_t, int32_t>> wanted;
  for (const ConditionSet& s : sets)
    for (const ConditionTerm& t : s)
      if (std::find(wanted.begin(), wanted.end(), std::pair{t.cls, t.valueId}) == wanted.end())
        wanted.emplace_back(t.cls, t.valueId);
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, Colours(p).hatch);
  g.made.push_back(hatch);
  // The gaps between the hatch lines stay clear, and the layers below show through.
  SetBkMode(g.dc, TRANSPARENT);
  // Fixes the pattern to the corner of the frame, so the hatch lines of neighbouring blocks meet.
  SetBrushOrgEx(g.dc, 0, 0, nullptr);
  int drawn = 0;
  for (int y = 0; y < v.height; y += kFillBlock)
    for (int x = 0; x < v.width; x += kFillBlock) {
      double lon = 0, lat = 0;
      // The centre of a block decides for the whole block; one without a position gets no hatch.
      if (!v.toGeo(x + kFillBlock / 2.0, y + kFillBlock / 2.0, lon, lat)) continue;
      // Each block begins anew, so values from the block before do not count towards its state.
      interpreter.Reset();
      int32_t state = kConditionNone;
      for (auto [cls, id] : wanted)
        if (auto val = ValueAt(*p.content, cls, id, p.displayTime, lon, lat))
          interpreter.Evaluate(cls, id, *val, &state);
      // Read only after all the wanted values have been passed in, since a set can join several
      // terms.
      if (state != kConditionAlarm) continue;
      RECT r{x, y, std::min(x + kFillBlock, v.width), std::min(y + kFillBlock, v.height)};
      FillRect(g.dc, &r, hatch);
      ++drawn;
    }
  return drawn;
}

int DrawCyclones(Gdi& g, const WeatherDrawView& v, const WeatherDrawParams& p, bool track, bool symbol) {
  if (!p.content->cyclones) return 0;
  // Fixes carry data times, and CyclonePositionAt is called directly, without AnswerRecord to take
  // the offset off.
  const double dataTime = p.displayTime - p.content->timeOffset;
  int drawn = 0;
  for (const Cyclone& c : p.content->cyclones->cyclones) {
    if (track) {
      SelectObject(g.dc, g.Pen(Colours(p).track, 1));
      std::vector<POINT> pts;
      // The track shows all fixes, whatever the display time. One that does not project is left
      // out, and the line joins the fixes on either side of it.
      for (const CycloneFix& f : c.fixes) {
        double x = 0, y = 0;
        if (v.toPixel(f.lon, f.lat, x, y)) pts.push_back({static_cast<LONG>(x), static_cast<LONG>(y)});
      }
      if (pts.size() >= 2) {
        Polyline(g.dc, pts.data(), static_cast<int>(pts.size()));
        ++drawn;
      }
    }
    if (symbol) {
      std::optional<CycloneFix> at = CyclonePositionAt(c, dataTime);
      double x = 0, y = 0;
      // A storm with no position at this time gets no symbol, though its track may have been
      // drawn.
      if (!at || !v.toPixel(at->lon, at->lat, x, y)) continue;
      SelectObject(g.dc, g.Pen(Colours(p).cyclone, 2));
      // Keeps the circle open; otherwise it would be filled with whatever brush an earlier layer
      // left selected. Stock objects are not deleted, so it is not added to g.
      SelectObject(g.dc, GetStockObject(NULL_BRUSH));
      DrawCycloneSymbol(g.dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
      ++drawn;
    }
  }
  return drawn;
}

}  // namespace

// The rows follow the order of the palette values. These colours are chosen per palette and do not
// pass through Shade.
const WeatherColours& ColoursOf(WeatherPalette palette) {
  static const WeatherColours kColours[] = {
      {RGB(40, 40, 40), RGB(20, 20, 120), RGB(200, 0, 160), RGB(220, 0, 0), RGB(160, 0, 0), RGB(0, 0, 0)},
      {RGB(160, 160, 160), RGB(120, 120, 200), RGB(170, 0, 140), RGB(200, 40, 40), RGB(150, 40, 40), RGB(200, 200, 200)},
      {RGB(90, 90, 90), RGB(70, 70, 120), RGB(110, 0, 90), RGB(120, 20, 20), RGB(90, 20, 20), RGB(110, 110, 110)},
  };
  return kColours[static_cast<int>(palette)];
}

// Makes the barb available outside the frame drawing. The caller must select the pen, and the
// brush for pennants, beforehand.
void DrawWindBarb(HDC dc, double x, double y, double dx, double dy, double knots) { Barb(dc, x, y, dx, dy, knots); }

void DrawDirectionArrow(HDC dc, double x, double y, double dx, double dy) { Arrow(dc, x, y, dx, dy); }

void DrawCycloneSymbol(HDC dc, int cx, int cy) {
  // The right and bottom of the box are excluded, as is the last pixel of a line, hence 8 and 12
  // against 7 and 11: the symbol stays centred on the point.
  Ellipse(dc, cx - 7, cy - 7, cx + 8, cy + 8);
  MoveToEx(dc, cx - 11, cy, nullptr);
  LineTo(dc, cx + 12, cy);
  MoveToEx(dc, cx, cy - 11, nullptr);
  LineTo(dc, cx, cy + 12);
}

// Either pointer may be null when the caller needs only the other limit. When the class has no
// ramp, both are left as they were.
bool RampRange(int32_t cls, double* low, double* high) {
  const Ramp* ramp = RampOf(cls);
  if (ramp == nullptr || ramp->stops.empty()) return false;
  if (low) *low = ramp->stops.front().value;
  if (high) *high = ramp->stops.back().value;
  return true;
}

// The first table row of the class answers. The null and failure rules are those of RampRange.
bool LineStepOf(int32_t cls, int32_t* valueId, double* step) {
  for (const LineStep& l : kLineSteps)
    if (l.cls == cls) {
      if (valueId) *valueId = l.valueId;
      if (step) *step = l.step;
      return true;
    }
  return false;
}

COLORREF RampColour(int32_t cls, double value, WeatherPalette palette) {
  const Ramp* ramp = RampOf(cls);
  if (ramp == nullptr || ramp->stops.empty()) return Shade(200, 200, 200, palette);
  const std::vector<Stop>& s = ramp->stops;
  // Values beyond the ends take the end colour, so the ramp does not extrapolate.
  if (value <= s.front().value) return Shade(s.front().r, s.front().g, s.front().b, palette);
  if (value >= s.back().value) return Shade(s.back().r, s.back().g, s.back().b, palette);
  for (size_t i = 1; i < s.size(); ++i)
    if (value < s[i].value) {
      // A wind of 15 lies halfway between the stops 10 and 20, so f is 0.5 and the day colour is
      // 180, 200, 90.
      const double f = (value - s[i - 1].value) / (s[i].value - s[i - 1].value);
      // The difference is computed as int, so a channel may fall as well as rise between two
      // stops.
      auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * f)); };
      return Shade(mix(s[i - 1].r, s[i].r), mix(s[i - 1].g, s[i].g), mix(s[i - 1].b, s[i].b), palette);
    }
  // Only NaN gets here, since every comparison with it is false; DrawAreas leaves such blocks out
  // before asking for a colour.
  return Shade(s.back().r, s.back().g, s.back().b, palette);
}

int DrawWeather(HDC dc, const WeatherDrawView& view, const WeatherDrawParams& params) {
  if (!params.content || !view.toGeo || !view.toPixel || view.width <= 0 || view.height <= 0) return 0;
  Gdi g{dc, {}};  // its pens and brushes are deleted after RestoreDC
  const int saved = SaveDC(dc);
  // One unit per pixel with the origin at the corner, so the pixels from toPixel can be used
  // directly. The caller's own mapping comes back with RestoreDC.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  int drawn = 0;
  {
    auto on = [&](int32_t cls, int32_t layer) {
      // The class number is the index into the table of classes. A class draws in a layer only if
      // it is active and has that layer's bit set.
      const WeatherClassDraw& c = params.classes[static_cast<size_t>(cls)];
      return c.active && (c.metrics & layer) != 0;
    };
    // Areas first (one class: the last active in table order wins), then
    // lines, symbols, the alarm zone and the cyclones on top.
    for (int32_t cls = 1; cls <= kWaterLevel; ++cls)
      if (on(cls, kLayerAreas)) drawn += DrawAreas(g, view, params, cls);
    for (const LineStep& l : kLineSteps)
      if (on(l.cls, kLayerLines)) drawn += DrawContours(g, view, params, l.cls);
    // Grid points: values where the class shows values, else its symbols.
    for (int32_t cls = 1; cls <= kWaterLevel; ++cls) {
      // Highs and lows need a search of the neighbourhood instead of a plain value, so they have
      // their own pass below.
      if (cls == kPressureHighLow || !on(cls, kLayerPoints)) continue;
      const WeatherClassDraw& c = params.classes[static_cast<size_t>(cls)];
      // A pointSymbol of 1 asks for numbers and any other value for symbols. Classes without a
      // symbol show numbers in both cases.
      const bool symbols = c.pointSymbol != 1;
      if (symbols && (cls == kWind || cls == kCurrent)) drawn += DrawVectors(g, view, params, cls);
      else if (symbols && (cls == kSwellWaves || cls == kWindWaves || cls == kTotalWaves))
        drawn += DrawWaveArrows(g, view, params, cls);
      else drawn += DrawValues(g, view, params, cls);
    }
    if (on(kPressureHighLow, kLayerPoints)) drawn += DrawHighsAndLows(g, view, params);
    // The alarm zone and the cyclones depend only on their active flags, not on layer bits.
    if (params.classes[kAlarmZone].active) drawn += DrawAlarmZone(g, view, params);
    drawn += DrawCyclones(g, view, params, params.classes[kCycloneTrack].active, params.classes[kCyclone].active);
  }
  // Puts the caller's own pen, brush and font back, which frees the frame's objects for deletion
  // when g goes out of scope.
  RestoreDC(dc, saved);
  return drawn;
}

}  // namespace kovren::zeza::weather
