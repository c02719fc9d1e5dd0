#include "platform/zeza/TMapMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(TMapMetricsTest, BuildPolygonsAndClear) {
  TMapMetrics m;
  TMapMetrics__init(&m);
  m.primitive = PMM_LINE;
  ASSERT_TRUE(new_PMM_PolyPoints(&m, 2));
  EXPECT_EQ(m.polyCount, 2u);
  ASSERT_TRUE(new_PMM_PolyChains(&m, 3));
  EXPECT_EQ(m.polygons.size(), 2u);
  EXPECT_EQ(m.chains.size(), 3u);
  ASSERT_TRUE(new_PMM_Points(&m, 5));
  ASSERT_EQ(m.points.size(), 5u);
  const TMapPoint pts[] = {{10, 20}, {-5, 7}, {3, 3}, {40, -2}, {0, 0}};
  for (size_t i = 0; i < 5; ++i) m.points[i] = pts[i];
  TMapMetrics__calcCover(&m);
  EXPECT_EQ(m.cover, (TMapRect{-5, -2, 40, 20}));

  del_PMM_PolyChains(&m);
  EXPECT_TRUE(m.chains.empty());
  EXPECT_TRUE(m.polygons.empty());
  TMapMetrics__clear(&m);
  EXPECT_EQ(m.primitive, PMM_NONE);
  EXPECT_EQ(m.polyCount, 0u);
  EXPECT_TRUE(m.points.empty());
  EXPECT_TRUE(m.polyPoints.empty());
  TMapMetrics__calcCover(&m);
  EXPECT_GT(m.cover.x0, m.cover.x1);  // empty
}

TEST(TMapMetricsTest, ThreeDimensionalPointsShrink) {
  TMapMetrics m;
  m.primitive = PMM_3DPOINTS;
  ASSERT_TRUE(new_PMM_3DPoints(&m, 4));
  EXPECT_EQ(m.polyCount, 4u);
  for (int i = 0; i < 4; ++i) {
    m.points3D[i].x = i * 10;
    m.points3D[i].y = -i;
    m.points3D[i].value[0] = static_cast<uint8_t>(i + 1);
  }
  ASSERT_TRUE(TMapMetrics__realloc(&m, 2));
  EXPECT_EQ(m.polyCount, 2u);
  ASSERT_EQ(m.points3D.size(), 2u);
  EXPECT_EQ(m.points3D[1].x, 10);
  EXPECT_EQ(m.points3D[1].value[0], 2);
  TMapMetrics__calcCover(&m);
  EXPECT_EQ(m.cover, (TMapRect{0, -1, 10, 0}));
  del_PMM_3DPoints(&m);
  EXPECT_EQ(m.polyCount, 0u);
  EXPECT_TRUE(m.points3D.empty());

  // A point object's cover is its point.
  m.primitive = PMM_POINT;
  m.point = TMapPoint{7, 8};
  TMapMetrics__calcCover(&m);
  EXPECT_EQ(m.cover, (TMapRect{7, 8, 7, 8}));
}

TEST(TMapMetricsTest, PolygonLinksAndNullArguments) {
  TMSLink* a = new__TMSLink();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(a->pointCount, 0u);
  del__TMSLink(a);
  del__TMSLink(nullptr);
  EXPECT_FALSE(new_PMM_Points(nullptr, 1));
  EXPECT_FALSE(TMapMetrics__realloc(nullptr, 1));
  TMapMetrics__clear(nullptr);
}

}  // namespace
