// The view's object filters: list attributes searched in every element,
// the piracy counter shared by the drawing threads and reset by the
// update lock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "chartview/MapView.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace kovren {
namespace {

com::Variant U16List(std::vector<uint16_t> values) {
  com::SafeArray a(VT_UI2, static_cast<uint32_t>(values.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(values.size()); ++i) {
    int32_t index[1] = {i};
    a.PutElement(index, &values[static_cast<size_t>(i)]);
  }
  return com::Variant::Array(std::move(a));
}

TEST(ObjectFiltersTest, ListAttributesAreSearchedInEveryElement) {
  const struct {
    const char* what;
    com::Variant value;
    bool holds14;
  } cases[] = {
      {"first element", U16List({14}), true},
      {"after another value", U16List({7, 14}), true},
      {"last of three", U16List({1, 2, 14}), true},
      {"not in the list", U16List({7, 13, 15}), false},
      {"empty list", U16List({}), false},
      {"a scalar", com::Variant::Of<VT_I4>(14), false},
      {"nothing", com::Variant(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeListContains(c.value, 14), c.holds14) << c.what;
}

TEST(ObjectFiltersTest, AlertAreaClassesWithoutObject) {
  const struct {
    int32_t code;
    int bit;
  } cases[] = {{150, 1}, {68, 2}, {27, 4}, {4, 10}, {71, 17}, {154, 17}, {999, 16}};
  for (const auto& c : cases) {
    EXPECT_TRUE(IsAlertAreaClass(nullptr, 1u << c.bit, c.code)) << c.code;
    EXPECT_FALSE(IsAlertAreaClass(nullptr, ~(1u << c.bit), c.code)) << c.code;
  }
  EXPECT_TRUE(IsAlertAreaClass(nullptr, 0, 112));  // RESARE without object: true
  EXPECT_TRUE(IsAlertAreaClass(nullptr, 0, 0));    // no class to tell: true
}

TEST(ObjectFiltersTest, PiracyCounterCountsFromEveryThreadAndTheUpdateLockResetsIt) {
  MapView view;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) view.NotePiracyPassed();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(view.PiracyCount(), 80000);
  view.BeginUpdate();
  view.BeginUpdate();
  view.EndUpdate();
  EXPECT_EQ(view.PiracyCount(), 80000) << "the lock is still held";
  view.EndUpdate(true);
  EXPECT_EQ(view.PiracyCount(), 0);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A new view starts with the default drawing parameters: those on, those
// off, 10 at 2, and nothing else.
TEST(ObjectFiltersTest, ANewViewStartsWithTheDefaultDrawingParameters) {
  MapView view;
  const struct {
    com::DISPID id;
    int32_t value;
  } cases[] = {{14, 1},  {18, 1},  {22, 1},  {65, 1},  {72, 1},  {75, 1}, {110, 1}, {113, 1}, {116, 1},
               {122, 1}, {8, 0},   {9, 0},   {17, 0},  {64, 0},  {100, 0}, {10, 2}};
  for (const auto& c : cases) {
    com::Variant v;
    ASSERT_EQ(view.GetDisplayParam(c.id, &v), S_OK) << c.id;
    EXPECT_EQ(v.As<VT_I4>(), c.value) << c.id;
  }
  com::Variant none;
  EXPECT_NE(view.GetDisplayParam(7, &none), S_OK) << "the safety contour comes from the settings";
}

}  // namespace
}  // namespace kovren
