// The route analyser: for every timed point of a route, whether the alarm
// conditions hold (or a cyclone is near) where and when the ship passes.
#pragma once

#include <cstdint>
#include <span>

#include "platform/zeza/WeatherConditions.h"
#include "platform/zeza/WeatherDataSet.h"

namespace kovren::zeza::weather {

#pragma pack(push, 1)
// One route point as the weather code hands it over (44 bytes).
struct RouteAnalysisRecord {
  double time;       // automation date
  double latitude;   // degrees
  double longitude;  // degrees
  double speed;      // knots
  double course;     // degrees
  int32_t result;    // out: ConditionState
};
#pragma pack(pop)
static_assert(sizeof(RouteAnalysisRecord) == 44);

class WeatherRouteAnalyzer {
 public:
  enum Input : int32_t { kTimeSeriesSource = 2, kInterpreter = 3 };
  // A cyclone closer than this (degrees, as the cursor's tolerance) puts
  // the point in state kConditionCyclone.
  static constexpr double kCycloneRadiusDeg = 0.7;

  // Inputs are borrowed and must outlive Analyze.
  HRESULT SetInput(int32_t number, WeatherConditionsInterpreter* interpreter);
  HRESULT SetInput(int32_t number, const WeatherDataSet* source);
  // Writes each record's result. E_ABORT without both inputs.
  HRESULT Analyze(std::span<RouteAnalysisRecord> records);
  // The same over one content snapshot (the fixed-point graph provider's
  // alarm series: one position at many times).
  static void AnalyzeRecords(const WeatherContent& content, WeatherConditionsInterpreter& interpreter,
                             std::span<RouteAnalysisRecord> records);

 private:
  WeatherConditionsInterpreter* interpreter_ = nullptr;
  const WeatherDataSet* source_ = nullptr;
};

}  // namespace kovren::zeza::weather
