#include "shell/StartupInitialisation.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/gdi/GdiObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TScreen.h"
#include "platform/win/NetworkAddresses.h"
#include "platform/zeza/ChartKernelRuntime.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/MonitorFile.h"
#include "shell/NetworkSettings.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "shell/TfrmSplash.h"
#include "texts/NumberedMessages.h"

namespace kovren {

namespace {

StartupHooks& Hooks() {
  static StartupHooks hooks;
  return hooks;
}

// The system colours kept at start-up and given back at exit, in the order
// the start-up saves them.
constexpr std::array<int, 23> kSavedColourIndexes = {
    COLOR_INFOBK,        COLOR_WINDOW,          COLOR_WINDOWTEXT,
    COLOR_CAPTIONTEXT,   COLOR_BTNTEXT,         COLOR_WINDOWFRAME,
    COLOR_3DLIGHT,       COLOR_BTNHIGHLIGHT,    COLOR_BTNSHADOW,
    COLOR_BTNFACE,       COLOR_GRAYTEXT,        COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT, COLOR_ACTIVECAPTION,   COLOR_GRADIENTACTIVECAPTION,
    COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION, COLOR_ACTIVEBORDER,
    COLOR_INACTIVEBORDER, COLOR_INACTIVECAPTIONTEXT, COLOR_APPWORKSPACE,
    COLOR_INFOTEXT,      COLOR_HOTLIGHT};
std::array<COLORREF, 23> g_savedColours{};
bool g_coloursSaved = false;

constexpr uint32_t kBoxWarning = kMbIconWarning | kMbTopmost | kMbTaskModal;

std::string InitialiseLibraries() {
  const StartupHooks& hooks = Hooks();
  if (hooks.initialiseLibraries) return hooks.initialiseLibraries();
  auto started = zeza::InitializeChartKernel();
  return started ? std::string() : started.error();
}

// The start values of the tables that the settings do not give.
void SetInitialState() {
  for (int n = 1; n <= kSensorEntryCount; ++n) {
    Settings.sensor[n].iecPort = 0;
    Settings.sensor[n].iecSfi[0] = '\0';
  }
  OwnShipState.ownCog = 0;
  OwnShipState.ownSog = 0;
  OwnShipState.depthBelowSurface = 0;
  OwnShipState.ownSourceIndex = -1;
  OwnShipState.ownSecondarySourceIndex = -1;
  for (char& mark : NsrStatus.marks) mark = 'N';
  InitTargetTable();
}

void CheckScreen() {
  ScreenWidth = vcl::Screen->Width;
  ScreenHeight = vcl::Screen->Height;
  if (ScreenWidth >= 1280 && ScreenHeight >= 1024) return;
  FreeSplash();
  MoveCursorToMessageAnchor();
  ShowShellMessage("Resolution below 1280x1024 is not supported !",
                   util::Format("Detecded screen resolution = %dx%d", ScreenWidth, ScreenHeight),
                   kBoxWarning);
}

void CreateDataFolders() {
  for (const char* name : {"Log", "Temp", "Data", "Info", "Screens", "Replay", "Data_A"})
    util::ForceFolders(util::ProgramPath(name));
}

// Steps 14 to 17: everything after the main settings file's sections runs
// under the same handler as the file itself.
void ReadSettingsFiles() {
  if (!ReadMainSettings(MainSettingsPath())) return;
  try {
    LoadNetworkSettings(NetworkSettingsPath(), [](const std::string& address) { LocalAddress = address; });
    if (SettingsContext.mainWindowExists) {
      UseToolBar2 = UseToolBar2For(Settings.menu_toolbar, ScreenWidth, ScreenHeight);
      if (Hooks().applyToolbarChoice) Hooks().applyToolbarChoice(RtzTransferEnabled, UseToolBar2);
    }
    ApplyDerivedSettings();
    ReadMonitorFile(MonitorFilePath(), ScreenWidth, ScreenHeight);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<StartupInitialisation> ") + e.what());
    ShowShellMessage("Check Pelagrin.ini file !", ".ini file read Error !", kBoxWarning);
  }
}

void FindOwnNetworkAddress() {
  try {
    const StartupHooks& hooks = Hooks();
    std::vector<std::string> addresses = hooks.hostAddresses ? hooks.hostAddresses() : win::GetHostAddresses();
    OwnNetworkAddress = ChooseOwnNetworkAddress(addresses, OwnNetworkAddress);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<StartupInitialisation> own address: ") + e.what());
  }
}

}  // namespace

void SetStartupHooks(StartupHooks hooks) { Hooks() = std::move(hooks); }

namespace {
std::function<void()>& ChartLoaderInitialiser() {
  static std::function<void()> initialise;
  return initialise;
}
}  // namespace

void SetChartLoaderInitialiser(std::function<void()> initialise) {
  ChartLoaderInitialiser() = std::move(initialise);
}

bool UseToolBar2For(int menuToolbar, int screenWidth, int screenHeight) {
  if (menuToolbar == 0) return false;
  if (menuToolbar == 1) return true;
  return screenWidth > 1.5 * screenHeight;
}

std::string ChooseOwnNetworkAddress(const std::vector<std::string>& addresses, const std::string& current) {
  std::string chosen = current;
  for (const std::string& text : addresses) {
    chosen = text;
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 8) == 0xAC1F03u)  // 172.31.3.x
      break;
  }
  return chosen;
}

void SaveSystemColours() {
  for (size_t i = 0; i < kSavedColourIndexes.size(); ++i) g_savedColours[i] = GetSysColor(kSavedColourIndexes[i]);
  g_coloursSaved = true;
}

void RestoreSystemColours() {
  if (!g_coloursSaved) return;
  SetSysColors(static_cast<int>(kSavedColourIndexes.size()), kSavedColourIndexes.data(), g_savedColours.data());
}

void StartupInitialisation() {
  // 1. The program folder is the current folder: the program's relative
  // paths (".\dta4.res") are meant from there.
  const std::string folder = util::ProgramFolder();
  if (::chdir(util::NativeFromAnsi(folder).c_str()) != 0)
    util::OutputDebugString("<StartupInitialisation> cannot make " + folder + " the current folder");

  // 2. The chart loader window's initialisation; a fatal message it showed
  // ends the start-up here.
  if (ChartLoaderInitialiser()) ChartLoaderInitialiser()();
  if (StartupFailed) return;

  // 3. The libraries the program needs. Without them the program could
  // never get past this step, so the failure is fatal and shown.
  const std::string libraryError = InitialiseLibraries();
  if (!libraryError.empty()) {
    util::OutputDebugString("<StartupInitialisation> " + libraryError);
    ShowLngMessage("Chart kernel", 1, kLngIconStop);
    return;
  }

  // 4. Local time of the start (years since 2000 above 99) and the current
  // time value.
  const std::time_t now = std::time(nullptr);
  CurrentTimeValue = static_cast<int64_t>(now);
  localtime_r(&now, &StartupLocalTime);
  if (StartupLocalTime.tm_year > 99) StartupLocalTime.tm_year -= 100;

  // 5 and 8. Start values of the tables.
  SetInitialState();

  // 6. Screen.
  CheckScreen();

  // 7. Data folders.
  CreateDataFolders();

  // 9. Driver libraries.
  SplashProgress("Load libraries");
  BindDriverLibraries();

  // 10. System colours, given back at exit.
  SaveSystemColours();

  // 11. The user database files' names are built from the program folder.
  SplashProgress("Init Db");

  // 12. Settings block.
  const BlockLoadResult block =
      LoadSettingsBlock(SettingsBlock, SettingsBlockPath(), std::filesystem::exists(MainSettingsPath()));
  if (!block.report.empty()) ShowShellMessage(block.report, "Warning !", kBoxWarning);
  BlockToSettings(SettingsBlock);

  // 13. The bearing list.
  if (Hooks().loadBearingList) Hooks().loadBearingList();

  // 14 to 17. Pelagrin.ini, Network.ini, toolbar choice, derived values,
  // monitor file.
  ReadSettingsFiles();

  // 18. The display presets.
  if (Hooks().loadDisplayPresets) Hooks().loadDisplayPresets();

  // 19. Safety fields of the main window.
  if (Hooks().showSafetyFields)
    Hooks().showSafetyFields(util::Format(" %.1f m", Settings.draught / 10.0),
                             util::Format(" %d m", Settings.safety), util::Format(" %d m", Settings.safety_depth));

  // 20. A sound range that cannot be right.
  if (SettingsBlock.soundMinValue < 100) {
    SettingsBlock.soundMinValue = 10000;
    SettingsBlock.soundMaxValue = 50000;
  }

  // 21.
  SettingsBlock.resFactScale = SettingsBlock.ResFact / 100.0f;
  SettingsBlock.displayOutput14141[1] = 1;

  // 22. Without track control the autopilot entry has no port.
  if (!TrackControlAvailable()) Settings.sensor[kEntryTrackControl].port = 0;

  // 23. The BNWAS port is always active.
  if (Settings.fitness_alarm_port > 0 && Settings.fitness_alarm_port <= 16)
    Settings.port_active[Settings.fitness_alarm_port] = true;

  // 25. Own network address.
  FindOwnNetworkAddress();

  // 27.
  SettingsLoaded = true;
}

void CloseDevices() {
  if (CompactKeyboardInUse && PanelDriver.TKKBPutLedCmd) PanelDriver.TKKBPutLedCmd(0);
  if (CompactKeyboard2InUse && PanelDriver.TKKB2PutLedCmd) PanelDriver.TKKB2PutLedCmd(0);
  if (Hooks().closeSerialPorts) Hooks().closeSerialPorts();
}

}  // namespace kovren
