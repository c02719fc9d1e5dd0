// What the chart loader needs of the main window, which sits above it: the
// main program fills these at start-up; each is empty in a program without
// a main window (the chart loader program), where the loader does without.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "chartview/InstalledCellRecord.h"

namespace kovren {

struct ChartLoaderMainWindow {
  // Takes a database out of the main window's views before it is loaded
  // into; true when it was open and is now released.
  std::function<bool(const std::string& database)> ReleaseChartDatabase;
  // Reopens a released database (empty: the one released last).
  std::function<void(const std::string& database)> ReloadChartDatabase;
  // Whether the main window's views have the database open.
  std::function<bool(const std::string& database)> IsChartDatabaseOpen;
  // Hides the main window's chart windows (the chart loader's own window
  // only when asked).
  std::function<void(bool includeLoader)> HideChartWindows;
  // Where the chart loader window goes when the program places it: the
  // chart panel's left edge and the main window's height; false without a
  // main window.
  std::function<bool(int& left, int& height)> LoaderPlacement;
  // Hides the main window's message panel while it offers a chart update
  // ("Load Charts" / "Later"): the window now open answers the offer.
  std::function<void()> HideUpdateOffer;
  // For the update monitor: a copy of the main view's overlay cells (empty
  // while its overlay layer is inactive) when the overlay's database
  // manager is ready and the main view exists; nullopt (or unset) when not,
  // and overlay media are then never offered.
  std::function<std::optional<InstalledCellMap>()> OverlayCells;
  // The main view shows the information overlay (its layers active).
  std::function<bool()> OverlayShown;
};

extern ChartLoaderMainWindow ChartLoaderHooks;

}  // namespace kovren
