// The guard of the kernel's interface calls: no exception leaves one.
#pragma once

#include <exception>
#include <new>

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

}  // namespace kovren::zeza
