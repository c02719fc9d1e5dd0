#include "loader/DravelStartup.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <string>

#include "charts/LoaderFlags.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TDataServerQueryWin.h"
#include "charts/forms/TFormCCErrorReport.h"
#include "charts/forms/TFormReadme.h"
#include "chartview/KernelAccess.h"
#include "loader/DravelForms.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/KeyLockLibrary.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/controls/TDirAx.h"

namespace kovren::loader {

using vcl::Application;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kModAlt = 1, kModControl = 2, kModWin = 8, kEveryKey = 255;

// One lock of the run: window (0 every window, 1 the desktop's, 2 the
// taskbar's), virtual key, modifiers.
struct KeyCombination {
  int window;
  int32_t key;
  int32_t modifiers;
};
constexpr KeyCombination kLockedCombinations[] = {
    {0, 0, kModWin},                    // the Windows key with any key
    {0, VK_ESCAPE, kModControl},   // Ctrl+Esc
    {0, VK_F4, kModAlt},           // Alt+F4
    {0, VK_TAB, kModAlt},          // Alt+Tab
    {0, VK_ESCAPE, kModAlt},       // Alt+Esc
    {0, VK_APPS, 0},               // the application key
    {0, VK_RETURN, kModAlt},       // Alt+Enter
    {1, 0, kEveryKey},                  // every key of the desktop window
    {2, 0, kEveryKey},                  // every key of the taskbar window
};
constexpr int32_t kLockedSwitches[] = {1, 2, 7};

int32_t WindowNumber(win::HWND w) { return static_cast<int32_t>(w); }

}  // namespace

void ChooseChartLoadingMode() {
  CheckSdkVersion();
  const bool sdkInstalled = SdkLevel() != 0;
  try {
    NavtorLoadingMode = false;
    const util::TIniFile ini(util::ProgramPath("\\Pelagrin.ini"));
    NavtorLoadingMode = ini.ReadBool("Setup", "use_navtor_sdk", false);
    if (NavtorLoadingMode && !sdkInstalled) {
      ::MessageBox(0,
                   "Configured Navtor chart loading mode is not available\n"
                   "Reverting to Z-Eza chart loading mode.",
                   "Brisca", MB_OK | MB_SYSTEMMODAL);
      NavtorLoadingMode = false;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<ChooseChartLoadingMode> ") + e.what());
  }
}

void LockSystemKeys(const win::KeyLockLibrary& keyLock, int32_t desktopWindow, int32_t taskbarWindow) {
  for (int32_t s : kLockedSwitches) keyLock.setSwitch(s, 1);
  const int32_t windows[3] = {0, desktopWindow, taskbarWindow};
  for (const KeyCombination& c : kLockedCombinations) keyLock.lockKey(windows[c.window], c.key, c.modifiers, 1);
  if (keyLock.canLockCtrlAltDel() != 0) keyLock.lockKey(0, VK_DELETE, kModControl + kModAlt, 1);
}

void StartFolderList(TCIMainWin& window) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (!ec && window.DirListCD->Path().empty()) window.DirListCD->SetPath(here.string());
}

namespace {

void RunLoaderWindow() {
  Application->CreateForm(CIMainWin);
  StartFolderList(*CIMainWin);
  // The dialogs of the loader window, one instance each.
  Application->CreateForm(DataServerQueryWin);
  Application->CreateForm(FormCCErrorReport);
  Application->CreateForm(FormReadme);
  if (frmSplash && !frmSplash->KeepUp) frmSplash->Hide();
  Application->Run();
}

void PrepareLoaderVariant() {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] { Application->Terminate(); };
  ChartLoaderVariant.startupMessage = [](const std::string& text, bool keepUp) {
    if (frmSplash) frmSplash->AddStartupMessage(text, keepUp);
  };
  ChartLoaderVariant.startupDone = [] {
    if (frmSplash && !frmSplash->KeepUp) frmSplash->Hide();
  };
}

}  // namespace

int DravelWinMain() {
  // The key lock is bound when the program loads: without it the program
  // cannot start.
  std::string error;
  const std::optional<win::KeyLockLibrary> keyLock = win::KeyLockLibrary::Load("DWLGINA2.DLL", &error);
  if (!keyLock) {
    util::OutputDebugString("<Dravel> cannot start: " + error);
    Application->Initialize();
    ::MessageBox(0, "The program can't start because DWLGINA2.DLL is missing.", "Dravel",
                 MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    return 1;
  }
  try {
    // 1, 2. The application comes first here: its box of the loading mode
    // needs the screen.
    Application->Initialize();
    ChooseChartLoadingMode();
    util::OutputDebugString(std::string("<Dravel> chart loading mode: ") + (NavtorLoadingMode ? "NAVTOR" : "Z-Eza"));
    Application->Title = ChartLoaderProgramName();
    // 3, 4.
    BgWin = new TBgWin(nullptr);
    BgWin->Show();
    Application->ProcessMessages();
    frmSplash = new TfrmSplash(nullptr);
    frmSplash->Show();
    Application->ProcessMessages();
    // 5.
    LockSystemKeys(*keyLock, WindowNumber(win::FindWindow("Progman", nullptr)),
                   WindowNumber(win::FindWindow("Shell_TrayWnd", nullptr)));
    // 6.-9.
    PrepareLoaderVariant();
    RunLoaderWindow();
  } catch (const std::exception& e) {
    // 10.
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(vcl::Exception(""));
  }
  // 11, 12.
  keyLock->unlockAll();
  util::OutputDebugString("<Dravel> key locks undone");
  vcl::FreeAndNil(frmSplash);
  vcl::FreeAndNil(BgWin);
  return 0;
}

}  // namespace kovren::loader
