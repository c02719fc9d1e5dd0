#include "platform/util/TypedRefusal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/util/Text.h"

namespace kovren::util {
namespace {

// The reason and the two lines for values at and beyond the ends, for an
// entry with an upper bound, one without, and one with its own words.
TEST(TypedRefusalTest, ReasonAndLinesAtAndBeyondTheEnds) {
  const auto tenths = [](double v) { return Format("%.1f m", v / 10); };
  const TypedCheck draught{"Draught", 1, 500, tenths, "below the least draught"};
  const TypedCheck range{"VRM", 0, std::numeric_limits<double>::infinity(), [](double v) { return Format("%g NM", v); }};
  const TypedCheck wheel{"Wheel-over", -1, 100, tenths, nullptr, "0.00 NM to 1.00 NM, or nothing for none"};
  const struct {
    const TypedCheck* check;
    std::optional<double> steps;
    const char* reason;
  } cases[] = {
      {&draught, 1, ""},
      {&draught, 500, ""},
      {&draught, 0, "below the least draught"},
      {&draught, 501, "above 50.0 m"},
      {&draught, std::nullopt, "not a number"},
      {&draught, std::numeric_limits<double>::quiet_NaN(), "not a number"},
      {&range, 1e9, ""},
      {&range, -0.5, "below 0 NM"},
      {&wheel, -2, "below -0.1 m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check->what);
    EXPECT_EQ(TypedRefusalReason(*c.check, c.steps), c.reason);
  }
  const TypedRefusal d = TypedRefusalLines(draught, "abc", "not a number", 65);
  EXPECT_EQ(d.what, "Draught \"abc\" refused: not a number");
  EXPECT_EQ(d.instead, "Enter 0.1 m to 50.0 m; 6.5 m kept");
  EXPECT_EQ(TypedRefusalLines(range, "-1", "below 0 NM", 2).instead, "Enter 0 NM or more; 2 NM kept");
  EXPECT_EQ(TypedRefusalLines(wheel, "5", "above", 20).instead,
            "Enter 0.00 NM to 1.00 NM, or nothing for none; 2.0 m kept");
}

}  // namespace
}  // namespace kovren::util
