// Keyed parameter lists, per-class display overrides and object class
// names.
#include <gtest/gtest.h>

#include "chartview/CMDispParams.h"
#include "chartview/DisplayParameters.h"

namespace kovren {
namespace {

com::Variant I4(int32_t v) { return com::Variant::Of<VT_I4>(v); }

TEST(CMDispParamsTest, OneValuePerKeyWhateverTheOrderOfAdding) {
  CMDispParams list;
  com::Variant a = I4(1), b = I4(2), c = I4(3);
  ASSERT_EQ(AddDispParam(&list, 7, &a), S_OK);
  ASSERT_EQ(AddDispParam(&list, 1, &b), S_OK);
  // A key present (also not first) changes in place: no second entry.
  ASSERT_EQ(AddDispParam(&list, 1, &c), S_OK);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(FindDispParam(&list, 1)->As<VT_I4>(), 3);
  // A null value adds the key with an empty value.
  ASSERT_EQ(AddDispParam(&list, 9, nullptr), S_OK);
  EXPECT_EQ(FindDispParam(&list, 9)->vt(), VT_EMPTY);
  // The kernel sees every value under its key.
  const com::DISPPARAMS* p = list.dispParams();
  EXPECT_EQ(p->cArgs, 3u);
  EXPECT_EQ(p->cNamedArgs, 3u);
  EXPECT_EQ(com::FindDispParam(p, 7)->As<VT_I4>(), 1);
}

TEST(CMDispParamsTest, GetSetAndClearResults) {
  CMDispParams list;
  com::Variant out = I4(42), v = I4(5);
  EXPECT_EQ(GetDispParam(&list, 3, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetDispParam(&list, 3, &out), 1);
  EXPECT_EQ(out.As<VT_I4>(), 42);  // left as it was
  EXPECT_EQ(SetDispParam(&list, 3, &v), 1);
  EXPECT_EQ(SetDispParam(&list, 3, nullptr), E_INVALIDARG);
  EXPECT_EQ(SetDispParam(nullptr, 3, &v), 1);
  EXPECT_EQ(ClearDispParams(&list), 1);
  EXPECT_EQ(ClearDispParams(nullptr), 1);
  AddDispParam(&list, 3, &v);
  EXPECT_EQ(SetDispParam(&list, 3, &out), S_OK);
  EXPECT_EQ(GetDispParam(&list, 3, &v), S_OK);
  EXPECT_EQ(v.As<VT_I4>(), 42);
  EXPECT_EQ(ClearDispParams(&list), S_OK);
  EXPECT_TRUE(list.empty());
}

TEST(CMDispParamsTest, CopyAndMerge) {
  CMDispParams first, second, target;
  com::Variant one = I4(1), two = I4(2);
  AddDispParam(&second, 10, &one);
  AddDispParam(&second, 11, &two);
  AddDispParam(&target, 99, &one);
  // An empty first list: the target becomes an exact copy of the second.
  ASSERT_EQ(MergeDispParams(&target, &first, &second), S_OK);
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(target.keyAt(0), 10);
  EXPECT_EQ(target.keyAt(1), 11);
  EXPECT_EQ(FindDispParam(&target, 99), nullptr);
  AddDispParam(&first, 5, &two);
  ASSERT_EQ(MergeDispParams(&target, &first, &second), S_OK);
  ASSERT_EQ(target.size(), 3u);
  EXPECT_EQ(target.keyAt(0), 5);
  EXPECT_EQ(MergeDispParams(nullptr, &first, &second), E_INVALIDARG);
  EXPECT_EQ(CopyDispParams(&target, nullptr), E_INVALIDARG);
  CMDispParams copy(second);
  EXPECT_EQ(FindDispParam(&copy, 11)->As<VT_I4>(), 2);
}

TEST(DisplayParametersTest, CodesMapToTheirSlotsAndUnknownCodesToNone) {
  const struct {
    int32_t code;
    int slot;
  } cases[] = {{1, 1},        {163, 163},   {164, 0},     {300, 164},   {301, 165},
               {312, 176},    {402, 179},   {504, 184},   {17000, 185}, {17018, 203},
               {17050, 204},  {17065, 219}, {53351, 220}, {53355, 224}, {53356, 0},
               {53357, 225},  {53358, 226}, {54000, 227}, {0, 0},       {8193, 0},
               {56000, 0},    {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(DisplayParameters::SlotOf(c.code), c.slot) << c.code;
  DisplayParameters p;
  *p.FieldAddress(56000) = 7;  // lands in slot 0, read by nobody
  EXPECT_EQ(p.Get(56000), 0);
  EXPECT_FALSE(p.IsAnySet());
  *p.FieldAddress(301) = -1;
  EXPECT_EQ(p.Get(17050), 0);
  EXPECT_EQ(p.Get(301), -1);
  p.Clear();
  EXPECT_FALSE(p.IsAnySet());
  EXPECT_EQ(p.slots[0], 7);
  *p.FieldAddress(54000) = 1;
  EXPECT_TRUE(p.IsAnySet());
}

TEST(ObjectClassNameTest, NamesAndTheUnknownText) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{75, "Light"},
               {137, "Tidal stream - non-harmonic predic"},
               {17064, "Terminal"},
               {56001, "Chart catalog"},
               {0, "Unknwown (0)"},
               {164, "Unknwown (164)"},
               {54000, "Unknwown (54000)"},
               {-5, "Unknwown (-5)"}};
  for (const auto& c : cases) EXPECT_EQ(GetObjectClassName(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace kovren

#include "chartview/MapView.h"

namespace kovren {
namespace {

TEST(CoverageReaderTest, CountsBeyondTheArrayAreRefused) {
  using V = std::vector<int32_t>;
  const struct {
    const char* what;
    V values;
    bool ok;
    size_t polygons;
  } cases[] = {
      {"one square", {1, 0, 4, 0, 0, 10, 0, 10, 10, 0, 0}, true, 1},
      {"with a hole", {1, 1, 3, 0, 0, 9, 0, 0, 9, 3, 1, 1, 2, 1, 1, 2}, true, 1},
      {"no polygons", {0}, true, 0},
      {"empty", {}, false, 0},
      {"points past the end", {1, 0, 5, 0, 0, 1, 1}, false, 0},
      {"negative count", {1, 0, -2}, false, 0},
      {"huge polygon count", {0x7FFFFFFF, 0, 1, 0, 0}, false, 0},
      {"hole past the end", {1, 1, 1, 0, 0, 3, 1, 1}, false, 0},
      {"second polygon missing", {2, 0, 1, 5, 5}, false, 0},
  };
  for (const auto& c : cases) {
    std::string error;
    auto polygons = ReadCoveragePolygons(c.values, &error);
    EXPECT_EQ(polygons.has_value(), c.ok) << c.what;
    if (polygons) {
      EXPECT_EQ(polygons->size(), c.polygons) << c.what;
    } else {
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace kovren
