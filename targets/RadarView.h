// What the radar overlay needs of the chart view it lies over. The overlay
// sits below the chart views, so the program fills these from its main
// view (MapView); a member left unset answers "not available".
//
// Pixel positions are logical pixels of the view's front scene with the
// origin at the client centre (cx, cy) = ((w + 1) / 2, h / 2) and y growing
// upwards.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/util/SharedTypes.h"

namespace kovren {

struct RadarViewHooks {
  // The client size of the view window; false without a window.
  std::function<bool(int* width, int* height)> clientSize;
  // The front scene has a projection and a viewport.
  std::function<bool()> ready;
  // Position to logical pixel and back through the front scene.
  std::function<bool(const GeoPoint& g, double* x, double* y)> geoToPixel;
  std::function<bool(double x, double y, GeoPoint* g)> pixelToGeo;
  // The view's rotation in radians.
  std::function<double()> rotationRad;
  // The view's own-ship position; false when it has none.
  std::function<bool(GeoPoint* p)> ownShip;
  // The view centre.
  std::function<GeoPoint()> centre;
  // The visible area; false when the view cannot give it.
  std::function<bool(GeoRect* r)> visibleArea;
  // The view's radar mode (MapView::SetRadarOverlay) and a redraw
  // (BeginUpdate, EndUpdate).
  std::function<void(bool on)> setRadarMode;
  std::function<void()> redraw;
  // The colour of an S-52 colour token (index in the token table) in the
  // view's current palette; false when unknown.
  std::function<bool(int token, COLORREF* colour)> tokenColour;
  // The palette number of the main view (0 day, 1/3 dusk, 2/4 night).
  std::function<int()> mainPalette;
  // MapView::DrawRadarOverlay (the view holds its swap lock and calls the
  // manager's BuildEchoImage with its front scene's DC), then the view's
  // frame-ready notification. Called on the overlay's drawing thread.
  std::function<void()> drawRadarOverlay;
  // Runs a task on the main thread later; unset: at once on the caller.
  std::function<void(std::function<void()>)> postToMain;
};

}  // namespace kovren
