// Automation arrays (SAFEARRAY): one to N dimensions of one element type,
// each dimension with its own lower bound and element count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/com/VarType.h"

namespace kovren::com {

class Variant;

// One dimension: element count and lower bound (SAFEARRAYBOUND's order).
struct SafeArrayBound {
  uint32_t elements = 0;
  int32_t lowerBound = 0;
};

// Element types: the scalar types of VarType.h, held as raw values in one
// contiguous buffer; VT_BSTR (std::u16string), VT_VARIANT (Variant) and
// VT_UNKNOWN / VT_DISPATCH (ComPtr<IUnknown>), held as objects.
//
// Dimensions are numbered from 1 as GetLBound/GetUBound count them; bounds
// and indices are given first dimension first, and the first dimension
// varies fastest in memory: with indices {i0, i1} the element sits at
// (i0 - lb0) + (i1 - lb1) * count0, as in a Windows SAFEARRAY.
//
// The chart kernel also passes records of a fixed size (20-byte object
// entries, dataset records) as arrays tagged VT_UI1 or VT_I1: WithElementSize
// makes such an array, whose elements are opaque blocks of that many bytes.
//
// Values: copying copies every element (strings and variants deeply,
// interfaces with AddRef); the copy is unlocked. Moving keeps the buffer.
// The lock count guards pointers from AccessData: Destroy and Redim are
// refused while it is above 0, and an array must not be assigned to or
// destroyed while locked. Not thread safe: one thread at a time.
class SafeArray {
 public:
  // No array at all (a null SAFEARRAY*): no dimensions, no elements. Most
  // operations on it return E_INVALIDARG.
  SafeArray() noexcept;
  // An array of zero / empty elements. Throws std::invalid_argument for an
  // element type not listed above or no dimension, std::bad_alloc when the
  // data would exceed 2^31 - 1 bytes or cannot be allocated.
  SafeArray(VARTYPE vt, const std::vector<SafeArrayBound>& bounds);
  // One dimension.
  SafeArray(VARTYPE vt, uint32_t elements, int32_t lowerBound = 0);
  // An array of opaque fixed-size records tagged with the scalar type vt
  // (usually VT_UI1): elementSize bytes each, at least 1. Throws as above.
  static SafeArray WithElementSize(VARTYPE vt, uint32_t elementSize,
                                   const std::vector<SafeArrayBound>& bounds);

  SafeArray(const SafeArray& other);
  SafeArray(SafeArray&& other) noexcept;
  SafeArray& operator=(const SafeArray& other);
  SafeArray& operator=(SafeArray&& other) noexcept;
  ~SafeArray();

  bool isNone() const { return bounds_.empty(); }
  // Element type (without VT_ARRAY); VT_EMPTY for no array.
  VARTYPE vt() const { return vt_; }
  uint32_t GetDim() const { return static_cast<uint32_t>(bounds_.size()); }
  // Bytes per element: the Windows size of a scalar, the record size, or
  // for object elements the size of the C++ object (the stride of the
  // pointer AccessData gives).
  uint32_t GetElemsize() const { return elemSize_; }
  // Bounds of dimension dim (1..GetDim()); DISP_E_BADINDEX for another dim,
  // E_INVALIDARG for no array. An empty dimension has UBound = LBound - 1.
  HRESULT GetLBound(uint32_t dim, int32_t& out) const;
  HRESULT GetUBound(uint32_t dim, int32_t& out) const;
  const std::vector<SafeArrayBound>& bounds() const { return bounds_; }
  // Total number of elements over all dimensions.
  size_t size() const { return count_; }

  // Lock count: Lock fails with E_UNEXPECTED beyond 65535 nested locks,
  // Unlock with E_UNEXPECTED when the array is not locked.
  HRESULT Lock();
  HRESULT Unlock();
  uint32_t lockCount() const { return locks_; }
  // Locks the array and gives its data: the raw buffer of scalar and record
  // arrays, or the first of the element objects (std::u16string*, Variant*,
  // ComPtr<IUnknown>*). Valid until the matching UnaccessData. E_INVALIDARG
  // for no array or a null out.
  HRESULT AccessData(void** data);
  HRESULT UnaccessData() { return Unlock(); }
  // Read-only view of the raw buffer of a scalar or record array (null for
  // object elements), valid while the array is not changed.
  const void* data() const { return pod_.empty() ? nullptr : pod_.data(); }

  // Element access: one index per dimension, first dimension first.
  // E_INVALIDARG for no array or a wrong number of indices, DISP_E_BADINDEX
  // for an index outside its bounds, DISP_E_TYPEMISMATCH when the value's
  // kind does not match the element type. Works on locked arrays.
  // Scalar and record arrays: copies GetElemsize() bytes to or from `raw`.
  HRESULT GetElement(std::span<const int32_t> indices, void* raw) const;
  HRESULT PutElement(std::span<const int32_t> indices, const void* raw);
  // VT_BSTR arrays.
  HRESULT GetElement(std::span<const int32_t> indices, std::u16string& out) const;
  HRESULT PutElement(std::span<const int32_t> indices, std::u16string_view value);
  HRESULT PutElement(std::span<const int32_t> indices, const char16_t* value) {
    return PutElement(indices, std::u16string_view(value));
  }
  // VT_VARIANT arrays: copies as Variant::Copy does.
  HRESULT GetElement(std::span<const int32_t> indices, Variant& out) const;
  HRESULT PutElement(std::span<const int32_t> indices, const Variant& value);
  // VT_UNKNOWN and VT_DISPATCH arrays.
  HRESULT GetElement(std::span<const int32_t> indices, ComPtr<IUnknown>& out) const;
  HRESULT PutElement(std::span<const int32_t> indices, const ComPtr<IUnknown>& value);

  // Changes the count and lower bound of the last dimension, keeping the
  // elements that stay and adding zero / empty ones. DISP_E_ARRAYISLOCKED
  // while locked, E_INVALIDARG for no array, E_OUTOFMEMORY when too large.
  HRESULT Redim(SafeArrayBound last);
  // Releases every element and becomes no array. DISP_E_ARRAYISLOCKED (and
  // nothing changed) while locked.
  HRESULT Destroy();

 private:
  void Allocate(VARTYPE vt, uint32_t elementSize, const std::vector<SafeArrayBound>& bounds);
  HRESULT Offset(std::span<const int32_t> indices, size_t& pos) const;
  void ResizeStorage(size_t count);
  void ReleaseAll() noexcept;

  VARTYPE vt_ = VT_EMPTY;
  uint32_t elemSize_ = 0;
  uint32_t locks_ = 0;
  size_t count_ = 0;
  std::vector<SafeArrayBound> bounds_;
  // Exactly one of these holds the elements, by element type.
  std::vector<std::byte> pod_;
  std::vector<std::u16string> bstrs_;
  std::vector<Variant> variants_;
  std::vector<ComPtr<IUnknown>> unknowns_;
};

}  // namespace kovren::com
