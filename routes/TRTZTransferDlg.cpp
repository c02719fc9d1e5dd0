// The route transfer window: its controls, creation and destruction, the
// route entry, the status and log lines, log trimming, sending a route and
// the operations the program calls.
#include "routes/TRTZTransferDlg.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/WSocket.h"
#include "routes/RTZManager.h"
#include "routes/TRTZTransferDlg_p.h"
#include "sensors/CaptureLibrary.h"

namespace kovren {

using namespace vcl;
using util::Format;

TRTZTransferDlg* RTZTransferDlg = nullptr;
RtzTransferHooks RtzTransferLink;
RTZ450Sender* g_rtz_sender = nullptr;
RTZ450Receiver* g_rtz_receiver = nullptr;
bool g_rtz_link_ready = false;

namespace rtzwin {

std::string ExceptionTypeName(const std::exception& e) {
  if (dynamic_cast<const util::EConvertError*>(&e)) return "EConvertError";
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "EOutOfMemory";
  if (dynamic_cast<const win::ESocketException*>(&e)) return "ESocketException";
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e)) return "EInOutError";
  return "Exception";
}

std::string ExceptionMessage(const std::exception& e) {
  std::string s = e.what();
  for (size_t at = 0; (at = s.find("\r\n", at)) != std::string::npos;) s.replace(at, 2, ", ");
  return s;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string CutEscaped(const std::string& text, size_t n) {
  if (text.size() <= n) return text;
  size_t cut = n;
  // An escape is "&...;" (XML) or "^hh" (a reserved sentence character);
  // one that would be cut short is left out whole.
  const size_t amp = text.rfind('&', cut - 1);
  if (amp != std::string::npos) {
    const size_t semi = text.find(';', amp);
    if (semi != std::string::npos && semi >= cut && semi - amp <= 10) cut = amp;
  }
  const size_t caret = text.rfind('^', cut - 1);
  if (caret != std::string::npos && caret + 3 > cut) cut = caret;
  return text.substr(0, cut);
}

void ScrollLogToEnd(vcl::TMemo* memo) {
  memo->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  memo->Perform(WM_VSCROLL, SB_LINEUP, 0);
}

}  // namespace rtzwin

using rtzwin::ExceptionMessage;
using rtzwin::ScrollLogToEnd;
using rtzwin::ExceptionTypeName;
using rtzwin::FileExists;

// --- the route entry ------------------------------------------------------------

RouteTransferRoute::RouteTransferRoute() : time(util::Now()) {}

void RouteTransferRoute::Clear() {
  const double kept = time;
  *this = RouteTransferRoute();
  time = kept;
}

void RouteTransferRoute::DeleteFile() const {
  if (!FileExists(fileName)) return;
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
}

// --- creation ---------------------------------------------------------------------

namespace {

constexpr int kGridTop = 4;

TCheckBox* MakeCheckBox(TComponent* owner, TWinControl* parent, int left, int top, int width, const char* caption) {
  auto* c = new TCheckBox(owner);
  c->Parent = parent;
  c->SetBounds(left, top, width, 21);
  c->Caption = caption;
  return c;
}

TButton* MakeButton(TComponent* owner, TWinControl* parent, int left, int top, const char* caption) {
  auto* b = new TButton(owner);
  b->Parent = parent;
  b->SetBounds(left, top, 100, 27);
  b->Caption = caption;
  return b;
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, int left, int top, const std::string& caption) {
  auto* l = new TLabel(owner);
  l->Parent = parent;
  l->Left = left;
  l->Top = top;
  l->Caption = caption;
  return l;
}

std::string EnsureFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return path;
}

}  // namespace

TRTZTransferDlg::TRTZTransferDlg(TComponent* Owner) : TForm(Owner), slot_(std::make_unique<iec450::pcap_packet>()) {
  Caption = " RTZ Route Transfers";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  ClientWidth = 966;
  ClientHeight = 197;

  PageControlMain = new TPageControl(this);
  PageControlMain->Parent = this;
  PageControlMain->Align = alClient;
  auto sheet = [this](const char* caption) {
    auto* s = new TTabSheet(this);
    s->PageControl = PageControlMain;
    s->Caption = caption;
    return s;
  };
  TabSheetRecv = sheet("Received from other ECDIS");
  TabSheetSend = sheet("Sent to other ECDIS");
  TabSheetStatus = sheet("Status and error counts");
  TabSheetLog = sheet("Log");
  TabSheetSim = sheet("Simulator overrides");

  CreateRoutePage(TabSheetRecv, sgRecv);
  ButtonRecvSave = MakeButton(this, TabSheetRecv, 852, kGridTop, "Import");
  ButtonRecvSave->Enabled = false;
  cbRecvActivate = MakeCheckBox(this, TabSheetRecv, 852, kGridTop + 34, 100, "Activate");
  ButtonRecvClear = MakeButton(this, TabSheetRecv, 852, kGridTop + 124, "Clear");
  CreateRoutePage(TabSheetSend, sgSent);
  ButtonReSend = MakeButton(this, TabSheetSend, 852, kGridTop, "Resend");
  ButtonReSend->Enabled = false;
  ButtonSendClear = MakeButton(this, TabSheetSend, 852, kGridTop + 124, "Clear");
  CreateStatusPage();
  MemoLog = new TMemo(this);
  MemoLog->Parent = TabSheetLog;
  MemoLog->Align = alClient;
  MemoLog->ReadOnly = true;
  MemoLog->ScrollBars = ssVertical;
  CreateSimulatorPage();

  // The timers, all off until the first StartTransfer.
  auto timer = [this](int interval, void (TRTZTransferDlg::*handler)(TObject*)) {
    auto* t = new TTimer(this);
    t->Enabled = false;
    t->Interval = interval;
    t->OnTimer = Bind(this, handler);
    return t;
  };
  TimerSendBin1Sec = timer(1000, &TRTZTransferDlg::TimerSendBin1SecTimer);
  TimerSendBin = timer(10, &TRTZTransferDlg::TimerSendBinTimer);
  TimerRecvBin1Sec = timer(200, &TRTZTransferDlg::TimerRecvBin1SecTimer);
  TimerHBT = timer(30000, &TRTZTransferDlg::TimerHBTTimer);

  CreateSockets();

  // The log folder and file, the capture, the transfer folder.
  EnsureFolder(util::ProgramPath("\\Log\\"));
  logFileName = util::ProgramPath("\\Log\\rtz_transfer.log");
  captureBound_ = BindCapture ? BindCapture() : iec450::BindCaptureLibrary();
  if (captureBound_) {
    captureThread = iec450::TPCapReceiveThread::Create(Handle, iec450::OWNER_ROUTE_TRANSFER);
    iec450::SetCaptureOwner(iec450::OWNER_ROUTE_TRANSFER, this);
  }
  EnsureFolder(util::ProgramPath("\\Data\\"));
  transferFolder = EnsureFolder(util::ProgramPath("\\Data\\RTZ_Transfer_Temp\\"));

  TabSheetSim->TabVisible = false;
  PageControlMain->ActivePage = TabSheetRecv;
  TabSheetRecv->OnShow = Bind(this, &TRTZTransferDlg::TabSheetRecvShow);
  TabSheetSend->OnShow = Bind(this, &TRTZTransferDlg::TabSheetSendShow);
  TabSheetStatus->OnShow = Bind(this, &TRTZTransferDlg::TabSheetStatusShow);
  TabSheetLog->OnShow = Bind(this, &TRTZTransferDlg::TabSheetLogShow);
  OnShow = Bind(this, &TRTZTransferDlg::FormShow);
  OnHide = Bind(this, &TRTZTransferDlg::FormHide);
  FillRouteGrid(sgRecv, receivedRoutes);
  FillRouteGrid(sgSent, sentRoutes);
}

void TRTZTransferDlg::CreateRoutePage(TTabSheet* page, TStringGrid*& grid) {
  grid = new TStringGrid(this);
  grid->Parent = page;
  grid->SetBounds(4, kGridTop, 840, 156);
  grid->ColCount = 4;
  grid->FixedCols = 0;
  grid->FixedRows = 1;
  grid->RowCount = 2;
  grid->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine << goRowSelect;
  grid->ScrollBars = ssVertical;
  grid->OnClick = Bind(this, grid == sgRecv ? &TRTZTransferDlg::sgRecvClick : &TRTZTransferDlg::sgSentClick);
}

void TRTZTransferDlg::CreateStatusPage() {
  MakeLabel(this, TabSheetStatus, 8, 8, "Sender status:");
  lbSendStatus = MakeLabel(this, TabSheetStatus, 110, 8, "Starting up...");
  MakeLabel(this, TabSheetStatus, 480, 8, "Receiver status:");
  lbRecvStatus = MakeLabel(this, TabSheetStatus, 590, 8, "Starting up...");
  struct Counter {
    const char* caption;
    TLabel** value;
    const char* hint;
  };
  const Counter counters[] = {
      {"UDP packets lost", &lbUdpDroppedPackets, "UDP packets not processed due to full buffer"},
      {"UDP checksum errors", &lbUdpChecksumErrors, "UDP packets with wrong or missing checksum"},
      {"UDP header errors", &lbUdpHeaderErrors, "UDP packets without the UdPbC header"},
      {"UDP image block errors", &lbImageBlockErrors, "UDP packets without the UdPbC header"},
      {"Tag checksum errors", &lbTagChecksumErrors, "Lines with wrong or missing tag block checksums"},
      {"Tag syntax errors", &lbTagSyntaxErrors,
       "Issues with tag block length, illegal characters, delimiters, illegal field values"},
      {"Tag framing errors", &lbTagFramingErrors, "Incorrect start or termination of TAG block"},
      {"Tag block formatting erros", &lbTagBlockFormattingErrors, "Tag blocks not conforming to NMEA 0183"},
      {"Tag content errors", &lbTagContentErrors, "Missing mandatory tags, missing g tag for MSM sentences"},
      {"NMEA checksum errors", &lbNmeaChecksumErrors, "Lines with wrong or missing NMEA checksums"},
      {"NMEA syntax errors", &lbNmeaSyntaxErrors, "Lines with incorrect NMEA sentence format"},
      {"Lines dropped", &lbOutDroppedErrors, "Lines not forwarded due to a full output buffer"},
  };
  for (size_t i = 0; i < std::size(counters); ++i) {
    const int left = 8 + static_cast<int>(i / 4) * 320, top = 36 + static_cast<int>(i % 4) * 22;
    TLabel* caption = MakeLabel(this, TabSheetStatus, left, top, counters[i].caption);
    TLabel* value = MakeLabel(this, TabSheetStatus, left + 220, top, "0");
    for (TLabel* l : {caption, value}) {
      l->Hint = counters[i].hint;
      l->ShowHint = true;
    }
    *counters[i].value = value;
  }
  ButtonReset = MakeButton(this, TabSheetStatus, 852, 128, "Reset Counts");
  ButtonReset->OnClick = Bind(this, &TRTZTransferDlg::ButtonResetClick);
}

void TRTZTransferDlg::CreateSimulatorPage() {
  MakeLabel(this, TabSheetSim, 8, 8, "Skip sending packets");
  cbSkipPacket1 = MakeCheckBox(this, TabSheetSim, 16, 30, 160, "first packet");
  cbSkipPacket2 = MakeCheckBox(this, TabSheetSim, 16, 54, 160, "second packet");
  cbSkipPacketLast = MakeCheckBox(this, TabSheetSim, 16, 78, 160, "last packet");
  cbSendRTZP = MakeCheckBox(this, TabSheetSim, 240, 30, 240, "Send in RTZP format");
  cbSkipAutoRRT = MakeCheckBox(this, TabSheetSim, 240, 54, 320, "Suppress automatic RRT transmission");
  cbSkipHBT = MakeCheckBox(this, TabSheetSim, 240, 78, 240, "Suppress HBT transmission");
  cbSendRTZP->OnClick = Bind(this, &TRTZTransferDlg::cbSendRTZPClick);
  cbSkipAutoRRT->OnClick = Bind(this, &TRTZTransferDlg::cbSkipAutoRRTClick);
  cbSkipHBT->OnClick = Bind(this, &TRTZTransferDlg::cbSkipHBTClick);
  ButtonRecvSave->OnClick = Bind(this, &TRTZTransferDlg::ButtonRecvSaveClick);
  ButtonRecvClear->OnClick = Bind(this, &TRTZTransferDlg::ButtonRecvClearClick);
  ButtonReSend->OnClick = Bind(this, &TRTZTransferDlg::ButtonReSendClick);
  ButtonSendClear->OnClick = Bind(this, &TRTZTransferDlg::ButtonSendClearClick);
}

// The two outputs and their events.
void TRTZTransferDlg::CreateSockets() {
  WSocketBinOut = std::make_unique<win::TWSocket>();
  WSocketNmeaOut = std::make_unique<win::TWSocket>();
  for (win::TWSocket* s : {WSocketBinOut.get(), WSocketNmeaOut.get()}) {
    s->Proto = "udp";
    s->LineMode = false;
    s->MultiCastIpTTL = 1;
    s->ReuseAddr = true;
  }
  WSocketBinOut->OnSessionConnected = [this](win::TWSocket*, uint16_t) {
    fileOutputOpen = true;
    SetSendStatus("Ready", false);
  };
  WSocketBinOut->OnSessionClosed = [this](win::TWSocket*, uint16_t) {
    fileOutputOpen = false;
    currentRoute = RouteTransferRoute();
    SetSendStatus("Disconnected", false);
  };
  WSocketBinOut->OnDataSent = [this](win::TWSocket*, uint16_t) { datagramSent = true; };
  WSocketBinOut->OnDataAvailable = [this](win::TWSocket* s, uint16_t) { s->Receive(receiveBuffer, sizeof receiveBuffer); };
  WSocketBinOut->OnBgException = [this](win::TWSocket*, const std::exception& e, bool&) {
    SetSendStatus(Format("Error MCE-700: %s", ExceptionTypeName(e).c_str()), true);
  };
  WSocketBinOut->OnSocksError = [this](win::TWSocket*, int error, const std::string& text) {
    SetSendStatus(Format("Error MCE-702 (%d): %s", error, text.c_str()), true);
  };
  WSocketNmeaOut->OnSessionConnected = [this](win::TWSocket*, uint16_t) {
    sentenceOutputOpen = true;
    SetSendStatus("Ready", false);
    TimerHBT->Interval = 1000;
  };
  WSocketNmeaOut->OnSessionClosed = [this](win::TWSocket*, uint16_t) {
    sentenceOutputOpen = false;
    SetSendStatus("Disconnected", false);
  };
  WSocketNmeaOut->OnDataSent = [this](win::TWSocket*, uint16_t) {
    sentenceSent = true;
    sentenceWait = 0;
    if (!sentenceQueue.empty()) SendSentenceDatagram("Error MCE-402: %s", "Error MCE-404: %s");
  };
  WSocketNmeaOut->OnDataAvailable = [this](win::TWSocket* s, uint16_t) { s->Receive(receiveBuffer, sizeof receiveBuffer); };
  WSocketNmeaOut->OnBgException = [this](win::TWSocket*, const std::exception& e, bool&) {
    SetSendStatus(Format("Error MCE-701: %s", ExceptionTypeName(e).c_str()), true);
  };
  WSocketNmeaOut->OnSocksError = [this](win::TWSocket*, int error, const std::string& text) {
    SetSendStatus(Format("Error MCE-703 (%d): %s", error, text.c_str()), true);
  };
}

TRTZTransferDlg::~TRTZTransferDlg() {
  for (TTabSheet* s : {TabSheetRecv, TabSheetSend, TabSheetStatus, TabSheetLog}) s->OnShow = nullptr;
  OnShow = nullptr;
  OnHide = nullptr;
  for (TTimer* t : {TimerSendBin1Sec, TimerSendBin, TimerRecvBin1Sec, TimerHBT}) t->Enabled = false;
  for (win::TWSocket* s : {WSocketBinOut.get(), WSocketNmeaOut.get()}) {
    s->OnSessionClosed = nullptr;
    s->OnDataSent = nullptr;
    s->Close();
  }
  fileOutputOpen = sentenceOutputOpen = false;
  captureThread.reset();  // waits for the thread, serving its hand-over
  if (iec450::CaptureOwnerOf(iec450::OWNER_ROUTE_TRANSFER) == this)
    iec450::SetCaptureOwner(iec450::OWNER_ROUTE_TRANSFER, nullptr);
  delete g_rtz_receiver;
  g_rtz_receiver = nullptr;
  delete g_rtz_sender;
  g_rtz_sender = nullptr;
  g_rtz_link_ready = false;
  if (captureBound_) iec450::ReleaseCaptureLibrary();
  // The files of the lists go with them; the file in transfer stays.
  for (auto* list : {&sendQueue, &sentRoutes, &receivedRoutes}) {
    for (const RouteTransferRoute& r : *list) r.DeleteFile();
    list->clear();
  }
  if (RTZTransferDlg == this) RTZTransferDlg = nullptr;
}

// --- operations ---------------------------------------------------------------------

void TRTZTransferDlg::StartTransfer() {
  for (TTimer* t : {TimerSendBin1Sec, TimerRecvBin1Sec, TimerHBT})
    if (!t->Enabled) t->Enabled = true;
}

void TRTZTransferDlg::SetSendStatus(const std::string& text, bool log) { SetStatus(lbSendStatus, text, log); }
void TRTZTransferDlg::SetReceiveStatus(const std::string& text, bool log) { SetStatus(lbRecvStatus, text, log); }

void TRTZTransferDlg::SetStatus(TLabel* label, const std::string& text, bool log) {
  label->Caption = text;
  if (Visible && PageControlMain->ActivePage == TabSheetStatus) label->Repaint();
  if (!log) return;
  try {
    const std::string line = Format("%s %s\n", util::FormatDateTime("dd.mm.yy hh:nn", util::Now()).c_str(), text.c_str());
    // Opened, appended and closed for every line: no handle stays open.
    if (FILE* f = std::fopen(logFileName.c_str(), "ab")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
    if (Visible && PageControlMain->ActivePage == TabSheetLog) {
      MemoLog->Lines->Add(line.substr(0, line.size() - 1));
      ScrollLogToEnd(MemoLog);
    }
  } catch (const std::exception& e) {
    label->Caption = Format("Error MCE-500: %s", ExceptionMessage(e).c_str());
  }
}

namespace {

std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

void TRTZTransferDlg::TrimLogFile() {
  if (!g_rtz_sender) {
    SetSendStatus("Error MCE-502", true);
    return;
  }
  try {
    if (!FileExists(logFileName)) return;
    std::vector<std::string> lines;
    try {
      std::string text;
      const util::FileResult r = util::ReadFileString(logFileName, text);
      if (!r) throw std::runtime_error(r.message);
      lines = LogLines(text);
    } catch (const std::exception& e) {
      SetSendStatus(Format("Error MCE-504: %s", ExceptionMessage(e).c_str()), true);
      return;
    }
    const int32_t maxLines = g_rtz_sender->GetMaxLogLines();
    if (maxLines <= 0 || lines.size() < static_cast<size_t>(maxLines)) return;
    const size_t keep = static_cast<size_t>(maxLines / 2);
    std::string kept;
    for (size_t i = lines.size() - keep; i < lines.size(); ++i) kept += lines[i] + "\n";
    try {
      const util::FileResult r = util::WriteFileAtomic(logFileName, kept);
      if (!r) throw std::runtime_error(r.message);
    } catch (const std::exception& e) {
      SetSendStatus(Format("Error MCE-505: %s", ExceptionMessage(e).c_str()), true);
      return;
    }
    SetSendStatus(Format("Log file shortened to %d lines", static_cast<int>(keep)), true);
  } catch (const std::exception& e) {
    SetSendStatus(Format("Error MCE-501: %s", ExceptionMessage(e).c_str()), true);
  }
}

bool TRTZTransferDlg::SendRoute(const R_typ* route, bool monitored, int waypointNumber) {
  bool queued = false;
  RtzDocument doc;
  try {
    RTZManager& m = RTZManager::Instance();
    if (!route) {
      SetSendStatus("Error VQE-903: Missing route pointer on send", true);
    } else if (!m.RTYPtoRTZ(route, &doc)) {
      SetSendStatus(Format("Error VQE-904: %s", m.ErrorText.c_str()), true);
    } else {
      RouteTransferRoute entry;
      entry.monitored = monitored ? 1 : 0;
      entry.waypointNumber = waypointNumber;
      if (monitored) entry.waypointId = std::to_string(waypointNumber);
      entry.time = util::Now();
      entry.name = m.GetRouteName(&doc);
      entry.version = util::FormatDateTime("yy.mm.dd hh:nn:ss", entry.time);
      entry.fileName = Format("%sSendRoute%u", transferFolder.c_str(), fileCounter) + (sendRtzp ? ".rtzp" : ".rtz");
      ++fileCounter;
      if (!m.SaveRTZ(entry.fileName, &doc)) {
        SetSendStatus(Format("Error VQE-905: %s", m.ErrorText.c_str()), true);
      } else {
        sendQueue.push_back(std::move(entry));
        queued = true;
      }
    }
  } catch (const std::exception& e) {
    SetSendStatus(Format("Error VQE-902: %s", ExceptionTypeName(e).c_str()), true);
  }
  RTZManager::Instance().FreeRoute(&doc);
  RefreshActivePage();
  return queued;
}

void TRTZTransferDlg::InsertRoute(std::deque<RouteTransferRoute>& list, RouteTransferRoute entry) {
  list.push_front(std::move(entry));
  while (list.size() > kMaxListedRoutes) {
    list.back().DeleteFile();
    list.pop_back();
  }
}

// --- showing, hiding, check boxes, messages -------------------------------------------

void TRTZTransferDlg::FormShow(TObject*) {
  if (RtzTransferLink.mainWindowExists && RtzTransferLink.mainWindowExists() && RtzTransferLink.placement) {
    const RtzTransferHooks::Placement p = RtzTransferLink.placement();
    Top = p.mainHeight - Height;
    int left = 0;
    if (p.sideToolBarShown) {
      left = p.sideToolBarWidth;
      if (left + Width > p.mainPanelLeft) left = std::max(0, p.mainPanelLeft - Width);
    }
    Left = left;
  }
  TTabSheet* page = PageControlMain->ActivePage;
  if (page == TabSheetRecv) RefreshReceivedPage();
  else if (page == TabSheetSend) RefreshSentPage();
  else if (page == TabSheetStatus) RefreshStatusCounts();
  else if (page == TabSheetLog) RefreshLogPage();
}

void TRTZTransferDlg::FormHide(TObject*) {
  if (RtzTransferLink.releaseTransferButton) RtzTransferLink.releaseTransferButton();
}

void TRTZTransferDlg::RefreshActivePage() {
  if (!Visible) return;
  TTabSheet* page = PageControlMain->ActivePage;
  if (page == TabSheetRecv) RefreshReceivedPage();
  else if (page == TabSheetSend) RefreshSentPage();
  else if (page == TabSheetStatus) RefreshStatusCounts();
  else if (page == TabSheetLog) RefreshLogPage();
}

void TRTZTransferDlg::TabSheetRecvShow(TObject*) { RefreshReceivedPage(); }
void TRTZTransferDlg::TabSheetSendShow(TObject*) { RefreshSentPage(); }
void TRTZTransferDlg::TabSheetStatusShow(TObject*) { RefreshStatusCounts(); }
void TRTZTransferDlg::TabSheetLogShow(TObject*) { RefreshLogPage(); }

void TRTZTransferDlg::cbSendRTZPClick(TObject*) { sendRtzp = cbSendRTZP->Checked; }
void TRTZTransferDlg::cbSkipAutoRRTClick(TObject*) { suppressAutoRrt = cbSkipAutoRRT->Checked; }
void TRTZTransferDlg::cbSkipHBTClick(TObject*) { suppressHbt = cbSkipHBT->Checked; }

void TRTZTransferDlg::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case iec450::WM_CAP_PACKET:
    case iec450::WM_CAP_TIMEOUT: DrainCaptureRing(); return;
    case iec450::WM_CAP_OPENED: HandleInputOpened(); return;
    case iec450::WM_CAP_CLOSED: HandleInputClosed(); return;
    case iec450::WM_CAP_LOGGING: HandleInputLogging(); return;
    case rtzwin::kFileReceivedMessage: HandleReceivedFiles(); return;
    case WM_QUERYENDSESSION:
      TForm::WndProc(Message);
      Message.Result = 1;
      return;
    case WM_ENDSESSION:
      if (Message.WParam != 0) Close();
      TForm::WndProc(Message);
      Message.Result = 1;
      return;
    default: TForm::WndProc(Message);
  }
}

}  // namespace kovren
