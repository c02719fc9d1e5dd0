// WeatherManager2's display settings: TWParam records of the classes and
// the [Weather Params] section of Weather.ini.
#include <exception>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "weather/WeatherManager2.h"

namespace kovren {

namespace {

constexpr const char* kSection = "Weather Params";

constexpr const char* kNames[] = {"",          "Pressure",    "Pressure H L", "Temperature",   "Wind",
                                  "Current",   "Rain/Snow",   "Ice Consentr.", "Swell Waves",  "Wind Waves",
                                  "Total Waves", "Dew Point", "Cloud Cover",  "Sea Temp.",     "Water Level",
                                  "Alarm Zone", "Cyclone Track", "Cyclone"};

struct Capability {
  bool area, lines, points, symbols;
};
// By class number; index 0 stands for any other class.
constexpr Capability kCaps[] = {
    {true, true, true, true},    {true, true, true, false},  {false, false, true, false},
    {true, true, true, false},   {true, false, true, true},  {true, false, true, true},
    {true, false, true, false},  {true, true, true, false},  {true, true, true, true},
    {false, false, false, false}, {true, true, true, true},  {false, false, false, false},
    {true, false, true, false},  {false, true, true, false}, {true, false, true, false},
    {true, false, true, false},  {false, true, false, false}, {false, false, true, false},
};

const Capability& CapsOf(int32_t cls) { return kCaps[cls >= 1 && cls <= 17 ? cls : 0]; }

// The value as an integer; -1 when missing or not a number.
int32_t ReadNumber(const util::TIniFile& ini, const std::string& key) {
  const std::string text = ini.ReadString(kSection, key, "-1");
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    return used == text.size() ? static_cast<int32_t>(v) : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

const char* WeatherClassName(int32_t cls) { return cls >= 1 && cls <= 17 ? kNames[cls] : ""; }

HRESULT WeatherManager2::GetParam(TWParam* p) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (p == nullptr || p->type == 0) return E_INVALIDARG;
  const int32_t cls = p->type;
  *p = TWParam{};
  p->type = cls;
  p->present = true;
  p->name = WeatherClassName(cls);
  const Capability& c = CapsOf(cls);
  p->canArea = c.area;
  p->canLines = c.lines;
  p->canPoints = c.points;
  p->canSymbols = c.symbols;
  int32_t active = 0, metrics = 0, symbol = 0, units = 0;
  GetClassActive(cls, &active);
  p->active = active != 0;
  if (GetClassMetrics(cls, &metrics) == S_OK) {
    p->areaOn = c.area && (metrics & 4) != 0;
    p->linesOn = c.lines && (metrics & 2) != 0;
    p->pointsOn = c.points && (metrics & 1) != 0;
    if (c.symbols) {
      if (HRESULT hr = GetClassPointSymbol(cls, &symbol); hr != S_OK) return hr;
      p->valuesMode = symbol == 1;
    }
  }
  if (GetClassUnits(cls, &units) == S_OK) p->units = units;
  return S_OK;
}

HRESULT WeatherManager2::SetParam(const TWParam* p) {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (p == nullptr || p->type == 0) return E_INVALIDARG;
  const int32_t cls = p->type;
  SetClassMetrics(cls, (p->areaOn ? 4 : 0) + (p->linesOn ? 2 : 0) + (p->pointsOn ? 1 : 0));
  SetClassActive(cls, p->active ? 1 : 0);
  int32_t choice = p->valuesMode || !CapsOf(cls).symbols ? 1 : 2;
  if (cls == 2 || cls == 15 || cls == 17) choice = 2;
  if (cls != 9 && cls != 11 && cls != 15 && cls != 16)
    if (HRESULT hr = SetClassPointSymbol(cls, choice); hr < 0) return hr;
  if (cls != 7 && cls != 12 && cls != 15 && p->units != 0) return SetClassUnits(cls, p->units);
  return S_OK;
}

HRESULT WeatherManager2::GetParams(std::vector<TWParam>* out) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (out == nullptr) return E_INVALIDARG;
  out->clear();
  for (int32_t i = 0; i < itemCount_; ++i) {
    TWParam p;
    GetItemType(i, &p.type);
    if (p.type == 9) continue;
    if (HRESULT hr = GetParam(&p); hr != S_OK) return hr;
    out->push_back(p);
  }
  return S_OK;
}

HRESULT WeatherManager2::SetParams(const std::vector<TWParam>* params, bool redraw) {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (params == nullptr) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (const TWParam& p : *params) {
    hr = SetParam(&p);
    if (hr < 0) break;
  }
  if (redraw) Redraw();
  return hr;
}

HRESULT WeatherManager2::SaveSettings() const {
  try {
    util::TIniFile ini(iniPath_);
    ini.WriteString(kSection, "WindInKnots", windInKnots_ ? "1" : "0");
    ini.WriteInteger(kSection, "NumParams", 17);
    for (size_t i = 0; i < classes_.size(); ++i) {
      const std::string n = std::to_string(i);
      ini.WriteInteger(kSection, "Class" + n, classes_[i].Class);
      ini.WriteInteger(kSection, "Metrics" + n, classes_[i].Metrics);
      ini.WriteInteger(kSection, "PointSymbol" + n, classes_[i].PointSymbol);
      ini.WriteInteger(kSection, "Units" + n, classes_[i].Units);
      ini.WriteInteger(kSection, "Active" + n, classes_[i].Active);
    }
    return S_OK;
  } catch (const std::exception& e) {
    util::OutputDebugString("<WeatherManager2::SaveSettings> " + iniPath_ + ": " + e.what());
    return E_UNEXPECTED;
  }
}

HRESULT WeatherManager2::LoadSettings() {
  if (!hooks_.setDisplayParam) return E_ABORT;
  try {
    util::TIniFile ini(iniPath_);
    if (const int32_t knots = ReadNumber(ini, "WindInKnots"); knots != -1) windInKnots_ = knots == 1;
    const int32_t count = ReadNumber(ini, "NumParams");
    for (int32_t i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      const int32_t cls = ReadNumber(ini, "Class" + n), metrics = ReadNumber(ini, "Metrics" + n),
                    symbol = ReadNumber(ini, "PointSymbol" + n), units = ReadNumber(ini, "Units" + n),
                    active = ReadNumber(ini, "Active" + n);
      WeatherObjectClass* row = Row(cls);
      if (row == nullptr) {
        util::OutputDebugString("<WeatherManager2::LoadSettings> " + iniPath_ + " [" + kSection + "] Class" + n +
                                ": no class " + std::to_string(cls) + ", entry skipped");
        continue;
      }
      if (metrics != -1) row->Metrics = metrics;
      if (active != -1) row->Active = active;
      if (symbol != -1) {
        row->PointSymbol = symbol;
        SendPointSymbol(*row);
      }
      if (units != -1) {
        row->Units = units;
        SendUnits(*row);
      }
    }
    DrawOverlay();
    return S_OK;
  } catch (const std::exception& e) {
    util::OutputDebugString("<WeatherManager2::LoadSettings> " + iniPath_ + ": " + e.what());
    return E_UNEXPECTED;
  }
}

}  // namespace kovren
