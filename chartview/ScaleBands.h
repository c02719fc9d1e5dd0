// The main window's scale steps and chart usage bands: the scale table
// lookups, the Auto scale from the radar range, the chart selection scale,
// which band buttons are available at a position and which band fits the
// display scale, and the zoom frame. Pure computations over the views'
// answers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chartview/MapView.h"

namespace kovren {

inline constexpr int kScaleLevelCount = 21;
inline constexpr uint32_t kScaleTable[kScaleLevelCount] = {
    1500,   3000,   5000,   7500,    10000,   15000,   22000,    30000,    50000,    75000,    100000,
    150000, 200000, 300000, 500000, 1000000, 3000000, 10000000, 20000000, 40000000, 100000000};
// The highest overview level and the highest level the Auto scale takes.
inline constexpr int kOverviewMaxLevel = 17;
inline constexpr int kAutoMaxLevel = 18;

// The eight usage bands (0 Global .. 7 Plan): the scale level each band's
// button sets, and its two pictures (with / without a primary chart; -1:
// the button keeps its picture).
struct BandRow {
  int level;
  int imageWithPrimary;
  int imageWithout;
};
inline constexpr BandRow kBands[8] = {{17, -1, -1}, {16, 27, 9},  {15, 28, 10}, {13, 29, 11},
                                      {10, 30, 12}, {7, 31, 13}, {4, 32, 14},  {1, 33, 15}};
// "Global" pressed by the operator.
inline constexpr int kGlobalPressedLevel = 18;

// The first level 0..kAutoMaxLevel whose table scale is not below `scale`
// (kAutoMaxLevel when none).
int FirstLevelNotBelow(double scale);

// The Auto scale: the chart shows twice the radar range from top to bottom.
// `extent` is the view's north-south extent in the unit of `radarRange`;
// a range at or below 0 counts as 1. Returns the scale and sets *level.
uint32_t AutoScale(double currentScale, float radarRange, double extent, int* level);

// The chart selection scale of a step: the band's table scale when
// stepping and the scale differs from it, else 0.
uint32_t ChartSelectionScale(bool step, int scaleBandIndex, uint32_t scale);

// What the charts at a position offer per band.
struct BandState {
  std::array<bool, 8> available{};
  std::array<bool, 8> primary{};
  std::array<uint32_t, 8> scale{};
  int lastAvailable = -1;
  int firstBand = 0;  // the band to try first
  bool known = false;  // the scale levels were obtained
};
// From the view's answer (`ok` false: no chart answered).
BandState ComputeBandState(const std::vector<TMapScaleLevelItem>& items, bool ok);
// The band whose button goes down for display scale S: from `firstBand`
// down to band 1, the first available one for which S / its scale is
// below 2.5; 0 ("Global") when none or when firstBand is 0 or above 7.
int FittingBand(const BandState& bands, int firstBand, double displayScale);

// The zoom frame drawn when the scale changes: its rectangle around the
// centre and its colour (true: the zoom-in colour).
struct ZoomFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool zoomIn = false;
};
ZoomFrame ComputeZoomFrame(double currentScale, double newScale, int boxWidth, int boxHeight, int centreX,
                           int centreY);

}  // namespace kovren
