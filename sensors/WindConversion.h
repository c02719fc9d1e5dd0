// Turning a wind reading into both its relative and its true form.
#pragma once

namespace kovren {

// From the wind angle and speed just stored in the own-ship state (m/s),
// the heading and the SOG: with `relative`, the reading is relative to the
// bow and the true wind is computed; otherwise the reading is true and the
// relative wind is computed. Directions in degrees 0..360. Main thread.
void ConvertWind(bool relative);

}  // namespace kovren
