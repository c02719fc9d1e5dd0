// Numbers shared by the kernel's weather components and the weather code
// above them: object classes, value identifiers, component properties and
// the load result codes.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/com/HResult.h"

namespace kovren::zeza::weather {


// Weather object classes (the type of a data set item).
enum WeatherClass : int32_t {
  kPressure = 1,
  kPressureHighLow = 2,
  kTemperature = 3,
  kWind = 4,
  kCurrent = 5,
  kPrecipitation = 6,
  kIce = 7,
  kSwellWaves = 8,
  kWindWaves = 9,
  kTotalWaves = 10,
  kDewPoint = 11,
  kCloudCover = 12,
  kSeaTemperature = 13,
  kWaterLevel = 14,
  kAlarmZone = 15,
  kCycloneTrack = 16,
  kCyclone = 17,
};
inline constexpr int32_t kClassCount = 17;

// Value identifiers a query asks for.
enum WeatherValueId : int32_t {
  kValCycloneTime = 1,
  kValCycloneStatus = 3,
  kValCycloneName = 4,
  kValPressure = 5,       // Pa
  kValTemperature = 11,   // K
  kValDirection = 14,     // degrees; wind: where it blows from, current: where it sets to
  kValSpeed = 15,         // m/s
  kValPrecipitation = 18, // mm
  kValIce = 21,           // per cent
  kValWaveDirection = 24, // degrees, where the waves come from
  kValWaveHeight = 25,    // m
  kValWavePeriod = 28,    // s
  kValCloud = 32,         // per cent
  kValWaterLevel = 35,    // m
  kValCycloneMaxWind = 40,
  kValCycloneMaxGust = 41,
  kValCycloneCategory = 42,
  kValCycloneWmoHeader = 44,
};

// Properties of the weather data component.
enum WeatherProperty : int32_t {
  kPropTimeOffset = 1021,   // days (double)
  kPropItemCount = 1001,    // 32-bit integer
  kPropForecastPath = 1051, // text
  kPropCyclonePath = 1052,  // text
  kPropForecastPath500 = 1054,  // text: a forecast file or a delivery folder
  kItemPropType = 1101,
  kItemPropFirstTime = 1104,
  kItemPropLastTime = 1105,
};

// Load results of the file properties.
inline constexpr HRESULT kWxFileNotFound = static_cast<HRESULT>(0xE0000001u);
inline constexpr HRESULT kWxCorruptFile = static_cast<HRESULT>(0xE0000002u);
inline constexpr HRESULT kWxCannotAccess = static_cast<HRESULT>(0xE0000003u);
inline constexpr HRESULT kWxNoComponent = static_cast<HRESULT>(0xE0000021u);
inline constexpr HRESULT kWxCycloneFormat = static_cast<HRESULT>(0xE0000024u);
inline constexpr HRESULT kWxCyclonePoints = static_cast<HRESULT>(0xE0000025u);
// Success result of the cyclone property: the file holds no storm.
inline constexpr HRESULT kWxNoCyclonesInEffect = 1;

// Cyclone position status codes (value identifier 3).
enum CycloneStatus : int16_t {
  kCycloneForecast = 2,
  kCycloneObserved = 3,
  kCycloneInterpolated = 4,
};

// Conditions interpreter states.
enum ConditionState : int32_t {
  kConditionNone = 1,
  kConditionAlarm = 2,
  kConditionCyclone = 3,
};

// Size caps for outside forecast files, checked from the file's headers
// before any grid is allocated.
struct WeatherLimits {
  uint64_t maxCellsPerGrid = 4096ull * 4096ull;       // one band
  uint64_t maxBands = 20000;                          // messages in one file
  uint64_t maxTotalBytes = 1024ull * 1024ull * 1024ull; // all kept grids
  uint64_t maxCycloneFileBytes = 16ull * 1024ull * 1024ull;
  uint64_t maxCyclones = 1000;
  uint64_t maxFixesPerCyclone = 10000;
};

}  // namespace kovren::zeza::weather
