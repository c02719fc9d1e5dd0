/*
 * Computes the panel's set values, where one correction by 360 is enough as long as the rounded
 * sum lies from -360 to below 720.
 */
#include "tools/AutopilotCommands.h"

#include <cmath>

#include "platform/zeza/Geodesy.h"

namespace kovren {

double KnobSetCourse(double knobPosition, double reportedCourse) {
  // Rounding comes before the wrap, so 359.6 becomes 360 and then 0.
  double c = ::round(knobPosition + reportedCourse, 0);
  if (c >= 360) c -= 360;
  if (c < 0) c += 360;
  return c;
}

int SliderRateOfTurn(double position) { return static_cast<int>(std::trunc(position)); }

}  // namespace kovren
