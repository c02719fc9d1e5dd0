#include "setup/TSetupMainWin.h"

#include "setup/SetupEntry.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <memory>

#include "charts/SetupManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Drives.h"
#include "platform/win/NetworkAddresses.h"
#include "sensors/CaptureLibrary.h"
#include "sensors/Iec450Input.h"
#include "sensors/TManage450Win.h"
#include "setup/ChartInstallPage.h"
#include "setup/InputPage.h"
#include "setup/MonitorToolsPage.h"
#include "setup/SetupBackup.h"
#include "setup/InputTest.h"
#include "setup/OutputPage.h"
#include "setup/RTZConfigWin.h"
#include "setup/ShipPage.h"
#include "setup/TrackControlPage.h"

namespace kovren::setup {

TForm1* Form1 = nullptr;

namespace {

// Setup's own message boxes: no owner, OK, the warning icon, task-modal and
// topmost. The text also goes to the debug output, so that a refused or
// failed step is on record when no one is at the screen.
void SetupMessage(const std::string& text, const std::string& caption) {
  util::OutputDebugString("<Setup> " + caption + ": " + text);
  ::MessageBox(0, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

vcl::TTabSheet* AddSheet(vcl::TComponent* owner, vcl::TPageControl* pages, const char* caption) {
  auto* sheet = new vcl::TTabSheet(owner);
  sheet->PageControl = pages;
  sheet->Caption = caption;
  return sheet;
}

}  // namespace

TForm1::TForm1(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  Caption = kMainCaption;
  BorderStyle = vcl::bsDialog;
  BorderIcons = vcl::TBorderIcons() << vcl::biSystemMenu;
  Position = vcl::poScreenCenter;
  ClientWidth = 885;
  ClientHeight = 636;

  PageControl1 = new vcl::TPageControl(this);
  PageControl1->Parent = this;
  PageControl1->SetBounds(0, 0, 885, 636);
  TabSheet1 = AddSheet(this, PageControl1, "Nmea Data");
  TabSheet2 = AddSheet(this, PageControl1, "Specification");
  TabSheet3 = AddSheet(this, PageControl1, "Chart Installation / Misc");
  TabSheet5 = AddSheet(this, PageControl1, "Track Control");
  PageControl2 = new vcl::TPageControl(this);
  PageControl2->Parent = TabSheet1;
  PageControl2->SetBounds(0, 0, 877, 608);
  tsInput = AddSheet(this, PageControl2, "Input");
  tsOutput = AddSheet(this, PageControl2, "Output");
  edExportIp = new vcl::TEdit(this);
  edExportIp->Parent = TabSheet2;
  edExportIp->SetBounds(560, 520, 120, 21);
  for (int i = 0; i < kReceivedSentenceSlots; ++i) {
    Tx[size_t(i)] = new vcl::TLabel(this);
    Tx[size_t(i)]->Parent = tsInput;
    Tx[size_t(i)]->SetBounds(700, 40 + 18 * i, 60, 16);
    Tx[size_t(i)]->Caption = "";
  }
  txVersion = new vcl::TLabel(this);
  txVersion->Parent = TabSheet3;
  txVersion->SetBounds(16, 590, 120, 16);
  txVersion->Caption = kSetupVersionText;
  btnMonitorConnectionTests = new vcl::TButton(this);
  btnMonitorConnectionTests->Parent = TabSheet3;
  btnMonitorConnectionTests->SetBounds(560, 420, 290, 25);
  btnMonitorConnectionTests->Caption = "Monitor Connection Tests...";
  btnMonitorConnectionTests->Enabled = false;
  btnIdentifyMonitor = new vcl::TButton(this);
  btnIdentifyMonitor->Parent = TabSheet3;
  btnIdentifyMonitor->SetBounds(560, 452, 290, 25);
  btnIdentifyMonitor->Caption = "Identify Monitor and Load Automatic Calibration";
  btnIdentifyMonitor->Enabled = false;
  btnConfigRTZTransfer = new vcl::TButton(this);
  btnConfigRTZTransfer->Parent = TabSheet3;
  btnConfigRTZTransfer->SetBounds(560, 526, 290, 25);  // below the frame above it (ends at 520)
  btnConfigRTZTransfer->Caption = "Configure RTZ Route Transfer";
  btnConfigRTZTransfer->Name = "btnConfigRTZTransfer";
  btnConfigRTZTransfer->OnClick = [this](vcl::TObject* s) { btnConfigRTZTransferClick(s); };
  pnIp = new vcl::TPanel(this);
  pnIp->Parent = tsInput;
  pnIp->SetBounds(700, 330, 16, 16);
  pnIp->Color = vcl::clGray;
  // The input grid fills the left half of "Nmea Data", the sub-pages the
  // right half.
  PageControl2->SetBounds(480, 0, 397, 608);
  inputPage = std::make_unique<InputPage>(*this, TabSheet1, tsInput);
  // A changed SF port or source identifier rebuilds the network input's
  // receiver queues.
  inputPage->networkSourcesChanged = [] { RebuildSetupReceiverQueues(); };
  outputPage = std::make_unique<OutputPage>(*this, tsOutput);
  trackPage = std::make_unique<TrackControlPage>(*this, TabSheet5);
  shipPage = std::make_unique<ShipPage>(*this, TabSheet2);
  // The pages' show and hide handlers do nothing while the window is being
  // destroyed: taking its sheets away shows the next one, whose controls
  // may be gone already.
  TabSheet5->OnShow = [this](vcl::TObject*) {
    if (!IsDestroying()) trackPage->PageShown();
  };
  TabSheet2->OnHide = [this](vcl::TObject*) {
    if (!IsDestroying()) shipPage->PageHidden();
  };
  Timer1 = new vcl::TTimer(this);
  Timer1->Interval = 100;
  Timer1->Enabled = false;
  inputTest = std::make_unique<InputTest>(*this);
  inputTest->CreateLamps(tsInput);
  Timer1->OnTimer = [this](vcl::TObject* s) { Timer1Timer(s); };
  inputPage->btnTest->OnClick = [this](vcl::TObject*) { inputTest->btnTestIpClick(); };

  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
  PageControl1->OnChange = [this](vcl::TObject* s) { PageControl1Change(s); };
  PageControl2->OnChange = [this](vcl::TObject* s) { PageControl2Change(s); };
  TabSheet3->OnShow = [this](vcl::TObject*) {
    if (IsDestroying()) return;
    monitorToolsPage->ShowMonitorCalibrationStatus();
    UpdateMonitorToolButtons();
  };
  OnCloseQuery = [this](vcl::TObject* s, bool& can) { FormCloseQuery(s, can); };
  // A bridge station runs without a window manager, which would give the
  // window its close box: Esc closes it as that box does (its close saves
  // the settings and writes the backup).
  vcl::CloseOnEscape(this);
  OnMouseWheel = [this](vcl::TObject* s, vcl::TShiftState sh, int d, vcl::TPoint p, bool& h) {
    FormMouseWheel(s, sh, d, p, h);
  };
  TabSheet1->OnShow = [this](vcl::TObject* s) {
    if (!IsDestroying()) TabSheet1Show(s);
  };
  TabSheet1->OnHide = [this](vcl::TObject* s) {
    if (!IsDestroying()) TabSheet1Hide(s);
  };

  // The diagram markers start at (10, 10); the last key release lies ten
  // seconds back, so the first key release is read at once.
  for (Marker& m : markers) m = Marker{};
  lastKeyTime = util::Now() - 10.0 / 86400.0;
  // Every slot starts without an IEC 61162-450 source and without a
  // receiver queue.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Model.values.sfPort[size_t(slot)] = 0;
    Model.values.sfi[size_t(slot)].clear();
    SensorQueueIndex[slot + 1] = -1;
  }

  panelDriver = win::PanelDriverLibrary::Load("tfkb.dll");
  Model.message = SetupMessage;

  // The chart kernel's administration, for the chart installation page.
  SetupManagerInstance = std::make_unique<SetupManager>();
  SetupManagerInstance->Init();
  chartInstallPage = std::make_unique<ChartInstallPage>(*this, TabSheet3);
  monitorToolsPage = std::make_unique<MonitorToolsPage>(*this, TabSheet3);
  // A monitor tool takes the monitor's serial line: the input test lets
  // go of it first (COMn is the test's channel n - 1). The port-open flag
  // stays set, so that showing "Nmea Data" again takes the line back.
  monitorToolsPage->releaseSerialPort = [this](int port) {
    if (inputTest) inputTest->CloseTestPort(port - 1);
  };
  // "Restore saved default values" reads both settings files again after
  // the restore (the show sequence without a sender).
  shipPage->btnReadDefaults->OnClick = [this](vcl::TObject*) {
    RestoreSavedDefaults([this] { FormShow(nullptr); });
  };
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  // The controls go first: their last events still find the pages.
  SetDestroying();
  inputTest.reset();
  DestroyComponents();
}

void TForm1::FormShow(vcl::TObject* Sender) {
  // The settings block first, then Pelagrin.ini over it, with Setup's
  // reading rules; the pages fill their controls from the model.
  ReadSettingsFiles(Model);

  PageControl1->ActivePage = TabSheet1;
  PageControl2->ActivePage = tsInput;
  RefreshInputGrid();
  monitorToolsPage->LoadFromSettings();
  chartInstallPage->LoadFromSettings();
  monitorToolsPage->ShowMonitorCalibrationStatus();
  if (!Sender) return;
  ShowLocalAddresses();
  monitorToolsPage->NameChartVendorTool();
  Modified = false;
  Timer1->Enabled = true;
  if (Manage450Win && iec450::IsCaptureLibraryBound()) Manage450Win->Timer1Sec->Enabled = true;
}

std::string TForm1::AddressCaption(const std::vector<std::string>& addresses, bool& loopback) {
  std::string text;
  loopback = false;
  for (const std::string& a : addresses) {
    if (a.find("127.0.0.1") != std::string::npos) {
      loopback = true;
      text += " [No network connection!]";
    } else {
      text += " [" + a + "]";
    }
  }
  return text;
}

void TForm1::ShowLocalAddresses() {
  if (win::GetHostName().empty()) return;
  const std::vector<std::string> addresses = win::GetHostAddresses();
  if (addresses.empty()) return;
  bool loopback = false;
  Caption = std::string(kMainCaption) + AddressCaption(addresses, loopback);
  if (loopback) {
    // Only the loopback address: the other station cannot be reached.
    edExportIp->Color = vcl::clRed;
    util::OutputDebugString("<Setup> No network connection!: the other station's address box is red");
  }
}

bool TForm1::SaveSettingsFiles() {
  const SaveResult r = WriteSettingsFiles(Model, SaveContext{txVersion->Caption, Caption});
  return r.blockWritten && r.iniWritten;
}

void TForm1::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  SaveSettingsFiles();
  // The backup of the settings just written, on the service medium.
  if (SetupManagerInstance) {
    const auto written = WriteSetupBackup(util::ProgramFolder(), ChartKernelSystemNumber(), win::DriveRoot);
    if (written) util::OutputDebugString("<Setup> settings backup written to " + *written);
  }
  // The test lets go of every serial port (the panel driver takes its own).
  for (int c = 0; c < kTestSerialPorts; ++c) inputTest->CloseTestPort(c);
  SetupManagerInstance.reset();
  // The panel driver learns the control unit's port (slot 27) when a panel
  // is present.
  const int controlUnitPort = Model.SlotPort(kSlotControlUnit);
  if (panelDriver.Loaded() && controlUnitPort != 0 && panelDriver.TFKBGetStat && panelDriver.TFKBPutSPort &&
      panelDriver.TFKBGetStat() != 0)
    panelDriver.TFKBPutSPort(controlUnitPort);
}

void TForm1::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  if (CanClose && inputTest) inputTest->WSocket1->Close();
}

void TForm1::PageControl1Change(vcl::TObject*) {
  if (PageControl1->ActivePage.get() == TabSheet5) trackPage->FillWaypointWarnings();
  if (Modified) {
    Modified = false;
    SaveSettingsFiles();
  }
}

void TForm1::PageControl2Change(vcl::TObject*) {
  // The Output tab shows which ports may send route sentences and sets the
  // ports that only send to 4800 baud.
  if (PageControl2->ActivePage.get() == tsOutput) outputPage->Refresh();
}

void TForm1::TabSheet1Show(vcl::TObject*) {
  // The monitor tools close the "Monitor ctrl." line that the input test
  // held; back on "Nmea Data" the test takes it again. The connection test
  // tool may still hold it: it is asked to close first.
  const int port = Model.SlotPort(kSlotMonitorCtrl);
  if (port < 1 || port > kTestSerialPorts || !portOpen[size_t(port)] || !inputTest ||
      inputTest->PortOpen(port - 1))
    return;
  if (const win::HWND tool = win::FindWindow(nullptr, kMonitorTestToolTitle)) {
    win::PostMessage(tool, win::WM_CLOSE, 0, 0);
    const util::TDateTime until = util::Now() + kMonitorToolCloseWaitMs / 86400000.0;
    while (util::Now() < until) {
      vcl::Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  portOpen[size_t(port)] = inputTest->OpenTestPort(port - 1);
  if (!portOpen[size_t(port)])
    util::OutputDebugString("<Setup> COM" + std::to_string(port) + " (Monitor ctrl.) could not be opened again");
}

void TForm1::TabSheet1Hide(vcl::TObject*) {
  // Leaving "Nmea Data" hides the network input window and centres the
  // main window vertically again.
  if (Manage450Win && Manage450Win->Visible) Manage450Win->Hide();
  Top = (vcl::Screen->Height - Height) / 2;
}

void TForm1::UpdateMonitorToolButtons() {
  const int port = Model.SlotPort(kSlotMonitorCtrl);
  const bool usable = port >= 1 && port <= 11 && portOpen[size_t(port)];
  btnMonitorConnectionTests->Enabled = usable;
  btnIdentifyMonitor->Enabled = usable;
  if (inputTest) inputTest->WSocket1->Close();
  pnIp->Color = vcl::clGray;
}

namespace {

// The controls the wheel changes, by kind.
bool Named(const vcl::TComponent* c, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (c->Name.get() == n) return true;
  return false;
}

}  // namespace

void TForm1::FormMouseWheel(vcl::TObject*, vcl::TShiftState, int WheelDelta, vcl::TPoint, bool& Handled) {
  Handled = true;
  const int step = WheelDelta > 0 ? 1 : -1;
  // The control with the input focus while this window is active.
  vcl::TWinControl* focused = ActiveControl;
  if (!focused) return;
  if (auto* grid = dynamic_cast<vcl::TStringGrid*>(focused); grid && Named(grid, {"sgInput"})) {
    const int row = std::clamp(grid->Row + step, int(grid->FixedRows), grid->RowCount - 1);
    grid->Row = row;
    return;
  }
  if (auto* box = dynamic_cast<vcl::TComboBox*>(focused);
      box && Named(box, {"cbInputType", "cbSentence", "cbPort", "cbBaud", "cbWpWarning", "cbLaneDelta"})) {
    int index = box->ItemIndex + step;
    if (index < 0 || index >= box->Items->Count) index = 0;
    box->ItemIndex = index;
    // The box's own handler stores the choice (the waypoint warning and
    // lane boxes too: a value shown is a value stored).
    if (box->OnSelect) box->OnSelect(box);
    else if (box->OnChange) box->OnChange(box);
    return;
  }
  if (auto* spin = dynamic_cast<vcl::TSpinEdit*>(focused);
      spin && Named(spin, {"seCrsDelta", "seSpeedMin", "seSpdStd", "seIndexStd", "seTurnStd", "seRadiusMin",
                           "seMaxWol", "seHDTdifference", "sePosDifference"})) {
    const int value = std::clamp(spin->Value + step, int(spin->MinValue), int(spin->MaxValue));
    if (value != spin->Value) spin->Value = value;  // runs the edit's change handler
  }
}

void TForm1::RefreshInputGrid() {
  inputPage->RefreshGrid();
  outputPage->LoadFromSettings();
  trackPage->LoadFromSettings();
  shipPage->LoadFromSettings();
}

void TForm1::Timer1Timer(vcl::TObject*) { inputTest->Timer1Timer(); }

void TForm1::AssignNetworkSource(uint16_t port, const std::string& sfi, const std::string& formatter) {
  if (sfi.size() != 6 || port < 60001 || port > 60016) return;
  InputPage& page = *inputPage;
  // Only the rows that offer the IEC 61162-450 input take a stream.
  if (page.cbPort->Items->Count <= kPortSf) return;
  page.cbPort->ItemIndex = kPortSf;
  page.cbPortSelect();
  page.edSFI->Text = sfi;
  page.edSFIKeyUp();
  page.cbSfPort->ItemIndex = port - 60000;
  page.cbSfPortSelect();
  if (page.cbSentence->Items->Count > 1) {
    const int entry = page.cbSentence->Items->IndexOf(formatter);
    if (entry >= 0) {
      page.cbSentence->ItemIndex = entry;
      page.cbSentenceSelect();
    }
  }
}

void TForm1::btnConfigRTZTransferClick(vcl::TObject*) {
  if (RTZConfigWin) RTZConfigWin->Show();
}

void TForm1::ClearReceivedSentences() {
  for (int i = 0; i < kReceivedSentenceSlots; ++i) {
    received_[size_t(i)].clear();
    Tx[size_t(i)]->Caption = "";
  }
}

void TForm1::ShowReceivedSentence(const std::string& identifier) {
  const std::string id = identifier.substr(0, 6);
  int slot = kReceivedSentenceSlots - 1;
  for (int i = 0; i < kReceivedSentenceSlots - 1; ++i) {
    if (received_[size_t(i)].empty() || received_[size_t(i)] == id) {
      slot = i;
      break;
    }
  }
  received_[size_t(slot)] = id;
  Tx[size_t(slot)]->Caption = identifier;
}

}  // namespace kovren::setup
