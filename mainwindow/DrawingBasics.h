// Small helpers the main window's drawing and control files share: the
// overlay colour of a presentation token, pixel truncation, the own ship's
// position, the main view's projection with the drag offset, whether a
// control is shown. One definition here instead of a copy per file.
//
// Threads: main thread only (they read the main window's globals).
#pragma once

#include <numbers>

#include "mainwindow/OverlayPass.h"
#include "platform/vcl/TControl.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"

namespace kovren {

inline constexpr double kPi = std::numbers::pi;

// Pixel coordinates are cut toward zero, as the drawing code expects.
inline int Trunc(double v) { return static_cast<int>(v); }
inline double Rad(double deg) { return deg * kPi / 180.0; }

// The current palette's colour of an overlay token.
inline vcl::TColor Token(zeza::s52::Colour c) { return static_cast<vcl::TColor>(OverlayColour(c)); }
inline vcl::TColor Token(int c) { return static_cast<vcl::TColor>(OverlayColour(c)); }
// The bearing colour: lines of position, the bearing list's lines, the
// search grids and the information labels are drawn in it.
inline vcl::TColor BearingColour() { return Token(zeza::s52::Colour::NINFO); }

inline bool Shown(const vcl::TControl* c) { return c && c->Visible; }

inline GeoPoint OwnPosition() { return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}; }

// The main view's pixel of a position; false while the view has no
// projection yet.
inline bool ToScreen(GeoPoint g, POINT* p) { return ChartDisplay.toScreen && ChartDisplay.toScreen(g, p); }
// A pixel moved by the chart's current drag offset.
inline POINT Shift(POINT p) { return POINT{p.x + DragOffset.x, p.y + DragOffset.y}; }

}  // namespace kovren
