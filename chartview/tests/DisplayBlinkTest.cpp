// The 200 ms display rhythm: light phases, alert blink cycle, harbour panel
// refresh and the trip distance.
#include <gtest/gtest.h>

#include <vector>

#include "chartview/DisplayBlink.h"

namespace kovren {
namespace {

TEST(DisplayBlinkTest, LightPhasesWrapAtTheirLimits) {
  LightPhaseCounters c;
  for (int i = 0; i < 74; ++i) c.Advance();
  EXPECT_EQ(c.value[8], 74);
  EXPECT_EQ(c.value[0], 74 % 10);
  c.Advance();
  EXPECT_EQ(c.value[8], 0) << "counter 8 wraps after 75 ticks, 15 s";
}

TEST(DisplayBlinkTest, TheBlinkCycleAndItsEnd) {
  struct Case {
    const char* name;
    int noBlinkFrom;  // tick at which the flag comes on; -1 never
    std::vector<int> pairs;  // colour change per tick for 14 ticks
  };
  const Case cases[] = {
      {"steady", -1, {0, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, 0, -1}},
      // From step 3: the change to pair 1 is skipped, the cycle runs out.
      {"acknowledged at step 3", 3, {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"acknowledged at step 7", 7, {0, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& k : cases) {
    AlertBlink b;
    std::vector<int> got;
    for (int t = 0; t < 14; ++t) got.push_back(b.Advance(k.noBlinkFrom >= 0 && t >= k.noBlinkFrom));
    EXPECT_EQ(got, k.pairs) << k.name;
    if (k.noBlinkFrom >= 0) {
      EXPECT_EQ(b.step, -1) << k.name;
    }
  }
  HarbourRefresh h;
  int due = 0;
  for (int t = 0; t < 30; ++t) due += h.Advance();
  EXPECT_EQ(due, 3);
}

TEST(DisplayBlinkTest, TripDistanceIntegratesTheTimeThatPassed) {
  TripOdometer o;
  // 18 kn: 0.001 NM per 200 ms tick; 0.5 kn and below adds nothing.
  EXPECT_NEAR(o.Advance(18.0f, 1000), 0.001, 1e-9);
  EXPECT_NEAR(o.Advance(18.0f, 1200), 0.001, 1e-9);
  EXPECT_EQ(o.Advance(0.5f, 1400), 0.0);
  // A tick that came 600 ms late counts the whole 800 ms.
  EXPECT_NEAR(o.Advance(18.0f, 2200), 0.004, 1e-9);
  // One hour of 200 ms ticks at 18 kn: 18 NM.
  TripOdometer hour;
  double nm = 0;
  for (uint64_t t = 0; t < 18000; ++t) nm += hour.Advance(18.0f, 200 + t * 200);
  EXPECT_NEAR(nm, 18.0, 1e-6);
  // A stopped clock for a day counts at most the gap limit.
  EXPECT_NEAR(hour.Advance(18.0f, 200 + 18000 * 200 + 86400000), 18.0 * 10 / 3600.0, 1e-9);
}

}  // namespace
}  // namespace kovren
