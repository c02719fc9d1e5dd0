// The program's diagnostic output (the original's debugger output): lines
// such as "<MapManager::Init> Starting". Each line goes to stderr and, when
// one is set, to a log file; tests can capture them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kovren::util {

// Writes one line (a line end is added when missing). Any thread.
void OutputDebugString(std::string_view text);

// Also append every line to this file; empty turns the file off.
void SetDebugLogFile(const std::string& path);

// Turns the copy on stderr on or off (on by default; the environment
// variable KOVREN_QUIET=1 turns it off at start).
void SetDebugToStderr(bool on);

// Installs a function that receives every line (without its line end), for
// tests and for windows that show diagnostic lines; null removes it. The hook
// is called on the writing thread, outside any lock of this module.
void SetDebugOutputHook(std::function<void(std::string_view)> hook);

}  // namespace kovren::util
