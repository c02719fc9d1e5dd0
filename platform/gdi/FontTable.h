// The faces the program asks for, mapped to the fonts installed with the
// system (Debian fonts-liberation and fonts-dejavu-core) of the same role,
// and the character codes of the symbol faces mapped to Unicode symbols.
//
// Immutable tables; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kovren::gdi {

struct FontFace {
  std::string_view requested;  // face as the table names it ("" for the fallback)
  std::string_view family;     // installed family drawn instead
  int minWeight = 0;           // heavy display faces are drawn at least this bold
  bool symbol = false;         // codes are looked up with SymbolText
  bool known = false;          // false: the face is not in the table, the fallback is used
};

// The installed font for a face name (case-insensitive; "" and unknown faces
// give the fallback Liberation Sans).
FontFace ResolveFontFace(std::string_view face);

// Every face of the table, for checks that they are installed.
std::string_view FontTableFace(size_t i);  // "" past the end
size_t FontTableSize();

// Text of a symbol face as Unicode (UTF-16): each 8-bit code becomes the
// symbol the face shows for it; codes without an equivalent stay as their
// Windows-1252 character. Returns false when the face is not a symbol face.
bool SymbolText(std::string_view face, std::string_view text, std::u16string* out);

}  // namespace kovren::gdi
