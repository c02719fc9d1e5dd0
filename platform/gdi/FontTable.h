// The faces the program asks for, mapped once to the installed fonts drawn
// for them, and the character codes of the symbol faces mapped to Unicode
// symbols.
//
// A face has a metric twin where Debian packages a font made to its metrics
// (fonts-wine: Tahoma, MS Sans Serif, Small Fonts, System, Courier, Fixedsys,
// Marlett; fonts-liberation: Arial, Arial Narrow, Courier New, Times New
// Roman). The fonts-wine faces live outside fontconfig's folders: the table
// adds them to the process's font database the first time a face is resolved
// while a QGuiApplication exists. A twin that is not installed gives way to
// the face's fallback of the same role, so a form never draws in a font that
// is not there.
//
// Tables are immutable; resolving is safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kovren::gdi {

struct FontFace {
  std::string_view requested;  // face as the table names it ("" for the fallback)
  std::string_view family;     // installed family drawn instead
  int minWeight = 0;           // heavy display faces are drawn at least this bold
  int stretch = 100;           // horizontal scale (percent) of a face drawn without its twin
  bool symbol = false;         // codes are looked up with SymbolText
  bool known = false;          // false: the face is not in the table, the fallback is used
  bool twin = false;           // drawn by a font made to the face's own metrics
};

// The installed font for a face name (case-insensitive; "" and unknown faces
// give the fallback Liberation Sans), at an em height in pixels (0: any).
// A twin made of bitmaps (MS Sans Serif, System, Small Fonts, Fixedsys) is
// drawn only at the sizes its bitmaps have, the fallback at the others.
FontFace ResolveFontFace(std::string_view face, int emPixels = 0);

// Every face of the table, for checks that they are installed.
std::string_view FontTableFace(size_t i);  // "" past the end
size_t FontTableSize();

// The metric twin the table names for a face ("" when it names none), whether
// or not it is installed.
std::string_view FontTwinOf(std::string_view face);
// False for a twin made of bitmaps, which cannot be condensed.
bool FontTwinIsScalable(std::string_view face);

// Text of a symbol face as Unicode (UTF-16): each 8-bit code becomes the
// symbol the face shows for it; codes without an equivalent stay as their
// Windows-1252 character. Returns false when the face is not a symbol face.
bool SymbolText(std::string_view face, std::string_view text, std::u16string* out);

// True when the face's codes stand for symbols, whichever font draws them.
bool IsSymbolFace(std::string_view face);

}  // namespace kovren::gdi
