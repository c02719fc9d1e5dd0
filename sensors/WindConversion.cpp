#include "sensors/WindConversion.h"

#include <algorithm>
#include <cmath>

#include "shell/GlobalTables.h"

namespace kovren {

namespace {
constexpr double kPi = 3.14159265358979323846;
double Rad(double deg) { return deg * kPi / 180.0; }
double Deg(double rad) { return rad * 180.0 / kPi; }
}  // namespace

void ConvertWind(bool relative) {
  OwnShip_typ& o = OwnShipState;
  const double v = o.ownSog * 0.5144;  // own speed, m/s
  const double w = o.windSpeed;
  const double h = o.heading;
  const double a = o.windAngle;
  double trueDirection;
  if (relative) {
    o.windRelative = true;
    o.relativeWindSpeed = static_cast<float>(w);
    o.relativeWindAngle = static_cast<float>(a);
    double d = a + h;
    if (d > 360) d -= 360;
    o.windAngle = static_cast<float>(d);
    trueDirection = d - 180;
    const double n = w * std::cos(Rad(d)) - v * std::cos(Rad(h));
    const double e = w * std::sin(Rad(d)) - v * std::sin(Rad(h));
    // With no true wind left (the reading is all head wind of the ship's
    // own motion) the true speed is 0, not the apparent speed.
    o.trueWindSpeed = static_cast<float>(std::sqrt(n * n + e * e));
    const bool same = w * std::cos(Rad(d)) == v * std::cos(Rad(h)) &&
                      w * std::sin(Rad(d)) == v * std::sin(Rad(h));
    if (!same) trueDirection = Deg(std::atan2(e, n));
  } else {
    o.windRelative = false;
    trueDirection = a;
    o.trueWindSpeed = static_cast<float>(w);
    const double r = std::sqrt(std::max(0.0, w * w + v * v + 2 * w * v * std::cos(Rad(a - h))));
    double rel = a - h;
    if (rel < 0) rel += 360;
    if (v != 0 && r != 0) {
      double c = (r * r + v * v - w * w) / (2 * r * v);
      c = std::fmax(-1.0, std::fmin(1.0, c));
      double ang = Deg(std::acos(c));
      double diff = std::fmod(a - h, 360.0);
      if (diff < 0) diff += 360;
      rel = diff > 180 ? 360 - ang : ang;
    }
    o.relativeWindSpeed = static_cast<float>(r);
    o.relativeWindAngle = static_cast<float>(rel);
  }
  if (trueDirection < 0) trueDirection += 360;
  o.trueWindDirection = static_cast<float>(trueDirection);
}

}  // namespace kovren
