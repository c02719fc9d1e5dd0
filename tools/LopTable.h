// The table of the navigation calculator's six lines of position (LOPs):
// LOPs 1 to 3 are bearing lines, 4 to 6 range circles. The anchor and end
// positions are the shell's LopPointsA / LopPointsB (entries 0..5 as taken,
// 6..11 advanced with the ship); this table holds the rest of each LOP and
// the pixels the main window's drawing last used, which the position fix
// reads. A LOP whose anchor or end latitude is 0 is empty.
//
// Threads: main thread only (the main window's drawing, clicks and timers
// and the calculator's controls).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

inline constexpr int kLopCount = 6;
inline constexpr int kLopBearings = 3;  // LOPs 1..3; 4..6 are ranges

struct LopTable_typ {
  // Set for a LOP taken by hand or moved; clear for a sensor or EBL/VRM LOP.
  std::array<uint8_t, kLopCount> handDrawn{};
  // The observed bearing (radians) of a sensor or EBL/VRM bearing LOP.
  std::array<float, kLopCount> directionRad{};
  // 0: none being taken; n = 1..6 LOP n armed; n + 6 LOP n being taken
  // (its first click done).
  int32_t takeMode = 0;
  // Anchor and end pixels of each LOP in the main chart view as last drawn
  // (same indexing as LopPointsA).
  std::array<POINT, 2 * kLopCount> anchorPx{}, endPx{};
};
extern LopTable_typ LopTable;

// Age of each LOP in seconds (0..86400; older LOPs become empty).
extern int32_t LopAges[kLopCount];

// LOP `lop` (0..5) holds a position: neither anchor nor end has latitude 0.
bool LopPlaced(int lop);
// Empties LOP `lop` (0..5): its taken anchor and end latitudes become 0.
void EmptyLop(int lop);

// The age in seconds of a LOP whose time edit reads " hh:nn" when the clock
// stands at `secondsOfDay`: the clock's seconds less the typed time; when
// negative 3600 is added, and when still negative 86400. A character below
// '0' (or any other non-digit, such as the mask's '_') counts as the digit
// 0; a text shorter than " hh:nn" reads its missing
// digits as 0.
int32_t LopAgeFromTimeText(const std::string& text, int32_t secondsOfDay);

// The age panel's text: "%d:%02d" of whole minutes and seconds.
std::string FormatLopAge(int32_t ageSeconds);

// The mouse lies within 10 pixels of the straight line through P1 and P2
// (not the segment): false when P1 equals P2 or the mouse is exactly P2.
// The distance is d x sin(a2 - a1) truncated, d the mouse's distance from
// P2, a1 = atan2(x2 - x1, y1 - y2), a2 = atan2(x2 - xm, ym - y2).
bool IsNearLopLine(POINT p1, POINT p2, POINT mouse);

// The slot a new sensor or EBL/VRM LOP takes in its group (bearings 0..2 or
// ranges 3..5 by `bearing`): the first whose box is unchecked; -1 when all
// three are checked (the caller shifts the group and takes the third).
int FreeLopSlot(const std::array<bool, kLopCount>& checked, bool bearing);

// Shifts a full group down by one: the second LOP's anchor, end, hand-drawn
// flag, direction and age move to the first, the third's to the second.
// The third keeps its data for the caller to overwrite.
void ShiftLopGroup(bool bearing);

}  // namespace kovren
