// Helpers of the weather tests: a forecast description written as a GRIB
// file (and a cyclone file) and loaded into a weather data set.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/zeza/WeatherDataSet.h"
#include "platform/zeza/tools/GribForecastWriter.h"

namespace kovren::zeza::test {

// The forecast of `description` (the forecast writer's text) written as
// <stem>.grb, with its cyclones as <stem>.xml when `cyclones`, and loaded
// into `data`; the step that failed and why otherwise.
inline ::testing::AssertionResult LoadForecastFiles(const std::string& description, const std::string& stem,
                                                    weather::WeatherDataSet& data, bool cyclones = true) {
  weather::ForecastSpec spec;
  std::string error;
  const std::string grib = stem + ".grb", xml = stem + ".xml";
  if (!weather::ParseForecastSpec(description, spec, error))
    return ::testing::AssertionFailure() << "description: " << error;
  if (!weather::WriteGribForecast(spec, grib, error)) return ::testing::AssertionFailure() << grib << ": " << error;
  if (cyclones && !weather::WriteCycloneFile(spec, xml, error))
    return ::testing::AssertionFailure() << xml << ": " << error;
  if (HRESULT hr = data.LoadForecast(grib); hr != S_OK)
    return ::testing::AssertionFailure() << grib << " not loaded: " << hr;
  if (HRESULT hr = cyclones ? data.LoadCyclones(xml) : S_OK; hr != S_OK)
    return ::testing::AssertionFailure() << xml << " not loaded: " << hr;
  return ::testing::AssertionSuccess();
}

}  // namespace kovren::zeza::test
