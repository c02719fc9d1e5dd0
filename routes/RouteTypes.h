// The program's route record and the two global routes.
//
// `R_typ` is a fixed record: 551 waypoint slots followed by the header.
// Slots 0..499 hold the route's waypoints in order (at most 500), slot 500
// is never a waypoint, slots 501..550 hold the critical points CP1..CP50.
// The record is copied and swapped as a whole.
//
// The routes are read and written on the main thread only; no locking.
#pragma once

#include <cstdint>
#include <string>

#include "platform/util/SharedTypes.h"

// One waypoint or critical point. The leg fields of slot i describe the leg
// from waypoint i to waypoint i + 1; the turn fields the turn at waypoint i.
struct WP_typ {
  GeoPoint pos;                     // position: longitude, latitude (normalised)
  int32_t screenX = 0, screenY = 0;  // main-view pixel at the last overlay pass
  GeoPoint turnStart;               // wheel-over point on the incoming leg
  GeoPoint turnEnd;                 // end of the turn arc on the outgoing leg
  GeoPoint turnCentre;              // centre of the turn arc
  float rlDistance = 0;             // rhumb-line distance to the next waypoint, NM
  float course = 0;                 // rhumb-line course to the next waypoint, degrees
  float arcLength = 0;              // turn arc length at this waypoint, NM
  float straight = 0;               // turnEnd to the next turnStart, NM
  int32_t secondsToGo = 0;          // from the reference time to the arrival here
  int32_t chartScale = 0;           // scale to set when this becomes the next waypoint; 0 none
  uint16_t speed = 0;               // leg speed, 0.1 kn; 0 = the route's stdSpeed
  uint16_t lane = 0;                // leg cross-track limit, 0.01 NM; 0 = stdLane
  uint16_t turn = 0;                // turn radius, 0.01 NM; 0 = stdTurn
  int16_t delay = 0;                // stay at this waypoint, minutes
  uint16_t cpKind = 0;              // critical point alert: 0 none, 1 by time, 2 by distance
  uint16_t cpValue = 0;             // minutes (kind 1) or NM (kind 2)
  uint8_t legKind = 0;              // 0 rhumb line, 1 great circle, 2+ not a waypoint of its own
  uint8_t dangerFlags = 0;          // route check and editor mark bits; RTZ import sets 1
  uint8_t forward = 0;              // loaded in the stored route's order
  uint8_t cpAlerted = 0;            // the critical-point alert has been raised
  uint8_t noTurnArc = 0;            // no turn arc at this waypoint
  uint8_t ixLinked = 0;             // an index-line object is attached here
  int32_t rateOfTurn10 = 0;         // rate of turn, 0.1 degree per minute
  int32_t srcRoute = 0;             // stored route this waypoint came from
  uint16_t srcPoint = 0;            // its number within that route
  std::string notes;                // name and notes (program text)
};

inline constexpr int kRouteSlots = 551;
// Waypoint slots a route may use (0..499).
inline constexpr int kMaxRouteWaypoints = 500;
inline constexpr int kRouteNameSize = 40;

struct R_typ {
  WP_typ wp[kRouteSlots];
  int32_t number = 0;            // user-database id; 0 no route; 65535 temporary route
  char name[kRouteNameSize] = {};     // zero-terminated
  char nameExt[kRouteNameSize] = {};  // zero-terminated second name
  uint8_t visible = 0;
  uint8_t changed = 0;
  uint8_t joined = 0;
  uint8_t turnWarning = 0;
  int32_t count = 0;             // waypoints in slots 0..499
  int32_t state = 0;             // 0 none, 1 complete (monitored as route 1), 2 drawn, 3 edited
  int32_t checkCountdown = 0;
  uint8_t checkPending = 0;      // a danger check starts with the next chart picture
  int16_t stdSpeed = 0;          // default leg speed, 0.1 kn
  int16_t stdLane = 0;           // default cross-track limit, 0.01 NM
  int16_t stdTurn = 0;           // default turn radius, 0.01 NM
  int16_t cpCount = 0;           // critical points in slots 501..
  int16_t startWord = 0;
  double hdrTime = 0;
  int32_t hdrInt = 0;
  float storedLength = 0;        // NM: the stored route's length when it was loaded
  std::string from;              // route information texts
  std::string to;
  std::string owner;
  std::string tags;
};

// Route 1 (monitored) and route 2, and the one of them that is shown and
// edited.
extern R_typ PrimaryRoute;
extern R_typ SecondaryRoute;
extern R_typ* ActiveRoute;

// 1 while ActiveRoute is in its stored order; 0 when it was loaded
// reversed: the stored point number of waypoint index w is then count - w.
extern uint8_t RouteDirectionForward;

// The stored point number of waypoint `index` of `r` as RouteDirectionForward
// has it.
inline int StoredPointNumber(const R_typ& r, int index) {
  return RouteDirectionForward ? index + 1 : r.count - index;
}
