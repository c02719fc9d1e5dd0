// The chart loader program's start-up: the choice of the chart loading
// mode, the key lock around the run, and the program entry, which runs the
// chart loader window (charts/forms/TCIMainWin) as its main window behind
// the background window, with the program's splash showing the start-up.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

namespace kovren {
class TCIMainWin;
}
namespace kovren::win {
struct KeyLockLibrary;
}

namespace kovren::loader {

// Sets NavtorLoadingMode (charts/LoaderFlags.h) from Pelagrin.ini in the
// program folder ([Setup] use_navtor_sdk, default off). Asked for with no
// NAVTOR SDK installed, the box "Brisca" says the program reverts to Z-Eza
// loading, and the mode stays off.
void ChooseChartLoadingMode();

// The key lock of the run: switches 1, 2 and 7, then the combinations
// that would leave the program (the Windows key with any key, Ctrl+Esc,
// Alt+F4, Alt+Tab, Alt+Esc, the application key, Alt+Enter, every key of
// the desktop window and of the taskbar window, each window 0 when not
// found), and Ctrl+Alt+Del when the library says it can lock it.
void LockSystemKeys(const win::KeyLockLibrary& keyLock, int32_t desktopWindow, int32_t taskbarWindow);

// The loader window's folder list starts at the working directory (the
// folder the program was started in) when nothing chose another one, so
// that the operator has a place to go from; a chart source there is
// examined at once.
void StartFolderList(TCIMainWin& window);

// The program entry: refuses to start without the key lock library
// (naming it, exit code 1); otherwise runs the loader window until it
// closes, undoes the key locks and returns 0.
int DravelWinMain();

}  // namespace kovren::loader
