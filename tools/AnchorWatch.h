// The anchor watch: whether any point of the ship's outline has moved
// farther from the anchor position than the circle range (the anchor
// drags), the drift of the ship's anchor point, and the plot of that point
// around the anchor position (94 pixels for the circle range, off the plot
// from 113 pixels).
//
// Threads: main thread only.
#pragma once

#include "platform/util/SharedTypes.h"
#include "shell/SensorOffsets.h"

namespace kovren {

inline constexpr int kAnchorPlotCentre = 115;
inline constexpr double kAnchorPlotRangePx = 94;
inline constexpr double kAnchorPlotEdgePx = 113;
inline constexpr int kAnchorAlert = 551;
inline constexpr int kAnchorAlertInstance = 1551;

// The ship as the check sees it.
struct AnchorShip {
  GeoPoint reference;   // the ship's reference position
  double headingDeg = 0;  // the heading in use
  const HullPoint_typ* hull = nullptr;  // five points of the outline
  GeoPoint anchorPoint;  // where the anchor sits on the hull
};

// The largest distance (NM) of the five hull points from `anchor`.
double FarthestHullPointNm(const AnchorShip& ship, GeoPoint anchor);

// The ship's anchor point: `offset` from the reference position turned
// with the heading.
GeoPoint ShipAnchorPoint(GeoPoint reference, double headingDeg, const PolarOffset_typ& offset);

// The circle range of a slider position: floor(position + 0.05) steps of
// 10 m (the step and the range in metres).
int AnchorRangeStep(double sliderPosition);

enum class AnchorAlertChange { kNone, kRaise, kClear };
enum class AnchorPlotChange { kNone, kBlackOut, kMove };

// The watch's state (the window keeps it) and one check's outcome.
struct AnchorWatchState {
  double rangeNm = 10.0;  // until the slider first reports
  bool dragging = false;
  int markerX = -115, markerY = 0;
  bool offPlot = false;
};

struct AnchorCheck {
  double farthestNm = 0;
  double driftNm = 0, driftBearingRad = 0;
  AnchorAlertChange alert = AnchorAlertChange::kNone;
  AnchorPlotChange plot = AnchorPlotChange::kNone;
  int oldX = 0, oldY = 0;  // the marker to erase or black out
  int newX = 0, newY = 0;  // the marker to paint (kMove)
};

// One check: the dragging flag follows the farthest hull point against the
// range (the alert changes once each way); the marker follows the anchor
// point's drift. Nothing while the range is 0.
AnchorCheck CheckAnchorWatch(AnchorWatchState& s, const AnchorShip& ship, GeoPoint anchor);

}  // namespace kovren
