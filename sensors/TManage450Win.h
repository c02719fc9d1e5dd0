// The network input window "IEC 61162-450 network utilities": the owner of
// the IEC 61162-450 input of a program and its five pages (status and
// counters, the log file, the data streams seen on the network, the
// rejected lines, and the configuration and capture-file tools).
//
// The input itself is the engine (iec450::NetworkInputManager): this
// window's handle receives the capture thread's messages and hands them to
// it (WndProc), and its Timer1Sec steps it once a second. What the pages
// show and do is the page model (iec450::NetworkInputPages), which is also
// the engine's view; the controls mirror the model and hand it their
// events. The window works whether or not it is shown; one global
// instance (Manage450Win) lives from start-up to the end of the program.
//
// The main program hides the tabs of "Available data" and
// "Configuration / Tools" and places the window at the main window's
// bottom-left corner; the setup program sets `Variant` before it creates
// the window: all tabs, centred on the screen, the "Available data" page
// first when no receiver queue is configured, its own network settings,
// and "Configure networks..." opening its network window.
//
// Threads: main thread only. The capture thread reaches the window only by
// posted messages and its synchronized status hand-over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMenu.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTimer.h"
#include "sensors/NetworkInputManager.h"
#include "sensors/NetworkInputPages.h"
#include "sensors/TransmissionGroups.h"

namespace kovren {

// How the window differs between the programs.
struct Manage450WinVariant {
  bool setup = false;  // the setup program's window
  // The engine's variations (its window and timer are this form's).
  iec450::NetworkInputVariant engine;
  // "Configure networks...": the setup program's network window (nothing
  // in the main program).
  std::function<void()> configureNetworks;
  // A second click on the selected row of "Available data": the setup
  // program takes the row's UDP port, source and formatter as the source of
  // its selected input (nothing in the main program).
  std::function<void(uint16_t port, const std::string& sfi, const std::string& formatter)> assignNetworkSource;
};

class TManage450Win : public vcl::TForm {
 public:
  // The variant the next window is made with; the setup program sets it
  // before Application->CreateForm(Manage450Win).
  static inline Manage450WinVariant Variant;

  // The transmission group name of UDP ports 60001..60016 ("MISC" ..
  // "USR8"); empty for any other port. Setup's input page shows it.
  static std::string PortToGroupName(uint16_t port) { return iec450::GroupNameOfPort(port); }

  explicit TManage450Win(vcl::TComponent* Owner);
  // Stops the input (the capture thread is waited for) before the
  // controls go.
  ~TManage450Win() override;

  vcl::TPageControl* PageControlMain;
  vcl::TTabSheet* TabSheetStatus;
  vcl::TTabSheet* TabSheetLog;
  vcl::TTabSheet* TabSheetScan;
  vcl::TTabSheet* TabSheetRejected;
  vcl::TTabSheet* TabSheetTools;
  vcl::TTimer* Timer1Sec;
  vcl::TTimer* Timer100ms;
  vcl::TSaveDialog* SaveDialog1;
  vcl::TPopupMenu* PopupMenuRejected;
  vcl::TMenuItem* RejectedPause;
  vcl::TMenuItem* RejectedClear;
  vcl::TMenuItem* RejectedSave;

  // Status page.
  vcl::TPanel* PanelStatus;
  vcl::TLabel* lbIgnored;
  vcl::TLabel* lbProcessed;
  vcl::TLabel* lbUdpDroppedPackets;
  vcl::TLabel* lbUdpChecksumErrors;
  vcl::TLabel* lbUdpHeaderErrors;
  vcl::TLabel* lbTagChecksumErrors;
  vcl::TLabel* lbTagSyntaxErrors;
  vcl::TLabel* lbTagFramingErrors;
  vcl::TLabel* lbTagBlockFormattingErrors;
  vcl::TLabel* lbTagContentErrors;
  vcl::TLabel* lbNmeaChecksumErrors;
  vcl::TLabel* lbNmeaSyntaxErrors;
  vcl::TLabel* lbOutDroppedErrors;
  vcl::TButton* ButtonReset;
  // Logs page.
  vcl::TMemo* MemoLog;
  // Available data page.
  vcl::TStringGrid* sgScan;
  // Rejected data page.
  vcl::TMemo* MemoOutput;
  // Configuration / Tools page.
  vcl::TPanel* PanelStatusTools;
  vcl::TButton* ButtonConfigureNet;
  vcl::TSpeedButton* sbFileLog;

  // The engine and the page model.
  iec450::NetworkInputManager& Engine() { return *engine_; }
  iec450::NetworkInputPages& Pages();

  // The engine's operations, as the other windows call them.
  void SetStatus(const std::string& text, bool log) { engine_->SetStatus(text, log); }
  bool TrimLogFile() { return engine_->TrimLogFile(); }
  std::string BuildReceiverQueues() { return engine_->BuildReceiverQueues(); }
  // The setup program's queue set-up from its 30 slots' (SF port, SFI)
  // (NetworkInputManager::RebuildReceiverQueues).
  std::string RebuildReceiverQueues(const std::vector<iec450::NetworkInputManager::SlotSource>& slots) {
    return engine_->RebuildReceiverQueues(slots);
  }
  bool OpenInput(int32_t mode, const std::string& fileName) { return engine_->OpenInput(mode, fileName); }
  void CloseInput() { engine_->CloseInput(); }
  void Reconfigure() { engine_->Reconfigure(); }
  // The setup program's network configuration dialog calls these three:
  // the status line (and with `log` the log file) shows the text; the
  // configuration is loaded again on the next tick and the input reopened;
  // and the IPv4 addresses of every capture adapter, in the capture
  // library's order (empty without the library).
  void ShowStatus(const std::string& text, bool log) { engine_->SetStatus(text, log); }
  void ReloadNetworkConfig() { engine_->Reconfigure(); }
  static std::vector<std::string> ListCaptureAddresses();
  iec450::T450Receiver& Receiver() { return engine_->Receiver(); }

  // Capture messages go to the engine; everything else is the form's.
  void WndProc(vcl::TMessage& Message) override;

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void Timer1SecTimer(vcl::TObject* Sender);
  void TabSheetStatusShow(vcl::TObject* Sender);
  void ButtonResetClick(vcl::TObject* Sender);
  void TabSheetLogShow(vcl::TObject* Sender);
  void TabSheetScanShow(vcl::TObject* Sender);
  void TabSheetScanHide(vcl::TObject* Sender);
  void TabSheetScanResize(vcl::TObject* Sender);
  void sgScanMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void sgScanDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void TabSheetRejectedShow(vcl::TObject* Sender);
  void TabSheetRejectedHide(vcl::TObject* Sender);
  void Timer100msTimer(vcl::TObject* Sender);
  void RejectedPauseClick(vcl::TObject* Sender);
  void RejectedClearClick(vcl::TObject* Sender);
  void RejectedSaveClick(vcl::TObject* Sender);
  void TabSheetToolsShow(vcl::TObject* Sender);
  void TabSheetToolsHide(vcl::TObject* Sender);
  void ButtonConfigureNetClick(vcl::TObject* Sender);
  void sbFileLogClick(vcl::TObject* Sender);

 private:
  class PagesView;

  void CreateStatusPage();
  void CreatePages();
  vcl::TTabSheet* SheetOf(iec450::NetworkInputPage page) const;
  // A page's Show and Hide handlers run once each way, whether the form's
  // own handlers or the sheet's visibility asked first.
  void PageShown(iec450::NetworkInputPage page);
  void PageHidden(iec450::NetworkInputPage page);
  void SetScanColumnWidths();
  // Copies the model into the controls.
  void ShowStatusCounters();
  void ShowLog();
  void ShowScanGrid();
  void ShowRejected();
  void ShowPauseState();

  Manage450WinVariant variant_;
  std::unique_ptr<PagesView> pages_;
  std::unique_ptr<iec450::NetworkInputManager> engine_;
  bool pageOpen_ = false;  // the Show handler of `openPage_` ran, its Hide not yet
  iec450::NetworkInputPage openPage_ = iec450::NetworkInputPage::Status;
  std::vector<std::string> logShown_;  // the lines in MemoLog
  size_t rejectedShown_ = 0;            // memo lines already in MemoOutput
};

// The window; made by Application->CreateForm(Manage450Win).
extern TManage450Win* Manage450Win;

}  // namespace kovren
