// The target database of an S-57 load from the name the operator typed.
#pragma once

#include <string>

namespace kovren {

// Every character but ASCII letters, digits, blank, '-' and '_' becomes a
// blank; the text is trimmed before and after. The target is "(S57 " +
// name + ")" ("S57-" + name in NAVTOR loading mode), or "(S57)" ("S57")
// for an empty name. `cleaned` gets the cleaned text and `changed` tells
// whether a character was replaced (the field then shows the cleaned text).
std::string S57TargetName(const std::string& typed, bool navtorMode, std::string* cleaned = nullptr,
                          bool* changed = nullptr);

}  // namespace kovren
