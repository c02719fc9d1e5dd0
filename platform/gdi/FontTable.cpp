#include "platform/gdi/FontTable.h"

#include <array>
#include <cctype>

#include "platform/util/Text.h"

namespace kovren::gdi {

namespace {

constexpr std::string_view kSans = "Liberation Sans";
constexpr std::string_view kNarrow = "Liberation Sans Narrow";
constexpr std::string_view kMono = "Liberation Mono";
constexpr std::string_view kSerif = "Liberation Serif";
constexpr std::string_view kSymbols = "DejaVu Sans";

struct Entry {
  std::string_view face;
  std::string_view family;
  int minWeight;
  bool symbol;
};

// Faces the program names, the faces of the stock fonts, and the common
// defaults of forms, each with the installed font of the same role:
// Liberation fonts share the metrics of the Arial, Arial Narrow, Courier New
// and Times New Roman families; DejaVu Sans carries the symbols.
constexpr std::array<Entry, 20> kTable = {{
    {"Arial", kSans, 0, false},
    {"Arial Narrow", kNarrow, 0, false},
    // A heavy condensed display face: the narrow sans at bold weight.
    {"Haettenschweiler", kNarrow, 700, false},
    {"MS Sans Serif", kSans, 0, false},
    {"Microsoft Sans Serif", kSans, 0, false},
    {"MS Shell Dlg", kSans, 0, false},
    {"MS Shell Dlg 2", kSans, 0, false},
    {"System", kSans, 0, false},
    {"Tahoma", kSans, 0, false},
    {"Segoe UI", kSans, 0, false},
    {"Verdana", "DejaVu Sans", 0, false},
    {"Courier New", kMono, 0, false},
    {"Courier", kMono, 0, false},
    {"Terminal", kMono, 0, false},
    {"Fixedsys", kMono, 0, false},
    {"Lucida Console", kMono, 0, false},
    {"Times New Roman", kSerif, 0, false},
    {"Times", kSerif, 0, false},
    {"Webdings", kSymbols, 0, true},
    {"Wingdings", kSymbols, 0, true},
}};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct Glyph {
  unsigned char code;
  const char16_t* text;  // one or two symbols
};

// Webdings: the media and arrow buttons the program's forms show.
constexpr Glyph kWebdings[] = {
    {'3', u"\u25C0"},        // left triangle
    {'4', u"\u25B6"},        // right triangle
    {'5', u"\u25B2"},        // up triangle
    {'6', u"\u25BC"},        // down triangle
    {'7', u"\u25C0\u25C0"},  // rewind
    {'8', u"\u25B6\u25B6"},  // fast forward
    {'9', u"\u25AE\u25C0"},  // skip back
    {':', u"\u25B6\u25AE"},  // skip forward
    {';', u"\u25AE\u25AE"},  // pause
    {'<', u"\u25A0"},        // stop
    {'=', u"\u25CF"},        // record
    {'a', u"\u2713"},        // check mark
    {'i', u"\u2139"},        // information
    {'r', u"\u2715"},        // close cross
};

// Wingdings: shapes, check boxes and the arrow blocks.
constexpr Glyph kWingdings[] = {
    {0x6C, u"\u25CF"}, {0x6E, u"\u25A0"}, {0x6F, u"\u25A1"}, {0xA8, u"\u25FB"},
    {0xD5, u"\u232B"}, {0xD6, u"\u2326"},
    {0xDF, u"\u2190"}, {0xE0, u"\u2192"}, {0xE1, u"\u2191"}, {0xE2, u"\u2193"},
    {0xE3, u"\u2196"}, {0xE4, u"\u2197"}, {0xE5, u"\u2199"}, {0xE6, u"\u2198"},
    {0xE7, u"\u2B05"}, {0xE8, u"\u27A1"}, {0xE9, u"\u2B06"}, {0xEA, u"\u2B07"},
    {0xEB, u"\u2B09"}, {0xEC, u"\u2B08"}, {0xED, u"\u2B0B"}, {0xEE, u"\u2B0A"},
    {0xEF, u"\u21E6"}, {0xF0, u"\u21E8"}, {0xF1, u"\u21E7"}, {0xF2, u"\u21E9"},
    {0xF3, u"\u2B04"}, {0xF4, u"\u21F3"}, {0xF5, u"\u2B00"}, {0xF6, u"\u2B01"},
    {0xF7, u"\u2B03"}, {0xF8, u"\u2B02"},
    {0xFB, u"\u2717"}, {0xFC, u"\u2713"}, {0xFD, u"\u2612"}, {0xFE, u"\u2611"},
};

template <size_t N>
const char16_t* Lookup(const Glyph (&table)[N], unsigned char c) {
  for (const Glyph& g : table)
    if (g.code == c) return g.text;
  return nullptr;
}

}  // namespace

FontFace ResolveFontFace(std::string_view face) {
  for (const Entry& e : kTable)
    if (EqualNoCase(face, e.face)) return FontFace{e.face, e.family, e.minWeight, e.symbol, true};
  return FontFace{"", kSans, 0, false, false};
}

std::string_view FontTableFace(size_t i) { return i < kTable.size() ? kTable[i].face : ""; }
size_t FontTableSize() { return kTable.size(); }

bool SymbolText(std::string_view face, std::string_view text, std::u16string* out) {
  bool web = EqualNoCase(face, "Webdings");
  bool wing = EqualNoCase(face, "Wingdings");
  if (!web && !wing) return false;
  out->clear();
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    const char16_t* g = web ? Lookup(kWebdings, c) : Lookup(kWingdings, c);
    if (g)
      out->append(g);
    else
      out->push_back(static_cast<char16_t>(util::AnsiToCodePoint(c)));
  }
  return true;
}

}  // namespace kovren::gdi
