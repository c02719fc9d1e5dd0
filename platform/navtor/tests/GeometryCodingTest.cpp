// The stored form of feature geometries: what decodes is exactly what the
// geometry component hands out again, and what would not is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/navtor/Geometry.h"

namespace sdk::geometry {
namespace {

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return out;
}

GeometryData ThroughTheComponent(const GeometryData& g) {
  GeometryData back;
  EXPECT_EQ(ReadGeometry(MakeGeometry(g).Get(), back), SDK_OK);
  return back;
}

TEST(GeometryCoding, DecodedGeometriesComeBackUnchangedFromTheComponent) {
  const GeometryData ring{kGeomRing, {{1, 2, 0}, {5, 2, 0}, {5, 6, 0}}, {}};
  const std::vector<GeometryData> cases = {
      {kGeomEmpty, {}, {}},
      {kGeomPoint, {{-7, 9, 0}}, {}},
      {kGeomMultiPointZ, {{1, 1, 4200}, {2, 2, -300}}, {}},
      {kGeomPolyline, {}, {{kGeomPath, {{0, 0, 0}, {3, 4, 0}}, {}}}},
      {kGeomPolygon, {}, {ring, ring}},
      {kGeomMultiPolygon, {}, {{kGeomPolygon, {}, {ring}}, {kGeomPolygon, {}, {}}}},
      // Point lists without points (read into no buffer at all).
      {kGeomPath, {}, {}},
      {kGeomPolyline, {}, {{kGeomPath, {}, {}}, {kGeomPath, {{1, 1, 0}, {2, 2, 0}}, {}}}},
  };
  for (const GeometryData& g : cases) {
    SCOPED_TRACE(g.type);
    const auto decoded = DecodeGeometry(EncodeGeometry(g));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, g);
    EXPECT_EQ(ThroughTheComponent(*decoded), g);
  }
}

// Points the component would drop or change are refused, at the top and
// as members.
TEST(GeometryCoding, PointsTheComponentWouldNotHandOutAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty with a point", Words({kGeomEmpty, 1, 100, 200, 0})},
      {"point without a point", Words({kGeomPoint, 0})},
      {"point with two points", Words({kGeomPoint, 2, 1, 2, 0, 3, 4, 0})},
      {"point with a depth", Words({kGeomPoint, 1, 1, 2, 7})},
      {"polyline member empty with a point", Words({kGeomPolyline, 1, kGeomEmpty, 1, 1, 2, 0})},
      {"polygon member point with two points", Words({kGeomPolygon, 1, kGeomPoint, 2, 1, 2, 0, 3, 4, 0})},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeGeometry(c.bytes)) << c.what;
}

}  // namespace
}  // namespace sdk::geometry
