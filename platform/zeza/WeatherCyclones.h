// Cyclone files (.cyclones.xml), the kernel's own format:
//
//   <Cyclones version="1">
//     <Cyclone name="ALPHA" wmo="WTPQ20 RJTD" category="4">
//       <Fix time="2026-12-17T00:00:00Z" lat="20.5" lon="135" course="300"
//            speed="5.1" maxWind="45" maxGust="60" status="3"/>
//     </Cyclone>
//   </Cyclones>
//
// Speeds in m/s, course in degrees, status 2 forecast, 3 observed. A file
// with no Cyclone element means "no cyclones in effect". Fixes of one storm
// are in time order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zeza/WeatherTypes.h"

namespace kovren::zeza::weather {

struct CycloneFix {
  double time = 0;  // automation date
  double lat = 0, lon = 0, course = 0, speed = 0, maxWind = 0, maxGust = 0;
  int16_t status = kCycloneObserved;
};

struct Cyclone {
  std::string name, wmoHeader;
  int16_t category = 0;
  std::vector<CycloneFix> fixes;
};

struct CycloneSet {
  std::vector<Cyclone> cyclones;
  bool TimeRange(double& first, double& last) const;
};

struct CycloneReadResult {
  HRESULT hr = S_OK;  // kWxNoCyclonesInEffect when the file holds no storm
  std::string error;       // element, attribute and reason
  std::shared_ptr<const CycloneSet> cyclones;
};

// Parses the text of a cyclone file.
CycloneReadResult ParseCycloneXml(std::string_view text, const WeatherLimits& limits);
// Reads a cyclone file (file errors as the forecast's) and logs failures.
CycloneReadResult ReadCycloneFile(const std::string& path, const WeatherLimits& limits);

// A storm's position at a time, interpolated between its fixes (status 4
// between two fixes); empty outside its fixes.
std::optional<CycloneFix> CyclonePositionAt(const Cyclone& c, double time);

}  // namespace kovren::zeza::weather
