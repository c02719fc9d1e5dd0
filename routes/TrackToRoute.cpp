#include "routes/TrackToRoute.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "shell/SettingsBlock.h"

namespace kovren {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The working plane's reference latitude stays within this many degrees
// of the equator: at the pole cos phi0 is 0 and x would not be finite.
constexpr double kMaxPlaneLatitudeDeg = 89.0;
// Plane units of one hundredth of a NM (0.01 minute of latitude).
constexpr double kUnitsPerHundredthNm = 100.0;
// Deviations this small are rounding of the plane's division by cos phi0
// (positions of some 10^8 units carry errors near 10^-8): a point on the
// line stays on it also at tolerance 0.
constexpr double kRoundingUnits = 1e-6;

PlanePoint Minus(PlanePoint a, PlanePoint b) { return {a.x - b.x, a.y - b.y}; }
double Dot(PlanePoint a, PlanePoint b) { return a.x * b.x + a.y * b.y; }
double Length(PlanePoint a) { return std::hypot(a.x, a.y); }
int Sign(double v) { return (v > 0) - (v < 0); }

// The perpendicular offset of x from the line a->b (x - a without its
// projection on b - a); x - a when a equals b.
PlanePoint Offset(PlanePoint a, PlanePoint b, PlanePoint x) {
  const PlanePoint d = Minus(b, a);
  const PlanePoint r = Minus(x, a);
  const double l2 = Dot(d, d);
  if (l2 == 0) return r;
  const double t = Dot(r, d) / l2;
  return {r.x - t * d.x, r.y - t * d.y};
}

// -1 when q lies on the same side of the line a->b as c (the offsets agree
// in the sign of x and of y), else +1.
int SideOfLine(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint q) {
  const PlanePoint oc = Offset(a, b, c), oq = Offset(a, b, q);
  return Sign(oc.x) == Sign(oq.x) && Sign(oc.y) == Sign(oq.y) ? -1 : 1;
}

// A piece of the line still to be examined: the points strictly between
// `first` and `last`, going round from the end of the array to index 0. A
// piece whose ends are equal holds every other point; an empty piece has
// first -1.
struct Piece {
  int first = -1, last = -1;
};

struct Farthest {
  int index = -1;  // -1: no point beyond the tolerance
  double distance = 0;
};

class Reducer {
 public:
  Reducer(std::span<const PlanePoint> points, double tolerance)
      : in_(points), p_(points.begin(), points.end()), kept_(points.size(), 0),
        n_(static_cast<int>(points.size())), t_(tolerance), limit_(tolerance + kRoundingUnits) {}

  std::vector<ReducedPoint> Run();

 private:
  // The frame of one split: piece c (a, i) and piece d (i, b), and how far
  // it got (0 look into c, 1 look into d, 2 done).
  struct Frame {
    int a, i, b, c, d;
    int stage;
  };

  // Calls `visit` with each point index inside piece s, in walk order;
  // stops when it returns false.
  template <typename Visit>
  void Walk(Piece s, Visit visit) const;
  Farthest FindFarthest(Piece s) const;
  // True when no point inside s lies farther than the tolerance.
  bool Fits(Piece s) const;
  void Refine(int k, Piece s);
  void Enter(std::vector<Frame>& stack, int a, int i, int b, int c);
  void SplitAll(int a, int i, int b, int c);
  std::vector<ReducedPoint> Collect(bool closed, int lowest) const;

  std::span<const PlanePoint> in_;
  std::vector<PlanePoint> p_;
  std::vector<char> kept_;
  std::vector<Piece> pieces_;
  int n_;
  double t_;      // the tolerance: the refinement's first step
  double limit_;  // a point farther than this needs a split
  int depth_ = 0;
};

template <typename Visit>
void Reducer::Walk(Piece s, Visit visit) const {
  if (s.first < 0) return;
  int span = (s.last - s.first + n_) % n_;
  if (span == 0) span = n_;
  const int count = span - 1;
  // Two runs without a modulo per point: up to the end, then from 0.
  const int firstRun = std::min(count, n_ - 1 - s.first);
  for (int k = 0, idx = s.first + 1; k < firstRun; ++k, ++idx)
    if (!visit(idx)) return;
  for (int idx = 0; idx < count - firstRun; ++idx)
    if (!visit(idx)) return;
}

Farthest Reducer::FindFarthest(Piece s) const {
  Farthest best{-1, limit_};
  if (s.first < 0) return {};
  const PlanePoint a = p_[static_cast<size_t>(s.first)], b = p_[static_cast<size_t>(s.last)];
  Walk(s, [&](int idx) {
    const double d = PointSegmentDistance(p_[static_cast<size_t>(idx)], a, b);
    if (d > best.distance) best = {idx, d};
    return true;
  });
  if (best.index < 0) return {};
  return best;
}

bool Reducer::Fits(Piece s) const {
  if (s.first < 0) return true;
  const PlanePoint a = p_[static_cast<size_t>(s.first)], b = p_[static_cast<size_t>(s.last)];
  bool fits = true;
  Walk(s, [&](int idx) {
    fits = !(PointSegmentDistance(p_[static_cast<size_t>(idx)], a, b) > limit_);
    return fits;
  });
  return fits;
}

// Moves point k (the next point to keep inside piece s) across the line so
// that both halves beside it may need no further points: along the sum of
// the unit vectors from the piece's ends, weighted by the signed distances
// of the farthest points of the other half, by the tolerance, then growing
// by half after a fit or halving after a miss for ten more tries. The last
// try's position stays when it fits; otherwise the point goes back.
void Reducer::Refine(int k, Piece s) {
  const size_t ks = static_cast<size_t>(k);
  const PlanePoint start = p_[ks];
  const PlanePoint S = p_[static_cast<size_t>(s.first)], E = p_[static_cast<size_t>(s.last)];
  const Farthest q1 = FindFarthest({s.first, k});
  if (q1.index < 0) return;
  const double d1 = SideOfLine(S, start, E, p_[static_cast<size_t>(q1.index)]) * q1.distance;
  const Farthest q2 = FindFarthest({k, s.last});
  if (q2.index < 0) return;
  const double d2 = SideOfLine(start, E, S, p_[static_cast<size_t>(q2.index)]) * q2.distance;
  if (d1 == 0 && d2 == 0) return;
  const PlanePoint w1 = Minus(start, S), w2 = Minus(start, E);
  const double l1 = Length(w1), l2 = Length(w2);
  if (l1 == 0 || l2 == 0) return;
  const PlanePoint u1{w1.x / l1, w1.y / l1}, u2{w2.x / l2, w2.y / l2};
  PlanePoint v{d1 * u2.x + d2 * u1.x, d1 * u2.y + d2 * u1.y};
  const double lv = Length(v);
  // The weighted directions cancel: no way to go, the point stays.
  if (lv == 0) return;
  v = {v.x / lv, v.y / lv};
  const auto tryStep = [&](double h) {
    p_[ks] = {start.x + h * v.x, start.y + h * v.y};
    return Fits({k, s.last}) && Fits({s.first, k});
  };
  double h = t_;
  bool fits = tryStep(h);
  if (fits) return;
  for (int t = 0; t < kRefineTries; ++t) {
    h = fits ? h * 1.5 : h * 0.5;
    fits = tryStep(h);
  }
  if (!fits) p_[ks] = start;
}

void Reducer::Enter(std::vector<Frame>& stack, int a, int i, int b, int c) {
  if (depth_ > kReduceDepthLimit) return;
  const int d = static_cast<int>(pieces_.size());
  kept_[static_cast<size_t>(i)] = 1;
  // A split of the whole ring at its own start (a closed line whose points
  // all lie at one y) leaves nothing on the other side.
  pieces_.push_back(i == b && a == b ? Piece{} : Piece{i, b});
  pieces_[static_cast<size_t>(c)] = {a, i};
  ++depth_;
  stack.push_back({a, i, b, c, d, 0});
}

// The split of piece c at point i, depth first into (a, i) and then into
// (i, b), on an explicit stack so that a long winding track cannot exhaust
// the thread's stack.
void Reducer::SplitAll(int a, int i, int b, int c) {
  std::vector<Frame> stack;
  Enter(stack, a, i, b, c);
  while (!stack.empty()) {
    const Frame f = stack.back();
    if (f.stage == 2) {
      --depth_;
      stack.pop_back();
      continue;
    }
    stack.back().stage = f.stage + 1;
    const int slot = f.stage == 0 ? f.c : f.d;
    const Farthest e = FindFarthest(pieces_[static_cast<size_t>(slot)]);
    if (e.index < 0) continue;
    Refine(e.index, pieces_[static_cast<size_t>(slot)]);
    if (f.stage == 0)
      Enter(stack, f.a, e.index, f.i, f.c);
    else
      Enter(stack, f.i, e.index, f.b, f.d);
  }
}

std::vector<ReducedPoint> Reducer::Collect(bool closed, int lowest) const {
  std::vector<ReducedPoint> out;
  const int start = closed ? lowest : 0;
  for (int k = 0; k < n_; ++k) {
    const int idx = (start + k) % n_;
    const size_t i = static_cast<size_t>(idx);
    if (!kept_[i]) continue;
    const bool moved = p_[i].x != in_[i].x || p_[i].y != in_[i].y;
    out.push_back({idx, p_[i], moved});
  }
  if (closed && !out.empty()) out.push_back(out.front());
  return out;
}

std::vector<ReducedPoint> Reducer::Run() {
  if (n_ == 0) return {};
  int lowest = 0, highest = 0;
  for (int k = 1; k < n_; ++k) {
    if (p_[static_cast<size_t>(k)].y < p_[static_cast<size_t>(lowest)].y) lowest = k;
    if (p_[static_cast<size_t>(k)].y > p_[static_cast<size_t>(highest)].y) highest = k;
  }
  const PlanePoint first = p_.front(), last = p_.back();
  const bool closed = first.x == last.x && first.y == last.y;
  pieces_.assign(1, Piece{});
  if (!closed) {
    kept_[0] = 1;
    pieces_[0] = {0, 0};
    SplitAll(0, n_ - 1, 0, 0);
  } else {
    kept_[static_cast<size_t>(lowest)] = 1;
    pieces_[0] = {lowest, lowest};
    SplitAll(lowest, highest, lowest, 0);
  }
  return Collect(closed, lowest);
}

uint32_t NowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

}  // namespace

double PointSegmentDistance(PlanePoint p, PlanePoint s, PlanePoint e) {
  const PlanePoint d = Minus(e, s);
  const double l2 = Dot(d, d);
  if (l2 == 0) return Length(Minus(p, s));
  const double t = Dot(Minus(p, s), d) / l2;
  if (t < 0) return Length(Minus(p, s));
  if (t > 1) return Length(Minus(p, e));
  // The distance to the line: the cross product over the segment's length.
  return std::fabs(d.x * (p.y - s.y) - d.y * (p.x - s.x)) / std::sqrt(l2);
}

std::vector<ReducedPoint> ReducePolyline(std::span<const PlanePoint> points, double tolerance) {
  Reducer r(points, std::max(0.0, tolerance));
  return r.Run();
}

TrackToRouteResult ConvertTrackToRoute(const IdRecord& track, int toleranceHundredthsNm) {
  TrackToRouteResult result;
  const double phi0 =
      std::clamp(std::trunc(track.lat1 / kUnitsPerDegree), -kMaxPlaneLatitudeDeg, kMaxPlaneLatitudeDeg);
  const double cosPhi0 = std::cos(phi0 * kPi / 180.0);

  struct Recorded {
    int32_t lat, lon;
  };
  std::vector<Recorded> recorded;
  recorded.reserve(track.count);
  ReadObjectPoints(track.id, [&](const PointRecord& p) {
    if (recorded.size() >= track.count) return false;
    recorded.push_back({p.lat, p.lon});
    return true;
  });
  result.trackPoints = static_cast<int>(recorded.size());
  if (recorded.empty()) {
    util::OutputDebugString(util::Format("<track to route> track %u has no points: no route", track.id));
    return result;
  }
  std::vector<PlanePoint> plane;
  plane.reserve(recorded.size());
  for (const Recorded& r : recorded) plane.push_back({r.lon / cosPhi0, static_cast<double>(r.lat)});
  const std::vector<ReducedPoint> reduced =
      ReducePolyline(plane, std::max(0, toleranceHundredthsNm) * kUnitsPerHundredthNm);
  result.reducedPoints = static_cast<int>(reduced.size());

  // A point that kept its place is stored as recorded; a moved one is
  // converted back, truncated toward zero.
  const auto position = [&](const ReducedPoint& r, int32_t& lat, int32_t& lon) {
    if (!r.moved) {
      lat = recorded[static_cast<size_t>(r.index)].lat;
      lon = recorded[static_cast<size_t>(r.index)].lon;
      return;
    }
    lat = static_cast<int32_t>(std::trunc(r.at.y));
    lon = static_cast<int32_t>(std::trunc(r.at.x * cosPhi0));
  };

  const uint32_t routeId = AllocateUserObjectId(2);
  if (routeId == 0) {
    util::OutputDebugString(util::Format("<track to route> track %u: no route id free", track.id));
    return result;
  }
  const uint32_t now = NowSeconds();
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = routeId;
  position(reduced.front(), IdBuffer.lat1, IdBuffer.lon1);
  IdBuffer.time = now;
  IdBuffer.kind = 2;
  if (const int rc = AddIdRecordMovingEast(); rc != isam::NoError) {
    util::OutputDebugString(
        util::Format("<track to route> track %u: route %u not stored (%d)", track.id, routeId, rc));
    return result;
  }
  result.routeId = routeId;

  const int stored = std::min<int>(result.reducedPoints, kTrackRouteMaxPoints);
  PointBuffer = {};
  for (int j = 0; j < stored; ++j) {
    PointBuffer.id = routeId;
    PointBuffer.number = static_cast<uint16_t>(j + 1);
    position(reduced[static_cast<size_t>(j)], PointBuffer.lat, PointBuffer.lon);
    PointBuffer.time = now;
    if (SavePoint() == SavePointResult::Failed) break;
    result.storedPoints = j + 1;
  }
  return result;
}

TrackToRouteResult SimplifyPolyline() {
  const IdRecord track = SelectedObject;
  const TrackToRouteResult r = ConvertTrackToRoute(track, SettingsBlock.trackDialog.conversionTolerance);
  if (r.routeId != 0 && ActiveRoute) ActiveRoute->number = static_cast<int32_t>(r.routeId);
  if (r.truncated()) {
    const std::string text = util::Format(
        "The track gives %d route points.\nThe route keeps the first %d of them.", r.reducedPoints,
        r.storedPoints);
    util::OutputDebugString(util::Format("<track to route> track %u: route %u cut from %d to %d points", track.id,
                                         r.routeId, r.reducedPoints, r.storedPoints));
    MessageBox(0, text, "Warning !", MB_ICONWARNING | MB_OK | MB_TASKMODAL | MB_TOPMOST);
  }
  return r;
}

}  // namespace kovren
