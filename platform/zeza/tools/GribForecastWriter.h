// Writes synthetic forecasts as GRIB2 files (through GDAL's GRIB driver)
// and cyclone files, from a text description. Tests, the demo folder and
// the MakeGribForecast program use it.
//
// Description lines ('#' starts a comment):
//   grid WEST SOUTH EAST NORTH STEP        degrees, grid points on the bounds
//   times YYYY-MM-DDTHH:MM:SSZ STEP_HOURS COUNT
//   packing ieee|simple|complex|png|jpeg2000
//   field ELEMENT EXPRESSION               ELEMENT from the parameter table
//       EXPRESSION: constant and terms c*lon, c*lat, c*h (hours since the
//       first time) joined by + or -, in the field's GRIB unit,
//       e.g. "101000 + 10*lon - 20*lat + 50*h"
//   storm NAME WMO_HEADER CATEGORY
//   fix YYYY-MM-DDTHH:MM:SSZ LAT LON COURSE SPEED MAXWIND MAXGUST STATUS
//       (speeds in m/s, status 2 forecast, 3 observed)
//   nocyclones                             the cyclone file holds no storm
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovren::zeza::weather {

struct LinearExpression {
  double constant = 0, perLon = 0, perLat = 0, perHour = 0;
  double At(double lon, double lat, double hours) const {
    return constant + perLon * lon + perLat * lat + perHour * hours;
  }
};

struct ForecastFieldSpec {
  std::string element;
  LinearExpression value;
};

struct CycloneFixSpec {
  std::string time;  // ISO 8601
  double lat = 0, lon = 0, course = 0, speed = 0, maxWind = 0, maxGust = 0;
  int status = 2;
};

struct CycloneSpec {
  std::string name, wmoHeader;
  int category = 0;
  std::vector<CycloneFixSpec> fixes;
};

struct ForecastSpec {
  double west = 0, south = 0, east = 0, north = 0, step = 1;
  int64_t firstTimeUnix = 0;
  int stepHours = 3;
  int timeCount = 1;
  std::string packing = "ieee";
  std::vector<ForecastFieldSpec> fields;
  std::vector<CycloneSpec> cyclones;
  bool cycloneFile = false;  // a storm or "nocyclones" line was given
};

// Parses a description; false with "line N: reason" in error.
bool ParseForecastSpec(const std::string& text, ForecastSpec& spec, std::string& error);
bool ParseLinearExpression(const std::string& text, LinearExpression& out);
// "YYYY-MM-DDTHH:MM:SSZ" as Unix seconds.
bool ParseIsoTime(const std::string& text, int64_t& unixSeconds);

// Writes the forecast fields; false with a reason.
bool WriteGribForecast(const ForecastSpec& spec, const std::string& path, std::string& error);
// Writes the cyclone XML file; false with a reason.
bool WriteCycloneFile(const ForecastSpec& spec, const std::string& path, std::string& error);
std::string CycloneXml(const ForecastSpec& spec);

}  // namespace kovren::zeza::weather
