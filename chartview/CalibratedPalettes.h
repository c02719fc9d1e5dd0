// ApplyCalibratedPalettes: writes a presentation palette file (the INI file
// from which the chart manager loads its palettes): one section per
// presentation topic with "Colors" and the colours of the five palettes
// ("Day Bright", "Day Blackback", "Day Whiteback", "Dusk", "Night") as
// "RGB(r,g,b);" entries.
//
// With calibration the S52 topic gets the calibrated S-52 tables and the
// Z-Eza topic the calibrated INT-1 tables of the colour folder's palette
// files, and every other topic the chart kernel's colours brightened by the
// monitor's background levels; without calibration every topic gets the
// kernel's colours unchanged.
//
// Threads: main thread (the chart manager's set-up calls).
#pragma once

#include <string>
#include <vector>

#include "chartview/MapRecords.h"
#include "platform/com/HResult.h"

namespace kovren {

// `palFile`: the palette file written; `colourFolder`: the folder of the
// colour files, ending in a path separator; `topics`: the chart manager's
// symbologies. Returns S_OK; E_INVALIDARG for an empty path or folder or a
// missing or empty topic list; E_ABORT when a required colour file or the
// monitor settings are missing or the palette file cannot be written (the
// old file stays); E_FAIL when a calibrated table cannot be read (the old
// file stays). The file is written as a whole (temporary file and rename).
HRESULT ApplyCalibratedPalettes(const std::string& palFile, const std::string& colourFolder,
                                const std::vector<TMapSymbolization>* topics, bool calibrate);

// The brightening factor of a background level (monitor settings
// "BackDay", "BackDusk", "BackNight"): 255 / level, the level bounded to
// 1..255; an absent, empty or non-integer value counts as 255.
double BackgroundFactor(const std::string& levelText);

// A colour brightened by `factor`: its HSV value times the factor (halves
// to even, at most 255); the high byte is kept. Factor 1.0 changes nothing.
COLORREF BrightenColour(COLORREF colour, double factor);

}  // namespace kovren
