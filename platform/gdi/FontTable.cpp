#include "platform/gdi/FontTable.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <string>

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
  std::string_view twin;      // font made to the face's metrics ("" when none is packaged)
  std::string_view fallback;  // installed font of the same role, drawn when the twin is not
  int minWeight;
  int stretch;  // horizontal scale of the fallback, for a face without a twin
  bool symbol;  // the face's codes stand for symbols
  // A twin of bitmaps only has a few sizes: it is drawn for the em heights
  // (pixels) its strikes serve, the fallback for the others. 0: scalable.
  int minEm = 0, maxEm = 0;
};

// Faces the program names, the faces of the stock fonts, and the common
// defaults of forms. Liberation Sans, Sans Narrow, Mono and Serif share the
// metrics of Arial, Arial Narrow, Courier New and Times New Roman; the Wine
// fonts those of the Windows faces of their names. Webdings, Wingdings and
// Symbol are drawn as the Unicode symbols of their codes (DejaVu Sans holds
// them all; the packaged symbol twins hold only a few); Marlett has a whole
// twin.
constexpr std::array<Entry, 24> kTable = {{
    {"Arial", "Liberation Sans", kSans, 0, 100, false},
    {"Arial Narrow", "Liberation Sans Narrow", kNarrow, 0, 100, false},
    // A heavy condensed display face without a packaged twin: the narrow
    // sans at bold weight, condensed further to the face's width (the
    // chart legend's name column, 123 px wide with a 2 px margin, holds
    // "Magnetic variation" at 20 px, drawn letter by letter without
    // ligatures or kerning: 57 % of the narrow sans bold).
    {"Haettenschweiler", "", kNarrow, 700, 57, false},
    {"MS Sans Serif", "MS Sans Serif", kSans, 0, 100, false, 10, 16},  // 8, 10, 12 points
    {"Microsoft Sans Serif", "MS Sans Serif", kSans, 0, 100, false, 10, 16},
    {"MS Shell Dlg", "MS Sans Serif", kSans, 0, 100, false, 10, 16},
    {"MS Shell Dlg 2", "Tahoma", kSans, 0, 100, false},
    {"System", "System", kSans, 700, 100, false, 12, 15},
    {"Small Fonts", "Small Fonts", kSans, 0, 100, false, 6, 9},
    {"Tahoma", "Tahoma", kSans, 0, 100, false},
    {"Segoe UI", "", kSans, 0, 100, false},
    {"Verdana", "", "DejaVu Sans", 0, 100, false},
    {"Courier New", "Liberation Mono", kMono, 0, 100, false},
    {"Courier", "Courier", kMono, 0, 100, false},
    {"Terminal", "Fixedsys", kMono, 0, 100, false, 12, 15},
    {"Fixedsys", "Fixedsys", kMono, 0, 100, false, 12, 15},
    {"Lucida Console", "", kMono, 0, 100, false},
    {"Times New Roman", "Liberation Serif", kSerif, 0, 100, false},
    {"Times", "Liberation Serif", kSerif, 0, 100, false},
    {"Webdings", "", kSymbols, 0, 100, true},
    {"Wingdings", "", kSymbols, 0, 100, true},
    {"Symbol", "", kSymbols, 0, 100, true},
    {"Marlett", "Marlett", kSymbols, 0, 100, true},
    {"Arial Black", "", kSans, 900, 100, false},
}};

// Where Debian's fonts-wine puts its fonts, and the files of the twins.
constexpr std::string_view kTwinFolder = "/usr/share/wine/fonts";
constexpr std::array<std::string_view, 11> kTwinFiles = {
    "tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf", "small_fonts.ttf", "system.ttf", "courier.ttf",
    "fixedsys.ttf", "marlett.ttf", "symbol.ttf", "webdings.ttf", "wingding.ttf"};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The installed families, read once a GUI application exists (before that
// nothing can be drawn, and the caller resolves again later).
std::atomic<bool> g_loaded{false};
std::mutex g_loadLock;
std::set<std::string, std::less<>>* g_families = nullptr;  // never freed: read from any thread until exit

const std::set<std::string, std::less<>>* InstalledFamilies() {
  if (g_loaded.load(std::memory_order_acquire)) return g_families;
  std::lock_guard<std::mutex> lk(g_loadLock);
  if (g_loaded.load(std::memory_order_relaxed)) return g_families;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  const QString folder = QString::fromLatin1(kTwinFolder.data(), qsizetype(kTwinFolder.size()));
  for (std::string_view file : kTwinFiles) {
    QString path = folder + QLatin1Char('/') + QString::fromLatin1(file.data(), qsizetype(file.size()));
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  }
  auto* families = new std::set<std::string, std::less<>>;
  for (const QString& f : QFontDatabase::families()) families->insert(f.toStdString());
  g_families = families;
  g_loaded.store(true, std::memory_order_release);
  return g_families;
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

// Symbol: Greek letters, arrows and the mathematical signs of its codes.
constexpr Glyph kSymbol[] = {
    {0x22, u"\u2200"}, {0x24, u"\u2203"}, {0x27, u"\u220B"}, {0x2A, u"\u2217"}, {0x2D, u"\u2212"},
    {0x40, u"\u2245"}, {0x41, u"\u0391"}, {0x42, u"\u0392"}, {0x43, u"\u03A7"}, {0x44, u"\u0394"},
    {0x45, u"\u0395"}, {0x46, u"\u03A6"}, {0x47, u"\u0393"}, {0x48, u"\u0397"}, {0x49, u"\u0399"},
    {0x4A, u"\u03D1"}, {0x4B, u"\u039A"}, {0x4C, u"\u039B"}, {0x4D, u"\u039C"}, {0x4E, u"\u039D"},
    {0x4F, u"\u039F"}, {0x50, u"\u03A0"}, {0x51, u"\u0398"}, {0x52, u"\u03A1"}, {0x53, u"\u03A3"},
    {0x54, u"\u03A4"}, {0x55, u"\u03A5"}, {0x56, u"\u03C2"}, {0x57, u"\u03A9"}, {0x58, u"\u039E"},
    {0x59, u"\u03A8"}, {0x5A, u"\u0396"}, {0x5C, u"\u2234"}, {0x5E, u"\u22A5"}, {0x61, u"\u03B1"},
    {0x62, u"\u03B2"}, {0x63, u"\u03C7"}, {0x64, u"\u03B4"}, {0x65, u"\u03B5"}, {0x66, u"\u03C6"},
    {0x67, u"\u03B3"}, {0x68, u"\u03B7"}, {0x69, u"\u03B9"}, {0x6A, u"\u03D5"}, {0x6B, u"\u03BA"},
    {0x6C, u"\u03BB"}, {0x6D, u"\u03BC"}, {0x6E, u"\u03BD"}, {0x6F, u"\u03BF"}, {0x70, u"\u03C0"},
    {0x71, u"\u03B8"}, {0x72, u"\u03C1"}, {0x73, u"\u03C3"}, {0x74, u"\u03C4"}, {0x75, u"\u03C5"},
    {0x76, u"\u03D6"}, {0x77, u"\u03C9"}, {0x78, u"\u03BE"}, {0x79, u"\u03C8"}, {0x7A, u"\u03B6"},
    {0x7E, u"\u223C"}, {0xA1, u"\u03D2"}, {0xA2, u"\u2032"}, {0xA3, u"\u2264"}, {0xA4, u"\u2044"},
    {0xA5, u"\u221E"}, {0xA6, u"\u0192"}, {0xA7, u"\u2663"}, {0xA8, u"\u2666"}, {0xA9, u"\u2665"},
    {0xAA, u"\u2660"}, {0xAB, u"\u2194"}, {0xAC, u"\u2190"}, {0xAD, u"\u2191"}, {0xAE, u"\u2192"},
    {0xAF, u"\u2193"}, {0xB0, u"\u00B0"}, {0xB1, u"\u00B1"}, {0xB2, u"\u2033"}, {0xB3, u"\u2265"},
    {0xB4, u"\u00D7"}, {0xB5, u"\u221D"}, {0xB6, u"\u2202"}, {0xB7, u"\u2022"}, {0xB8, u"\u00F7"},
    {0xB9, u"\u2260"}, {0xBA, u"\u2261"}, {0xBB, u"\u2248"}, {0xBC, u"\u2026"}, {0xC0, u"\u2135"},
    {0xC4, u"\u2297"}, {0xC5, u"\u2295"}, {0xC6, u"\u2205"}, {0xC7, u"\u2229"}, {0xC8, u"\u222A"},
    {0xD1, u"\u2207"}, {0xD6, u"\u221A"}, {0xD7, u"\u22C5"}, {0xD8, u"\u00AC"}, {0xD9, u"\u2227"},
    {0xDA, u"\u2228"}, {0xDB, u"\u21D4"}, {0xDC, u"\u21D0"}, {0xDD, u"\u21D1"}, {0xDE, u"\u21D2"},
    {0xDF, u"\u21D3"}, {0xE0, u"\u25CA"}, {0xE5, u"\u2211"}, {0xF2, u"\u222B"},
};

// Marlett, for a system without its twin: the window and scroll buttons.
constexpr Glyph kMarlett[] = {
    {'0', u"\u2581"}, {'1', u"\u25A1"}, {'2', u"\u25A3"}, {'3', u"\u25C0"}, {'4', u"\u25B6"},
    {'5', u"\u25B2"}, {'6', u"\u25BC"}, {'8', u"\u25B8"}, {'a', u"\u2713"}, {'h', u"?"},
    {'n', u"\u25CF"}, {'r', u"\u2715"},
};

struct SymbolFace {
  std::string_view face;
  const Glyph* glyphs;
  size_t count;
};

template <size_t N>
constexpr SymbolFace Face(std::string_view face, const Glyph (&table)[N]) {
  return {face, table, N};
}

constexpr SymbolFace kSymbolFaces[] = {
    Face("Webdings", kWebdings),
    Face("Wingdings", kWingdings),
    Face("Symbol", kSymbol),
    Face("Marlett", kMarlett),
};

const SymbolFace* SymbolFaceOf(std::string_view face) {
  for (const SymbolFace& s : kSymbolFaces)
    if (EqualNoCase(face, s.face)) return &s;
  return nullptr;
}

const Entry* EntryOf(std::string_view face) {
  for (const Entry& e : kTable)
    if (EqualNoCase(face, e.face)) return &e;
  return nullptr;
}

}  // namespace

FontFace ResolveFontFace(std::string_view face, int emPixels) {
  const Entry* e = EntryOf(face);
  if (!e) return FontFace{"", kSans, 0, 100, false, false, false};
  const std::set<std::string, std::less<>>* installed = InstalledFamilies();
  bool twin = !e->twin.empty() && installed && installed->find(e->twin) != installed->end();
  if (twin && e->maxEm > 0 && emPixels > 0 && (emPixels < e->minEm || emPixels > e->maxEm)) twin = false;
  if (twin) return FontFace{e->face, e->twin, e->minWeight, 100, false, true, true};
  return FontFace{e->face, e->fallback, e->minWeight, e->stretch, e->symbol, true, false};
}

std::string_view FontTableFace(size_t i) { return i < kTable.size() ? kTable[i].face : ""; }
size_t FontTableSize() { return kTable.size(); }

std::string_view FontTwinOf(std::string_view face) {
  const Entry* e = EntryOf(face);
  return e ? e->twin : std::string_view();
}

bool FontTwinIsScalable(std::string_view face) {
  const Entry* e = EntryOf(face);
  return !e || e->maxEm == 0;
}

bool IsSymbolFace(std::string_view face) { return SymbolFaceOf(face) != nullptr; }

bool SymbolText(std::string_view face, std::string_view text, std::u16string* out) {
  const SymbolFace* s = SymbolFaceOf(face);
  if (!s) return false;
  out->clear();
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    const char16_t* g = nullptr;
    for (size_t i = 0; i < s->count && !g; ++i)
      if (s->glyphs[i].code == c) g = s->glyphs[i].text;
    if (g)
      out->append(g);
    else
      out->push_back(static_cast<char16_t>(util::AnsiToCodePoint(c)));
  }
  return true;
}

}  // namespace kovren::gdi
