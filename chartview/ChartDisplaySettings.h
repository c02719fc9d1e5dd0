// What the chart display settings of the current preset and the ship's
// safety values make of the two chart views' settings: the safety settings
// records of the main view and the overview, the display options, the look
// of the display-mode button and the date-dependent and update-review
// periods. Pure computations; the main window hands the results to its
// views.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "chartview/MapRecords.h"

namespace kovren {

class TMapConfig;
class TMapViewingGroup;

// Ship and main-window values the safety settings take.
struct ChartSafetyValues {
  int safetyContour = 30;     // "safety", metres
  int safetyDepth = 30;       // "safety_depth"
  bool standby = false;       // standby mode on
  int harbourContour = 1000;  // "harbour_mode_safety_contour", while standby
  int connHeight = 0;         // "conn_height"
  int scaleLevelIndex = 17;   // the main view's
};

// The record's entry for a display parameter number (false for a number
// the record does not carry).
bool SetSafetyFloat(SafetySettings* s, int parameter, float value);
bool SetSafetyInt(SafetySettings* s, int parameter, int32_t value);
bool SetSafetyDouble(SafetySettings* s, int parameter, double value);
// The view's own flag in the record.
void SetSafetyViewFlag(SafetySettings* s, int32_t value);

// The text parameters the main view takes from the preset's text groups:
// 8 important text (1100), 11 light description (1220), 74 nature of
// seabed (1232), 9 other text (any of 1211, 1212, 1213, 1231, 1233, 1234,
// 1235) and 22 (1, but 0 when 9 is 1 and 1212 or 1231 is on).
struct TextParameters {
  int32_t p8 = 0, p9 = 0, p11 = 0, p22 = 0, p74 = 0;
};
TextParameters TextParametersOf(const TMapViewingGroup& tree);

// The main view's and the overview's records, from the defaults.
void FillMainSafetySettings(const TMapConfig& config, const TMapViewingGroup& tree, const ChartSafetyValues& v,
                            SafetySettings* out);
void FillOverviewSafetySettings(const TMapConfig& config, const ChartSafetyValues& v, SafetySettings* out);

// Nine display option bytes (option n is byte n - 1).
using DisplayOptionBytes = std::array<uint8_t, 9>;
DisplayOptionBytes OverviewDisplayOptions();
DisplayOptionBytes MainDisplayOptions(bool s52, bool baseChecked);

// The display-mode button ("Std"): its image, the category text before the
// base hint and whether it is down.
struct DisplayModeLook {
  int image = 38;
  const char* hintPrefix = "Base display. ";
  bool down = false;
};
DisplayModeLook DisplayModeOf(const TMapViewingGroup& tree, int preset);

// The light features of the main window: any of the four light settings on.
bool LightFeaturesOn(const TMapConfig& config);

// The period lists: 11 entries each; the last is the custom range, the one
// before it in the date-dependent list the route's range.
inline constexpr int kPeriodCount = 11;
struct DayRange {
  double start = 0, stop = 0;  // whole day numbers
};
// The date-dependent viewing period of a list index other than the custom
// one: today to today + the index's offset; the route's range (or today to
// today without one) for the route entry.
DayRange DateDependentPeriod(int index, double today, std::optional<DayRange> route);
// The update-review period of an index 1..9: today - the offset to today.
DayRange UpdateReviewPeriod(int index, double today);

}  // namespace kovren
