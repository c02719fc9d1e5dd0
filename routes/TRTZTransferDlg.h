// TRTZTransferDlg: the route transfer window " RTZ Route Transfers", which
// exchanges routes with one other ECDIS station over the IEC 61162-450
// network.
//
// Routes go out as RTZ files (or RTZP packages) through the binary file
// transfer sender (RTZ450Sender) on the file channel output, and are
// announced, answered and asked for with RRT sentences on the sentence
// channel output; both outputs are UDP multicast sockets with TTL 1. The
// peer's files and sentences come in through the window's own capture
// thread (owner kind 1) and the receiver (RTZ450Receiver). Heartbeats (HBT)
// go out every 30 s; the peer's are watched, and `remoteLost` tells the
// main window to raise alert 547.
//
// A received route is checked on arrival (loaded and converted on trial)
// and listed; it is imported into the route library, and optionally
// activated, only on the operator's "Import". The transfer is not
// authenticated, so nothing received is ever imported by itself.
//
// The window exists once, created hidden at start-up. Its timers stay off
// until the main window's 1 s tick calls StartTransfer (only with
// [RTZ] rtz_transfer_enabled); from then on the transfer runs whether the
// window is shown or not. Every event is logged to "Log\rtz_transfer.log".
//
// The main window and the route library are reached through
// RtzTransferLink, which the program fills.
//
// Threads: main thread only. The capture thread reaches the window by
// posted messages and its status hand-over, which runs on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTimer.h"
#include "routes/RTZ450Receiver.h"
#include "routes/RTZ450Sender.h"
#include "routes/RouteTypes.h"
#include "sensors/CaptureOwner.h"
#include "sensors/TPCapReceiveThread.h"

namespace kovren {

namespace win {
class TWSocket;
}

// What the window needs of the main window and the route library. Each
// call is skipped (or answers as noted) while its hook is unset.
struct RtzTransferHooks {
  // The main window exists (unset: no).
  std::function<bool()> mainWindowExists;
  // The route monitoring panel is shown (unset: no).
  std::function<bool()> monitoringPanelVisible;
  // The 0-based waypoint index route monitoring steers to (unset: 0).
  std::function<int()> monitoredWaypointIndex;
  // Asks before route 1 is replaced by an import; true: route 1 was
  // emptied and may be replaced (unset: true).
  std::function<bool()> confirmRouteDelete;
  // The route planning bar is shown (unset: yes); routeExecute shows it.
  std::function<bool()> routeBarVisible;
  std::function<void()> routeExecute;
  // Imports the RTZ or RTZP file into the active route and the user
  // database; false when it failed or the route library window does not
  // exist (unset: false).
  std::function<bool(const std::string& path)> importRtzRoute;
  // Asks the main window to start monitoring the taken-over route at the
  // waypoint index or later.
  std::function<void(int waypointIndex)> requestActivation;
  // Hands the imported route to the main window as the route library does
  // after a load: take-over on its next 100 ms tick, its route picking and
  // adding released, its data copy options updated, the route library
  // window hidden, a chart redraw.
  std::function<void()> takeOverRoute;
  // Where the window is placed when shown.
  struct Placement {
    int mainHeight = 0;
    bool sideToolBarShown = false;  // ToolBar2 shown and its "Hide" box clear
    int sideToolBarWidth = 0;
    int mainPanelLeft = 0;
  };
  std::function<Placement()> placement;
  // The main window's "RTZ Route transfer" button goes up.
  std::function<void()> releaseTransferButton;
  // Runs at the end of every send tick that got past the settings (the
  // program sends a route the route library changed while the link was
  // ready, once it is loaded).
  std::function<void()> afterSendTick;
};
extern RtzTransferHooks RtzTransferLink;

// One route of a transfer list.
struct RouteTransferRoute {
  std::string name;      // the route name as held in the RTZ document (escaped attribute text)
  std::string version;   // sent: "yy.mm.dd hh:nn:ss" of its creation; received: the announced version
  std::string fileName;  // full path in the transfer folder
  uint8_t sent = 0;
  uint8_t received = 0;
  uint8_t reported = 0;
  uint8_t accepted = 0;
  char transferStatus = ' ';    // ' ', 'A' received, 'E' error
  char acceptanceStatus = ' ';  // ' ', 'A', 'V', 'P', 'N'
  uint8_t monitored = 0;
  int32_t waypointNumber = 0;   // 1-based; -1 when the announced id is not in the route
  std::string waypointId;
  std::string errorText;
  double time = 0;              // creation time (local, days)
  int32_t attempts = 0;

  RouteTransferRoute();
  // Every member back to its start value but `time`.
  void Clear();
  // Deletes fileName when it names an existing file.
  void DeleteFile() const;
};

// The sender and receiver, made by the first send and receive ticks and
// owned by the window; and whether both outputs and the input are open.
extern RTZ450Sender* g_rtz_sender;
extern RTZ450Receiver* g_rtz_receiver;
extern bool g_rtz_link_ready;

class TRTZTransferDlg : public vcl::TForm, public iec450::TCaptureOwner {
 public:
  // Most entries a route list keeps.
  static constexpr size_t kMaxListedRoutes = 5;
  // How the capture library is bound (tests put a failing binding here).
  static inline std::function<bool()> BindCapture;

  explicit TRTZTransferDlg(vcl::TComponent* Owner);
  ~TRTZTransferDlg() override;

  // --- controls ---
  vcl::TPageControl* PageControlMain;
  vcl::TTabSheet* TabSheetRecv;
  vcl::TTabSheet* TabSheetSend;
  vcl::TTabSheet* TabSheetStatus;
  vcl::TTabSheet* TabSheetLog;
  vcl::TTabSheet* TabSheetSim;
  vcl::TStringGrid* sgRecv;
  vcl::TButton* ButtonRecvSave;
  vcl::TCheckBox* cbRecvActivate;
  vcl::TButton* ButtonRecvClear;
  vcl::TStringGrid* sgSent;
  vcl::TButton* ButtonReSend;
  vcl::TButton* ButtonSendClear;
  vcl::TLabel* lbSendStatus;
  vcl::TLabel* lbRecvStatus;
  vcl::TLabel* lbUdpDroppedPackets;
  vcl::TLabel* lbUdpChecksumErrors;
  vcl::TLabel* lbUdpHeaderErrors;
  vcl::TLabel* lbImageBlockErrors;
  vcl::TLabel* lbTagChecksumErrors;
  vcl::TLabel* lbTagSyntaxErrors;
  vcl::TLabel* lbTagFramingErrors;
  vcl::TLabel* lbTagBlockFormattingErrors;
  vcl::TLabel* lbTagContentErrors;
  vcl::TLabel* lbNmeaChecksumErrors;
  vcl::TLabel* lbNmeaSyntaxErrors;
  vcl::TLabel* lbOutDroppedErrors;
  vcl::TButton* ButtonReset;
  vcl::TMemo* MemoLog;
  vcl::TCheckBox* cbSkipPacket1;
  vcl::TCheckBox* cbSkipPacket2;
  vcl::TCheckBox* cbSkipPacketLast;
  vcl::TCheckBox* cbSendRTZP;
  vcl::TCheckBox* cbSkipAutoRRT;
  vcl::TCheckBox* cbSkipHBT;
  vcl::TTimer* TimerSendBin1Sec;
  vcl::TTimer* TimerSendBin;
  vcl::TTimer* TimerRecvBin1Sec;
  vcl::TTimer* TimerHBT;
  std::unique_ptr<win::TWSocket> WSocketBinOut;
  std::unique_ptr<win::TWSocket> WSocketNmeaOut;

  // --- operations the program calls ---
  // Writes the route as an RTZ file (or package) in the transfer folder
  // and queues it; `waypointNumber` is 1-based. False with a logged reason.
  bool SendRoute(const R_typ* route, bool monitored, int waypointNumber);
  // Enables the three timers that are off; every second while enabled.
  void StartTransfer();
  void SetSendStatus(const std::string& text, bool log);
  void SetReceiveStatus(const std::string& text, bool log);
  bool RemoteLost() const { return remoteLost; }

  // --- handlers (published) ---
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void TabSheetRecvShow(vcl::TObject* Sender);
  void TabSheetSendShow(vcl::TObject* Sender);
  void TabSheetStatusShow(vcl::TObject* Sender);
  void TabSheetLogShow(vcl::TObject* Sender);
  void sgRecvClick(vcl::TObject* Sender);
  void sgSentClick(vcl::TObject* Sender);
  void ButtonRecvSaveClick(vcl::TObject* Sender);
  void ButtonRecvClearClick(vcl::TObject* Sender);
  void ButtonReSendClick(vcl::TObject* Sender);
  void ButtonSendClearClick(vcl::TObject* Sender);
  void ButtonResetClick(vcl::TObject* Sender);
  void cbSendRTZPClick(vcl::TObject* Sender);
  void cbSkipAutoRRTClick(vcl::TObject* Sender);
  void cbSkipHBTClick(vcl::TObject* Sender);
  void TimerSendBin1SecTimer(vcl::TObject* Sender);
  void TimerSendBinTimer(vcl::TObject* Sender);
  void TimerRecvBin1SecTimer(vcl::TObject* Sender);
  void TimerHBTTimer(vcl::TObject* Sender);

  // Capture messages, the receiver's WM_APP + 397 and the end-session
  // messages; everything else is the form's.
  void WndProc(vcl::TMessage& Message) override;

  // The capture thread's hand-over (owner kind 1).
  void CaptureStatus(const std::string& text, bool log) override { SetReceiveStatus(text, log); }
  void CaptureFailed() override { ++inputFailures; }

  // --- steps (the timers and messages run them; tests call them) ---
  void TrimLogFile();
  void RefreshActivePage();
  void RefreshReceivedPage();
  void RefreshSentPage();
  void RefreshStatusCounts();
  void RefreshLogPage();
  void FillRouteGrid(vcl::TStringGrid* grid, const std::deque<RouteTransferRoute>& list);
  void ClearRouteList(std::deque<RouteTransferRoute>& list);
  bool OpenFileOutput();
  bool OpenSentenceOutput();
  bool OpenInput(int32_t mode, const std::string& fileName);
  void DrainCaptureRing();
  void HandleInputOpened();
  void HandleInputClosed();
  void HandleInputLogging();
  void HandleReceivedFiles();
  void QueueSentence(const std::string& sentence, bool withDestination);
  void SendNextSentence();
  void SendHeartbeat();
  void ReadReceivedSentences();
  void HandleHeartbeat(std::string sentence);
  void HandleRouteTransferReport(std::string sentence);
  // The row object (list index or -1) of a grid row.
  static int RowObject(vcl::TStringGrid* grid, int row);

  // --- state (Part of the window's model; tests read it) ---
  std::string logFileName;
  std::string transferFolder;
  std::unique_ptr<iec450::TPCapReceiveThread> captureThread;
  bool senderStarted = false, receiverStarted = false;
  bool senderConfigLoaded = false, receiverConfigLoaded = false;
  bool fileOutputOpen = false, sentenceOutputOpen = false;
  bool inputOpen = false;
  int32_t fileOutputCountdown = 1, fileOutputFailures = 0;
  int32_t sentenceOutputCountdown = 2, sentenceOutputFailures = 0;
  int32_t inputCountdown = 2, inputFailures = 0;
  bool useBackupAddress = false;
  bool datagramSent = true;
  uint32_t datagramWait = 0;
  bool sentenceSent = false;
  uint32_t sentenceWait = 0;
  int32_t logTrimCountdown = 30;
  char receiveBuffer[udp_packet::kMaxLength] = {};
  uint8_t sentenceDatagram[udp_packet::kMaxLength] = {};
  uint32_t fileCounter = 1;
  bool sendRtzp = false;
  int32_t heartbeatSequence = 0;
  int32_t heartbeatCountdown = -1;
  bool remoteLost = false;
  int32_t selectedReceived = -1;
  bool suppressAutoRrt = false;
  bool suppressHbt = false;
  std::deque<RouteTransferRoute> sendQueue;
  RouteTransferRoute currentRoute;
  std::deque<RouteTransferRoute> sentRoutes;      // newest first
  std::deque<RouteTransferRoute> receivedRoutes;  // newest first
  std::deque<std::string> sentenceQueue;

 private:
  void CreateRoutePage(vcl::TTabSheet* page, vcl::TStringGrid*& grid);
  void CreateStatusPage();
  void CreateSimulatorPage();
  void CreateSockets();
  void SetStatus(vcl::TLabel* label, const std::string& text, bool log);
  void InsertRoute(std::deque<RouteTransferRoute>& list, RouteTransferRoute entry);
  // The send tick's phases.
  bool SendTickLoadConfig();
  void SendTickLogTrim();
  void SendTickOutputs();
  void UpdateLinkState();
  bool SendTickStartFile();
  void SentenceOutputCheck();
  // One opening attempt of an output (the file channel's or the
  // sentence channel's).
  struct OutputChannel;
  bool OpenOutput(const OutputChannel& channel);
  void CloseOutputOnFailure(bool fileOutput);
  void FinishFile(bool completed);
  void AnnounceSentRoute(const RouteTransferRoute& entry);
  void SendSentenceDatagram(const char* sendFailure, const char* otherFailure);
  void HandleQuery();
  void HandleAnnouncement(char type, const std::string& name, const std::string& version,
                          const std::string& waypointId);
  void HandleReport(char type, const std::string& name, const std::string& version,
                    const std::string& waypointId, char fileStatus, char routeStatus);
  void CheckReceivedFile(RouteTransferRoute& entry);
  RouteTransferRoute* SelectedEntry(vcl::TStringGrid* grid, std::deque<RouteTransferRoute>& list, int& index);

  bool captureBound_ = false;
  bool captureOnLoopback_ = false;  // the input captures the loopback adapter
  // The last failure of each side's settings: a failure repeated on every
  // tick is logged once and then only shown.
  std::string senderConfigError_, receiverConfigError_;
  std::unique_ptr<iec450::pcap_packet> slot_;
};

// The one instance, set by Application->CreateForm; null before.
extern TRTZTransferDlg* RTZTransferDlg;

}  // namespace kovren
