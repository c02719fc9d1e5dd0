// Service mode, the watchdog launcher and arriving drives. A technician
// switches the program into service mode by inserting a medium with the
// marker file in its root; the check runs when the window is made, at the
// exit, from the chart tab and menu, and whenever a volume arrives or goes.
// Outside service mode the same check keeps the watchdog launcher running.
#include <filesystem>

#include "alerts/AlarmManager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TFormMU.h"
#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TPanel.h"
#include "platform/win/Drives.h"
#include "platform/win/MessageBus.h"
#include "platform/win/MountWatcher.h"
#include "platform/win/Process.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

bool WatchdogStarted = false;

namespace {

constexpr const char* kDefaultMarker = "brumf.qsy";
// The drives a service medium may be in, in the order they are tried.
constexpr char kServiceDrives[] = {'C', 'D', 'E', 'F', 'G'};
// The watchdog launcher's start entries: the first non-empty value wins.
constexpr const char* kRunKeys[] = {"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"};
constexpr const char* kRunValues[] = {"TroskStart", "TroskStart7"};
constexpr const char* kLauncherTitles[] = {"Troskstart", "Troskstart7"};

bool IsMarkerName(const std::string& name) {
  if (name.size() != 9 || name[5] != '.') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i != 5 && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The launcher's command line from the first Run entry that has one.
std::string LauncherCommandLine() {
  for (const char* key : kRunKeys)
    for (const char* value : kRunValues)
      if (std::string line = ReadRegistryString(key, value); !line.empty()) return line;
  return {};
}

bool LauncherWindowExists() {
  for (const char* title : kLauncherTitles)
    if (win::FindWindow(nullptr, title)) return true;
  return false;
}


void ClearWatchdogAlert() {
  if (AlarmManagerInstance) AlarmManagerInstance->ClearAlert(1556, 556);
}

}  // namespace

std::string ServiceMarkerFileName() {
  const std::string name = util::Trim(util::GetPrivateProfileString(
      "ServiceMode", "MarkerFile", kDefaultMarker, util::kIniReadBufferLen, util::ProgramFolder() + "/Platform.ini"));
  if (IsMarkerName(name)) return name;
  util::OutputDebugString("<CheckServiceMode> Platform.ini [ServiceMode] MarkerFile \"" + name +
                          "\" is not five letters, a dot and three letters: " + kDefaultMarker + " is used");
  return kDefaultMarker;
}

std::string FollowArrivedVolume(const std::string& folder, char letter) {
  if (win::UnitMaskOfLetter(letter) == 0) return folder;
  const std::string newDrive = std::string(1, letter) + ":";
  if (win::DrivePartOf(folder)) return ReplaceAll(folder, folder.substr(0, 2), newDrive);
  if (folder.empty() || folder[0] != '/') return folder;
  const std::optional<win::Drive> old = win::DriveOfPath(util::NativeFromAnsi(folder));
  if (!old || old->letter < 'D') return folder;  // not on a removable volume
  const std::optional<std::string> root = win::DriveRoot(letter);
  if (!root || *root == old->root) return folder;
  return util::AnsiFromNative(*root) + folder.substr(util::AnsiFromNative(old->root).size());
}

void TForm1::CreateServiceModePanel() {
  ServiceModePanel = new TPanel(this);
  ServiceModePanel->Parent = this;
  ServiceModePanel->SetBounds(0, 0, 120, 24);
  ServiceModePanel->Caption = "Servicemode";
  ServiceModePanel->Visible = false;
  ColourConditionPanels();
}

bool TForm1::CheckServiceMode() {
  // Windows is told not to ask about empty drives during the check; the
  // mount table never asks.
  DecideRouteReplication();

  ServiceMode = false;
  const std::string marker = ServiceMarkerFileName();
  const std::vector<win::Drive> drives = win::DriveList();
  for (char letter : kServiceDrives)
    for (const win::Drive& d : drives)
      if (d.letter == letter && util::FindPathNoCase(d.root + "/" + marker)) ServiceMode = true;

  if (!ServiceModePanel) CreateServiceModePanel();
  if (ServiceMode) {
    ServiceModePanel->Left = MainPanel->Left - ServiceModePanel->Width;
    ServiceModePanel->Top = MainPanel->Top;
    ServiceModePanel->Visible = true;
    ServiceModePanel->BringToFront();
    ArrangePanels();
  } else {
    ServiceModePanel->Visible = false;
    ArrangePanels();
    SuperviseWatchdog();
  }

  if (SdkLevel() <= 0) return false;
  if (FormMU) FormMU->m_serviceMode = ServiceMode;
  return ServiceMode;
}

void TForm1::SuperviseWatchdog() {
  if (!Settings.monitor_alarm || LauncherWindowExists()) {
    ClearWatchdogAlert();
    return;
  }
  const std::string line = LauncherCommandLine();
  if (line.empty()) {
    ClearWatchdogAlert();
    WatchdogStarted = false;
    return;
  }
  WatchdogStarted = true;
  // The launcher's "/s" starts this program again; "/x" only supervises.
  const std::string command = ReplaceAll(line, "/s", "/x");
  win::ProcessOptions options;
  options.newProcessGroup = true;
  // A launcher that does not start is not reported here: the 1 s tick keeps
  // the watchdog alert up while its window is missing.
  if (auto started = win::Process::StartCommandLine(command, options); !started)
    util::OutputDebugString("<CheckServiceMode> the watchdog launcher \"" + command +
                            "\" could not be started: " + started.error());
}

bool TForm1::LastLoadFolderExists(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (win::DrivePartOf(folder)) {
    const std::optional<std::string> path = win::DrivePath(folder);
    return path && std::filesystem::is_directory(*path, ec);
  }
  return std::filesystem::is_directory(util::NativeFromAnsi(folder), ec);
}

void TForm1::TickWatchdogAlert() {
  // Only a launcher this program started is watched: in service mode it is
  // closed on purpose, and without a Run entry there is none to miss.
  if (!AlarmManagerInstance || ServiceMode || !Settings.monitor_alarm || !WatchdogStarted) return;
  if (LauncherWindowExists())
    ClearWatchdogAlert();
  else
    AlarmManagerInstance->RaiseAlert(1556, 556, "System watchdog is offline");
}

void TForm1::OnDeviceChange(TMessage& Message) {
  Message.Result = 1;
  const auto* header = reinterpret_cast<const win::DEV_BROADCAST_HDR*>(Message.LParam);
  if (!header || header->dbch_devicetype != win::DBT_DEVTYP_VOLUME) return;
  if (Message.WParam == win::DBT_DEVICEREMOVECOMPLETE) {
    CheckServiceMode();
    return;
  }
  if (Message.WParam != win::DBT_DEVICEARRIVAL) return;
  CheckServiceMode();
  std::string chartFolder = Settings.latest_chart_load_path;
  std::string overlayFolder = Settings.latest_aio_load_path;
  const uint32_t unitMask = reinterpret_cast<const win::DEV_BROADCAST_VOLUME*>(header)->dbcv_unitmask;
  if (unitMask != 0) {
    const char letter = win::DriveLetterFromMask(unitMask);
    chartFolder = FollowArrivedVolume(chartFolder, letter);
    overlayFolder = FollowArrivedVolume(overlayFolder, letter);
  }
  if (CIMainWin && startUpdateMonitor && (LastLoadFolderExists(chartFolder) || LastLoadFolderExists(overlayFolder)))
    startUpdateMonitor(chartFolder, overlayFolder);
}

void TForm1::StartDriveWatcher() {
  if (driveWatcher_) return;
  driveWatcher_ = std::make_unique<win::MountWatcher>(Handle);
  if (!driveWatcher_->Watching()) driveWatcher_.reset();
}

}  // namespace kovren
