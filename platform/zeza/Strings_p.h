// Text building for messages and SQL (private to platform/zeza).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kovren::zeza::detail {

// The parts joined. (g++ 12 warns falsely about chains of std::string
// operator+ with literals; one reserve and appends avoid them.)
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string s;
  s.reserve(n);
  for (std::string_view p : parts) s.append(p);
  return s;
}

}  // namespace kovren::zeza::detail
