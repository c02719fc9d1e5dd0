// The lights of a chart view: their sector records for the main window's
// light-sector display and their descriptions in chart notation
// ("Fl(2)WR 10s15m8M").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"

namespace kovren {

// Capacity of the caller's arrays.
inline constexpr int kLightCapacity = 750;
inline constexpr double kLightNotGiven = 9999.0;

#pragma pack(push, 1)
struct LightSectorRecord {
  uint8_t state1 = 0;
  uint8_t state2 = 0;
  uint8_t rhythmClass = 9;
  uint8_t colourIndex = 5;
  uint8_t rhythmPattern = 0;
  int16_t rangeTenths = 90;
  uint8_t periodSec = 255;
  uint8_t litchrByte = 255;
  uint8_t groupByte = 255;
  int16_t heightTenths = 30;
  int32_t limit1 = 0;
  int32_t limit2 = 0;
  int32_t screenX = 9999;
  int32_t screenY = 9999;
  GeoPoint pos;
  char description[64] = {};
};
#pragma pack(pop)

// One light as read from the chart.
struct TMapLightSector {
  double sectr1 = kLightNotGiven;
  double sectr2 = kLightNotGiven;
  double period = kLightNotGiven;
  int32_t colourCode = 9999;
  int32_t litchr = 9999;
  int32_t groupCount = 9999;
  int32_t screenX = 9999;
  int32_t screenY = 9999;
  GeoPoint pos;
  double range = kLightNotGiven;
  double height = kLightNotGiven;
  uint8_t inArea = 1;
  char description[64] = {};
};

// Flag bits of BuildLightDescription.
enum LightFlags : uint16_t {
  LF_DIRECTIONAL = 1 << 0,
  LF_AERO = 1 << 1,
  LF_FOG_DETECTOR = 1 << 2,
  LF_WHITE = 1 << 3,
  LF_RED = 1 << 4,
  LF_GREEN = 1 << 5,
  LF_BLUE = 1 << 6,
  LF_YELLOW = 1 << 7,
  LF_AMBER = 1 << 8,
  LF_VIOLET = 1 << 9,
  LF_ORANGE = 1 << 10,
  LF_OCCASIONAL = 1 << 11,
  LF_TEMPORARY = 1 << 12,
  LF_PRIVATE = 1 << 13,
  LF_EXTINGUISHED = 1 << 14,
  LF_UNWATCHED = 1 << 15,
};

// The description of a light: characteristic (LITCHR), group (SIGGRP),
// period, height and range (kLightNotGiven when absent) and LightFlags.
std::string BuildLightDescription(int32_t litchr, const std::string& group, double period,
                                  double height, double range, uint16_t flags);
// The group count of a SIGGRP text: the number in its first parentheses,
// 165 "(A)", 185 "(U)", 195 another text, 9999 when shorter than 3.
int32_t GroupCountOf(const std::string& group);
// The output record of a light (rhythm class and pattern, colour index,
// sector limits in 0.1 degree from the light).
LightSectorRecord MakeLightRecord(const TMapLightSector& light);

}  // namespace kovren
