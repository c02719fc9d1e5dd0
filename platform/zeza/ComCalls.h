// What the kernel's interface calls share: the guard that lets no
// exception out, and the hand-out of a value through an out parameter.
#pragma once

#include <exception>
#include <new>
#include <utility>

#include "platform/com/HResult.h"

namespace kovren::zeza {

// Runs f, which answers an HRESULT: memory running out answers
// E_OUTOFMEMORY, any other exception E_UNEXPECTED, after `report` (when
// given) has had the exception's text.
template <class F>
HRESULT NoThrowCall(F&& f, void (*report)(const char* what) = nullptr) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    if (report) report(e.what());
    return E_UNEXPECTED;
  }
}

// *out = value, S_OK; E_POINTER for a null out.
template <class T, class V>
HRESULT GiveOut(T* out, V&& value) {
  if (!out) return E_POINTER;
  *out = std::forward<V>(value);
  return S_OK;
}

}  // namespace kovren::zeza
