// The model's object geometry block: sizes, write then read of every value
// kind, and blocks that are cut off or malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "charts/catalogue/IntGeoObjectBlock.h"
#include "platform/com/SafeArray.h"

namespace kovren::catalogue {
namespace {

ObjectKey KeyOf(uint8_t b) {
  ObjectKey k;
  k.bytes.fill(b);
  return k;
}

TEST(IntGeoObjectBlock, SizesOfPointLineAndArea) {
  CMetricsEntry point(kPrimitivePoint);
  point.Node()->position = {5, 6};
  EXPECT_EQ(WriteGeometryBlock(point).size(), 36u);

  CMetricsEntry line(kPrimitiveLine);
  const GeoPoint two[] = {{0, 0}, {10, 10}};
  line.Edges()->Append(new CEdgeEntry(kLineEdgeFlags, 2, two));
  EXPECT_EQ(WriteGeometryBlock(line).size(), 72u);
  line.Edges()->Append(new CEdgeEntry(kLineEdgeFlags, 4));  // no points: no record, not counted
  const std::vector<uint8_t> block = WriteGeometryBlock(line);
  ASSERT_EQ(block.size(), 72u);
  EXPECT_EQ(block[8], 1);

  CMetricsEntry area(kPrimitiveArea);
  auto* face = new CFaceEntry;
  auto* ring = new CRingEntry;
  const GeoPoint five[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}};
  ring->edges.Append(new CEdgeEntry(kAreaEdgeFlags, 5, five));
  face->rings.Append(ring);
  face->rings.Append(new CRingEntry);  // no edges: no record
  area.Faces()->Append(face);
  EXPECT_EQ(WriteGeometryBlock(area).size(), 156u);

  CMetricsEntry none(7);
  const std::vector<uint8_t> eight = WriteGeometryBlock(none);
  ASSERT_EQ(eight.size(), 8u);
  EXPECT_EQ(eight[4], 7);
}

TEST(IntGeoObjectBlock, AttributeRecordSizes) {
  struct Case {
    const char* what;
    com::Variant value;
    size_t recordBytes;
  };
  const Case cases[] = {
      {"VT_I4", com::Variant::Of<VT_I4>(7), 10},
      {"VT_R8", com::Variant::Of<VT_R8>(2.5), 14},
      {"VT_BSTR abc", com::Variant::Text("abc"), 16},
      {"empty string", com::Variant::Text(""), 6},
      {"VT_EMPTY", com::Variant(), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMetricsEntry point(kPrimitivePoint);
    point.Node()->attributes.SetAttribute(116, c.value);
    EXPECT_EQ(WriteGeometryBlock(point).size(), 36u + c.recordBytes);
  }
}

TEST(IntGeoObjectBlock, WriteThenReadKeepsEverything) {
  CMetricsEntry area(kPrimitiveArea);
  auto* face = new CFaceEntry;
  face->key = KeyOf(1);
  auto* ring = new CRingEntry;
  ring->key = KeyOf(2);
  ring->flags = 1;
  ring->bounds = {-5, -6, 7, 8};
  const GeoPoint pts[] = {{0, 10}, {10, 10}, {10, 0}};
  const ObjectKey edgeKey = KeyOf(3);
  const GeoRect edgeBounds{1, 2, 3, 4};
  auto* edge = new CEdgeEntry(kAreaEdgeFlags | 0x3, 3, pts, &edgeKey, &edgeBounds);
  com::SafeArray words(VT_UI2, 3);
  for (int32_t i = 0; i < 3; ++i) {
    const auto w = static_cast<uint16_t>(100 + i);
    words.PutElement(std::span<const int32_t>(&i, 1), &w);
  }
  const std::vector<std::pair<int32_t, com::Variant>> values = {
      {1, com::Variant::Of<VT_I1>(-3)},     {2, com::Variant::Of<VT_UI1>(200)},
      {3, com::Variant::Of<VT_I2>(-300)},   {4, com::Variant::Of<VT_UI2>(60000)},
      {5, com::Variant::Bool(true)},        {6, com::Variant::Of<VT_I4>(-70000)},
      {7, com::Variant::Of<VT_UI4>(4000000000u)}, {8, com::Variant::Of<VT_INT>(12)},
      {9, com::Variant::Of<VT_R4>(1.5f)},   {10, com::Variant::Of<VT_R8>(-2.25)},
      {11, com::Variant::Of<VT_DATE>(45000.5)}, {12, com::Variant::Text("Kovren \xB0")},
      {13, com::Variant::Array(words)},
  };
  for (const auto& [code, v] : values) edge->attributes.SetAttribute(code, v);
  ring->edges.Append(edge);
  face->rings.Append(ring);
  area.Faces()->Append(face);
  const std::vector<uint8_t> block = WriteGeometryBlock(area);

  CMetricsEntry back;
  std::string error;
  ASSERT_EQ(ReadGeometryBlock(back, block, &error), block.size()) << error;
  ASSERT_EQ(back.Primitive(), kPrimitiveArea);
  const CFaceEntry* f = back.Faces()->first;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->key, KeyOf(1));
  const CRingEntry* r = f->rings.first;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->key, KeyOf(2));
  EXPECT_EQ(r->flags, 1u);
  EXPECT_EQ(r->bounds, (GeoRect{-5, -6, 7, 8}));
  const CEdgeEntry* e = r->edges.first;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->key, edgeKey);
  EXPECT_EQ(e->flags, kAreaEdgeFlags | 0x3);
  EXPECT_EQ(e->bounds, edgeBounds);
  ASSERT_EQ(e->pointCount, 3u);
  EXPECT_EQ(std::memcmp(e->points, pts, sizeof pts), 0);
  ASSERT_EQ(e->attributes.count, values.size());
  for (const auto& [code, v] : values) {
    SCOPED_TRACE(code);
    const CAttributeEntry* a = e->attributes.FindAttribute(code);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value.vt(), v.vt());
    EXPECT_EQ(a->value.AsText(), v.AsText());
  }
  EXPECT_EQ(WriteGeometryBlock(back), block);

  CMetricsEntry point(kPrimitivePoint);
  point.Node()->key = KeyOf(9);
  point.Node()->position = {-1, 2};
  point.Node()->attributes.SetAttribute(75, com::Variant::Of<VT_I4>(3));
  CMetricsEntry pointBack;
  const auto pointBlock = WriteGeometryBlock(point);
  ASSERT_EQ(ReadGeometryBlock(pointBack, pointBlock), pointBlock.size());
  EXPECT_EQ(pointBack.Node()->key, KeyOf(9));
  EXPECT_EQ(pointBack.Node()->position, (GeoPoint{-1, 2}));
  EXPECT_EQ(pointBack.Node()->attributes.count, 1u);
}

TEST(IntGeoObjectBlock, BrokenBlocksGiveNoGeometry) {
  CMetricsEntry line(kPrimitiveLine);
  const GeoPoint pts[] = {{0, 0}, {1, 1}, {2, 2}};
  line.Edges()->Append(new CEdgeEntry(0, 3, pts));
  line.Edges()->Append(new CEdgeEntry(0, 3, pts));
  const std::vector<uint8_t> good = WriteGeometryBlock(line);

  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    CMetricsEntry m(kPrimitivePoint);
    EXPECT_EQ(ReadGeometryBlock(m, std::span(good).first(cut)), 0u);
    EXPECT_TRUE(m.Node() == nullptr || cut >= 8);
    if (m.Edges()) EXPECT_EQ(m.Edges()->count, 0u);  // nothing half read
  }

  // The first edge claims no points.
  std::vector<uint8_t> noPoints = good;
  std::memset(noPoints.data() + 8 + 4 + 36, 0, 4);
  CMetricsEntry m;
  std::string error;
  EXPECT_EQ(ReadGeometryBlock(m, noPoints, &error), 0u);
  EXPECT_NE(error.find("fewer than 1 points"), std::string::npos) << error;
  ASSERT_NE(m.Edges(), nullptr);
  EXPECT_EQ(m.Edges()->count, 0u);

  // A count far beyond the bytes held.
  std::vector<uint8_t> huge = good;
  huge[8] = huge[9] = huge[10] = 0xFF;
  EXPECT_EQ(ReadGeometryBlock(m, huge), 0u);

  // A first field other than 0: not read, the metrics stay as they were.
  std::vector<uint8_t> other = good;
  other[0] = 1;
  CMetricsEntry kept(kPrimitivePoint);
  EXPECT_EQ(ReadGeometryBlock(kept, other), 0u);
  EXPECT_NE(kept.Node(), nullptr);
}

}  // namespace
}  // namespace kovren::catalogue
