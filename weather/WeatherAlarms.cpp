#include "weather/WeatherAlarms.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"

namespace kovren {

namespace {

struct ParameterRow {
  int32_t type, valueId;
  const char* name;
};
constexpr ParameterRow kParameters[] = {
    {1, 5, "Pressure"},
    {3, 11, "Temperature"},
    {4, 15, "Wind Speed"},
    {4, 14, "Wind Direction"},
    {5, 15, "Current Speed"},
    {5, 14, "Current Direction"},
    {6, 18, "Precipitation"},
    {7, 21, "Ice Consentration"},
    {8, 25, "Swell Waves Height"},
    {8, 24, "Swell Waves Direction"},
    {8, 28, "Swell Waves Period"},
    {10, 25, "Total Waves Height"},
    {10, 24, "Total Waves Direction"},
    {10, 28, "Total Waves Period"},
    {11, 11, "Dew Point"},
    {12, 32, "Cloud Cover"},
    {13, 11, "Sea Surface Temp."},
    {14, 35, "Sea Level Deviation"},
};

struct OperatorRow {
  int32_t code;
  const char* word;
  const char* symbol;
};
constexpr OperatorRow kOperators[] = {
    {kOpAbove, "above", ">"},
    {kOpBelow, "below", "<"},
    {kOpAboveOrEqual, "above/equal to", ">="},
    {kOpBelowOrEqual, "below/equal to", "<="},
    {kOpEqual, "equal to", "="},
    {kOpNotEqual, "not equal to", "!="},
};

const OperatorRow* FindOperator(int32_t code) {
  for (const OperatorRow& o : kOperators)
    if (o.code == code) return &o;
  return nullptr;
}

struct UnitRow {
  int32_t code;
  const char* longName;
  const char* shortName;  // Windows-1252: 0xB0 is the degree sign
};
constexpr UnitRow kUnits[] = {
    {1, "HectoPascal", "hPa"},     {2, "mmHg", "mmHg"},
    {4, "Celsius", "\xB0" "C"},    {8, "Fahrenheit", "\xB0" "F"},
    {16, "Kelvin", "\xB0" "K"},    {32, "Knots", "kn"},
    {64, "Miles/Hour", "mph"},     {128, "Meters/Second", "m/s"},
    {256, "Beaufort", "bft"},      {512, "CM/Second", "cm/s"},
    {1024, "Meters", "m"},         {2048, "Feet", "ft"},
    {4096, "Millimeters", "mm"},   {8192, "Inches", "in"},
    {16384, "percent", "%"},       {32768, "seconds", "s"},
    {65536, "Pascal", "Pa"},       {131072, "degrees", "\xB0"},
};

// Units offered per parameter; valueId -1 stands for any.
struct OfferRow {
  int32_t type, valueId;
  std::vector<int32_t> codes;
};
const std::vector<OfferRow>& Offers() {
  static const std::vector<OfferRow> rows = {
      {1, -1, {1, 2}},           {3, -1, {4, 8, 16}},        {11, -1, {4, 8, 16}},
      {13, -1, {4, 8, 16}},      {4, 15, {128, 32, 64, 256}}, {4, 14, {131072}},
      {5, 15, {32, 128, 64, 512}}, {5, 14, {131072}},        {6, -1, {4096, 8192}},
      {7, -1, {16384}},          {12, -1, {16384}},          {8, 28, {32768}},
      {9, 28, {32768}},          {10, 28, {32768}},          {8, 25, {1024, 2048}},
      {9, 25, {1024, 2048}},     {10, 25, {1024, 2048}},     {8, 24, {131072}},
      {9, 24, {131072}},         {10, 24, {131072}},         {14, -1, {1024, 2048}},
  };
  return rows;
}

constexpr double kBeaufortUpper[] = {0.25, 1.55, 3.35, 5.45, 7.95, 10.75, 13.85,
                                     17.15, 20.75, 24.45, 28.45, 32.65, 32.65};

constexpr double kKnots = 1.94254;
constexpr double kMph = 2.23694;
constexpr double kMmHg = 0.00750062;

// printf with "." as decimal point whatever the locale.
std::string Fixed6(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%f", v);
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// "0.###": at most three decimals, no trailing zeros.
std::string Short3(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// Fields split at `sep`, empty fields skipped (the sentence tokenizer's
// default mode).
std::vector<std::string> Fields(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool ToInt(const std::string& s, int32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ToReal(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

void Why(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
}

void Log(const std::string& text) { util::OutputDebugString("<TWAlarmCondition> " + text); }

}  // namespace

// ---- terms ----------------------------------------------------------------

std::string TWAlarmTerm::GetText() const {
  if (Owner == nullptr) return {};
  const OperatorRow* op = FindOperator(Operator);
  const std::string word = op != nullptr ? op->word : "";
  const std::string unit = TWAlarmCondition::GetUnitName(Unit, true);
  return Name + (Available ? " " : " (MISSING) ") + word + " " + Short3(Value) + " " + unit;
}

std::string TWAlarmTerm::GetConditionText() const {
  if (Owner == nullptr) return {};
  const OperatorRow* op = FindOperator(Operator);
  double base = Value;
  TWAlarmCondition::ConvertValue(Unit, Value, 0, &base, Operator);
  return std::to_string(Type) + "," + std::to_string(ValueId) + "," + (op != nullptr ? op->symbol : "") +
         "," + Fixed6(base);
}

std::string TWAlarmTerm::GetIniText() const {
  if (Owner == nullptr) return {};
  return std::to_string(Type) + "," + std::to_string(ValueId) + "," + std::to_string(Operator) + "," +
         Fixed6(Value) + "," + std::to_string(Unit);
}

bool TWAlarmTerm::ParseIniText(const std::string& text, std::string* why) {
  if (Owner == nullptr) {
    Why(why, "term without owner");
    return false;
  }
  if (text.size() > kMaxStoredTermLength) {
    Why(why, "term \"" + text.substr(0, 20) + "...\" is longer than " +
                 std::to_string(kMaxStoredTermLength) + " characters");
    return false;
  }
  const std::vector<std::string> f = Fields(text, ',');
  int32_t type = 0, valueId = 0, op = 0, unit = 0;
  double value = 0;
  if (f.size() < 5 || !ToInt(f[0], type) || type == -1 || !ToInt(f[1], valueId) || valueId == -1 ||
      !ToInt(f[2], op) || op == -1 || !ToReal(f[3], value) || !ToInt(f[4], unit) || unit == -1) {
    Why(why, "term \"" + text + "\" is not TYPE,VALUE_ID,OPERATOR,VALUE,UNIT");
    return false;
  }
  const TWAttribute* param = nullptr;
  for (const TWAttribute& p : Owner->Parameters)
    if (p.Type == type && p.ValueId == valueId) {
      param = &p;
      break;
    }
  if (param == nullptr) {
    Why(why, "term \"" + text + "\" names no alarm parameter");
    return false;
  }
  Type = type;
  ValueId = valueId;
  Operator = op;
  Value = value;
  Unit = unit;
  Name = param->Name;
  return true;
}

bool TWAlarmTerm::CheckAvailable() {
  if (Owner == nullptr) return false;
  Available = false;
  for (const TWAttribute& a : Owner->AvailableParameters)
    if (a.Type == Type && a.ValueId == ValueId) Available = true;
  return Available;
}

// ---- sets -----------------------------------------------------------------

std::string TWAlarmSet::GetText() const {
  std::string out;
  for (const TWAlarmTerm& t : Terms) out += t.GetText() + "  AND  ";
  if (!out.empty()) out.resize(out.size() - 7);
  return out;
}

std::string TWAlarmSet::GetConditionText() const {
  std::string out;
  for (const TWAlarmTerm& t : Terms) out += t.GetConditionText() + "&";
  if (!out.empty()) out.pop_back();
  return out;
}

std::string TWAlarmSet::GetIniText() const {
  std::string out = Enabled ? "1;" : "0;";
  for (const TWAlarmTerm& t : Terms) out += t.GetIniText() + ";";
  return out;
}

bool TWAlarmSet::ParseIniText(const std::string& text, std::string* why) {
  Terms.clear();
  if (text.size() > kMaxStoredSetLength) {
    Why(why, "line of " + std::to_string(text.size()) + " characters is longer than " +
                 std::to_string(kMaxStoredSetLength));
    return false;
  }
  const std::vector<std::string> f = Fields(text, ';');
  int32_t flag = -1;
  if (f.empty() || !ToInt(f[0], flag) || flag == -1) {
    Why(why, "first field is not the enabled flag");
    return false;
  }
  Enabled = flag == 1;
  for (size_t i = 1; i < f.size(); ++i) {
    TWAlarmTerm term;
    term.Owner = Owner;
    std::string reason;
    if (!term.ParseIniText(f[i], &reason)) {
      Terms.clear();
      Why(why, "term " + std::to_string(i) + ": " + reason);
      return false;
    }
    Terms.push_back(std::move(term));
  }
  return true;
}

bool TWAlarmSet::CheckAvailable() {
  if (Owner == nullptr) return false;
  if (Terms.empty()) {
    Available = true;
    return true;
  }
  bool all = true;
  for (TWAlarmTerm& t : Terms) all = t.CheckAvailable() && all;
  Available = all;
  if (!Owner->AvailableParameters.empty() && !Available && Enabled) {
    Enabled = false;
    Owner->ActiveSetsDropped = true;
  }
  return Available;
}

// ---- the condition --------------------------------------------------------

TWAlarmCondition::TWAlarmCondition() {
  for (const ParameterRow& p : kParameters) Parameters.push_back({p.type, p.valueId, p.name});
}

HRESULT TWAlarmCondition::LoadFromIni(const std::string& path) {
  try {
    util::TIniFile ini(path);
    const int32_t count = ini.ReadInteger(kAlarmSection, "NumSets", -1);
    if (count <= 0) return S_OK;
    Sets.clear();
    for (int32_t i = 0; i < count; ++i) {
      const std::string key = "Set" + std::to_string(i);
      // Read beyond the platform's 2047 characters so an over-long line is
      // refused whole by the set parser rather than read cut.
      const std::string line =
          util::GetPrivateProfileString(kAlarmSection, key, "", 1 << 16, path);
      if (line.empty()) {
        Log(path + " [" + kAlarmSection + "] " + key + ": missing or empty; reading ends with " +
            std::to_string(Sets.size()) + " of " + std::to_string(count) + " sets");
        break;
      }
      TWAlarmSet set;
      set.Owner = this;
      std::string why;
      if (!set.ParseIniText(line, &why)) {
        Log(path + " [" + kAlarmSection + "] " + key + ": " + why + "; reading ends with " +
            std::to_string(Sets.size()) + " of " + std::to_string(count) + " sets");
        break;
      }
      set.CheckAvailable();
      Sets.push_back(std::move(set));
    }
    return S_OK;
  } catch (const std::exception& e) {
    Log(path + ": " + e.what());
    return E_UNEXPECTED;
  }
}

HRESULT TWAlarmCondition::SaveToIni(const std::string& path) const {
  try {
    util::TIniFile ini(path);
    // Keys of earlier saves beyond the count stay; reading stops at the count.
    ini.WriteInteger(kAlarmSection, "NumSets", static_cast<int32_t>(Sets.size()));
    for (size_t i = 0; i < Sets.size(); ++i) {
      const std::string line = Sets[i].GetIniText();
      if (!line.empty()) ini.WriteString(kAlarmSection, "Set" + std::to_string(i), line);
    }
    return S_OK;
  } catch (const std::exception& e) {
    Log(path + ": " + e.what());
    return E_UNEXPECTED;
  }
}

std::string TWAlarmCondition::GetConditionText() const {
  std::string out;
  for (const TWAlarmSet& s : Sets)
    if (s.Enabled && s.Available) out += s.GetConditionText() + "|";
  if (!out.empty()) out.pop_back();
  return out;
}

bool TWAlarmCondition::CheckAvailable() {
  bool all = true;
  for (TWAlarmSet& s : Sets) all = s.CheckAvailable() && all;
  return all;
}

bool TWAlarmCondition::ActiveSetsKept() {
  const bool kept = !ActiveSetsDropped;
  ActiveSetsDropped = false;
  return kept;
}

// ---- units ----------------------------------------------------------------

std::string TWAlarmCondition::GetUnitName(int32_t code, bool shortName) {
  for (const UnitRow& u : kUnits)
    if (u.code == code) return shortName ? u.shortName : u.longName;
  return {};
}

HRESULT TWAlarmCondition::GetParameterUnits(const TWAttribute* attribute, std::vector<std::string>* names,
                                            std::vector<int32_t>* codes) {
  if (attribute == nullptr || names == nullptr || codes == nullptr) return E_INVALIDARG;
  for (const OfferRow& row : Offers()) {
    if (row.type != attribute->Type || (row.valueId != -1 && row.valueId != attribute->ValueId)) continue;
    for (int32_t code : row.codes) {
      names->push_back(GetUnitName(code, false));
      codes->push_back(code);
    }
    break;
  }
  return S_OK;
}

double TWAlarmCondition::BeaufortBound(int32_t force, bool upper) {
  if (force < 0 || force > 12) return 32.65;
  if (upper) return kBeaufortUpper[force];
  return force == 0 ? 0.0 : kBeaufortUpper[force - 1];
}

double TWAlarmCondition::BeaufortForce(double speed) {
  // A negative speed is calm.
  for (int n = 0; n <= 11; ++n)
    if (speed < kBeaufortUpper[n]) return n;
  return 12;
}

HRESULT TWAlarmCondition::ConvertValue(int32_t from, double v, int32_t to, double* result, int32_t op) {
  if (result == nullptr) return E_INVALIDARG;
  using LD = long double;
  LD r = v;
  if (from == to) {
    *result = v;
    return S_OK;
  }
  auto speedTo = [&](LD s) -> LD {
    switch (to) {
      case 64: return s * kMph;
      case 32: return s * kKnots;
      case 512: return s * 100;
      case 256: return BeaufortForce(static_cast<double>(s));
      default: return s;
    }
  };
  switch (from) {
    case 1: r = to == 2 ? LD(v) * 100 * kMmHg : LD(v) * 100; break;
    case 2: r = to == 1 ? LD(v) * (1 / LD(kMmHg)) * 0.01L : LD(v) * (1 / LD(kMmHg)); break;
    case 4: r = to == 8 ? LD(v) * 1.8L + 32 : LD(v) + 273.15L; break;
    case 8: r = to == 4 ? (LD(v) - 32) * 5 / 9 : (LD(v) + 459.67L) * 5 / 9; break;
    case 16: r = to == 8 ? LD(v) * 1.8L - 459.67L : to == 4 ? LD(v) - 273.15L : LD(v); break;
    case 32: r = to == 32 ? LD(v) : speedTo(LD(v) * (1 / LD(kKnots))); break;
    case 64: r = to == 64 ? LD(v) : speedTo(LD(v) * (1 / LD(kMph))); break;
    case 128: r = speedTo(LD(v)); break;
    case 256: {
      const double b = BeaufortBound(static_cast<int32_t>(std::floor(v)), op != kOpBelow);
      r = to == 256 ? LD(v) : speedTo(b);
      break;
    }
    case 512: r = to == 512 ? LD(v) : speedTo(LD(v) * 0.01L); break;
    case 1024: r = to == 2048 ? LD(v) * (1 / LD(0.3048)) : LD(v); break;
    case 2048: r = LD(v) * 0.3048L; break;
    case 4096: r = to == 8192 ? LD(v) * (1 / LD(25.4)) : LD(v); break;
    case 8192: r = LD(v) * 25.4L; break;
    case 65536: r = to == 2 ? LD(v) * kMmHg : LD(v) * 0.01L; break;
    default: r = v; break;
  }
  *result = static_cast<double>(r);
  return S_OK;
}

}  // namespace kovren
