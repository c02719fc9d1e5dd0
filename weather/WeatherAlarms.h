// The operator's weather alarm conditions (TWAlarmCondition with its sets
// and terms), their three text forms (readable, stored in Weather.ini, and
// the condition text the kernel's interpreter takes), the
// "Alarm Conditions" section of Weather.ini, and the weather units and
// conversions.
//
// Weather.ini reading stops at the first missing, empty or unreadable set
// line (logged with its key and reason); the sets before it stay. Saving
// writes the count and one key per set (a set without terms as "1;" or
// "0;", so that it reads back); keys of earlier saves beyond the count stay
// in the file untouched.
//
// Threads: main thread; the availability check after a forecast load runs
// where the manager swaps its new state in (main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/HResult.h"

namespace kovren {

struct TWAttribute {
  int32_t Type = 0;
  int32_t ValueId = 0;
  std::string Name;
};

class TWAlarmCondition;

enum TWAlarmOperator : int32_t {
  kOpAbove = 1,
  kOpBelow = 2,
  kOpAboveOrEqual = 3,
  kOpBelowOrEqual = 4,
  kOpEqual = 5,
  kOpNotEqual = 6,
};

// Longest stored term and set line the reader takes.
inline constexpr size_t kMaxStoredTermLength = 50;
inline constexpr size_t kMaxStoredSetLength = 2047;

struct TWAlarmTerm {
  TWAlarmCondition* Owner = nullptr;
  int32_t Type = 0;
  int32_t ValueId = 0;
  std::string Name;
  int32_t Operator = kOpAbove;
  double Value = 0;
  int32_t Unit = 0;
  bool Available = false;

  std::string GetText() const;
  std::string GetConditionText() const;
  std::string GetIniText() const;
  // False with the reason in `why` (a term over 50 characters is refused).
  bool ParseIniText(const std::string& text, std::string* why = nullptr);
  bool CheckAvailable();
};

struct TWAlarmSet {
  TWAlarmCondition* Owner = nullptr;
  std::vector<TWAlarmTerm> Terms;
  bool Enabled = false;
  bool Available = false;

  std::string GetText() const;
  std::string GetConditionText() const;
  // "1;" or "0;" then each term and ";" (also for a set without terms).
  std::string GetIniText() const;
  bool ParseIniText(const std::string& text, std::string* why = nullptr);
  bool CheckAvailable();
};

class TWAlarmCondition {
 public:
  TWAlarmCondition();
  TWAlarmCondition(const TWAlarmCondition&) = delete;
  TWAlarmCondition& operator=(const TWAlarmCondition&) = delete;

  std::vector<TWAlarmSet> Sets;
  std::vector<TWAttribute> Parameters;
  std::vector<TWAttribute> AvailableParameters;
  bool ActiveSetsDropped = false;

  // path: the Weather.ini file. S_OK or E_UNEXPECTED.
  HRESULT LoadFromIni(const std::string& path);
  HRESULT SaveToIni(const std::string& path) const;
  std::string GetConditionText() const;
  bool CheckAvailable();
  bool ActiveSetsKept();

  // Units (their codes are single bits).
  static std::string GetUnitName(int32_t code, bool shortName);
  static HRESULT GetParameterUnits(const TWAttribute* attribute, std::vector<std::string>* names,
                                   std::vector<int32_t>* codes);
  static HRESULT ConvertValue(int32_t from, double value, int32_t to, double* result, int32_t op);
  static double BeaufortBound(int32_t force, bool upper);
  static double BeaufortForce(double speed);
};

inline constexpr const char* kAlarmSection = "Alarm Conditions";

}  // namespace kovren
