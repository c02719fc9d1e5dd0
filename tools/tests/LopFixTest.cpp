/*
 * Feeds ComputeLopFix with sets of checked lines of position in pixel coordinates and checks the
 * fix and which lines stay checked. Input turns a case into the function's arrays, where numbers 1
 * to 3 are bearings and 4 to 6 are ranges.
 */
#include "tools/LopFix.h"

#include <gtest/gtest.h>

#include <string>

namespace kovren {
namespace {

// For a bearing, anchor and end are the ends of the line; for a range, anchor is the centre of the
// circle and end a point on it.
struct Lop {
  int number;  // 1..6
  POINT anchor, end;
};

struct Case {
  std::string name;
  std::vector<Lop> checked;
  POINT own;
  bool found;
  POINT fix;
  std::array<bool, kLopCount> after;
};

LopFixInput Input(const Case& c) {
  LopFixInput in;
  for (const Lop& l : c.checked) {
    const size_t i = size_t(l.number - 1);
    in.checked[i] = true;
    in.anchor[i] = l.anchor;
    in.end[i] = l.end;
  }
  in.ownShip = c.own;
  return in;
}

// Bearings: a horizontal line at y 100, a vertical one at x 100, a third
// from (0, 0) to (60, 120) that meets only the first (at (50, 100)).
const Lop kB1{1, {0, 100}, {200, 100}}, kB2{2, {100, 0}, {100, 200}}, kB3{3, {0, 0}, {60, 120}};
// Reaches x 300 because the circle of kR5 cuts y 100 at x 110 and x 210, and kB1 ends at x 200,
// short of the second point.
const Lop kLong1{1, {0, 100}, {300, 100}};
const Lop kParallel1{1, {0, 10}, {200, 10}}, kParallel2{2, {0, 20}, {200, 20}}, kParallel3{3, {0, 30}, {200, 30}};
// Ranges: circles of radius 50 around (100, 100) and (160, 100) meet at
// (130, 60) and (130, 140); one around (199, 100) meets the first within
// 15 pixels.
const Lop kR4{4, {100, 100}, {150, 100}}, kR5{5, {160, 100}, {210, 100}}, kR6{6, {400, 400}, {450, 400}};
// With kR4 the crossings lie about 14 pixels apart; their midpoint is x 149.5, and the fix is
// expected at 149.
const Lop kR5Close{5, {199, 100}, {249, 100}}, kR5Far{5, {400, 100}, {450, 100}};

TEST(LopFixTest, CasesOfTheFixFromTheLopsShown) {
  constexpr bool T = true, F = false;
  const Case cases[] = {
      {"three bearings, two pairs cross: their mean", {kB1, kB2, kB3, kR4}, {0, 0}, T, {75, 100}, {T, T, T, F, F, F}},
      {"three bearings that never cross: nothing", {kParallel1, kParallel2, kParallel3, kR4}, {0, 0}, F, {},
       {T, T, T, T, F, F}},
      {"bearings 1 and 3: their crossing", {kB1, kB3}, {0, 0}, T, {50, 100}, {T, F, T, F, F, F}},
      {"two crossing bearings uncheck the ranges", {kB1, kB2, kR4, kR5}, {0, 0}, T, {100, 100},
       {T, T, F, F, F, F}},
      {"two bearings not crossing: ranges 4 and 5, 6 unchecked", {kParallel1, kParallel2, kR4, kR5, kR6},
       {130, 150}, T, {130, 140}, {T, T, F, T, T, F}},
      {"one bearing, ranges 5 and 6: range 5, the point nearer the ship", {kLong1, kR5, kR6}, {200, 110}, T,
       {210, 100}, {T, F, F, F, T, F}},
      {"circles crossing within 15 pixels: the midpoint", {kR4, kR5Close}, {0, 0}, T, {149, 100},
       {F, F, F, T, T, F}},
      {"circles that do not meet: nothing, 6 stays unchecked", {kR4, kR5Far, kR6}, {0, 0}, F, {},
       {F, F, F, T, T, F}},
      {"one LOP checked: nothing", {kB1}, {0, 0}, F, {}, {T, F, F, F, F, F}},
      {"a range fix on the own ship uses the ranges up", {kR4, kR5}, {131, 141}, T, {130, 140},
       {F, F, F, F, F, F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LopFixResult r = ComputeLopFix(Input(c));
    EXPECT_EQ(r.found, c.found);
    // Without a fix the point is not compared, but the checked flags are, since a failed attempt
    // can uncheck lines too.
    if (c.found) {
      EXPECT_EQ(r.fix.x, c.fix.x);
      EXPECT_EQ(r.fix.y, c.fix.y);
    }
    EXPECT_EQ(r.checked, c.after);
  }
}

}  // namespace
}  // namespace kovren
