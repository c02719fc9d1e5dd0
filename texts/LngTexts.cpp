#include "texts/LngTexts.h"

#include <map>
#include <utility>

#include "platform/util/Text.h"

namespace kovren {

std::string LngTexts[kLngTextCount];

namespace {
std::map<std::pair<std::string, std::string>, std::string>& KeptTexts() {
  static auto* texts = new std::map<std::pair<std::string, std::string>, std::string>;
  return *texts;
}
std::pair<std::string, std::string> KeptKey(const std::string& form, const std::string& name) {
  return {util::AnsiUpperCase(form), util::AnsiUpperCase(name)};
}
}  // namespace

std::string LngKeptText(const std::string& form, const std::string& name) {
  const auto& texts = KeptTexts();
  const auto it = texts.find(KeptKey(form, name));
  return it == texts.end() ? std::string() : it->second;
}

void SetLngKeptText(const std::string& form, const std::string& name, const std::string& text) {
  KeptTexts()[KeptKey(form, name)] = text;
}

}  // namespace kovren
