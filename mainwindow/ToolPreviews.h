// Previews of the drawing tools in the overlay pass: the typed bearing a
// line is held to (layer 16), the user line being edited (21), the user
// object or area being drawn (22), the symbol being placed (23) and the
// name-base marker (25). The line tool's mode, kind, colour and point count
// are those of RouteEdit; the tool points and the typed number those of
// BearingTools.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

struct ToolPreview_typ {
  bool lineBarVisible = false;  // the user line tool bar is shown
  bool lineToolActive = false;  // a user line tool (draw, edit, delete) is active
  bool areaPickMode = false;    // a rectangular area is being picked
  std::vector<POINT> editPoints;  // screen points of the user line being edited
  uint8_t symbolCode = 0, symbolColour = 1;
  uint32_t symbolPlacing = 0;   // non-zero while a symbol is selected for placing
  // The name-base link's marker: visible in its blink phase, at this pixel.
  const bool* nameBaseVisible = nullptr;
  const POINT* nameBasePixel = nullptr;
};
extern ToolPreview_typ ToolPreview;

// Layer 16's bearing from the cross panel's text: its first three
// characters as a whole number (nothing numeric gives 0); above 360 the
// text is cleared and the answer is 0. The line then runs on the reverse
// of that bearing (180 gives 360).
int TypedLineBearing(std::string* text);

// Layers 16, 21, 22, 23 and 25 in their pass order.
std::vector<OverlayLayer> ToolPreviewLayers();

}  // namespace kovren
