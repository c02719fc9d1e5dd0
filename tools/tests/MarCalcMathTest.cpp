/*
 * Checks the calculator's arithmetic and texts: distances by band, reading shown values back,
 * passage times and position fields. Formatting and reading are tested with the same texts because
 * a shown value can become input again.
 */
#include "tools/MarCalcMath.h"

#include "platform/zeza/Geodesy.h"

#include <gtest/gtest.h>

namespace {

using namespace kovren;

// The bands of the distance texts: the rhumb-line distance chooses them
// for both; exact band limits fall into the lower band.
TEST(MarCalcMathTest, DistanceBands) {
  // In miles the decimals fall from three to none at 100, 1000 and 10000. In metres a rhumb line
  // above 100000 m switches both texts to kilometres with a trailing dot, even when the great
  // circle is exactly 100000 m.
  const struct {
    double rhumbNm, gcNm;
    bool metres;
    const char *rhumb, *gc;
  } cases[] = {
      {0, 0, false, "0.000", "0.000"},
      {100, 99.5, false, "100.000", "99.500"},
      {100.004, 99, false, "100.00", "99.00"},
      {1000, 999, false, "1000.00", "999.00"},
      {1000.04, 999, false, "1000.0", "999.0"},
      {10000, 9999, false, "10000.0", "9999.0"},
      {10000.4, 9999, false, "10000", "9999"},
      {100000.0 / 1852, 99999.0 / 1852, true, "100000", "99999"},
      {100001.0 / 1852, 100000.0 / 1852, true, "100.", "100."},
      {1, 1, true, "1852", "1852"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rhumb);
    const CalcDistanceTexts t = FormatCalcDistances(c.rhumbNm, c.gcNm, c.metres);
    EXPECT_EQ(t.rhumb, c.rhumb);
    EXPECT_EQ(t.greatCircle, c.gc);
  }
}

TEST(MarCalcMathTest, ShownDistancesReadBackAndTheReciprocal) {
  EXPECT_DOUBLE_EQ(ReadCalcDistanceNm("12.345", false), 12.345);
  EXPECT_DOUBLE_EQ(ReadCalcDistanceNm("1852", true), 1.0);
  // The trailing dot marks kilometres; "1852" without it is read as metres.
  EXPECT_DOUBLE_EQ(ReadCalcDistanceNm("100.", true), 100000.0 / 1852);
  EXPECT_DOUBLE_EQ(ReadCalcDistanceNm("", false), 0);
  EXPECT_DOUBLE_EQ(ReadCalcDistanceNm("abc", true), 0);
  EXPECT_DOUBLE_EQ(ReadCalcNumber("045.5"), 45.5);
  EXPECT_DOUBLE_EQ(ReadCalcNumber("___._"), 0);
  // The result wraps to 0, not 360.
  EXPECT_DOUBLE_EQ(ReciprocalBearing(180.0), 0.0);
  EXPECT_NEAR(ReciprocalBearing(179.9), 359.9, 1e-9);
  EXPECT_DOUBLE_EQ(ReciprocalBearing(0), 180);
  // A passage of 20 NM at 10 kn is two hours; no speed counts as 0.0001 kn.
  EXPECT_NEAR(PassageEnd(1000.5, 20, 10, false), 1000.5 + 2.0 / 24, 1e-12);
  // The last argument reverses the direction and gives the start of a passage that ends at the
  // given time. Times are in days, hence 2.0 / 24.
  EXPECT_NEAR(PassageEnd(1000.5, 20, 10, true), 1000.5 - 2.0 / 24, 1e-12);
  EXPECT_NEAR(PassageEnd(0, 1, 0, false), 1 / 0.0001 / 24, 1e-6);
}

}  // namespace

namespace {

TEST(MarCalcMathTest, PositionFieldsTruncateWithoutLosingWholeValues) {
  using kovren::CalcPositionField;
  // A plain cut would turn 59° into 58°59.999' if the stored angle came back slightly too small.
  EXPECT_EQ(CalcPositionField(deg2nrm(10.0), true), "010\xB0" "00.000' E");
  EXPECT_EQ(CalcPositionField(deg2nrm(59.0), false), " 59\xB0" "00.000' N");
  EXPECT_EQ(CalcPositionField(deg2nrm(-33.25), false), " 33\xB0" "15.000' S");
  EXPECT_EQ(CalcPositionField(deg2nrm(-70.5), true), "070\xB0" "30.000' W");
  EXPECT_EQ(CalcPositionField(deg2nrm(-20.0), false), " 20\xB0" "00.000' S");
  // Truncated, not rounded: 0.0009999' stays 0.000'.
  EXPECT_EQ(CalcPositionField(deg2nrm(1 + 0.0009 / 60), false), " 01\xB0" "00.000' N");
}

}  // namespace
