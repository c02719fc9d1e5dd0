// The route summary's sections from the requests: the loading conditions
// sent to the optimizer and, for optimisations, the optimizer settings and
// costs.
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"

namespace kovren {

namespace {

using SWRouting::BasicLoadingCondition;
using SWRouting::OptimizerExplicitCosts;
using SWRouting::OptimizerSettings;
using SWRouting::Request;

constexpr int kSrTargetTime = 1, kSrLowestCost = 4;

struct SrColumn {
  const Request* request = nullptr;
  int priority = 0;
  const OptimizerSettings* settings = nullptr;  // only with a priority
};

struct SrRows {
  std::vector<std::string>& labels;
  std::vector<std::string>& first;
  std::vector<int>& marks;
  std::vector<std::string>& second;
  bool two;
  void Add(const std::string& label, const std::string& a, const std::string& b, int mark = 0) {
    labels.push_back(label);
    first.push_back(a);
    marks.push_back(mark);
    if (two) second.push_back(b);
  }
};

const char* SrPriorityText(int p) {
  static const char* const kTexts[] = {"", "Target arrival time", "Shortest sailing time",
                                       "Lowest fuel consumption", "Lowest total cost"};
  return p >= 0 && p <= 4 ? kTexts[p] : "";
}
std::string SrAccuracyText(int32_t v) { return v == 0 ? "" : v == 1 ? "High" : v == 2 ? "Normal" : "Low"; }
std::string SrSpreadText(int32_t v) { return v == 0 ? "" : v == 1 ? "Wide" : v == 2 ? "Normal" : "Narrow"; }

struct SrLoadingRow {
  const char* label;
  const char* format;
  double BasicLoadingCondition::*value;
};
const SrLoadingRow kSrLoading[] = {
    {"Draught", "%.2f m", &BasicLoadingCondition::MeanDraught},
    {"Trim", "%.2f m", &BasicLoadingCondition::Trim},
    {"Displacem.", "%.2f m3", &BasicLoadingCondition::Displacement},
    {"LCG", "%.2f m", &BasicLoadingCondition::Lcg},
    {"TPI", "%.2f m", &BasicLoadingCondition::TPI},
};

void SrLoadingSection(SrRows& rows, const SrColumn& c1, const SrColumn& c2) {
  const BasicLoadingCondition& l1 = *c1.request->basicLoadingCondition;
  const BasicLoadingCondition* l2 = c2.request ? c2.request->basicLoadingCondition.get() : nullptr;
  rows.Add("", "Loading conditions", c2.request ? "Loading conditions" : "", -1);
  for (const SrLoadingRow& r : kSrLoading)
    rows.Add(r.label, util::Format(r.format, l1.*r.value), l2 ? util::Format(r.format, (*l2).*r.value) : "");
  if (l1.NoOfContainersInStack != 0)
    rows.Add("Containers", util::Format("%.0f", l1.NoOfContainersInStack),
             l2 ? util::Format("%.0f", l2->NoOfContainersInStack) : "");
}

struct SrCostRow {
  const char* label;
  const char* format;
  double OptimizerExplicitCosts::*value;
  bool always;
};
const SrCostRow kSrCosts[] = {
    {"Day cost", "%.1f cost/24hr", &OptimizerExplicitCosts::DayCost, true},
    {"Early cost", "%.1f cost/24hr", &OptimizerExplicitCosts::EarlyArrivalCost, true},
    {"Late cost", "%.1f cost/24hr", &OptimizerExplicitCosts::LateArrivalCost, true},
    {"Gas cost", "%.1f cost/tonne", &OptimizerExplicitCosts::GasCost, false},
    {"MDO cost", "%.1f cost/tonne", &OptimizerExplicitCosts::HSDOCost, false},
    {"HFO cost", "%.1f cost/tonne", &OptimizerExplicitCosts::HSFOCost, false},
};

const OptimizerExplicitCosts* SrCosts(const SrColumn& c) {
  return c.settings ? c.settings->Costs.get() : nullptr;
}

void SrCostRows(SrRows& rows, const SrColumn& c1, const SrColumn& c2) {
  const auto cell = [](const SrColumn& c, const SrCostRow& r) {
    const OptimizerExplicitCosts* k = SrCosts(c);
    return c.priority == kSrLowestCost && k ? util::Format(r.format, k->*r.value) : std::string();
  };
  for (const SrCostRow& r : kSrCosts) {
    const OptimizerExplicitCosts* k1 = SrCosts(c1);
    const OptimizerExplicitCosts* k2 = rows.two ? SrCosts(c2) : nullptr;
    if (!r.always && !((k1 && k1->*r.value > 0) || (k2 && k2->*r.value > 0))) continue;
    rows.Add(r.label, cell(c1, r), cell(c2, r));
  }
}

struct SrLimitRow {
  const char* label;
  const char* format;
  double OptimizerSettings::*value;
};
const SrLimitRow kSrLimits[] = {
    {"Max speed", "%.1f kn", &OptimizerSettings::MaxSpeed},
    {"Min speed", "%.1f kn", &OptimizerSettings::MinSpeed},
    {"Max waves", "%.1f m", &OptimizerSettings::MaxWaveHeightConstraint},
};

void SrOptimizerSection(SrRows& rows, const SrColumn& c1, const SrColumn& c2, int reference) {
  rows.Add("", c1.priority ? "Optimizer settings" : "", c2.priority ? "Optimizer settings" : "", -1);
  rows.Add("Priority", SrPriorityText(c1.priority), SrPriorityText(c2.priority));
  bool targetRow = false;
  const int other = c1.priority && c2.priority && c1.priority != c2.priority
                        ? (c1.priority == reference ? c2.priority : c1.priority)
                        : 0;
  for (int visited : {reference, other}) {
    if ((visited == kSrTargetTime || visited == kSrLowestCost) && !targetRow) {
      targetRow = true;
      const auto eta = [](const SrColumn& c) {
        if (c.priority != kSrTargetTime && c.priority != kSrLowestCost) return std::string();
        const xmlBText& t = c.settings->TargetArrivalTime;
        return util::FormatDateTime("dddddd t", ParseRoutingTime(t ? *t : std::string()));
      };
      rows.Add("Target ETA", eta(c1), eta(c2));
    }
    if (visited == kSrLowestCost) SrCostRows(rows, c1, c2);
  }
  for (const SrLimitRow& r : kSrLimits) {
    const auto cell = [&r](const SrColumn& c) {
      return c.settings && c.settings->*r.value > 0 ? util::Format(r.format, c.settings->*r.value) : std::string();
    };
    if (!cell(c1).empty() || !cell(c2).empty()) rows.Add(r.label, cell(c1), cell(c2));
  }
  const auto textRow = [&](const char* label, int32_t OptimizerSettings::*v, std::string (*text)(int32_t)) {
    const auto cell = [&](const SrColumn& c) { return c.settings ? text(c.settings->*v) : std::string(); };
    if (!cell(c1).empty() || !cell(c2).empty()) rows.Add(label, cell(c1), cell(c2));
  };
  textRow("Accuracy", &OptimizerSettings::Accuracy, SrAccuracyText);
  textRow("Geo. spread", &OptimizerSettings::GeographicSpread, SrSpreadText);
}

}  // namespace

void AppendRequestSummaryRows(std::vector<std::string>& labels, std::vector<std::string>& first,
                              std::vector<int>& marks, std::vector<std::string>& second, bool two,
                              const Request* request1, int priority1, const Request* request2,
                              int priority2, int reference) {
  if (!request1 || !request1->basicLoadingCondition) return;
  if (two && request2 && !request2->basicLoadingCondition) return;
  SrRows rows{labels, first, marks, second, two};
  SrColumn c1{request1, priority1, priority1 ? request1->optSettings.get() : nullptr};
  SrColumn c2;
  if (two) c2 = SrColumn{request2, priority2, priority2 && request2 ? request2->optSettings.get() : nullptr};
  SrLoadingSection(rows, c1, c2);
  if (reference != 0) SrOptimizerSection(rows, c1, c2, reference);
}

}  // namespace kovren
