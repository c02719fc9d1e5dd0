// The overlay pass's layer of the manual update window's points: while
// the window's Metrics page is shown, the positions being edited, joined
// as a line or closed as an area by the edited geometry's kind, with the
// grabbed point marked.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

std::vector<OverlayLayer> ManualUpdateLayers();

}  // namespace kovren
