#include "platform/com/SafeArray.h"

#include <cassert>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/com/Variant.h"

namespace kovren::com {

namespace {

constexpr uint32_t kMaxLocks = 65535;
// Automation arrays are addressed with 32-bit sizes; larger data is refused.
constexpr uint64_t kMaxBytes = std::numeric_limits<int32_t>::max();

bool IsObjectType(VARTYPE vt) {
  return vt == VT_BSTR || vt == VT_VARIANT || vt == VT_UNKNOWN || vt == VT_DISPATCH;
}

uint32_t ObjectSize(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return sizeof(std::u16string);
    case VT_VARIANT: return sizeof(Variant);
    default: return sizeof(ComPtr<IUnknown>);
  }
}

// Number of elements of bounds, or nullopt when the data would be too large.
std::optional<size_t> ElementCount(const std::vector<SafeArrayBound>& bounds, uint32_t elemSize) {
  uint64_t count = 1;
  for (const SafeArrayBound& b : bounds) {
    if (b.elements != 0 && count > kMaxBytes / b.elements) return std::nullopt;
    count *= b.elements;
  }
  if (count != 0 && elemSize > kMaxBytes / count) return std::nullopt;
  return static_cast<size_t>(count);
}

}  // namespace

SafeArray::SafeArray() noexcept = default;

SafeArray::SafeArray(VARTYPE vt, const std::vector<SafeArrayBound>& bounds) {
  if (!IsObjectType(vt) && ScalarSize(vt) == 0)
    throw std::invalid_argument("SafeArray: unsupported element type " + std::to_string(vt));
  Allocate(vt, IsObjectType(vt) ? ObjectSize(vt) : ScalarSize(vt), bounds);
}

SafeArray::SafeArray(VARTYPE vt, uint32_t elements, int32_t lowerBound)
    : SafeArray(vt, std::vector<SafeArrayBound>{{elements, lowerBound}}) {}

SafeArray SafeArray::WithElementSize(VARTYPE vt, uint32_t elementSize,
                                     const std::vector<SafeArrayBound>& bounds) {
  if (ScalarSize(vt) == 0)
    throw std::invalid_argument("SafeArray: records need a scalar type tag, not " +
                                std::to_string(vt));
  if (elementSize == 0) throw std::invalid_argument("SafeArray: record size 0");
  SafeArray a;
  a.Allocate(vt, elementSize, bounds);
  return a;
}

void SafeArray::Allocate(VARTYPE vt, uint32_t elementSize,
                         const std::vector<SafeArrayBound>& bounds) {
  if (bounds.empty()) throw std::invalid_argument("SafeArray: no dimension");
  std::optional<size_t> count = ElementCount(bounds, elementSize);
  if (!count) throw std::bad_alloc();
  vt_ = vt;
  elemSize_ = elementSize;
  bounds_ = bounds;
  ResizeStorage(*count);
}

SafeArray::SafeArray(const SafeArray& other)
    : vt_(other.vt_),
      elemSize_(other.elemSize_),
      count_(other.count_),
      bounds_(other.bounds_),
      pod_(other.pod_),
      bstrs_(other.bstrs_),
      variants_(other.variants_),
      unknowns_(other.unknowns_) {}

SafeArray::SafeArray(SafeArray&& other) noexcept
    : vt_(std::exchange(other.vt_, VT_EMPTY)),
      elemSize_(std::exchange(other.elemSize_, 0)),
      locks_(std::exchange(other.locks_, 0)),
      count_(std::exchange(other.count_, 0)),
      bounds_(std::move(other.bounds_)),
      pod_(std::move(other.pod_)),
      bstrs_(std::move(other.bstrs_)),
      variants_(std::move(other.variants_)),
      unknowns_(std::move(other.unknowns_)) {
  other.ReleaseAll();
}

SafeArray& SafeArray::operator=(const SafeArray& other) {
  if (this != &other) *this = SafeArray(other);
  return *this;
}

SafeArray& SafeArray::operator=(SafeArray&& other) noexcept {
  if (this == &other) return *this;
  assert(locks_ == 0 && "assignment to a locked SafeArray");
  vt_ = std::exchange(other.vt_, VT_EMPTY);
  elemSize_ = std::exchange(other.elemSize_, 0);
  locks_ = std::exchange(other.locks_, 0);
  count_ = std::exchange(other.count_, 0);
  bounds_ = std::move(other.bounds_);
  pod_ = std::move(other.pod_);
  bstrs_ = std::move(other.bstrs_);
  variants_ = std::move(other.variants_);
  unknowns_ = std::move(other.unknowns_);
  other.ReleaseAll();
  return *this;
}

SafeArray::~SafeArray() { assert(locks_ == 0 && "a SafeArray destroyed while locked"); }

void SafeArray::ResizeStorage(size_t count) {
  switch (vt_) {
    case VT_BSTR: bstrs_.resize(count); break;
    case VT_VARIANT: variants_.resize(count); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: unknowns_.resize(count); break;
    default: pod_.resize(count * elemSize_); break;
  }
  count_ = count;
}

void SafeArray::ReleaseAll() noexcept {
  vt_ = VT_EMPTY;
  elemSize_ = 0;
  count_ = 0;
  bounds_.clear();
  pod_.clear();
  bstrs_.clear();
  variants_.clear();
  unknowns_.clear();
}

HRESULT SafeArray::GetLBound(uint32_t dim, int32_t& out) const {
  if (isNone()) return E_INVALIDARG;
  if (dim < 1 || dim > bounds_.size()) return DISP_E_BADINDEX;
  out = bounds_[dim - 1].lowerBound;
  return S_OK;
}

HRESULT SafeArray::GetUBound(uint32_t dim, int32_t& out) const {
  if (isNone()) return E_INVALIDARG;
  if (dim < 1 || dim > bounds_.size()) return DISP_E_BADINDEX;
  const SafeArrayBound& b = bounds_[dim - 1];
  out = static_cast<int32_t>(static_cast<int64_t>(b.lowerBound) + b.elements - 1);
  return S_OK;
}

HRESULT SafeArray::Lock() {
  if (isNone()) return E_INVALIDARG;
  if (locks_ >= kMaxLocks) return E_UNEXPECTED;
  ++locks_;
  return S_OK;
}

HRESULT SafeArray::Unlock() {
  if (isNone()) return E_INVALIDARG;
  if (locks_ == 0) return E_UNEXPECTED;
  --locks_;
  return S_OK;
}

HRESULT SafeArray::AccessData(void** data) {
  if (!data || isNone()) return E_INVALIDARG;
  HRESULT hr = Lock();
  if (FAILED(hr)) return hr;
  switch (vt_) {
    case VT_BSTR: *data = bstrs_.data(); break;
    case VT_VARIANT: *data = variants_.data(); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: *data = unknowns_.data(); break;
    default: *data = pod_.data(); break;
  }
  return S_OK;
}

HRESULT SafeArray::Offset(std::span<const int32_t> indices, size_t& pos) const {
  if (isNone() || indices.size() != bounds_.size()) return E_INVALIDARG;
  size_t offset = 0;
  size_t stride = 1;
  for (size_t k = 0; k < bounds_.size(); ++k) {
    // 64-bit difference: no wrap for any pair of 32-bit index and bound.
    int64_t rel = static_cast<int64_t>(indices[k]) - bounds_[k].lowerBound;
    if (rel < 0 || rel >= bounds_[k].elements) return DISP_E_BADINDEX;
    offset += static_cast<size_t>(rel) * stride;
    stride *= bounds_[k].elements;
  }
  pos = offset;
  return S_OK;
}

HRESULT SafeArray::GetElement(std::span<const int32_t> indices, void* raw) const {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (IsObjectType(vt_)) return DISP_E_TYPEMISMATCH;
  if (!raw) return E_INVALIDARG;
  std::memcpy(raw, pod_.data() + pos * elemSize_, elemSize_);
  return S_OK;
}

HRESULT SafeArray::PutElement(std::span<const int32_t> indices, const void* raw) {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (IsObjectType(vt_)) return DISP_E_TYPEMISMATCH;
  if (!raw) return E_INVALIDARG;
  std::memcpy(pod_.data() + pos * elemSize_, raw, elemSize_);
  return S_OK;
}

HRESULT SafeArray::GetElement(std::span<const int32_t> indices, std::u16string& out) const {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (vt_ != VT_BSTR) return DISP_E_TYPEMISMATCH;
  out = bstrs_[pos];
  return S_OK;
}

HRESULT SafeArray::PutElement(std::span<const int32_t> indices, std::u16string_view value) {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (vt_ != VT_BSTR) return DISP_E_TYPEMISMATCH;
  bstrs_[pos] = value;
  return S_OK;
}

HRESULT SafeArray::GetElement(std::span<const int32_t> indices, Variant& out) const {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (vt_ != VT_VARIANT) return DISP_E_TYPEMISMATCH;
  return out.Copy(variants_[pos]);
}

HRESULT SafeArray::PutElement(std::span<const int32_t> indices, const Variant& value) {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (vt_ != VT_VARIANT) return DISP_E_TYPEMISMATCH;
  return variants_[pos].Copy(value);
}

HRESULT SafeArray::GetElement(std::span<const int32_t> indices, ComPtr<IUnknown>& out) const {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (vt_ != VT_UNKNOWN && vt_ != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  out = unknowns_[pos];
  return S_OK;
}

HRESULT SafeArray::PutElement(std::span<const int32_t> indices, const ComPtr<IUnknown>& value) {
  size_t pos = 0;
  if (HRESULT hr = Offset(indices, pos); FAILED(hr)) return hr;
  if (vt_ != VT_UNKNOWN && vt_ != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  unknowns_[pos] = value;
  return S_OK;
}

HRESULT SafeArray::Redim(SafeArrayBound last) {
  if (isNone()) return E_INVALIDARG;
  if (locks_ > 0) return DISP_E_ARRAYISLOCKED;
  std::vector<SafeArrayBound> bounds = bounds_;
  bounds.back() = last;
  std::optional<size_t> count = ElementCount(bounds, elemSize_);
  if (!count) return E_OUTOFMEMORY;
  try {
    // The last dimension varies slowest: its elements are whole blocks at
    // the end of the data, so growing or shrinking keeps the others in place.
    ResizeStorage(*count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  bounds_ = std::move(bounds);
  return S_OK;
}

HRESULT SafeArray::Destroy() {
  if (locks_ > 0) return DISP_E_ARRAYISLOCKED;
  ReleaseAll();
  return S_OK;
}

}  // namespace kovren::com
