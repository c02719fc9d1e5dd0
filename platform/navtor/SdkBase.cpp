#include <cstring>
#include <vector>
#include "platform/navtor/SdkBase.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <new>

#include "platform/navtor/Components_p.h"
#include "platform/util/Text.h"

namespace sdk {

// ---- strings ----------------------------------------------------------------

SDKResult SDKStringInit(SDKString* s) {
  if (!s) return SDK_E_POINTER;
  s->length = 0;
  s->chars = nullptr;
  return SDK_OK;
}

SDKResult SDKStringCreateW(SDKString* s, const char16_t* text, uint32_t length) {
  if (!s || (!text && length)) return SDK_E_POINTER;
  auto* chars = static_cast<char16_t*>(std::malloc((size_t(length) + 1) * sizeof(char16_t)));
  if (!chars) return SDK_E_MEMORY;
  if (length) std::memcpy(chars, text, length * sizeof(char16_t));
  chars[length] = 0;
  std::free(s->chars);
  s->chars = chars;
  s->length = length;
  return SDK_OK;
}

SDKResult SDKStringCreateA(SDKString* s, const char* text, uint32_t length) {
  if (!s || (!text && length)) return SDK_E_POINTER;
  std::u16string w = kovren::util::AnsiToUtf16(std::string_view(text ? text : "", length));
  return SDKStringCreateW(s, w.data(), static_cast<uint32_t>(w.size()));
}

SDKResult SDKStringDelete(SDKString* s) {
  if (!s) return SDK_E_POINTER;
  std::free(s->chars);
  s->chars = nullptr;
  s->length = 0;
  return SDK_OK;
}

std::u16string SDKStringText(const SDKString* s) {
  if (!s || !s->chars) return {};
  return std::u16string(s->chars, s->length);
}

SDKStringHandler::SDKStringHandler(std::u16string_view text) {
  SDKStringInit(&s_);
  SDKStringCreateW(&s_, text.data(), static_cast<uint32_t>(text.size()));
}

SDKStringHandler::SDKStringHandler(std::string_view ansiText) {
  SDKStringInit(&s_);
  SDKStringCreateA(&s_, ansiText.data(), static_cast<uint32_t>(ansiText.size()));
}

std::u16string SDKStringHandler::Text() const { return SDKStringText(&s_); }
std::string SDKStringHandler::Utf8() const { return kovren::util::Utf16ToUtf8(Text()); }

// ---- arrays -----------------------------------------------------------------

namespace {
uint32_t ElementSize(uint16_t type) {
  switch (type) {
    case SDK_ANY_UINT8: case SDK_ANY_INT8: case SDK_ANY_BYTE: return 1;
    case SDK_ANY_UINT16: case SDK_ANY_INT16: return 2;
    case SDK_ANY_UINT32: case SDK_ANY_INT32: case SDK_ANY_FLOAT: return 4;
    case SDK_ANY_UINT64: case SDK_ANY_INT64: case SDK_ANY_DOUBLE: case SDK_ANY_TIME:
    case SDK_ANY_VALUE64: return 8;
    default: return 0;
  }
}
}  // namespace

namespace {

// Large arrays (a frame's pixels) are made and freed once or twice a frame:
// up to two freed blocks of 1 MiB or more are kept for the next array of
// their size, so a frame does not fault in fresh pages for each of them.
class LargeBlocks {
 public:
  static constexpr size_t kMinimum = size_t(1) << 20;
  void* Take(size_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->second == bytes) {
        void* p = it->first;
        kept_.erase(it);
        return p;
      }
    return nullptr;
  }
  // False when the block is not kept (the caller frees it).
  bool Keep(void* p, size_t bytes) {
    if (bytes < kMinimum) return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (kept_.size() >= 2) {
      std::free(kept_.front().first);
      kept_.erase(kept_.begin());
    }
    kept_.emplace_back(p, bytes);
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<void*, size_t>> kept_;
};

LargeBlocks& Blocks() {
  static LargeBlocks* blocks = new LargeBlocks;  // kept to the end of the process
  return *blocks;
}

}  // namespace

SDKResult SDKArrayCreate(uint16_t elementType, uint32_t dimensions, const uint32_t* sizes,
                         SDKArray** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  if (!sizes) return SDK_E_POINTER;
  if (dimensions != 1) return SDK_E_NOT_SUPPORTED;
  uint32_t size = ElementSize(elementType);
  if (size == 0) return SDK_E_TYPE;
  if (uint64_t(sizes[0]) * size > (uint64_t(1) << 30)) return SDK_E_MEMORY;
  auto* a = new (std::nothrow) SDKArray;
  if (!a) return SDK_E_MEMORY;
  a->elementType = elementType;
  a->dimensions = 1;
  a->count = sizes[0];
  a->elementSize = size;
  const size_t bytes = std::max<size_t>(1, size_t(sizes[0]) * size);
  if (bytes >= LargeBlocks::kMinimum && (a->data = Blocks().Take(bytes)))
    std::memset(a->data, 0, bytes);
  else
    a->data = std::calloc(bytes, 1);
  if (!a->data) {
    delete a;
    return SDK_E_MEMORY;
  }
  *out = a;
  return SDK_OK;
}

SDKResult SDKArrayDelete(SDKArray* array) {
  if (!array) return SDK_E_POINTER;
  const size_t bytes = std::max<size_t>(1, size_t(array->count) * array->elementSize);
  if (!array->data || !Blocks().Keep(array->data, bytes)) std::free(array->data);
  delete array;
  return SDK_OK;
}

// ---- typed values -----------------------------------------------------------

SDKResult SDKAnyInit(SDKAny* a) {
  if (!a) return SDK_E_POINTER;
  a->type = SDK_ANY_EMPTY;
  a->value.u64 = 0;
  return SDK_OK;
}

SDKResult SDKAnyClear(SDKAny* a) {
  if (!a) return SDK_E_POINTER;
  switch (a->type) {
    case SDK_ANY_STRING:
      if (a->value.str) {
        SDKStringDelete(a->value.str);
        delete a->value.str;
      }
      break;
    case SDK_ANY_ARRAY:
      if (a->value.array) SDKArrayDelete(a->value.array);
      break;
    case SDK_ANY_COMPONENT:
      if (a->value.component) a->value.component->Release();
      break;
    default:
      break;
  }
  return SDKAnyInit(a);
}

SDKResult SDKAnyInitString(SDKAny* a) {
  if (!a) return SDK_E_POINTER;
  SDKAnyClear(a);
  auto* s = new (std::nothrow) SDKString;
  if (!s) return SDK_E_MEMORY;
  a->type = SDK_ANY_STRING;
  a->value.str = s;
  return SDK_OK;
}

SDKResult SDKAnyDuplicate(SDKAny* dst, const SDKAny* src) {
  if (!dst || !src) return SDK_E_POINTER;
  if (dst == src) return SDK_OK;
  SDKAnyClear(dst);
  switch (src->type) {
    case SDK_ANY_STRING: {
      if (!src->value.str) {
        dst->type = SDK_ANY_STRING;
        dst->value.str = nullptr;
        return SDK_OK;
      }
      SDKResult r = SDKAnyInitString(dst);
      if (SDKFailed(r)) return r;
      return SDKStringCreateW(dst->value.str, src->value.str->chars, src->value.str->length);
    }
    case SDK_ANY_ARRAY: {
      dst->type = SDK_ANY_ARRAY;
      dst->value.array = nullptr;
      const SDKArray* s = src->value.array;
      if (!s) return SDK_OK;
      SDKArray* copy = nullptr;
      SDKResult r = SDKArrayCreate(s->elementType, 1, &s->count, &copy);
      if (SDKFailed(r)) return r;
      std::memcpy(copy->data, s->data, size_t(s->count) * s->elementSize);
      dst->value.array = copy;
      return SDK_OK;
    }
    case SDK_ANY_COMPONENT:
      if (src->value.component) src->value.component->AddRef();
      [[fallthrough]];
    default:
      dst->type = src->type;
      dst->value = src->value;
      return SDK_OK;
  }
}

namespace {

bool IsSigned(uint16_t t) {
  return t == SDK_ANY_INT8 || t == SDK_ANY_INT16 || t == SDK_ANY_INT32 || t == SDK_ANY_INT64 ||
         t == SDK_ANY_BYTE || t == SDK_ANY_TIME;
}
bool IsUnsigned(uint16_t t) {
  return t == SDK_ANY_UINT8 || t == SDK_ANY_UINT16 || t == SDK_ANY_UINT32 ||
         t == SDK_ANY_UINT64 || t == SDK_ANY_VALUE64;
}
bool IsReal(uint16_t t) { return t == SDK_ANY_FLOAT || t == SDK_ANY_DOUBLE; }

// A number read out of a value: integers exactly, reals as double.
struct Number {
  enum { kSigned, kUnsigned, kReal } kind;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

std::optional<Number> ReadNumber(const SDKAny& a) {
  Number n{};
  switch (a.type) {
    case SDK_ANY_UINT8: n = {Number::kUnsigned, 0, a.value.u64 & 0xFF}; break;
    case SDK_ANY_UINT16: n = {Number::kUnsigned, 0, a.value.u64 & 0xFFFF}; break;
    case SDK_ANY_UINT32: n = {Number::kUnsigned, 0, a.value.u64 & 0xFFFFFFFF}; break;
    case SDK_ANY_UINT64: case SDK_ANY_VALUE64: n = {Number::kUnsigned, 0, a.value.u64}; break;
    case SDK_ANY_INT8: case SDK_ANY_BYTE:
      n = {Number::kSigned, static_cast<int8_t>(a.value.u64 & 0xFF)}; break;
    case SDK_ANY_INT16: n = {Number::kSigned, static_cast<int16_t>(a.value.u64 & 0xFFFF)}; break;
    case SDK_ANY_INT32:
      n = {Number::kSigned, static_cast<int32_t>(a.value.u64 & 0xFFFFFFFF)}; break;
    case SDK_ANY_INT64: case SDK_ANY_TIME: n = {Number::kSigned, a.value.i64}; break;
    case SDK_ANY_FLOAT: n.kind = Number::kReal; n.d = a.value.f32; break;
    case SDK_ANY_DOUBLE: n.kind = Number::kReal; n.d = a.value.f64; break;
    case SDK_ANY_STRING: {
      if (!a.value.str) return std::nullopt;
      std::string text = kovren::util::Utf16ToUtf8(SDKStringText(a.value.str));
      const char* b = text.data();
      const char* e = b + text.size();
      if (b == e) return std::nullopt;
      if (*b != '-' && std::from_chars(b, e, n.u).ptr == e) {
        n.kind = Number::kUnsigned;
        return n;
      }
      if (std::from_chars(b, e, n.i).ptr == e) {
        n.kind = Number::kSigned;
        return n;
      }
      auto d = kovren::util::ParseDouble(text);
      if (!d) return std::nullopt;
      n.kind = Number::kReal;
      n.d = *d;
      return n;
    }
    default: return std::nullopt;
  }
  return n;
}

// Writes n into a value of integer kind `type` with limits [lo, hi].
SDKResult StoreInteger(const Number& n, int64_t lo, uint64_t hi, bool isSigned, SDKAny& out) {
  if (n.kind == Number::kReal) {
    if (!std::isfinite(n.d)) return static_cast<SDKResult>(0x80000022u);
    double t = std::trunc(n.d);
    if (t < static_cast<double>(lo) || t > static_cast<double>(hi))
      return static_cast<SDKResult>(0x80000022u);
    if (isSigned) out.value.i64 = static_cast<int64_t>(t);
    else out.value.u64 = static_cast<uint64_t>(t);
    return SDK_OK;
  }
  if (n.kind == Number::kSigned) {
    if (n.i < lo || (n.i >= 0 && static_cast<uint64_t>(n.i) > hi))
      return static_cast<SDKResult>(0x80000022u);
    out.value.i64 = n.i;
    return SDK_OK;
  }
  if (n.u > hi) return static_cast<SDKResult>(0x80000022u);
  out.value.u64 = n.u;
  return SDK_OK;
}

}  // namespace

SDKResult SDKAnyChangeType(SDKAny* dst, const SDKAny* src, uint16_t type) {
  if (!dst || !src) return SDK_E_POINTER;
  SDKAny out;
  out.type = type;
  if (type == SDK_ANY_EMPTY || type == SDK_ANY_NULL) {
    out.value.u64 = 0;
  } else if (type == src->type) {
    SDKResult r = SDKAnyDuplicate(&out, src);
    if (SDKFailed(r)) return r;
  } else if (type == SDK_ANY_STRING) {
    auto n = ReadNumber(*src);
    if (!n || src->type == SDK_ANY_STRING) return SDK_E_TYPE;
    std::string text = n->kind == Number::kSigned     ? std::to_string(n->i)
                       : n->kind == Number::kUnsigned ? std::to_string(n->u)
                                                      : kovren::util::Format("%.17g", n->d);
    std::u16string w(text.begin(), text.end());
    SDKAnyInitString(&out);
    SDKStringCreateW(out.value.str, w.data(), static_cast<uint32_t>(w.size()));
  } else if (IsSigned(type) || IsUnsigned(type) || IsReal(type)) {
    auto n = ReadNumber(*src);
    if (!n) return SDK_E_TYPE;
    SDKResult r = SDK_OK;
    switch (type) {
      case SDK_ANY_UINT8: r = StoreInteger(*n, 0, 0xFF, false, out); break;
      case SDK_ANY_UINT16: r = StoreInteger(*n, 0, 0xFFFF, false, out); break;
      case SDK_ANY_UINT32: r = StoreInteger(*n, 0, 0xFFFFFFFF, false, out); break;
      case SDK_ANY_UINT64: case SDK_ANY_VALUE64:
        r = StoreInteger(*n, 0, std::numeric_limits<uint64_t>::max(), false, out); break;
      case SDK_ANY_INT8: case SDK_ANY_BYTE: r = StoreInteger(*n, -128, 127, true, out); break;
      case SDK_ANY_INT16: r = StoreInteger(*n, -32768, 32767, true, out); break;
      case SDK_ANY_INT32: r = StoreInteger(*n, INT32_MIN, INT32_MAX, true, out); break;
      case SDK_ANY_INT64: case SDK_ANY_TIME:
        r = StoreInteger(*n, INT64_MIN, INT64_MAX, true, out); break;
      case SDK_ANY_FLOAT: case SDK_ANY_DOUBLE: {
        double d = n->kind == Number::kReal ? n->d
                   : n->kind == Number::kSigned ? static_cast<double>(n->i)
                                                 : static_cast<double>(n->u);
        if (type == SDK_ANY_FLOAT) out.value.f32 = static_cast<float>(d);
        else out.value.f64 = d;
        break;
      }
    }
    if (SDKFailed(r)) return r;
    // Store narrow integers in their own width so every reader sees the
    // same 8 bytes.
    if (uint32_t size = ElementSize(type); size && size < 8 && !IsReal(type))
      out.value.u64 &= (uint64_t(1) << (size * 8)) - 1;
  } else {
    return SDK_E_TYPE;
  }
  SDKAnyClear(dst);
  *dst = out;
  return SDK_OK;
}

void SDKAnyHandler::SetInt64(int64_t v) {
  SDKAnyClear(&a_);
  a_.type = SDK_ANY_INT64;
  a_.value.i64 = v;
}
void SDKAnyHandler::SetUInt32(uint32_t v) {
  SDKAnyClear(&a_);
  a_.type = SDK_ANY_UINT32;
  a_.value.u64 = v;
}
void SDKAnyHandler::SetDouble(double v) {
  SDKAnyClear(&a_);
  a_.type = SDK_ANY_DOUBLE;
  a_.value.f64 = v;
}
void SDKAnyHandler::SetString(std::u16string_view text) {
  SDKAnyInitString(&a_);
  SDKStringCreateW(a_.value.str, text.data(), static_cast<uint32_t>(text.size()));
}
void SDKAnyHandler::SetTime(int64_t sdkTime) {
  SDKAnyClear(&a_);
  a_.type = SDK_ANY_TIME;
  a_.value.i64 = sdkTime;
}
std::u16string SDKAnyHandler::String() const {
  return a_.type == SDK_ANY_STRING ? SDKStringText(a_.value.str) : std::u16string();
}

// ---- times ------------------------------------------------------------------

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}
}  // namespace

SDKResult SDKTimeToSDKTimeStruct(const SDKAny* value, SDKTimeStruct* out) {
  if (!value || !out) return SDK_E_POINTER;
  if (value->type != SDK_ANY_TIME) return SDK_E_TYPE;
  int64_t t = value->value.i64;
  // Years 1..9999 only; this also keeps the day arithmetic far from overflow.
  constexpr int64_t kMin = -62135596800;  // 0001-01-01
  constexpr int64_t kMax = 253402300799;  // 9999-12-31 23:59:59
  if (t < kMin || t > kMax) return static_cast<SDKResult>(0x80000022u);
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t secs = t - days * 86400;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  out->year = static_cast<uint16_t>(y);
  out->month = static_cast<uint8_t>(m);
  out->day = static_cast<uint8_t>(d);
  out->hour = static_cast<uint8_t>(secs / 3600);
  out->minute = static_cast<uint8_t>(secs / 60 % 60);
  out->second = static_cast<uint8_t>(secs % 60);
  return SDK_OK;
}

SDKResult SDKTimeFromSDKTimeStruct(const SDKTimeStruct* in, int64_t* out) {
  if (!in || !out) return SDK_E_POINTER;
  if (in->year < 1 || in->year > 9999 || in->month < 1 || in->month > 12 || in->day < 1 ||
      in->day > 31 || in->hour > 23 || in->minute > 59 || in->second > 59)
    return SDK_E_ARGUMENT;
  int64_t days = DaysFromCivil(in->year, in->month, in->day);
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  if (m != in->month || d != in->day) return SDK_E_ARGUMENT;  // 31 April
  *out = days * 86400 + in->hour * 3600 + in->minute * 60 + in->second;
  return SDK_OK;
}

// ---- components by id ---------------------------------------------------------

namespace {
struct Registry {
  std::mutex lock;
  std::map<std::string, SDKComponentFactory> factories;
};
Registry& TheRegistry() {
  static Registry* r = [] {
    auto* reg = new Registry;
    for (const auto& [id, factory] : detail::BuiltInComponents()) reg->factories[id] = factory;
    return reg;
  }();
  return *r;
}
}  // namespace

SDKResult SDKCreateComponentInstance(void* outer, const char* componentId, ISDKComponent** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  if (!componentId) return SDK_E_POINTER;
  if (outer) return SDK_E_NOT_SUPPORTED;
  SDKComponentFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.factories.find(componentId);
    if (it == r.factories.end()) return SDK_E_NOT_REGISTERED;
    factory = it->second;
  }
  try {
    return factory(out);
  } catch (...) {
    *out = nullptr;
    return SDK_E_UNKNOWN;
  }
}

SDKComponentFactory SDKRegisterComponent(const std::string& componentId,
                                         SDKComponentFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  SDKComponentFactory old;
  auto it = r.factories.find(componentId);
  if (it != r.factories.end()) old = std::move(it->second);
  if (factory) r.factories[componentId] = std::move(factory);
  else if (it != r.factories.end()) r.factories.erase(it);
  return old;
}

}  // namespace sdk
