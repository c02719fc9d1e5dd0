// The setup program's entry: the refusals at start-up (a screen not at 96
// dots per inch, a second Setup, a running main program of either edition),
// then the application titled "Brisca Setup" (the main program refuses to
// start while it exists), the forms in their order and the message loop.
// Setup works in the current directory at its start: every settings file is
// read and written there.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "sensors/TManage450Win.h"

namespace kovren::setup {

using kovren::Manage450WinVariant;

// Why Setup must not start, checked in this order.
enum class StartRefusal {
  None,
  WrongResolution,   // "Set Windows text size to 96 dpi!"
  SetupRunning,      // ends without a message
  BriscaRunning,     // "Stop Brisca and try again!"
  PelagrinRunning,   // "Stop Pelagrin ECS and try again!"
};

// The first refusal that applies, from the screen's dots per inch and the
// application windows of other programs on the message bus.
StartRefusal CheckStart(int pixelsPerInch);

// Creates the forms through the application object, main window first.
void CreateSetupForms();

// How Setup's network input window differs from the main program's (its
// settings from the network configuration dialog, its queues from Setup's
// slots, the second click on an available-data row).
Manage450WinVariant SetupNetworkWindowVariant();

// Rebuilds the network input window's receiver queues from the SF ports and
// source identifiers of Setup's sensor slots; an empty text on success.
std::string RebuildSetupReceiverQueues();

// The exit status of each refusal: whoever started Setup (a script, a
// launcher) learns that it did not run. 0 after a normal run.
inline constexpr int kExitWrongResolution = 2;
inline constexpr int kExitSetupRunning = 3;
inline constexpr int kExitBriscaRunning = 4;
inline constexpr int kExitPelagrinRunning = 5;
int RefusalExitCode(StartRefusal refusal);

// The entry; 0 after a run, a refusal's status (above) when it did not
// start.
int SetupWinMain();

}  // namespace kovren::setup
