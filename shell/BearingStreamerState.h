// Own-ship values of the optional bearing and streamer devices: the
// external bearing (from a direction finder, an optical bearing device or
// a BRG sentence) and the positions of towed seismic streamers as the
// streamer systems report them, kept for the chart painting.
//
// Streamer points:
//
// | points  | source                                | first          | second        |
// | 0..116  | Trinav coordinate rows 1..13, 9 a row | distance, NM   | bearing, deg  |
// | 0..119  | Orca coordinate rows 1..24, 5 a row   | longitude, deg | latitude, deg |
// | 119     | Trinav tail buoy                      | longitude      | latitude      |
// | 120..123| Orca start/end points                 | longitude      | latitude      |
//
// Beside them the Trinav reference position and heading the distance and
// bearing rows are measured from. When the supervision of either system
// runs out the points are cleared.
//
// Threads: main thread only (sentence input and the 1 s tick).
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"

namespace kovren {

// The external bearing: degrees true, its whole degrees, and its freshness
// (10 per sentence, counted down by the 1 s tick; -1 marks a bearing the
// device reported invalid).
struct ExternalBearing_typ {
  float bearing = 0;
  int16_t whole = 0;
  int8_t valid = 0;
};
extern ExternalBearing_typ ExternalBearing;

inline constexpr int kStreamerPointCount = 124;
inline constexpr int kStreamerTailBuoyPoint = 119;

struct StreamerPoint_typ {
  double first = 0;
  double second = 0;
  friend bool operator==(const StreamerPoint_typ&, const StreamerPoint_typ&) = default;
};

struct Streamers_typ {
  StreamerPoint_typ points[kStreamerPointCount];
  GeoPoint reference;             // normalised, longitude first
  double referenceHeading = 0;    // degrees
};
extern Streamers_typ Streamers;

// Every point back to (0, 0); the reference is kept.
void ClearStreamerPoints();

}  // namespace kovren
