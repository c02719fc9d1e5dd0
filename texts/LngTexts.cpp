/*
 * Holds the texts that a language switch hands to the program and builds display strings from
 * them. One map, keyed by form and name, stands behind the kept texts: the setter writes an entry,
 * the getter looks it up, and the fallback variant treats an empty result as not set. Filling a
 * pattern is separate and touches no shared state.
 */
#include "texts/LngTexts.h"

#include <map>
#include <utility>

#include "platform/util/Text.h"

namespace kovren {

std::string LngTexts[kLngTextCount];

namespace {
// Created at the first call and not deleted, so the map can be used during static initialisation
// and at program exit.
std::map<std::pair<std::string, std::string>, std::string>& KeptTexts() {
  static auto* texts = new std::map<std::pair<std::string, std::string>, std::string>;
  return *texts;
}
// Setter and getter both build their key here, so "TrackDlg" and "TRACKDLG" reach the same entry.
std::pair<std::string, std::string> KeptKey(const std::string& form, const std::string& name) {
  return {util::AnsiUpperCase(form), util::AnsiUpperCase(name)};
}
}  // namespace

std::string LngKeptText(const std::string& form, const std::string& name) {
  const auto& texts = KeptTexts();
  // find, unlike the setter's [], adds no empty entry for an unknown name.
  const auto it = texts.find(KeptKey(form, name));
  return it == texts.end() ? std::string() : it->second;
}

void SetLngKeptText(const std::string& form, const std::string& name, const std::string& text) {
  KeptTexts()[KeptKey(form, name)] = text;
}

std::string LngKeptOr(const std::string& form, const std::string& name, const std::string& fallback) {
  std::string text = LngKeptText(form, name);
  return text.empty() ? fallback : text;
}

std::string LngFill(const std::string& pattern, std::initializer_list<std::string> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A '%' at the very end sees '\0' here and so is copied as it is.
    const char f = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // Tested before the place holders, so "%%d" gives the text "%d" and takes no value.
    if (c == '%' && f == '%') {
      out += '%';
      ++i;
    } else if (c == '%' && (f == 'd' || f == 's' || f == 'i')) {
      if (next != values.end()) out += *next++;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kovren
