// The autopilot panel's arithmetic: the set course a knob position gives
// against the autopilot's reported course, and the set rate of turn of a
// slider position.
//
// Threads: any (pure functions).
#pragma once

namespace kovren {

// Track control sentence types the panel sends (sensors/TrackControlSentences.h).
inline constexpr int kHeadingSteeringCommand = 2;
inline constexpr int kRateOfTurnCommand = 3;

// knob + reported course rounded to a whole degree (halves away from 0)
// and brought into 0..360: 358 + 5 gives 3, 2 - 5 gives 357.
double KnobSetCourse(double knobPosition, double reportedCourse);

// The slider position truncated to whole degrees a minute (12.7 gives 12).
int SliderRateOfTurn(double position);

}  // namespace kovren
