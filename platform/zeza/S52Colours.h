// The S-52 colour tokens of the chart presentation, their colours in the
// five palettes, and the colour files (.pal) and registry entries through
// which the program and the presentation agree on them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

namespace s52 {

// The colour table's entries: the 63 S-52 colour tokens in their standard
// order, then LAND2 (a second land colour, the same as LANDA in every
// palette). Overlays and the views index the table by these numbers.
enum Colour : uint16_t {
  NODTA, CURSR, CHBLK, CHGRD, CHGRF, CHRED, CHGRN, CHYLW, CHMGD, CHMGF,
  CHBRN, CHWHT, SCLBR, CHCOR, LITRD, LITGN, LITYW, ISDNG, DNGHL, TRFCD,
  TRFCF, LANDA, LANDF, CSTLN, SNDG1, SNDG2, DEPSC, DEPCN, DEPDW, DEPMD,
  DEPMS, DEPVS, DEPIT, RADHI, RADLO, ARPAT, NINFO, RESBL, ADINF, RESGR,
  SHIPS, PSTRK, SYTRK, PLRTE, APLRT, UINFD, UINFF, UIBCK, UIAFD, UINFR,
  UINFG, UINFO, UINFB, UINFM, UIBDR, UIAFF, OUTLW, OUTLL, RES01, RES02,
  RES03, BKAJ1, BKAJ2, LAND2,
};
inline constexpr int kColourCount = 64;
inline constexpr int kStandardTokenCount = 63;

// Palettes, by the index the program and the .pal files use.
enum Palette : int32_t {
  DAY_BRIGHT = 0,
  DAY_BLACKBACK = 1,
  DAY_WHITEBACK = 2,
  DUSK = 3,
  NIGHT = 4,
};
inline constexpr int kPaletteCount = 5;

// "NODTA" ... "LAND2"; null outside 0..63.
const char* ColourName(int colour);
// The token's number, -1 for an unknown name.
int ColourByName(std::string_view name);
// The .pal key of a palette: "Day Bright", "Day Blackback",
// "Day Whiteback", "Dusk", "Night"; null outside 0..4.
const char* PaletteKey(int palette);

// The presentation's built-in colours: the S-52 colour tables (day bright,
// day black background, day white background, dusk, night) as RGB.
// Palettes outside 0..4 give day bright; colours outside 0..63 give black.
COLORREF DefaultColour(int palette, int colour);
using ColourTable = std::array<COLORREF, kColourCount>;
const ColourTable& DefaultTable(int palette);

}  // namespace s52

// The topic name of the S-52 presentation (symbology name, .pal section).
inline constexpr const char* kS52Topic = "S52";

// Reads the colour list of `palette` from section `section` of a .pal file
// as the program's colour files are read: the section counts only when its
// "Colors" integer is present and not 0; the palette's key ("Day Bright",
// ...) holds colours separated by ";", each "RGB(r,g,b)" or a hexadecimal
// COLORREF; a malformed RGB entry is black. Empty when the file, the
// section or the key is missing or the palette is outside 0..4;
// *startIndex (may be null) receives the section's "StartIndex" integer.
std::vector<COLORREF> ReadPalColours(const std::string& path, std::string_view section,
                                     int palette, int32_t* startIndex = nullptr);

// Parses a palette's colour list as a .pal file holds it: entries separated
// by ";" (empty ones skipped), each "RGB(r,g,b)" with numbers 0..255 (any
// other RGB entry is black) or a hexadecimal COLORREF (its low 24 bits;
// what does not read as hexadecimal counts from where it stops, as 0 if at
// once).
std::vector<COLORREF> ParsePalColourList(std::string_view list);

// Writes the default colour files into `folder` (which must exist): the
// standard palette file "Standard.pal" and the presentation's own file
// "S52.pal", each with a [S52] section of the 64 colours of the five
// palettes ("RGB(r,g,b)" entries, CR LF lines, written to a temporary file
// and renamed). The error names the file that could not be written.
util::Result<void> WriteDefaultPalFiles(const std::string& folder);

// The presentation's own .pal file of a topic of the default chart database
// type, as RegisterPresentationTopics registered it: "<Path>/<topic>.pal";
// empty when the topic is not registered or names no folder.
std::string RegisteredTopicPalFile(std::string_view topic);

// Registers the presentation topics of the default chart database type in
// the registry, where the program looks them up: HKLM
// "SOFTWARE\Z-Eza\Topics\{4C0D7C80-BE95-11D2-8D71-008048C219D3}\Pres\S52"
// with the values "Name" = "S52" and "Path" = `palFolder` (the folder of
// the topic's own colour file S52.pal). The error names the key.
util::Result<void> RegisterPresentationTopics(const std::string& palFolder);

}  // namespace kovren::zeza
