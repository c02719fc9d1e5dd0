// A stored past track turned into a new route: the track's points are
// reduced to the fewest points that keep every dropped point within the
// conversion tolerance of the reduced line (a farthest-point split in the
// manner of Douglas and Peucker), with a refinement that shifts each kept
// point by up to about the tolerance when that lets the halves beside it
// need no further points. The result is stored as a route object of at
// most 500 waypoints.
//
// Working plane: database units (1/600000 degree); x = longitude / cos phi0
// and y = latitude, where phi0 is the track's first latitude in whole
// degrees, kept within +-89 degrees so that a track at the pole still has a
// finite plane. The tolerance in the plane is hundredths of a NM x 100
// (one minute of latitude is one NM and 10000 units).
//
// Threads: main thread only (the user database and the shared buffers).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "routes/UserDatabase.h"

namespace kovren {

// The waypoints a converted route keeps at most.
inline constexpr int kTrackRouteMaxPoints = 500;
// The split depth at which the reduction stops dividing further; the
// points kept so far are the result.
inline constexpr int kReduceDepthLimit = 32000;
// The refinement's tries after a first step that does not fit.
inline constexpr int kRefineTries = 10;

struct PlanePoint {
  double x = 0, y = 0;
};

// One point of a reduced line: the input point it comes from and where it
// lies now (a refined point may have been moved off the input point).
struct ReducedPoint {
  int index = 0;
  PlanePoint at;
  bool moved = false;
};

// Reduces `points` with tolerance `tolerance` (plane units, 0 or more).
// An open line (first and last point differ) keeps its first and last
// point. A closed line (first point equals last; also a single point or
// only equal points) starts at its lowest point (smallest y, the first of
// equal ones), goes round and ends there again. Empty input gives an empty
// result. The split runs on an explicit stack; at kReduceDepthLimit levels
// it stops splitting.
std::vector<ReducedPoint> ReducePolyline(std::span<const PlanePoint> points, double tolerance);

// Distance from p to the segment s-e in the plane (to s when s equals e).
double PointSegmentDistance(PlanePoint p, PlanePoint s, PlanePoint e);

// What a conversion did.
struct TrackToRouteResult {
  uint32_t routeId = 0;   // the new route; 0 when nothing was stored
  int trackPoints = 0;    // track points read
  int reducedPoints = 0;  // points of the reduced line (a closed line counts its end again)
  int storedPoints = 0;   // waypoints stored: at most kTrackRouteMaxPoints
  bool truncated() const { return reducedPoints > storedPoints && routeId != 0; }
};

// Converts the stored track `track` (its id, count and lat1) with the
// tolerance in hundredths of a NM (below 0 taken as 0): a new route id of
// range 2, its Id record (type 2, first point, the present time, kind 2,
// no name; lon1 moved east past a duplicate position) and its waypoints
// numbered 1.. with the present time. A track without points stores
// nothing (routeId 0, logged). Points that keep their recorded position
// are stored exactly; moved ones are truncated toward zero.
TrackToRouteResult ConvertTrackToRoute(const IdRecord& track, int toleranceHundredthsNm);

// The chart click's conversion of the picked track (SelectedObject) with
// the past-track dialog's tolerance (the settings block): the new route
// becomes ActiveRoute's route id, and when the reduced line had more than
// 500 points the operator is told that the route keeps the first 500.
TrackToRouteResult SimplifyPolyline();

}  // namespace kovren
