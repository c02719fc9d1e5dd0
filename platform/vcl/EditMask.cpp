#include "platform/vcl/EditMask.h"

#include <cctype>

#include "platform/util/Text.h"

namespace kovren::vcl {

namespace {

bool IsLetter(char c) {
  return util::AnsiUpperChar(c) != util::AnsiLowerChar(c) || std::isalpha(static_cast<unsigned char>(c)) ||
         static_cast<unsigned char>(c) == 0xDF;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

EditMask::EditMask(std::string_view mask) {
  // The fields: the mask up to the first unescaped ';', then the literal
  // flag and the blank character.
  size_t end = mask.size();
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\') {
      ++i;
      continue;
    }
    if (mask[i] == ';') {
      end = i;
      break;
    }
  }
  if (end < mask.size()) {
    std::string_view rest = mask.substr(end + 1);
    size_t semi = rest.find(';');
    std::string_view saveField = rest.substr(0, semi);
    if (!saveField.empty()) save_ = saveField[0] != '0';
    if (semi != std::string_view::npos && semi + 1 < rest.size()) blank_ = rest[semi + 1];
  }
  int caseRule = 0;
  for (size_t i = 0; i < end; ++i) {
    char c = mask[i];
    switch (c) {
      case '!':
        leadingBlanks_ = true;
        continue;
      case '>':
        caseRule = 1;
        continue;
      case '<':
        if (i + 1 < end && mask[i + 1] == '>') {
          caseRule = 0;  // "<>": no case rule
          ++i;
        } else {
          caseRule = 2;
        }
        continue;
      case '\\':
        if (i + 1 < end) slots_.push_back(Slot{true, mask[++i], 0});
        continue;
      case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
        slots_.push_back(Slot{false, c, caseRule});
        continue;
      case '_':
        slots_.push_back(Slot{true, ' ', 0});
        continue;
      default:
        slots_.push_back(Slot{true, c, 0});
    }
  }
}

bool EditMask::IsLiteral(int pos) const {
  return pos >= 0 && pos < Length() && slots_[static_cast<size_t>(pos)].literal;
}

bool EditMask::IsRequired(int pos) const {
  if (pos < 0 || pos >= Length() || IsLiteral(pos)) return false;
  char m = slots_[static_cast<size_t>(pos)].ch;
  return m == 'L' || m == 'A' || m == 'C' || m == '0';
}

bool EditMask::Accepts(int pos, char c, char* out) const {
  if (pos < 0 || pos >= Length() || IsLiteral(pos)) return false;
  const Slot& s = slots_[static_cast<size_t>(pos)];
  bool ok = false;
  switch (s.ch) {
    case 'L': case 'l': ok = IsLetter(c); break;
    case 'A': case 'a': ok = IsLetter(c) || IsDigit(c); break;
    case 'C': case 'c': ok = static_cast<unsigned char>(c) >= ' '; break;
    case '0': case '9': ok = IsDigit(c); break;
    case '#': ok = IsDigit(c) || c == '+' || c == '-'; break;
    default: break;
  }
  if (!ok) return false;
  if (out) *out = s.caseRule == 1 ? util::AnsiUpperChar(c) : s.caseRule == 2 ? util::AnsiLowerChar(c) : c;
  return true;
}

std::string EditMask::EmptyText() const {
  std::string t;
  for (const Slot& s : slots_) t += s.literal ? s.ch : blank_;
  return t;
}

std::string EditMask::FormatValue(std::string_view value) const {
  std::string t = EmptyText();
  auto put = [&](int pos, char c) {
    char o;
    if (c == ' ' || c == blank_) return;
    if (Accepts(pos, c, &o)) t[static_cast<size_t>(pos)] = o;
  };
  if (static_cast<int>(value.size()) == Length()) {
    for (int i = 0; i < Length(); ++i)
      if (!IsLiteral(i)) put(i, value[static_cast<size_t>(i)]);
    return t;
  }
  std::vector<int> editable;
  for (int i = 0; i < Length(); ++i)
    if (!IsLiteral(i)) editable.push_back(i);
  if (leadingBlanks_ && value.size() < editable.size()) {
    size_t skip = editable.size() - value.size();
    for (size_t k = 0; k < value.size(); ++k) put(editable[skip + k], value[k]);
  } else {
    for (size_t k = 0; k < value.size() && k < editable.size(); ++k) put(editable[k], value[k]);
  }
  return t;
}

std::string EditMask::TextOf(std::string_view editText) const {
  std::string out;
  for (int i = 0; i < Length() && i < static_cast<int>(editText.size()); ++i) {
    char c = editText[static_cast<size_t>(i)];
    if (IsLiteral(i)) {
      if (save_) out += c;
      continue;
    }
    out += c == blank_ ? ' ' : c;
  }
  return out;
}

bool EditMask::IsComplete(std::string_view editText) const {
  for (int i = 0; i < Length(); ++i) {
    if (!IsRequired(i)) continue;
    if (i >= static_cast<int>(editText.size())) return false;
    char c = editText[static_cast<size_t>(i)];
    if (c == blank_ || c == ' ') return false;
  }
  return true;
}

int EditMask::NextEditable(int pos) const {
  for (int i = std::max(0, pos); i < Length(); ++i)
    if (!IsLiteral(i)) return i;
  return Length();
}

int EditMask::PrevEditable(int pos) const {
  for (int i = std::min(pos, Length()) - 1; i >= 0; --i)
    if (!IsLiteral(i)) return i;
  return -1;
}

}  // namespace kovren::vcl
