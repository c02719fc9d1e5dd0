#include "setup/MonitorToolsPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Drives.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/zip/ZipArchive.h"
#include "setup/SetupSettings.h"
#include "setup/TSetupMainWin.h"

namespace kovren::setup {

namespace fs = std::filesystem;

namespace {

// The members of a colour package that are unpacked.
constexpr const char* kColorFilePatterns[] = {"*.pal", "Monitor.cfg"};

// A colour set is kilobytes: a palette holds a table of 64 colours, a line
// of text each, and the monitor file a few lines. The caps leave a margin of
// hundreds of times that for any table a display maker might ship, and stop
// a package that inflates far past it (a member of zeros deflates about a
// thousand to one: 2.7 MB of package can unpack to gigabytes) after a few
// MiB instead of filling the disk.
constexpr uint64_t kMaxColorMemberBytes = 4ull << 20;   // one colour file
constexpr uint64_t kMaxColorPackageBytes = 8ull << 20;  // all colour files of a package together
// The package file itself, copied into Color\ whole: it may also carry
// members that are never unpacked (notes, a calibration report).
constexpr uint64_t kMaxColorPackageFileBytes = 64ull << 20;

// The copy of the last package installed, kept in Color\.
constexpr const char* kPackageCopyName = "newcolor.zip";
// The scratch folders an install unpacks into, inside Color\ so that the
// files move into place by renaming.
constexpr const char* kStagingPrefix = ".newcolor-";

std::string MiB(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Scratch folders an interrupted install left behind.
void RemoveStaleStaging(const std::string& colorFolder) {
  std::error_code ec, kindEc;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(colorFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(kStagingPrefix, 0) == 0 && it->is_directory(kindEc) &&
        !it->is_symlink(kindEc))
      stale.push_back(it->path());
  for (const fs::path& p : stale) fs::remove_all(p, kindEc);
}

bool IsColorFile(const std::string& baseName) {
  for (const char* p : kColorFilePatterns)
    if (zip::WildcardMatch(p, baseName)) return true;
  return false;
}

std::string ColorMemberBaseName(const std::string& memberName) {
  const size_t slash = memberName.find_last_of("/\\");
  return slash == std::string::npos ? memberName : memberName.substr(slash + 1);
}

// The type designation of a calibration file ([Monitor] Type).
std::string CalibrationType(const std::string& path) {
  return util::TIniFile(path).ReadString("Monitor", "Type", "Unknown");
}

bool CalibrationNameHolds(const std::string& text, const std::string& part) {
  return util::AnsiUpperCase(text).find(util::AnsiUpperCase(part)) != std::string::npos;
}

void ToolBox(const std::string& text, const std::string& caption, UINT flags) {
  util::OutputDebugString("<Setup> " + caption + ": " + text);
  vcl::Application->MessageBox(text, caption, int(flags));
}

}  // namespace

int32_t RunAndWait(const std::string& commandLine, vcl::TWinControl* window) {
  if (commandLine.empty()) return -9997;
  auto started = win::Process::StartCommandLine(commandLine);
  if (!started) {
    util::OutputDebugString("<Setup> could not start \"" + commandLine + "\": " + started.error());
    return 0;
  }
  win::Process process = std::move(started.value());
  // The window takes no input while the tool runs, but it keeps repainting
  // and the timers keep running.
  const bool wasEnabled = window && window->Enabled;
  if (window) window->Enabled = false;
  uint32_t w = util::WAIT_TIMEOUT;
  while ((w = process.Wait(20)) == util::WAIT_TIMEOUT) vcl::Application->ProcessMessages();
  if (window) window->Enabled = wasEnabled;
  if (w != 0 || !process.ExitCode()) return 0;
  return *process.ExitCode();
}

bool InstallColorPackage(const std::string& packagePath, const std::string& colorFolder, std::string* why) {
  if (why) why->clear();
  auto refuse = [&](const std::string& reason) {
    const std::string text = "Colour package '" + packagePath + "' " + reason;
    util::OutputDebugString("<Setup> " + text);
    if (why) *why = text;
    return false;
  };
  std::error_code ec;
  if (!fs::is_regular_file(packagePath, ec)) return refuse("does not exist or is not a file");
  if (!fs::is_directory(colorFolder, ec)) return refuse("not installed: the folder '" + colorFolder + "' does not exist");
  const uintmax_t packageBytes = fs::file_size(packagePath, ec);
  if (ec) return refuse("cannot be read: " + ec.message());
  if (packageBytes > kMaxColorPackageFileBytes)
    return refuse("refused: its " + std::to_string(packageBytes) + " bytes are more than a colour package may hold (" +
                  MiB(kMaxColorPackageFileBytes) + ")");
  std::vector<zip::ZipMember> members;
  if (const zip::ZipStatus s = zip::ListZip(packagePath, members); !s.ok()) return refuse("refused: " + s.message);
  // A colour member whose name would leave the folder, or that would unpack
  // to more than a colour set can hold, refuses the package before anything
  // is written; other members are never unpacked.
  uint64_t declared = 0;
  for (const zip::ZipMember& m : members) {
    if (m.isFolder || !IsColorFile(ColorMemberBaseName(m.name))) {
      if (!m.isFolder) util::OutputDebugString("<Setup> colour package member \"" + m.name + "\" skipped: not a colour file");
      continue;
    }
    if (!util::SafeJoin(colorFolder, m.name) || m.isLink) return refuse("refused: member '" + m.name + "' leaves the folder");
    if (m.size > kMaxColorMemberBytes)
      return refuse("refused: member '" + m.name + "' unpacks to " + std::to_string(m.size) +
                    " bytes, more than a colour file may hold (" + MiB(kMaxColorMemberBytes) + ")");
    declared += m.size;
    if (declared > kMaxColorPackageBytes)
      return refuse("refused: its colour files unpack to more than a colour set may hold (" +
                    MiB(kMaxColorPackageBytes) + " together)");
  }

  // Everything is unpacked into a scratch folder inside Color\ first and
  // moved into place only when all of it came out whole: a refused or
  // damaged package leaves the current colour files (and newcolor.zip) as
  // they were.
  RemoveStaleStaging(colorFolder);
  std::string staging = colorFolder + "/" + kStagingPrefix + "XXXXXX";
  if (!::mkdtemp(staging.data())) return refuse("not installed: '" + colorFolder + "' cannot be written");
  struct StagingRemover {
    std::string path;
    ~StagingRemover() {
      std::error_code e;
      fs::remove_all(path, e);
    }
  } remover{staging};

  const std::string stagedCopy = staging + "/" + kPackageCopyName;
  if (!fs::copy_file(packagePath, stagedCopy, ec))
    return refuse("could not be copied into '" + colorFolder + "': " + ec.message());
  // The caps are checked again while unpacking: the sizes listed above are
  // the archive's own word.
  zip::UnzipLimits limits;
  limits.maxMemberBytes = kMaxColorMemberBytes;
  uint64_t unpackedBytes = 0;
  std::vector<std::string> unpacked;
  for (const char* pattern : kColorFilePatterns) {
    limits.maxTotalBytes = kMaxColorPackageBytes - unpackedBytes;
    std::vector<std::string> got;
    if (const zip::ZipStatus s = zip::UnzipFiles(packagePath, pattern, staging, &got, limits); !s.ok()) {
      if (s.code == zip::ZipTooLarge)
        return refuse("refused: " + s.message + " (a colour file may hold " + MiB(kMaxColorMemberBytes) +
                      ", a colour set " + MiB(kMaxColorPackageBytes) + ")");
      return refuse("refused: " + s.message);
    }
    for (const std::string& path : got) {
      if (const uintmax_t n = fs::file_size(path, ec); !ec) unpackedBytes += n;
      unpacked.push_back(util::FileNameOf(path));
    }
  }
  unpacked.push_back(kPackageCopyName);
  // A folder in the way of a colour file would stop its move half way.
  for (const std::string& name : unpacked) {
    const fs::path target = fs::path(colorFolder) / name;
    if (fs::exists(fs::symlink_status(target, ec)) && !fs::is_regular_file(fs::symlink_status(target, ec)))
      return refuse("not installed: '" + target.string() + "' is in the way and is not a file");
  }
  for (const std::string& name : unpacked) {
    const std::string from = staging + "/" + name;
    const std::string to = colorFolder + "/" + name;
    if (std::rename(from.c_str(), to.c_str()) != 0)
      return refuse("not installed whole: '" + to + "' cannot be written: " + std::strerror(errno));
  }
  util::SyncFolder(colorFolder);
  return true;
}

CalibrationStatus ReadCalibrationStatus(const std::string& colorFolder, int monitorPort) {
  CalibrationStatus s;
  try {
    std::string typeText;
    if (util::ReadFileString(colorFolder + "/OrbendalDisplayType.txt", typeText).ok()) {
      const std::string first = typeText.substr(0, typeText.find_first_of("\r\n"));
      if (!typeText.empty()) s.monitorType = first;
    }
    if (CalibrationNameHolds(s.monitorType, kGenericMonitorModelCode)) s.monitorType = "Unknown";
    std::error_code ec;
    if (fs::exists(colorFolder + "/Monitor.cfg", ec)) {
      s.calibrationName = CalibrationType(colorFolder + "/Monitor.cfg");
      if (s.calibrationName.empty()) s.calibrationName = "Unknown";
      s.automatic = false;
    }
    if (fs::exists(colorFolder + "/Auto_Monitor.cfg", ec)) {
      const std::string name = CalibrationType(colorFolder + "/Auto_Monitor.cfg");
      if (!name.empty()) {
        s.calibrationName = name;
        s.automatic = true;
      }
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<Setup> calibration status: ") + e.what());
  }
  auto set = [&s](const char* text, vcl::TColor panel, vcl::TColor font) {
    s.text = text;
    s.panelColor = panel;
    s.textColor = font;
  };
  // No calibration file at all counts as a calibration not performed.
  if (monitorPort == 0) set("No serial line to monitor!", vcl::clRed, vcl::clYellow);
  else if (s.calibrationName == "Unknown" || s.calibrationName.empty())
    set("Calibration not performed!", vcl::clRed, vcl::clYellow);
  else if (s.monitorType == "Unknown")
    set(s.automatic ? "Automatic calibration loaded but not verified" : "Manual calibration loaded but not verified",
        vcl::clYellow, vcl::clWindowText);
  else if (CalibrationNameHolds(s.calibrationName, s.monitorType.substr(0, 10)))
    set(s.automatic ? "Automatic calibration loaded and verified" : "Manual calibration loaded and verified",
        vcl::clLime, vcl::clWindowText);
  else
    set(s.automatic ? "Monitor contains wrong automatic calibration!" : "Wrong manual calibration file loaded!",
        vcl::clRed, vcl::clYellow);
  return s;
}

std::string ChartKernelFolder() {
  const std::string key =
      win::RegReadString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath").value_or("");
  if (key.empty()) return "";
  std::string folder = win::DrivePath(key).value_or(util::ProgramPath(key));
  if (folder.back() != '/') folder += '/';
  return folder;
}

MonitorToolsPage::MonitorToolsPage(TForm1& form, vcl::TWinControl* parent) : form_(form) {
  btnStartGeoDBAdmin = new vcl::TButton(&form_);
  btnStartGeoDBAdmin->Parent = parent;
  btnStartGeoDBAdmin->Caption = "Start Z-Eza GeoDatabase Administrator";
  btnStartGeoDBAdmin->SetBounds(560, 40, 290, 25);
  gbMonitor = new vcl::TGroupBox(&form_);
  gbMonitor->Parent = parent;
  gbMonitor->Caption = " Monitor Calibration and Test ";
  gbMonitor->SetBounds(550, 280, 310, 240);
  lbCalibrationName = new vcl::TLabel(&form_);
  lbCalibrationName->Parent = gbMonitor;
  lbCalibrationName->SetBounds(10, 24, 290, 16);
  lbMonitorType = new vcl::TLabel(&form_);
  lbMonitorType->Parent = gbMonitor;
  lbMonitorType->SetBounds(10, 44, 290, 16);
  pnCalibrationStatus = new vcl::TPanel(&form_);
  pnCalibrationStatus->Parent = gbMonitor;
  pnCalibrationStatus->SetBounds(10, 66, 290, 28);
  btnNewColorFiles = new vcl::TButton(&form_);
  btnNewColorFiles->Parent = gbMonitor;
  btnNewColorFiles->Caption = "Manual Calibration: Load Calibration File...";
  btnNewColorFiles->SetBounds(10, 200, 290, 25);
  // The two monitor tool buttons are the main window's (their enabling is
  // the main window's rule); they move into the group.
  form_.btnMonitorConnectionTests->Parent = gbMonitor;
  form_.btnMonitorConnectionTests->SetBounds(10, 104, 290, 25);
  form_.btnIdentifyMonitor->Parent = gbMonitor;
  form_.btnIdentifyMonitor->SetBounds(10, 136, 290, 25);

  btnStartGeoDBAdmin->OnClick = [this](vcl::TObject*) { btnStartGeoDBAdminClick(); };
  form_.btnMonitorConnectionTests->OnClick = [this](vcl::TObject*) { btnMonitorMenuClick(); };
  form_.btnIdentifyMonitor->OnClick = [this](vcl::TObject*) { btnMonitorDumpClick(); };
  btnNewColorFiles->OnClick = [this](vcl::TObject*) { btnNewColorFilesClick(); };
}

void MonitorToolsPage::LoadFromSettings() { gbMonitor->Visible = !Model.values.inhibitMonitorCalibration; }

void MonitorToolsPage::NameChartVendorTool() {
  const std::string kernel = ChartKernelFolder();
  std::error_code ec;
  if (!kernel.empty() && fs::is_regular_file(kernel + "System/ChartManager.exe", ec))
    btnStartGeoDBAdmin->Caption = "Start Z-Eza Chart Manager";
}

void MonitorToolsPage::btnStartGeoDBAdminClick() {
  const std::string kernel = ChartKernelFolder();
  std::error_code ec;
  const bool manager = !kernel.empty() && fs::is_regular_file(kernel + "System/ChartManager.exe", ec);
  const std::string tool = manager ? "Z-Eza Chart Manager" : "Z-Eza GeoDatabase Administrator";
  if (vcl::Application->MessageBox("We recommend that you use the Brisca Setup program to install chart Databases. "
                                   "\n\nContinue starting " + tool + "?",
                                   "Attention", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  const std::string file = kernel.empty() ? "" : kernel + (manager ? "System/ChartManager.exe" : "System/GDBAdmin.exe");
  bool started = false;
  if (!file.empty() && fs::is_regular_file(file, ec)) {
    const auto r = win::ShellOpen(file, "", kernel);
    started = r.ok();
    if (!started) util::OutputDebugString("<Setup> " + tool + ": " + r.error());
  }
  if (!started) ToolBox("Could not start " + tool + ".", "Error Encountered", MB_OK | MB_ICONERROR);
}

void MonitorToolsPage::RunMonitorTool(const char* program) {
  int port = Model.SlotPort(kSlotMonitorCtrl);
  if (port > kPortComLast) return;  // a network input: no serial line
  const int baud = port >= 1 && Model.block.port_baud[size_t(port - 1)] == kBaud19200 ? 19200 : 9600;
  if (port >= 1 && form_.portOpen[size_t(port)] && releaseSerialPort) releaseSerialPort(port);
  char line[64];
  std::snprintf(line, sizeof line, "%s %d %d", program, port, baud);
  util::OutputDebugString(std::string("<Setup> running \"") + line + "\"");
  RunAndWait(line, &form_);
}

void MonitorToolsPage::btnMonitorMenuClick() { RunMonitorTool("SComBrisca.exe"); }

void MonitorToolsPage::btnMonitorDumpClick() {
  if (Model.SlotPort(kSlotMonitorCtrl) > kPortComLast) return;
  RunMonitorTool("CSComBrisca.exe");
  ShowMonitorCalibrationStatus();
}

void MonitorToolsPage::btnNewColorFilesClick() {
  const std::string colorFolder = util::ProgramPath("Color");
  if (!util::ForceFolders(colorFolder)) {
    ToolBox("Color Calibration directory does not exist, and setup was unable to create it.", "Error Encountered",
            MB_OK | MB_ICONERROR);
    return;
  }
  std::error_code ec;
  const fs::path before = fs::current_path(ec);
  vcl::TOpenDialog dialog(nullptr);
  dialog.Filter = "Color Calibration File (*.czp)|*czp";
  dialog.Title = "Locate the new Color Calibration File and click OPEN.";
  dialog.Options = vcl::TOpenOptions() << vcl::ofHideReadOnly << vcl::ofFileMustExist << vcl::ofEnableSizing
                                       << vcl::ofDontAddToRecent;
  if (dialog.Execute()) {
    if (vcl::Application->MessageBox("This will overwrite the current color calibration files. Are you sure?",
                                     "Attention", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    std::string why;
    if (InstallColorPackage(dialog.FileName, colorFolder, &why))
      ToolBox("The color calibration files have been updated.", "Completed", MB_OK | MB_ICONINFORMATION);
    else
      ToolBox("Setup was unable to install the color calibration file. Send it to Kovren AS for diagnosis.\n\n" +
                  why,
              "Error Encountered", MB_OK | MB_ICONERROR);
  }
  // The dialog may have moved the current folder.
  if (!before.empty() && fs::current_path(ec) != before) fs::current_path(before, ec);
  ShowMonitorCalibrationStatus();
}

void MonitorToolsPage::ShowMonitorCalibrationStatus() {
  status = ReadCalibrationStatus(util::ProgramPath("Color"), Model.SlotPort(kSlotMonitorCtrl));
  lbCalibrationName->Caption = "Calibration Name: " + status.calibrationName;
  lbMonitorType->Caption = "Monitor Type: " + status.monitorType;
  pnCalibrationStatus->Caption = status.text;
  pnCalibrationStatus->Color = status.panelColor;
  pnCalibrationStatus->Font->Color = status.textColor;
  // On record for the commissioning report: what the bridge monitor carries.
  util::OutputDebugString("<Setup> monitor calibration: " + status.text + " (calibration \"" +
                          status.calibrationName + "\", monitor \"" + status.monitorType + "\")");
}

}  // namespace kovren::setup
