// The info overlay pass on the chart picture (TForm1::DrawInfoOverlay):
// what lies beneath the own ship and the targets of the overlay pass,
// drawn once per new chart picture: routes 1 and 2, the own past track
// from the settings block's ring, target trails and the north arrow (in
// the program's own presentation). It also works out the selection windows
// of the user database's objects and tracks.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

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
// from the days setting: 1000 up to 2000 all tracks, below 1 a window that
// starts that part of a day before the ship's time, otherwise that many
// days before now.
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
  int displayCategory = 0;
};
// Trails of the shown targets: the newest `dots` history points as dots.
// Returns the number of dots drawn.
int DrawTargetTrails(vcl::TCanvas* canvas, const TrailSwitches& s);

}  // namespace kovren
