// Window messages as the VCL hands them to a control (TMessage), the
// VCL's own control messages (CM_*), the further Windows message numbers
// the controls understand, and the virtual key codes. The numbers are
// Windows' own.
#pragma once

#include <cstdint>

#include "platform/gdi/WinDefs.h"
#include "platform/win/WinMessages.h"

namespace kovren::vcl {

using kovren::win::LPARAM;
using kovren::win::LRESULT;
using kovren::win::WPARAM;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A message as the application's message loop sees it (ApplicationEvents
// OnMessage).
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};
using tagMSG = MSG;

// VCL control messages.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ACTIVATE = CM_BASE + 0;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;   // WParam: the key; Result 1 = used
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;

}  // namespace kovren::vcl

// The Windows message numbers under their global names, as in Win32.
using kovren::win::WM_NULL;
using kovren::win::WM_CREATE;
using kovren::win::WM_DESTROY;
using kovren::win::WM_ACTIVATE;
using kovren::win::WM_SETTEXT;
using kovren::win::WM_CLOSE;
using kovren::win::WM_QUERYENDSESSION;
using kovren::win::WM_QUIT;
using kovren::win::WM_ENDSESSION;
using kovren::win::WM_SHOWWINDOW;
using kovren::win::WM_COPYDATA;
using kovren::win::WM_KEYDOWN;
using kovren::win::WM_KEYUP;
using kovren::win::WM_CHAR;
using kovren::win::WM_TIMER;
using kovren::win::WM_MOUSEMOVE;
using kovren::win::WM_LBUTTONDOWN;
using kovren::win::WM_RBUTTONDOWN;
using kovren::win::WM_MBUTTONDOWN;
using kovren::win::WM_DEVICECHANGE;
using kovren::win::WM_HOTKEY;
using kovren::win::WM_USER;
using kovren::win::WM_APP;
using kovren::win::COPYDATASTRUCT;

// Further Windows messages the controls handle (WinMessages.h has the rest).
inline constexpr kovren::win::UINT WM_SIZE = 0x0005;
inline constexpr kovren::win::UINT WM_SETFOCUS = 0x0007;
inline constexpr kovren::win::UINT WM_KILLFOCUS = 0x0008;
inline constexpr kovren::win::UINT WM_SETREDRAW = 0x000B;
inline constexpr kovren::win::UINT WM_PAINT = 0x000F;
inline constexpr kovren::win::UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr kovren::win::UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr kovren::win::UINT WM_SYSKEYUP = 0x0105;
inline constexpr kovren::win::UINT WM_COMMAND = 0x0111;
inline constexpr kovren::win::UINT WM_SYSCOMMAND = 0x0112;
inline constexpr kovren::win::UINT WM_HSCROLL = 0x0114;
inline constexpr kovren::win::UINT WM_VSCROLL = 0x0115;
inline constexpr kovren::win::UINT WM_LBUTTONUP = 0x0202;
inline constexpr kovren::win::UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr kovren::win::UINT WM_RBUTTONUP = 0x0205;
inline constexpr kovren::win::UINT WM_MBUTTONUP = 0x0208;
inline constexpr kovren::win::UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr kovren::win::UINT EM_SCROLLCARET = 0x00B7;

// WM_VSCROLL / WM_HSCROLL requests.
inline constexpr kovren::win::WPARAM SB_LINEUP = 0;
inline constexpr kovren::win::WPARAM SB_LINELEFT = 0;
inline constexpr kovren::win::WPARAM SB_LINEDOWN = 1;
inline constexpr kovren::win::WPARAM SB_LINERIGHT = 1;
inline constexpr kovren::win::WPARAM SB_PAGEUP = 2;
inline constexpr kovren::win::WPARAM SB_PAGELEFT = 2;
inline constexpr kovren::win::WPARAM SB_PAGEDOWN = 3;
inline constexpr kovren::win::WPARAM SB_PAGERIGHT = 3;
inline constexpr kovren::win::WPARAM SB_THUMBPOSITION = 4;
inline constexpr kovren::win::WPARAM SB_THUMBTRACK = 5;
inline constexpr kovren::win::WPARAM SB_TOP = 6;
inline constexpr kovren::win::WPARAM SB_LEFT = 6;
inline constexpr kovren::win::WPARAM SB_BOTTOM = 7;
inline constexpr kovren::win::WPARAM SB_RIGHT = 7;
inline constexpr kovren::win::WPARAM SB_ENDSCROLL = 8;

// WM_SYSCOMMAND values.
inline constexpr kovren::win::WPARAM SC_MINIMIZE = 0xF020;
inline constexpr kovren::win::WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr kovren::win::WPARAM SC_CLOSE = 0xF060;
inline constexpr kovren::win::WPARAM SC_RESTORE = 0xF120;

// Virtual key codes.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_PRINT = 0x2A;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_NUMPAD1 = 0x61;
inline constexpr int VK_NUMPAD2 = 0x62;
inline constexpr int VK_NUMPAD3 = 0x63;
inline constexpr int VK_NUMPAD4 = 0x64;
inline constexpr int VK_NUMPAD5 = 0x65;
inline constexpr int VK_NUMPAD6 = 0x66;
inline constexpr int VK_NUMPAD7 = 0x67;
inline constexpr int VK_NUMPAD8 = 0x68;
inline constexpr int VK_NUMPAD9 = 0x69;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_OEM_1 = 0xBA;       // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;    // =+
inline constexpr int VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;   // -_
inline constexpr int VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr int VK_OEM_2 = 0xBF;       // /?
inline constexpr int VK_OEM_3 = 0xC0;       // `~
inline constexpr int VK_OEM_4 = 0xDB;       // [{
inline constexpr int VK_OEM_5 = 0xDC;       // \|
inline constexpr int VK_OEM_6 = 0xDD;       // ]}
inline constexpr int VK_OEM_7 = 0xDE;       // '"
inline constexpr int VK_OEM_8 = 0xDF;       // `¬ of the UK layout
inline constexpr int VK_OEM_102 = 0xE2;     // <> of the ISO keyboards
