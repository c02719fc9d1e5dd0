/*
 * Keeps the LOP table and ages that the drawing, clicks and timers share, and does the time,
 * distance and slot arithmetic on them. A new LOP asks FreeLopSlot for its place; when the group
 * is full, ShiftLopGroup frees the third slot for overwriting.
 */
#include "tools/LopTable.h"

#include <cmath>

#include "platform/util/Text.h"
#include "shell/GlobalTables.h"

namespace kovren {

LopTable_typ LopTable;
int32_t LopAges[kLopCount] = {};

bool LopPlaced(int lop) {
  if (lop < 0 || lop >= kLopCount) return false;
  return LopPointsA[lop].y != 0 && LopPointsB[lop].y != 0;
}

void EmptyLop(int lop) {
  if (lop < 0 || lop >= kLopCount) return;
  // Only the taken latitudes are cleared: the longitudes and the advanced entries 6..11 keep their
  // old values.
  LopPointsA[lop].y = 0;
  LopPointsB[lop].y = 0;
}

int32_t LopAgeFromTimeText(const std::string& text, int32_t secondsOfDay) {
  // " hh:nn": the digits stand at 1, 2 and 4, 5.
  const auto digit = [&](size_t i) -> int32_t {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return 0;
    return text[i] - '0';
  };
  // " 12:30" gives 45000; with the clock at 45900 (12:45) the age is 900 seconds.
  const int32_t typed = (digit(1) * 10 + digit(2)) * 3600 + (digit(4) * 10 + digit(5)) * 60;
  int32_t age = secondsOfDay - typed;
  if (age < 0) age += 3600;
  if (age < 0) age += 86400;
  return age;
}

std::string FormatLopAge(int32_t ageSeconds) {
  // Minutes are not folded into hours: 4000 seconds read 66:40.
  return util::Format("%d:%02d", ageSeconds / 60, ageSeconds % 60);
}

bool IsNearLopLine(POINT p1, POINT p2, POINT mouse) {
  if (p1.x == p2.x && p1.y == p2.y) return false;
  if (mouse.x == p2.x && mouse.y == p2.y) return false;
  const double d = std::hypot(double(mouse.x - p2.x), double(mouse.y - p2.y));
  const double a1 = std::atan2(double(p2.x - p1.x), double(p1.y - p2.y));
  const double a2 = std::atan2(double(p2.x - mouse.x), double(mouse.y - p2.y));
  // The sine turns the distance from P2 into the offset at right angles to the line, signed by
  // side. Truncation lets an offset of 10.9 pass.
  const long distance = static_cast<long>(d * std::sin(a2 - a1));
  return std::labs(distance) <= 10;
}

int FreeLopSlot(const std::array<bool, kLopCount>& checked, bool bearing) {
  const int first = bearing ? 0 : kLopBearings;
  for (int k = first; k < first + kLopBearings; ++k)
    if (!checked[static_cast<size_t>(k)]) return k;
  return -1;
}

void ShiftLopGroup(bool bearing) {
  const int first = bearing ? 0 : kLopBearings;
  LopTable_typ& t = LopTable;
  // The copy must run upwards: the second LOP leaves its slot before the third overwrites it.
  for (int k = first; k < first + kLopBearings - 1; ++k) {
    const size_t to = static_cast<size_t>(k), from = to + 1;
    LopPointsA[to] = LopPointsA[from];
    LopPointsB[to] = LopPointsB[from];
    LopPointsA[to + kLopCount] = LopPointsA[from + kLopCount];
    LopPointsB[to + kLopCount] = LopPointsB[from + kLopCount];
    t.handDrawn[to] = t.handDrawn[from];
    t.directionRad[to] = t.directionRad[from];
    LopAges[to] = LopAges[from];
  }
}

}  // namespace kovren
