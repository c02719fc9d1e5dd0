#include "routes/RtzText_p.h"

#include <cstdint>

#include "platform/util/Text.h"

namespace rtz {

namespace {

// The encoding named in the XML declaration at the start of the text, or
// empty.
std::string DeclaredEncoding(std::string_view text) {
  size_t p = 0;
  while (p < text.size() && static_cast<int8_t>(text[p]) <= 0x20) ++p;  // blanks and a mark
  if (text.substr(p, 5) != "<?xml") return std::string();
  const size_t end = text.find("?>", p);
  const std::string_view decl = text.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
  const size_t e = decl.find("encoding");
  if (e == std::string_view::npos) return std::string();
  size_t q = decl.find_first_of("\"'", e);
  if (q == std::string_view::npos) return std::string();
  const size_t close = decl.find(decl[q], q + 1);
  if (close == std::string_view::npos) return std::string();
  return std::string(decl.substr(q + 1, close - q - 1));
}

// Length of a well-formed UTF-8 sequence at `p` and its code point; 0 when
// the bytes there are not one.
size_t Utf8Sequence(std::string_view s, size_t p, char32_t& cp) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = b(p);
  size_t n;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) { n = 2; cp = lead & 0x1F; min = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; cp = lead & 0x0F; min = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; cp = lead & 0x07; min = 0x10000; }
  else return 0;
  if (n > s.size() - p) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(p + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(p + i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string DecodeDocumentText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::string declared = kovren::util::AnsiUpperCase(DeclaredEncoding(bytes));
  if (!declared.empty() && declared != "UTF-8" && declared != "UTF8") return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t p = 0; p < bytes.size();) {
    const uint8_t c = static_cast<uint8_t>(bytes[p]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++p;
      continue;
    }
    char32_t cp;
    const size_t n = Utf8Sequence(bytes, p, cp);
    if (n == 0) {
      out.push_back(static_cast<char>(c));
      ++p;
      continue;
    }
    out.push_back(static_cast<char>(kovren::util::CodePointToAnsi(cp)));
    p += n;
  }
  return out;
}

std::string EncodeDocumentText(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    const uint8_t u = static_cast<uint8_t>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  }
  return kovren::util::AnsiToUtf8(clean);
}

}  // namespace rtz
