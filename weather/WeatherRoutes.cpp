// WeatherManager2 along routes: the alarm states of a route's timed points
// (the kernel's route analyser over the conditions interpreter) and the
// time series of every loaded value along timed points.
#include <algorithm>
#include <cfloat>
#include <optional>
#include <exception>

#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherConditions.h"
#include "platform/zeza/WeatherRouteAnalyzer.h"
#include "platform/zeza/WeatherTimeSeries.h"
#include "weather/WeatherManager2.h"

namespace kovren {

namespace wx = zeza::weather;

namespace {

// Value identifiers of a class's series (the cursor's, without cyclones).
std::vector<int32_t> SeriesValuesOf(int32_t cls) {
  switch (cls) {
    case 1: return {5};
    case 3: case 11: case 13: return {11};
    case 4: case 5: return {14, 15};
    case 6: return {18};
    case 7: return {21};
    case 8: case 10: return {24, 25, 28};
    case 12: return {32};
    case 14: return {35};
    default: return {};
  }
}

}  // namespace

int32_t WeatherDataUnitOf(int32_t cls) {
  switch (cls) {
    case 1: return 65536;
    case 3: case 11: case 13: return 16;
    case 4: case 5: return 128;
    case 6: return 4096;
    case 8: case 10: case 14: return 1024;
    default: return 0;
  }
}

HRESULT WeatherManager2::ConvertToDisplayUnits(int32_t cls, double* value) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (cls == 0 || value == nullptr) return E_INVALIDARG;
  int32_t units = 0;
  if (HRESULT hr = GetClassUnits(cls, &units); hr != S_OK) return hr;
  const int32_t from = WeatherDataUnitOf(cls);
  if (from == 0 || from == units) return S_OK;
  double converted = *value;
  const HRESULT hr = TWAlarmCondition::ConvertValue(from, *value, units, &converted, 0);
  if (hr >= 0) *value = converted;
  return hr;
}

com::ComPtr<zeza::weather::IWeatherTimeSeries> WeatherManager2::GetTimeSeriesSource() const {
  if (!data_ || !dataLoaded_) return nullptr;
  return wx::MakeTimeSeriesSource(*data_);
}

HRESULT WeatherManager2::GetGraphValuesAtPoint(GeoPoint position, std::vector<TWGraphParam>* rows) {
  if (!data_ || !dataLoaded_ || itemCount_ == 0) return E_ABORT;
  if (rows == nullptr || rows->empty()) return E_INVALIDARG;
  try {
    const double lon = nrm2deg(position.x), lat = nrm2deg(position.y);
    std::vector<wx::WeatherQueryRecord> q;
    for (const TWGraphParam& row : *rows)
      for (int32_t k = 0; k < std::min(row.seriesCount, 3); ++k)
        q.push_back({static_cast<int32_t>(row.series[static_cast<size_t>(k)].classCode),
                     static_cast<int32_t>(row.series[static_cast<size_t>(k)].attrCode), -1, displayTime_, lon, lat, 0,
                     {}});
    if (q.empty()) return E_ABORT;
    if (HRESULT hr = data_->QueryValues(q); hr < 0) return hr;
    wx::WeatherConditionsInterpreter interpreter;
    if (HRESULT hr = interpreter.SetConditions(alarmText_); hr < 0) return hr;
    interpreter.Reset();
    int32_t state = 0;
    size_t row = 0, slot = 0;
    TWGraphParam* alarmRow = nullptr;
    bool first = true;
    for (const wx::WeatherQueryRecord& a : q) {
      // The row of this answer's class: the answers come in row order, and
      // every answer of a class goes to the first row naming it.
      if (!first) ++slot;
      first = false;
      auto matches = [&](size_t r) {
        const TWGraphParam& g = (*rows)[r];
        return g.seriesCount >= 1 && static_cast<int32_t>(g.series[0].classCode) == a.cls;
      };
      if (row < rows->size() && !matches(row)) {
        while (row < rows->size() && !matches(row)) ++row;
        slot = 0;
      }
      if (row >= rows->size()) break;
      TWGraphParam& g = (*rows)[row];
      const std::optional<double> v = a.value.Get<VT_R8>();
      if (a.value.vt() != VT_EMPTY) {
        int32_t out = 0;
        const double raw = v.value_or(0);
        state = interpreter.Evaluate(a.cls, a.valueId, raw, &out) >= 0 ? out : 0;
        if (slot < static_cast<size_t>(std::min(g.seriesCount, 3))) {
          double shown = raw;
          if (slot == 0) ConvertToDisplayUnits(a.cls, &shown);
          g.values[slot] = shown;
        }
      } else if (slot < static_cast<size_t>(std::min(g.seriesCount, 3))) {
        if (slot == 0 && a.cls == wx::kAlarmZone) {
          g.values[0] = 0;
          alarmRow = &g;
        } else {
          g.values[slot] = DBL_MAX;
        }
      }
    }
    if (alarmRow != nullptr) alarmRow->values[0] = state;
    return S_OK;
  } catch (const std::exception&) {
    return E_UNEXPECTED;
  }
}

HRESULT WeatherManager2::AnalyzeRoute(std::vector<TWRoutePoint>* points) {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (points == nullptr) return E_INVALIDARG;
  if (points->empty()) return S_OK;
  try {
    wx::WeatherConditionsInterpreter interpreter;
    if (HRESULT hr = interpreter.SetConditions(alarmText_); hr < 0) return hr;
    wx::WeatherRouteAnalyzer analyzer;
    analyzer.SetInput(wx::WeatherRouteAnalyzer::kInterpreter, &interpreter);
    analyzer.SetInput(wx::WeatherRouteAnalyzer::kTimeSeriesSource, data_.get());
    std::vector<wx::RouteAnalysisRecord> records;
    records.reserve(points->size());
    for (const TWRoutePoint& p : *points)
      records.push_back({p.time, nrm2deg(p.position.y), nrm2deg(p.position.x), p.speed, p.course, 0});
    if (HRESULT hr = analyzer.Analyze(records); hr < 0) return hr;
    for (size_t i = 0; i < points->size(); ++i) (*points)[i].alarmState = records[i].result;
    return S_OK;
  } catch (const std::exception&) {
    return E_UNEXPECTED;
  }
}

HRESULT WeatherManager2::GetTimeSeries(const std::vector<TWRoutePoint>* points, std::vector<TWAttribute>* attributes,
                                       std::vector<std::vector<s_TimeSeriesPoint>>* series,
                                       bool relativeDirections) const {
  if (!data_ || !dataLoaded_ || itemCount_ == 0) return E_ABORT;
  if (points == nullptr || attributes == nullptr || series == nullptr || points->empty()) return E_INVALIDARG;
  attributes->clear();
  series->clear();
  for (int32_t i = 0; i < itemCount_; ++i) {
    int32_t type = 0;
    if (HRESULT hr = GetItemType(i, &type); hr != S_OK) return hr;
    for (int32_t id : SeriesValuesOf(type)) attributes->push_back({type, id, ""});
  }
  if (attributes->empty()) return E_ABORT;
  series->resize(attributes->size());
  for (size_t a = 0; a < attributes->size(); ++a) {
    const TWAttribute& attr = (*attributes)[a];
    std::vector<wx::WeatherQueryRecord> q;
    q.reserve(points->size());
    for (const TWRoutePoint& p : *points)
      q.push_back({attr.Type, attr.ValueId, -1, p.time, nrm2deg(p.position.x), nrm2deg(p.position.y), 0,
                   com::Variant::Of<VT_R8>(0)});
    if (HRESULT hr = data_->QueryValues(q); hr < 0) return hr;
    for (size_t k = 0; k < q.size(); ++k) {
      double v = q[k].value.Get<VT_R8>().value_or(DBL_MAX);
      if (relativeDirections && v != DBL_MAX && (attr.ValueId == 14 || attr.ValueId == 24)) {
        v -= (*points)[k].course;
        while (v >= 360) v -= 360;
        while (v < 0) v += 360;
      }
      (*series)[a].push_back({q[k].time, v});
    }
  }
  return S_OK;
}

}  // namespace kovren
