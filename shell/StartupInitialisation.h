// The start-up initialisation: the first and largest start-up step of the
// main program, run once on the main thread by stage 1 of the start-up
// stages (the first tick of the main window's 1 s timer), after the program
// entry has made every form. It makes the program folder current, starts
// the chart kernel's libraries, takes the screen size (warning below
// 1280 x 1024), creates the data folders, sets the start state of the
// tables, binds the driver libraries, saves the system colours, loads the
// settings block, Pelagrin.ini, Network.ini and the monitor file, applies
// the values derived from them and finds the station's own address. It ends
// by setting `SettingsLoaded`.
//
// CloseDevices releases at exit what the start-up opened.
//
// What it needs of the main window and the sensor input (which sit above
// the shell) comes through StartupHooks, installed by the main window.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kovren {

struct StartupHooks {
  // Starts the libraries the program needs for the main thread; an error
  // text when one fails (then start-up stops with a fatal message). Unset:
  // the chart kernel's libraries (zeza::InitializeChartKernel).
  std::function<std::string()> initialiseLibraries;
  // Shows the route transfer button (and hides the data information button,
  // data selector at top 27) when the route transfer is enabled, else the
  // other way round (data selector at top 0); shows ToolBar2 instead of
  // ToolBar1 when `useToolBar2`. Called only when the main window exists.
  std::function<void(bool rtzTransferEnabled, bool useToolBar2)> applyToolbarChoice;
  // Puts the texts into the draught, safety contour and safety depth fields.
  std::function<void(const std::string& draught, const std::string& safetyContour,
                     const std::string& safetyDepth)>
      showSafetyFields;
  // The station's addresses as the host-name lookup gives them. Unset:
  // win::GetHostAddresses.
  std::function<std::vector<std::string>()> hostAddresses;
  // Closes the serial ports (CloseDevices).
  std::function<void()> closeSerialPorts;
  // Step 18: builds the five display presets and reads them from the
  // program folder's "ViewGroups.ini" and "MapConfig.ini".
  std::function<void()> loadDisplayPresets;
  // Step 13: reads the bearing list from its file, before the main
  // settings file.
  std::function<void()> loadBearingList;
};

// Installs the hooks (an empty struct removes them).
// The chart loader window's initialisation, the second start-up step; set
// by the program entry, which makes that window (none when unset).
void SetChartLoaderInitialiser(std::function<void()> initialise);
void SetStartupHooks(StartupHooks hooks);

// The start-up initialisation. Returns early, leaving `SettingsLoaded`
// false, only when the libraries could not be started; that failure is
// shown as a fatal numbered message ("Chart kernel", 1), which ends the
// program.
void StartupInitialisation();

// At exit: the compact keyboards' lamps off (when in use), the serial ports
// closed.
void CloseDevices();

// The system colours saved by the start-up initialisation (23 of them),
// given back to the system; nothing before they were saved.
void SaveSystemColours();
void RestoreSystemColours();

// The overview mode (side toolbar ToolBar2) from `menu_toolbar`: 0 no, 1
// yes, any other value yes exactly when the screen is wider than 1.5 times
// its height.
bool UseToolBar2For(int menuToolbar, int screenWidth, int screenHeight);

// The station's own address among the host's addresses: the first in the
// 172.31.3.0/24 network (compared as numbers: "172.31.30.5" is not in it),
// else the last one; `current` when the list is empty.
std::string ChooseOwnNetworkAddress(const std::vector<std::string>& addresses,
                                    const std::string& current);

}  // namespace kovren
