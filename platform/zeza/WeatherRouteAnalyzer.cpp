/*
 * Checks route points against the alarm conditions and nearby cyclones. Analyze takes one snapshot
 * for the whole route, so a data set replaced meanwhile cannot mix two forecasts in one result.
 * AnalyzeRecords then asks that snapshot for the values the conditions name and passes the answers
 * to the interpreter, whose state is reset before each point.
 */
#include "platform/zeza/WeatherRouteAnalyzer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kovren::zeza::weather {

HRESULT WeatherRouteAnalyzer::SetInput(int32_t number, WeatherConditionsInterpreter* interpreter) {
  if (number != kInterpreter) return E_INVALIDARG;
  interpreter_ = interpreter;
  return S_OK;
}

HRESULT WeatherRouteAnalyzer::SetInput(int32_t number, const WeatherDataSet* source) {
  if (number != kTimeSeriesSource) return E_INVALIDARG;
  source_ = source;
  return S_OK;
}

HRESULT WeatherRouteAnalyzer::Analyze(std::span<RouteAnalysisRecord> records) {
  // Both inputs must be set first; without them the records keep the results they came with.
  if (interpreter_ == nullptr || source_ == nullptr) return E_ABORT;
  std::shared_ptr<const WeatherContent> content = source_->Snapshot();
  AnalyzeRecords(*content, *interpreter_, records);
  return S_OK;
}

void WeatherRouteAnalyzer::AnalyzeRecords(const WeatherContent& content, WeatherConditionsInterpreter& interpreter,
                                          std::span<RouteAnalysisRecord> records) {
  // The values the conditions name, each asked once per point.
  std::vector<std::pair<int32_t, int32_t>> wanted;
  for (const ConditionSet& set : interpreter.Sets())
    for (const ConditionTerm& t : set)
      if (std::find(wanted.begin(), wanted.end(), std::pair{t.cls, t.valueId}) == wanted.end())
        wanted.emplace_back(t.cls, t.valueId);
  for (RouteAnalysisRecord& rec : records) {
    interpreter.Reset();
    int32_t state = kConditionNone;
    const double time = rec.time, lat = rec.latitude, lon = rec.longitude;
    WeatherQueryRecord cyclone{kCyclone, kValCycloneStatus, -1, time, lon, lat, kCycloneRadiusDeg, {}};
    AnswerRecord(content, cyclone);
    // Only the presence of an answer matters here, so 0 is passed as the value. The query runs
    // even when no condition names a cyclone.
    if (!cyclone.value.isEmpty()) interpreter.Evaluate(kCyclone, kValCycloneStatus, 0, &state);
    for (const auto& [cls, valueId] : wanted) {
      WeatherQueryRecord q{cls, valueId, -1, time, lon, lat, 0, {}};
      AnswerRecord(content, q);
      // An answer without a double is left out. If nothing is evaluated at a point, its result
      // stays kConditionNone.
      if (std::optional<double> v = q.value.Get<VT_R8>())
        interpreter.Evaluate(cls, valueId, *v, &state);
    }
    rec.result = state;
  }
}

}  // namespace kovren::zeza::weather
