// Turning a target vector measured relative to the own ship into a true
// one: the own ship's velocity is added to it.
//
// Threads: main thread only (reads the own-ship state and the radar input
// state).
#pragma once

namespace kovren {

// Adds the own velocity to the target vector `speedKn` / `courseDeg`
// (relative, in place; the result is true). The own velocity is SOG and
// COG, or, while radar `radar` (0 or 1; -1 none) has sent OSD within its
// life, that radar's OSD speed and course (each unless its reference is
// 'N'). Without a living OSD, `useHeading` takes the own heading for the
// course and `useWaterSpeed` the speed through water (while it is fresh).
// The result's course lies in [0, 360). A relative vector that exactly
// cancels the own velocity gives speed 0 and course 0.
void AddOwnVelocityToVector(int radar, bool useWaterSpeed, bool useHeading, float& speedKn,
                            float& courseDeg);

}  // namespace kovren
