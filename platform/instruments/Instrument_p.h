// Drawing helpers of the instrument controls. Private to
// platform/instruments.
#pragma once

#include <cmath>
#include <string>

#include "platform/vcl/TCanvas.h"
#include "platform/vcl/Types.h"

namespace kovren::instruments::detail {

inline constexpr double kPi = 3.14159265358979323846;

// A point at `radius` from (cx, cy) in the direction `deg` (degrees
// counterclockwise from 3 o'clock, as the instruments' scales count).
inline vcl::TPoint Polar(double cx, double cy, double radius, double deg) {
  double a = deg * kPi / 180.0;
  return vcl::TPoint(static_cast<int>(std::lround(cx + radius * std::cos(a))),
                     static_cast<int>(std::lround(cy - radius * std::sin(a))));
}

// A number as the instruments show it: `precision` decimals.
std::string FormatValue(double v, int precision);

// A raised or lowered 3D frame of width 1 (Windows' button colours).
void Frame(vcl::TCanvas* c, const vcl::TRect& r, bool raised);

// Text centred on (x, y).
void CenteredText(vcl::TCanvas* c, int x, int y, const std::string& text);

}  // namespace kovren::instruments::detail
