// What the user-object windows need of the main window and its chart view,
// filled by the program at start (shell/program/UserObjectFormsLink.cpp).
// An unset hook means "not there": no chart view, no main window, nothing
// to redraw.
//
// Threads: main thread only.
#pragma once

#include <functional>

namespace kovren {

class MapView;

struct UserObjectFormsHooks {
  // --- language files ---
  // The main window's language switch, run again (the track dialog's
  // track-to-route option changes the route pick button's hint).
  std::function<void()> applyLanguage;

  // The main chart view (null: none).
  std::function<MapView*()> chartView;
  // A chart redraw at once.
  std::function<void()> requestChartRedraw;
};

extern UserObjectFormsHooks UserObjectFormsLink;

}  // namespace kovren
