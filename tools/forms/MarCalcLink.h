// What the maritime calculator needs of the main window: the main chart's
// projection, the own ship's pixel, the EP symbol, the own ship's position
// source and the dead-reckoning panel, the symbol tool, the query buttons,
// the bearing tool and the DR log controls. The program fills them once the
// main window exists; an empty hook is a main window that is not there,
// and what needs it does nothing.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"

namespace kovren {
namespace vcl {
class TCanvas;
}

struct MarCalcHooks {
  // Main chart view projection.
  std::function<bool(GeoPoint position, POINT* pixel)> geoToScreen;
  std::function<bool(POINT pixel, GeoPoint* position)> screenToGeo;
  // The own ship's pixel in the main chart view (the 100 ms tick's).
  std::function<POINT()> ownShipPixel;
  // Half the main chart's height in nautical miles: the length of a sensor
  // bearing line.
  std::function<double()> halfScreenNm;
  // Stores a point symbol of the user database (TForm1::AddFixPoint, time
  // now).
  std::function<void(GeoPoint position, int symbol, int colour)> addFixPoint;
  // The user-symbol time filter: a shown-after time later than now moves
  // to now when now lies outside from..to.
  std::function<void()> symbolTimeFilter;
  // Dead reckoning from `position`: the own ship put there without a sensor
  // source, the manual-position mode off, the position choice "Dead recon"
  // and the DR panel shown.
  std::function<void(GeoPoint position)> startDeadReckoning;
  // Dead reckoning off: the position choice "Position 1", the DR panel
  // hidden.
  std::function<void()> endDeadReckoning;
  std::function<bool()> drPanelShown;
  // The user-symbol layer buttons down and the data copy options updated.
  std::function<void()> showUserSymbols;
  std::function<void()> requestChartRedraw;
  // Symbol placing on (symbol, colour) or off.
  std::function<void(bool on, int symbol, int colour)> symbolPlacing;
  // The main window's query buttons down or up.
  std::function<void(bool down)> queryButtons;
  // The bearing tool off: its buttons released and enabled, the
  // cross-bearing entry emptied, the cross-bearing, ETA, CPA and hint
  // panels hidden.
  std::function<void()> bearingToolOff;
  // The main window's DR log date controls refreshed (a new entry).
  std::function<void()> drLogWritten;
  // The calculator was shown or hidden.
  std::function<void(bool shown)> calculatorShown;
  // The main window's halo line (style 0 solid, 1 dash, 2 dot, ...) from
  // `from` to `to`.
  std::function<void(vcl::TCanvas* canvas, vcl::TColor colour, int style, POINT from, POINT to, int width)> haloLine;
};
extern MarCalcHooks MarCalcLink;

}  // namespace kovren
