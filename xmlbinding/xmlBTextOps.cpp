#include "xmlbinding/xmlBTextOps.h"

#include "xmlbinding/xmlBBuffer.h"
#include "xmlbinding/xmlBContext.h"

#include <utility>

#include "platform/util/Text.h"

namespace {
// Consumes the current letter (it was tested by the caller).
void Take(xmlBContext& c) {
  c.Advance();
  c.CheckNotAtEnd();
}
}  // namespace

char xmlBTextOps::ReadEntity(xmlBContext& c) const {
  switch (c.Current()) {
    case 'a':
      Take(c);
      if (c.Current() == 'm') {
        Take(c);
        if (!c.Match2('p', ';')) c.ErrorF("String expected: %c%c\n", 'p', ';');
        return '&';
      }
      if (c.Current() == 'p') {
        Take(c);
        if (!c.Match3('o', 's', ';')) c.ErrorF("String expected: %c%c%c\n", 'o', 's', ';');
        return '\'';
      }
      c.ErrorF("Other character expected (%d)", afterAmpA_);
      return 0;
    case 'g':
      Take(c);
      if (!c.Match2('t', ';')) c.ErrorF("String expected: %c%c\n", 't', ';');
      return '>';
    case 'l':
      Take(c);
      if (!c.Match2('t', ';')) c.ErrorF("String expected: %c%c\n", 't', ';');
      return '<';
    case 'n':
      Take(c);
      if (!c.MatchString("bsp;")) c.ErrorF("String expected: %s\n", "bsp;");
      return ' ';
    case 'q':
      Take(c);
      if (!c.MatchString("uot;")) c.ErrorF("String expected: %s\n", "uot;");
      return '"';
    default:
      c.ErrorF("Other character expected (%d)", afterAmp_);
      return 0;
  }
}

std::optional<std::string> xmlBTextOps::ReadText(xmlBContext& c, int maxLength, char terminator,
                                                 int whitespaceMode) const {
  std::string text;
  char last = '.';
  for (;;) {
    if (c.errorFlag) return std::nullopt;
    char ch = c.Current();
    while (ch != '<' && ch != terminator) {
      // Past the end every character reads as 0; only a terminator of 0
      // stops there, so stop for any other terminator too.
      if (c.GetPos() >= c.InputLength()) break;
      c.Advance();
      if (ch == '&') {
        last = '.';
        ch = ReadEntity(c);
      } else if (whitespaceMode >= kReplace) {
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
        if (whitespaceMode == kCollapse && ch == ' ' && (last == ' ' || text.empty()))
          ch = 0;
        else
          last = ch;
      }
      if (ch != 0) text.push_back(ch);
      ch = c.Current();
      if (c.errorFlag) return std::nullopt;
    }
    if (c.MatchString("<![CDATA[")) {
      auto t = c.ReadUntil("]]>", true);
      last = '.';
      if (t) text += *t;
      continue;
    }
    break;
  }
  if (whitespaceMode == kCollapse && last == ' ' && !text.empty()) text.pop_back();
  c.CheckNotAtEnd();
  if (text.empty()) return std::nullopt;
  if (maxLength > 0 && text.size() > static_cast<size_t>(maxLength)) {
    c.Error("Maximum length exceeded");
    return std::nullopt;
  }
  return text;
}

void xmlBTextOps::PutEscaped(xmlBBuffer& buffer, std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '"': buffer.PutString("&quot;"); break;
      case '&': buffer.PutString("&amp;"); break;
      case '\'': buffer.PutString("&apos;"); break;
      case '<': buffer.PutString("&lt;"); break;
      case '>': buffer.PutString("&gt;"); break;
      default: buffer.PutChar(ch);
    }
  }
}

std::string xmlBTextOps::EscapedAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      case '\t': out += "&#9;"; break;
      default: out.push_back(ch);
    }
  }
  return out;
}

std::string xmlBTextOps::UnescapedAttribute(std::string_view raw) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"quot;", '"'}, {"amp;", '&'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out.push_back(raw[i]);
      continue;
    }
    const std::string_view rest = raw.substr(i + 1);
    bool done = false;
    for (const auto& [name, ch] : kNamed) {
      if (rest.substr(0, name.size()) == name) {
        out.push_back(ch);
        i += name.size();
        done = true;
        break;
      }
    }
    if (!done && !rest.empty() && rest[0] == '#') {
      const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      size_t k = hex ? 2 : 1;
      uint32_t cp = 0;
      size_t digits = 0;
      for (; k < rest.size() && digits < 8; ++k, ++digits) {
        const char d = rest[k];
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) break;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      }
      if (digits > 0 && k < rest.size() && rest[k] == ';' && cp <= 0x10FFFF) {
        out.push_back(static_cast<char>(cp < 0x80 ? cp : kovren::util::CodePointToAnsi(cp)));
        i += k + 1;
        done = true;
      }
    }
    if (!done) out.push_back('&');
  }
  return out;
}
