// The program colours: the colours the main window and its dialogs draw
// their own overlays with, taken from the chart kernel's colour table of
// the current palette (S-52 colour tokens), and the reserved entries of the
// user-symbol sheet's colour table that follow them.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace kovren {

using ColourRef = uint32_t;  // 0x00BBGGRR

// The S-52 colour tokens in the order of a view's colour table.
enum S52Colour : int {
  kNODTA, kCURSR, kCHBLK, kCHGRD, kCHGRF, kCHRED, kCHGRN, kCHYLW, kCHMGD, kCHMGF, kCHBRN, kCHWHT, kSCLBR,
  kCHCOR, kLITRD, kLITGN, kLITYW, kISDNG, kDNGHL, kTRFCD, kTRFCF, kLANDA, kLANDF, kCSTLN, kSNDG1, kSNDG2,
  kDEPSC, kDEPCN, kDEPDW, kDEPMD, kDEPMS, kDEPVS, kDEPIT, kRADHI, kRADLO, kARPAT, kNINFO, kRESBL, kADINF,
  kRESGR, kSHIPS, kPSTRK, kSYTRK, kPLRTE, kAPLRT, kUINFD, kUINFF, kUIBCK, kUIAFD, kUINFR, kUINFG, kUINFO,
  kUINFB, kUINFM, kUIBDR, kUIAFF, kOUTLW, kOUTLL, kRES01, kRES02, kRES03, kBKAJ1, kBKAJ2, kLAND2,
};
// The tokens a view's table carries (63 RGB triples: LAND2 has none).
inline constexpr int kColourTableTokens = 63;

struct ProgramColours {
  // By token; the S-52-only ones (UINFO) keep their colour under INT 1.
  std::array<ColourRef, kColourTableTokens> token{};
  // The symbol sheet's colours.
  ColourRef symbolDNGHL = 0, symbolUINFB = 0, symbolARPAT = 0, symbol245 = 0, symbolUINFM = 0, symbolSNDG2 = 0;
  ColourRef target = 0;  // targets' colour: ARPAT adjusted for the palette
  ColourRef land = 0;    // LANDF by day, LANDA at dusk and night
};
extern ProgramColours ProgramColour;

// Takes the colours of a view's colour table (63 RGB triples) for palette
// 0 day, 1 dusk, 2 night under presentation `presMode` (0 S-52, 1 INT 1).
void LoadProgramColours(const uint8_t table[kColourTableTokens * 3], int presMode, int palette,
                        ProgramColours* out);

// The seven reserved entries of the symbol sheet's colour table and their
// colours (245, 248 CHWHT, 249, 250, 252, 253, 254).
std::array<std::pair<int, ColourRef>, 7> SymbolSheetEntries(const ProgramColours& c);

}  // namespace kovren
