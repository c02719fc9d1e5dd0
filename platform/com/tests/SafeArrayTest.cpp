#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <stdexcept>

#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"

namespace kovren::com {
namespace {

// Dimension 1: indices 1..3; dimension 2: indices -1..0.
SafeArray Make3x2() {
  SafeArray a(VT_I4, {{3, 1}, {2, -1}});
  for (int32_t i1 = -1; i1 <= 0; ++i1)
    for (int32_t i0 = 1; i0 <= 3; ++i0) {
      const int32_t idx[] = {i0, i1};
      int32_t value = 10 * i0 + i1;
      EXPECT_EQ(a.PutElement(idx, &value), S_OK);
    }
  return a;
}

TEST(SafeArrayTest, TwoDimensionsFirstIndexVariesFastest) {
  SafeArray a = Make3x2();
  EXPECT_EQ(a.GetDim(), 2u);
  EXPECT_EQ(a.GetElemsize(), 4u);
  EXPECT_EQ(a.size(), 6u);
  int32_t lb = 0, ub = 0;
  EXPECT_EQ(a.GetLBound(1, lb), S_OK);
  EXPECT_EQ(a.GetUBound(1, ub), S_OK);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 3);
  EXPECT_EQ(a.GetLBound(2, lb), S_OK);
  EXPECT_EQ(a.GetUBound(2, ub), S_OK);
  EXPECT_EQ(lb, -1);
  EXPECT_EQ(ub, 0);
  EXPECT_EQ(a.GetLBound(0, lb), DISP_E_BADINDEX);
  EXPECT_EQ(a.GetUBound(3, ub), DISP_E_BADINDEX);

  // Memory order: offset (i0 - 1) + (i1 + 1) * 3.
  void* data = nullptr;
  ASSERT_EQ(a.AccessData(&data), S_OK);
  const auto* v = static_cast<const int32_t*>(data);
  EXPECT_EQ((std::vector<int32_t>(v, v + 6)), (std::vector<int32_t>{9, 19, 29, 10, 20, 30}));
  EXPECT_EQ(a.UnaccessData(), S_OK);

  const int32_t idx[] = {2, 0};
  int32_t got = 0;
  EXPECT_EQ(a.GetElement(idx, &got), S_OK);
  EXPECT_EQ(got, 20);
}

TEST(SafeArrayTest, IndicesOutsideTheBoundsAreRefused) {
  SafeArray a = Make3x2();
  struct Case {
    std::vector<int32_t> idx;
    HRESULT hr;
  };
  const Case cases[] = {
      {{0, -1}, DISP_E_BADINDEX},        {{4, -1}, DISP_E_BADINDEX},
      {{1, -2}, DISP_E_BADINDEX},        {{1, 1}, DISP_E_BADINDEX},
      {{INT32_MIN, -1}, DISP_E_BADINDEX}, {{INT32_MAX, 0}, DISP_E_BADINDEX},
      {{1}, E_INVALIDARG},               {{1, 0, 0}, E_INVALIDARG},
      {{3, 0}, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.idx));
    int32_t v = -7;
    EXPECT_EQ(a.GetElement(c.idx, &v), c.hr);
    EXPECT_EQ(a.PutElement(c.idx, &v), c.hr);
  }
  // A lower bound near the end of the 32-bit range does not wrap.
  SafeArray high(VT_UI1, 2, INT32_MAX - 1);
  const int32_t last[] = {INT32_MAX};
  const int32_t wrapped[] = {INT32_MIN};
  uint8_t b = 1;
  EXPECT_EQ(high.PutElement(last, &b), S_OK);
  EXPECT_EQ(high.PutElement(wrapped, &b), DISP_E_BADINDEX);
  int32_t ub = 0;
  EXPECT_EQ(high.GetUBound(1, ub), S_OK);
  EXPECT_EQ(ub, INT32_MAX);

  SafeArray none;
  EXPECT_EQ(none.GetElement(last, &b), E_INVALIDARG);
  EXPECT_EQ(none.Lock(), E_INVALIDARG);
}

TEST(SafeArrayTest, LockCountGuardsDestroyAndRedim) {
  SafeArray a(VT_R8, 4);
  void* data = nullptr;
  EXPECT_EQ(a.Lock(), S_OK);
  EXPECT_EQ(a.AccessData(&data), S_OK);
  EXPECT_EQ(a.lockCount(), 2u);
  EXPECT_EQ(a.Destroy(), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(a.Redim({8, 0}), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(a.size(), 4u);
  const int32_t idx[] = {3};
  double d = 1.5;
  EXPECT_EQ(a.PutElement(idx, &d), S_OK);  // element access works while locked
  EXPECT_EQ(static_cast<double*>(data)[3], 1.5);
  EXPECT_EQ(a.UnaccessData(), S_OK);
  EXPECT_EQ(a.Unlock(), S_OK);
  EXPECT_EQ(a.Unlock(), E_UNEXPECTED);

  // A copy is never locked.
  EXPECT_EQ(a.Lock(), S_OK);
  SafeArray copy = a;
  EXPECT_EQ(copy.lockCount(), 0u);
  EXPECT_EQ(copy.Destroy(), S_OK);
  EXPECT_TRUE(copy.isNone());

  // A Variant holding a locked array refuses to let it go.
  Variant v = Variant::Array(std::move(a));
  EXPECT_EQ(v.array()->lockCount(), 1u);
  EXPECT_EQ(v.Clear(), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt(), VT_ARRAY | VT_R8);
  EXPECT_EQ(v.Copy(Variant::Of<VT_I4>(1)), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.array()->Unlock(), S_OK);
  EXPECT_EQ(v.Clear(), S_OK);
  EXPECT_TRUE(v.isEmpty());

  SafeArray many(VT_UI1, 1);
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(many.Lock(), S_OK);
  EXPECT_EQ(many.Lock(), E_UNEXPECTED);
  while (many.lockCount() > 0) many.Unlock();
}

TEST(SafeArrayTest, RedimChangesTheLastDimensionKeepingElements) {
  SafeArray a = Make3x2();
  ASSERT_EQ(a.Redim({3, -1}), S_OK);
  EXPECT_EQ(a.size(), 9u);
  int32_t v = -7;
  const int32_t kept[] = {3, 0};
  const int32_t added[] = {2, 1};
  EXPECT_EQ(a.GetElement(kept, &v), S_OK);
  EXPECT_EQ(v, 30);
  EXPECT_EQ(a.GetElement(added, &v), S_OK);
  EXPECT_EQ(v, 0);

  ASSERT_EQ(a.Redim({1, 5}), S_OK);  // one column left, now indexed 5
  EXPECT_EQ(a.size(), 3u);
  const int32_t first[] = {2, 5};
  EXPECT_EQ(a.GetElement(first, &v), S_OK);
  EXPECT_EQ(v, 19);
  EXPECT_EQ(a.GetElement(kept, &v), DISP_E_BADINDEX);

  SafeArray strings(VT_BSTR, 1);
  const int32_t i0[] = {0};
  const int32_t i1[] = {1};
  EXPECT_EQ(strings.PutElement(i0, u"kept"), S_OK);
  ASSERT_EQ(strings.Redim({2, 0}), S_OK);
  std::u16string s;
  EXPECT_EQ(strings.GetElement(i0, s), S_OK);
  EXPECT_EQ(s, u"kept");
  EXPECT_EQ(strings.GetElement(i1, s), S_OK);
  EXPECT_EQ(s, u"");
}

// The chart kernel's object entries: 20-byte records in an array tagged
// VT_I1, and the same bytes as a plain byte array.
TEST(SafeArrayTest, FixedSizeRecordsAndByteArrays) {
  SafeArray entries = SafeArray::WithElementSize(VT_I1, 20, {{3, 0}});
  EXPECT_EQ(entries.GetElemsize(), 20u);
  uint8_t record[20];
  for (int i = 0; i < 20; ++i) record[i] = static_cast<uint8_t>(i);
  const int32_t idx[] = {2};
  EXPECT_EQ(entries.PutElement(idx, record), S_OK);
  uint8_t back[20] = {};
  EXPECT_EQ(entries.GetElement(idx, back), S_OK);
  EXPECT_EQ(std::memcmp(back, record, 20), 0);
  const auto* raw = static_cast<const uint8_t*>(entries.data());
  EXPECT_EQ(raw[40], 0);
  EXPECT_EQ(raw[59], 19);
  EXPECT_EQ(Variant::Array(entries).vt(), 0x2010);

  SafeArray bytes(VT_UI1, 3 * 20);
  void* data = nullptr;
  ASSERT_EQ(bytes.AccessData(&data), S_OK);
  std::memcpy(static_cast<uint8_t*>(data) + 40, record, 20);
  bytes.UnaccessData();
  const int32_t at[] = {59};
  uint8_t b = 0;
  EXPECT_EQ(bytes.GetElement(at, &b), S_OK);
  EXPECT_EQ(b, 19);
  EXPECT_EQ(Variant::Array(bytes).vt(), 0x2011);

  SafeArray empty(VT_UI1, 0);
  EXPECT_EQ(empty.size(), 0u);
  int32_t lb = 0, ub = 0;
  empty.GetLBound(1, lb);
  empty.GetUBound(1, ub);
  EXPECT_EQ(ub, lb - 1);
}

TEST(SafeArrayTest, BadShapesAreRefused) {
  EXPECT_THROW(SafeArray(VT_NULL, 1), std::invalid_argument);
  EXPECT_THROW(SafeArray(VT_ARRAY | VT_I4, 1), std::invalid_argument);
  EXPECT_THROW(SafeArray(VT_I4, std::vector<SafeArrayBound>{}), std::invalid_argument);
  EXPECT_THROW(SafeArray::WithElementSize(VT_UI1, 0, {{1, 0}}), std::invalid_argument);
  EXPECT_THROW(SafeArray::WithElementSize(VT_BSTR, 8, {{1, 0}}), std::invalid_argument);
  EXPECT_THROW(SafeArray(VT_R8, {{0x10000, 0}, {0x10000, 0}}), std::bad_alloc);
  SafeArray a(VT_R8, 0x1000);
  EXPECT_EQ(a.Redim({0x10000000, 0}), E_OUTOFMEMORY);
  EXPECT_EQ(a.size(), 0x1000u);
}

class Thing : public ComObject<IUnknown> {};

uint32_t Refs(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

TEST(SafeArrayTest, ObjectElementsAreCopiedDeeply) {
  SafeArray strings(VT_BSTR, 2);
  const int32_t i0[] = {0};
  strings.PutElement(i0, u"Wrack");
  SafeArray copy = strings;
  strings.PutElement(i0, u"changed");
  std::u16string s;
  copy.GetElement(i0, s);
  EXPECT_EQ(s, u"Wrack");
  int32_t raw = 0;
  EXPECT_EQ(strings.PutElement(i0, &raw), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(strings.GetElement(i0, &raw), DISP_E_TYPEMISMATCH);

  ComPtr<IUnknown> thing = MakeCom<Thing>();
  SafeArray unknowns(VT_UNKNOWN, 1);
  unknowns.PutElement(i0, thing);
  EXPECT_EQ(Refs(thing.get()), 2u);
  {
    SafeArray copy2 = unknowns;
    EXPECT_EQ(Refs(thing.get()), 3u);
  }
  EXPECT_EQ(Refs(thing.get()), 2u);

  SafeArray variants(VT_VARIANT, 2);
  variants.PutElement(i0, Variant::Text("Wrack"));
  void* data = nullptr;
  ASSERT_EQ(variants.AccessData(&data), S_OK);
  EXPECT_EQ(static_cast<Variant*>(data)[0].text(), "Wrack");
  EXPECT_TRUE(static_cast<Variant*>(data)[1].isEmpty());
  EXPECT_EQ(variants.GetElemsize(), sizeof(Variant));
  variants.UnaccessData();
  Variant element;
  EXPECT_EQ(variants.GetElement(i0, element), S_OK);
  EXPECT_EQ(element.text(), "Wrack");
  EXPECT_EQ(variants.GetElement(i0, s), DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace kovren::com
