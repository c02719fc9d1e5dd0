// The main program's start-up state: the process flags that the program
// entry, the start-up stages of the main window's 1 s timer and every timer
// handler test, and the values the start-up initialisation measures and
// keeps for the rest of the run.
//
// Threads: main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

namespace kovren {

// Set by the program entry once every form exists. Every timer handler
// returns at once while it is false; "Load initials" clears it while it
// runs.
extern bool MainLoopReady;

// -1 normally; 99 while "Load initials" applies the loaded settings to the
// controls. An exception that reaches the program entry in state 99 means
// the stored settings cannot be applied: the settings block file is moved
// aside so that the next start uses the defaults.
inline constexpr int32_t kApplyingSettings = 99;
extern int32_t SettingsLoadErrorState;

// Stage 1 of the start-up has run (it runs exactly once).
extern bool StartupInitialisationDone;
// Set as the last step of the start-up initialisation (or by the first
// frame the main view presents); the start-up stages wait for it. Atomic:
// the views' drawing threads read and set it.
extern std::atomic<bool> SettingsLoaded;
// Set by a fatal start-up message (ShowLngMessage with the stop icon); the
// start-up stages stop, and the program ends.
extern bool StartupFailed;
// Service mode: a service medium is present. The exit command then ends the
// program instead of switching the computer off.
extern bool ServiceMode;
// A dialog handled operator input (the manual update window's history
// selection and highlight); the main window clears it when it draws its
// overlays. Main thread.
extern bool InputHandled;
// Set by every 10 s tick of the main window: a heartbeat is due (for the
// alert manager's and the serial output's periodic reports, which clear it).
extern bool HeartbeatRequest;

// The screen's size in pixels, taken once by the start-up initialisation.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;

// The alternative toolbar layout: the side toolbar ToolBar2 instead of the
// top toolbar ToolBar1 (from `menu_toolbar`).
extern bool UseToolBar2;

// The main window's centre in screen pixels; boxes that ask the operator
// move the mouse cursor near it first.
struct MessageAnchor_typ {
  int32_t x = 0;
  int32_t y = 0;
};
extern MessageAnchor_typ MessageAnchor;
// Moves the mouse cursor to 25 pixels left of and 60 pixels below the
// message anchor, where a box over the main window shows.
void MoveCursorToMessageAnchor();

// This station's own IPv4 address text, found by the start-up
// initialisation; empty until then.
extern std::string OwnNetworkAddress;

// The local time at start-up as the C library breaks it down, its year
// reduced by 100 when above 99 (years since 2000), and the current time
// value (seconds since 1970, 64-bit) that other subsystems keep advancing.
extern std::tm StartupLocalTime;
extern int64_t CurrentTimeValue;

}  // namespace kovren
