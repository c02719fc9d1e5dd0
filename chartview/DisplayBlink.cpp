/*
 * Moves the display counters and the trip distance on by one tick per call, each object keeping
 * its own state between calls.
 */
#include "chartview/DisplayBlink.h"

#include <algorithm>

namespace kovren {

void LightPhaseCounters::Advance() {
  for (size_t k = 0; k < value.size(); ++k) value[k] = value[k] + 1 >= kLimits[k] ? 0 : value[k] + 1;
}

int AlertBlink::Advance(bool noBlink) {
  if (!noBlink && step == -1) step = 0;
  int pair = -1;
  if (step == 0)
    pair = 0;
  else if (step == 5 && !noBlink)
    pair = 1;
  else if (step > 10)
    step = -1;
  // The tick that finds step 11 has just set -1, which is not counted up; the next call restarts
  // at 0 unless noBlink is set.
  if (step >= 0) ++step;
  return pair;
}

bool HarbourRefresh::Advance() {
  if (++step <= 9) return false;
  step = 0;
  return true;
}

double TripOdometer::Advance(float sogKnots, uint64_t nowMs) {
  const uint64_t elapsed = started_ ? std::min(nowMs - lastMs_, kMaxGapMs) : kTickMs;
  started_ = true;
  lastMs_ = nowMs;
  // lastMs_ is already renewed here, so time spent at low speed is not credited later.
  if (sogKnots <= kMinSpeed) return 0.0;
  return sogKnots * (static_cast<double>(elapsed) / 3600000.0);
}

}  // namespace kovren
