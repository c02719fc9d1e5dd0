// The decisions of the 1 s and 10 s ticks' watches, apart from the form.
#include "mainwindow/TickWatches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/GlobalTables.h"
#include "targets/table/TargetTable.h"

namespace kovren {
namespace {

using Action = SensorDifferenceWatch::Action;

TEST(SensorDifferenceWatchTest, RaisesOnTheFifthTickOverTheLimitAndClearsOnlyBelowFourFifths) {
  // Limit 10: 9 (between 8 and 10) holds the count, 7.9 ends it.
  struct Step {
    bool bothFresh;
    bool eitherLost;
    double d;
    int wantCount;
    Action want;
  } steps[] = {
      {true, false, 11, 1, Action::None},  {true, false, 11, 2, Action::None},
      {true, false, 9, 2, Action::None},   // between 0.8 and 1 of the limit: held
      {true, false, 11, 3, Action::None},  {true, false, 11, 4, Action::None},
      {true, false, 11, 5, Action::Raise}, {true, false, 11, 6, Action::None},  // raised once
      {false, false, 50, 6, Action::None},  // a sensor not fresh: not compared
      {true, false, 8.0, 6, Action::None},  // exactly 0.8 of the limit is not below it
      {true, false, 7.9, 0, Action::Clear}, {true, false, 0, 0, Action::Clear},
      {true, false, 11, 1, Action::None},  {false, true, 11, 0, Action::Clear},  // a sensor just lost
  };
  SensorDifferenceWatch w;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    EXPECT_EQ(w.Tick(s.bothFresh, s.eitherLost, s.d, 10), s.want);
    EXPECT_EQ(w.count, s.wantCount);
  }
}

TEST(SensorDifferenceWatchTest, HeadingDifferenceFoldsOverNorth) {
  struct Case {
    double a, b, want;
  } cases[] = {{359, 1, 2}, {1, 359, 2}, {10, 190, 180}, {0, 0, 0}, {90, 271, 179}, {720, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
    EXPECT_DOUBLE_EQ(HeadingDifferenceDeg(c.a, c.b), c.want);
  }
}

TEST(TrackControlSensorWatchTest, TheTenthMinuteNamesTheFirstLostSensorOnce) {
  struct Case {
    int lost;  // index of the one lost counter
    const char* want;
  } cases[] = {{0, "Position1 error"}, {1, "Position2 error"}, {2, "Heading1 error"},
               {3, "Heading2 error"},  {4, "Log error"},       {5, "Monitor error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    int32_t counters[kTrackControlWatchedSensors] = {30, 30, 30, 30, 30, 30};
    counters[c.lost] = -1;
    TrackControlSensorWatch w;
    for (int minute = 1; minute <= 9; ++minute) EXPECT_FALSE(w.Minute(true, counters)) << minute;
    EXPECT_EQ(w.Minute(true, counters).value_or(""), c.want);
    EXPECT_FALSE(w.Minute(true, counters)) << "the eleventh minute says nothing more";
  }
  // Heading 1 and heading 2 both lost: heading 1 is named.
  const int32_t both[kTrackControlWatchedSensors] = {30, 30, -1, -1, 30, 30};
  TrackControlSensorWatch w;
  for (int minute = 1; minute < 10; ++minute) w.Minute(true, both);
  EXPECT_EQ(w.Minute(true, both).value_or(""), "Heading1 error");
}

TEST(TrackControlSensorWatchTest, AMinuteOutOfTrackModeOrWithAllSensorsStartsTheCountAgain) {
  const int32_t lost[kTrackControlWatchedSensors] = {30, 30, -1, 30, 30, 30};
  const int32_t fine[kTrackControlWatchedSensors] = {30, 30, 0, 30, 30, 30};  // 0 still counts as there
  TrackControlSensorWatch w;
  for (int minute = 1; minute <= 9; ++minute) w.Minute(true, lost);
  EXPECT_FALSE(w.Minute(false, lost));
  EXPECT_EQ(w.minutes, 0);
  for (int minute = 1; minute <= 9; ++minute) w.Minute(true, lost);
  EXPECT_FALSE(w.Minute(true, fine));
  EXPECT_EQ(w.minutes, 0);
}

TEST(CameraErrorEpisodeTest, OneReportPerEpisodeAndANewOneOnlyAfterTheStateFellBelow17) {
  struct Step {
    int state;
    bool report;
  } steps[] = {{3, false}, {17, true}, {17, false}, {20, false}, {16, false}, {17, true}, {17, false}, {0, false}};
  CameraErrorEpisode e;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    EXPECT_EQ(e.Report(s.state), s.report);
  }
}

TEST(PartnerSubnetCountTest, OwnAddressesAreComparedAsNumbersOnTheFirstThreeParts) {
  struct Case {
    const char* partner;
    std::vector<std::string> own;
    std::optional<int> want;
  } cases[] = {
      // "10.0.1" is a substring of "110.0.1.7", but not its subnet.
      {"10.0.1.5", {"127.0.0.1", "110.0.1.7"}, -1},
      {"10.0.1.5", {"110.0.1.7"}, 0},
      {"10.0.1.5", {"10.0.1.7"}, 1},
      {"10.0.1.5", {"10.0.10.7"}, 0},
      {"10.0.1.5", {"10.0.1.7", "127.0.0.1"}, 0},
      {"10.0.1.5", {"10.0.1.7", "10.0.1.8"}, 2},
      {"10.0.1.5", {"127.0.1.1"}, -1},  // any loopback address counts against
      {"172.31.3.20", {"172.31.3.6", "192.168.1.2"}, 1},
      {"172.31.3.20", {"not an address", "172.31.3"}, 0},
      {"1x.0.1.5", {"10.0.1.7"}, 0},  // an unreadable partner matches nothing
      {"10.0.1", {"10.0.1.7"}, std::nullopt},  // two dots: no partner
      {"", {"10.0.1.7"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partner);
    EXPECT_EQ(PartnerSubnetCount(c.partner, c.own), c.want);
  }
}

TEST(ComposeMediumOfferTest, ADescriptionOver40CharactersLeavesTheDatabaseOut) {
  const std::string forty(40, 'm'), fortyOne(41, 'm');
  EXPECT_EQ(ComposeMediumOffer(forty, "ENC", false).first, forty + " found for ENC.");
  EXPECT_EQ(ComposeMediumOffer(fortyOne, "ENC", false).first, fortyOne + " found.");
  const MediumOfferText closed = ComposeMediumOffer("AVCS DVD", "ENC", false);
  EXPECT_EQ(closed.second, "Load charts to ENC now?");
  EXPECT_FALSE(closed.warning);
  const MediumOfferText open = ComposeMediumOffer("AVCS DVD", "ENC", true);
  EXPECT_EQ(open.second, "WARNING: ENC will be unavailable while loading!");
  EXPECT_TRUE(open.warning);
}

TEST(StoreTargetHistoryPointTest, EveryMinuteOrEverySecondMinuteAndANewHour) {
  struct Case {
    int skip;
    std::vector<int> minutes;
    int wantCount;
  } cases[] = {
      {0, {10, 11, 12, 13}, 4},
      {1, {10, 11, 12, 13, 14}, 3},  // 10, 12, 14
      {0, {58, 59, 0, 1}, 4},        // the hour turns over
      {0, {10, 10, 10}, 1},          // once per minute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    Arpa_typ t;
    t.number = 1;
    for (int m : c.minutes) StoreTargetHistoryPoint(t, m, c.skip, ScreenPoint{1, 2}, 1000);
    EXPECT_EQ(t.histCount, c.wantCount);
  }
}

TEST(StoreTargetHistoryPointTest, TheHundredTwentiethPointShiftsTheOldestOut) {
  Arpa_typ t;
  t.number = 1;
  t.cog = 1023;  // not available: stored as 0
  t.sog = 12.34f;
  for (int i = 0; i < 121; ++i) {
    t.pos = GeoPoint{i, -i};
    ASSERT_TRUE(StoreTargetHistoryPoint(t, i % 60, 0, ScreenPoint{i, i}, 5000 + i)) << i;
  }
  EXPECT_EQ(t.histCount, kHistoryPoints - 1);
  // 121 points stored: the two oldest (0 and 1) are gone.
  EXPECT_EQ(t.history[0].x, 2);
  EXPECT_EQ(t.history[118].x, 120);
  EXPECT_EQ(t.histTime[118], 5120);
  EXPECT_EQ(t.histScreen[0].x, 2);
  EXPECT_EQ(t.histCog10[118], 0);
  EXPECT_EQ(t.histSog10[118], 123);
}

}  // namespace
}  // namespace kovren
