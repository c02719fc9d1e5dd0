// The bearing list's operations on its table that need no window: which
// buttons are enabled, Delete, Range, re-anchoring a line on a charted
// object and the estimated position from one to three selected lines
// (in screen pixels of the main chart view).
//
// Threads: main thread only.
#pragma once

#include <optional>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "shell/GlobalTables.h"
#include "tools/BearingFiles.h"

namespace kovren {

struct BearingButtons {
  bool all = false, none = false, del = false, print = false, range = false, exportOrImport = false,
       saveEp = false, reAnchor = false;
};
BearingButtons BearingButtonStates(const std::vector<TBearings>& table);

// Removes the selected lines, keeping the order of the rest.
void DeleteSelectedBearings(std::vector<TBearings>& table);
// The Range button: a selected kind 4 line becomes 5, any other that it
// can change (not kind 3, not a re-anchored kind 1 line) becomes 4 with
// its own length as the range. True when a line changed.
bool ToggleSelectedRanges(std::vector<TBearings>& table);

// The length a re-anchored line gets: its range for kind 4; else the
// larger of its length and the cursor's distance from its old observer
// end, times 1.25 unless it already is a line of position.
double ReAnchorLength(const TBearings& line, const GeoPoint& cursor);
// Puts the line's observed end on the cursor position and its observer end
// back along the bearing by that length; the line becomes a LOP.
void ReAnchorBearing(TBearings& line, const GeoPoint& cursor);

// The EP pixel from the selected lines' ends in pixels (observer end `a`,
// observed end `b`, table order): one line gives its `a`; two give their
// crossing inside both segments; three the mean (truncated) of the pairs'
// crossings inside both segments. Nothing when no pair crosses.
struct BearingPixels {
  ScreenPoint a, b;
};
std::optional<ScreenPoint> BearingEpPixel(const std::vector<BearingPixels>& lines);

}  // namespace kovren
