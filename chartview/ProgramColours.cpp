#include "chartview/ProgramColours.h"

#include <algorithm>

namespace kovren {

ProgramColours ProgramColour;

namespace {

ColourRef Rgb(int r, int g, int b) {
  return static_cast<ColourRef>(r) | (static_cast<ColourRef>(g) << 8) | (static_cast<ColourRef>(b) << 16);
}

// The target colour: darker by day, greener at night, under S-52.
ColourRef TargetColour(ColourRef arpat, int presMode, int palette) {
  if (presMode != 0) return arpat;
  const int r = arpat & 0xFF, g = (arpat >> 8) & 0xFF, b = (arpat >> 16) & 0xFF;
  if (palette == 0)
    return Rgb(static_cast<int>(r * 0.8), static_cast<int>(g * 0.9), static_cast<int>(b * 0.8));
  if (palette == 2) return Rgb(r, std::min(255, static_cast<int>(g * 1.1)), b);
  return arpat;
}

}  // namespace

void LoadProgramColours(const uint8_t table[kColourTableTokens * 3], int presMode, int palette,
                        ProgramColours* out) {
  if (!table || !out) return;
  auto at = [&](int t) { return Rgb(table[t * 3], table[t * 3 + 1], table[t * 3 + 2]); };
  const bool s52 = presMode == 0;
  for (int t = 0; t < kColourTableTokens; ++t)
    if (t != kUINFO || s52) out->token[static_cast<size_t>(t)] = at(t);
  if (s52) {
    out->symbolDNGHL = at(kDNGHL);
    out->symbolUINFB = at(kUINFB);
    out->symbolARPAT = at(kARPAT);
    out->symbolUINFM = at(kUINFM);
  }
  out->symbolSNDG2 = at(kSNDG2);
  out->target = TargetColour(at(kARPAT), presMode, palette);
  out->land = palette == 0 ? at(kLANDF) : at(kLANDA);
}

std::array<std::pair<int, ColourRef>, 7> SymbolSheetEntries(const ProgramColours& c) {
  return {{{245, c.symbol245},
           {248, c.token[kCHWHT]},
           {249, c.symbolDNGHL},
           {250, c.symbolARPAT},
           {252, c.symbolUINFB},
           {253, c.symbolUINFM},
           {254, c.symbolSNDG2}}};
}

}  // namespace kovren
