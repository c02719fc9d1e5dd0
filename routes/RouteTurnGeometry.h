// Turn geometry of a route's waypoints, the sections of long legs and
// waypoint lookups: where each turn begins and ends, the centre of its
// circle, the straight and arc lengths of each leg, and whether a turn can
// be sailed with the planned radius. Route monitoring and route drawing use
// them on the route being worked on (`ActiveRoute`).
//
// These are the shell's route functions; they live beside the route record
// because the shell's library sits below the routes layer.
//
// Units: positions are normalised GeoPoints; courses in degrees 0..360,
// distances in NM (rhumb lines); turn radii in 0.01 NM.
// Threads: main thread only; the route records are not locked.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"
#include "routes/RouteTypes.h"

// Route monitoring's state read and written here: the index of the waypoint
// being approached on route 1 (-1 none), the wheel-over distance of that
// waypoint in metres, and the main window's route warning, set when a turn
// overlaps its legs.
extern int32_t NextWaypointIndex;
extern int32_t WheelOverDistanceMetres;
extern bool RouteWarningFlag;

// Length of a leg section in NM.
inline constexpr double kLegSectionNm = 20.0;

// The rhumb line from A to B: distance (NM) and course (degrees, 0..360).
// Both are 0 when A equals B.
void RhumbBearingDistance(float& distanceNm, float& courseDeg, const GeoPoint& a,
                          const GeoPoint& b);

// Computes turnStart, turnEnd, turnCentre and noTurnArc of waypoint `index`
// (0..499) of ActiveRoute: with t half the supplement of the course change
// and R the radius, the turn starts and ends R / tan t before and after the
// waypoint and its centre lies R / sin t away on the bisector. Waypoint 0
// only gets turnEnd = pos; the record after the last waypoint (index =
// count) gets the own-ship position as turnStart. A waypoint with a delay,
// or whose turn overlaps its legs by more than 10 degrees, has no turn
// (the three points become pos and noTurnArc is set); with track control
// available a radius below tc_radius_min also sets noTurnArc.
void ComputeWaypointTurn(int index);

// `straight` (turnEnd to the next turnStart) and `arcLength` of waypoint
// `index` of ActiveRoute; both 0 at the last waypoint, arcLength 0 at the
// first.
void ComputeLegCourse(int index);

// Sets the route's turnWarning when some waypoint has noTurnArc with no
// delay, clears it otherwise. Null means ActiveRoute.
void CheckRouteTurnFlags(R_typ* route = nullptr);

// The remembered section of the last leg looked at.
struct LegSectionCache {
  bool valid = false;
  GeoPoint legStart, legEnd;
  GeoPoint sectionStart, sectionEnd;
};

// The 20 NM section of the leg A->B nearest to Q (by the sum of Q's
// distances to the section's ends); a leg shorter than 20 NM is one
// section. `cache`, when given, remembers the answer for the next call on
// the same leg.
void NearestLegSection(const GeoPoint& a, const GeoPoint& b, const GeoPoint& q,
                       LegSectionCache* cache, GeoPoint& sectionStart, GeoPoint& sectionEnd);

// The index of the waypoint with `srcPoint` = `number` (and, unless
// `routeNumber` is 0, `srcRoute` = routeNumber), tried first at index
// `number`; -1 when the number is not below the waypoint count or none
// matches. Null means ActiveRoute.
int FindWaypointById(int number, const R_typ* route = nullptr, int32_t routeNumber = 0);

// True when `routeNumber` is the route's own number or, for a joined route,
// the source of one of its waypoints.
bool RouteContainsId(int32_t routeNumber, const R_typ& route);

// True when the waypoints that came from stored route `routeNumber` run
// backwards (the first one's successor has a lower srcPoint).
bool IsWaypointOrderReversed(int32_t routeNumber, const R_typ& route);
