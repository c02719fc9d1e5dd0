// The conditions interpreter and the route analyser.
#include <gtest/gtest.h>

#include "platform/util/DateTime.h"
#include "platform/zeza/WeatherConditions.h"
#include "platform/zeza/WeatherRouteAnalyzer.h"
#include "platform/zeza/tests/WeatherTestSupport.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren::zeza::weather {
namespace {

TEST(WeatherConditionText, ParsesSetsAndTermsAndSaysWhereItFails) {
  std::vector<ConditionSet> sets;
  std::string error;
  ASSERT_TRUE(ParseConditionText("4,15,>,10.295798&10,25,>,4.000000", sets, error));
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_EQ(sets[0].size(), 2u);
  EXPECT_EQ(sets[0][0].cls, 4);
  EXPECT_EQ(sets[0][0].valueId, 15);
  EXPECT_DOUBLE_EQ(sets[0][0].value, 10.295798);
  EXPECT_EQ(sets[0][1].op, CompareOp::Above);

  ASSERT_TRUE(ParseConditionText("1,5,<=,99000.000000||3,11,!=,273.150000", sets, error));
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_TRUE(sets[1].empty());  // a set without terms
  EXPECT_EQ(sets[0][0].op, CompareOp::BelowOrEqual);
  EXPECT_EQ(sets[2][0].op, CompareOp::NotEqual);
  ASSERT_TRUE(ParseConditionText("", sets, error));
  EXPECT_TRUE(sets.empty());

  struct Case {
    const char* text;
    const char* says;
  } bad[] = {
      {"4,15,>", "set 1 term 1 \"4,15,>\": needs"},
      {"4,15,>,1&18,15,>,1", "set 1 term 2 \"18,15,>,1\": class"},
      {"4,15,>,1|4,15,>>,1", "set 2 term 1 \"4,15,>>,1\": operator"},
      {"4,15,>,1,5", "needs"},
      {"4,15,>,1,5e", "needs"},
      {"4,x,>,1", "value identifier"},
      {"4,15,>,abc", "value \"abc\""},
      {"4,15,>,1&", "set 1 term 2 \"\""},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(ParseConditionText(c.text, sets, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(WeatherConditionsInterpreter, StatesOverTheValuesOfOnePosition) {
  WeatherConditionsInterpreter in;
  ASSERT_EQ(in.SetConditions("4,15,>,10.295798&10,25,>,4.000000|6,18,>=,5.000000"), S_OK);
  int32_t state = 0;
  EXPECT_EQ(in.Evaluate(4, 15, 12.0, &state), S_OK);
  EXPECT_EQ(state, kConditionNone);  // waves not seen yet
  in.Evaluate(10, 25, 4.5, &state);
  EXPECT_EQ(state, kConditionAlarm);
  in.Reset();
  in.Evaluate(10, 25, 4.5, &state);
  EXPECT_EQ(state, kConditionNone);  // the wind of the previous position is forgotten
  in.Evaluate(6, 18, 5.0, &state);
  EXPECT_EQ(state, kConditionAlarm);  // the second set, on its bound
  in.Evaluate(17, 3, 2, &state);
  EXPECT_EQ(state, kConditionCyclone);
  EXPECT_EQ(in.Evaluate(4, 15, 1, nullptr), E_POINTER);

  // Malformed text keeps the conditions held.
  EXPECT_EQ(in.SetConditions("4,15,?,1"), E_INVALIDARG);
  EXPECT_FALSE(in.LastError().empty());
  EXPECT_EQ(in.Sets().size(), 2u);

  // An empty set never holds; no conditions never alarm.
  ASSERT_EQ(in.SetConditions("|"), S_OK);
  in.Evaluate(4, 15, 100, &state);
  EXPECT_EQ(state, kConditionNone);
}

TEST(WeatherConditionsInterpreter, OperatorsOnTheirBounds) {
  struct Case {
    CompareOp op;
    double v;
    bool holds;
  } cases[] = {
      {CompareOp::Above, 4, false},       {CompareOp::Above, 4.000001, true},
      {CompareOp::Below, 4, false},       {CompareOp::Below, 3.9, true},
      {CompareOp::AboveOrEqual, 4, true}, {CompareOp::AboveOrEqual, 3.9, false},
      {CompareOp::BelowOrEqual, 4, true}, {CompareOp::BelowOrEqual, 4.1, false},
      {CompareOp::Equal, 4, true},        {CompareOp::Equal, 4.1, false},
      {CompareOp::NotEqual, 4, false},    {CompareOp::NotEqual, 4.1, true},
  };
  for (const Case& c : cases) {
    ConditionTerm t{10, 25, c.op, 4};
    EXPECT_EQ(t.Holds(c.v), c.holds) << static_cast<int>(c.op) << " " << c.v;
  }
}

TEST(WeatherRouteAnalyzer, RouteThroughAGaleAndPastACyclone) {
  testing::TempFolder dir("wx-route");
  WeatherDataSet data;
  // Wind from the east growing eastward: 2 m/s per degree of longitude.
  ASSERT_TRUE(zeza::test::LoadForecastFiles(R"(
grid -10 40 10 60 1
times 2026-12-17T00:00:00Z 6 3
field UGRD 0 - 2*lon
field VGRD 0
storm BRAVO WTNT20_KNHC 3
fix 2026-12-17T06:00:00Z 45 -8 0 3 30 40 3
)",
                                            dir.str() + "/f", data));

  WeatherConditionsInterpreter in;
  ASSERT_EQ(in.SetConditions("4,15,>,10.295798"), S_OK);  // above 20 kn
  WeatherRouteAnalyzer analyzer;
  std::vector<RouteAnalysisRecord> route;
  EXPECT_EQ(analyzer.Analyze(route), E_ABORT);
  ASSERT_EQ(analyzer.SetInput(WeatherRouteAnalyzer::kInterpreter, &in), S_OK);
  ASSERT_EQ(analyzer.SetInput(WeatherRouteAnalyzer::kTimeSeriesSource, &data), S_OK);

  const double t0 = util::kUnixDateDelta + 1797465600.0 / 86400.0 + 0.25;  // 06:00
  // lon 0 .. 8 at 50 N: 0, 4, 8, 12, 16 m/s; then at the storm's fix; then after the data.
  for (double lon : {0.0, 2.0, 4.0, 6.0, 8.0})
    route.push_back({t0, 50, lon, 12, 90, 0});
  route.push_back({t0, 45.2, -8.3, 12, 90, 0});
  route.push_back({t0 + 2, 50, 8, 12, 90, 0});
  ASSERT_EQ(analyzer.Analyze(route), S_OK);
  std::vector<int32_t> results;
  for (const auto& r : route) results.push_back(r.result);
  EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 2, 2, 3, 1}));
}

}  // namespace
}  // namespace kovren::zeza::weather
