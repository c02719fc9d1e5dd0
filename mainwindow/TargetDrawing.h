// Targets on the main chart: the target pass of the overlay pass (layer
// 31: CPA and TCPA of every used slot, which targets are drawn and with
// which emphasis, and the target-capacity alerts 548 and 549) and the
// drawing of one target (past positions, vector, symbol with the
// true-scale hull of an activated AIS vessel, status marks, CPA points and
// label), with the symbols of aids to navigation, SAR vessels and SAR
// aircraft.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

struct Arpa_typ;

namespace vcl {
class TCanvas;
}  // namespace vcl

// Where the camera looks, as the main window keeps it: the target it
// follows, the point it aims at and the two texts sent to the camera head.
// The target drawing moves the aim with the followed target; the chart
// mouse handling and the light hover fill the rest.
struct CameraAim {
  int targetIndex = -1;      // slot of the followed target (-1 none)
  int secondIndex = -1;      // a second index kept with it (-1 none)
  bool held = false;         // following held: the aim stays where it is
  GeoPoint geo{};            // aim point
  POINT pixel{};             // its main-view pixel, without drag offset
  std::string caption;       // first text: what the camera looks at
  std::string secondText;    // second text: an AIS vessel's destination
  bool controlPresent = false;  // a camera is linked: the texts are kept
};

// The camera caption of target `t`: its name when it has one; else
// "MMSI %09d" (kinds 4 and up), "TARGET ID %d" (kinds 1 to 3), and for a
// radar target "%.8s ARPA %02d" with the radar's name and the number
// within its range (1000-1999 and 2000-2999 the first radar, 3000-3999
// and from 4000 the second; below 1000 no name and the number itself).
std::string CameraCaption(const Arpa_typ& t, const std::string& radar1Name, const std::string& radar2Name);

// Moves `aim` with target `index` (drawn from `t`) when it is the followed
// target and following is not held; with a camera linked, the caption and
// the second text follow too (the destination of an AIS vessel, else
// empty).
void FollowTargetWithCamera(CameraAim& aim, int index, const Arpa_typ& t, const std::string& radar1Name,
                            const std::string& radar2Name);

// What the target drawing reads of the main window and the target window,
// filled by the window before each pass.
struct TargetDrawSwitches {
  bool arpa1 = false, arpa2 = false, ais = false;  // the target buttons
  bool blinkPhase = false;
  bool targetWindowVisible = false;
  int selected = -1;            // the target window's selected target
  int associated = -1;          // the associated target it shows
  bool cpaChecked = false;      // its CPA check box
  int palette = 0;              // 0 day, 1 dusk, 2 night
  CameraAim* camera = nullptr;  // the main window's camera aim (none: no camera follow)
  std::string radar1Name, radar2Name;  // the radar inputs' descriptions
};
extern TargetDrawSwitches TargetDraw;

// Used target slots at the previous target pass.
extern int TargetCount;

// The symbol table's six points of an AIS target around p, heading h
// (degrees, the chart rotation already taken off), for the radii of a
// dangerous, expanded or normal target: tip, starboard corner, port
// corner, tip, heading line end, turn mark end.
std::vector<POINT> AisSymbolPoints(POINT p, double headingDeg, bool dangerous, bool expanded, int rotCode);

// The true-scale hull of target `t` as six pixels (the bow repeated at the
// end) plus the drag offset (dx, dy), from its AIS dimensions turned to
// heading `headingDeg` (degrees true); empty when its beam is under 3 mm on
// the screen.
std::vector<POINT> TargetHullOutline(const Arpa_typ& t, double headingDeg, int dx, int dy);

// Draws target `index`; `dangerous` draws it emphasised even when the
// display filter hides it. (dx, dy): the drag offset.
void DrawTarget(vcl::TCanvas* canvas, vcl::TBitmap* bitmap, int index, bool dangerous, int dx, int dy);

// The aid-to-navigation symbol at (x, y): a diamond with its status text
// ("Missing", "Off Posn", "Unlit", "Racon err") and, when highlighted, the
// topmark of its type. Returns the status text drawn ("" none).
const char* DrawAtonSymbol(vcl::TCanvas* canvas, int x, int y, bool highlighted, uint8_t bits, int type);

// Layer 31.
void RunTargetPass(OverlayPassContext& ctx);
std::vector<OverlayLayer> TargetLayers();

}  // namespace kovren
