// The own-ship layers of the overlay pass: the vector end point (layer 5),
// the secondary antenna position (36), the own-ship symbol, as the hull
// outline to scale or as the two-circle sign (37), and the heading line,
// beam line and course vector (38). They draw on the composition bitmap at
// the own ship's pixel, shift every point by DragOffset and widen the
// redraw rectangle by what they touched.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

// End of the own-ship vector and its pixel point (shifted), written by
// layer 5.
extern GeoPoint OwnVectorEnd;
extern POINT OwnVectorEndPixel;
// The vector end's pixel as the last pass before the present chart picture
// left it: the info overlay pass copies it when it makes the picture.
extern POINT OwnVectorEndPreviousPixel;
// Bow position and its unshifted pixel point, the hull outline's six
// pixel points (the sixth repeats the first), the heading line end and the
// two beam line ends, as the last pass drew them.
extern GeoPoint BowPosition;
extern POINT BowPixel;
extern POINT HullPixels[6];
extern POINT HeadingLineEnd;
extern POINT BeamEnds[2];

// A screen size of f millimetres, at least `atLeast` pixels.
int ScreenMm(double f, int atLeast);

// Which own-ship sign layer 37 draws.
enum class OwnShipSign { None, Outline, Circles, BowOnly };
OwnShipSign ChooseOwnShipSign();
// The half length of the beam line: the ship's length on screen plus 5,
// at least 30 pixels.
int BeamHalfLength();

// The layers in their pass order: 5, 36, 37, 38.
std::vector<OverlayLayer> OwnShipOverlayLayers();

}  // namespace kovren
