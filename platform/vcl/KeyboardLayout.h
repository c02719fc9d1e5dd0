// Keyboard layouts: which character each key gives. The program's own key
// input (keybd_event, keys sent to a control's window, the on-screen
// keyboards) turns a virtual key code into its character by the active
// layout, as Windows does. Three layouts are known: "00000409" (US
// English, the start layout), "00000809" (UK English) and "00000414"
// (Norwegian: the keys right of P, L and the quote key give å, ø, æ).
// Keys typed on the machine's own keyboard keep the characters the desktop
// gives them.
//
// Dead keys (the Norwegian ¨ ^ ` ´ ~) give their character at once: the
// program's key input has no composition.
//
// Global names, as Win32's. Threads: main thread only.
#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"

struct HKL__;
using HKL = HKL__*;

inline constexpr UINT KLF_ACTIVATE = 0x00000001;
inline constexpr UINT KLF_SETFORPROCESS = 0x00000100;
// Characters of a layout name with its terminating NUL.
inline constexpr int KL_NAMELENGTH = 9;

// The layout named by its eight hexadecimal digits ("00000414"); with
// KLF_ACTIVATE it becomes the active layout. Null for a name that is not
// one of the known layouts (the active layout stays).
HKL LoadKeyboardLayout(const std::string& pwszKLID, UINT Flags);
// Makes a loaded layout the active one; the layout active before, null for
// an unknown handle.
HKL ActivateKeyboardLayout(HKL hkl, UINT Flags);
// The active layout (the thread argument is ignored: one program, one
// layout).
HKL GetKeyboardLayout(DWORD idThread);
// The active layout's name into pwszKLID (KL_NAMELENGTH characters).
BOOL GetKeyboardLayoutName(char* pwszKLID);
std::string GetKeyboardLayoutName();

namespace kovren::vcl {

// The character virtual key `vk` gives on the active layout, with or
// without Shift; 0 when the key gives none there (letters, digits and the
// number pad are not asked here).
char LayoutCharOfVk(WORD vk, bool shift);
// Back to the start layout (tests).
void ResetKeyboardLayout();

}  // namespace kovren::vcl
