/*
 * Pins down the value types passed across the SDK: strings, the tagged SDKAny, arrays and times.
 * Tables feed raw bits or calendar fields into the conversion functions and compare the result
 * code, the type tag and the stored bits. Other tests check that copies own their data and that
 * refused conversions report range errors apart from type errors.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <cstring>

#include "platform/navtor/SdkBase.h"

namespace sdk {
namespace {

// Sets all eight bytes of the value whatever the type. A narrow type is therefore given as its bit
// pattern: 0xFF as SDK_ANY_INT8 means -1 although the upper bytes are zero.
SDKAny Make(uint16_t type, uint64_t bits) {
  SDKAny a;
  a.type = type;
  a.value.u64 = bits;
  return a;
}

TEST(SdkValue, StringsConvertFromWindows1252AndFreeTheirCharacters) {
  // The literal is split because a hex escape takes every hex digit after it, and would swallow
  // the "30".
  SDKStringHandler s(std::string_view("12\xB0" "30'"));
  EXPECT_EQ(s.Text(), u"12\u00B030'");
  // Six characters, with the terminator at index 6 not counted. The UTF-8 form has seven bytes
  // because the degree sign takes two.
  EXPECT_EQ(s.Get()->length, 6u);
  EXPECT_EQ(s.Get()->chars[6], 0);
  EXPECT_EQ(s.Utf8(), "12\xC2\xB0" "30'");
  SDKString raw;
  SDKStringInit(&raw);
  EXPECT_EQ(SDKStringCreateW(&raw, u"ab", 2), SDK_OK);
  EXPECT_EQ(SDKStringCreateA(&raw, "xyz", 3), SDK_OK);  // replaces
  EXPECT_EQ(SDKStringText(&raw), u"xyz");
  SDKStringDelete(&raw);
  EXPECT_EQ(raw.chars, nullptr);
  EXPECT_EQ(raw.length, 0u);
}

TEST(SdkValue, ChangeTypeTable) {
  struct Case {
    const char* what;
    SDKAny in;
    uint16_t to;
    SDKResult want;
    // All eight bytes are compared, so the bytes above a narrow result matter: -128 as a 32-bit
    // integer is 0xFFFFFF80 with a zero upper half, while -1 as a 64-bit integer sets every bit.
    // Values that do not fit are refused, not wrapped: 0xFFFE is -2 as a signed 16-bit number and
    // has no unsigned form.
    uint64_t bits;  // the value's 8 bytes when want is 0
  } cases[] = {
      {"u8 to i64", Make(SDK_ANY_UINT8, 200), SDK_ANY_INT64, SDK_OK, 200},
      {"i8 sign-extends", Make(SDK_ANY_INT8, 0xFF), SDK_ANY_INT64, SDK_OK, uint64_t(-1)},
      {"byte kind 12 is signed", Make(SDK_ANY_BYTE, 0x80), SDK_ANY_INT32, SDK_OK, 0xFFFFFF80},
      {"i16 -2 to u16 out of range", Make(SDK_ANY_INT16, 0xFFFE), SDK_ANY_UINT16,
       static_cast<SDKResult>(0x80000022u), 0},
      {"u32 max to i32 out of range", Make(SDK_ANY_UINT32, 0xFFFFFFFF), SDK_ANY_INT32,
       static_cast<SDKResult>(0x80000022u), 0},
      {"u64 to u64 keeps the value", Make(SDK_ANY_UINT64, 7), SDK_ANY_UINT64, SDK_OK, 7},
      {"i64 -1 to u64 out of range", Make(SDK_ANY_INT64, uint64_t(-1)), SDK_ANY_UINT64,
       static_cast<SDKResult>(0x80000022u), 0},
      {"time to i64", Make(SDK_ANY_TIME, 1000), SDK_ANY_INT64, SDK_OK, 1000},
      {"anything to null", Make(SDK_ANY_INT32, 5), SDK_ANY_NULL, SDK_OK, 0},
      {"empty to i32 fails", Make(SDK_ANY_EMPTY, 0), SDK_ANY_INT32, SDK_E_TYPE, 0},
      {"null to i32 fails", Make(SDK_ANY_NULL, 0), SDK_ANY_INT32, SDK_E_TYPE, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDKAny out;
    EXPECT_EQ(SDKAnyChangeType(&out, &c.in, c.to), c.want);
    if (c.want == SDK_OK) {
      EXPECT_EQ(out.type, c.to);
      EXPECT_EQ(out.value.u64, c.bits);
    } else {
      EXPECT_EQ(out.type, SDK_ANY_EMPTY);  // untouched
    }
  }
  // Reals truncate toward zero; strings parse whole numbers only.
  SDKAny d;
  d.type = SDK_ANY_DOUBLE;
  d.value.f64 = -2.9;
  SDKAny out;
  ASSERT_EQ(SDKAnyChangeType(&out, &d, SDK_ANY_INT32), SDK_OK);
  EXPECT_EQ(static_cast<int32_t>(out.value.u64), -2);
  SDKAnyHandler s;
  s.SetString(u"123");
  ASSERT_EQ(SDKAnyChangeType(&out, s.Get(), SDK_ANY_UINT16), SDK_OK);
  EXPECT_EQ(out.value.u64, 123u);
  // The leading digits are not used on their own; the whole string is refused.
  s.SetString(u"12a");
  EXPECT_EQ(SDKAnyChangeType(&out, s.Get(), SDK_ANY_UINT16), SDK_E_TYPE);
  // 0xFFFFFFF9 is 2^32 - 7, the 32-bit pattern of -7.
  SDKAny n = Make(SDK_ANY_INT32, 0xFFFFFFF9);
  SDKAnyHandler text;
  ASSERT_EQ(SDKAnyChangeType(text.Get(), &n, SDK_ANY_STRING), SDK_OK);
  EXPECT_EQ(text.String(), u"-7");
  // In place: the string the value owned is freed and replaced.
  ASSERT_EQ(SDKAnyChangeType(text.Get(), text.Get(), SDK_ANY_INT64), SDK_OK);
  EXPECT_EQ(text.Get()->value.i64, -7);
}

TEST(SdkValue, DuplicateCopiesStringsAndArraysDeeply) {
  SDKAnyHandler a;
  a.SetString(u"Alpha");
  SDKAnyHandler b(a);
  // Separate pointers show a deep copy, and changing a afterwards must leave b as it was.
  ASSERT_NE(a.Get()->value.str, b.Get()->value.str);
  a.SetString(u"Beta");
  EXPECT_EQ(b.String(), u"Alpha");

  SDKArray* array = nullptr;
  uint32_t n = 3;
  ASSERT_EQ(SDKArrayCreate(SDK_ANY_UINT16, 1, &n, &array), SDK_OK);
  EXPECT_EQ(array->elementSize, 2u);
  static_cast<uint16_t*>(array->data)[2] = 9;
  SDKAnyHandler withArray;
  withArray.Get()->type = SDK_ANY_ARRAY;
  withArray.Get()->value.array = array;
  SDKAnyHandler copy(withArray);
  ASSERT_NE(copy.Get()->value.array, array);
  EXPECT_EQ(static_cast<uint16_t*>(copy.Get()->value.array->data)[2], 9);
  uint32_t two[] = {2, 2};
  SDKArray* bad = nullptr;
  // Two dimensions are refused as unsupported, string elements as a wrong type. Neither call sets
  // bad.
  EXPECT_EQ(SDKArrayCreate(SDK_ANY_UINT8, 2, two, &bad), SDK_E_NOT_SUPPORTED);
  EXPECT_EQ(SDKArrayCreate(SDK_ANY_STRING, 1, two, &bad), SDK_E_TYPE);
  EXPECT_EQ(bad, nullptr);
}

TEST(SdkValue, TimesRoundTripAndRefuseOtherKinds) {
  struct Case {
    SDKTimeStruct t;
    int64_t seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{2017, 3, 5, 14, 7, 9}, 1488722829},
      {{1969, 12, 31, 23, 59, 59}, -1},
      {{2000, 2, 29, 12, 0, 0}, 951825600},
      {{1, 1, 1, 0, 0, 0}, -62135596800},
      {{9999, 12, 31, 23, 59, 59}, 253402300799},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    int64_t s = 0;
    ASSERT_EQ(SDKTimeFromSDKTimeStruct(&c.t, &s), SDK_OK);
    EXPECT_EQ(s, c.seconds);
    SDKAnyHandler v;
    v.SetTime(s);
    SDKTimeStruct back;
    ASSERT_EQ(SDKTimeToSDKTimeStruct(v.Get(), &back), SDK_OK);
    // Field by field: the structure's padding byte carries no value.
    const auto fields = [](const SDKTimeStruct& x) {
      return std::tie(x.year, x.month, x.day, x.hour, x.minute, x.second);
    };
    EXPECT_EQ(fields(back), fields(c.t));
  }
  SDKTimeStruct april31{2020, 4, 31, 0, 0, 0};
  int64_t s;
  // An impossible date is refused and not rolled over to 1 May.
  EXPECT_EQ(SDKTimeFromSDKTimeStruct(&april31, &s), SDK_E_ARGUMENT);
  SDKAnyHandler notTime;
  // Zero would be a valid time, so the refusal rests on the type tag alone.
  notTime.SetInt64(0);
  SDKTimeStruct out;
  EXPECT_EQ(SDKTimeToSDKTimeStruct(notTime.Get(), &out), SDK_E_TYPE);
  SDKAnyHandler far;
  // One second past the last moment of year 9999, the final row of the table above.
  far.SetTime(253402300800);
  EXPECT_EQ(SDKTimeToSDKTimeStruct(far.Get(), &out), static_cast<SDKResult>(0x80000022u));
}

}  // namespace
}  // namespace sdk
