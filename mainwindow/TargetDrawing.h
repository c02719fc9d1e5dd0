// Targets on the main chart: the target pass of the overlay pass (layer
// 31: CPA and TCPA of every used slot, which targets are drawn and with
// which emphasis, and the target-capacity alerts 548 and 549) and the
// drawing of one target (past positions, vector, symbol, status marks,
// CPA points and label), with the symbols of aids to navigation, SAR
// vessels and SAR aircraft.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <cstdint>
#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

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
};
extern TargetDrawSwitches TargetDraw;

// Used target slots at the previous target pass.
extern int TargetCount;

// The symbol table's six points of an AIS target around p, heading h
// (degrees, the chart rotation already taken off), for the radii of a
// dangerous, expanded or normal target: tip, starboard corner, port
// corner, tip, heading line end, turn mark end.
std::vector<POINT> AisSymbolPoints(POINT p, double headingDeg, bool dangerous, bool expanded, int rotCode);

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
