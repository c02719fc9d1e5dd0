// Keyed VARIANT lists: a view's display parameters, the default set and the
// dataset restrictions handed to database queries. Each value sits under a
// 32-bit key (the chart kernel's parameter number); the list hands itself to
// the kernel as a DISPPARAMS whose keys cover every value.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/DispParams.h"

namespace kovren {

class CMDispParams {
 public:
  CMDispParams() = default;
  CMDispParams(const CMDispParams& other) { CopyDispParams(this, &other); }
  CMDispParams& operator=(const CMDispParams& other) {
    if (this != &other) CopyDispParams(this, &other);
    return *this;
  }

  uint32_t size() const { return static_cast<uint32_t>(values_.size()); }
  bool empty() const { return values_.empty(); }
  com::DISPID keyAt(uint32_t i) const { return keys_[i]; }
  const com::Variant& valueAt(uint32_t i) const { return values_[i]; }

  // The record the kernel reads; valid until the list changes. Every value
  // has its key (key count = value count).
  const com::DISPPARAMS* dispParams() {
    params_ = {values_.data(), keys_.data(), size(), size()};
    return &params_;
  }

  friend HRESULT ClearDispParams(CMDispParams* list);
  friend com::Variant* FindDispParam(CMDispParams* list, com::DISPID key);
  friend HRESULT AddDispParam(CMDispParams* list, com::DISPID key, const com::Variant* value);
  friend HRESULT CopyDispParams(CMDispParams* target, const CMDispParams* source);
  friend HRESULT MergeDispParams(CMDispParams* target, const CMDispParams* first,
                                 const CMDispParams* second);

 private:
  std::vector<com::Variant> values_;
  std::vector<com::DISPID> keys_;
  com::DISPPARAMS params_;
};

// Empties the list: 1 for a null or empty list, else 0 or the last failure
// of clearing a value.
HRESULT ClearDispParams(CMDispParams* list);
// The value of a key, null when the list is null or has no such key.
com::Variant* FindDispParam(CMDispParams* list, com::DISPID key);
// A copy of the key's value into *out: E_INVALIDARG for a null out, 1 when
// the key is absent (out untouched), else 0 or the copy's failure.
HRESULT GetDispParam(CMDispParams* list, com::DISPID key, com::Variant* out);
// Sets the key's value, adding the key when it is absent (null value: an
// empty VARIANT). One value per key.
HRESULT AddDispParam(CMDispParams* list, com::DISPID key, const com::Variant* value);
// Replaces the value of a key present: E_INVALIDARG for a null value, 1 for
// a null list or an absent key.
HRESULT SetDispParam(CMDispParams* list, com::DISPID key, const com::Variant* value);
// target := source. E_INVALIDARG when either is null.
HRESULT CopyDispParams(CMDispParams* target, const CMDispParams* source);
// target := first's entries followed by second's. E_INVALIDARG for a null
// target; a null or empty list counts as empty.
HRESULT MergeDispParams(CMDispParams* target, const CMDispParams* first,
                        const CMDispParams* second);

}  // namespace kovren
