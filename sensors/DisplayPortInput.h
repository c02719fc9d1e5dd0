// The input of the two display ports: the display's own control port
// (sensor entry 30, its replies) and the monitor forward port (commands of
// another station that shares the display). Frames are assembled per port
// and checked; commands from the forward port are relayed to the display,
// and the display's replies to a relayed command go back to the forward
// port. The display's type text and brightness are kept (DisplayTypeText,
// DisplayBrightness, DisplayModelFlag in shell/DisplayState.h).
//
// A frame: kind (7 a command from the forward port, 6 a reply and 21 a
// negative reply of the display), address (below 16, or 255), three
// command letters, data length n (at most 74), header check byte, n data
// bytes and, when n > 0, a data check byte; each check byte makes its bytes
// add up to 0xFF modulo 256. A frame with a bad kind, address, length or
// check byte is dropped, and assembly waits for the next opening byte.
//
// Threads: main thread (the serial read of the 100 ms tick).
#pragma once

#include <cstdint>

namespace kovren {

// Consumes `size` bytes read from port `port` (0..11); `forward` is true for
// the monitor forward port, false for the display port. Returns 0.
int HandleDisplayPortInput(int port, bool forward, const char* data, int size);

// Forgets every half-assembled frame.
void ResetDisplayPortInput();

}  // namespace kovren
