// Forecast grids read from GRIB files (GRIB1 and GRIB2, through GDAL's GRIB
// driver), the table that maps GRIB parameters to weather classes and value
// identifiers, and the interpolation of a value at a position and time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zeza/WeatherTypes.h"

namespace kovren::zeza::weather {

// How a GRIB field contributes to a value.
enum class Component : uint8_t {
  Scalar,     // the value itself
  U,          // eastward vector component (speed and direction from u and v)
  V,          // northward vector component
  Direction,  // degrees, interpolated as a unit vector
};

// One row of the parameter table. A GRIB2 band matches by discipline,
// category, number and surface type (and the level when one is given); a
// GRIB1 band, whose numbers GDAL does not translate, by its element name.
struct GribParameter {
  int discipline;
  int category;
  int number;
  int surfaceType;     // GRIB2 code table 4.5; -1 any
  double level;        // metres above ground etc.; negative: any
  const char* element; // GDAL's element name (GRIB1 and GRIB2)
  int32_t cls;
  int32_t valueId;
  Component component;
  double scale;        // value = raw * scale + offset
  double offset;
};

// The whole table, in the order the operator's manual documents it.
std::span<const GribParameter> GribParameterTable();

// The row for one band, or null when the parameter is not shown.
const GribParameter* FindGribParameter(int discipline, int category, int number, int surfaceType,
                                       double level, std::string_view element);

// Regular latitude/longitude grid: point (col, row) lies at
// lon0 + col * dlon, lat0 + row * dlat.
struct GridGeometry {
  int width = 0;
  int height = 0;
  double lon0 = 0;
  double lat0 = 0;
  double dlon = 1;
  double dlat = -1;
  bool operator==(const GridGeometry&) const = default;
  bool Global() const;  // the columns go once around the earth
};

// The grids of one (class, value identifier, component), one per time.
struct FieldSeries {
  int32_t cls = 0;
  int32_t valueId = 0;
  Component component = Component::Scalar;
  GridGeometry geometry;
  std::vector<double> times;               // automation dates, ascending
  std::vector<std::vector<float>> grids;   // parallel to times; NaN = no value
};

// All grids of one forecast file. Never changed once built: the data set
// replaces it as a whole, and readers keep a counted reference.
struct WeatherGrids {
  std::vector<FieldSeries> fields;
  std::vector<int32_t> skippedParameters;  // count of bands not in the table
  uint64_t bytes = 0;

  const FieldSeries* Find(int32_t cls, int32_t valueId, Component component) const;
  // Classes held, ascending, with class 2 (highs and lows) where pressure is.
  std::vector<int32_t> Classes() const;
  // First and last time of a class's grids; false when it has none.
  bool TimeRange(int32_t cls, double& first, double& last) const;
};

// The value of (cls, valueId) at a position (degrees) and data time
// (automation date): bilinear in space, linear in time, directions through
// their vectors. Empty outside the grid or the times, or where a corner
// that counts holds no value.
std::optional<double> InterpolateValue(const WeatherGrids& grids, int32_t cls, int32_t valueId,
                                       double time, double lon, double lat);

// Result of reading a forecast file.
struct GribReadResult {
  HRESULT hr = S_OK;
  std::string error;  // what and where, for the log
  std::shared_ptr<const WeatherGrids> grids;
};

// Reads every band of a GRIB file. Bands whose parameter is not in the
// table are skipped and logged. Files over the limits are refused before
// their grids are allocated.
GribReadResult ReadGribForecast(const std::string& path, const WeatherLimits& limits);

}  // namespace kovren::zeza::weather
