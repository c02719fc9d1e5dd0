// The automatic S-52 palette files (Color\Auto_S52-DAY.PAL, -DUSK, -NIGHT):
// the 63 colour tokens in their fixed order, each with the fixed CIE x, y
// and luminance of its display mode, followed by the red, green and blue
// values the display profile measured for that token. The colour
// calibration (chartview/CalibratedPalettes) reads them in place of the
// standard tables whenever they exist.
//
// Threads: any; no shared state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::profileconv {

constexpr int kPaletteTokens = 63;

// One token's fixed part for each mode (0 day, 1 dusk, 2 night).
struct PaletteToken {
  const char* token;
  struct Chromaticity {
    const char* x;
    const char* y;
    const char* luminance;
  };
  std::array<Chromaticity, 3> modes;
};
const std::array<PaletteToken, kPaletteTokens>& PaletteTokens();

// The fixed 27-character head of token `index` (0-based) in `mode`:
// "TOKEN;na;x;y;L;".
std::string TokenPrefix(int index, int mode);

// Replaces `output` with the lines of one palette file: three empty lines,
// "Table: DAY" (DUSK, NIGHT), one empty line and the 63 token lines, the
// k-th followed by colour line k as given. False, with `output` untouched,
// when a list is missing or `colours` holds fewer than 63 lines; false with
// only the three empty lines in `output` for a mode other than 0, 1 or 2.
bool WriteAutoPalettes(int mode, const std::vector<std::string>* colours, std::vector<std::string>* output);

}  // namespace kovren::profileconv
