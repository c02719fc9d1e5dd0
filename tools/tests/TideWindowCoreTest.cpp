// The tide window's computations: the next high and low water out of the
// calculator's records, the counts it returned, the diagram moment in GMT
// and station time, the panel texts, and the tide data set switched on for
// the window and back off only where the window switched it on.
#include <gtest/gtest.h>

#include <map>

#include "platform/util/DateTime.h"
#include "tools/TideWindowCore.h"

namespace kovren {
namespace {

using zeza::TidalHLWRecord;

TidalHLWRecord Water(int day, double hours, double height, bool high) {
  TidalHLWRecord r;
  r.year = 2026;
  r.month = 12;
  r.day = day;
  r.hours = hours;
  r.height = height;
  r.high = high ? 1 : 0;
  return r;
}

double At(int day, double hours) { return TideDateTime(2026, 12, day, hours); }

TEST(TideWindowCoreTest, NextHighAndLowWater) {
  // 17 December: low 02:10, high 08:20, low 14:35, high 20:50; the 18th:
  // low 02:55, high 09:05.
  const std::vector<TidalHLWRecord> records = {
      Water(17, 2 + 10 / 60.0, 0.4, false), Water(17, 8 + 20 / 60.0, 2.1, true),
      Water(17, 14 + 35 / 60.0, 0.5, false), Water(17, 20 + 50 / 60.0, 2.0, true),
      Water(18, 2 + 55 / 60.0, 0.45, false), Water(18, 9 + 5 / 60.0, 2.05, true)};
  const struct {
    const char* name;
    double t0;
    const char* high;
    const char* low;
  } cases[] = {
      {"morning", At(17, 6.0), "08:20 2.10 m.", "14:35 0.50 m."},
      {"a high water exactly at the diagram time", At(17, 8 + 20 / 60.0), "08:20 2.10 m.", "14:35 0.50 m."},
      {"23:50: tomorrow's low and high, time of day only", At(17, 23 + 50 / 60.0), "09:05 2.05 m.",
       "02:55 0.45 m."},
      // No later high at all: the first record stays, as the search starts.
      {"after the last high", At(18, 10.0), "02:10 0.40 m.", "02:10 0.40 m."},
  };
  for (const auto& c : cases) {
    const NextTides next = FindNextTides(records, c.t0);
    ASSERT_TRUE(next.high && next.low) << c.name;
    EXPECT_EQ(TideRecordText(*next.high), c.high) << c.name;
    EXPECT_EQ(TideRecordText(*next.low), c.low) << c.name;
  }
  // An empty list has neither (the panels then show "---").
  const NextTides none = FindNextTides({}, At(17, 6.0));
  EXPECT_FALSE(none.high);
  EXPECT_FALSE(none.low);
}

TEST(TideWindowCoreTest, OnlyTheRecordsTheCalculatorWroteAreRead) {
  EXPECT_EQ(TideRecordCount(2, 2, kTideRecordsToday), 4);
  EXPECT_EQ(TideRecordCount(0, 0, kTideRecordsToday), 0);
  EXPECT_EQ(TideRecordCount(20, 20, kTideRecordsToday), 32);  // never past the room given
  EXPECT_EQ(TideRecordCount(-5, 3, kTideRecordsTomorrow), 3);
  EXPECT_EQ(TideRecordCount(0x7FFFFFFF, 0x7FFFFFFF, kTideRecordsTomorrow), 16);
}

TEST(TideWindowCoreTest, DiagramMomentInGmtAndStationTime) {
  const double utc = util::EncodeDate(2026, 12, 17) + (23 + 50 / 60.0) / 24;
  const struct {
    bool gmt;
    double zone;
    int day;
    const char* clock;
  } cases[] = {
      {true, 0, 17, "23:50"},
      {false, 0, 17, "23:50"},
      {true, 1, 17, "23:50"},
      {false, 1, 17, "22:50"},   // zone +1: station time is an hour behind UTC
      {false, -1, 18, "00:50"},  // zone -1: an hour ahead, the next day
      {false, 2, 17, "21:50"},
  };
  for (const auto& c : cases) {
    const TideMoment m = TideMomentOf(utc, c.gmt, c.zone);
    EXPECT_EQ(m.day, c.day) << c.zone;
    EXPECT_EQ(TideClockText(m.hours), c.clock) << c.zone;
  }
  // Seconds are not used; a moment a hair before midnight stays on its day.
  const TideMoment late = TideMomentOf(util::EncodeDate(2026, 12, 31) + (86399.9 / 86400), true, 0);
  EXPECT_EQ(late.day, 31);
  EXPECT_EQ(TideClockText(late.hours), "23:59");
  int y = 2026, mo = 12, d = 31;
  TideShiftDay(y, mo, d, 1);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 20270101);
}

TEST(TideWindowCoreTest, PanelTexts) {
  EXPECT_EQ(TideHeightText(1.234), "1.23 m.");
  EXPECT_EQ(StreamSpeedText(0.5), "0.50 kn");
  EXPECT_EQ(StreamDirectionText(319.6), "320 \xB0");  // Windows-1252, as the panel shows it
  EXPECT_EQ(FloodEbbText(0), "Ebb");
  EXPECT_EQ(FloodEbbText(1), "Flood");
  EXPECT_EQ(FloodEbbText(255), "---");
  EXPECT_FALSE(FloodEbbText(7));
}

// Chart bases with their tide data set's state, and what was switched.
struct FakeBases {
  std::map<std::string, bool> tide;  // base -> data set on
  std::vector<std::string> switched;
  int redraws = 0;
  TideDataSetKeeper::Access Access() {
    TideDataSetKeeper::Access a;
    a.list = [this](const std::string& base) {
      std::vector<std::pair<int32_t, bool>> sets{{184, true}};
      if (auto it = tide.find(base); it != tide.end()) sets.emplace_back(zeza::GEODS_TYPE_TIDE, it->second);
      return sets;
    };
    a.set = [this](const std::string& base, int32_t type, bool on) {
      EXPECT_EQ(type, zeza::GEODS_TYPE_TIDE);
      tide[base] = on;
      switched.push_back(base + (on ? " on" : " off"));
    };
    a.redraw = [this] { ++redraws; };
    return a;
  }
};

TEST(TideWindowCoreTest, TideDataSetIsRestoredOnHiding) {
  const struct {
    const char* name;
    std::map<std::string, bool> bases;
    std::vector<std::string> switched;  // on showing, then on hiding
  } cases[] = {
      {"off in CAES", {{"CAES", false}, {"ENC+", false}}, {"CAES on", "CAES off"}},
      {"on in CAES", {{"CAES", true}, {"ENC+", false}}, {}},
      {"only ENC+", {{"ENC+", false}}, {"ENC+ on", "ENC+ off"}},
      {"only Professional+", {{"Professional+", false}}, {"Professional+ on", "Professional+ off"}},
      {"another base", {{"(S57)", false}}, {}},
  };
  for (const auto& c : cases) {
    FakeBases bases{c.bases};
    TideDataSetKeeper keeper;
    keeper.Shown(bases.Access());
    keeper.Hidden(bases.Access());
    EXPECT_EQ(bases.switched, c.switched) << c.name;
    EXPECT_EQ(bases.redraws, static_cast<int>(c.switched.size())) << c.name;
    EXPECT_EQ(bases.tide, c.bases) << c.name;
  }
}

TEST(TideWindowCoreTest, AFoundMarkOfAnEarlierShowingDoesNotLeaveTheDataSetOn) {
  FakeBases bases{{{"CAES", true}}};
  TideDataSetKeeper keeper;
  keeper.Shown(bases.Access());
  keeper.Hidden(bases.Access());
  EXPECT_TRUE(keeper.found(0));
  // CAES closed; ENC+ has the data set off: the next showing uses ENC+ and
  // hiding puts it back off, though CAES's mark stays.
  bases.tide = {{"ENC+", false}};
  keeper.Shown(bases.Access());
  EXPECT_TRUE(bases.tide["ENC+"]);
  keeper.Hidden(bases.Access());
  EXPECT_FALSE(bases.tide["ENC+"]);
  EXPECT_TRUE(keeper.found(0));
  EXPECT_TRUE(keeper.found(1));
}

}  // namespace
}  // namespace kovren
