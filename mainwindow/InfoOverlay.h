// The info overlay pass on the chart picture (TForm1::DrawInfoOverlay):
// what lies beneath the own ship and the targets of the overlay pass,
// drawn once per new chart picture: the simulator's "S", routes 1 and 2,
// the own past track from the settings block's ring, target trails, the
// anchor watch circle, the north arrow (in the program's own
// presentation), the weather areas' hatching, the latitude scale bar and
// the depth unit label. It also works out the selection windows of the
// user database's objects and tracks, projects the routes' waypoints and
// the tools' origins, sums route 1's length and starts a pending route
// check. While the chart is dragged (quick) the arrow, the scale bar and
// the label are left out. It keeps the own-ship vector end's pixel of the
// last overlay pass (OwnVectorEndPreviousPixel) and, in a replay, turns
// the orientation choosers to the replay's display mode (4).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mainwindow/OverlayPass.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

struct R_typ;

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// The orientation chooser's item a replay is shown in.
inline constexpr int kReplayDisplayMode = 4;

// "No limit" in every slot of a selection window.
inline constexpr uint32_t kNoTimeLimit = 315529201;

// A selection window, seconds since 1970 (kNoTimeLimit: none).
struct SelectionWindow {
  uint32_t from = kNoTimeLimit, to = kNoTimeLimit, after = kNoTimeLimit, start = kNoTimeLimit;
};
// The windows of the last info overlay pass, read by the user database's
// drawing.
extern SelectionWindow ObjectWindow, TrackWindow;

// The track window: fixed dates (seconds since 1970) when `fixed`; else
// from the days setting: 1000 up to 2000 all tracks, 0 today (from the
// local midnight), below 1 a window that starts that part of a day before
// the ship's time, otherwise that many days before now.
SelectionWindow TrackSelectionWindow(bool fixed, uint32_t from, uint32_t to, uint32_t after, double days,
                                     uint32_t now);

// The north arrow at (50, 50), its tip turned by the chart rotation.
// Returns the tip's pixel.
POINT DrawNorthArrow(vcl::TCanvas* canvas, float chartRotation);

// What the target trails follow.
struct TrailSwitches {
  bool arpa1 = false, arpa2 = false, ais = false;  // the target buttons
  int dots = 5;             // trail dots per target
  bool s52 = true;          // S-52 presentation (dots in ARPAT)
  bool trackLine = false;   // setting ais_track_line in the program's own presentation
};
// Trails of the shown targets: the newest `dots` history points as dots.
// Returns the number of dots drawn.
int DrawTargetTrails(vcl::TCanvas* canvas, const TrailSwitches& s);

// The user database's drawing of a layer (routes, tracks, objects by their
// layer code), filled by the user database's window; the pass asks for
// layers 106, 107, 108, 110 and 103 below the routes, 101 (tracks) below
// the own past track and 105 above the tools' lines.
struct UserDatabaseHooks {
  std::function<void(vcl::TCanvas* canvas, int layer)> drawLayer;
  // The object picked in the user database drawn again on top, after the
  // own past track (nothing when none is picked).
  std::function<void(vcl::TCanvas* canvas)> drawPicked;
  // The object list's pass after the routes: while a route is chosen from
  // the list the stored routes are collected into it and the highlighted
  // one previewed; the track and line lines the walk collected go into it.
  std::function<void(vcl::TCanvas* canvas)> objectListPass;
  // A stored route shown as route 1 or 2 (ActiveRoute points at it for the
  // call): its waypoint numbers and critical points over its legs.
  std::function<void(vcl::TCanvas* canvas, ::R_typ& route)> drawRoute;
  // After the routes: while a route is being chosen, the stored routes
  // (collecting the selection form's list, loading the chosen one).
  std::function<void(vcl::TCanvas* canvas)> routeChoice;
};
extern UserDatabaseHooks UserDatabaseLink;

// Route 1's length (NM): the sum of its legs, taken by every pass.
extern float Route1LengthNm;

// The sum of the leg lengths of waypoints 0..count-2 of `route` (NM).
float RouteLengthNm(const ::R_typ& route);

// --- the anchor watch circle ------------------------------------------------------

// What the docking window tells the anchor watch circle (each optional):
// the watch range in nautical miles, whether the anchor drags (alarm) and
// whether the circle is suppressed.
struct AnchorWatchHooks {
  std::function<double()> rangeNm;
  std::function<bool()> alarm;
  std::function<bool()> suppressed;
};
extern AnchorWatchHooks AnchorWatchLink;

// The circle's inputs: the anchor-up flag and mode of [AnchorGuard], the
// anchor position, the range and the alarm.
struct AnchorWatchCircle {
  bool up = false;
  int mode = 0;
  bool suppressed = false;
  GeoPoint anchor;
  double rangeNm = 0;
  bool alarm = false;
};
// The watch range of the stored range slider (steps of 10 m): NM.
double AnchorRangeNm(int sliderPosition);
// The anchor watch circle (UINFB, DNGHL while the anchor drags) with the
// anchor symbol at its centre, sized by `pixelsPerMetre` of screen; the
// radius drawn, -1 when nothing was drawn (anchor up, watch off, display
// suppressed, no projection).
int DrawAnchorWatch(vcl::TCanvas* canvas, const AnchorWatchCircle& a, int pixelsPerMetre);

// --- the weather areas -----------------------------------------------------------

// The two weather areas of the main window are the weather panel's frames
// (WeatherDownloadFrames.h): area 0, the chosen model's coverage, hatches
// its outside; area 1, the download or listed forecast's area, its inside.
// The hatching of weather area `area` (0 or 1) with its corners on screen
// at p (north-west) and q; p.x > q.x is an area across the chart's
// east-west edge. Returns the rectangles hatched (none when p equals q).
int DrawWeatherAreaHatching(vcl::TCanvas* canvas, int area, POINT p, POINT q, const RECT& chart);
// The hatching is drawn at 1:500,000 and smaller scales only.
inline constexpr int32_t kWeatherHatchMinScale = 500000;

// --- the latitude scale bar -----------------------------------------------------

// The bar's segment (1/18000 degree: 300 = 1 NM) and colour token by the
// scale level index.
struct ScaleBarStep {
  int32_t units;
  int colour;
};
ScaleBarStep ScaleBarStepForLevel(int scaleLevel);
// What the bar is drawn from: the chart area, the scale level, the chart
// rotation and the visible extent in degrees (west, south, east, north).
struct ScaleBarInput {
  RECT chart{};
  int scaleLevel = 0;
  float rotation = 0;
  double west = 0, south = 0, east = 0, north = 0;
};
// The program's latitude scale bar at the chart's left edge: alternating
// segments of the level's length in its colour and clWindow, between two
// SNDG1 border lines with a foot line. Returns the segments drawn (0 for
// an extent of no or 180 degrees or more of latitude).
int DrawLatitudeScaleBar(vcl::TCanvas* canvas, const ScaleBarInput& in);

// --- the look-ahead zone on the chart ----------------------------------------------

// Layer 35 of the overlay pass: the anti-grounding look-ahead zone outlined
// dotted while the check found something in it (DNGHL with dangers, else
// SYTRK).
std::vector<OverlayLayer> LookAheadZoneLayers();

// --- the depth unit label ---------------------------------------------------------

// "meter" in SNDG2 on clBtnFace at the chart's bottom right corner: `right`
// is the data panel's left edge, `bottom` the chart panel's height. Returns
// the label's left edge.
int DrawDepthUnitLabel(vcl::TCanvas* canvas, int right, int bottom);

}  // namespace kovren
