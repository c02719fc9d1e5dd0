// Variant type codes (VARTYPE) and the C++ type that holds each scalar type.
// The codes are global like the HRESULT values: they are the numbers the
// chart kernel and the SDK put on the wire.
#pragma once

#include <cstdint>

#include "platform/com/HResult.h"

using VARTYPE = uint16_t;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_DATE = 7;  // days since 30 December 1899 00:00, as a double
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;  // an HRESULT
inline constexpr VARTYPE VT_BOOL = 11;   // VARIANT_BOOL: VARIANT_TRUE or VARIANT_FALSE
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_I1 = 16;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_UI2 = 18;
inline constexpr VARTYPE VT_UI4 = 19;
inline constexpr VARTYPE VT_I8 = 20;
inline constexpr VARTYPE VT_UI8 = 21;
inline constexpr VARTYPE VT_INT = 22;
inline constexpr VARTYPE VT_UINT = 23;
inline constexpr VARTYPE VT_ARRAY = 0x2000;  // flag: a SafeArray of the type in the low bits
inline constexpr VARTYPE VT_BYREF = 0x4000;  // flag: a pointer to a value of the type
inline constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

using DATE = double;

namespace kovren::com {

// VtType<VT>: the C++ type of a scalar variant type.
template <VARTYPE VT> struct VtTraits;
template <> struct VtTraits<VT_I1> { using type = int8_t; };
template <> struct VtTraits<VT_UI1> { using type = uint8_t; };
template <> struct VtTraits<VT_I2> { using type = int16_t; };
template <> struct VtTraits<VT_UI2> { using type = uint16_t; };
template <> struct VtTraits<VT_I4> { using type = int32_t; };
template <> struct VtTraits<VT_UI4> { using type = uint32_t; };
template <> struct VtTraits<VT_I8> { using type = int64_t; };
template <> struct VtTraits<VT_UI8> { using type = uint64_t; };
template <> struct VtTraits<VT_INT> { using type = int32_t; };
template <> struct VtTraits<VT_UINT> { using type = uint32_t; };
template <> struct VtTraits<VT_R4> { using type = float; };
template <> struct VtTraits<VT_R8> { using type = double; };
template <> struct VtTraits<VT_DATE> { using type = DATE; };
template <> struct VtTraits<VT_BOOL> { using type = VARIANT_BOOL; };
template <> struct VtTraits<VT_ERROR> { using type = HRESULT; };
template <VARTYPE VT> using VtType = typename VtTraits<VT>::type;

// Element size in bytes of a scalar type as Windows stores it in arrays and
// records; 0 for any type that is not a plain scalar.
constexpr uint32_t ScalarSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: return 8;
    default: return 0;
  }
}

}  // namespace kovren::com
