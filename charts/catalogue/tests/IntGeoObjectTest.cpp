// The editable chart object model: bounds across 180° and round the globe,
// ring orientation, attribute lists and the geometry interfaces.
#include <gtest/gtest.h>

#include <vector>

#include "charts/catalogue/IntGeoObject.h"
#include "platform/zeza/Geodesy.h"

namespace kovren::catalogue {
namespace {

GeoPoint Deg(double lonDeg, double latDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }

TEST(IntGeoObject, EdgeBoundsFollowTheStepsNotTheExtremes) {
  struct Case {
    const char* what;
    std::vector<GeoPoint> points;
    GeoRect want;
    HRESULT hr;
  };
  const Case cases[] = {
      {"one point", {Deg(10, 20)}, {deg2nrm(10), deg2nrm(20), deg2nrm(10), deg2nrm(20)}, S_OK},
      {"one meridian", {Deg(5, 1), Deg(5, -3), Deg(5, 2)}, {deg2nrm(5), deg2nrm(-3), deg2nrm(5), deg2nrm(2)}, S_OK},
      {"eastward", {Deg(1, 0), Deg(3, 1), Deg(2, 2)}, {deg2nrm(1), 0, deg2nrm(3), deg2nrm(2)}, S_OK},
      {"170E to 170W across 180", {Deg(170, 0), Deg(-170, 1)}, {deg2nrm(170), 0, deg2nrm(-170), deg2nrm(1)}, S_OK},
      {"170W to 170E across 180", {Deg(-170, 0), Deg(170, 1)}, {deg2nrm(170), 0, deg2nrm(-170), deg2nrm(1)}, S_OK},
      {"round the globe",
       {Deg(0, 0), Deg(100, 0), Deg(-160, 0), Deg(-60, 5), Deg(0, 0)},
       {kFullCircleLongitude, 0, kFullCircleLongitude, deg2nrm(5)},
       S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeoRect r{};
    EXPECT_EQ(ComputeEdgeBounds(c.points.data(), static_cast<uint32_t>(c.points.size()), &r), c.hr);
    EXPECT_EQ(r, c.want);
  }
  GeoRect untouched{1, 2, 3, 4};
  EXPECT_EQ(ComputeEdgeBounds(nullptr, 3, &untouched), E_INVALIDARG);
  const GeoPoint p{};
  EXPECT_EQ(ComputeEdgeBounds(&p, 0, &untouched), E_INVALIDARG);
  EXPECT_EQ(untouched, (GeoRect{1, 2, 3, 4}));
}

TEST(IntGeoObject, RingOrientationFromTheNorthernmostPoint) {
  struct Case {
    const char* what;
    std::vector<GeoPoint> points;
    int want;
  };
  const Case cases[] = {
      {"two points", {Deg(0, 1), Deg(1, 0)}, 2},
      {"one meridian", {Deg(3, 1), Deg(3, 0), Deg(3, -1)}, 2},
      {"N, SE, SW", {Deg(0, 1), Deg(1, 0), Deg(-1, 0)}, 1},
      {"N, SW, SE", {Deg(0, 1), Deg(-1, 0), Deg(1, 0)}, 0},
      {"square NW NE SE SW", {Deg(0, 1), Deg(1, 1), Deg(1, 0), Deg(0, 0)}, 1},
      {"square NW SW SE NE", {Deg(0, 1), Deg(0, 0), Deg(1, 0), Deg(1, 1)}, 1},
      {"wrap from the end", {Deg(-1, 0), Deg(1, 0), Deg(0, 1)}, 0},
      {"across 180", {Deg(179, 1), Deg(-179, 0), Deg(178, 0)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RingOrientation(c.points.data(), static_cast<uint32_t>(c.points.size())), c.want);
  }
}

TEST(IntGeoObject, RingBoundsOverAllEdgesAndRoundTheGlobe) {
  CRingEntry ring;
  ring.ComputeBounds();  // no edge: unchanged
  EXPECT_EQ(ring.bounds, GeoRect::World());
  const GeoPoint a[] = {Deg(170, 0), Deg(-175, 2)};
  const GeoPoint b[] = {Deg(-175, 2), Deg(175, -1), Deg(170, 0)};
  ring.edges.Append(new CEdgeEntry(kAreaEdgeFlags, 2, a));
  ring.edges.Append(new CEdgeEntry(kAreaEdgeFlags, 3, b));
  ring.ComputeBounds();
  EXPECT_EQ(ring.bounds, (GeoRect{deg2nrm(170), deg2nrm(-1), deg2nrm(-175), deg2nrm(2)}));

  CRingEntry globe;
  const GeoPoint g1[] = {Deg(0, 60), Deg(120, 60)};
  const GeoPoint g2[] = {Deg(120, 60), Deg(-120, 61), Deg(0, 60)};
  globe.edges.Append(new CEdgeEntry(0, 2, g1));
  globe.edges.Append(new CEdgeEntry(0, 3, g2));
  globe.ComputeBounds();
  EXPECT_EQ(globe.bounds.west, kFullCircleLongitude);
  EXPECT_EQ(globe.bounds.east, kFullCircleLongitude);

  CRingEntry empty;
  empty.edges.Append(new CEdgeEntry(0, 4));  // capacity only, no points
  empty.ComputeBounds();
  EXPECT_EQ(empty.bounds, GeoRect::World());
  EXPECT_EQ(empty.IsFirstEdgeFlag2(), S_FALSE);
}

TEST(IntGeoObject, EdgeAnswersForFewPoints) {
  const GeoPoint pts[] = {Deg(0, 0), Deg(1, 1), Deg(2, 0)};
  for (uint32_t n : {0u, 1u, 2u}) {
    SCOPED_TRACE(n);
    CEdgeEntry e(0, n, n ? pts : nullptr);
    int32_t inner = -1;
    const GeoPoint* innerPoints = pts;
    EXPECT_EQ(e.GetInnerPointCount(&inner), S_OK);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(e.GetInnerPoints(&innerPoints), S_FALSE);
    EXPECT_EQ(innerPoints, nullptr);
  }
  CEdgeEntry none(0, 0);
  GeoPoint p;
  EXPECT_EQ(none.GetFirstPoint(&p), E_FAIL);
  EXPECT_EQ(none.GetLastPoint(&p), E_FAIL);
  EXPECT_EQ(none.bounds, GeoRect::World());

  const ObjectKey key{{1, 2, 3}};
  const GeoRect given{1, 2, 3, 4};
  CEdgeEntry e(0x9, 3, pts, &key, &given);
  const GeoPoint* inner = nullptr;
  EXPECT_EQ(e.GetInnerPoints(&inner), S_OK);
  EXPECT_EQ(inner[0], pts[1]);
  EXPECT_EQ(e.GetLastPoint(&p), S_OK);
  EXPECT_EQ(p, pts[2]);
  EXPECT_EQ(e.IsReversed(), S_OK);
  EXPECT_EQ(e.HasFlag8(), S_OK);
  EXPECT_EQ(e.HasFlag4(), S_FALSE);
  EXPECT_EQ(e.bounds, given);
  ObjectKey got;
  EXPECT_EQ(e.GetKey(&got), S_OK);
  EXPECT_EQ(got, key);
  EXPECT_EQ(e.GetKey(nullptr), E_POINTER);
  uint64_t tag = 77;
  EXPECT_EQ(e.GetTag(&tag, sizeof tag), E_NOTIMPL);
  EXPECT_EQ(tag, 77u);
  EXPECT_EQ(e.Reserved(), E_NOTIMPL);
  e.FreePoints();
  EXPECT_EQ(e.pointCount, 0u);
  EXPECT_EQ(e.capacity, 0u);
}

TEST(IntGeoObject, AttributesKeepTheirType) {
  CAttributeEntry::CList list;
  list.SetAttribute(116, com::Variant::Text("Buoy"));
  list.SetAttribute(116, com::Variant::Of<VT_I4>(5));  // another type: ignored
  ASSERT_NE(list.FindAttribute(116), nullptr);
  EXPECT_EQ(list.FindAttribute(116)->value.text().value_or(""), "Buoy");
  list.SetAttribute(116, com::Variant::Text("Beacon"));
  EXPECT_EQ(list.FindAttribute(116)->value.text().value_or(""), "Beacon");
  list.SetAttribute(75, com::Variant::Of<VT_I4>(3));
  EXPECT_EQ(list.count, 2u);
  EXPECT_EQ(list.last->code, 75);
  EXPECT_EQ(list.FindAttribute(1), nullptr);
  list.ClearAttributes();
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST(IntGeoObject, MetricsWalkTheirHolders) {
  CMetricsEntry area(kPrimitiveArea);
  CEdge* edge = reinterpret_cast<CEdge*>(1);
  EXPECT_EQ(area.FirstEdge(&edge), E_NOTIMPL);
  EXPECT_EQ(edge, nullptr);
  CFace* face = nullptr;
  EXPECT_EQ(area.FirstFace(&face), S_FALSE);
  EXPECT_EQ(area.NextFace(&face), S_FALSE);
  EXPECT_EQ(area.NextFace(&face), S_FALSE);
  auto* f1 = new CFaceEntry;
  auto* f2 = new CFaceEntry;
  area.Faces()->Append(f1);
  area.Faces()->Append(f2);
  int faces = 0;
  for (area.FirstFace(&face); face; area.NextFace(&face)) ++faces;
  EXPECT_EQ(faces, 2);
  GeoRect r;
  EXPECT_EQ(f1->GetBounds(&r), S_FALSE);  // no ring
  auto* ring = new CRingEntry;
  ring->bounds = GeoRect{1, 2, 3, 4};
  f1->rings.Append(ring);
  EXPECT_EQ(f1->GetBounds(&r), S_OK);
  EXPECT_EQ(r, ring->bounds);
  CNode* node = nullptr;
  EXPECT_EQ(area.GetNode(&node), E_NOTIMPL);

  area.Reset(kPrimitiveLine);
  EXPECT_EQ(area.Faces(), nullptr);
  const GeoPoint pts[] = {{0, 0}, {5, 5}};
  area.Edges()->Append(new CEdgeEntry(kLineEdgeFlags, 2, pts));
  area.Edges()->Append(new CEdgeEntry(kLineEdgeFlags, 2, pts));
  int edges = 0;
  for (area.FirstEdge(&edge); edge; area.NextEdge(&edge)) ++edges;
  EXPECT_EQ(edges, 2);
  int32_t n = 0;
  EXPECT_EQ(area.Get3DPointCount(&n), E_NOTIMPL);

  CMetricsEntry point(kPrimitivePoint);
  EXPECT_EQ(point.GetNode(&node), S_OK);
  EXPECT_EQ(node, point.Node());
  CMetricsEntry odd(6);
  EXPECT_EQ(odd.Node(), nullptr);
  EXPECT_EQ(odd.Edges(), nullptr);
}

TEST(IntGeoObject, FeaturesResetAndOwnTheirChildren) {
  CGeoTree tree;
  CGeoFeature& f = tree.root;
  f.classCode = 17;
  f.key.bytes[0] = 9;
  f.attributes.SetAttribute(1, com::Variant::Of<VT_I4>(1));
  f.metrics.Reset(kPrimitiveArea);
  f.metrics.Faces()->Append(new CFaceEntry);
  for (int i = 0; i < 3; ++i) {
    auto* child = new CGeoFeature;
    child->metrics.Reset(kPrimitivePoint);
    child->children.Append(new CGeoFeature);
    f.children.Append(child);
  }
  EXPECT_EQ(f.children.count, 3u);
  f.Reset();
  EXPECT_EQ(f.classCode, -1);
  EXPECT_EQ(f.key, ObjectKey{});
  EXPECT_EQ(f.attributes.count, 0u);
  EXPECT_EQ(f.metrics.Primitive(), kPrimitiveArea);  // the primitive stays, the holder goes
  EXPECT_EQ(f.metrics.Faces(), nullptr);
}

}  // namespace
}  // namespace kovren::catalogue
