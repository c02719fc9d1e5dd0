// Helpers for the texts of the IEC 61162-450 input. Private to sensors/.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace kovren::iec450 {

// The class name of an exception as the status texts show it
// ("std::bad_alloc"), readable rather than mangled.
inline std::string ExceptionClassName(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace kovren::iec450
