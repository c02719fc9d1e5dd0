// Switching the computer off, as the main program does when the operator
// ends it outside service mode (Windows' ExitWindowsEx with EWX_SHUTDOWN and
// EWX_FORCE). The program has no right to power a machine off by itself: the
// command that does it is a setting of the platform, [System]
// ShutdownCommand in Platform.ini in the program folder, a command line
// split as Windows splits one and run without a shell (for example
// "systemctl poweroff"). Empty or missing: the computer is not switched off
// and only the program ends. Nothing here runs by default, so tests never
// power anything off.
//
// Threads: any.
#pragma once

#include <cstdint>
#include <string>

namespace kovren::win {

// Program folder + "/Platform.ini".
std::string PlatformSettingsPath();

// The configured shutdown command, blanks trimmed; empty when none.
std::string SystemShutdownCommand();

enum class ShutdownOutcome {
  NotConfigured,  // no command: the caller just ends the program
  Started,        // the command ran and succeeded: the system is going down
  Failed,         // the command could not start, failed or did not finish
};

struct ShutdownResult {
  ShutdownOutcome outcome = ShutdownOutcome::NotConfigured;
  std::string error;  // why it failed (Failed only)
};

// Runs the shutdown command and waits for it up to `timeoutMs`, calling
// `whileWaiting` (may be empty) about every 50 ms so the caller's window
// stays alive. A command that exits with 0 has started the shutdown; any
// other exit code, a signal, a command that cannot start, or one still
// running at the time-out (it is then killed) is a failure.
ShutdownResult ShutdownSystem(uint32_t timeoutMs, void (*whileWaiting)() = nullptr);

}  // namespace kovren::win
