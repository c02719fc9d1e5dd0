// The piracy window's periods and texts: a month to its last day's end,
// "All" without bounds, the latest weeks, month steps and captions, the
// Select All caption and an incident's summary.
#include "targets/PiracyFilter.h"

#include <gtest/gtest.h>

namespace kovren {
namespace {

using util::EncodeDate;

double At(int y, int mo, int d, int h = 0, int mi = 0) { return EncodeDate(y, mo, d) + (h * 60 + mi) / 1440.0; }

TEST(PiracyFilterTest, PeriodsTakeTheirWholeDays) {
  struct Case {
    const char* what;
    PiracyPeriod period;
    double date;
    bool in;
  };
  const PiracyPeriod feb = PiracyMonthPeriod(2012, 2);
  const PiracyPeriod dec = PiracyMonthPeriod(2010, 12);
  const PiracyPeriod weeks = PiracyLatestWeeks(At(2010, 12, 20, 12, 0), 1);
  const Case cases[] = {
      {"month start", feb, At(2012, 2, 1), true},
      {"last day of the month, afternoon", feb, At(2012, 2, 29, 15, 30), true},
      {"next month's first day", feb, At(2012, 3, 1), false},
      {"day before", feb, At(2012, 1, 31, 23, 59), false},
      {"December into the new year", dec, At(2010, 12, 31, 23, 0), true},
      {"January after December", dec, At(2011, 1, 1), false},
      {"all: 1999", PiracyAllPeriod(), At(1999, 6, 1), true},
      {"all: 2120", PiracyAllPeriod(), At(2120, 6, 1), true},
      {"one week: 7 days back", weeks, At(2010, 12, 13, 12, 0), true},
      {"one week: before", weeks, At(2010, 12, 13, 11, 0), false},
      {"one week: now", weeks, At(2010, 12, 20, 12, 0), true},
  };
  for (const Case& c : cases) EXPECT_EQ(PiracyDateInPeriod(c.date, c.period), c.in) << c.what;
}

TEST(PiracyFilterTest, MonthStepsAndCaptions) {
  int y = 2011, m = 1;
  PiracyMoveMonth(y, m, -11);
  EXPECT_EQ(y, 2010);
  EXPECT_EQ(m, 2);
  PiracyMoveMonth(y, m, 11);
  EXPECT_EQ(y, 2011);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(PiracyMonthCaption(2010, 12), "December 2010");
}

TEST(PiracyFilterTest, TypeWordsAndSelectAll) {
  EXPECT_STREQ(PiracyTypeWord(3), "Armed Robbery");
  EXPECT_STREQ(PiracyTypeWord(8), "Suspicious Approach");
  EXPECT_STREQ(PiracyTypeWord(0), "Unknown Type");
  EXPECT_STREQ(PiracyTypeWord(9), "Unknown Type");
  EXPECT_STREQ(PiracySelectAllCaption(4), "Select All");
  EXPECT_STREQ(PiracySelectAllCaption(5), "Select None");
}

TEST(PiracyFilterTest, Summaries) {
  struct Case {
    const char *name, *type, *flag;
    double date;
    const char* summary;
  };
  const Case cases[] = {
      {"", "", "Panama", At(2010, 12, 11), "Vessel Flag State: Panama         "},
      {"SEA STAR", "Tanker", "", At(2010, 12, 11, 14, 35),
       "Vessel Name: SEA STAR         Type: Tanker         Time: 14:35"},
      {"", "Bulk &amp; general cargo", "", At(2010, 3, 31), "Vessel Type: Bulk  and  general cargo         "},
      {"", "", "", At(2010, 3, 31, 0, 1), "Time: 00:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(PiracySummary(c.name, c.type, c.flag, c.date), c.summary);
}

}  // namespace
}  // namespace kovren
