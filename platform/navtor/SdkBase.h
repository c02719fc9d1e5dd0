// The NAVTOR SDK's base library: strings, typed values (SDKAny), arrays,
// times and component creation by component id.
//
// Ownership: an SDKString owns its characters; an SDKAny owns the string or
// array it points to and holds a reference to a component it carries; each
// is freed by its Delete/Clear call (or by its handler's destructor).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/navtor/Sdk.h"

namespace sdk {

// ---- strings: a character count and UTF-16 characters -------------------
struct SDKString {
  uint32_t length = 0;
  char16_t* chars = nullptr;  // length characters (plus a terminating 0)
};

// Empties the record without freeing (a fresh record).
SDKResult SDKStringInit(SDKString* s);
// Replaces the content by `length` characters of the program's 8-bit text
// (Windows-1252), converted to UTF-16.
SDKResult SDKStringCreateA(SDKString* s, const char* text, uint32_t length);
// Replaces the content by `length` UTF-16 characters.
SDKResult SDKStringCreateW(SDKString* s, const char16_t* text, uint32_t length);
// Frees the characters; the record is empty afterwards.
SDKResult SDKStringDelete(SDKString* s);

// Owns one SDKString.
class SDKStringHandler {
 public:
  SDKStringHandler() { SDKStringInit(&s_); }
  explicit SDKStringHandler(std::u16string_view text);
  explicit SDKStringHandler(std::string_view ansiText);  // Windows-1252
  ~SDKStringHandler() { SDKStringDelete(&s_); }
  SDKStringHandler(const SDKStringHandler&) = delete;
  SDKStringHandler& operator=(const SDKStringHandler&) = delete;

  SDKString* operator&() { return &s_; }
  const SDKString* Get() const { return &s_; }
  SDKString* Get() { return &s_; }
  std::u16string Text() const;
  std::string Utf8() const;

 private:
  SDKString s_;
};

std::u16string SDKStringText(const SDKString* s);

// ---- arrays ---------------------------------------------------------------
// Elements are of an SDKAny kind: 2 to 9 integers, 10/11 reals.
struct SDKArray {
  uint16_t elementType = 0;
  uint32_t dimensions = 0;
  uint32_t count = 0;        // elements in all
  uint32_t elementSize = 0;  // bytes per element
  void* data = nullptr;      // count * elementSize bytes, zeroed at creation
};

// One-dimensional arrays only (dimensions must be 1, 0x80000008 otherwise);
// element types 2 to 11; at most 1 GiB of elements.
SDKResult SDKArrayCreate(uint16_t elementType, uint32_t dimensions, const uint32_t* sizes,
                         SDKArray** out);
SDKResult SDKArrayDelete(SDKArray* array);

class SDKArrayHandler {
 public:
  SDKArrayHandler() = default;
  ~SDKArrayHandler() { Reset(); }
  SDKArrayHandler(const SDKArrayHandler&) = delete;
  SDKArrayHandler& operator=(const SDKArrayHandler&) = delete;
  SDKArray** operator&() {
    Reset();
    return &a_;
  }
  SDKArray* Get() const { return a_; }
  SDKArray* operator->() const { return a_; }
  void Reset() {
    if (a_) SDKArrayDelete(a_);
    a_ = nullptr;
  }

 private:
  SDKArray* a_ = nullptr;
};

// ---- typed values -----------------------------------------------------------
enum SDKAnyType : uint16_t {
  SDK_ANY_EMPTY = 0,
  SDK_ANY_NULL = 1,
  SDK_ANY_UINT8 = 2,
  SDK_ANY_UINT16 = 3,
  SDK_ANY_UINT32 = 4,
  SDK_ANY_UINT64 = 5,
  SDK_ANY_INT8 = 6,
  SDK_ANY_INT16 = 7,
  SDK_ANY_INT32 = 8,
  SDK_ANY_INT64 = 9,
  SDK_ANY_FLOAT = 10,
  SDK_ANY_DOUBLE = 11,
  SDK_ANY_BYTE = 12,  // an 8-bit value, signed
  SDK_ANY_TIME = 13,  // SDKTime
  SDK_ANY_STRING = 14,
  SDK_ANY_ARRAY = 16,
  SDK_ANY_COMPONENT = 17,
  SDK_ANY_VALUE64 = 19,
};

struct SDKAny {
  uint16_t type = SDK_ANY_EMPTY;
  union {
    uint64_t u64;
    int64_t i64;
    double f64;
    float f32;
    SDKString* str;
    SDKArray* array;
    ISDKComponent* component;
  } value{0};
};

SDKResult SDKAnyInit(SDKAny* a);
// Makes `a` a string value holding an empty string, to be filled with
// SDKStringCreateA/W through a->value.str. What `a` held is cleared first.
SDKResult SDKAnyInitString(SDKAny* a);
// Frees what the value owns; the value is empty afterwards.
SDKResult SDKAnyClear(SDKAny* a);
// A deep copy into dst (cleared first).
SDKResult SDKAnyDuplicate(SDKAny* dst, const SDKAny* src);
// Converts src to `type` into dst (dst may be src). Numbers convert between
// all numeric kinds when the value fits (0x80000022 otherwise); strings
// convert to numbers when the whole text is a number and from numbers to
// their decimal text; anything converts to kind 0 or 1. Others: 0x80000019.
SDKResult SDKAnyChangeType(SDKAny* dst, const SDKAny* src, uint16_t type);

// Owns one SDKAny.
class SDKAnyHandler {
 public:
  SDKAnyHandler() = default;
  ~SDKAnyHandler() { SDKAnyClear(&a_); }
  SDKAnyHandler(const SDKAnyHandler& o) { SDKAnyDuplicate(&a_, &o.a_); }
  SDKAnyHandler& operator=(const SDKAnyHandler& o) {
    if (this != &o) SDKAnyDuplicate(&a_, &o.a_);
    return *this;
  }
  SDKAny* operator&() { return &a_; }
  SDKAny* Get() { return &a_; }
  const SDKAny* Get() const { return &a_; }
  uint16_t Type() const { return a_.type; }

  void SetInt64(int64_t v);
  void SetUInt32(uint32_t v);
  void SetDouble(double v);
  void SetString(std::u16string_view text);
  void SetTime(int64_t sdkTime);
  // The string of a kind-14 value (empty for other kinds or a null string).
  std::u16string String() const;
  bool IsString() const { return a_.type == SDK_ANY_STRING && a_.value.str; }

 private:
  SDKAny a_;
};

// ---- times ----------------------------------------------------------------
// An SDK time is a signed 64-bit count of seconds since 1970-01-01 00:00:00
// UTC (proleptic Gregorian), carried in an SDKAny of kind 13.
struct SDKTimeStruct {
  uint16_t year = 0;
  uint8_t month = 0;  // 1..12
  uint8_t day = 0;    // 1..31
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
};

// 0 and the broken-down time for a kind-13 value of the years 1 to 9999;
// 0x80000019 for another kind, 0x80000022 for a year outside that range.
SDKResult SDKTimeToSDKTimeStruct(const SDKAny* value, SDKTimeStruct* out);
// The SDK time of a broken-down time; 0x80000004 for fields out of range.
SDKResult SDKTimeFromSDKTimeStruct(const SDKTimeStruct* in, int64_t* out);

// ---- components by id -------------------------------------------------------
using SDKComponentFactory = std::function<SDKResult(ISDKComponent** out)>;

// Creates the component registered under `componentId` ("SENCBuilderCID",
// "SencGdbWorkspaceFactoryCID", ...); `outer` must be null (0x80000008
// otherwise). 0x80000017 for an id nobody registered; *out gets the first
// reference.
SDKResult SDKCreateComponentInstance(void* outer, const char* componentId, ISDKComponent** out);
// Registers (or replaces, with an empty factory removes) the factory of a
// component id; returns the factory it replaced. The SDK's own components
// are registered before the first creation.
SDKComponentFactory SDKRegisterComponent(const std::string& componentId,
                                         SDKComponentFactory factory);

// Creates a component and asks it for interface I; the created reference is
// released in every case. Returns the creation's failure or QueryInterface's
// result.
template <class I>
SDKResult SDKCreateInstance(const char* componentId, SDKRefPtr<I>& out) {
  out.Reset();
  SDKRefPtr<ISDKComponent> created;
  SDKResult r = SDKCreateComponentInstance(nullptr, componentId, created.Put());
  if (SDKFailed(r)) return r;
  if (!created) return SDK_E_CANNOT;
  return SDKQuery(created.Get(), out);
}

}  // namespace sdk
