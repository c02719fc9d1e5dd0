// What the target, AIS, NAVTEX and route sentences leave for the main
// window and its timers besides the target table, the NAVTEX store and the
// routes: the radar cursor, the radar's heading and display rotation, the
// marks that ask the main window to re-orient or redraw, the own AIS
// station's "heard" mark, the NAVTEX refresh and query countdown, and the
// waypoint numbers of the last received route sentence with the countdown
// that builds the received route from them.
//
// Threads: main thread only (the sentence input and the timers); no locks.
#pragma once

#include <cstdint>

namespace kovren {

// The radar cursor of the radar that feeds the cursor readout (radar cursor
// 1, or radar cursor 2 with `radar_cursor2` on), and the heading and display
// rotation of the radar whose picture the chart orientation follows.
struct RadarCursor_typ {
  int32_t rangeHundredthsNm = 0;  // cursor range, 0.01 NM; 0 while the radar's ARPA button is up
  float bearingDeg = 0;           // cursor bearing, degrees (true when converted from relative)
  int8_t fresh = 0;               // 20 per cursor sentence, counted down by the 1 s tick
  float radarHeadingDeg = 0;      // the radar's heading as its cursor sentence reports it
  char rotation = 0;              // 'C' course up, 'H' head up, 'N' north up; 0 none yet
  float courseUpHeadingDeg = 0;   // conversion heading taken when the rotation became 'C'
};
extern RadarCursor_typ RadarCursorState;

// Set when the radar's heading or display rotation changed; the main window
// re-orients the chart and clears it.
extern bool RadarOrientationChanged;
// The range scale of the radar the chart orientation follows, from the same
// field of its cursor sentence that gives its heading above (the sentence's
// field 11; 1.0 while it is not positive), and the flag set when it
// changed (the scale levels follow it in Auto mode; the reader clears it).
extern float RadarRangeScale;
extern bool RadarRangeChanged;
// Set when the main window follows the radar's orientation and that changed:
// the 100 ms tick redraws the main view and clears it.
extern bool ViewUpdateRequested;

// Set once a VDO of the own AIS station was taken; from then on a silent
// own AIS station is reported lost.
extern bool OwnAisHeard;

// Set when a NAVTEX message or receiver mask arrived; the 1 s tick refreshes
// the NAVTEX window and clears it.
extern bool NavtexChanged;
// Seconds until the NAVTEX receiver is asked for its masks again; the
// receiver's mask report sets it to 3600.
extern int32_t NavtexQueryCountdown;

// The waypoint numbers (1..499; 0 ends the list) of the last received route
// sentence, and the seconds until the received route is built from them
// (0: nothing to build).
inline constexpr int kReceivedRouteNumbers = 10;
extern int32_t ReceivedRouteNumbers[kReceivedRouteNumbers];
extern int32_t ReceivedRouteCountdown;

// Puts everything above back to its start state.
void ResetTargetInputState();

}  // namespace kovren
