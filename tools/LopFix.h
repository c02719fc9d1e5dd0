// The position fix from the lines of position as drawn on the main chart
// (the calculator's "Auto DR"): bearing lines are the segments from their
// anchor pixel to their end pixel, range LOPs the circles around their
// anchor pixel through their end pixel. Everything here is in pixels of the
// main chart view; the caller converts the fix to a position.
//
// Threads: any (pure).
#pragma once

#include <array>

#include "platform/gdi/GdiTypes.h"
#include "tools/LopTable.h"

namespace kovren {

struct LopFixInput {
  // The show boxes of LOPs 1..6: only checked LOPs take part.
  std::array<bool, kLopCount> checked{};
  // Anchor and end pixel of each LOP (the advanced LOPs as drawn).
  std::array<POINT, kLopCount> anchor{}, end{};
  // The own ship's pixel: of two candidate points the nearer one is the
  // fix (the sum of the horizontal and vertical distances; the first on a
  // tie).
  POINT ownShip{};
};

struct LopFixResult {
  bool found = false;
  POINT fix{};
  // The boxes after the fix: range LOPs not chosen are unchecked (also
  // when no fix is found), and LOPs 4..6 after a fix from bearings alone or
  // from ranges whose first crossing lies on the own ship (under 4 pixels).
  std::array<bool, kLopCount> checked{};
};

// Three checked bearings: the mean of the crossings of the pairs (1, 2),
// (2, 3), (3, 1) that cross (none: no fix, nothing unchecked). Two: their
// crossing, else the two-range fix. One: that bearing with the first
// checked range (10 pixels of tolerance for a tangent). None: the two-range
// fix, of LOPs 4 and 5, else 4 and 6, else 5 and 6 (circles closer than 20
// pixels give their midpoint).
LopFixResult ComputeLopFix(const LopFixInput& in);

}  // namespace kovren
