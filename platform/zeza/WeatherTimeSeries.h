// The weather graph's data side: the data set's time-series source, the
// two providers (forecast at a fixed point, series handed over as arrays)
// and the unit convertor. The interfaces are in IWeatherGraph.h; the
// kernel's class factory (CreateZezaObject) makes the providers by class.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/zeza/IWeatherGraph.h"
#include "platform/zeza/WeatherDataSet.h"

namespace kovren::zeza::weather {

// The data set's time-series source: the content as it is now.
com::ComPtr<IWeatherTimeSeries> MakeTimeSeriesSource(const WeatherDataSet& data);

com::ComPtr<ITimeSeriesProvider_FixedPoint> MakeFixedPointProvider();
com::ComPtr<ITimeSeriesProvider_Array> MakeArrayProvider();
// A convertor with every attribute in its data unit.
com::ComPtr<IUnitConvertor> MakeUnitConvertor();

// A value of a quantity from its data unit into the named unit; false for
// a name unknown or not of that attribute's quantity. Beaufort gives the
// force (0-12) whose half-open speed range holds the value.
bool ConvertWeatherUnit(int32_t attribute, const std::string& unit, double value, double* out);
// The printf format (one double) of an attribute's values in a unit:
// "%.0f", "%.1f" or "%.2f".
const char* WeatherUnitFormat(int32_t attribute, const std::string& unit);
// The short text of a unit for axis labels ("hPa", "kn", "°C" in
// Windows-1252...); "" for none.
std::string WeatherUnitLabel(int32_t attribute, const std::string& unit);

}  // namespace kovren::zeza::weather
