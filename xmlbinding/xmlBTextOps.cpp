#include "xmlbinding/xmlBTextOps.h"

#include "xmlbinding/xmlBBuffer.h"
#include "xmlbinding/xmlBContext.h"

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
