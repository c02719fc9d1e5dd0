// Received route sentences through the sentence input, with the route side
// replaced by recording hooks: which WPL positions are handed on, what an
// RTE keeps, and when the route is built.
#include "sensors/RouteSentences.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

#include "platform/zeza/Geodesy.h"
#include "sensors/tests/TargetSentenceTestSupport.h"

namespace kovren::testing {
namespace {

class RouteSentencesTest : public TargetSentenceTest {
 protected:
  void SetUp() override {
    TargetSentenceTest::SetUp();
    Entry(kEntryRouteRte, 1);
    ReceivedRouteLink.routeInUse = [this] { return inUse_; };
    ReceivedRouteLink.storeWaypoint = [this](int n, const GeoPoint& p) { stored_[n] = p; };
    ReceivedRouteLink.buildRoute = [this](const int32_t (&numbers)[kReceivedRouteNumbers]) {
      builds_.emplace_back(std::begin(numbers), std::end(numbers));
    };
  }
  bool inUse_ = false;
  std::map<int, GeoPoint> stored_;
  std::vector<std::vector<int32_t>> builds_;
};

TEST_F(RouteSentencesTest, WplHandsOnValidWaypoints) {
  Send("$IIWPL,5430.000,N,01015.000,W,12");
  ASSERT_EQ(stored_.count(12), 1u);
  EXPECT_NEAR(nrm2deg(stored_[12].y), 54.5, 1e-7);
  EXPECT_NEAR(nrm2deg(stored_[12].x), -10.25, 1e-7);
  EXPECT_EQ(Timeout(kSensorRoute), 10);
  // The edges of the numbers and of the earth.
  Send("$IIWPL,0000.000,S,17959.999,E,1");
  Send("$IIWPL,8500.000,S,00000.000,E,499");  // the chart's last latitude
  Send("$IIWPL,8500.010,S,00000.000,E,498");  // beyond it
  Send("$IIWPL,0030.000,N,00000.000,E,2");  // on the meridian
  EXPECT_EQ(stored_.size(), 4u);
  EXPECT_NEAR(nrm2deg(stored_[499].y), -85.0, 1e-7);
  EXPECT_EQ(stored_.count(498), 0u);
}

TEST_F(RouteSentencesTest, WplRefusals) {
  struct Case {
    const char* name;
    std::string line;
  };
  const Case cases[] = {
      {"number 0", S("$IIWPL,5430.000,N,01015.000,E,0")},
      {"number 500", S("$IIWPL,5430.000,N,01015.000,E,500")},
      {"a name, not a number", S("$IIWPL,5430.000,N,01015.000,E,WP12")},
      {"no identifier", S("$IIWPL,5430.000,N,01015.000,E,")},
      {"hemisphere", S("$IIWPL,5430.000,N,01015.000,X,12")},
      {"no latitude", S("$IIWPL,,N,01015.000,E,12")},
      {"minutes of 60", S("$IIWPL,5460.000,N,01015.000,E,12")},
      {"latitude beyond 90", S("$IIWPL,9100.000,N,01015.000,E,12")},
      {"longitude beyond 180", S("$IIWPL,5430.000,N,18100.000,E,12")},
      {"no position (0, 0)", S("$IIWPL,0000.000,N,00000.000,E,12")},
      {"four fields", S("$IIWPL,5430.000,N,01015.000,E")},
      {"checksum", BadSum("$IIWPL,5430.000,N,01015.000,E,12")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(0, c.line);
  }
  EXPECT_TRUE(stored_.empty());
  // Nothing while a route is in use, nothing from another input.
  inUse_ = true;
  Send("$IIWPL,5430.000,N,01015.000,E,12");
  inUse_ = false;
  Send("$IIWPL,5430.000,N,01015.000,E,12", 1);
  EXPECT_TRUE(stored_.empty());
}

TEST_F(RouteSentencesTest, RteKeepsTenNumbersAndBuildsFiveSecondsLater) {
  Send("$IIRTE,1,1,c,ROUTE,1,2,3,4,5,6,7,8,9,10,11,12");
  EXPECT_EQ(Timeout(kSensorRoute), 10);
  EXPECT_EQ(ReceivedRouteCountdown, 5);
  const std::vector<int32_t> first10{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(std::vector<int32_t>(std::begin(ReceivedRouteNumbers), std::end(ReceivedRouteNumbers)), first10);
  for (int i = 0; i < 4; ++i) ReceivedRouteTick();
  EXPECT_TRUE(builds_.empty());
  ReceivedRouteTick();
  ASSERT_EQ(builds_.size(), 1u);
  EXPECT_EQ(builds_[0], first10);
  ReceivedRouteTick();
  EXPECT_EQ(builds_.size(), 1u);

  // Only the last RTE counts; a name ends the list.
  Send("$IIRTE,2,1,c,ROUTE,4,5");
  Send("$IIRTE,2,2,,ROUTE,7,WP8,9");
  EXPECT_EQ(ReceivedRouteNumbers[0], 7);
  EXPECT_EQ(ReceivedRouteNumbers[1], 0);
  EXPECT_EQ(ReceivedRouteNumbers[2], 9);
  EXPECT_EQ(ReceivedRouteNumbers[3], 0);
}

TEST_F(RouteSentencesTest, RteRefusalsAndARouteInUse) {
  const char* bad[] = {
      "$IIRTE,1,1,,ROUTE,1,2",     // the first sentence needs its mode
      "$IIRTE,1,1,C,ROUTE,1,2",    // mode in upper case
      "$IIRTE,1,2,c,ROUTE,1,2",    // number above total
      "$IIRTE,,1,c,ROUTE,1,2",     // no total
      "$IIRTE,1,1,c,ROUTE,1,,2",   // an empty waypoint identifier
      "$IIRTE,1,1,c,ROUTE",        // four fields
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Send(line);
    EXPECT_EQ(ReceivedRouteCountdown, 0);
  }
  Feed(0, BadSum("$IIRTE,1,1,c,ROUTE,1,2"));
  EXPECT_EQ(ReceivedRouteCountdown, 0);

  inUse_ = true;
  Send("$IIRTE,1,1,c,ROUTE,1,2");
  EXPECT_EQ(ReceivedRouteCountdown, 0);
  // A route taken into use during the countdown stops it.
  inUse_ = false;
  Send("$IIRTE,1,1,c,ROUTE,1,2");
  ReceivedRouteTick();
  inUse_ = true;
  ReceivedRouteTick();
  EXPECT_EQ(ReceivedRouteCountdown, 0);
  inUse_ = false;
  for (int i = 0; i < 6; ++i) ReceivedRouteTick();
  EXPECT_TRUE(builds_.empty());
}

}  // namespace
}  // namespace kovren::testing
