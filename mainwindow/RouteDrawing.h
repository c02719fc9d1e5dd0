// Drawing of route legs on the main chart: the leg line walked in sections
// (so that a long leg follows the rhumb line on a small-scale chart), the
// turn arc at the leg's first waypoint with its turn start and end marks,
// the course and speed label and the direction arrow, the wheel-over line
// with its "WO nnnn" label and the cross-track lanes on both sides. A
// great-circle leg is drawn as a polyline along the great circle.
//
// Route 1 is drawn in PLRTE dashed, route 2 (and any other) in APLRT
// dotted; lanes in ARPAT, DNGHL for a leg the route check found a danger
// on. Colours come from the overlay palette (OverlayColour).
//
// The legs are drawn on the chart picture when it is made (the user
// database's route objects call the same functions) and read the main
// view's values from ChartDisplay.
//
// Threads: main thread only; the route records are not locked.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"
#include "routes/RouteTypes.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// What the route drawing reads of the main window and its dialogs, filled
// by the window before the routes are drawn.
struct RouteDrawSwitches {
  bool lanes = true;              // the waypoint window's lane switch
  bool weatherWindowShown = false;   // the weather window is visible
  bool weatherRoutingShown = false;  // the weather routing window is visible
  bool routeCheckDisplay = false; // legs outside the view are skipped by their turn polygon
  bool checkDialogShowsRoute = false;  // the anti-grounding alert window shows the route drawn
  bool trackControl = false;      // track control enabled (course labels)
  bool infoLane = false;          // setting info_lane (course labels)
  int currentLeg = -1;            // leg of route 1 monitoring runs on (-1 none)
  int approachedWaypoint = -1;    // waypoint route monitoring heads for (-1 none)
  bool wheelOver = false;         // route 1 monitored with the wheel-over display
  int wheelOverSetting = -1;      // 0.01 NM, negative none
  int wheelOverTime = -1;         // printed as "WO %04d"; negative none
};
extern RouteDrawSwitches RouteDrawState;

// The route the leg functions draw (PrimaryRoute, SecondaryRoute or a
// route of the user database) and whether it is route 1. Drawing a route
// that is being drawn (state 2) writes into it: the leg after the waypoint
// monitoring heads for takes the course of the leg into that waypoint.
extern R_typ* RouteBeingDrawn;
extern bool RouteBeingDrawnIsPrimary;

// The section length and the length limit of the first section for the
// scale level: 400 NM at level 20 (limit a third of the view's width), 20
// NM below 14, else 200 NM (limit 1.5 sections on screen).
struct LegSectionRule {
  double stepNm = 0;
  int firstLimit = 0;
};
LegSectionRule LegSections(int scaleLevel, float pixelsPerMile, int viewWidth);

// What one leg drawing did, for its callers and tests.
struct LegDrawResult {
  bool drawn = false;   // anything drawn
  bool cut = false;     // a section was too long on screen and left out
  int sections = 0;     // sections of the leg line walked
  bool turnArc = false;
  bool courseLabel = false;  // the course and speed label
  bool arrow = false;        // the direction arrow
  bool lanes = false;
  bool wheelOverLine = false;
};

// Draws leg `leg` (waypoint leg to leg + 1) of RouteBeingDrawn; (dx, dy) is
// added to every screen point. Waypoint screen positions must be current.
LegDrawResult DrawRoute(vcl::TCanvas* canvas, int leg, bool withLanes, int dx, int dy);

// Draws leg `leg` along the great circle in pieces of at most 300 NM;
// false (nothing drawn) when the great circle gives only its two ends, so
// that the caller draws the leg with DrawRoute.
bool DrawGreatCircleLegs(vcl::TCanvas* canvas, int leg, int dx, int dy, int penWidth);

// The great-circle point nearest the own ship of the last great-circle
// leg drawn (read by route monitoring) and the topmost route pixel.
extern GeoPoint NearestGreatCirclePoint;
extern int HighestRoutePixel;

// The waypoints of `route` (at most 500) into their screen fields; a
// waypoint that does not project keeps its last point.
void ProjectRouteWaypoints(R_typ& route);
// Projects the waypoints of `route` into their screen fields and draws all
// its legs (a great-circle leg along the great circle, else as a rhumb
// line) with lanes. Nothing for a route without a number or with fewer than
// two waypoints.
void DrawRouteLegs(vcl::TCanvas* canvas, R_typ& route, bool primary, int dx, int dy);

// Fills RouteDrawState from the main window's dialogs, the settings and
// route monitoring, then draws route 1 and route 2 (the chart picture's
// route step).
void DrawRoutesOnChart(vcl::TCanvas* canvas);

}  // namespace kovren
