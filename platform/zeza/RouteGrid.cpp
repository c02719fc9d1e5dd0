/*
 * Finds a ship's route between two positions on a grid of cells laid over the chart. The caller
 * gets the area from RouteSearchArea, has ReadRouteChartData collect the chart objects there,
 * least detailed data set first, and passes them to SearchRoute. That checks both ends, paints the
 * objects into the cells as state bits, and derives from these where a route may pass, how far
 * each cell is from an obstacle and what entering it costs. An A* search then gives a chain of
 * cells, which is pulled straight and turned back into positions.
 */
#include "platform/zeza/RouteGrid_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/IRouteGenerator.h"

namespace kovren::zeza::detail {

namespace {

// Cell states (bits).
enum : uint8_t {
  // The bits combine in one cell; 0 means the chart says nothing there, and such a cell is not
  // passable.
  kRgWater = 1,    // centre in a depth or dredged area deep enough
  kRgBlocked = 2,  // land, water too shallow, a danger, a given ring
  kRgDeep = 4,     // the water is deep (deep-water preference)
  kRgRiver = 8,    // a river or canal area
};

constexpr double kRgMetresPerDegree = 1852.0 * 60.0;
// Positions are 32-bit integers in which 180 degrees is 2^31, so 90 degrees is 1073741824.
constexpr double kRgUnitsPerDegree = 2147483648.0 / 180.0;

// What the rules read of the chart, by the dictionary's codes.
struct RgCodes {
  int32_t lndare, depare, drgare, unsare, rivers, canals, uwtroc, wrecks, obstrn;
  int32_t drval1, valsou, watlev;
  static const RgCodes& Get() {
    // Looked up once, at the first call; the initialisation of a local static is thread-safe.
    static const RgCodes c = [] {
      const S57Codes& s = S57Codes::Get();
      return RgCodes{s.Class("LNDARE"), s.Class("DEPARE"), s.Class("DRGARE"),
                     s.Class("UNSARE"), s.Class("RIVERS"), s.Class("CANALS"),
                     s.Class("UWTROC"), s.Class("WRECKS"), s.Class("OBSTRN"),
                     s.Attr("DRVAL1"), s.Attr("VALSOU"), s.Attr("WATLEV")};
    }();
    return c;
  }
};

// The grid: cell (i, j) spans x in [i, i+1), y in [j, j+1) of grid units.
struct RgGrid {
  int64_t west = 0, south = 0;  // normalised units of the grid's corner
  double unitsX = 1, unitsY = 1;  // normalised units a cell
  double cellMetres = 1;
  int nx = 0, ny = 0;

  // Widened to 64 bits before subtracting: two longitudes can lie nearly 2^32 units apart, which
  // would overflow 32 bits.
  double X(const GeoPoint& p) const { return (static_cast<int64_t>(p.x) - west) / unitsX; }
  double Y(const GeoPoint& p) const { return (static_cast<int64_t>(p.y) - south) / unitsY; }
  GeoPoint Centre(int i, int j) const {
    return GeoPoint{static_cast<int32_t>(std::llround(west + (i + 0.5) * unitsX)),
                    static_cast<int32_t>(std::llround(south + (j + 0.5) * unitsY))};
  }
  bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < ny; }
  // Row by row from the south-west corner. FindPath undoes it with k % nx for the column and k /
  // nx for the row, so the three must change together.
  size_t Index(int i, int j) const { return static_cast<size_t>(j) * nx + i; }
};

RgGrid MakeGrid(const GeoRect& area, int maxCells) {
  RgGrid g;
  const double midLat = (area.south + static_cast<double>(area.north)) / 2 / kRgUnitsPerDegree;
  // The floor of 0.05 keeps the division by cosLat bounded near the poles.
  const double cosLat = std::max(0.05, std::cos(midLat * M_PI / 180));
  const double heightM = (area.north - static_cast<double>(area.south)) / kRgUnitsPerDegree *
                         kRgMetresPerDegree;
  const double widthM = (area.east - static_cast<double>(area.west)) / kRgUnitsPerDegree *
                        kRgMetresPerDegree * cosLat;
  // The longer side is split into maxCells cells (at least 16), but a cell never gets smaller than
  // 5 metres. An area 10000 by 4000 metres with maxCells 500 gives cells of 20 metres, 500 by 200
  // of them.
  g.cellMetres = std::max(5.0, std::max(heightM, widthM) / std::max(16, maxCells));
  g.unitsY = g.cellMetres / kRgMetresPerDegree * kRgUnitsPerDegree;
  // A degree of longitude is shorter on the ground by cosLat, so a cell spans more units in x.
  // This makes cells about square in metres, which the step lengths and clearances count on.
  g.unitsX = g.unitsY / cosLat;
  g.west = area.west;
  g.south = area.south;
  g.nx = std::max(1, static_cast<int>(std::ceil(widthM / g.cellMetres)));
  g.ny = std::max(1, static_cast<int>(std::ceil(heightM / g.cellMetres)));
  return g;
}

// Calls `visit(i, j)` for every cell the segment passes through or touches
// (the supercover of the segment, grid units).
template <class Visit>
void TraverseSegment(double x0, double y0, double x1, double y1, Visit&& visit) {
  // Steps from cell to cell along the segment. tMaxX and tMaxY are the fractions of the segment at
  // which it next crosses a vertical or a horizontal cell border, and the nearer border decides
  // the step. A `visit` that returns false stops the walk. Cells outside the grid are visited too,
  // so visitors must test for that.
  int i = static_cast<int>(std::floor(x0)), j = static_cast<int>(std::floor(y0));
  const int iEnd = static_cast<int>(std::floor(x1)), jEnd = static_cast<int>(std::floor(y1));
  const double dx = x1 - x0, dy = y1 - y0;
  const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  const double inf = std::numeric_limits<double>::infinity();
  const double tDeltaX = dx != 0 ? std::abs(1 / dx) : inf;
  const double tDeltaY = dy != 0 ? std::abs(1 / dy) : inf;
  double tMaxX = dx != 0 ? ((stepX > 0 ? std::floor(x0) + 1 - x0 : x0 - std::floor(x0)) * tDeltaX) : inf;
  double tMaxY = dy != 0 ? ((stepY > 0 ? std::floor(y0) + 1 - y0 : y0 - std::floor(y0)) * tDeltaY) : inf;
  // The number of cell steps needed plus a reserve. It ends the loop even if rounding carries the
  // walk past the end cell.
  const int steps = std::abs(iEnd - i) + std::abs(jEnd - j) + 2;
  for (int n = 0; n <= steps; ++n) {
    if (!visit(i, j)) return;
    if (i == iEnd && j == jEnd) return;
    // From (0.5, 0.5) to (2.5, 2.5) both fractions are 0.25: the walk visits (0, 0), then (1, 0)
    // and (0, 1) beside the corner, then (1, 1). A line therefore cannot slip between two blocked
    // cells that meet at a corner.
    if (std::abs(tMaxX - tMaxY) < 1e-12) {
      // Through a corner: the two cells beside it are touched too.
      if (!visit(i + stepX, j) || !visit(i, j + stepY)) return;
      i += stepX;
      j += stepY;
      tMaxX += tDeltaX;
      tMaxY += tDeltaY;
    } else if (tMaxX < tMaxY) {
      i += stepX;
      tMaxX += tDeltaX;
    } else {
      j += stepY;
      tMaxY += tDeltaY;
    }
  }
}

// Sets `bits` in the cells whose centre lies inside the rings (even-odd
// over all of them, so holes stay out) and, with `touch`, in every cell an
// outline passes through.
void FillRings(const RgGrid& g, const std::vector<const std::vector<GeoPoint>*>& rings, uint8_t bits,
               bool touch, std::vector<uint8_t>& cells) {
  double minY = std::numeric_limits<double>::max(), maxY = -minY;
  for (const auto* ring : rings)
    for (const GeoPoint& p : *ring) {
      minY = std::min(minY, g.Y(p));
      maxY = std::max(maxY, g.Y(p));
    }
  // Rings wholly above or below the grid set nothing. This also catches empty input, where maxY is
  // still hugely negative.
  if (maxY < 0 || minY > g.ny) return;
  const int j0 = std::max(0, static_cast<int>(std::floor(minY - 0.5))),
            j1 = std::min(g.ny - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<std::vector<double>> crossings(static_cast<size_t>(std::max(0, j1 - j0 + 1)));
  for (const auto* ring : rings) {
    for (size_t k = 1; k < ring->size(); ++k) {
      const double xa = g.X((*ring)[k - 1]), ya = g.Y((*ring)[k - 1]);
      const double xb = g.X((*ring)[k]), yb = g.Y((*ring)[k]);
      if (touch)
        TraverseSegment(xa, ya, xb, yb, [&](int i, int j) {
          if (g.Inside(i, j)) cells[g.Index(i, j)] |= bits;
          return true;
        });
      // A horizontal edge crosses no row's centre line, and it would divide by zero below.
      if (ya == yb) continue;
      const double lo = std::min(ya, yb), hi = std::max(ya, yb);
      // Rows whose centre line y = j + 0.5 the edge crosses (half-open).
      int ja = std::max(j0, static_cast<int>(std::ceil(lo - 0.5)));
      // Half-open, so a corner lying exactly on a centre line counts once. An edge from y 1.2 to
      // 3.5 takes rows 1 and 2; the one going on upward from 3.5 takes row 3. Counted twice, the
      // corner would upset the pairing of crossings in that row.
      int jb = std::min(j1, static_cast<int>(std::ceil(hi - 0.5)) - 1);
      for (int j = ja; j <= jb; ++j) {
        const double y = j + 0.5;
        crossings[j - j0].push_back(xa + (y - ya) * (xb - xa) / (yb - ya));
      }
    }
  }
  for (int j = j0; j <= j1; ++j) {
    auto& xs = crossings[j - j0];
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit. Crossings at 1.2 and 3.7 set cells 1 to 3, whose
    // centres 1.5, 2.5 and 3.5 lie between them. A hole adds two more crossings and so splits the
    // run.
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int ia = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
      const int ib = std::min(g.nx - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5)));
      for (int i = ia; i <= ib; ++i) cells[g.Index(i, j)] |= bits;
    }
  }
}

// The pointers lead into the feature, which must outlive the result.
std::vector<const std::vector<GeoPoint>*> RingsOf(const ChartFeature& f) {
  std::vector<const std::vector<GeoPoint>*> rings;
  for (const FeatureRing& r : f.rings) rings.push_back(&r.points);
  return rings;
}

// Marks the cells every part of a line or the point of a point object
// touches.
void TouchFeature(const RgGrid& g, const ChartFeature& f, uint8_t bits, std::vector<uint8_t>& cells) {
  auto mark = [&](int i, int j) {
    if (g.Inside(i, j)) cells[g.Index(i, j)] |= bits;
    return true;
  };
  if (f.kind == 1) mark(static_cast<int>(std::floor(g.X(f.point))), static_cast<int>(std::floor(g.Y(f.point))));
  for (const auto& part : f.lines)
    for (size_t k = 1; k < part.size(); ++k)
      TraverseSegment(g.X(part[k - 1]), g.Y(part[k - 1]), g.X(part[k]), g.Y(part[k]), mark);
}

// Decides whether a rock, wreck or obstruction blocks the ship. Without a draught nothing does.
// With a draught of 8, a sounding of 9.1 lets the ship pass and one of 6 blocks, and an object
// without a sounding counts as 0 and blocks.
bool IsDangerAboveDraught(const RgCodes& c, const ChartFeature& f, double draughtM) {
  if (draughtM <= 0) return false;
  const int32_t watlev = f.Integer(c.watlev).value_or(0);
  // By their S-57 meaning, these water levels are objects that stand out of the water, so they
  // block whatever the sounding says.
  if (watlev == 1 || watlev == 2) return true;
  return f.Number(c.valsou).value_or(0.0) < draughtM;
}

// One data set's cells: what its objects say, 0 where they say nothing.
void RasterizeDataSet(const RgGrid& g, const std::vector<std::shared_ptr<const ChartFeature>>& features,
                      const RouteSearchOptions& o, std::vector<uint8_t>& cells) {
  const RgCodes& c = RgCodes::Get();
  // Deep water starts at 20 metres or twice the draught, whichever is more: a draught of 12 asks
  // for 24.
  const double deep = std::max(20.0, 2 * o.draughtM);
  for (const auto& fp : features) {
    const ChartFeature& f = *fp;
    const int32_t cls = f.classCode;
    if (cls == c.depare || cls == c.drgare) {
      if (f.kind != 3) continue;
      // An area without a depth counts as -1: too shallow as soon as a draught is set, plain water
      // when it is 0.
      const double depth = f.Number(c.drval1).value_or(-1.0);
      // Shallow water blocks each cell its outline touches, while good water counts only where it
      // covers a cell's centre. Border cells between the two thus fall to the blocked side, since
      // the free test in BuildField puts kRgBlocked above kRgWater.
      if (o.draughtM > 0 && depth < o.draughtM)
        FillRings(g, RingsOf(f), kRgBlocked, true, cells);
      else
        FillRings(g, RingsOf(f), static_cast<uint8_t>(kRgWater | (depth >= deep ? kRgDeep : 0)), false, cells);
    } else if (cls == c.lndare || cls == c.unsare) {
      if (f.kind == 3)
        FillRings(g, RingsOf(f), kRgBlocked, true, cells);
      else
        TouchFeature(g, f, kRgBlocked, cells);
    } else if (cls == c.rivers || cls == c.canals) {
      if (f.kind == 3) FillRings(g, RingsOf(f), kRgRiver, true, cells);
    } else if (cls == c.uwtroc || cls == c.wrecks || cls == c.obstrn) {
      if (!IsDangerAboveDraught(c, f, o.draughtM)) continue;
      if (f.kind == 3)
        FillRings(g, RingsOf(f), kRgBlocked, true, cells);
      else
        TouchFeature(g, f, kRgBlocked, cells);
    }
  }
}

struct RgField {
  RgGrid grid;
  std::vector<uint8_t> state;
  std::vector<uint8_t> free;      // 1 where a route may pass
  std::vector<float> cost;        // cost factor of entering the cell
  std::vector<int32_t> clearance; // metres to the nearest cell not free
};

// Chamfer (3-4) distance from the cells that are not free.
std::vector<int32_t> Clearances(const RgGrid& g, const std::vector<uint8_t>& free) {
  // A quarter of the int range, so that adding a step weight to an unreached cell cannot overflow.
  const int big = std::numeric_limits<int>::max() / 4;
  std::vector<int> d(free.size());
  for (size_t k = 0; k < free.size(); ++k) d[k] = free[k] ? big : 0;
  // Lowers a cell's distance to a neighbour's plus the step weight, 3 for a straight step and 4
  // for a diagonal. Neighbours outside the grid are skipped, so the grid's edge does not count as
  // an obstacle.
  auto relax = [&](int i, int j, int di, int dj, int w) {
    if (g.Inside(i + di, j + dj)) d[g.Index(i, j)] = std::min(d[g.Index(i, j)], d[g.Index(i + di, j + dj)] + w);
  };
  // The first pass carries distances north and east, the second back south and west. Each looks
  // only at neighbours it has already finished, so the loop directions and the offsets belong
  // together.
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      relax(i, j, -1, 0, 3);
      relax(i, j, 0, -1, 3);
      relax(i, j, -1, -1, 4);
      relax(i, j, 1, -1, 4);
    }
  for (int j = g.ny - 1; j >= 0; --j)
    for (int i = g.nx - 1; i >= 0; --i) {
      relax(i, j, 1, 0, 3);
      relax(i, j, 0, 1, 3);
      relax(i, j, 1, 1, 4);
      relax(i, j, -1, 1, 4);
    }
  std::vector<int32_t> out(free.size());
  // Dividing by 3 turns weights into cells: a distance of 6 is 2 cells, or 100 metres with
  // 50-metre cells. The caps hold the result within 32 bits when the grid has no obstacle at all.
  for (size_t k = 0; k < free.size(); ++k)
    out[k] = static_cast<int32_t>(std::min<double>(1e9, std::lround(std::min(d[k], 30000000) / 3.0 * g.cellMetres)));
  return out;
}

RgField BuildField(const RouteChartData& chart, const GeoRect& area, const RouteSearchOptions& o,
                   const std::vector<std::vector<GeoPoint>>& blockedRings) {
  RgField f;
  f.grid = MakeGrid(area, o.maxCells);
  const RgGrid& g = f.grid;
  const size_t n = static_cast<size_t>(g.nx) * g.ny;
  f.state.assign(n, 0);
  std::vector<uint8_t> layer(n);
  // Each data set is painted on its own layer, and where it says something its bits replace those
  // of the less detailed sets before it. Painting straight into f.state would mix them, and a
  // coarse chart's shallow cell would stay blocked under a finer chart's good water.
  for (const auto& features : chart.dataSets) {
    std::fill(layer.begin(), layer.end(), 0);
    RasterizeDataSet(g, features, o, layer);
    for (size_t k = 0; k < n; ++k)
      if (layer[k]) f.state[k] = layer[k];
  }
  // The given rings come last, so no data set can paint over them.
  for (const auto& ring : blockedRings) FillRings(g, {&ring}, kRgBlocked, true, f.state);
  f.free.assign(n, 0);
  for (size_t k = 0; k < n; ++k) {
    const uint8_t s = f.state[k];
    // Passing needs charted water and no block; a river cell also needs the rivers option. Cells
    // without chart data are therefore closed.
    f.free[k] = (s & kRgWater) && !(s & kRgBlocked) && (o.rivers || !(s & kRgRiver));
  }
  f.clearance = Clearances(g, f.free);
  f.cost.assign(n, 1.0f);
  for (size_t k = 0; k < n; ++k) {
    // The factors multiply: a cell under 926 metres from an obstacle and not deep costs 24 with
    // both preferences on. Such cells stay passable, so a route that has no other way still uses
    // them.
    if (!o.inshore && f.clearance[k] < 926) f.cost[k] *= 8;
    if (o.deepWater && !(f.state[k] & kRgDeep)) f.cost[k] *= 3;
  }
  return f;
}

struct RgCell {
  int i = 0, j = 0;
  friend bool operator==(const RgCell&, const RgCell&) = default;
};

// A* over the free cells, 8 neighbours, no corner cutting; the end cells
// are taken as free. Empty when no path.
std::vector<RgCell> FindPath(const RgField& f, RgCell from, RgCell to) {
  const RgGrid& g = f.grid;
  const size_t n = f.free.size();
  auto passable = [&](int i, int j) {
    if (!g.Inside(i, j)) return false;
    // The shore may touch an end's own cell. SearchRoute has already checked the exact positions,
    // so the two end cells are let through.
    return f.free[g.Index(i, j)] || RgCell{i, j} == from || RgCell{i, j} == to;
  };
  std::vector<float> dist(n, std::numeric_limits<float>::infinity());
  std::vector<int32_t> came(n, -1);
  using Entry = std::pair<float, int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  // The straight distance in cells. As every cost factor is at least 1, it never exceeds the true
  // remaining cost, which A* needs to find the cheapest path.
  auto h = [&](int i, int j) { return static_cast<float>(std::hypot(i - to.i, j - to.j)); };
  const size_t start = g.Index(from.i, from.j), goal = g.Index(to.i, to.j);
  dist[start] = 0;
  open.push({h(from.i, from.j), static_cast<int32_t>(start)});
  constexpr int kDi[] = {1, -1, 0, 0, 1, 1, -1, -1}, kDj[] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    auto [fScore, k] = open.top();
    open.pop();
    if (static_cast<size_t>(k) == goal) break;
    const int i = k % g.nx, j = k / g.nx;
    // A cell is pushed again whenever a cheaper way to it turns up, so older entries remain in the
    // queue and are skipped here. The tolerance covers float rounding in the sum with h.
    if (fScore - h(i, j) > dist[k] + 1e-3f) continue;
    for (int d = 0; d < 8; ++d) {
      const int ni = i + kDi[d], nj = j + kDj[d];
      if (!passable(ni, nj)) continue;
      // A diagonal step needs both cells beside it passable, which matches the two extra cells
      // TraverseSegment visits at a corner.
      if (d >= 4 && (!passable(i + kDi[d], j) || !passable(i, j + kDj[d]))) continue;
      const size_t nk = g.Index(ni, nj);
      const float step = (d >= 4 ? 1.41421356f : 1.0f) * f.cost[nk];
      if (dist[k] + step < dist[nk]) {
        dist[nk] = dist[k] + step;
        came[nk] = k;
        open.push({dist[nk] + h(ni, nj), static_cast<int32_t>(nk)});
      }
    }
  }
  std::vector<RgCell> path;
  // When both ends share a cell the goal has no predecessor, yet the path is that single cell.
  if (start != goal && came[goal] < 0) return path;
  // Follows the predecessors from goal to start, hence the reversal at the end.
  for (int32_t k = static_cast<int32_t>(goal); k >= 0; k = came[k]) {
    path.push_back(RgCell{k % g.nx, k / g.nx});
    if (static_cast<size_t>(k) == start) break;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// True when the segment between two grid positions crosses free cells only
// (the end cells given are taken as free).
bool LineOfSight(const RgField& f, double x0, double y0, double x1, double y1, RgCell endA, RgCell endB) {
  const RgGrid& g = f.grid;
  bool clear = true;
  TraverseSegment(x0, y0, x1, y1, [&](int i, int j) {
    if (RgCell{i, j} == endA || RgCell{i, j} == endB) return true;
    if (!g.Inside(i, j) || !f.free[g.Index(i, j)]) clear = false;
    return clear;
  });
  return clear;
}

// The path pulled straight: from each kept point, the farthest path point
// still in sight becomes the next one.
std::vector<std::pair<double, double>> Straighten(const RgField& f, const std::vector<std::pair<double, double>>& pts,
                                                  RgCell from, RgCell to) {
  std::vector<std::pair<double, double>> out{pts.front()};
  size_t anchor = 0;
  while (anchor + 1 < pts.size()) {
    // The next path point is taken without a sight test, as the search has already stepped there.
    // This guarantees progress for every anchor.
    size_t next = anchor + 1;
    for (size_t k = anchor + 2; k < pts.size(); ++k) {
      // The scan stops at the first point out of sight; later points that might be visible again
      // are not tried.
      if (!LineOfSight(f, pts[anchor].first, pts[anchor].second, pts[k].first, pts[k].second, from, to)) break;
      next = k;
    }
    out.push_back(pts[next]);
    anchor = next;
  }
  return out;
}

bool PointInRings(const std::vector<const std::vector<GeoPoint>*>& rings, GeoPoint p) {
  bool inside = false;
  for (const auto* ring : rings)
    for (size_t k = 1; k < ring->size(); ++k) {
      const GeoPoint a = (*ring)[k - 1], b = (*ring)[k];
      // Casts a ray towards growing x and flips `inside` at each edge crossed. Comparing with > on
      // both ends counts a corner at the ray's height once and skips horizontal edges, so the
      // division below never has a zero divisor.
      if ((a.y > p.y) != (b.y > p.y)) {
        const double x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) /
                                   (static_cast<double>(b.y) - a.y);
        if (p.x < x) inside = !inside;
      }
    }
  return inside;
}

// What the chart says at an end of the route: S_OK for water deep enough.
HRESULT CheckStop(const RouteChartData& chart, GeoPoint p, const RouteSearchOptions& o) {
  const RgCodes& c = RgCodes::Get();
  // Stays as it is when no data set has a depth area at the point, so an end outside charted water
  // is reported as lacking a chart.
  HRESULT verdict = ROUTEGEN_E_NOCHART;
  for (const auto& features : chart.dataSets) {
    // S_FALSE serves only as a mark inside the loop: a data set that leaves it unchanged does not
    // override the verdict of a coarser one.
    HRESULT here = S_FALSE;  // nothing said by this data set
    for (const auto& fp : features) {
      const ChartFeature& f = *fp;
      if (f.kind != 3) continue;
      if (p.x < f.bounds.west || p.x > f.bounds.east || p.y < f.bounds.south || p.y > f.bounds.north) continue;
      if (!PointInRings(RingsOf(f), p)) continue;
      if (f.classCode == c.lndare) return ROUTEGEN_E_STOPONLAND;
      if (f.classCode == c.depare || f.classCode == c.drgare) {
        const double depth = f.Number(c.drval1).value_or(-1.0);
        here = o.draughtM > 0 && depth < o.draughtM ? ROUTEGEN_E_STOPSHALLOW : S_OK;
      }
    }
    if (here != S_FALSE) verdict = here;  // the more detailed data set decides
  }
  return verdict;
}

}  // namespace

GeoRect RouteSearchArea(GeoPoint from, GeoPoint to) {
  const double unitsPerMile = kRgUnitsPerDegree / 60.0;
  const double cosLat = std::max(0.05, std::cos((from.y + static_cast<double>(to.y)) / 2 / kRgUnitsPerDegree * M_PI / 180));
  const double spanY = std::abs(static_cast<double>(from.y) - to.y);
  // Scaled by cosLat so that both spans are in the same ground length; the margin is divided by it
  // again for x.
  const double spanX = std::abs(static_cast<double>(from.x) - to.x) * cosLat;
  // Room for detours: 0.6 of the longer span, at least one nautical mile. Ends 10 degrees apart in
  // latitude on one meridian get 6 degrees on each side north and south, and 12 degrees of
  // longitude where cosLat is 0.5.
  const double margin = std::max(0.6 * std::max(spanX, spanY), unitsPerMile);
  // Latitude is held to 90 degrees. Longitude is held just inside the 32-bit range, so the area
  // ends at 180 degrees and does not wrap round.
  auto clampY = [](double v) { return static_cast<int32_t>(std::clamp(v, -1073741824.0, 1073741824.0)); };
  auto clampX = [](double v) { return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)); };
  return GeoRect{clampX(std::min(from.x, to.x) - margin / cosLat), clampY(std::min(from.y, to.y) - margin),
                 clampX(std::max(from.x, to.x) + margin / cosLat), clampY(std::max(from.y, to.y) + margin)};
}

HRESULT ReadRouteChartData(const ChartStore& store, const GeoRect& area, RouteChartData* out) {
  auto sets = store.DataSets();
  if (!sets) return E_FAIL;
  std::vector<const StoredDataSet*> order;
  // The pointers lead into the list that `sets` holds, so `sets` must stay in scope until the loop
  // below is done.
  for (const StoredDataSet& s : **sets) order.push_back(&s);
  // Least detailed first (largest scale denominator; 0 = unknown counts as
  // the least detailed), so the more detailed data set is laid over it.
  std::stable_sort(order.begin(), order.end(), [](const StoredDataSet* a, const StoredDataSet* b) {
    // Scales 10000, 0 and 50000 come out as 0, 50000, 10000. BuildField and CheckStop rely on this
    // order, as both let a later data set win.
    const uint32_t sa = a->info.scale ? a->info.scale : UINT32_MAX, sb = b->info.scale ? b->info.scale : UINT32_MAX;
    return sa > sb;
  });
  auto cache = FeatureCache::Of(store);
  const GeoRect rects[] = {area};
  for (const StoredDataSet* s : order) {
    auto features = cache->ObjectsInArea(store, rects, s->id, s->name);
    // One unreadable data set fails the whole call, so no route is planned on a chart with a part
    // left out.
    if (!features) return E_FAIL;
    if (!features->empty()) out->dataSets.push_back(std::move(*features));
  }
  return S_OK;
}

HRESULT SearchRoute(const RouteChartData& chart, GeoPoint from, GeoPoint to, const RouteSearchOptions& o,
                    const std::vector<std::vector<GeoPoint>>& blockedRings, std::vector<RouteSearchPoint>* out) {
  if (!out) return E_POINTER;
  out->clear();
  for (GeoPoint p : {from, to})
    if (HRESULT hr = CheckStop(chart, p, o); FAILED(hr)) return hr;
  for (const auto& ring : blockedRings)
    for (GeoPoint p : {from, to})
      if (PointInRings({&ring}, p)) return ROUTEGEN_E_NOPATH;
  const RgField f = BuildField(chart, RouteSearchArea(from, to), o, blockedRings);
  const RgGrid& g = f.grid;
  auto cellOf = [&](GeoPoint p) {
    // Clamped because an end on the area's north or east border, which can happen at the clamped
    // limits, falls on index nx or ny.
    return RgCell{std::clamp(static_cast<int>(std::floor(g.X(p))), 0, g.nx - 1),
                  std::clamp(static_cast<int>(std::floor(g.Y(p))), 0, g.ny - 1)};
  };
  const RgCell a = cellOf(from), b = cellOf(to);
  std::vector<RgCell> path = FindPath(f, a, b);
  if (path.empty()) return ROUTEGEN_E_NOPATH;
  std::vector<std::pair<double, double>> pts;
  pts.reserve(path.size() + 1);
  for (const RgCell& c : path) pts.emplace_back(c.i + 0.5, c.j + 0.5);
  // The exact ends replace the centres of their cells, so the sight tests and the legs start from
  // the real positions.
  pts.front() = {g.X(from), g.Y(from)};
  // With both ends in one cell there is only one path point, so the destination is added; the
  // result always has at least two points.
  if (path.size() == 1) pts.emplace_back(g.X(to), g.Y(to));
  else pts.back() = {g.X(to), g.Y(to)};
  const auto legs = Straighten(f, pts, a, b);
  for (size_t k = 0; k < legs.size(); ++k) {
    RouteSearchPoint p;
    const bool end = k == 0 || k + 1 == legs.size();
    p.position = k == 0 ? from
                 : k + 1 == legs.size()
                     ? to
                     : GeoPoint{static_cast<int32_t>(std::llround(g.west + legs[k].first * g.unitsX)),
                                static_cast<int32_t>(std::llround(g.south + legs[k].second * g.unitsY))};
    const RgCell c = cellOf(p.position);
    // The lane is the clearance at this point's cell, not the narrowest place along the leg.
    p.laneM = f.clearance[g.Index(c.i, c.j)];
    if (end) {
      // An end's own cell may be touched by the shore: its lane is that of
      // the free cells around it.
      int32_t best = 0;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
          if (g.Inside(c.i + di, c.j + dj)) best = std::max(best, f.clearance[g.Index(c.i + di, c.j + dj)]);
      p.laneM = std::max(p.laneM, best);
    }
    // Ends carry flag 1, turning points between them 4.
    p.flags = end ? 1 : 4;
    out->push_back(p);
  }
  return S_OK;
}

}  // namespace kovren::zeza::detail
