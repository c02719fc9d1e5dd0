// Helpers shared by the route transfer window's sources.
#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "platform/util/Text.h"
#include "platform/vcl/TEdit.h"

namespace kovren::rtzwin {

// The name of an exception's type, as the window's texts carry it.
std::string ExceptionTypeName(const std::exception& e);
// An exception's message with every CR LF replaced by ", ".
std::string ExceptionMessage(const std::exception& e);
bool FileExists(const std::string& path);
// The first `n` characters of `text`, never ending inside an XML escape
// ("&...;") that the text would otherwise cut in two.
std::string CutEscaped(const std::string& text, size_t n);

// Scrolls the memo to its end and one line back up.
void ScrollLogToEnd(vcl::TMemo* memo);

// Capture messages besides the capture thread's own.
inline constexpr unsigned kFileReceivedMessage = 0x8000u + 397u;  // WM_APP + 397

}  // namespace kovren::rtzwin
