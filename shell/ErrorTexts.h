// Texts of system and socket error codes for the operator's message boxes.
//
// Threads: main thread (WinsockErrorText writes SharedTextBuffer).
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

// The system's message text of a system error code (the codes the platform
// layer reports, as Windows numbers them) with every LF removed - the CR of
// each line end stays, as the system's texts end in CR LF. "Unknown" when
// the system has no text for the code.
void SystemErrorText(uint32_t code, std::string& text);

// "#<code> " and the socket error's text (exact, trailing spaces kept), in
// SharedTextBuffer, which is returned; "Error #: <code>" for a code without
// a text.
const std::string& WinsockErrorText(int code);

}  // namespace kovren
