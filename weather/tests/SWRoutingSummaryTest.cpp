// The route summary of the tables page: the totals of one or two results,
// the better value marked, the fuel savings, and the loading-condition and
// optimizer sections from the requests.
#include <gtest/gtest.h>

#include <map>

#include "platform/util/DateTime.h"
#include "platform/zeza/Geodesy.h"
#include "testsupport/TempFolder.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

using namespace SWRouting;

const SWRoutingFactory& SumFac() { return SWRoutingAcceptor_::Instance().Factory(); }

struct SumWp {
  double lat, lon;
  const char* time;
  double doRate;  // t/24h; < 0 no leg performance
  int legType = 1;
};

struct SumResult {
  int requestType = 1;
  const char* name = "North";
  std::vector<SumWp> waypoints;
  int priority = 0;  // optimizer settings only when not 0
  const char* target = "";
  double dayCost = 0, hfoCost = 0;
  bool loading = true;
  double containers = 0;
  double totalDO = -1;  // carried when >= 0
};

class SWRoutingSummaryTest : public ::testing::Test {
 protected:
  void Load(const SumResult& s, int slot) {
    auto r = SumFac().NewResponse();
    r->SetRequestID("0b7e4a52-2c38-4a0c-9e8b-0e0a8c0f1d2e");
    r->requestType = s.requestType;
    r->status = 3;
    auto route = SumFac().NewEvaluatedRoute();
    if (s.name) route->SetRouteId(s.name);
    if (s.totalDO >= 0) route->TotalFuelConsumptionDO = s.totalDO, route->HasTotalFuelConsumptionDO = 1;
    for (const SumWp& p : s.waypoints) {
      auto w = SumFac().NewPerformanceWaypoint();
      w->Lat = p.lat;
      w->Lon = p.lon;
      w->LegType = p.legType;
      w->SetTime(p.time);
      auto weather = SumFac().NewWeather();
      weather->WindSpeed = 10, weather->HasWindSpeed = 1;
      w->SetLegWeather(std::move(weather));
      if (p.doRate >= 0) {
        auto perf = SumFac().NewPerformance();
        perf->DORate = p.doRate;
        w->SetLegPerformance(std::move(perf));
      }
      route->AddPerformanceWaypoint(std::move(w));
    }
    r->SetEvaluatedRoute(std::move(route));
    auto q = SumFac().NewRequest();
    q->SetRoute(SumFac().NewRoute());
    q->requestType = s.requestType;
    if (s.loading) {
      auto l = SumFac().NewBasicLoadingCondition();
      l->MeanDraught = 9.5;
      l->NoOfContainersInStack = s.containers;
      l->HasNoOfContainersInStack = s.containers != 0;
      q->SetBasicLoadingCondition(std::move(l));
    }
    if (s.priority) {
      auto o = SumFac().NewOptimizerSettings();
      o->Priority = s.priority;
      o->SetTargetArrivalTime(s.target);
      o->MaxSpeed = 16;
      o->Accuracy = 3;
      auto c = SumFac().NewOptimizerExplicitCosts();
      c->DayCost = s.dayCost;
      c->HSFOCost = s.hfoCost;
      o->SetCosts(std::move(c));
      q->SetOptSettings(std::move(o));
    }
    const std::string base = folder_.str() + "/slot" + std::to_string(slot) + "-" + std::to_string(++loads_);
    xmlBStringBuffer rb, qb;
    r->Print(rb, nullptr, nullptr, 0);
    q->Print(qb, nullptr, nullptr, 0);
    ASSERT_TRUE(SaveTextFileUtf16(base + ".rsp", rb.Text()));
    ASSERT_TRUE(SaveTextFileUtf16(base + ".prc", qb.Text()));
    ASSERT_TRUE(m_.LoadResponse(base + ".rsp", slot)) << m_.GetLastError();
  }

  // The rows by label (the first of a label): first text, mark, second text.
  struct Row {
    std::string first;
    int mark;
    std::string second;
  };
  bool Build() {
    labels_.clear();
    if (!m_.BuildRouteSummary(labels_, first_, marks_, second_)) return false;
    EXPECT_EQ(first_.size(), labels_.size());
    EXPECT_EQ(marks_.size(), labels_.size());
    EXPECT_TRUE(second_.empty() || second_.size() == labels_.size());
    return true;
  }
  Row At(const std::string& label) const {
    for (size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i] == label) return {first_[i], marks_[i], second_.empty() ? "" : second_[i]};
    ADD_FAILURE() << "no row " << label;
    return {};
  }
  bool Has(const std::string& label) const {
    return std::find(labels_.begin(), labels_.end(), label) != labels_.end();
  }

  testing::TempFolder folder_;
  SWRoutingManager m_;
  int loads_ = 0;
  std::vector<std::string> labels_, first_, second_;
  std::vector<int> marks_;
};

// Two legs north along 5 E, one day each: 240 NM at 10 kn.
std::vector<SumWp> SumNorth(double rate1, double rate2) {
  return {{50, 5, "2026-12-17T00:00:00", rate1}, {52, 5, "2026-12-18T00:00:00", rate2},
          {54, 5, "2026-12-19T00:00:00", 0}};
}

TEST_F(SWRoutingSummaryTest, EvaluatedAndOptimizedSideBySide) {
  SumResult evaluated;
  evaluated.name = "North (EVALUATED) (optimized)";
  evaluated.waypoints = SumNorth(30, 30);  // 60 t
  SumResult optimized;
  optimized.requestType = 3;
  optimized.name = "North (Optimized)";
  optimized.waypoints = SumNorth(20, 25);  // 45 t
  optimized.priority = 3;
  Load(evaluated, 1);
  Load(optimized, 2);
  ASSERT_TRUE(Build());
  EXPECT_EQ(first_[0], "Route 1 (Evaluated)");
  EXPECT_EQ(second_[0], "Route 2 (Optimized)");
  EXPECT_EQ(At("Route name").first, "North (optimized)") << "only the evaluation suffix goes";
  EXPECT_EQ(At("Route name").second, "North");
  EXPECT_EQ(At("Departure").first, util::FormatDateTime("dddddd t", ParseRoutingTime("2026-12-17T00:00:00")));
  EXPECT_EQ(At("Arrival").mark, 0);
  EXPECT_EQ((At("MDO cons.").first), "60.0 t");
  EXPECT_EQ((At("MDO cons.").mark), 2);
  EXPECT_EQ((At("MDO rate").second), "22.5 t/24h (avg)");
  EXPECT_EQ((At("MDO rate").mark), 2);
  const Row saved = At("MDO saved");
  EXPECT_EQ(saved.first, "");
  EXPECT_EQ(saved.second, "15.0 t  (25.0 %)");
  EXPECT_EQ(saved.mark, 2);
  EXPECT_FALSE(Has("HFO cons.")) << "no block where both amounts are 0";
  const double rl = RL_InvPosComputation(GeoPoint{deg2nrm(5), deg2nrm(50)}, GeoPoint{deg2nrm(5), deg2nrm(54)});
  EXPECT_EQ(At("Distance").first, util::Format("%.2f NM", rl));
  EXPECT_EQ(At("Duration").first, FormatVoyageDuration(ParseRoutingTime("2026-12-17T00:00:00"),
                                                        ParseRoutingTime("2026-12-19T00:00:00")));
  EXPECT_EQ(At("Duration").mark, 0) << "the priority is not the shortest time";
  EXPECT_EQ(At("Avg. speed").first, util::Format("%.1f kn", rl / 48));
  EXPECT_FALSE(Has("Avg. shaft"));
  EXPECT_EQ(At("Draught").first, "9.50 m");
  EXPECT_EQ(At("Draught").second, "9.50 m");
  EXPECT_FALSE(Has("Containers"));
  // The optimizer section: the optimized column only.
  const auto heading = std::find(labels_.begin(), labels_.end(), "Priority") - labels_.begin() - 1;
  EXPECT_EQ(marks_[heading], -1);
  EXPECT_EQ(first_[heading], "");
  EXPECT_EQ(second_[heading], "Optimizer settings");
  EXPECT_EQ(At("Priority").second, "Lowest fuel consumption");
  EXPECT_EQ(At("Max speed").first, "");
  EXPECT_EQ(At("Max speed").second, "16.0 kn");
  EXPECT_EQ(At("Accuracy").second, "Low");
  EXPECT_FALSE(Has("Target ETA"));
  EXPECT_FALSE(Has("Day cost"));
}

TEST_F(SWRoutingSummaryTest, AmountsTotalsAndSavingsByCase) {
  struct Case {
    const char* what;
    double rate1, total1, rate2;
    const char* cons1;
    int consMark;
    const char* savedFirst;
    const char* savedSecond;
    int savedMark;
  };
  const Case cases[] = {
      {"equal amounts", 10, -1, 10, "20.0 t", 2, "0.0 t  (0.0 %)", "", 1},
      {"first without fuel", 0, -1, 10, "", 1, "20.0 t  (100.0 %)", "", 1},
      {"the route's total replaces the sum", 10, 5, 10, "5.0 t", 1, "15.0 t  (75.0 %)", "", 1},
      {"second burns less", 10, -1, 5, "20.0 t", 2, "", "10.0 t  (50.0 %)", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SumResult a, b;
    a.waypoints = SumNorth(c.rate1, c.rate1);
    a.totalDO = c.total1;
    b.waypoints = SumNorth(c.rate2, c.rate2);
    Load(a, 1);
    Load(b, 2);
    ASSERT_TRUE(Build());
    EXPECT_EQ(At("MDO cons.").first, c.cons1);
    EXPECT_EQ(At("MDO cons.").mark, c.consMark);
    EXPECT_EQ(At("MDO saved").first, c.savedFirst);
    EXPECT_EQ(At("MDO saved").second, c.savedSecond);
    EXPECT_EQ(At("MDO saved").mark, c.savedMark);
  }
}

TEST_F(SWRoutingSummaryTest, OneResultAndAVoyageWithoutTime) {
  std::vector<std::string> labels{"kept"}, first{"kept"}, second;
  std::vector<int> marks{0};
  EXPECT_FALSE(m_.BuildRouteSummary(labels, first, marks, second));
  EXPECT_EQ(labels.size(), 1u) << "without a result the rows stay";

  // Route 2 alone, one waypoint: arrival equals departure.
  SumResult single;
  single.requestType = 2;
  single.waypoints = {{50, 5, "2026-12-17T00:00:00", 10}};
  single.totalDO = 3;
  Load(single, 2);
  ASSERT_TRUE(Build());
  EXPECT_TRUE(second_.empty()) << "one value column";
  EXPECT_EQ(first_[0], "Route 2 (Optimized)") << "with dynamics is not an evaluation";
  EXPECT_EQ(At("Distance").first, "0.00 NM");
  EXPECT_EQ(At("MDO cons.").first, "3.0 t");
  EXPECT_EQ(At("MDO rate").first, "") << "no rate over no time";
  EXPECT_EQ(At("Avg. speed").first, "") << "no speed over no time";
}

TEST_F(SWRoutingSummaryTest, TargetTimeAgainstLowestCost) {
  SumResult target, cost;
  target.requestType = cost.requestType = 3;
  target.waypoints = SumNorth(10, 10);
  target.priority = 1;
  target.target = "2026-12-19T03:00:00";
  cost.waypoints = {{50, 5, "2026-12-17T00:00:00", 10}, {52, 5, "2026-12-18T00:00:00", 10, 2},
                    {54, 15, "2026-12-19T12:00:00", 0}};
  cost.priority = 4;
  cost.target = "2026-12-19T12:00:00";
  cost.dayCost = 9000;
  cost.hfoCost = 550;
  target.containers = 12;
  Load(target, 1);
  Load(cost, 2);
  for (int current : {1, 2}) {
    SCOPED_TRACE(current);
    m_.SelectSlot(current);
    ASSERT_TRUE(Build());
    EXPECT_EQ(At("Target ETA").first, util::FormatDateTime("dddddd t", ParseRoutingTime(target.target)));
    EXPECT_EQ(At("Target ETA").second, util::FormatDateTime("dddddd t", ParseRoutingTime(cost.target)));
    EXPECT_EQ(At("Arrival").mark, current == 1 ? 1 : 0)
        << "the arrival nearer the target, when the current slot's priority is the target time";
    EXPECT_EQ(At("Containers").first, "12");
    std::vector<std::string> costs;
    for (size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i].find("cost") != std::string::npos) {
        costs.push_back(labels_[i]);
        EXPECT_EQ(first_[i], "") << labels_[i];
      }
    EXPECT_EQ(costs, (std::vector<std::string>{"Day cost", "Early cost", "Late cost", "HFO cost"}));
    EXPECT_EQ(At("Day cost").second, "9000.0 cost/24hr");
    EXPECT_EQ(At("HFO cost").second, "550.0 cost/tonne");
  }
  // The leg types: the second result's last leg is a great circle (its first waypoint's type).
  const GeoPoint a{deg2nrm(5), deg2nrm(50)}, b{deg2nrm(5), deg2nrm(52)}, c{deg2nrm(15), deg2nrm(54)};
  ASSERT_NE(util::Format("%.2f", InvPosComputation(b, c)), util::Format("%.2f", RL_InvPosComputation(b, c)));
  EXPECT_EQ(At("Distance").second, util::Format("%.2f NM", RL_InvPosComputation(a, b) + InvPosComputation(b, c)));
}

}  // namespace
}  // namespace kovren
