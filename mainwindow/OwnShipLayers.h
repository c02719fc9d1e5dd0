// The own-ship layers of the overlay pass: the anchor watch circle while
// the anchor is moved (layer 2), the vector end point (5), the AIS
// activation ring (30), the secondary antenna position (36), the own-ship
// symbol, as the hull outline to scale (with the radar antenna's cross) or
// as the two-circle sign (37), the heading line, beam line and course
// vector (38), the chart object inspector's brackets (39) and the radar
// cursor's reference point (40). They draw on the composition bitmap at
// the own ship's pixel, shift every point by DragOffset and widen the
// redraw rectangle by what they touched.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <functional>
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

// What the own-ship marks need of the main window's controls and windows,
// filled before every pass (TForm1::FillOwnShipMarkSwitches).
struct OwnShipMarkSwitches {
  // Layer 2: the anchor taken up by the docking window's Move button
  // follows the pointer; the watch circle's range and alarm.
  bool anchorHeld = false;
  double anchorRangeNm = 0;
  bool anchorAlarm = false;
  // Layer 30: the AIS button is down.
  bool aisShown = false;
  // Layer 37: the radar panel shows (the antenna cross on the outline) and
  // which antenna (radar 2 with the ARPA 2 button down); the anchor watch
  // checked while the anchor is not being moved.
  bool radarPanelShown = false;
  bool radar2 = false;
  std::function<void()> updateAnchorWatch;
  // Layer 39: the chart object inspector shows with a pick position.
  bool inspectorShown = false;
  GeoPoint inspectorPosition;
};
extern OwnShipMarkSwitches OwnShipMarks;

// The reference point the radar's cursor reports (layer 40): bearing and
// range (0.01 NM) from radar antenna 1. False when no range is reported or
// the point lies within 15 pixels of the own ship.
bool ReferencePointPixel(POINT* p);

// The layers in their pass order: 2, 5, 30, 36, 37, 38, 39, 40.
std::vector<OverlayLayer> OwnShipOverlayLayers();

}  // namespace kovren
