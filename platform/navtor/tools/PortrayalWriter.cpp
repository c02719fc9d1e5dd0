/*
 * Builds the text of four portrayal files in memory and writes them in turn under the given
 * folder. The two symbol-set files share one colour table, generated from the S-52 default
 * colours, and differ in their header and symbol lines. The two catalogue files differ in the
 * symbol-set name they carry.
 */
#include "platform/navtor/tools/PortrayalWriter.h"

#include <cstdio>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/S52Colours.h"

namespace sdk::tools {

namespace {

namespace s52 = kovren::zeza::s52;

// The palettes the SDK knows and the presentation's tables they take.
constexpr std::pair<const char*, int> kPalettes[] = {
    {"DAY", s52::DAY_BRIGHT}, {"DUSK", s52::DUSK}, {"NIGHT", s52::NIGHT}};

// The header must end with a newline, since the first colour line is appended straight after it.
std::string Colours(const std::string& header) {
  std::string out = header;
  char line[96];
  for (const auto& [name, palette] : kPalettes)
    for (int c = 0; c < s52::kStandardTokenCount; ++c) {
      COLORREF ref = s52::DefaultColour(palette, c);  // 0x00BBGGRR
      // Swaps red and blue and makes the colour opaque: a ref of 0x00102030 becomes FF302010.
      uint32_t argb = 0xFF000000u | ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
      std::snprintf(line, sizeof line, "colour %s %s %08X\n", name, s52::ColourName(c), argb);
      out += line;
    }
  return out;
}

std::string Pct(const std::string& psc) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<portrayal>\n  <symbol_sets_path>" + psc +
         "</symbol_sets_path>\n  <symbol_set>\n    <path>" + psc +
         "</path>\n  </symbol_set>\n</portrayal>\n";
}

}  // namespace

kovren::util::Result<void> WritePortrayalFiles(const std::string& folder) {
  const std::string s52Psc = Colours("# S-52 symbols of the overlay\nsymbol_set s52\n") +
                             "symbol LS line width=1\n"
                             "symbol QUESMRK1 point colour=CHMGD size=14 text=?\n"
                             "symbol LC_QUESMRK1 complex_line colour=CHMGD width=1 dash=6,4\n";
  const std::string aioPsc = Colours("# Admiralty Information Overlay symbols\nsymbol_set aio\n") +
                             "symbol AP_AOI_NOTICE area_pattern spacing=8\n"
                             "symbol AOI_NAME text colour=CHBLK size=12 params=STRING\n";
  struct File {
    const char* path;
    // The bare name is enough because each PSC file is written beside its PCT file.
    std::string text;
  } files[] = {{"s52/s52.pct", Pct("s52.psc")},
               {"s52/s52.psc", s52Psc},
               {"aio/aio.pct", Pct("aio.psc")},
               {"aio/aio.psc", aioPsc}};
  for (const File& f : files) {
    std::string path = folder + "/" + f.path;
    // The first failure ends the run, and files written before it stay in place.
    if (!kovren::util::ForceFolders(kovren::util::ParentFolder(path)) ||
        !kovren::util::WriteFileAtomic(path, f.text))
      return kovren::util::MakeError(path + ": cannot be written");
  }
  return kovren::util::Ok();
}

}  // namespace sdk::tools
