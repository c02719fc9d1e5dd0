// The region outline tracer: region rectangles to outlines and back to the
// same region, outline counts and directions, refused data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chartview/RegionTracer.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"

namespace kovren {
namespace {

// A region of the union of `add` less the union of `cut`.
HRGN MakeRegion(const std::vector<RECT>& add, const std::vector<RECT>& cut = {}) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& a : add) {
    HRGN p = CreateRectRgnIndirect(&a);
    CombineRgn(r, r, p, RGN_OR);
    DeleteObject(p);
  }
  for (const RECT& c : cut) {
    HRGN p = CreateRectRgnIndirect(&c);
    CombineRgn(r, r, p, RGN_DIFF);
    DeleteObject(p);
  }
  return r;
}

std::vector<uint8_t> DataOf(HRGN r) {
  const DWORD size = GetRegionData(r, 0, nullptr);
  std::vector<uint8_t> bytes(size);
  GetRegionData(r, size, reinterpret_cast<RGNDATA*>(bytes.data()));
  return bytes;
}

std::vector<uint8_t> RawData(const std::vector<RECT>& rects, int32_t count) {
  std::vector<uint8_t> bytes(32 + rects.size() * 16, 0);
  std::memcpy(bytes.data() + 8, &count, 4);
  if (!rects.empty()) std::memcpy(bytes.data() + 32, rects.data(), rects.size() * 16);
  return bytes;
}

TEST(RegionTracerTest, RegionsComeBackAsTheSameRegionWithTheirOutlines) {
  struct Case {
    const char* what;
    std::vector<RECT> add, cut;
    int outlines;
  } cases[] = {
      {"one rectangle", {{0, 0, 10, 10}}, {}, 1},
      {"a ring: outer outline and hole", {{0, 0, 30, 30}}, {{10, 10, 20, 20}}, 2},
      {"overlapping rectangles of adjacent bands", {{0, 0, 10, 10}, {5, 10, 15, 20}}, {}, 1},
      {"a gap between the bands", {{0, 0, 10, 10}, {0, 12, 10, 20}}, {}, 2},
      {"touching at a corner only", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {}, 2},
      {"a U shape and a bar under it", {{0, 0, 5, 20}, {15, 0, 20, 20}, {0, 20, 20, 25}}, {}, 1},
      {"two holes", {{0, 0, 40, 20}}, {{5, 5, 10, 10}, {20, 5, 30, 15}}, 3},
      {"an inverted U", {{0, 0, 20, 5}, {0, 5, 5, 20}, {15, 5, 20, 20}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HRGN original = MakeRegion(c.add, c.cut);
    const std::vector<uint8_t> data = DataOf(original);
    CRastrTool tool;
    ASSERT_TRUE(RegionDataToSpans(data, &tool));
    int outlines = 0, points = 0;
    const int32_t* counts = nullptr;
    const POINT* pts = nullptr;
    ASSERT_TRUE(tool.TraceOutlines(&outlines, &counts, &pts, &points));
    EXPECT_EQ(outlines, c.outlines);
    int offset = 0;
    for (int k = 0; k < outlines; ++k) {  // every outline is closed
      EXPECT_EQ(pts[offset].x, pts[offset + counts[k] - 1].x);
      EXPECT_EQ(pts[offset].y, pts[offset + counts[k] - 1].y);
      offset += counts[k];
    }
    EXPECT_EQ(offset, points);
    HRGN traced = PolygonRegionFromRects(data);
    ASSERT_NE(traced, nullptr);
    EXPECT_TRUE(EqualRgn(original, traced));
    DeleteObject(traced);
    DeleteObject(original);
  }
}

TEST(RegionTracerTest, OneRectangleRunsAlongItsBottomFirst) {
  CRastrTool tool;
  ASSERT_TRUE(RegionDataToSpans(RawData({{2, 3, 7, 9}}, 1), &tool));
  int outlines = 0, points = 0;
  const int32_t* counts = nullptr;
  const POINT* pts = nullptr;
  tool.TraceOutlines(&outlines, &counts, &pts, &points);
  ASSERT_EQ(points, 5);
  const std::vector<std::pair<int, int>> expected{{2, 9}, {7, 9}, {7, 3}, {2, 3}, {2, 9}};
  for (int k = 0; k < 5; ++k) EXPECT_EQ((std::pair<int, int>{pts[k].x, pts[k].y}), expected[k]);
}

TEST(RegionTracerTest, RefusedData) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  } cases[] = {
      {"no rectangle", RawData({}, 0)},
      {"a count beyond the bytes held", RawData({{0, 0, 10, 10}}, 2)},
      {"a negative count", RawData({{0, 0, 10, 10}}, -1)},
      {"out of order within a band", RawData({{10, 0, 20, 10}, {0, 0, 5, 10}}, 2)},
      {"touching within a band", RawData({{0, 0, 10, 10}, {10, 0, 20, 10}}, 2)},
      {"an empty rectangle", RawData({{5, 0, 5, 10}}, 1)},
      {"shorter than the header", std::vector<uint8_t>(20, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PolygonRegionFromRects(c.data), nullptr);
  }
  EXPECT_FALSE(RegionDataToSpans(RawData({{0, 0, 1, 1}}, 1), nullptr));
  CRastrTool tool;
  EXPECT_FALSE(tool.CloseRows());  // nothing open
}

}  // namespace
}  // namespace kovren
