// What the docking conning window and the autopilot panel need of the main
// window and the program: the interface colour pairs, the panel layout, the
// conning buttons, the overlay redraw, the key handling and where the
// sensors' values live. The program fills it (program/ConningLink.cpp);
// every hook is optional.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "platform/vcl/TColor.h"
#include "platform/vcl/TControl.h"

namespace kovren {

struct ConningColourPair {
  vcl::TColor text = vcl::clBlack;
  vcl::TColor background = vcl::clWhite;
};

struct ConningWindowHooks {
  // The interface alarm pair and the highlight pair of the scheme in use.
  std::function<ConningColourPair()> alarmPair, highlightPair;
  // The main window's height and the screen's working height.
  std::function<int()> mainHeight, workingHeight;
  // TForm1::ArrangePanels.
  std::function<void()> arrangePanels;
  // Releases the main window's ConningBtn and ConningBtn2.
  std::function<void()> releaseConningButtons;
  // Asks for the main window's overlays to be drawn again.
  std::function<void()> requestRedraw;
  // The main window's key handling (a pending key-panel selection first).
  std::function<void(WORD& key, vcl::TShiftState shift)> mainKeyDown;
  // A pending key-panel selection sent (true: the key is taken by it).
  std::function<bool()> panelSelection;
  // The main window's chart box repainted (after a drag).
  std::function<void()> repaintChart;
  // While a window is dragged by its face: the chart box shows the chart
  // again with the dashed outline of where the window would go (chart box
  // pixels).
  std::function<void(const vcl::TRect& outline)> dragOutline;
  // The route monitor's waypoint-passed flag.
  std::function<bool()> waypointPassed;
  // The anchor position is being moved on the chart (the check waits), and
  // ending that.
  std::function<bool()> anchorBeingMoved;
  std::function<void()> disarmAnchorMove;
  // Receives the conning state word's bits 2 to 9 every second.
  std::function<void(uint32_t bits)> conningBits;
};
extern ConningWindowHooks ConningLink;

// The docking values the computation writes and the heading predictor
// reads: the predictor's turn rate (degrees per minute).
struct DockingValues_typ {
  double predictorTurnRate = 0;
};
extern DockingValues_typ DockingValues;

}  // namespace kovren
