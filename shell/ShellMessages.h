// Message boxes asked for by the shell's settings code before (and apart
// from) the window layer: the text, the caption and the Windows message box
// flags go to a handler that the program entry installs to show a real box;
// without one the message is written to the diagnostic output.
//
// Threads: main thread only (the handler may run the message loop).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovren {

// The message box flags the shell uses, with their Windows values.
inline constexpr uint32_t kMbOk = 0x00000000;
inline constexpr uint32_t kMbIconError = 0x00000010;
inline constexpr uint32_t kMbIconWarning = 0x00000030;
inline constexpr uint32_t kMbIconInformation = 0x00000040;
inline constexpr uint32_t kMbSystemModal = 0x00001000;
inline constexpr uint32_t kMbTaskModal = 0x00002000;
inline constexpr uint32_t kMbTopmost = 0x00040000;

using ShellMessageHandler =
    std::function<void(const std::string& text, const std::string& caption, uint32_t flags)>;

// Installs the handler (empty: back to the diagnostic output).
void SetShellMessageHandler(ShellMessageHandler handler);

// Shows the message through the handler, and always writes it to the
// diagnostic output as "<caption> text".
void ShowShellMessage(const std::string& text, const std::string& caption, uint32_t flags);

}  // namespace kovren
