// Two layers of the overlay pass: the points and areas a streamer system
// reports (layer 28: the Trinav system's rows of distance and bearing
// points from its reference position, the Orca system's 24 numbered areas
// and its extra line, in UINFM, not in the standard display category),
// and the line label under the pointer drawn large (layer 34).
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

// The standard display category is chosen (the streamer marks are left
// out); set by the main window before every pass.
extern bool StandardDisplayCategory;

// Rows of nine Trinav points the sentence input can fill (0..116).
inline constexpr int kStreamerGridRows = 13;
inline constexpr int kStreamerAreas = 24;
inline constexpr int kStreamerExtraLine = 120;

std::vector<OverlayLayer> SensorAndLabelLayers();

}  // namespace kovren
