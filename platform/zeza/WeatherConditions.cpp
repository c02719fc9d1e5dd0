#include "platform/zeza/WeatherConditions.h"

#include <charconv>
#include <cmath>

#include "platform/zeza/TextLines_p.h"

namespace kovren::zeza::weather {

namespace {

struct OpName {
  std::string_view symbol;
  CompareOp op;
};
// Longer symbols first so ">=" is not read as ">".
constexpr OpName kOps[] = {{">=", CompareOp::AboveOrEqual}, {"<=", CompareOp::BelowOrEqual},
                           {"!=", CompareOp::NotEqual},     {">", CompareOp::Above},
                           {"<", CompareOp::Below},         {"=", CompareOp::Equal}};

std::vector<std::string_view> Split(std::string_view text, char sep) { return SplitAt(text, sep); }

bool Int(std::string_view s, int32_t& out) { return WholeNumber(s, out); }

bool Real(std::string_view s, double& out) {
  return WholeNumber(s, out) && std::isfinite(out);
}

bool ParseTerm(std::string_view text, ConditionTerm& term, std::string& why) {
  std::vector<std::string_view> f = Split(text, ',');
  if (f.size() != 4) {
    why = "needs CLASS,VALUE_ID,OPERATOR,VALUE";
    return false;
  }
  if (!Int(f[0], term.cls) || term.cls < 1 || term.cls > kClassCount) {
    why = "class \"" + std::string(f[0]) + "\" is not 1-17";
    return false;
  }
  if (!Int(f[1], term.valueId) || term.valueId < 1) {
    why = "value identifier \"" + std::string(f[1]) + "\" is not a positive number";
    return false;
  }
  bool known = false;
  for (const OpName& o : kOps)
    if (f[2] == o.symbol) {
      term.op = o.op;
      known = true;
    }
  if (!known) {
    why = "operator \"" + std::string(f[2]) + "\" is unknown";
    return false;
  }
  if (!Real(f[3], term.value)) {
    why = "value \"" + std::string(f[3]) + "\" is not a number";
    return false;
  }
  return true;
}

}  // namespace

bool ConditionTerm::Holds(double v) const {
  switch (op) {
    case CompareOp::Above: return v > value;
    case CompareOp::Below: return v < value;
    case CompareOp::AboveOrEqual: return v >= value;
    case CompareOp::BelowOrEqual: return v <= value;
    case CompareOp::Equal: return v == value;
    case CompareOp::NotEqual: return v != value;
  }
  return false;
}

bool ParseConditionText(std::string_view text, std::vector<ConditionSet>& sets, std::string& error) {
  sets.clear();
  if (text.empty()) return true;
  const std::vector<std::string_view> setTexts = Split(text, '|');
  for (size_t s = 0; s < setTexts.size(); ++s) {
    ConditionSet set;
    if (!setTexts[s].empty()) {
      const std::vector<std::string_view> terms = Split(setTexts[s], '&');
      for (size_t t = 0; t < terms.size(); ++t) {
        ConditionTerm term;
        std::string why;
        if (!ParseTerm(terms[t], term, why)) {
          error = "set " + std::to_string(s + 1) + " term " + std::to_string(t + 1) + " \"" +
                  std::string(terms[t]) + "\": " + why;
          sets.clear();
          return false;
        }
        set.push_back(term);
      }
    }
    sets.push_back(std::move(set));
  }
  return true;
}

HRESULT WeatherConditionsInterpreter::SetConditions(std::string_view text) {
  std::vector<ConditionSet> parsed;
  std::string error;
  if (!ParseConditionText(text, parsed, error)) {
    error_ = error;
    return E_INVALIDARG;
  }
  error_.clear();
  sets_ = std::move(parsed);
  Reset();
  return S_OK;
}

HRESULT WeatherConditionsInterpreter::Reset() {
  values_.clear();
  cyclone_ = false;
  return S_OK;
}

int32_t WeatherConditionsInterpreter::State() const {
  if (cyclone_) return kConditionCyclone;
  for (const ConditionSet& set : sets_) {
    if (set.empty()) continue;
    bool all = true;
    for (const ConditionTerm& term : set) {
      bool holds = false;
      for (const Seen& s : values_)
        if (s.cls == term.cls && s.valueId == term.valueId && term.Holds(s.value)) holds = true;
      if (!holds) {
        all = false;
        break;
      }
    }
    if (all) return kConditionAlarm;
  }
  return kConditionNone;
}

HRESULT WeatherConditionsInterpreter::Evaluate(int32_t cls, int32_t valueId, double value,
                                               int32_t* state) {
  if (state == nullptr) return E_POINTER;
  if (cls == kCyclone) {
    cyclone_ = true;
  } else if (std::isfinite(value)) {
    bool replaced = false;
    for (Seen& s : values_)
      if (s.cls == cls && s.valueId == valueId) {
        s.value = value;
        replaced = true;
      }
    if (!replaced) values_.push_back({cls, valueId, value});
  }
  *state = State();
  return S_OK;
}

}  // namespace kovren::zeza::weather
