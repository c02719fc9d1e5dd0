/*
 * Keeps the S-52 colour tokens and their built-in RGB values in fixed tables, and carries them to
 * and from .pal text files and the registry. Lookups go by number: a token's place in the name
 * list is also its column in each palette row, and a palette's number picks both its row and its
 * .pal key. Writing builds one text from the tables and saves it under two names; reading finds a
 * palette's key, splits its list at the semicolons and parses each piece alone. The registry
 * functions join the two sides by storing the folder from which a topic's .pal path is later
 * built.
 */
#include "platform/zeza/S52Colours.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/win/Registry.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren::zeza {

namespace s52 {

namespace {

// The position of a name is its Colour number, so this list, the enum and each row of kTables must
// change together. A surplus name does not compile, but a missing one leaves a null pointer at the
// end, which ColourByName would compare as a string.
constexpr const char* kNames[kColourCount] = {
    "NODTA", "CURSR", "CHBLK", "CHGRD", "CHGRF", "CHRED", "CHGRN", "CHYLW", "CHMGD", "CHMGF", "CHBRN", "CHWHT", "SCLBR", "CHCOR", "LITRD", "LITGN", "LITYW", "ISDNG", "DNGHL", "TRFCD", "TRFCF", "LANDA", "LANDF", "CSTLN", "SNDG1", "SNDG2", "DEPSC", "DEPCN", "DEPDW", "DEPMD", "DEPMS", "DEPVS", "DEPIT", "RADHI", "RADLO", "ARPAT", "NINFO", "RESBL", "ADINF", "RESGR", "SHIPS", "PSTRK", "SYTRK", "PLRTE", "APLRT", "UINFD", "UINFF", "UIBCK", "UIAFD", "UINFR", "UINFG", "UINFO", "UINFB", "UINFM", "UIBDR", "UIAFF", "OUTLW", "OUTLL", "RES01", "RES02", "RES03", "BKAJ1", "BKAJ2", "LAND2"};

// The S-52 Presentation Library's colour tables converted to RGB, one row
// per palette in the order of Palette, entries in the order of Colour.
constexpr ColourTable kTables[kPaletteCount] = {
// day bright
    {{RGB(163,180,183),RGB(235,125,54),RGB(7,7,7),RGB(125,137,140),RGB(163,180,183),RGB(241,84,105),RGB(104,228,86),RGB(244,218,72),RGB(197,69,195),RGB(211,166,233),RGB(177,145,57),RGB(212,234,238),RGB(235,125,54),RGB(235,125,54),RGB(241,84,105),RGB(104,228,86),RGB(244,218,72),RGB(197,69,195),RGB(241,84,105),RGB(197,69,195),RGB(211,166,233),RGB(201,185,122),RGB(139,102,31),RGB(82,90,92),RGB(125,137,140),RGB(7,7,7),RGB(82,90,92),RGB(125,137,140),RGB(212,234,238),RGB(186,213,225),RGB(152,197,242),RGB(115,182,239),RGB(131,178,149),RGB(104,228,86),RGB(63,138,52),RGB(63,165,111),RGB(235,125,54),RGB(58,120,240),RGB(178,159,52),RGB(125,137,140),RGB(7,7,7),RGB(7,7,7),RGB(125,137,140),RGB(220,64,37),RGB(235,125,54),RGB(7,7,7),RGB(125,137,140),RGB(212,234,238),RGB(115,182,239),RGB(241,84,105),RGB(104,228,86),RGB(235,125,54),RGB(58,120,240),RGB(197,69,195),RGB(125,137,140),RGB(201,185,122),RGB(7,7,7),RGB(201,185,122),RGB(163,180,183),RGB(163,180,183),RGB(163,180,183),RGB(7,7,7),RGB(35,39,40),RGB(201,185,122)}},
    // day black background
    {{RGB(125,137,140),RGB(221,118,51),RGB(163,180,183),RGB(163,180,183),RGB(125,137,140),RGB(241,84,105),RGB(104,228,86),RGB(244,218,72),RGB(221,173,244),RGB(173,61,171),RGB(163,133,52),RGB(212,234,238),RGB(221,118,51),RGB(221,118,51),RGB(241,84,105),RGB(104,228,86),RGB(244,218,72),RGB(221,173,244),RGB(241,84,105),RGB(221,173,244),RGB(173,61,171),RGB(134,123,81),RGB(229,168,51),RGB(163,180,183),RGB(125,137,140),RGB(212,234,238),RGB(163,180,183),RGB(125,137,140),RGB(7,7,7),RGB(38,43,46),RGB(63,82,101),RGB(67,107,140),RGB(65,113,95),RGB(104,228,86),RGB(63,138,52),RGB(80,208,140),RGB(221,118,51),RGB(58,120,240),RGB(178,159,52),RGB(125,137,140),RGB(212,234,238),RGB(212,234,238),RGB(125,137,140),RGB(220,64,37),RGB(221,118,51),RGB(212,234,238),RGB(125,137,140),RGB(7,7,7),RGB(67,107,140),RGB(241,84,105),RGB(104,228,86),RGB(221,118,51),RGB(58,120,240),RGB(173,61,171),RGB(163,180,183),RGB(134,123,81),RGB(7,7,7),RGB(134,123,81),RGB(125,137,140),RGB(125,137,140),RGB(125,137,140),RGB(7,7,7),RGB(35,39,40),RGB(134,123,81)}},
    // day white background
    {{RGB(139,153,155),RGB(199,107,46),RGB(7,7,7),RGB(106,117,119),RGB(139,153,155),RGB(205,71,89),RGB(89,194,73),RGB(208,186,61),RGB(168,59,166),RGB(180,141,198),RGB(150,123,48),RGB(180,199,202),RGB(199,107,46),RGB(199,107,46),RGB(205,71,89),RGB(89,194,73),RGB(208,186,61),RGB(168,59,166),RGB(205,71,89),RGB(168,59,166),RGB(180,141,198),RGB(171,157,104),RGB(118,87,26),RGB(70,77,78),RGB(106,117,119),RGB(7,7,7),RGB(70,77,78),RGB(106,117,119),RGB(180,199,202),RGB(158,181,192),RGB(129,168,206),RGB(98,154,203),RGB(111,151,127),RGB(89,194,73),RGB(54,117,44),RGB(54,140,94),RGB(199,107,46),RGB(49,102,204),RGB(151,135,44),RGB(106,117,119),RGB(7,7,7),RGB(7,7,7),RGB(106,117,119),RGB(220,64,37),RGB(199,107,46),RGB(7,7,7),RGB(106,117,119),RGB(180,199,202),RGB(98,154,203),RGB(205,71,89),RGB(89,194,73),RGB(199,107,46),RGB(49,102,204),RGB(168,59,166),RGB(106,117,119),RGB(171,157,104),RGB(7,7,7),RGB(171,157,104),RGB(139,153,155),RGB(139,153,155),RGB(139,153,155),RGB(7,7,7),RGB(30,33,34),RGB(171,157,104)}},
    // dusk
    {{RGB(41,46,46),RGB(75,38,19),RGB(54,60,61),RGB(54,60,61),RGB(41,46,46),RGB(80,28,35),RGB(35,76,29),RGB(81,73,24),RGB(74,58,81),RGB(58,20,57),RGB(54,44,17),RGB(71,78,79),RGB(75,38,19),RGB(75,38,19),RGB(80,28,35),RGB(35,76,29),RGB(81,73,24),RGB(74,58,81),RGB(80,28,35),RGB(74,58,81),RGB(58,20,57),RGB(44,41,27),RGB(76,56,17),RGB(54,60,61),RGB(41,46,46),RGB(71,78,79),RGB(54,60,61),RGB(41,46,46),RGB(7,7,7),RGB(12,14,15),RGB(21,27,33),RGB(22,35,47),RGB(21,37,31),RGB(35,76,29),RGB(21,46,17),RGB(26,69,47),RGB(75,38,19),RGB(19,40,80),RGB(59,53,17),RGB(41,46,46),RGB(71,78,79),RGB(71,78,79),RGB(41,46,46),RGB(73,21,12),RGB(75,38,19),RGB(71,78,79),RGB(41,46,46),RGB(7,7,7),RGB(22,35,47),RGB(80,28,35),RGB(35,76,29),RGB(75,38,19),RGB(19,40,80),RGB(58,20,57),RGB(54,60,61),RGB(44,41,27),RGB(7,7,7),RGB(44,41,27),RGB(41,46,46),RGB(41,46,46),RGB(41,46,46),RGB(7,7,7),RGB(11,13,13),RGB(44,41,27)}},
    // night
    {{RGB(7,7,7),RGB(52,28,12),RGB(31,34,35),RGB(31,34,35),RGB(16,18,18),RGB(59,17,10),RGB(22,34,7),RGB(41,33,10),RGB(52,18,52),RGB(52,18,52),RGB(15,13,5),RGB(37,41,41),RGB(52,28,12),RGB(52,28,12),RGB(59,17,10),RGB(22,34,7),RGB(41,33,10),RGB(52,18,52),RGB(59,17,10),RGB(58,20,58),RGB(52,18,52),RGB(13,10,8),RGB(23,17,5),RGB(37,41,41),RGB(31,34,35),RGB(43,48,48),RGB(37,41,41),RGB(31,34,35),RGB(7,7,7),RGB(7,7,7),RGB(3,4,19),RGB(3,4,19),RGB(8,11,9),RGB(22,34,7),RGB(10,16,3),RGB(12,31,21),RGB(52,28,12),RGB(21,29,69),RGB(41,33,10),RGB(16,18,18),RGB(37,41,41),RGB(37,41,41),RGB(31,34,35),RGB(66,19,11),RGB(52,28,12),RGB(43,48,48),RGB(31,34,35),RGB(7,7,7),RGB(3,4,19),RGB(59,17,10),RGB(22,34,7),RGB(52,28,12),RGB(21,29,69),RGB(52,18,52),RGB(31,34,35),RGB(13,10,8),RGB(7,7,7),RGB(13,10,8),RGB(7,7,7),RGB(7,7,7),RGB(7,7,7),RGB(7,7,7),RGB(7,8,8),RGB(13,10,8)}},
};

// In the order of Palette. PalFileText writes these texts as keys and ReadPalColours looks them
// up, so a changed spelling no longer finds the lists in .pal files already on disk.
constexpr const char* kPaletteKeys[kPaletteCount] = {"Day Bright", "Day Blackback",
                                                     "Day Whiteback", "Dusk", "Night"};

}  // namespace

const char* ColourName(int colour) {
  return colour >= 0 && colour < kColourCount ? kNames[colour] : nullptr;
}

// The match is exact and case-sensitive: "LANDA" gives 21, "landa" gives -1.
int ColourByName(std::string_view name) {
  for (int i = 0; i < kColourCount; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

// ReadPalColours relies on the null result to turn away a palette number out of range before it
// opens anything.
const char* PaletteKey(int palette) {
  return palette >= 0 && palette < kPaletteCount ? kPaletteKeys[palette] : nullptr;
}

const ColourTable& DefaultTable(int palette) {
  // The reference is to a static table and stays valid for the whole run.
  return kTables[palette >= 0 && palette < kPaletteCount ? palette : 0];
}

COLORREF DefaultColour(int palette, int colour) {
  // Only the colour is checked here, as DefaultTable replaces a bad palette itself: palette 9 with
  // LANDA gives the day bright RGB(201,185,122), while colour 64 gives 0 in every palette.
  if (colour < 0 || colour >= kColourCount) return 0;
  return DefaultTable(palette)[colour];
}

}  // namespace s52

namespace {

// "RGB(r,g,b)" with three numbers 0..255, else black (as the program reads
// its colour files).
COLORREF ParseRgbEntry(std::string_view body) {
  int v[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // The first two numbers end at a comma and the third takes all that is left, so a fourth
    // number makes the entry black: in "1,2,3,4" the last part is "3,4", which does not parse to
    // its end.
    size_t end = i < 2 ? body.find(',') : body.size();
    if (end == std::string_view::npos) return 0;
    // from_chars skips no leading blanks, so spaces around a number are removed first. "10, 20,30"
    // gives 10, 20 and 30, that is COLORREF 0x1E140A with red in the low byte.
    std::string_view part = body.substr(0, end);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    // Comparing p with the end of the part refuses trailing characters such as "12x", which
    // from_chars alone would accept as 12.
    if (part.empty() || ec != std::errc() || p != part.data() + part.size()) return 0;
    if (v[i] < 0 || v[i] > 255) return 0;
    if (i < 2) body.remove_prefix(end + 1);
  }
  return RGB(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]));
}

COLORREF ParseEntry(std::string_view piece) {
  while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
  // The carriage return is dropped as well, since the closing parenthesis must be the last
  // character of an RGB entry.
  while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t' || piece.back() == '\r'))
    piece.remove_suffix(1);
  if (piece.size() >= 4) {
    // Only a copy of the first four characters is put in capitals, so "rgb(1,2,3)" is accepted
    // too. "RGB (1,2,3)" does not match and falls through to the hexadecimal branch, where the R
    // stops it at 0.
    std::string head(piece.substr(0, 4));
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head == "RGB(") {
      std::string_view body = piece.substr(4);
      // The test for an empty body comes first because back() on an empty view is undefined; a
      // bare "RGB(" ends here as black.
      if (body.empty() || body.back() != ')') return 0;
      body.remove_suffix(1);
      return ParseRgbEntry(body);
    }
  }
  uint32_t value = 0;
  // The result code is ignored on purpose of the default: on failure from_chars leaves value at 0,
  // also when the number needs more than 32 bits. A "0x" prefix is not understood, so "0xFF" reads
  // the 0 and stops at the x.
  std::from_chars(piece.data(), piece.data() + piece.size(), value, 16);
  // Clears the top byte, so "FF0000FF" becomes 0x0000FF, which is pure red in a COLORREF.
  return value & 0xFFFFFFu;
}

}  // namespace

std::vector<COLORREF> ReadPalColours(const std::string& path, std::string_view section,
                                     int palette, int32_t* startIndex) {
  std::vector<COLORREF> out;
  const char* key = s52::PaletteKey(palette);
  if (!key || path.empty()) return out;
  // "Colors" serves only as a switch. Its number neither cuts nor pads the list, so callers must
  // go by the size of the returned vector.
  if (util::GetPrivateProfileInt(section, "Colors", 0, path) == 0) return out;
  // Reached only after the checks above, so *startIndex keeps its old value when they fail; it is
  // set even if the palette's key then turns out to be missing.
  if (startIndex) *startIndex = util::GetPrivateProfileInt(section, "StartIndex", 0, path);
  // A full list of 64 entries needs at most 64 x 17 - 1 = 1087 characters, which fits the 4096
  // asked for.
  return ParsePalColourList(util::GetPrivateProfileString(section, key, "", 4096, path));
}

std::vector<COLORREF> ParsePalColourList(std::string_view list) {
  std::vector<COLORREF> out;
  size_t pos = 0;
  // The end position itself is still visited, which is harmless: the piece there is empty and is
  // skipped, and pos then moves past the end and stops the loop.
  while (pos <= list.size()) {
    size_t end = list.find(';', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view piece = list.substr(pos, end - pos);
    // A skipped piece leaves no gap, so later colours move down: "A;;B" gives two entries, 0x0A
    // and 0x0B. A piece holding only a space is not empty and counts as black.
    if (!piece.empty()) out.push_back(ParseEntry(piece));
    pos = end + 1;
  }
  return out;
}

namespace {

std::string PalFileText() {
  std::string text = "[";
  // ReadPalColours accepts the section only with a "Colors" value other than 0, so this line must
  // stay in the header of the text.
  text.append(kS52Topic).append("]\r\nStartIndex=0\r\nColors=");
  text.append(std::to_string(s52::kColourCount)).append("\r\n");
  for (int p = 0; p < s52::kPaletteCount; ++p) {
    text.append(s52::PaletteKey(p)).append("=");
    for (int c = 0; c < s52::kColourCount; ++c) {
      COLORREF v = s52::DefaultColour(p, c);
      // The longest entry, "RGB(255,255,255);", takes 17 characters and the terminating null.
      char entry[32];
      std::snprintf(entry, sizeof entry, "RGB(%u,%u,%u)%s", GetRValue(v), GetGValue(v),
                    GetBValue(v), c + 1 < s52::kColourCount ? ";" : "");
      text.append(entry);
    }
    text.append("\r\n");
  }
  return text;
}

}  // namespace

util::Result<void> WriteDefaultPalFiles(const std::string& folder) {
  std::string text = PalFileText();
  for (const char* name : {"Standard.pal", "S52.pal"}) {
    std::string path = folder + "/" + name;
    auto written = util::WriteFileAtomic(path, text);
    // Stops at the first failure, so Standard.pal may already be replaced when S52.pal cannot be
    // written.
    if (!written) return util::MakeError(written.message);
  }
  return {};
}

std::string RegisteredTopicPalFile(std::string_view topic) {
  if (topic.empty()) return {};
  // Must be composed exactly as in RegisterPresentationTopics, or a registered topic is not found.
  const std::string key = "SOFTWARE\\Z-Eza\\Topics\\" + GEODB_TYPE_DEFAULT.ToString() + "\\Pres\\" +
                          std::string(topic);
  auto folder = win::RegReadString(win::HKEY_LOCAL_MACHINE, key, "Path");
  if (!folder || folder->empty()) return {};
  // Separators are converted before the check for a final slash, so a folder stored with a
  // trailing backslash does not get a second one. Whether the .pal file exists is not checked.
  std::string path = util::ToPosixSeparators(*folder);
  if (!path.ends_with('/')) path += '/';
  return path + std::string(topic) + ".pal";
}

util::Result<void> RegisterPresentationTopics(const std::string& palFolder) {
  std::string key = "SOFTWARE\\Z-Eza\\Topics\\" + GEODB_TYPE_DEFAULT.ToString() + "\\Pres\\" +
                    kS52Topic;
  // A failure on "Name" skips "Path", and a failure on "Path" leaves "Name" written.
  // RegisteredTopicPalFile reads only "Path", so that value decides whether the topic counts as
  // registered.
  if (win::RegWriteString(win::HKEY_LOCAL_MACHINE, key, "Name", kS52Topic) != 0 ||
      win::RegWriteString(win::HKEY_LOCAL_MACHINE, key, "Path", palFolder) != 0)
    return util::MakeError("cannot write the registry key HKLM\\" + key);
  return {};
}

}  // namespace kovren::zeza
