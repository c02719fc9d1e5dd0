// WeatherManager2 along routes: the alarm states of a route's timed points
// (the kernel's route analyser over the conditions interpreter) and the
// time series of every loaded value along timed points.
#include <cfloat>
#include <exception>

#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherConditions.h"
#include "platform/zeza/WeatherRouteAnalyzer.h"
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
