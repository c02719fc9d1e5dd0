// The 200 ms display rhythm of the main window: the light phase counters
// that drive the flashing of lights on the chart, the blink cycle of the
// alert message area and list, the harbour-panel colour refresh and the
// trip distance run.
#pragma once

#include <array>
#include <cstdint>

namespace kovren {

// Nine counters, one per light rhythm class; counter k runs 0..limit(k)-1.
struct LightPhaseCounters {
  static constexpr std::array<uint8_t, 9> kLimits{10, 15, 20, 25, 30, 40, 50, 60, 75};
  std::array<uint8_t, 9> value{};
  void Advance();
};

// The alert blink: a 12-tick cycle, colour pair 0 at step 0 for 5 ticks,
// pair 1 at step 5 for 7 ticks; idle (-1) while nothing unacknowledged
// blinks, after the running cycle ends.
struct AlertBlink {
  int step = -1;
  // The colour pair to show now (0 or 1), or -1 for no change.
  int Advance(bool noBlink);
};

// Every tenth tick the harbour-mode panel takes its colours again; an
// alert blink restart (pair 0) starts the count again.
struct HarbourRefresh {
  int step = 0;
  void Restart() { step = 0; }
  // True when the panel's colours are due.
  bool Advance();
};

// The trip distance: speed over ground integrated over the time that
// really passed between ticks (a late tick does not lose distance).
class TripOdometer {
 public:
  // Speeds at or below this add nothing, knots.
  static constexpr double kMinSpeed = 0.5;
  // A gap longer than this (a stopped clock, a suspended station) counts
  // as this long, milliseconds.
  static constexpr uint64_t kMaxGapMs = 10000;
  // The nominal tick, taken for the first tick.
  static constexpr uint64_t kTickMs = 200;
  // The distance run since the last tick at `nowMs`, nautical miles.
  double Advance(float sogKnots, uint64_t nowMs);

 private:
  uint64_t lastMs_ = 0;
  bool started_ = false;
};

}  // namespace kovren
