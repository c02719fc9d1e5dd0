// Helpers of the controls' tests: the mouse pointer moved or clicked at a
// point of a control, through the windowing layer as a user's mouse would.
#pragma once

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/WinUser.h"

namespace kovren::zeza::test {

// Moves the pointer to client point (x, y) of `c` and lets the control see it.
inline void MovePointerTo(vcl::TControl* c, int x, int y) {
  vcl::TPoint p = c->ClientToScreen(vcl::TPoint(x, y));
  ::SetCursorPos(p.x, p.y);
  ::mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  vcl::Application->ProcessMessages();
}

// Clicks the left button at client point (x, y) of `c`.
inline void ClickAt(vcl::TControl* c, int x, int y) {
  vcl::TPoint p = c->ClientToScreen(vcl::TPoint(x, y));
  ::SetCursorPos(p.x, p.y);
  ::mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  vcl::Application->ProcessMessages();
}

}  // namespace kovren::zeza::test
