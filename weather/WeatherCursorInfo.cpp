// WeatherManager2's weather at the cursor: one query of every value of the
// loaded data at a position and the display time, turned into one TWValue
// per class with its texts (a cyclone found replaces them all).
#include <cstdio>
#include <vector>

#include "platform/util/DateTime.h"
#include "weather/WeatherManager2.h"

namespace kovren {

namespace wx = zeza::weather;

namespace {

// Value identifiers asked per class, in order.
const std::vector<int32_t>& ValuesOf(int32_t cls) {
  static const std::vector<int32_t> none;
  static const std::vector<std::vector<int32_t>> table = {
      {},              // 0
      {5},             // 1 pressure
      {},              // 2 highs and lows
      {11},            // 3 temperature
      {14, 15},        // 4 wind
      {14, 15},        // 5 current
      {18},            // 6 precipitation
      {21},            // 7 ice
      {24, 25, 28},    // 8 swell
      {},              // 9 wind waves
      {24, 25, 28},    // 10 total waves
      {11},            // 11 dew point
      {32},            // 12 cloud
      {11},            // 13 sea temperature
      {35},            // 14 water level
      {},              // 15 alarm zone
      {},              // 16 cyclone track
      {3, 42, 4, 1, 44, 14, 15, 40, 41},  // 17 cyclone
  };
  return cls >= 0 && cls < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(cls)] : none;
}

enum class Kind { Pressure, Temperature, Wind, Current, Precipitation, Percent, Waves, Level };

struct ClassText {
  int32_t cls;
  const char* longName;
  const char* shortName;
  Kind kind;
};
constexpr ClassText kClassTexts[] = {
    {1, "Pressure", "Press   ", Kind::Pressure},
    {3, "Temperature", "Temp   ", Kind::Temperature},
    {11, "Dew Point", "Dew Pt ", Kind::Temperature},
    {13, "Sea Surface Temp.", "SeaTmp ", Kind::Temperature},
    {4, "Wind", "Wind    ", Kind::Wind},
    {5, "Current", "Crnt   ", Kind::Current},
    {6, "Precipitation", "Precip  ", Kind::Precipitation},
    {7, "Ice Consentration", "Ice     ", Kind::Percent},
    {8, "Swell Waves", "Swell    ", Kind::Waves},
    {9, "Wind Waves", "Wnd Wv  ", Kind::Waves},
    {10, "Total Waves", "Waves ", Kind::Waves},
    {12, "Cloud Cover", "Clouds  ", Kind::Percent},
    {14, "Total Waterlevel", "Waterlvl", Kind::Level},
};

constexpr const char* kDeg = "\xB0";

std::string Fmt(const char* format, double v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

struct BeaufortName {
  double below;
  const char* name;
};
constexpr BeaufortName kBeaufort[] = {
    {0.25, "Calm"},          {1.55, "Light Air"},      {3.35, "Light Breeze"}, {5.45, "Gentle Breeze"},
    {7.95, "Moderate Breeze"}, {10.75, "Fresh Breeze"}, {13.85, "Strong Breeze"}, {17.15, "Near Gale"},
    {20.75, "Gale"},         {24.45, "Strong Gale"},   {28.45, "Storm"},       {32.65, "Violent Storm"},
};

std::string BeaufortText(double v) {
  int force = 12;
  const char* name = "Hurricane";
  for (int i = 0; i < 12; ++i)
    if (v < kBeaufort[i].below) {
      force = i;
      name = kBeaufort[i].name;
      break;
    }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%2d Bft (%s)", force, name);
  return buf;
}

std::string SpeedText(int32_t units, double v) {
  switch (units) {
    case 128: return Fmt("%3.1f m/s", v);
    case 64: return Fmt("%3.1f mph", v * 2.23694);
    default: return Fmt("%3.1f kn", v * 1.94254);
  }
}

// The cyclone's values as the query gave them; 9999 / empty = missing.
struct CycloneValues {
  double time = 9999;
  int32_t status = 9999, category = 9999;
  std::string name, wmo;
  double course = 9999, speed = 9999, maxWind = 9999, maxGust = 9999;
};

void KeepCyclone(CycloneValues& c, int32_t id, const com::Variant& v) {
  switch (id) {
    case 1: if (auto d = v.Get<VT_DATE>()) c.time = *d; break;
    case 3: if (auto s = v.Get<VT_I2>()) c.status = *s; break;
    case 42: if (auto s = v.Get<VT_I2>()) c.category = *s; break;
    case 4: if (auto t = v.text()) c.name = *t; break;
    case 44: if (auto t = v.text()) c.wmo = *t; break;
    case 14: if (auto d = v.Get<VT_R8>()) c.course = *d; break;
    case 15: if (auto d = v.Get<VT_R8>()) c.speed = *d; break;
    case 40: if (auto d = v.Get<VT_R8>()) c.maxWind = *d; break;
    case 41: if (auto d = v.Get<VT_R8>()) c.maxGust = *d; break;
    default: break;
  }
}

std::string CycloneText(const CycloneValues& c, int32_t units) {
  static const std::pair<int32_t, const char*> kCategory[] = {
      {2, "Tropical Storm "}, {3, "Hurricane "}, {4, "Typhoon "}, {5, "Tropical Cyclone "}};
  static const std::pair<int32_t, const char*> kStatus[] = {
      {2, "Forecasted "}, {3, "Observed "}, {4, "Interpolated "}};
  std::string text;
  if (c.category != 9999) {
    const char* word = "Tropical Depression ";
    for (auto [code, w] : kCategory)
      if (code == c.category) word = w;
    text += word;
  }
  text += c.name + "\n";
  if (c.time != 9999) {
    std::string status;
    if (c.status != 9999) {
      status = "Observed ";
      for (auto [code, w] : kStatus)
        if (code == c.status) status = w;
    }
    const util::TDateTime dt = util::VariantTimeToDateTime(c.time);
    text += status + "Date: " + util::FormatDateTime("ddddd", dt) + "\n";
    text += status + "Time: " + util::FormatDateTime("tt", dt) + "\n";
  }
  if (!c.wmo.empty()) text += "WMO Header: " + c.wmo + "\n";
  if (c.course != 9999) text += Fmt("Course: %3.0f", c.course) + kDeg + "\n";
  if (c.speed != 9999) text += "Speed: " + SpeedText(units, c.speed) + "\n";
  if (c.maxWind != 9999) text += "Max Wind Speed: " + SpeedText(units, c.maxWind) + "\n";
  if (c.maxGust != 9999) text += "Max Gust Speed: " + SpeedText(units, c.maxGust);
  return text;
}

}  // namespace

HRESULT WeatherManager2::FormatValue(int32_t valueId, uint16_t vt, double v, TWValue* rec) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (valueId == 0 || rec == nullptr) return E_INVALIDARG;
  const ClassText* ct = nullptr;
  for (const ClassText& c : kClassTexts)
    if (c.cls == rec->type) ct = &c;
  if (ct == nullptr) return S_OK;
  rec->longName = ct->longName;
  rec->shortName = ct->shortName;
  if (vt != VT_R8) return S_OK;
  const int32_t u = rec->units;
  switch (ct->kind) {
    case Kind::Pressure:
      rec->valueText = u == 1 ? Fmt("%3.1f hPa", v * 0.01) : u == 2 ? Fmt("%3.1f mmHg", v * 0.00750062)
                                                                      : Fmt("%3.1f Pa", v);
      rec->fullText = rec->valueText;
      break;
    case Kind::Temperature:
      rec->valueText = u == 4   ? Fmt("%3.1f ", v - 273.15) + kDeg + "C"
                       : u == 8 ? Fmt("%3.1f ", v * 1.8 - 459.67) + kDeg + "F"
                                : Fmt("%3.1f ", v) + kDeg + "K";
      rec->fullText = rec->valueText;
      break;
    case Kind::Wind:
    case Kind::Current:
      if (valueId == 14) {
        rec->direction = v;
      } else if (ct->kind == Kind::Wind) {
        if (u == 256) {
          if (v >= 0) rec->valueText = BeaufortText(v);
        } else {
          rec->valueText = u == 64 ? Fmt("%3.1f mph", v * 2.23694)
                           : u == 32 ? Fmt("%3.1f kn", v * 1.94254)
                                     : Fmt("%3.1f m/s", v);
        }
      } else {
        rec->valueText = u == 512 ? Fmt("%3.1f cm/s", v * 100)
                         : u == 32 ? Fmt("%3.1f kn", v * 1.94254)
                                   : Fmt("%3.1f m/s", v);
      }
      rec->fullText = rec->valueText + Fmt(" %3.0f", rec->direction) + kDeg;
      break;
    case Kind::Precipitation:
      rec->valueText = u == 8192 ? Fmt("%3.1f in", v * 0.03937007874015748) : Fmt("%3.1f mm", v);
      rec->fullText = rec->valueText;
      break;
    case Kind::Percent:
      rec->valueText = Fmt("%3.1f %%", v);
      rec->fullText = rec->valueText;
      break;
    case Kind::Waves:
      if (valueId == 24) rec->direction = v;
      else if (valueId == 28) rec->period = v;
      else rec->valueText = u == 2048 ? Fmt("%3.1f ft", v * 3.280839895013123) : Fmt("%3.1f m", v);
      rec->fullText = rec->valueText + Fmt(" %3.0f", rec->direction) + kDeg + Fmt(" %3.1fs", rec->period);
      break;
    case Kind::Level:
      rec->valueText = u == 2048 ? Fmt("%3.1f ft", v * 3.280839895013123) : Fmt("%3.1f m", v);
      rec->fullText = rec->valueText;
      break;
  }
  return S_OK;
}

HRESULT WeatherManager2::GetCursorInfo(double lonDeg, double latDeg, std::vector<TWValue>* out) {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (out == nullptr) return E_INVALIDARG;
  out->clear();
  if (itemCount_ == 0) return E_ABORT;
  std::vector<wx::WeatherQueryRecord> records;
  for (int32_t i = 0; i < itemCount_; ++i) {
    int32_t type = 0;
    if (HRESULT hr = GetItemType(i, &type); hr != S_OK) return hr;
    for (int32_t id : ValuesOf(type))
      records.push_back({type, id, -1, displayTime_, lonDeg, latDeg, 0.7, {}});
  }
  if (records.empty()) return E_ABORT;
  if (HRESULT hr = data_->QueryValues(records); hr < 0) return hr;

  TWValue current;
  bool got = false, cycloneFound = false;
  CycloneValues cyclone;
  auto flush = [&] {
    if (got && current.type != 0 && current.type != 17) out->push_back(current);
  };
  for (const wx::WeatherQueryRecord& r : records) {
    const bool has = !r.value.isEmpty();
    if (r.cls != current.type) {
      flush();
      current = TWValue{};
      current.type = r.cls;
      got = false;
      if (r.cls == 17) {
        if (r.valueId == 3 && has) cycloneFound = true;
      } else {
        int32_t active = 0;
        GetClassActive(r.cls, &active);
        current.active = active != 0;
        if (HRESULT hr = GetClassUnits(r.cls, &current.units); hr != S_OK) return hr;
      }
    }
    if (!has) continue;
    got = true;
    if (r.cls == 17) KeepCyclone(cyclone, r.valueId, r.value);
    else FormatValue(r.valueId, r.value.vt(), r.value.Get<VT_R8>().value_or(0), &current);
  }
  flush();
  if (cycloneFound) {
    out->clear();
    TWValue c;
    c.type = 17;
    c.longName = "Cyclone";
    c.shortName = "Cycl";
    if (GetClassUnits(17, &c.units) != S_OK) return S_OK;
    int32_t active = 0;
    GetClassActive(17, &active);
    c.active = active != 0;
    c.fullText = CycloneText(cyclone, c.units);
    out->push_back(c);
  }
  return S_OK;
}

std::string WeatherCursorText(const std::vector<TWValue>& records, int32_t mode, bool graphFollowsCursor) {
  if (mode < 1 || records.empty()) return "";
  if (records.size() == 1 && records.front().type == 17) return records.front().fullText;
  if (mode < 2 || graphFollowsCursor) return "";
  std::string text;
  for (const TWValue& r : records) {
    if (mode == 2 && !r.active) continue;
    std::string line = r.shortName + ":";
    if (!r.fullText.empty()) line += " " + (mode == 4 ? r.fullText : r.valueText);
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}

}  // namespace kovren
