// Keyed value lists in the layout of the automation DISPPARAMS record: the
// chart kernel's display parameters and the arguments of its events.
#pragma once

#include <cstdint>

#include "platform/com/Variant.h"

namespace kovren::com {

using DISPID = int32_t;

// `cArgs` values, and `cNamedArgs` keys for the first values. A key count
// of 0 in a parameter list means that every value has a key (the key count
// is the value count); in an event's arguments it means positional
// arguments, the last parameter first. The record does not own the arrays.
struct DISPPARAMS {
  Variant* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

// The value of key `id` in a parameter list (keys as above), null when the
// list is null or has no such key. A VT_BYREF | VT_VARIANT value is followed
// to the value it points to.
inline const Variant* FindDispParam(const DISPPARAMS* list, DISPID id) {
  if (!list || !list->rgvarg || !list->rgdispidNamedArgs) return nullptr;
  uint32_t keys = list->cNamedArgs ? list->cNamedArgs : list->cArgs;
  if (keys > list->cArgs) keys = list->cArgs;
  for (uint32_t i = 0; i < keys; ++i) {
    if (list->rgdispidNamedArgs[i] != id) continue;
    const Variant* v = &list->rgvarg[i];
    if (const Variant* target = v->refVariant()) v = target;
    return v;
  }
  return nullptr;
}

}  // namespace kovren::com
