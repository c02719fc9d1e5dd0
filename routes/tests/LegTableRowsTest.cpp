// The leg table's texts: the row rules (no turn on row 1, no leg on the last
// row unless drawing), the turn-rate column's limits, the marks column and
// the icon codes, and the caption.
#include "routes/LegTableRows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

class LegTableRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    R_typ& r = PrimaryRoute;
    r.number = 4;
    r.state = 3;
    r.count = 3;
    r.stdSpeed = 100;
    r.stdLane = 10;
    r.stdTurn = 10;
    for (int i = 0; i < 4; ++i) {
      r.wp[i].pos = GeoPoint{deg2nrm(5 + 0.1 * i), deg2nrm(59 + 0.1 * i)};
      r.wp[i].arcLength = 1;
      r.wp[i].straight = 2.3f;
      r.wp[i].course = 7.5f;
    }
    times_.etaTexts = {"14.  02:40", "14.  03:10", "14.  04:40"};
  }
  void TearDown() override { PrimaryRoute = R_typ{}; }
  LegTimesResult times_;
};

TEST_F(LegTableRowsTest, RowOneHasNoTurnAndTheLastRowNoLeg) {
  const auto rows = LegTableRows(times_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][2], " 59\xB0 00.000' N");
  EXPECT_EQ(rows[0][3], "005\xB0 00.000' E");
  EXPECT_EQ(rows[0][4], "3.3 NM") << "turn arc and straight part";
  EXPECT_EQ(rows[0][5], "007.5\xB0");
  EXPECT_EQ(rows[0][6], "10.0 kn");
  EXPECT_EQ(rows[0][7], "0.10 NM");
  EXPECT_EQ(rows[0][8], "---");
  EXPECT_EQ(rows[0][9], "---");
  EXPECT_EQ(rows[1][8], "0.10 NM");
  EXPECT_EQ(rows[1][9], "95\xB0/min") << "10 kn on 0.1 NM";
  EXPECT_EQ(rows[1][10], "14.  03:10");
  for (int c = 4; c <= 9; ++c) EXPECT_EQ(rows[2][c], "---") << c;
  EXPECT_EQ(rows[2][1], "---");
  EXPECT_EQ(rows[2][11], "---");

  // Drawing: one more row for the cursor point; the last real waypoint
  // keeps its leg.
  PrimaryRoute.state = 2;
  const auto drawn = LegTableRows(times_);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[2][4], "3.3 NM");
  EXPECT_EQ(drawn[3][10], "---");

  // One waypoint: one row without a leg.
  PrimaryRoute.state = 3;
  PrimaryRoute.count = 1;
  const auto one = LegTableRows(times_);
  ASSERT_EQ(one.size(), 1u);
  for (int c = 4; c <= 9; ++c) EXPECT_EQ(one[0][c], "---") << c;
}

// The rate is the incoming leg's speed over the radius: a waypoint speed of
// 0 takes the default, no radius or a rate of 1000 °/min and more is "---".
TEST_F(LegTableRowsTest, TurnRates) {
  struct Case {
    uint16_t incomingSpeed;  // 0.1 kn, 0 = default 10 kn
    uint16_t turn;           // 0.01 NM, 0 = default
    int16_t stdTurn;
    const char* text;
  };
  const Case cases[] = {
      {0, 5, 10, "191\xB0/min"},    // 10 kn on 0.05 NM: 190.98
      {0, 1, 10, "955\xB0/min"},    // 954.9, x10 9549
      {200, 1, 10, "---"},          // 1909.9: beyond 999.9
      {0, 0, 0, "---"},             // no radius at all
      {150, 0, 20, "72\xB0/min"},   // the default radius, 15 kn: 71.6
  };
  for (const Case& c : cases) {
    PrimaryRoute.count = 4;
    PrimaryRoute.wp[0].speed = c.incomingSpeed;
    PrimaryRoute.wp[1].turn = c.turn;
    PrimaryRoute.stdTurn = c.stdTurn;
    EXPECT_EQ(LegTableRows(times_)[1][9], c.text) << c.incomingSpeed << " " << c.turn;
  }
}

TEST_F(LegTableRowsTest, MarksAndNotes) {
  R_typ& r = PrimaryRoute;
  r.wp[0].notes = "Pilot";
  r.wp[1].ixLinked = 1;  // loaded reversed: marked on the row before
  r.wp[1].cpKind = 2;
  r.wp[1].notes = "a\r\nb\rc\nd";
  r.wp[2].ixLinked = 1;
  r.wp[2].forward = 1;
  r.wp[2].delay = 30;
  const auto rows = LegTableRows(times_);
  EXPECT_EQ(rows[0][12], "IX Pilot");
  EXPECT_EQ(rows[1][12], "CP a\nb\nc\nd");
  EXPECT_EQ(rows[2][12], "IX ");
  EXPECT_EQ(rows[2][11], "30 min");
}

TEST_F(LegTableRowsTest, IconCodes) {
  struct Case {
    uint8_t legKind;
    int32_t state;
    uint8_t flags;
    int code;
  };
  const Case cases[] = {
      {0, 3, 0, 0},     {1, 3, 0, 1},      {1, 1, 0, 2},      {2, 1, 0, 3},  {7, 3, 0, 3},
      {0, 3, 0x10, 16}, {0, 3, 0x11, 32},  {1, 3, 0x15, 49},  {2, 3, 0x01, 35},
  };
  for (const Case& c : cases) {
    PrimaryRoute.state = c.state;
    WP_typ wp;
    wp.legKind = c.legKind;
    wp.dangerFlags = c.flags;
    EXPECT_EQ(LegIconCode(PrimaryRoute, wp), c.code) << int(c.legKind) << " " << c.state << " " << int(c.flags);
  }
  PrimaryRoute.wp[0].dangerFlags = 0x04;
  EXPECT_EQ(LegTableRows(times_)[0][13], "48");
}

TEST_F(LegTableRowsTest, Caption) {
  times_.totalDistance = 20.04;
  times_.totalHours = 2.5;
  EXPECT_EQ(LegTableCaption(times_), "    3 wp     20.0 NM     2 hr 30 min");
  std::strcpy(PrimaryRoute.name, "Fjord");
  EXPECT_EQ(LegTableCaption(times_), "Fjord    3 wp     20.0 NM     2 hr 30 min");
  std::strcpy(PrimaryRoute.nameExt, "North");
  EXPECT_EQ(LegTableCaption(times_), "Fjord /--/ North    3 wp     20.0 NM     2 hr 30 min");
}

}  // namespace
}  // namespace kovren
