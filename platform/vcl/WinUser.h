// The Win32 user-interface functions the program calls, over the GUI
// layer: message boxes, system metrics, the mouse pointer, windows at a
// point, window regions and synthetic input. Global names, as Win32's.
//
// Windows are the handles of the GUI layer's controls (TWinControl::Handle).
// Main thread, except MessageBox, which any thread may call (a worker's box
// is shown by the main thread while the worker waits).
#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/win/Sound.h"

// --- message boxes ---------------------------------------------------------------

using kovren::win::MB_ICONASTERISK;
using kovren::win::MB_ICONEXCLAMATION;
using kovren::win::MB_ICONHAND;
using kovren::win::MB_ICONQUESTION;
using kovren::win::MB_OK;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONSTOP = 0x00000010;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal box and returns the button chosen (IDOK...). The text and
// caption are Windows-1252. The owner window may be 0. Tests answer boxes
// through the dialog chooser (Dialogs.h); a headless session without one
// answers with the default button and writes the box to the diagnostic
// output, since nobody could press a button there.
int MessageBox(HWND hWnd, const std::string& Text, const std::string& Caption, UINT Type);
inline int MessageBoxA(HWND hWnd, const char* Text, const char* Caption, UINT Type) {
  return MessageBox(hWnd, Text ? Text : "", Caption ? Caption : "", Type);
}

// --- system metrics ---------------------------------------------------------------

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
inline constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;

// The sizes of the Windows look the forms are laid out for (caption 22,
// sizing frame 4, dialog frame 3, scroll bars 17 pixels) and the screen's
// size (platform/gdi ScreenSize). 0 for unknown indexes.
int GetSystemMetrics(int nIndex);

// --- mouse pointer --------------------------------------------------------------

// Screen pixels. SetCursorPos keeps the pointer on the screen, as Windows
// does. Headless sessions keep the position the program set.
BOOL GetCursorPos(POINT* lpPoint);
BOOL SetCursorPos(int X, int Y);

// --- windows -----------------------------------------------------------------------

// The window (the innermost window control) at a screen point, over the
// program's visible forms in their stacking order; 0 when none.
HWND WindowFromPoint(POINT Point);
// The window's shape: only the region's pixels (window coordinates) show
// and take the mouse. The system owns the region afterwards (it is
// deleted); null gives the whole window back. FALSE for an unknown window.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
BOOL ClientToScreen(HWND hWnd, POINT* lpPoint);
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
// The window with the keyboard focus; 0 when none.
HWND GetFocus();
HWND GetActiveWindow();

// --- hot keys ---------------------------------------------------------------------------

inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;

// A key combination that sends WM_HOTKEY (wParam: id, lParam: modifiers in
// the low word, key in the high word) instead of reaching a control: to
// hWnd, or with hWnd 0 to the application (its OnMessage sees it). Keys
// typed into the program's windows only; the desktop may keep some
// combinations for itself. FALSE when the combination is taken.
BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
BOOL UnregisterHotKey(HWND hWnd, int id);

// --- synthetic input -----------------------------------------------------------------

inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
inline constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
inline constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;

// A key press or release given to the focused control, as if typed.
void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
// Mouse buttons, moves (relative, or absolute in 0..65535 screen units)
// and wheel turns (dwData: the delta) at the pointer's position, given to
// the window there. A move reaches the control under the pointer as a
// mouse-move event (without a window system it is given at once, before
// the buttons of the same call).
void mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD dwData, ULONG_PTR dwExtraInfo);
