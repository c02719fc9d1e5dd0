/*
 * Checks how paths are built, combined, hit-tested and made from region data, using the interfaces
 * that one shared factory and its paths hand out. The helpers take a new path through an edit
 * session figure by figure, then query it for further interfaces to combine it or read it back.
 * Results are judged by emptiness, bounds and chosen points, not by their outlines, so a different
 * but equal outline still passes. Tables hold most cases, and each row's name goes into the
 * failure trace.
 */
#include "platform/navtor/GeometryPath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace sdk::geometry {
namespace {

SDKRefPtr<I2DGeometryPathFactory> factory = CreateGeometryPathFactory();

// A path of figures given as point lists; closed figures are areas.
SDKRefPtr<I2DGeometryPath> MakePath(std::vector<std::pair<std::vector<PointF>, bool>> figures) {
  // Each figure needs at least one point: the first opens the figure and the rest are added as
  // lines. With an empty list, points[0] would be invalid and size() - 1 would wrap.
  SDKRefPtr<I2DGeometryPath> path;
  EXPECT_EQ(factory->CreatePath(path.Put()), SDK_OK);
  SDKRefPtr<I2DGeometryPathEditor> editor;
  EXPECT_EQ(path->BeginEdit(editor.Put()), SDK_OK);
  for (auto& [points, closed] : figures) {
    EXPECT_EQ(editor->BeginFigure(&points[0], 0), SDK_OK);
    // The start point is not counted again, so a four-corner square passes n = 3. The closing edge
    // comes from the flag, not from a repeated point.
    uint32_t n = static_cast<uint32_t>(points.size() - 1);
    EXPECT_EQ(editor->AddLines(points.data() + 1, &n), SDK_OK);
    uint32_t flag = closed ? 1 : 0;
    EXPECT_EQ(editor->EndFigure(&flag), SDK_OK);
  }
  EXPECT_EQ(path->EndEdit(), SDK_OK);
  return path;
}

// The corners run round the outline. Swapping two neighbours would make the edges cross and leave
// part of the square outside.
SDKRefPtr<I2DGeometryPath> Square(float x0, float y0, float x1, float y1) {
  return MakePath({{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true}});
}

// The identity matrix leaves b where it is. A failed call is only recorded here and may return a
// null path, so the caller checks the pointer before using it.
SDKRefPtr<I2DGeometryPath> Combine(I2DGeometryPath* a, I2DGeometryPath* b, uint32_t mode) {
  SDKRefPtr<I2DGeometryPathTransform> t;
  EXPECT_EQ(SDKQuery(a, t), SDK_OK);
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  SDKRefPtr<I2DGeometryPath> out;
  EXPECT_EQ(t->Combine(b, identity, mode, out.Put()), SDK_OK);
  return out;
}

struct Facts {
  bool empty;
  RectF bounds;
};
Facts Of(I2DGeometryPath* p) {
  SDKRefPtr<I2DGeometryPathUtils> u;
  EXPECT_EQ(SDKQuery(p, u), SDK_OK);
  // Zeroed first, so the fields have defined values even if a query fails.
  Facts f{};
  EXPECT_EQ(u->IsEmpty(&f.empty), SDK_OK);
  EXPECT_EQ(u->GetBounds(&f.bounds), SDK_OK);
  return f;
}
bool Inside(I2DGeometryPath* p, float x, float y) {
  SDKRefPtr<I2DGeometryPathUtils> u;
  SDKQuery(p, u);
  PointF q{x, y};
  bool in = false;
  EXPECT_EQ(u->IsPointInPath(&q, &in), SDK_OK);
  return in;
}

// The rows hold raw pointers, so the paths above them must stay in scope until the loop ends. In
// the union row, (2, 18) lies within the bounds 0..20 but in neither square, which catches a union
// that merely fills its bounding box.
TEST(GeometryPath, CombinationsTable) {
  auto a = Square(0, 0, 10, 10);
  auto b = Square(5, 5, 20, 20);
  auto far = Square(100, 100, 110, 110);
  SDKRefPtr<I2DGeometryPath> infinite;
  ASSERT_EQ(factory->CreateInfinitePath(infinite.Put()), SDK_OK);
  // Clipping -5..15 to the square leaves 0..10 at y = 5. The result has no height, yet must count
  // as non-empty and contain (5, 5).
  auto line = MakePath({{{{-5, 5}, {15, 5}}, false}});  // crosses a
  struct Case {
    const char* what;
    I2DGeometryPath* x;
    I2DGeometryPath* y;
    uint32_t mode;
    // When this is true, bounds and in are not compared, so those rows carry fillers there.
    bool empty;
    RectF bounds;
    PointF in, out;
  } cases[] = {
      {"overlap", a.Get(), b.Get(), kCombineIntersection, false, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {"union", a.Get(), b.Get(), kCombineUnion, false, {0, 0, 20, 20}, {2, 2}, {2, 18}},
      {"apart", a.Get(), far.Get(), kCombineIntersection, true, {0, 0, 0, 0}, {-1e6, -1e6}, {5, 5}},
      {"infinite keeps the other", a.Get(), infinite.Get(), kCombineIntersection, false,
       {0, 0, 10, 10}, {5, 5}, {15, 15}},
      {"infinite first", infinite.Get(), a.Get(), kCombineIntersection, false, {0, 0, 10, 10},
       {5, 5}, {15, 15}},
      {"union with infinite", a.Get(), infinite.Get(), kCombineUnion, false,
       {-1e30f, -1e30f, 1e30f, 1e30f}, {1e6, -1e6}, {-1e6, -1e6}},
      {"line clipped", line.Get(), a.Get(), kCombineIntersection, false, {0, 5, 10, 5}, {5, 5},
       {12, 5}},
      {"line outside", line.Get(), far.Get(), kCombineIntersection, true, {0, 0, 0, 0},
       {-1e6, -1e6}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Combine(c.x, c.y, c.mode);
    // Stops the whole test on a null result, since the checks below dereference it.
    ASSERT_TRUE(r);
    Facts f = Of(r.Get());
    EXPECT_EQ(f.empty, c.empty);
    if (!c.empty) {
      // For the infinite row this tolerance demands the exact value: neighbouring floats near 1e30
      // lie far more than 1e-3 apart.
      EXPECT_NEAR(f.bounds.left, c.bounds.left, 1e-3);
      EXPECT_NEAR(f.bounds.top, c.bounds.top, 1e-3);
      EXPECT_NEAR(f.bounds.right, c.bounds.right, 1e-3);
      EXPECT_NEAR(f.bounds.bottom, c.bounds.bottom, 1e-3);
      EXPECT_TRUE(Inside(r.Get(), c.in.x, c.in.y));
    }
    // A union with the infinite path has no outside point to try. The other rows are checked,
    // empty ones included.
    if (!(c.mode == kCombineUnion && std::string_view(c.what) == "union with infinite"))
      EXPECT_FALSE(Inside(r.Get(), c.out.x, c.out.y));
  }
}

TEST(GeometryPath, MatrixMovesTheOtherPathAndHolesStayOut) {
  auto a = Square(0, 0, 10, 10);
  SDKRefPtr<I2DGeometryPathTransform> t;
  ASSERT_EQ(SDKQuery(a.Get(), t), SDK_OK);
  // The last two numbers are the translation. Squares over x 0..10 and 5..15 overlap from 5; with
  // the matrix ignored, the left bound would be 0.
  const float shift[6] = {1, 0, 0, 1, 5, 0};
  SDKRefPtr<I2DGeometryPath> r;
  ASSERT_EQ(t->Combine(a.Get(), shift, kCombineIntersection, r.Put()), SDK_OK);
  EXPECT_NEAR(Of(r.Get()).bounds.left, 5, 1e-3);
  EXPECT_EQ(t->Combine(a.Get(), shift, 2, r.Put()), SDK_E_ARGUMENT);
  // A ring inside a ring is a hole (even-odd).
  auto holed = MakePath({{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
                         {{{3, 3}, {7, 3}, {7, 7}, {3, 7}}, true}});
  // A ray to the right from (5, 5) crosses x = 7 and x = 10, an even count, so the point is
  // outside. From (1, 1) it crosses only x = 10.
  EXPECT_FALSE(Inside(holed.Get(), 5, 5));
  EXPECT_TRUE(Inside(holed.Get(), 1, 1));
}

TEST(GeometryPath, NewPathIsEmptyAndEditsOneAtATime) {
  SDKRefPtr<I2DGeometryPath> p;
  ASSERT_EQ(factory->CreatePath(p.Put()), SDK_OK);
  EXPECT_TRUE(Of(p.Get()).empty);
  SDKRefPtr<I2DGeometryPathEditor> e1, e2;
  ASSERT_EQ(p->BeginEdit(e1.Put()), SDK_OK);
  // The first edit is still open, so a second is refused.
  EXPECT_EQ(p->BeginEdit(e2.Put()), static_cast<SDKResult>(0x80000023u));
  uint32_t closed = 1;
  EXPECT_EQ(e1->EndFigure(&closed), SDK_E_CANNOT);  // no figure begun
  p->EndEdit();
  SDKRefPtr<I2DGeometryPathFactoryWin> win;
  EXPECT_EQ(SDKQuery(factory.Get(), win), SDK_OK);
  SDKRefPtr<I2DGeometryPathUtils> notOnFactory;
  EXPECT_EQ(SDKQuery(factory.Get(), notOnFactory), SDK_E_NOT_IMPLEMENTED);
}

// Eight 32-bit header words (32 bytes) come first, then 16 bytes per rectangle. A countOverride of
// zero or more changes only the count word; the byte-size word still matches the rectangles
// present, so the two can be made to disagree.
std::vector<uint8_t> Region(std::vector<std::array<int32_t, 4>> rects, int32_t countOverride = -1) {
  std::vector<int32_t> words = {32, 1, countOverride < 0 ? int32_t(rects.size()) : countOverride,
                                int32_t(rects.size() * 16), 0, 0, 0, 0};
  for (auto& r : rects) words.insert(words.end(), r.begin(), r.end());
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

TEST(GeometryPath, RegionDataTable) {
  SDKRefPtr<I2DGeometryPathFactoryWin> win;
  ASSERT_EQ(SDKQuery(factory.Get(), win), SDK_OK);
  // The wrapping count is chosen for 32-bit arithmetic: 0x10000001 * 16 = 0x100000010, which
  // truncates to 16, just the bytes of the one rectangle present. A check on the truncated product
  // would accept it. The size 31 is one byte short of the header.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t size;  // 0: all bytes
    SDKResult result;
    bool empty;
  } cases[] = {
      {"two rectangles", Region({{0, 0, 10, 10}, {20, 0, 30, 10}}), 0, SDK_OK, false},
      {"no rectangles", Region({}), 0, SDK_OK, true},
      {"count beyond the bytes", Region({{0, 0, 10, 10}}, 2), 0, SDK_E_ARGUMENT, false},
      {"count that would wrap", Region({{0, 0, 10, 10}}, 0x10000001), 0, SDK_E_ARGUMENT, false},
      {"header cut short", Region({}), 31, SDK_E_ARGUMENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDKRefPtr<I2DGeometryPath> p;
    uint32_t size = c.size ? c.size : static_cast<uint32_t>(c.bytes.size());
    EXPECT_EQ(win->CreatePathFromRegionData(c.bytes.data(), size, p.Put()), c.result);
    // Refused data must leave the output null, and the empty column means nothing for such a row.
    if (c.result != SDK_OK) {
      EXPECT_FALSE(p);
      continue;
    }
    EXPECT_EQ(Of(p.Get()).empty, c.empty);
  }
  SDKRefPtr<I2DGeometryPath> two;
  auto bytes = Region({{0, 0, 10, 10}, {20, 0, 30, 10}});
  ASSERT_EQ(win->CreatePathFromRegionData(bytes.data(), bytes.size(), two.Put()), SDK_OK);
  // The gap between x = 10 and x = 20 must stay outside, so the rectangles may not be merged into
  // their bounding box.
  EXPECT_TRUE(Inside(two.Get(), 5, 5));
  EXPECT_TRUE(Inside(two.Get(), 25, 5));
  EXPECT_FALSE(Inside(two.Get(), 15, 5));
}

}  // namespace
}  // namespace sdk::geometry
