// The bearing list's drawings on the main chart: its lines on each new
// chart picture (the info overlay pass, while the list's window shows) and
// the re-anchor preview at the pointer on every overlay pass while a line
// is picked (layer 15).
//
// Both live in LopLayers.cpp beside the calculator's lines of position.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// The list's lines on the info overlay, while its window shows.
void DrawBearingListLines(vcl::TCanvas* canvas);
// Layer 15: the picked line's preview at the pointer.
std::vector<OverlayLayer> BearingListLayers();

}  // namespace kovren
