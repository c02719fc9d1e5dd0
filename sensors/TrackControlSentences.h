// The track control sentences: the dialogue with the autopilot that steers
// the monitored route (control requests, heading and turn commands, the
// cross-track distance, waypoints and the own position), in the Anschutz
// proprietary set ("$PANZ...") and the standard heading sentences.
//
// | type | sentence (Anschutz NP2025 and NP5500)                          |
// |  1   | $PANZCRQ,c,,,            control request letter c             |
// |  2   | $IIHSC,x,T               heading to steer x ("%05.1f")        |
// |  3   | $IIHTR,x                 ("%.1f")                             |
// |  4   | $PANZPSR,0.0,V,x,A       rate of turn x ("%.1f")              |
// |  5   | $EIHTD,,,,,,,,,,,l,,,,,, off-track limit l of the active leg  |
// |  6   | $PANZEST,A,<id>,,        handshake (id only to an NP5500)     |
// |  7   | $PANZXTD,c,|x|,R/L,N     cross-track distance                 |
// |  8   | $PANZSAR,x,N             ("%.1f")                             |
// |  9   | $PANZSAE,x,,N            ("%09.2f")                           |
// | 10   | $INGGA,,lat,N,lon,E,2,,,,,,,,   own position                  |
// | 11   | $PANZWPT,lat,N,lon,E,L/S,c,L,r,N,S   waypoint trunc(x)        |
//
// Every sentence gets its checksum and CR LF. To an NP5500 (autopilot type
// 2) the sentence goes through the alert manager's NP5500 queue when the
// manager exists; otherwise it is written to the autopilot port (sensor
// entry 29) under the port's lock. Nothing is sent unless that port is
// 1..12 and open. An Emri autopilot (type 1) gets nothing from here: the
// control request only records the letter and asks the operator to press
// the autopilot's own button. A Simrad autopilot (type 3) gets nothing.
//
// Threads: types 4, 6 and 7 are sent by the output thread's round as well as
// from the main thread; they read only the published output roles. Every
// other type reads the route, the own ship or asks the operator, and is sent
// on the main thread only.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace kovren {

void SendTrackControlSentence(int type, char c, float x);

// Set when the alert manager's track-control watchdog stops track control
// (both position sensors lost while the autopilot steers the track); while
// it is set no track-control sentence is sent. Cleared when a position
// sensor is valid again. Any thread.
extern std::atomic<bool> TrackControlStopped;

// The sentence of a type for an Anschutz autopilot, without checksum, or
// empty for a type outside 1..11. `autopilotType` decides the handshake's
// identification. Types 5, 10 and 11 read the route and own ship (main
// thread).
std::string FormatTrackControlSentence(int type, char c, float x, int autopilotType);

// The off-track limit (NM) last sent with type 5.
extern float TrackControlOffTrackLimitNm;

// The main window's part of the Emri control request: move the pointer
// near the chart and show a top-most, task-modal warning. Unset: no box.
struct TrackControlHooks {
  std::function<void(const std::string& text, const std::string& caption)> warn;
};
extern TrackControlHooks TrackControlUi;

}  // namespace kovren
