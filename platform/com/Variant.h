// Automation values (VARIANT): a type code and a value of that type.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/com/IUnknown.h"
#include "platform/com/SafeArray.h"
#include "platform/com/VarType.h"

namespace kovren::com {

// Holds one of:
// - VT_EMPTY (the default) or VT_NULL;
// - a scalar of VarType.h (VT_I1 ... VT_UINT, VT_R4, VT_R8, VT_DATE,
//   VT_BOOL with VARIANT_TRUE = -1, VT_ERROR with an HRESULT);
// - VT_BSTR: UTF-16 text, made from and read as the program's Windows-1252
//   text where wanted;
// - VT_UNKNOWN / VT_DISPATCH: one reference on an interface;
// - VT_ARRAY | t: a SafeArray whose element type is t;
// - VT_BYREF | t: a pointer the Variant does not own, to a value of type t
//   (a scalar, std::u16string for VT_BSTR, Variant for VT_VARIANT, SafeArray
//   for VT_ARRAY | t); the pointed value must outlive the Variant's use.
//
// Values: copying is VariantCopy (strings and arrays are copied deeply,
// interfaces AddRef'd, by-reference pointers copied as pointers); moving
// leaves the source VT_EMPTY. Assignment and destruction release the old
// value; a Variant holding a locked array must be unlocked first.
// Not thread safe: one thread at a time per Variant.
class Variant {
 public:
  Variant() noexcept = default;
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  // Makers: Variant::Of<VT_I4>(5), Variant::Of<VT_R8>(2.5) ...
  template <VARTYPE VT>
  static Variant Of(VtType<VT> value) {
    Variant v;
    v.vt_ = VT;
    std::memcpy(&v.bits_, &value, sizeof value);
    return v;
  }
  static Variant Bool(bool value) { return Of<VT_BOOL>(value ? VARIANT_TRUE : VARIANT_FALSE); }
  static Variant Null();
  static Variant Error(HRESULT code) { return Of<VT_ERROR>(code); }
  static Variant Bstr(std::u16string text);
  // Windows-1252 text, stored as UTF-16.
  static Variant Text(std::string_view text);
  static Variant Unknown(ComPtr<IUnknown> p);
  static Variant Dispatch(ComPtr<IUnknown> p);
  // VT_ARRAY | array.vt(), owning the array (VT_ARRAY alone for no array).
  static Variant Array(SafeArray array);
  static Variant ByRef(Variant* target);
  static Variant ByRef(std::u16string* target);
  static Variant ByRef(SafeArray* target);
  template <VARTYPE VT>
  static Variant ByRef(VtType<VT>* target) {
    Variant v;
    v.vt_ = VT_BYREF | VT;
    v.ref_ = target;
    return v;
  }

  VARTYPE vt() const { return vt_; }
  bool isEmpty() const { return vt_ == VT_EMPTY; }

  // VariantClear: releases the value and becomes VT_EMPTY; when the value is
  // a locked array, DISP_E_ARRAYISLOCKED and nothing changes.
  HRESULT Clear();
  // VariantCopy: Clear (whose failure is returned), then a copy of src.
  HRESULT Copy(const Variant& src);
  // VariantCopyInd: as Copy, with a by-reference src replaced by the value it
  // points to. E_INVALIDARG for a null pointer.
  HRESULT CopyInd(const Variant& src);

  // VariantChangeType: the value converted to type vt (a by-reference value
  // is converted from what it points to). On failure `out` is unchanged.
  // Conversions among EMPTY, the integer types, R4, R8, DATE, BOOL and BSTR:
  // - real to integer rounds half to even (2.5 -> 2, 3.5 -> 4); a result
  //   outside the target type gives DISP_E_OVERFLOW, as does a real outside
  //   R4 or a date outside the years 100 to 9999; BOOL to an integer type is
  //   -1 or 0 cast to it (VARIANT_TRUE to VT_UI1 is 255);
  // - anything non-zero is VARIANT_TRUE;
  // - BSTR to a number: optional blanks, sign, digits with "." as decimal
  //   point and an optional exponent, whatever the process locale;
  //   DISP_E_TYPEMISMATCH for anything else; BSTR to BOOL also takes "True"
  //   and "False" in any case;
  // - to BSTR: integers in decimal, R8 with up to 15 and R4 with up to 7
  //   significant digits, no trailing zeros, exponent form "1E+20" for large
  //   and small magnitudes as printf's %G; BOOL as "True" / "False"; DATE as
  //   "M/D/YYYY h:mm:ss AM" (date alone at midnight, time alone on day 0;
  //   rounded to the second, a half second down; DISP_E_OVERFLOW for a
  //   DATE outside the years 100 to 9999 or NaN);
  // - BSTR to DATE takes that form and "YYYY-MM-DD[ hh:mm[:ss]]";
  // - EMPTY is 0, "" or VARIANT_FALSE; anything to VT_EMPTY clears;
  //   VT_DISPATCH to VT_UNKNOWN keeps the interface. Other pairs (NULL,
  //   ERROR, interfaces, arrays to anything else) give DISP_E_TYPEMISMATCH.
  HRESULT ConvertTo(VARTYPE vt, Variant& out) const;
  // The same in place; unchanged on failure.
  HRESULT ChangeType(VARTYPE vt);

  // The value when the type is exactly VT (no conversion), else nullopt.
  template <VARTYPE VT>
  std::optional<VtType<VT>> Get() const {
    if (vt_ != VT) return std::nullopt;
    VtType<VT> value;
    std::memcpy(&value, &bits_, sizeof value);
    return value;
  }
  // The value converted as ConvertTo does, nullopt when that fails.
  template <VARTYPE VT>
  std::optional<VtType<VT>> As() const {
    Variant converted;
    if (FAILED(ConvertTo(VT, converted))) return std::nullopt;
    return converted.Get<VT>();
  }
  // VT_BOOL as bool.
  std::optional<bool> GetBool() const;
  // VT_BSTR: the text, else null / nullopt.
  const std::u16string* bstr() const { return vt_ == VT_BSTR ? &bstr_ : nullptr; }
  std::optional<std::string> text() const;
  // Any value converted to BSTR, as Windows-1252 text.
  std::optional<std::string> AsText() const;
  // VT_UNKNOWN or VT_DISPATCH: the interface (borrowed), else null.
  IUnknown* unknown() const;
  // VT_ARRAY | t: the array, else null.
  SafeArray* array() { return array_.get(); }
  const SafeArray* array() const { return array_.get(); }

  // By-reference targets, null unless the type is VT_BYREF with that base.
  Variant* refVariant() const;
  std::u16string* refBstr() const;
  SafeArray* refArray() const;
  template <VARTYPE VT>
  VtType<VT>* ref() const {
    return vt_ == (VT_BYREF | VT) ? static_cast<VtType<VT>*>(ref_) : nullptr;
  }

 private:
  VARTYPE vt_ = VT_EMPTY;
  uint64_t bits_ = 0;      // scalar value, bytes as its C++ type holds them
  void* ref_ = nullptr;    // VT_BYREF target, not owned
  std::u16string bstr_;    // VT_BSTR
  ComPtr<IUnknown> unk_;   // VT_UNKNOWN, VT_DISPATCH
  std::unique_ptr<SafeArray> array_;  // VT_ARRAY
};

}  // namespace kovren::com
