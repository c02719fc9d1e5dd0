// The setup program's main window (`setup::TForm1`): its pages ("Nmea
// Data" with the sub-pages "Input" and "Output", "Specification", "Chart
// Installation / Misc", "Track Control"), the show sequence (settings read,
// local addresses in the caption), the close sequence (settings written,
// the chart kernel's administration freed, the control unit's port given
// to the panel driver), the saving of pending changes at a change of the
// main page, the received sentence list and the mouse wheel.
//
// The window works on Setup's settings model (setup/SetupSettings.h): the
// settings block and Setup's own values, read and written with Setup's
// rules over the shell's block layout and writers.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTimer.h"
#include "platform/win/PanelDriverLibrary.h"
#include "setup/SetupSettings.h"

namespace kovren::setup {

inline constexpr int kSensorSlots = 30;
inline constexpr int kReceivedSentenceSlots = 15;
inline constexpr int kDiagramMarkers = 7;
// The monitor connection test tool's window, and how long it is given to
// let go of the serial line after it was asked to close.
inline constexpr const char* kMonitorTestToolTitle = "SComBrisca";
inline constexpr int kMonitorToolCloseWaitMs = 200;

class InputPage;
class InputTest;
class OutputPage;
class TrackControlPage;
class ShipPage;
class ChartInstallPage;
class MonitorToolsPage;

class TForm1 : public vcl::TForm {
 public:
  explicit TForm1(vcl::TComponent* Owner);
  ~TForm1() override;

  vcl::TPageControl* PageControl1;
  vcl::TTabSheet* TabSheet1;  // "Nmea Data"
  vcl::TTabSheet* TabSheet2;  // "Specification"
  vcl::TTabSheet* TabSheet3;  // "Chart Installation / Misc"
  vcl::TTabSheet* TabSheet5;  // "Track Control"
  vcl::TPageControl* PageControl2;
  vcl::TTabSheet* tsInput;
  vcl::TTabSheet* tsOutput;
  vcl::TEdit* edExportIp;  // the other station's address (ship page)
  std::array<vcl::TLabel*, kReceivedSentenceSlots> Tx{};
  vcl::TLabel* txVersion;  // the program's version (Chart Installation / Misc)
  // The monitor tools (Chart Installation / Misc): "Monitor Connection
  // Tests..." and "Identify Monitor and Load Automatic Calibration".
  vcl::TButton* btnMonitorConnectionTests;
  vcl::TButton* btnIdentifyMonitor;
  vcl::TPanel* pnIp;  // the network input test's activity lamp
  // "Configure RTZ Route Transfer" (Chart Installation / Misc).
  vcl::TButton* btnConfigRTZTransfer;
  void btnConfigRTZTransferClick(vcl::TObject* Sender);
  // The station's own address from Network.ini, which the network window
  // copies here when it loads its configuration (the input test's socket
  // binds to it); empty until then.
  std::string localAddress;
  vcl::TTimer* Timer1;

  // Whether the window is being destroyed (its pages' handlers then do
  // nothing).
  bool BeingDestroyed() const { return IsDestroying(); }

  // The modified mark: set by every handler that changes a setting.
  bool Modified = false;
  void SetModified() { Modified = true; }

  // Reads both settings files into the settings (with the start-up extras
  // when `Sender` is the form).
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  // Closing is allowed: the network input test's socket is closed.
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  // A change of the main page: the waypoint warning list for the autopilot
  // type when "Track Control" is shown, then the save of pending changes.
  void PageControl1Change(vcl::TObject* Sender);
  // With the Output tab shown: the output page refreshes its route sentence
  // lists and port rules (OutputPage::Refresh).
  void PageControl2Change(vcl::TObject* Sender);
  // The monitor tool buttons are enabled when the "Monitor ctrl." input is
  // on COM 1..11 and the input test holds that port open; the lamp turns
  // grey.
  void UpdateMonitorToolButtons();
  // "Nmea Data" shown: the "Monitor ctrl." COM port that the input test held
  // and a monitor tool closed is opened again (a running connection test
  // tool, window "SComBrisca", is asked to close and given 200 ms).
  void TabSheet1Show(vcl::TObject* Sender);
  // "Nmea Data" hidden: the network input window hides, the window is
  // centred vertically again.
  void TabSheet1Hide(vcl::TObject* Sender);
  // The wheel changes the focused control of those named in the main
  // window's wheel list (the input grid `sgInput`; the boxes `cbInputType`,
  // `cbSentence`, `cbPort`, `cbBaud`, `cbWpWarning`, `cbLaneDelta`; the
  // track control spin edits): one row, item or unit per event, a box
  // leaving its list going to its first item. The pages give these controls
  // their names. Always handled.
  void FormMouseWheel(vcl::TObject* Sender, vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos,
                      bool& Handled);

  // Writes dta4.res and Pelagrin.ini (a failure of either is reported). True
  // when both were written.
  bool SaveSettingsFiles();

  // Shows a received sentence on the line of its identifier (its first six
  // characters): the first line that is empty or holds that identifier,
  // else the last line.
  void ShowReceivedSentence(const std::string& identifier);
  // Empties the received sentence list and its labels.
  void ClearReceivedSentences();
  const std::array<std::string, kReceivedSentenceSlots>& ReceivedSentences() const { return received_; }

  // The caption's addresses part from the station's addresses: " [a.b.c.d]"
  // each, "No network connection!" for a loopback address. `loopback` is set
  // when one was.
  static std::string AddressCaption(const std::vector<std::string>& addresses, bool& loopback);

  // State kept by the window.
  struct Marker {
    int x = 10, y = 10;
  };
  std::array<Marker, kDiagramMarkers> markers{};
  util::TDateTime lastKeyTime = 0;
  std::array<bool, 13> portOpen{};  // 1..12
  // The panel driver: its status and serial-port entries are used at close.
  win::PanelDriverLibrary panelDriver;

  // The pages (setup/InputPage.h, OutputPage.h, TrackControlPage.h,
  // ShipPage.h).
  std::unique_ptr<InputPage> inputPage;
  std::unique_ptr<OutputPage> outputPage;
  std::unique_ptr<TrackControlPage> trackPage;
  std::unique_ptr<ShipPage> shipPage;
  // "Chart Installation / Misc": the chart database installation (left) and
  // the tools with the monitor calibration (right)
  // (setup/ChartInstallPage.h, MonitorToolsPage.h).
  std::unique_ptr<ChartInstallPage> chartInstallPage;
  std::unique_ptr<MonitorToolsPage> monitorToolsPage;
  // Fills every page's controls from the settings.
  void RefreshInputGrid();

  // The live input test (setup/InputTest.h), run by Timer1 every 100 ms.
  std::unique_ptr<InputTest> inputTest;
  void Timer1Timer(vcl::TObject* Sender);
  // Makes the IEC 61162-450 stream (UDP port 60001..60016, its 6-character
  // SFI and the sentence formatter) the source of the selected input row,
  // as if chosen by hand; nothing for another port or SFI. The network
  // window calls it on a second click of an "Available data" row.
  void AssignNetworkSource(uint16_t port, const std::string& sfi, const std::string& formatter);

 private:
  void ShowLocalAddresses();
  std::array<std::string, kReceivedSentenceSlots> received_{};
};

// The one instance, set by Application->CreateForm; null before.
extern TForm1* Form1;

// The version label's text ([Info] Setup; `release_ver` is read from it).
inline constexpr const char* kSetupVersionText = "ver. 2.8.3.2";

// The caption of the main window before the addresses.
inline constexpr const char* kMainCaption = "Brisca / Pelagrin ECS Setup,     local Ip:";

}  // namespace kovren::setup
