// Layer 41 of the overlay pass: while the selection form waits for a past
// track, a route or a line, the objects of that kind are walked at the
// pointer on the overlay; the object under it is labelled at the pointer
// and, for routes, highlighted (else the route highlighted in the form's
// list is).
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

std::vector<OverlayLayer> UserObjectLayers();

}  // namespace kovren
