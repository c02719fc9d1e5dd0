// The text operations every binding's acceptor carries: predefined entity
// decoding, element text and CDATA reading, and escaping on output. They
// behave alike in every binding but for the numbers in two error texts of
// ReadEntity, which are the binding's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class xmlBBuffer;
class xmlBContext;

class xmlBTextOps {
 public:
  // The numbers of "Other character expected (%d)" after "&a" followed by
  // another letter, and after "&" followed by any other character.
  constexpr xmlBTextOps(int afterAmpA, int afterAmp) : afterAmpA_(afterAmpA), afterAmp_(afterAmp) {}

  // Whitespace modes of ReadText.
  enum WhitespaceMode { kKeep = 0, kReplace = 1, kCollapse = 2 };

  // Decodes "&amp;", "&apos;", "&gt;", "&lt;", "&nbsp;" (a plain blank) and
  // "&quot;", the position just after "&". Numeric references are not
  // supported. On a mismatch the error is recorded; the entity's character
  // (or 0) is still returned.
  char ReadEntity(xmlBContext& context) const;
  // Element text up to "<" or `terminator` (neither consumed), entities
  // decoded, CDATA sections taken as they stand. None when nothing was
  // collected or after an error; with maxLength > 0 a longer text is the
  // error "Maximum length exceeded".
  std::optional<std::string> ReadText(xmlBContext& context, int maxLength, char terminator,
                                      int whitespaceMode) const;
  // The text with ", &, ', <, > written as entities.
  static void PutEscaped(xmlBBuffer& buffer, std::string_view text);

  // For bindings that hold attribute values raw (the weather documents):
  // the value as it must stand between quotes (", &, ', <, > as named
  // entities; CR, LF and TAB as "&#13;", "&#10;", "&#9;", so that a line
  // break never stands inside a value) ...
  static std::string EscapedAttribute(std::string_view text);
  // ... and a raw value read from a document back as text: the named
  // entities above and decimal or hexadecimal character references (a code
  // point beyond 8-bit text becomes its Windows-1252 form or '?'). An
  // "&" that starts no known reference is kept as it stands.
  static std::string UnescapedAttribute(std::string_view raw);

 private:
  int afterAmpA_;
  int afterAmp_;
};
