// Variant::ConvertTo: the VariantChangeType rules for the scalar types, BOOL,
// DATE and BSTR. Text is read and written with "." as decimal point whatever
// the process locale (std::from_chars / std::to_chars).
#include "platform/com/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/util/DateTime.h"

namespace kovren::com {

namespace {

// Every integer type and VARIANT_BOOL fit without loss.
using Wide = __int128;

// A numeric value on its way between types.
struct Number {
  bool isReal = false;
  bool fromBool = false;  // BOOL is cast to integer types, never overflows
  Wide integer = 0;
  double real = 0;
  double AsDouble() const { return isReal ? real : static_cast<double>(integer); }
  bool isZero() const { return isReal ? real == 0 : integer == 0; }
};

bool IsInteger(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT: return true;
    default: return false;
  }
}

bool IsNumericSource(VARTYPE vt) {
  return vt == VT_EMPTY || vt == VT_BOOL || vt == VT_R4 || vt == VT_R8 || vt == VT_DATE ||
         IsInteger(vt);
}

// The value of a numeric source (IsNumericSource).
Number NumberOf(const Variant& v) {
  Number n;
  switch (v.vt()) {
    case VT_I1: n.integer = *v.Get<VT_I1>(); break;
    case VT_UI1: n.integer = *v.Get<VT_UI1>(); break;
    case VT_I2: n.integer = *v.Get<VT_I2>(); break;
    case VT_UI2: n.integer = *v.Get<VT_UI2>(); break;
    case VT_I4: n.integer = *v.Get<VT_I4>(); break;
    case VT_UI4: n.integer = *v.Get<VT_UI4>(); break;
    case VT_I8: n.integer = *v.Get<VT_I8>(); break;
    case VT_UI8: n.integer = *v.Get<VT_UI8>(); break;
    case VT_INT: n.integer = *v.Get<VT_INT>(); break;
    case VT_UINT: n.integer = *v.Get<VT_UINT>(); break;
    case VT_BOOL:
      n.integer = *v.Get<VT_BOOL>();
      n.fromBool = true;
      break;
    case VT_R4: n.isReal = true, n.real = *v.Get<VT_R4>(); break;
    case VT_R8: n.isReal = true, n.real = *v.Get<VT_R8>(); break;
    case VT_DATE: n.isReal = true, n.real = *v.Get<VT_DATE>(); break;
    default: break;  // VT_EMPTY: 0
  }
  return n;
}

// Rounds to the nearest whole number, ties to the even one (banker's
// rounding, as Windows rounds reals to integers).
double RoundHalfEven(double x) {
  double lower = std::floor(x);
  double diff = x - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

template <VARTYPE VT>
HRESULT ToInteger(const Number& n, Variant& out) {
  using T = VtType<VT>;
  constexpr T kMin = std::numeric_limits<T>::min();
  constexpr T kMax = std::numeric_limits<T>::max();
  if (n.isReal) {
    if (std::isnan(n.real)) return DISP_E_OVERFLOW;
    double r = RoundHalfEven(n.real);
    // max + 1 is a power of two, exact as a double even for 64-bit types.
    if (r < static_cast<double>(kMin) || r >= static_cast<double>(kMax) + 1.0)
      return DISP_E_OVERFLOW;
    out = Variant::Of<VT>(static_cast<T>(r));
    return S_OK;
  }
  if (!n.fromBool && (n.integer < kMin || n.integer > kMax)) return DISP_E_OVERFLOW;
  out = Variant::Of<VT>(static_cast<T>(n.integer));
  return S_OK;
}

// Valid dates: 1 January 100 to 31 December 9999 (fractions of the last
// day included).
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;

HRESULT FromNumber(const Number& n, VARTYPE vt, Variant& out) {
  switch (vt) {
    case VT_I1: return ToInteger<VT_I1>(n, out);
    case VT_UI1: return ToInteger<VT_UI1>(n, out);
    case VT_I2: return ToInteger<VT_I2>(n, out);
    case VT_UI2: return ToInteger<VT_UI2>(n, out);
    case VT_I4: return ToInteger<VT_I4>(n, out);
    case VT_UI4: return ToInteger<VT_UI4>(n, out);
    case VT_I8: return ToInteger<VT_I8>(n, out);
    case VT_UI8: return ToInteger<VT_UI8>(n, out);
    case VT_INT: return ToInteger<VT_INT>(n, out);
    case VT_UINT: return ToInteger<VT_UINT>(n, out);
    case VT_R4: {
      double d = n.AsDouble();
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return DISP_E_OVERFLOW;
      out = Variant::Of<VT_R4>(static_cast<float>(d));
      return S_OK;
    }
    case VT_R8: out = Variant::Of<VT_R8>(n.AsDouble()); return S_OK;
    case VT_DATE: {
      double d = n.AsDouble();
      if (!(d > kMinDate - 1.0 && d < kMaxDate)) return DISP_E_OVERFLOW;
      out = Variant::Of<VT_DATE>(d);
      return S_OK;
    }
    case VT_BOOL: out = Variant::Bool(!n.isZero()); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// ---- Text -------------------------------------------------------------

// ASCII text with leading and trailing blanks removed; nullopt when a
// character outside ASCII is left (no number or date has one).
std::optional<std::string> TrimmedAscii(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string s;
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    s += static_cast<char>(c);
  }
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A decimal number: optional sign, digits, "." and exponent.
HRESULT ParseNumber(std::string_view s, Number& n) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return DISP_E_TYPEMISMATCH;
  }
  if (s.empty()) return DISP_E_TYPEMISMATCH;
  const char* end = s.data() + s.size();
  // Whole numbers first, so that 64-bit values keep every digit.
  int64_t i = 0;
  if (auto r = std::from_chars(s.data(), end, i); r.ec == std::errc() && r.ptr == end) {
    n.integer = i;
    return S_OK;
  }
  uint64_t u = 0;
  if (auto r = std::from_chars(s.data(), end, u); r.ec == std::errc() && r.ptr == end) {
    n.integer = u;
    return S_OK;
  }
  double d = 0;
  auto r = std::from_chars(s.data(), end, d, std::chars_format::general);
  if (r.ptr != end || r.ec == std::errc::invalid_argument) return DISP_E_TYPEMISMATCH;
  if (r.ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (!std::isfinite(d)) return DISP_E_TYPEMISMATCH;  // "inf", "nan"
  n.isReal = true;
  n.real = d;
  return S_OK;
}

std::u16string Widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::string IntegerText(Wide v) {
  if (v < 0) return std::to_string(static_cast<int64_t>(v));
  return std::to_string(static_cast<uint64_t>(v));
}

// printf("%.<digits>G") without the locale: "0.1", "1E+20", "1.5E-07".
template <class Real>
std::string RealText(Real value, int digits) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// ---- Dates ------------------------------------------------------------
// A DATE counts days from 30 December 1899; the fraction is the time of day
// taken without sign (-1.25 is 29 December 1899, 06:00).

// "M/D/YYYY h:mm:ss AM", with the date alone at midnight and the time alone
// on day 0, to the second (as OLE rounds); nullopt for a value outside the
// valid dates or NaN.
std::optional<std::string> DateText(double date) {
  util::SYSTEMTIME st;
  if (!util::VariantTimeToSystemTime(date, st)) return std::nullopt;
  const bool midnight = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
  const bool dayZero = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
  std::string s;
  if (!dayZero || midnight) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d", st.wMonth, st.wDay, st.wYear);
    s = buf;
  }
  if (!midnight) {
    const int h = st.wHour;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, st.wMinute,
                  st.wSecond, h < 12 ? "AM" : "PM");
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// A cursor over date text.
struct DateCursor {
  std::string_view s;
  size_t pos = 0;

  bool atEnd() const { return pos == s.size(); }
  bool Take(char c) {
    if (pos < s.size() && s[pos] == c) return ++pos, true;
    return false;
  }
  // 1 to maxDigits decimal digits.
  std::optional<int> Digits(int maxDigits) {
    int v = 0, n = 0;
    while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9')
      v = v * 10 + (s[pos++] - '0'), ++n;
    if (n == 0) return std::nullopt;
    return v;
  }
  bool Word(std::string_view w) {
    if (s.size() - pos < w.size() || !EqualsNoCase(s.substr(pos, w.size()), w)) return false;
    pos += w.size();
    return true;
  }
};

// h:mm[:ss], with AM / PM when `twelveHour` allows it; seconds of the day.
std::optional<int> ParseTime(DateCursor& c, bool twelveHour) {
  auto h = c.Digits(2);
  if (!h || !c.Take(':')) return std::nullopt;
  auto mi = c.Digits(2);
  if (!mi) return std::nullopt;
  std::optional<int> se = 0;
  if (c.Take(':') && !(se = c.Digits(2))) return std::nullopt;
  if (twelveHour) {
    size_t before = c.pos;
    c.Take(' ');
    bool am = c.Word("AM"), pm = !am && c.Word("PM");
    if (am || pm) {
      if (*h < 1 || *h > 12) return std::nullopt;
      *h = *h % 12 + (pm ? 12 : 0);
    } else {
      c.pos = before;
    }
  }
  if (*h > 23 || *mi > 59 || *se > 59) return std::nullopt;
  return *h * 3600 + *mi * 60 + *se;
}

struct CalendarDay {
  int year, month, day;
  bool iso;  // written YYYY-MM-DD
};

// "YYYY-MM-DD" or "M/D/YYYY" at the cursor; nullopt, cursor unmoved, when
// the text starts with neither; a day of month 0 when it is cut short.
std::optional<CalendarDay> ReadCalendarDay(DateCursor& c) {
  size_t start = c.pos;
  std::optional<int> first = c.Digits(4);
  if (first && c.Take('-')) {
    std::optional<int> m = c.Digits(2);
    std::optional<int> d = m && c.Take('-') ? c.Digits(2) : std::nullopt;
    return CalendarDay{*first, m.value_or(0), d.value_or(0), true};
  }
  if (first && c.Take('/')) {
    std::optional<int> d = c.Digits(2);
    std::optional<int> y = d && c.Take('/') ? c.Digits(4) : std::nullopt;
    return CalendarDay{y.value_or(0), *first, y ? *d : 0, false};
  }
  c.pos = start;
  return std::nullopt;
}

// "M/D/YYYY[ time]", "YYYY-MM-DD[ time]" or a time alone.
std::optional<double> ParseDate(std::string_view text) {
  DateCursor c{text};
  std::optional<CalendarDay> cd = ReadCalendarDay(c);
  // A time alone lies on day 0.
  util::SYSTEMTIME st{.wYear = 1899, .wMonth = 12, .wDay = 30};
  bool withTime = true;
  if (cd) {
    st.wYear = static_cast<uint16_t>(cd->year);
    st.wMonth = static_cast<uint16_t>(cd->month);
    st.wDay = static_cast<uint16_t>(cd->day);
    withTime = !c.atEnd();
    if (withTime && !c.Take(' ') && !(cd->iso && c.Take('T'))) return std::nullopt;
  }
  if (withTime) {
    std::optional<int> seconds = ParseTime(c, !(cd && cd->iso));
    if (!seconds || !c.atEnd()) return std::nullopt;
    st.wHour = static_cast<uint16_t>(*seconds / 3600);
    st.wMinute = static_cast<uint16_t>(*seconds / 60 % 60);
    st.wSecond = static_cast<uint16_t>(*seconds % 60);
  }
  // Checks the fields (years 100..9999, real days of the month).
  double date;
  if (!util::SystemTimeToVariantTime(st, date)) return std::nullopt;
  return date;
}

// ---- Conversion -------------------------------------------------------

HRESULT FromText(const std::u16string& text, VARTYPE vt, Variant& out) {
  if (vt == VT_BSTR) {
    out = Variant::Bstr(text);
    return S_OK;
  }
  if (!IsNumericSource(vt)) return DISP_E_TYPEMISMATCH;
  std::optional<std::string> s = TrimmedAscii(text);
  if (!s) return DISP_E_TYPEMISMATCH;
  if (vt == VT_DATE) {
    std::optional<double> date = ParseDate(*s);
    if (!date) return DISP_E_TYPEMISMATCH;
    out = Variant::Of<VT_DATE>(*date);
    return S_OK;
  }
  if (vt == VT_BOOL && (EqualsNoCase(*s, "True") || EqualsNoCase(*s, "False"))) {
    out = Variant::Bool(EqualsNoCase(*s, "True"));
    return S_OK;
  }
  Number n;
  if (HRESULT hr = ParseNumber(*s, n); FAILED(hr)) return hr;
  return FromNumber(n, vt, out);
}

HRESULT ToText(const Variant& src, Variant& out) {
  std::string s;
  switch (src.vt()) {
    case VT_EMPTY: break;
    case VT_BOOL: s = *src.Get<VT_BOOL>() ? "True" : "False"; break;
    case VT_R4: s = RealText(*src.Get<VT_R4>(), 7); break;
    case VT_R8: s = RealText(*src.Get<VT_R8>(), 15); break;
    case VT_DATE: {
      std::optional<std::string> date = DateText(*src.Get<VT_DATE>());
      if (!date) return DISP_E_OVERFLOW;
      s = std::move(*date);
      break;
    }
    default:
      if (!IsInteger(src.vt())) return DISP_E_TYPEMISMATCH;
      s = IntegerText(NumberOf(src).integer);
      break;
  }
  out = Variant::Bstr(Widen(s));
  return S_OK;
}

HRESULT Convert(const Variant& src, VARTYPE vt, Variant& out) {
  if (src.vt() == vt) {
    out = src;
    return S_OK;
  }
  if (vt == VT_EMPTY) return S_OK;  // out stays empty
  if (vt == VT_NULL) {
    if (src.vt() != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out = Variant::Null();
    return S_OK;
  }
  if (vt == VT_UNKNOWN && src.vt() == VT_DISPATCH) {
    out = Variant::Unknown(ComPtr<IUnknown>(src.unknown()));
    return S_OK;
  }
  if (src.vt() == VT_BSTR) return FromText(*src.bstr(), vt, out);
  if (!IsNumericSource(src.vt())) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BSTR) return ToText(src, out);
  return FromNumber(NumberOf(src), vt, out);
}

}  // namespace

HRESULT Variant::ConvertTo(VARTYPE vt, Variant& out) const {
  if (vt_ & VT_BYREF) {
    Variant value;
    if (HRESULT hr = value.CopyInd(*this); FAILED(hr)) return hr;
    if (value.vt() & VT_BYREF) return DISP_E_TYPEMISMATCH;  // a reference to a reference
    return value.ConvertTo(vt, out);
  }
  Variant result;
  if (HRESULT hr = Convert(*this, vt, result); FAILED(hr)) return hr;
  if (HRESULT hr = out.Clear(); FAILED(hr)) return hr;
  out = std::move(result);
  return S_OK;
}

}  // namespace kovren::com
