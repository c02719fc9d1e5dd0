// The NAVTEX messages' positions on the chart: an "MSI" mark with the
// message code at each position of a shown message (the info overlay pass
// draws them, TForm1::DrawNavtexMessages), and the pick of a mark by a
// chart click.
//
// A message's position is shown when it has one and the NAVTEX window
// lists it or the operator keeps it. Kept messages are drawn highlighted
// (UINFB), read ones faded (grey) below the others, new ones in SNDG2; the
// message open in the NAVTEX window is drawn last, highlighted on a white
// box. The marks show while the NAVTEX messages are kept (`show_navtex`),
// the NAVTEX button is down and either the zoom level is below 18 or the
// NAVTEX window is hidden.
//
// Threads: main thread only.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace kovren {

struct navtexmsgtyp;

// The message's display flags.
bool NavtexHasPosition(const navtexmsgtyp& m);
bool NavtexShowsPosition(const navtexmsgtyp& m);
bool NavtexHighlighted(const navtexmsgtyp& m);
bool NavtexFaded(const navtexmsgtyp& m);

// The marks are shown at all (the three conditions above).
bool NavtexMarksShown(bool showNavtex, bool buttonDown, int scaleLevel, bool windowVisible);
inline constexpr int kNavtexMarksMaxLevel = 18;

// The slot (0..299) of a shown message with a mark within 10 pixels of
// `pixel` on its last drawing, -1 when none. The search begins after
// `*lastPicked` and sets it to the slot found, so that clicks on marks
// lying on each other go through them in turn; faded marks are found only
// when no other lies there.
int NavtexMarkAt(POINT pixel, int* lastPicked);
inline constexpr int kNavtexPickRadius = 10;

}  // namespace kovren
