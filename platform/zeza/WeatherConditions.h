// The conditions interpreter: the alarm condition text of the weather code
// ("4,15,>,10.295798&10,25,>,4.000000|6,18,>,5.000000": sets of terms
// CLASS,VALUE_ID,OPERATOR,VALUE joined by '&', sets joined by '|', values in
// the parameter's base unit) evaluated over the values of one position.
//
// Use: SetConditions once, then per position Reset and Evaluate with each
// value; the state after the last value tells whether a set holds there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zeza/WeatherTypes.h"

namespace kovren::zeza::weather {

enum class CompareOp : uint8_t { Above, Below, AboveOrEqual, BelowOrEqual, Equal, NotEqual };

struct ConditionTerm {
  int32_t cls = 0;
  int32_t valueId = 0;
  CompareOp op = CompareOp::Above;
  double value = 0;
  bool Holds(double v) const;
};

// An empty set (from "||") never holds.
using ConditionSet = std::vector<ConditionTerm>;

// Parses a condition text; false with the position and reason in error.
bool ParseConditionText(std::string_view text, std::vector<ConditionSet>& sets, std::string& error);

class WeatherConditionsInterpreter {
 public:
  // E_INVALIDARG for malformed text (the conditions held before stay).
  HRESULT SetConditions(std::string_view text);
  const std::string& LastError() const { return error_; }
  const std::vector<ConditionSet>& Sets() const { return sets_; }
  // Forgets the values of the previous position.
  HRESULT Reset();
  // Takes one value of the position; state: kConditionCyclone once a cyclone
  // value came, else kConditionAlarm when a set holds, else kConditionNone.
  HRESULT Evaluate(int32_t cls, int32_t valueId, double value, int32_t* state);

 private:
  int32_t State() const;

  std::vector<ConditionSet> sets_;
  std::string error_;
  struct Seen {
    int32_t cls, valueId;
    double value;
  };
  std::vector<Seen> values_;
  bool cyclone_ = false;
};

}  // namespace kovren::zeza::weather
