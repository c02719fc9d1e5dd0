#include "charts/S57Target.h"

#include <cctype>

#include "platform/util/Text.h"

namespace kovren {

std::string S57TargetName(const std::string& typed, bool navtorMode, std::string* cleaned, bool* changed) {
  std::string name = util::Trim(typed);
  bool replaced = false;
  for (auto& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool allowed = (u < 0x80 && std::isalnum(u)) || c == ' ' || c == '-' || c == '_';
    if (!allowed) {
      c = ' ';
      replaced = true;
    }
  }
  name = util::Trim(name);
  if (cleaned) *cleaned = name;
  if (changed) *changed = replaced;
  if (name.empty()) return navtorMode ? "S57" : "(S57)";
  return navtorMode ? "S57-" + name : "(S57 " + name + ")";
}

}  // namespace kovren
