// Light sectors: sector tests across north, lead sectors, the flash phases,
// the side-offset index under any rotation, the three picked lights and the
// hover light.
#include <gtest/gtest.h>

#include <vector>

#include "chartview/LightSectors.h"

namespace kovren {
namespace {

LightSectorRecord Light(int limit1, int limit2, int colour = 4, int x = 100, int y = 100) {
  LightSectorRecord r;
  r.limit1 = limit1;
  r.limit2 = limit2;
  r.colourIndex = static_cast<uint8_t>(colour);
  r.screenX = x;
  r.screenY = y;
  r.pos = GeoPoint{x * 1000, y * 1000};
  return r;
}

TEST(LightSectorsTest, SectorsAcrossNorthAndLeadSectors) {
  const std::pair<int, bool> bearings[] = {{3500, true}, {3599, true}, {0, true}, {99, true}, {100, false},
                                           {3499, false}};
  for (auto [b, in] : bearings) EXPECT_EQ(BearingInSector(b, 3500, 100), in) << b;
  EXPECT_TRUE(IsLeadSector(Light(1000, 1200)));
  EXPECT_FALSE(IsLeadSector(Light(1000, 1201)));
  EXPECT_TRUE(IsLeadSector(Light(3500, 100))) << "20 degrees across north";
  EXPECT_FALSE(IsLeadSector(Light(1000, 1200, 1))) << "red";
  EXPECT_FALSE(IsLeadSector(Light(1800, 1800)));
  // Observer due south of the light: true bearing 180 from the light.
  EXPECT_EQ(ObserverBearingTenths(100, 200, 100, 100, 0), 1800);
  EXPECT_EQ(ObserverBearingTenths(100, 200, 100, 100, 90), 2700);
  EXPECT_EQ(ObserverBearingTenths(200, 100, 100, 100, -180), 2700);
}

TEST(LightSectorsTest, UpdateSectorsMarksTheObserversSectorAndLeadChanges) {
  std::vector<LightSectorRecord> r = {Light(1700, 1900), Light(1900, 2100, 1), Light(1800, 1800)};
  r[2].state1 = 1;
  EXPECT_TRUE(UpdateSectors(r.data(), 3, 100, 200, 0, true)) << "entered a white lead sector";
  EXPECT_EQ(r[0].state1, 1);
  EXPECT_EQ(r[1].state1, 0);
  EXPECT_EQ(r[2].state1, 0) << "all-round lights are never in their sector";
  EXPECT_FALSE(UpdateSectors(r.data(), 3, 100, 200, 0, true)) << "no change";
  r[0].state2 = 1;
  EXPECT_FALSE(UpdateSectors(r.data(), 3, 0, 0, 0, true)) << "no observer: states kept";
  EXPECT_EQ(r[0].state1, 1);
  EXPECT_FALSE(UpdateSectors(r.data(), 3, 150, 150, 0, false)) << "left it, lead test off";
  EXPECT_EQ(r[0].state1, 0);
  EXPECT_EQ(r[0].state2, 0) << "out of the sector: not shown";
}

TEST(LightSectorsTest, FlashPhasesAndTheOffsetIndex) {
  LightPhaseCounters phases;
  LightSectorRecord r = Light(1800, 1800);
  r.rhythmClass = 0;
  r.rhythmPattern = 0x08;
  EXPECT_FALSE(LightIsLit(r, phases, true)) << "row 0 byte 0 is 00";
  phases.Advance();
  EXPECT_TRUE(LightIsLit(r, phases, true)) << "row 0 byte 1 is 08";
  EXPECT_TRUE(LightIsLit(r, LightPhaseCounters{}, false)) << "active lights off: always lit";
  EXPECT_EQ(LightPhaseRow(8)[74], 0xC3);
  EXPECT_EQ(LightPhaseRow(9), nullptr);
  for (double rotation : {0.0, 90.0, -90.0, -350.0, 359.0, 720.0})
    for (int limit = 0; limit <= 3600; limit += 225) {
      const int i = LimitOffsetIndex(limit, rotation);
      EXPECT_GE(i, 0) << limit << " " << rotation;
      EXPECT_LE(i, 16) << limit << " " << rotation;
    }
  EXPECT_EQ(LimitOffsetIndex(900, 0), 4);
  EXPECT_EQ(LimitOffsetIndex(0, 90), 12) << "negative angle folded: 270 degrees";
  EXPECT_EQ(RangeCircleRadius(10, 90, 16), static_cast<int>(10 * 2.08 * (3 + 4)));
}

TEST(LightSectorsTest, PickingLightsWithTheMouse) {
  std::vector<LightSectorRecord> r = {Light(1000, 1200, 4, 100, 100), Light(1200, 1400, 1, 100, 100),
                                      Light(1800, 1800, 4, 300, 300), Light(1800, 1800, 4, 500, 500),
                                      Light(1800, 1800, 4, 700, 700)};
  std::array<TSelectedLight, 3> s{};
  EXPECT_FALSE(ClickLight(s, r.data(), 5, 0, 100, 100, 14)) << "band above 13";
  EXPECT_FALSE(ClickLight(s, r.data(), 5, 0, 200, 200, 10)) << "nothing there";
  ASSERT_TRUE(ClickLight(s, r.data(), 5, 0, 105, 95, 10));
  EXPECT_TRUE(s[2].on);
  EXPECT_EQ(s[2].entries[0].state2, 1);
  EXPECT_EQ(s[2].entries[1].state2, 1) << "both sectors of the light";
  EXPECT_EQ(s[2].entries[2].state2, 0);
  // The other button switches the mode and keeps it.
  ClickLight(s, r.data(), 5, 1, 100, 100, 10);
  EXPECT_TRUE(s[2].on);
  EXPECT_EQ(s[2].mode, 1);
  ClickLight(s, r.data(), 5, 0, 300, 300, 10);
  ClickLight(s, r.data(), 5, 0, 500, 500, 10);
  EXPECT_EQ(s[0].x, 100);
  ClickLight(s, r.data(), 5, 0, 700, 700, 10);
  EXPECT_EQ(s[0].x, 300) << "a fourth drops the first";
  EXPECT_EQ(s[2].x, 700);
  // The same button again deselects; the older ones move up.
  ClickLight(s, r.data(), 5, 0, 500, 500, 10);
  EXPECT_FALSE(s[0].on);
  EXPECT_EQ(s[1].x, 300);
  EXPECT_EQ(s[2].x, 700);
}

TEST(LightSectorsTest, TheHoverLightIsTheNarrowestSectorHoldingTheObserver) {
  std::vector<LightSectorRecord> r = {Light(1800, 1800), Light(1000, 2000), Light(1400, 1600)};
  r[1].state1 = 1;
  r[2].state1 = 1;
  int second = -2;
  EXPECT_EQ(ChooseHoverLight(r.data(), 3, 105, 105, &second), 2);
  EXPECT_EQ(second, 1);
  r[1].state1 = r[2].state1 = 0;
  EXPECT_EQ(ChooseHoverLight(r.data(), 3, 105, 105, &second), 0) << "the all-round light when no sector holds";
  EXPECT_EQ(ChooseHoverLight(r.data(), 3, 300, 300, &second), -1);
}

}  // namespace
}  // namespace kovren
