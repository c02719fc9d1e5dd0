// What the maritime calculator's Calculations page and its window frame
// need of the main window beyond MarCalcLink: the chart centre and
// panning to a position, the main window's size and panels for placing
// the window, and the key-panel selection that keys go to while it waits.
// The program fills them; an empty hook does nothing.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

struct MarCalcPageHooks {
  std::function<GeoPoint()> chartCentre;
  // Own-ship following off, the main chart centred on `position`, the
  // view-moved seconds reset when it moved.
  std::function<void(GeoPoint position)> panTo;
  // The main window's height, the chart panel's top left and the side
  // panel's left (-1 while it is hidden), in screen pixels.
  std::function<int()> mainHeight;
  std::function<POINT()> chartPanelTopLeft;
  std::function<int()> sidePanelLeft;
  std::function<void()> arrangePanels;
  // A key-panel selection waits: keys go to it (true when taken).
  std::function<bool(WORD key)> panelSelection;
  std::function<void()> operatorActivity;
  // The main window's EBL 1 and VRM 1: the EBL's origin (own ship or its
  // floating origin), bearing (degrees true) and the VRM's range (NM);
  // false while the VRM is off.
  std::function<bool(GeoPoint* origin, double* bearingDeg, double* rangeNm)> eblVrm;
  // The bearing list window hidden (the LOP page took over its lines).
  std::function<void()> hideBearingList;
};
extern MarCalcPageHooks MarCalcPageLink;

}  // namespace kovren
