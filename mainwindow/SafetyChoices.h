// The safety page's look-ahead and corridor choices ([MenuSetup] safe_fwd
// and safe_sector: item indices of its two lists) and what each gives the
// views' anti-grounding check: the look-ahead time in seconds, the
// overview's scale level while it follows the look-ahead, and the
// corridor's half-width in nautical miles. An index outside its list is
// taken as the nearest item.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace kovren {

struct LookAheadChoice {
  const char* text;  // the list's item
  int32_t seconds;
  int overviewScaleLevel;
};

inline constexpr std::array<LookAheadChoice, 13> kLookAheadChoices{{
    {" 10 sec.", 10, 3},    {" 20 sec.", 20, 4},    {" 30 sec.", 30, 5},   {" 1 min.", 60, 6},
    {" 2 min.", 120, 6},    {" 3 min.", 180, 7},    {" 4 min.", 240, 8},   {" 5 min.", 300, 8},
    {" 6 min.", 360, 9},    {" 10 min.", 600, 10},  {" 15 min.", 900, 11}, {" 20 min.", 1200, 12},
    {" 30 min.", 1800, 12},
}};

struct CorridorChoice {
  const char* text;
  double halfWidthNm;
};

inline constexpr double kMetresPerMile = 1852.0;
// The texts are the program's 8-bit (Windows-1252) text, as every
// caption: "\xB1" is the plus-minus sign.
inline constexpr std::array<CorridorChoice, 12> kCorridorChoices{{
    {"\xB1 1 m", 1 / kMetresPerMile},     {"\xB1 5 m", 5 / kMetresPerMile},
    {"\xB1 10 m", 10 / kMetresPerMile},   {"\xB1 20 m", 20 / kMetresPerMile},
    {"\xB1 50 m", 50 / kMetresPerMile},   {"\xB1 100 m", 100 / kMetresPerMile},
    {"\xB1 150 m", 150 / kMetresPerMile}, {"\xB1 0.1 NM", 0.1},
    {"\xB1 0.2 NM", 0.2},                 {"\xB1 0.3 NM", 0.3},
    {"\xB1 0.5 NM", 0.5},                 {"\xB1 1.0 NM", 1.0},
}};

inline const LookAheadChoice& LookAheadForChoice(int index) {
  return kLookAheadChoices[static_cast<size_t>(std::clamp(index, 0, int(kLookAheadChoices.size()) - 1))];
}
inline int32_t LookAheadSecondsForChoice(int index) { return LookAheadForChoice(index).seconds; }

inline double CorridorHalfWidthForChoice(int index) {
  return kCorridorChoices[static_cast<size_t>(std::clamp(index, 0, int(kCorridorChoices.size()) - 1))].halfWidthNm;
}

}  // namespace kovren
