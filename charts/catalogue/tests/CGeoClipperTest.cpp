// The geometry clipper: lines across and around the window, areas larger
// than the window, a face without rings, thinning, the buffer estimate and a
// cover of two rectangles across the 180-degree meridian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "charts/catalogue/CGeoClipper.h"
#include "platform/com/ComObject.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"

namespace kovren::catalogue {
namespace {

// A projection of plain arithmetic: one projected unit per 1000 geographic
// units, y up, no polyline interface, so every expected point is easy to say.
class LinearProjection final : public com::ComObject<zeza::IGeoProjection> {
 public:
  HRESULT SetInit(const zeza::TGeoProjectionInit*) override { return S_OK; }
  HRESULT GetInit(zeza::TGeoProjectionInit*) override { return S_OK; }
  HRESULT GetScale(uint32_t* s) override { return *s = 1000, S_OK; }
  HRESULT GeoToMap(uint32_t n, const GeoPoint* in, POINT* out) override {
    for (uint32_t i = 0; i < n; ++i) out[i] = {in[i].x / 1000, in[i].y / 1000};
    return S_OK;
  }
  HRESULT MapToGeo(uint32_t, const POINT*, GeoPoint*) override { return E_NOTIMPL; }
  HRESULT GeoToMapRects(uint32_t n, const GeoRect* in, RECT* out) override {
    for (uint32_t i = 0; i < n; ++i)
      out[i] = {in[i].west / 1000, in[i].south / 1000, in[i].east / 1000, in[i].north / 1000};
    return S_OK;
  }
  HRESULT MapToGeoRects(uint32_t, const RECT*, GeoRect*) override { return E_NOTIMPL; }
  HRESULT GetBounds(RECT*, GeoRect*) override { return E_NOTIMPL; }
};

struct Fixture {
  Fixture() { projection->AddRef(); }
  ~Fixture() { projection->Release(); }
  LinearProjection* projection = new LinearProjection;
};

// Projected units to geographic ones for the linear projection.
GeoPoint P(int32_t x, int32_t y) { return {x * 1000, y * 1000}; }

// The window is projected (0, 0) .. (100, 100).
GeoCover Window() {
  GeoCover c;
  GeoRect r{0, 0, 100000, 100000};
  GeoCover__asn_GeoRect(&c, &r);
  return c;
}

void AddEdge(CMetricsEntry* m, std::vector<GeoPoint> pts, uint32_t flags = 0) {
  m->Edges()->Append(new CEdgeEntry(flags, uint32_t(pts.size()), pts.data()));
}

void AddRing(CMetricsEntry* m, std::vector<GeoPoint> pts, uint32_t flags = 0) {
  auto* face = new CFaceEntry;
  auto* ring = new CRingEntry;
  ring->edges.Append(new CEdgeEntry(flags, uint32_t(pts.size()), pts.data()));
  ring->ComputeBounds();
  face->rings.Append(ring);
  m->Faces()->Append(face);
}

std::vector<TMapPoint> Pts(std::initializer_list<TMapPoint> l) { return l; }

TEST(CGeoClipper, LinesAgainstTheWindow) {
  struct Case {
    const char* what;
    std::vector<GeoPoint> line;
    HRESULT hr;
    std::vector<uint32_t> polygons;  // points per polygon
    std::vector<TMapPoint> points;
  };
  const Case cases[] = {
      {"inside", {P(10, 10), P(20, 30), P(40, 50)}, S_OK, {3}, Pts({{10, 10}, {20, 30}, {40, 50}})},
      {"outside", {P(200, 10), P(300, 30)}, S_FALSE, {}, {}},
      {"left to right across", {P(-50, 40), P(150, 40)}, S_OK, {2}, Pts({{0, 40}, {100, 40}})},
      {"leaves and re-enters",
       {P(10, 50), P(50, 150), P(90, 50)},
       S_OK,
       {2, 2},
       Pts({{10, 50}, {30, 100}, {70, 100}, {90, 50}})},
  };
  Fixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMetricsEntry m(kPrimitiveLine);
    AddEdge(&m, c.line);
    TMapMetrics out;
    ASSERT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, 0), c.hr);
    EXPECT_EQ(out.primitive, PMM_LINE);
    EXPECT_EQ(out.polyPoints, c.polygons);
    EXPECT_EQ(out.points, c.points);
    EXPECT_EQ(out.chains.size(), c.polygons.size());  // one chain per polygon here
  }
}

TEST(CGeoClipper, ReversedEdgeKeepsItsFlagsAndRunsBackwards) {
  Fixture f;
  CMetricsEntry m(kPrimitiveLine);
  AddEdge(&m, {P(10, 10), P(20, 20), P(30, 10)}, kEdgeReversed | 0x8);
  TMapMetrics out;
  ASSERT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, 0), S_OK);
  EXPECT_EQ(out.points, Pts({{30, 10}, {20, 20}, {10, 10}}));
  ASSERT_EQ(out.chains.size(), 1u);
  EXPECT_EQ(out.chains[0].flags, kChainReversed | kChainFlag8);
}

TEST(CGeoClipper, AreaLargerThanTheWindowIsTheWindowClosed) {
  Fixture f;
  CMetricsEntry m(kPrimitiveArea);
  AddRing(&m, {P(-50, -50), P(150, -50), P(150, 150), P(-50, 150), P(-50, -50)});
  TMapMetrics out;
  ASSERT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, 0), S_OK);
  ASSERT_EQ(out.polyCount, 1u);
  ASSERT_GE(out.points.size(), 5u);
  EXPECT_EQ(out.polyPoints[0], out.points.size());
  EXPECT_EQ(out.points.front(), out.points.back());
  for (const TMapPoint& p : out.points) {
    EXPECT_TRUE(p.x == 0 || p.x == 100) << p.x << "," << p.y;
    EXPECT_TRUE(p.y == 0 || p.y == 100) << p.x << "," << p.y;
  }
  // Every corner of the window is on the ring.
  for (TMapPoint corner : Pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}}))
    EXPECT_NE(std::find(out.points.begin(), out.points.end(), corner), out.points.end());
  // The chains add up to the ring. The stages hand on the window's corners
  // only when the ring is closed: the edge itself writes nothing, the
  // closing writes four corners, and the first corner repeated closes the
  // ring; both chains are closing chains (0x4).
  uint32_t sum = 0;
  for (const TMapChain& c : out.chains) sum += c.pointCount;
  EXPECT_EQ(sum, out.points.size());
  EXPECT_EQ(out.polygons[0].chainCount, out.chains.size());
  ASSERT_EQ(out.chains.size(), 2u);
  EXPECT_EQ(out.chains[0].pointCount, 4u);
  EXPECT_EQ(out.chains[0].flags, kChainFlag4);
  EXPECT_EQ(out.chains[1].pointCount, 1u);
  EXPECT_EQ(out.chains[1].flags, kChainFlag4);
  EXPECT_EQ(out.cover, (TMapRect{0, 0, 100, 100}));
}

TEST(CGeoClipper, AreaInsideAndOutside) {
  Fixture f;
  CMetricsEntry inside(kPrimitiveArea);
  AddRing(&inside, {P(10, 10), P(40, 10), P(40, 40), P(10, 40), P(10, 10)});
  TMapMetrics out;
  ASSERT_EQ(ClipToMetrics(&inside, f.projection, Window(), &out, 0), S_OK);
  EXPECT_EQ(out.points, Pts({{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}}));
  EXPECT_EQ(out.polyPoints, std::vector<uint32_t>{5});

  CMetricsEntry outside(kPrimitiveArea);
  AddRing(&outside, {P(200, 10), P(240, 10), P(240, 40), P(200, 10)});
  EXPECT_EQ(ClipToMetrics(&outside, f.projection, Window(), &out, 0), S_FALSE);
  EXPECT_TRUE(out.points.empty());
}

TEST(CGeoClipper, ClippedRingsAreClosedInsideTheWindow) {
  struct Case {
    const char* what;
    std::vector<GeoPoint> ring;
    std::vector<TMapPoint> points;  // empty: only the invariants are checked
  };
  const Case cases[] = {
      {"square over the right edge",
       {P(50, 20), P(150, 20), P(150, 80), P(50, 80), P(50, 20)},
       Pts({{50, 20}, {100, 20}, {100, 80}, {50, 80}, {50, 20}})},
      {"triangle over a corner", {P(80, 80), P(130, 90), P(90, 130), P(80, 80)}, {}},
      {"diamond round the window", {P(50, -60), P(160, 50), P(50, 160), P(-60, 50), P(50, -60)}, {}},
  };
  Fixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMetricsEntry m(kPrimitiveArea);
    AddRing(&m, c.ring);
    TMapMetrics out;
    ASSERT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, 0), S_OK);
    if (!c.points.empty()) EXPECT_EQ(out.points, c.points);
    ASSERT_EQ(out.polyCount, 1u);
    EXPECT_EQ(out.polyPoints[0], out.points.size());
    EXPECT_EQ(out.points.front(), out.points.back());
    uint32_t sum = 0;
    for (const TMapChain& ch : out.chains) sum += ch.pointCount;
    EXPECT_EQ(sum, out.points.size());
    for (const TMapPoint& p : out.points) {
      EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100) << p.x << "," << p.y;
    }
  }
}

TEST(CGeoClipper, FaceWithoutRingsIsTheWholeWindow) {
  Fixture f;
  CMetricsEntry m(kPrimitiveArea);
  m.Faces()->Append(new CFaceEntry);
  TMapMetrics out;
  ASSERT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, 0), S_OK);
  EXPECT_EQ(out.points, Pts({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}));
  EXPECT_EQ(out.polyPoints, std::vector<uint32_t>{5});
  ASSERT_EQ(out.chains.size(), 1u);
  EXPECT_EQ(out.chains[0].flags, 0x1Cu);
  EXPECT_EQ(out.chains[0].key, ObjectKey{});
}

TEST(CGeoClipper, Thinning) {
  struct Case {
    const char* what;
    uint32_t tolerance;
    uint32_t flags;
    std::vector<GeoPoint> line;
    std::vector<TMapPoint> points;
  };
  const Case cases[] = {
      {"repeats written once", 0, 0, {P(10, 10), P(10, 10), P(20, 20), P(20, 20), P(30, 30)},
       Pts({{10, 10}, {20, 20}, {30, 30}})},
      {"9 dropped, 11 kept", 10, 0, {P(10, 50), P(14, 45), P(20, 40), P(60, 40)},
       Pts({{10, 50}, {20, 40}, {60, 40}})},
      {"the last stays though close", 10, 0, {P(10, 10), P(50, 10), P(51, 11)}, Pts({{10, 10}, {50, 10}, {51, 11}})},
      {"switched off", 10, CGeoClipper::kNoThinning, {P(10, 10), P(11, 10), P(12, 10)},
       Pts({{10, 10}, {11, 10}, {12, 10}})},
  };
  Fixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMetricsEntry m(kPrimitiveLine);
    AddEdge(&m, c.line);
    std::vector<TMapPoint> buffer(64);
    CGeoClipper clipper(buffer.data(), uint32_t(buffer.size() * 8), c.flags, c.tolerance);
    TMapMetrics out;
    ASSERT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, c.tolerance, &clipper), S_OK);
    EXPECT_EQ(out.points, c.points);
  }
}

TEST(CGeoClipper, BufferEstimateAndExhaustion) {
  CMetricsEntry small(kPrimitiveLine);
  AddEdge(&small, std::vector<GeoPoint>(60, P(1, 1)));
  AddEdge(&small, std::vector<GeoPoint>(40, P(1, 1)));
  CMetricsEntry large(kPrimitiveLine);
  AddEdge(&large, std::vector<GeoPoint>(600, P(1, 1)));
  CMetricsEntry point(kPrimitivePoint);
  CMetricsEntry none(kPrimitiveNone);
  uint32_t bytes = 1;
  EXPECT_EQ(EstimateClipBuffer(&small, &bytes), S_OK);
  EXPECT_EQ(bytes, 1664u);
  EXPECT_EQ(EstimateClipBuffer(&large, &bytes), S_OK);
  EXPECT_EQ(bytes, 7224u);
  EXPECT_EQ(EstimateClipBuffer(&point, &bytes), S_OK);
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(EstimateClipBuffer(&none, &bytes), E_UNEXPECTED);
  EXPECT_EQ(bytes, 0u);

  // Nothing to clip is no failure: a line without edges gives S_FALSE.
  Fixture f;
  CMetricsEntry empty(kPrimitiveLine);
  TMapMetrics nothing;
  EXPECT_EQ(ClipToMetrics(&empty, f.projection, Window(), &nothing, 0), S_FALSE);
  EXPECT_EQ(nothing.primitive, PMM_LINE);

  // A buffer too small for the result is refused and nothing is built.
  CMetricsEntry m(kPrimitiveLine);
  AddEdge(&m, {P(10, 10), P(20, 20), P(30, 10), P(40, 20)});
  std::vector<TMapPoint> buffer(3);
  CGeoClipper clipper(buffer.data(), 24, 0, 0);
  TMapMetrics out;
  EXPECT_EQ(ClipToMetrics(&m, f.projection, Window(), &out, 0, &clipper), E_OUTOFMEMORY);
  EXPECT_TRUE(out.points.empty());
}

// Soundings: three-dimensional points with a depth each.
class Soundings final : public CMetricsEntry {
 public:
  explicit Soundings(std::vector<std::pair<GeoPoint, double>> pts) : CMetricsEntry(PMM_3DPOINTS), pts_(pts) {}
  HRESULT Get3DPointCount(int32_t* out) const override { return *out = int32_t(pts_.size()), S_OK; }
  HRESULT First3DPoint(GeoPoint* p, double* v) override { return next_ = 0, Next3DPoint(p, v); }
  HRESULT Next3DPoint(GeoPoint* p, double* v) override {
    if (next_ >= pts_.size()) return S_FALSE;
    *p = pts_[next_].first;
    *v = pts_[next_++].second;
    return S_OK;
  }

 private:
  std::vector<std::pair<GeoPoint, double>> pts_;
  std::size_t next_ = 0;
};

TEST(CGeoClipper, PointsAndSoundings) {
  Fixture f;
  CMetricsEntry in(kPrimitivePoint), out(kPrimitivePoint);
  in.Node()->position = P(30, 40);
  out.Node()->position = P(130, 40);
  TMapMetrics m;
  ASSERT_EQ(ClipToMetrics(&in, f.projection, Window(), &m, 0), S_OK);
  EXPECT_EQ(m.primitive, PMM_POINT);
  EXPECT_EQ(m.point, (TMapPoint{30, 40}));
  EXPECT_EQ(ClipToMetrics(&out, f.projection, Window(), &m, 0), S_FALSE);

  Soundings some({{P(10, 10), 4.5}, {P(500, 10), 7.0}, {P(20, 30), 12.25}});
  ASSERT_EQ(ClipToMetrics(&some, f.projection, Window(), &m, 0), S_OK);
  ASSERT_EQ(m.polyCount, 2u);
  ASSERT_EQ(m.points3D.size(), 2u);
  double depth = 0;
  std::memcpy(&depth, m.points3D[1].value, sizeof depth);
  EXPECT_EQ(m.points3D[1].x, 20);
  EXPECT_EQ(m.points3D[1].y, 30);
  EXPECT_EQ(depth, 12.25);
  EXPECT_TRUE(m.points.empty());
  EXPECT_EQ(m.cover, (TMapRect{10, 10, 20, 30}));

  Soundings none({{P(500, 10), 7.0}});
  EXPECT_EQ(ClipToMetrics(&none, f.projection, Window(), &m, 0), S_FALSE);
  EXPECT_EQ(m.polyCount, 0u);
}

// The linear projection with a polyline interface that fails on the call
// given (counted from 1).
class FailingPolyline final : public com::ComObject<zeza::IGeoProjection2> {
 public:
  explicit FailingPolyline(int failAt) : failAt_(failAt) {}
  HRESULT SetInit(const zeza::TGeoProjectionInit*) override { return S_OK; }
  HRESULT GetInit(zeza::TGeoProjectionInit*) override { return S_OK; }
  HRESULT GetScale(uint32_t* s) override { return *s = 1000, S_OK; }
  HRESULT GeoToMap(uint32_t n, const GeoPoint* in, POINT* out) override { return linear_.GeoToMap(n, in, out); }
  HRESULT MapToGeo(uint32_t, const POINT*, GeoPoint*) override { return E_NOTIMPL; }
  HRESULT GeoToMapRects(uint32_t n, const GeoRect* in, RECT* out) override {
    return linear_.GeoToMapRects(n, in, out);
  }
  HRESULT MapToGeoRects(uint32_t, const RECT*, GeoRect*) override { return E_NOTIMPL; }
  HRESULT GetBounds(RECT*, GeoRect*) override { return E_NOTIMPL; }
  HRESULT ProjectPolyline(int32_t, const GeoPoint* pts, uint32_t n, TMapMetrics* out) override {
    if (++calls_ == failAt_) return E_FAIL;
    TMapMetrics__clear(out);
    out->primitive = PMM_LINE;
    for (uint32_t i = 0; i < n; ++i) out->points.push_back({pts[i].x / 1000, pts[i].y / 1000});
    return S_OK;
  }

 private:
  Fixture linearHolder_;
  LinearProjection& linear_ = *linearHolder_.projection;
  int failAt_;
  int calls_ = 0;
};

TEST(CGeoClipper, FailedPolylineProjectionTakesBackItsPass) {
  // Two rectangles side by side, so two passes; a line in each. The first
  // pass's second edge fails: that pass keeps nothing, the second pass's
  // line is the whole result and its chains add up to its points.
  GeoCover cover;
  GeoRect left{0, 0, 100000, 100000}, right{200000, 0, 300000, 100000};
  GeoCover__asn_GeoRect(&cover, &left);
  GeoCover__add_GeoRect(&cover, &right);
  ASSERT_EQ(cover.count(), 2u);
  CMetricsEntry m(kPrimitiveLine);
  AddEdge(&m, {P(10, 10), P(20, 20)});
  AddEdge(&m, {P(30, 10), P(40, 20)});
  AddEdge(&m, {P(210, 10), P(220, 20)});
  auto* projection = new FailingPolyline(2);
  projection->AddRef();
  TMapMetrics out;
  EXPECT_EQ(ClipToMetrics(&m, projection, cover, &out, 0), S_OK);
  projection->Release();
  EXPECT_EQ(out.points, Pts({{210, 10}, {220, 20}}));
  EXPECT_EQ(out.polyPoints, std::vector<uint32_t>{2});
  ASSERT_EQ(out.chains.size(), 1u);
  EXPECT_EQ(out.chains[0].pointCount, 2u);
}

TEST(CGeoClipper, LineAcrossTheSeamStaysOnItsSide) {
  // With the linear projection 180 degrees is a seam: 179W lands at the far
  // left. Clipped to a window just west of 180, the line from 179E to 179W
  // must leave the window to the east, not run back across it.
  Fixture f;
  GeoCover cover;
  GeoRect east{deg2nrm(178), deg2nrm(-1), 0x7FFFFFFF, deg2nrm(1)};
  GeoCover__asn_GeoRect(&cover, &east);
  CMetricsEntry m(kPrimitiveLine);
  AddEdge(&m, {GeoPoint{deg2nrm(179), 0}, GeoPoint{deg2nrm(-179), 0}});
  TMapMetrics out;
  ASSERT_EQ(ClipToMetrics(&m, f.projection, cover, &out, 0), S_OK);
  EXPECT_EQ(out.points, Pts({{deg2nrm(179) / 1000, 0}, {0x7FFFFFFF / 1000, 0}}));
}

TEST(CGeoClipper, CoverOfTwoRectanglesAcross180) {
  // The kernel's Mercator view centred on 180 degrees; a line from 179E to
  // 179W and a cover of the two sides of the meridian.
  auto projection = zeza::GeoProjection::Create();
  zeza::TGeoProjectionInit init;
  ASSERT_EQ(projection->GetInit(&init), S_OK);
  init.scale = 5000000;
  init.centre = {static_cast<int32_t>(0x80000000u), 0};
  ASSERT_EQ(projection->SetInit(&init), S_OK);
  GeoCover cover;
  GeoRect across{deg2nrm(178), deg2nrm(-1), deg2nrm(-178), deg2nrm(1)};
  GeoCover__asn_GeoRect(&cover, &across);
  ASSERT_EQ(cover.count(), 2u);

  CMetricsEntry m(kPrimitiveLine);
  AddEdge(&m, {GeoPoint{deg2nrm(179), 0}, GeoPoint{static_cast<int32_t>(0x80000000u), 0},
               GeoPoint{deg2nrm(-179), 0}});
  TMapMetrics out;
  ASSERT_EQ(ClipToMetrics(&m, projection.get(), cover, &out, 0), S_OK);
  // One polygon from each pass: the western half (from 180 eastwards) and
  // the eastern half.
  ASSERT_EQ(out.polyCount, 2u);
  uint32_t sum = 0;
  for (uint32_t n : out.polyPoints) sum += n;
  EXPECT_EQ(sum, out.points.size());
  EXPECT_EQ(out.chains.size(), 2u);
  POINT ends[2];
  GeoPoint geo[2] = {{deg2nrm(179), 0}, {deg2nrm(-179), 0}};
  projection->GeoToMap(2, geo, ends);
  // Both end points are in the output.
  auto has = [&](POINT p) {
    return std::find(out.points.begin(), out.points.end(), TMapPoint{int32_t(p.x), int32_t(p.y)}) !=
           out.points.end();
  };
  EXPECT_TRUE(has(ends[0]));
  EXPECT_TRUE(has(ends[1]));
}

}  // namespace
}  // namespace kovren::catalogue
