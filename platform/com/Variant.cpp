#include "platform/com/Variant.h"

#include <cassert>
#include <utility>

#include "platform/util/Text.h"

namespace kovren::com {

Variant::Variant(const Variant& other)
    : vt_(other.vt_),
      bits_(other.bits_),
      ref_(other.ref_),
      bstr_(other.bstr_),
      unk_(other.unk_),
      array_(other.array_ ? std::make_unique<SafeArray>(*other.array_) : nullptr) {}

Variant::Variant(Variant&& other) noexcept
    : vt_(std::exchange(other.vt_, VT_EMPTY)),
      bits_(std::exchange(other.bits_, 0)),
      ref_(std::exchange(other.ref_, nullptr)),
      bstr_(std::exchange(other.bstr_, {})),
      unk_(std::move(other.unk_)),
      array_(std::move(other.array_)) {}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) *this = Variant(other);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this == &other) return *this;
  assert((!array_ || array_->lockCount() == 0) && "assignment to a Variant with a locked array");
  vt_ = std::exchange(other.vt_, VT_EMPTY);
  bits_ = std::exchange(other.bits_, 0);
  ref_ = std::exchange(other.ref_, nullptr);
  bstr_ = std::exchange(other.bstr_, {});
  unk_ = std::move(other.unk_);
  array_ = std::move(other.array_);
  return *this;
}

Variant::~Variant() = default;

Variant Variant::Null() {
  Variant v;
  v.vt_ = VT_NULL;
  return v;
}

Variant Variant::Bstr(std::u16string text) {
  Variant v;
  v.vt_ = VT_BSTR;
  v.bstr_ = std::move(text);
  return v;
}

Variant Variant::Text(std::string_view text) { return Bstr(util::AnsiToUtf16(text)); }

Variant Variant::Unknown(ComPtr<IUnknown> p) {
  Variant v;
  v.vt_ = VT_UNKNOWN;
  v.unk_ = std::move(p);
  return v;
}

Variant Variant::Dispatch(ComPtr<IUnknown> p) {
  Variant v = Unknown(std::move(p));
  v.vt_ = VT_DISPATCH;
  return v;
}

Variant Variant::Array(SafeArray array) {
  Variant v;
  v.vt_ = VT_ARRAY | array.vt();
  v.array_ = std::make_unique<SafeArray>(std::move(array));
  return v;
}

Variant Variant::ByRef(Variant* target) {
  Variant v;
  v.vt_ = VT_BYREF | VT_VARIANT;
  v.ref_ = target;
  return v;
}

Variant Variant::ByRef(std::u16string* target) {
  Variant v;
  v.vt_ = VT_BYREF | VT_BSTR;
  v.ref_ = target;
  return v;
}

Variant Variant::ByRef(SafeArray* target) {
  Variant v;
  v.vt_ = VT_BYREF | VT_ARRAY | (target ? target->vt() : VT_EMPTY);
  v.ref_ = target;
  return v;
}

HRESULT Variant::Clear() {
  if (array_ && array_->lockCount() > 0) return DISP_E_ARRAYISLOCKED;
  *this = Variant();
  return S_OK;
}

HRESULT Variant::Copy(const Variant& src) {
  if (this == &src) return S_OK;
  // Copy first: src may live inside the value being cleared.
  Variant copy(src);
  if (HRESULT hr = Clear(); FAILED(hr)) return hr;
  *this = std::move(copy);
  return S_OK;
}

HRESULT Variant::CopyInd(const Variant& src) {
  if (!(src.vt_ & VT_BYREF)) return Copy(src);
  if (!src.ref_) return E_INVALIDARG;
  VARTYPE base = src.vt_ & ~VT_BYREF;
  Variant value;
  if (base == VT_VARIANT) {
    value = *static_cast<const Variant*>(src.ref_);
  } else if (base == VT_BSTR) {
    value = Bstr(*static_cast<const std::u16string*>(src.ref_));
  } else if (base & VT_ARRAY) {
    value = Array(*static_cast<const SafeArray*>(src.ref_));
  } else if (uint32_t size = ScalarSize(base); size != 0) {
    value.vt_ = base;
    std::memcpy(&value.bits_, src.ref_, size);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  if (HRESULT hr = Clear(); FAILED(hr)) return hr;
  *this = std::move(value);
  return S_OK;
}

HRESULT Variant::ChangeType(VARTYPE vt) {
  Variant converted;
  HRESULT hr = ConvertTo(vt, converted);
  if (FAILED(hr)) return hr;
  if (HRESULT cleared = Clear(); FAILED(cleared)) return cleared;
  *this = std::move(converted);
  return S_OK;
}

std::optional<bool> Variant::GetBool() const {
  std::optional<VARIANT_BOOL> b = Get<VT_BOOL>();
  if (!b) return std::nullopt;
  return *b != VARIANT_FALSE;
}

std::optional<std::string> Variant::text() const {
  if (vt_ != VT_BSTR) return std::nullopt;
  return util::Utf16ToAnsi(bstr_);
}

std::optional<std::string> Variant::AsText() const {
  Variant converted;
  if (FAILED(ConvertTo(VT_BSTR, converted))) return std::nullopt;
  return converted.text();
}

IUnknown* Variant::unknown() const {
  return (vt_ == VT_UNKNOWN || vt_ == VT_DISPATCH) ? unk_.get() : nullptr;
}

Variant* Variant::refVariant() const {
  return vt_ == (VT_BYREF | VT_VARIANT) ? static_cast<Variant*>(ref_) : nullptr;
}

std::u16string* Variant::refBstr() const {
  return vt_ == (VT_BYREF | VT_BSTR) ? static_cast<std::u16string*>(ref_) : nullptr;
}

SafeArray* Variant::refArray() const {
  return (vt_ & (VT_BYREF | VT_ARRAY)) == (VT_BYREF | VT_ARRAY) ? static_cast<SafeArray*>(ref_)
                                                                : nullptr;
}

}  // namespace kovren::com
