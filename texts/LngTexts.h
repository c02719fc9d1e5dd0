// The shared message table of the language files and the kept texts of the
// forms.
//
// LngTexts: 65 texts, indexes 0 to 64, empty until the first language
// switch, filled only by the switch and read by index by the parts that
// show them.
//
// Kept texts: strings a form shows later (a button's second caption, a
// unit word), set by the language switch and read by the form when it needs
// them. They are held here, by form and name, so a form made after the
// switch still finds them.
//
// Threads: main thread only.
#pragma once

#include <initializer_list>
#include <string>

namespace kovren {

inline constexpr int kLngTextCount = 65;
extern std::string LngTexts[kLngTextCount];

// The kept text `name` of `form` ("TrackDlg", "unitSingular"); empty when
// the switch has not set it.
std::string LngKeptText(const std::string& form, const std::string& name);
void SetLngKeptText(const std::string& form, const std::string& name, const std::string& text);

// The kept text, or `fallback` while the switch has not set it (or set it
// empty).
std::string LngKeptOr(const std::string& form, const std::string& name, const std::string& fallback);

// A text of a language file with its place holders filled: each "%d", "%s"
// or "%i" takes the next of `values` (none left: nothing), "%%" is one "%",
// and any other "%" stays as it is. A translator's text thus never decides
// how the program's values are read.
std::string LngFill(const std::string& pattern, std::initializer_list<std::string> values);

}  // namespace kovren
