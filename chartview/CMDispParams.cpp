/*
 * Keeps two parallel vectors in step: the value at index i belongs to the key at index i, and
 * functions that add or remove entries change both. The get, add and set functions share one
 * linear search by key. Copy and merge build their values aside before they empty the target.
 */
#include "chartview/CMDispParams.h"

#include <algorithm>

namespace kovren {

HRESULT ClearDispParams(CMDispParams* list) {
  if (!list || list->values_.empty()) return 1;
  HRESULT result = S_OK;
  for (com::Variant& v : list->values_) {
    HRESULT hr = v.Clear();
    // A failure does not end the loop: the list is emptied in any case, and the last failure is
    // returned.
    if (FAILED(hr)) result = hr;
  }
  list->values_.clear();
  list->keys_.clear();
  return result;
}

com::Variant* FindDispParam(CMDispParams* list, com::DISPID key) {
  if (!list) return nullptr;
  auto it = std::find(list->keys_.begin(), list->keys_.end(), key);
  if (it == list->keys_.end()) return nullptr;
  // Points into the vector, so it must not be kept across a call that adds entries or clears the
  // list.
  return &list->values_[static_cast<size_t>(it - list->keys_.begin())];
}

HRESULT GetDispParam(CMDispParams* list, com::DISPID key, com::Variant* out) {
  if (!out) return E_INVALIDARG;
  const com::Variant* v = FindDispParam(list, key);
  if (!v) return 1;
  return out->Copy(*v);
}

HRESULT AddDispParam(CMDispParams* list, com::DISPID key, const com::Variant* value) {
  if (!list) return E_INVALIDARG;
  // Every value carries its key, so the search covers all of them and a key
  // never gets a second entry.
  if (com::Variant* existing = FindDispParam(list, key))
    return value ? existing->Copy(*value) : existing->Clear();
  list->keys_.push_back(key);
  list->values_.emplace_back();
  if (!value) return S_OK;
  HRESULT hr = list->values_.back().Copy(*value);
  if (FAILED(hr)) {
    // Takes the new key out again with its value, so a failed copy leaves the list as it was.
    list->keys_.pop_back();
    list->values_.pop_back();
  }
  return hr;
}

HRESULT SetDispParam(CMDispParams* list, com::DISPID key, const com::Variant* value) {
  if (!value) return E_INVALIDARG;
  com::Variant* existing = FindDispParam(list, key);
  if (!existing) return 1;
  return existing->Copy(*value);
}

HRESULT CopyDispParams(CMDispParams* target, const CMDispParams* source) {
  if (!target || !source) return E_INVALIDARG;
  if (target == source) return S_OK;
  // A value that fails to copy keeps its place, so the target still gets every key; a merge gives
  // up instead.
  std::vector<com::Variant> values(source->values_.size());
  HRESULT result = S_OK;
  for (size_t i = 0; i < values.size(); ++i) {
    HRESULT hr = values[i].Copy(source->values_[i]);
    if (FAILED(hr)) result = hr;
  }
  ClearDispParams(target);
  target->values_ = std::move(values);
  target->keys_ = source->keys_;
  return result;
}

HRESULT MergeDispParams(CMDispParams* target, const CMDispParams* first,
                        const CMDispParams* second) {
  if (!target) return E_INVALIDARG;
  const bool firstHas = first && !first->empty();
  const bool secondHas = second && !second->empty();
  if (!firstHas || !secondHas) {
    // With both lists empty this picks second; if that is null, the target is just cleared.
    const CMDispParams* only = firstHas ? first : second;
    if (only) return CopyDispParams(target, only);
    ClearDispParams(target);
    return S_OK;
  }
  // Built apart from the target, which may therefore be first or second itself. A key in both
  // lists is stored twice, and a lookup finds first's value.
  CMDispParams merged;
  for (const CMDispParams* part : {first, second}) {
    for (uint32_t i = 0; i < part->size(); ++i) {
      merged.keys_.push_back(part->keys_[i]);
      merged.values_.emplace_back();
      HRESULT hr = merged.values_.back().Copy(part->values_[i]);
      if (FAILED(hr)) return hr;  // target untouched
    }
  }
  ClearDispParams(target);
  target->values_ = std::move(merged.values_);
  target->keys_ = std::move(merged.keys_);
  return S_OK;
}

}  // namespace kovren
