#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <unistd.h>

#include "platform/com/ComObject.h"

namespace kovren::com {
namespace {

// A real with every digit, "." whatever the locale.
template <class Real>
std::string Digits(Real value, int precision) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value,
                                        std::chars_format::general, precision).ptr);
}

// "TYPE value" for the tables below.
std::string Describe(const Variant& v) {
  switch (v.vt()) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I1: return "I1 " + std::to_string(*v.Get<VT_I1>());
    case VT_UI1: return "UI1 " + std::to_string(*v.Get<VT_UI1>());
    case VT_I2: return "I2 " + std::to_string(*v.Get<VT_I2>());
    case VT_UI2: return "UI2 " + std::to_string(*v.Get<VT_UI2>());
    case VT_I4: return "I4 " + std::to_string(*v.Get<VT_I4>());
    case VT_UI4: return "UI4 " + std::to_string(*v.Get<VT_UI4>());
    case VT_I8: return "I8 " + std::to_string(*v.Get<VT_I8>());
    case VT_UI8: return "UI8 " + std::to_string(*v.Get<VT_UI8>());
    case VT_INT: return "INT " + std::to_string(*v.Get<VT_INT>());
    case VT_UINT: return "UINT " + std::to_string(*v.Get<VT_UINT>());
    case VT_BOOL: return "BOOL " + std::to_string(*v.Get<VT_BOOL>());
    case VT_R4: return "R4 " + Digits(*v.Get<VT_R4>(), 9);
    case VT_R8: return "R8 " + Digits(*v.Get<VT_R8>(), 17);
    case VT_DATE: return "DATE " + Digits(*v.Get<VT_DATE>(), 17);
    case VT_BSTR: return "BSTR '" + *v.text() + "'";
    case VT_UNKNOWN: return "UNKNOWN";
    default: return "vt " + std::to_string(v.vt());
  }
}

struct Conversion {
  Variant in;
  VARTYPE to;
  HRESULT hr;
  std::string want;  // Describe of the result when hr is S_OK
};

void RunConversions(const std::vector<Conversion>& cases) {
  for (const Conversion& c : cases) {
    SCOPED_TRACE(Describe(c.in) + " -> vt " + std::to_string(c.to));
    Variant out = Variant::Of<VT_I2>(-99);
    EXPECT_EQ(c.in.ConvertTo(c.to, out), c.hr);
    EXPECT_EQ(Describe(out), c.hr == S_OK ? c.want : "I2 -99");  // unchanged on failure
  }
}

Variant R8(double d) { return Variant::Of<VT_R8>(d); }
Variant I4(int32_t i) { return Variant::Of<VT_I4>(i); }
Variant Str(const char* s) { return Variant::Text(s); }

TEST(VariantTest, RealsRoundHalfToEvenAndOverflow) {
  RunConversions({
      {R8(2.5), VT_I4, S_OK, "I4 2"},
      {R8(3.5), VT_I4, S_OK, "I4 4"},
      {R8(-2.5), VT_I4, S_OK, "I4 -2"},
      {R8(-3.5), VT_I4, S_OK, "I4 -4"},
      {R8(0.5), VT_I2, S_OK, "I2 0"},
      {R8(1.5), VT_I2, S_OK, "I2 2"},
      {R8(2.4999999), VT_I4, S_OK, "I4 2"},
      {R8(2.5000001), VT_I4, S_OK, "I4 3"},
      {R8(2147483647.4), VT_I4, S_OK, "I4 2147483647"},
      {R8(2147483647.5), VT_I4, DISP_E_OVERFLOW, ""},
      {R8(-2147483648.5), VT_I4, S_OK, "I4 -2147483648"},
      {R8(-2147483649.0), VT_I4, DISP_E_OVERFLOW, ""},
      {R8(255.4), VT_UI1, S_OK, "UI1 255"},
      {R8(255.5), VT_UI1, DISP_E_OVERFLOW, ""},
      {R8(-0.4), VT_UI1, S_OK, "UI1 0"},
      {R8(-0.6), VT_UI1, DISP_E_OVERFLOW, ""},
      {R8(1e19), VT_I8, DISP_E_OVERFLOW, ""},
      {R8(1e19), VT_UI8, S_OK, "UI8 10000000000000000000"},
      {R8(std::nan("")), VT_I4, DISP_E_OVERFLOW, ""},
      {R8(1e39), VT_R4, DISP_E_OVERFLOW, ""},
      {R8(1.5), VT_R4, S_OK, "R4 1.5"},
      {Variant::Of<VT_R4>(2.5f), VT_UI2, S_OK, "UI2 2"},
      {Variant::Of<VT_DATE>(45000.5), VT_I4, S_OK, "I4 45000"},
      {Variant::Of<VT_DATE>(45000.5), VT_R8, S_OK, "R8 45000.5"},
      {R8(1e7), VT_DATE, DISP_E_OVERFLOW, ""},
      {R8(-657434.5), VT_DATE, S_OK, "DATE -657434.5"},
      {R8(-657435.0), VT_DATE, DISP_E_OVERFLOW, ""},
  });
}

TEST(VariantTest, IntegersBoolsAndEmpty) {
  RunConversions({
      {I4(-1), VT_UI4, DISP_E_OVERFLOW, ""},
      {I4(300), VT_UI1, DISP_E_OVERFLOW, ""},
      {I4(-129), VT_I1, DISP_E_OVERFLOW, ""},
      {I4(-128), VT_I1, S_OK, "I1 -128"},
      {Variant::Of<VT_UI4>(0xFFFFFFFFu), VT_I4, DISP_E_OVERFLOW, ""},
      {Variant::Of<VT_UI4>(0xFFFFFFFFu), VT_I8, S_OK, "I8 4294967295"},
      {Variant::Of<VT_UI8>(std::numeric_limits<uint64_t>::max()), VT_I8, DISP_E_OVERFLOW, ""},
      {Variant::Of<VT_I8>(std::numeric_limits<int64_t>::min()), VT_R8, S_OK,
       "R8 -9.2233720368547758e+18"},
      {I4(7), VT_INT, S_OK, "INT 7"},
      {Variant::Bool(true), VT_I4, S_OK, "I4 -1"},
      {Variant::Bool(true), VT_UI1, S_OK, "UI1 255"},
      {Variant::Bool(true), VT_R8, S_OK, "R8 -1"},
      {Variant::Bool(false), VT_UI4, S_OK, "UI4 0"},
      {I4(5), VT_BOOL, S_OK, "BOOL -1"},
      {R8(0.0), VT_BOOL, S_OK, "BOOL 0"},
      {R8(0.1), VT_BOOL, S_OK, "BOOL -1"},
      {Variant(), VT_I4, S_OK, "I4 0"},
      {Variant(), VT_BSTR, S_OK, "BSTR ''"},
      {Variant(), VT_BOOL, S_OK, "BOOL 0"},
      {I4(5), VT_EMPTY, S_OK, "EMPTY"},
      {Variant(), VT_NULL, S_OK, "NULL"},
      {Variant::Null(), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Variant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, ""},
      {I4(5), VT_NULL, DISP_E_TYPEMISMATCH, ""},
      {Variant::Error(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {I4(5), VT_ERROR, DISP_E_TYPEMISMATCH, ""},
      {I4(5), VT_UNKNOWN, DISP_E_TYPEMISMATCH, ""},
      {Variant::Array(SafeArray(VT_I4, 1)), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {I4(5), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, ""},
  });
}

TEST(VariantTest, TextToNumbers) {
  RunConversions({
      {Str("42"), VT_I4, S_OK, "I4 42"},
      {Str(" \t42 "), VT_I4, S_OK, "I4 42"},
      {Str("+7"), VT_I2, S_OK, "I2 7"},
      {Str("-7"), VT_I2, S_OK, "I2 -7"},
      {Str("2.5"), VT_I4, S_OK, "I4 2"},
      {Str("3.5"), VT_I4, S_OK, "I4 4"},
      {Str("1e3"), VT_I4, S_OK, "I4 1000"},
      {Str("3.25"), VT_R8, S_OK, "R8 3.25"},
      {Str(".5"), VT_R8, S_OK, "R8 0.5"},
      {Str("-1.5E-3"), VT_R8, S_OK, "R8 -0.0015"},
      {Str("9223372036854775807"), VT_I8, S_OK, "I8 9223372036854775807"},
      {Str("18446744073709551615"), VT_UI8, S_OK, "UI8 18446744073709551615"},
      {Str("99999999999"), VT_I4, DISP_E_OVERFLOW, ""},
      {Str("-1"), VT_UI1, DISP_E_OVERFLOW, ""},
      {Str("1e400"), VT_R8, DISP_E_OVERFLOW, ""},
      {Str("1e39"), VT_R4, DISP_E_OVERFLOW, ""},
      {Str(""), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Str("   "), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Str("abc"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Str("1,5"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Str("12abc"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Str("+-1"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Str("0x10"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Str("inf"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Str("nan"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Str("5\xB0"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {Str("True"), VT_BOOL, S_OK, "BOOL -1"},
      {Str("fALSE"), VT_BOOL, S_OK, "BOOL 0"},
      {Str("0"), VT_BOOL, S_OK, "BOOL 0"},
      {Str("2"), VT_BOOL, S_OK, "BOOL -1"},
      {Str("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, ""},
      {Str("True"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Str("x"), VT_EMPTY, S_OK, "EMPTY"},
      {Str("x"), VT_UNKNOWN, DISP_E_TYPEMISMATCH, ""},
  });
}

TEST(VariantTest, NumbersToText) {
  RunConversions({
      {I4(-42), VT_BSTR, S_OK, "BSTR '-42'"},
      {Variant::Of<VT_UI8>(18446744073709551615ull), VT_BSTR, S_OK,
       "BSTR '18446744073709551615'"},
      {Variant::Of<VT_I1>(-5), VT_BSTR, S_OK, "BSTR '-5'"},
      {R8(0.1 + 0.2), VT_BSTR, S_OK, "BSTR '0.3'"},
      {R8(1234.5), VT_BSTR, S_OK, "BSTR '1234.5'"},
      {R8(100.0), VT_BSTR, S_OK, "BSTR '100'"},
      {R8(-2.25), VT_BSTR, S_OK, "BSTR '-2.25'"},
      {R8(1.0 / 3.0), VT_BSTR, S_OK, "BSTR '0.333333333333333'"},
      {R8(123456789012345.0), VT_BSTR, S_OK, "BSTR '123456789012345'"},
      {R8(123456789012345678.0), VT_BSTR, S_OK, "BSTR '1.23456789012346E+17'"},
      {R8(1e20), VT_BSTR, S_OK, "BSTR '1E+20'"},
      {R8(1.5e-7), VT_BSTR, S_OK, "BSTR '1.5E-07'"},
      {R8(0.0001), VT_BSTR, S_OK, "BSTR '0.0001'"},
      {Variant::Of<VT_R4>(0.1f), VT_BSTR, S_OK, "BSTR '0.1'"},
      {Variant::Of<VT_R4>(1.0f / 3.0f), VT_BSTR, S_OK, "BSTR '0.3333333'"},
      {Variant::Bool(true), VT_BSTR, S_OK, "BSTR 'True'"},
      {Variant::Bool(false), VT_BSTR, S_OK, "BSTR 'False'"},
  });
}

TEST(VariantTest, DatesAndText) {
  RunConversions({
      {Variant::Of<VT_DATE>(45000.5), VT_BSTR, S_OK, "BSTR '3/15/2023 12:00:00 PM'"},
      {Variant::Of<VT_DATE>(45000.0), VT_BSTR, S_OK, "BSTR '3/15/2023'"},
      {Variant::Of<VT_DATE>(0.0), VT_BSTR, S_OK, "BSTR '12/30/1899'"},
      {Variant::Of<VT_DATE>(0.25), VT_BSTR, S_OK, "BSTR '6:00:00 AM'"},
      {Variant::Of<VT_DATE>(2.75), VT_BSTR, S_OK, "BSTR '1/1/1900 6:00:00 PM'"},
      {Variant::Of<VT_DATE>(-1.25), VT_BSTR, S_OK, "BSTR '12/29/1899 6:00:00 AM'"},
      {Variant::Of<VT_DATE>(45000.0 + 86399.9 / 86400), VT_BSTR, S_OK, "BSTR '3/16/2023'"},
      {Str("3/15/2023 12:00:00 PM"), VT_DATE, S_OK, "DATE 45000.5"},
      {Str("3/15/2023"), VT_DATE, S_OK, "DATE 45000"},
      {Str("2023-03-15 18:00"), VT_DATE, S_OK, "DATE 45000.75"},
      {Str("2023-03-15T18:00:00"), VT_DATE, S_OK, "DATE 45000.75"},
      {Str("12/29/1899 6:00:00 AM"), VT_DATE, S_OK, "DATE -1.25"},
      {Str("6:00 am"), VT_DATE, S_OK, "DATE 0.25"},
      {Str("12:00:00 AM"), VT_DATE, S_OK, "DATE 0"},
      {Str("2/29/2024"), VT_DATE, S_OK, "DATE 45351"},
      {Str("2/29/2023"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("13/1/2023"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("2023-03-15 24:00"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("13:00 PM"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("1/1/99"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("2023-03"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("20230315"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("45000"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("2023-03-15T"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Str("1/1/100"), VT_DATE, S_OK, "DATE -657434"},
      // A DATE made directly, outside the valid years, has no text.
      {Variant::Of<VT_DATE>(-657434.0), VT_BSTR, S_OK, "BSTR '1/1/0100'"},
      {Variant::Of<VT_DATE>(-657435.0), VT_BSTR, DISP_E_OVERFLOW, ""},
      {Variant::Of<VT_DATE>(2958466.0), VT_BSTR, DISP_E_OVERFLOW, ""},
      {Variant::Of<VT_DATE>(1e300), VT_BSTR, DISP_E_OVERFLOW, ""},
      {Variant::Of<VT_DATE>(std::numeric_limits<double>::quiet_NaN()), VT_BSTR, DISP_E_OVERFLOW, ""},
  });
}

// Sets LC_NUMERIC to a locale whose decimal point is a comma for the life of
// the object: an installed one, else one built with localedef in a temporary
// folder. ok() is false when neither is possible.
class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (Use(name)) return;
    dir_ = std::filesystem::temp_directory_path() /
           ("kovren-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::path def = dir_ / "comma.def";
    if (FILE* f = std::fopen(def.c_str(), "w")) {
      std::fputs("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                 "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
                 "END LC_NUMERIC\n",
                 f);
      std::fclose(f);
    }
    std::string cmd = "localedef -c -i '" + def.string() + "' -f UTF-8 --no-archive '" +
                      (dir_ / "xx_XX.UTF-8").string() + "' >/dev/null 2>&1";
    std::system(cmd.c_str());
    ::setenv("LOCPATH", dir_.c_str(), 1);
    Use("xx_XX.UTF-8");
  }
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, "C");
    if (!dir_.empty()) {
      ::unsetenv("LOCPATH");
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  bool ok() const { return ok_; }

 private:
  bool Use(const char* name) {
    ok_ = std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',';
    return ok_;
  }
  bool ok_ = false;
  std::filesystem::path dir_;
};

TEST(VariantTest, TextUsesDotWhateverTheLocale) {
  CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << "no locale with a decimal comma";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 2.5);
  ASSERT_STREQ(printed, "2,5");  // the process really uses a comma now
  RunConversions({
      {Str("2.5"), VT_R8, S_OK, "R8 2.5"},
      {Str("2,5"), VT_R8, DISP_E_TYPEMISMATCH, ""},
      {R8(2.5), VT_BSTR, S_OK, "BSTR '2.5'"},
      {Variant::Of<VT_R4>(0.75f), VT_BSTR, S_OK, "BSTR '0.75'"},
  });
}

class VariantThing : public ComObject<IUnknown> {};

uint32_t VariantRefs(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

TEST(VariantTest, CopiesAreDeepAndInterfacesCounted) {
  SafeArray strings(VT_BSTR, 1);
  const int32_t i0[] = {0};
  strings.PutElement(i0, u"Wrack");
  Variant a = Variant::Array(std::move(strings));
  Variant b = a;
  a.array()->PutElement(i0, u"changed");
  std::u16string s;
  b.array()->GetElement(i0, s);
  EXPECT_EQ(s, u"Wrack");
  EXPECT_NE(a.array(), b.array());

  ComPtr<IUnknown> thing = MakeCom<VariantThing>();
  Variant u = Variant::Unknown(thing);
  EXPECT_EQ(VariantRefs(thing.get()), 2u);
  Variant u2;
  EXPECT_EQ(u2.Copy(u), S_OK);
  EXPECT_EQ(VariantRefs(thing.get()), 3u);
  EXPECT_EQ(u2.unknown(), thing.get());
  Variant moved = std::move(u);
  EXPECT_TRUE(u.isEmpty());
  EXPECT_EQ(VariantRefs(thing.get()), 3u);
  EXPECT_EQ(moved.Clear(), S_OK);
  EXPECT_EQ(u2.ChangeType(VT_BSTR), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantRefs(thing.get()), 2u);
  u2 = Variant::Of<VT_I4>(1);
  EXPECT_EQ(VariantRefs(thing.get()), 1u);

  Variant d = Variant::Dispatch(thing);
  EXPECT_EQ(d.ChangeType(VT_UNKNOWN), S_OK);
  EXPECT_EQ(d.vt(), VT_UNKNOWN);
  EXPECT_EQ(d.unknown(), thing.get());

  // Copying an element of its own array into the Variant is safe.
  SafeArray variants(VT_VARIANT, 1);
  variants.PutElement(i0, Variant::Text("inner"));
  Variant outer = Variant::Array(std::move(variants));
  void* data = nullptr;
  outer.array()->AccessData(&data);
  outer.array()->UnaccessData();
  EXPECT_EQ(outer.Copy(*static_cast<Variant*>(data)), S_OK);
  EXPECT_EQ(outer.text(), "inner");
}

TEST(VariantTest, TextIsWindows1252) {
  Variant v = Variant::Text("5\xB0 \x80 \x9F");
  EXPECT_EQ(*v.bstr(), u"5\u00B0 \u20AC \u0178");
  EXPECT_EQ(v.text(), "5\xB0 \x80 \x9F");
  EXPECT_EQ(Variant::Bstr(u"\u4E2D \U0001F600 \xD800").text(), "? ? ?");
  EXPECT_EQ(Variant::Of<VT_I4>(3).text(), std::nullopt);
  EXPECT_EQ(Variant::Of<VT_I4>(3).AsText(), "3");
}

TEST(VariantTest, ByReferenceValues) {
  Variant target = Variant::Of<VT_I4>(5);
  Variant ref = Variant::ByRef(&target);
  EXPECT_EQ(ref.vt(), VT_BYREF | VT_VARIANT);
  EXPECT_EQ(ref.refVariant(), &target);
  EXPECT_EQ(ref.As<VT_R8>(), 5.0);
  Variant copy = ref;  // copies the pointer
  EXPECT_EQ(copy.refVariant(), &target);
  Variant value;
  EXPECT_EQ(value.CopyInd(ref), S_OK);
  EXPECT_EQ(value.Get<VT_I4>(), 5);

  std::u16string text = u"in";
  Variant textRef = Variant::ByRef(&text);
  EXPECT_EQ(textRef.vt(), 0x4008);
  *textRef.refBstr() = u"out";
  EXPECT_EQ(text, u"out");

  SafeArray points(VT_I4, 4);
  Variant arrayRef = Variant::ByRef(&points);
  EXPECT_EQ(arrayRef.vt(), VT_BYREF | VT_ARRAY | VT_I4);
  EXPECT_EQ(arrayRef.refArray(), &points);
  EXPECT_EQ(arrayRef.array(), nullptr);

  double d = 2.5;
  Variant realRef = Variant::ByRef<VT_R8>(&d);
  EXPECT_EQ(realRef.As<VT_I4>(), 2);
  *realRef.ref<VT_R8>() = 7.0;
  EXPECT_EQ(d, 7.0);

  Variant self;
  self = Variant::ByRef(&self);  // a reference to itself is refused, not followed
  EXPECT_EQ(self.As<VT_I4>(), std::nullopt);
  EXPECT_EQ(Variant::ByRef(static_cast<Variant*>(nullptr)).As<VT_I4>(), std::nullopt);
}

TEST(VariantTest, GettersAreExactConversionsAreNot) {
  Variant v = Variant::Of<VT_UI4>(7);
  EXPECT_EQ(v.Get<VT_UI4>(), 7u);
  EXPECT_EQ(v.Get<VT_I4>(), std::nullopt);
  EXPECT_EQ(v.As<VT_I4>(), 7);
  EXPECT_EQ(v.As<VT_R8>().value_or(-1), 7.0);
  EXPECT_EQ(Variant::Text("x").As<VT_R8>().value_or(-1), -1.0);
  EXPECT_EQ(Variant::Bool(true).GetBool(), true);
  EXPECT_EQ(v.GetBool(), std::nullopt);
}

}  // namespace
}  // namespace kovren::com
