// The route generator's marks on the chart (part of the info overlay
// pass): the outline of the passage chosen in the dialog, hatched; while
// the dialog shows, every restriction as a line and every preview leg as a
// line through its points (generated legs solid, straight fallbacks
// dashed).
//
// Threads: main thread only.
#pragma once

namespace kovren {

class MapView;
namespace vcl {
class TCanvas;
}

// The number of lines drawn (outline, restrictions and legs).
int DrawRouteGeneratorOverlay(vcl::TCanvas* canvas, MapView* view, bool dialogShown);

}  // namespace kovren
