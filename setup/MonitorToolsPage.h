// The right half of Setup's "Chart Installation / Misc" page: the chart
// vendor's database tool, and the group " Monitor Calibration and Test "
// with the calibration status of the bridge monitor, the two monitor tools
// on the monitor's serial line and the manual colour calibration package.
//
// The tools are outside programs. The chart vendor's Chart Manager
// (System\ChartManager.exe in the chart kernel's folder, registry "KeyPath")
// or else its GeoDatabase Administrator (System\GDBAdmin.exe) is opened and
// not waited for. The monitor tools "SComBrisca.exe <port> <baud>" and
// "CSComBrisca.exe <port> <baud>" are found in the program folder or on
// PATH and waited for; while one runs the setup window is disabled but its
// event loop keeps serving (it repaints), so the station never looks hung.
//
// A colour package (.czp, a zip archive) is copied to Color\newcolor.zip
// and only its colour files are unpacked into Color\: the palettes
// ("*.pal") and the manual calibration (Monitor.cfg), each under its base
// name; any other member is never written. A package with a colour member
// whose name would leave the folder, or whose colour files unpack to more
// than a colour set can hold (a few MiB a file and a package; a real set is
// kilobytes), is refused whole. The files are unpacked into a scratch
// folder first and moved into place only when all came out whole, so a
// refused package leaves Color\ as it was, newcolor.zip included.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

namespace kovren::setup {

class TForm1;

// A monitor type holding this text (any letter case) is the display
// maker's generic model code, not a real model: it counts as "Unknown".
inline constexpr const char* kGenericMonitorModelCode = "xxxxxx";

// Runs a command line (Windows rules, no shell) and waits for its end while
// the event loop keeps serving, with `window` (may be null) disabled
// meanwhile. The exit code; -9997 for an empty command line; 0 when the
// program cannot be started or waited for.
int32_t RunAndWait(const std::string& commandLine, vcl::TWinControl* window);

// Copies the package to newcolor.zip in `colorFolder` and unpacks its
// colour files there (see above). False when the package or the folder is
// missing, the copy fails or the package is refused; `why`, when given,
// then receives a sentence naming the package and the reason.
bool InstallColorPackage(const std::string& packagePath, const std::string& colorFolder,
                         std::string* why = nullptr);

// What the calibration status shows.
struct CalibrationStatus {
  std::string monitorType = "Unknown";
  std::string calibrationName;
  bool automatic = false;
  std::string text;
  vcl::TColor panelColor = vcl::clRed;
  vcl::TColor textColor = vcl::clYellow;
};
// The status from the calibration files in `colorFolder` and the monitor
// input's port code.
CalibrationStatus ReadCalibrationStatus(const std::string& colorFolder, int monitorPort);

// The chart kernel's folder as a file-system path with a trailing '/'
// (registry "KeyPath" of the kernel's Enum key); empty when none is set.
std::string ChartKernelFolder();

class MonitorToolsPage {
 public:
  MonitorToolsPage(TForm1& form, vcl::TWinControl* parent);

  vcl::TButton* btnStartGeoDBAdmin;
  vcl::TGroupBox* gbMonitor;
  vcl::TLabel* lbCalibrationName;
  vcl::TLabel* lbMonitorType;
  vcl::TPanel* pnCalibrationStatus;
  vcl::TButton* btnNewColorFiles;

  void btnStartGeoDBAdminClick();
  void btnMonitorMenuClick();
  void btnMonitorDumpClick();
  void btnNewColorFilesClick();
  void ShowMonitorCalibrationStatus();
  // Hides the group when [Options] InhibitMCaT is set (after reading).
  void LoadFromSettings();
  // At the window's first show: the chart vendor's button names the Chart
  // Manager when the kernel folder holds System/ChartManager.exe.
  void NameChartVendorTool();

  // Filled by the input test, which holds the serial ports open: purges
  // both directions of a port (1..12) and closes it so that a tool can open
  // it. The port-open flag stays set: showing "Nmea Data" opens it again.
  // Called only for a port whose flag is set.
  std::function<void(int port)> releaseSerialPort;
  CalibrationStatus status;

 private:
  void RunMonitorTool(const char* program);

  TForm1& form_;
};

}  // namespace kovren::setup
