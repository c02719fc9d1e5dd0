// The network input window: construction of the form and its pages, the
// engine's window and timer, showing and hiding, and the page switching.
#include "sensors/TManage450Win.h"

#include "platform/vcl/TApplication.h"
#include "sensors/CaptureLibrary.h"
#include "sensors/TManage450Win_p.h"

namespace kovren {

using namespace vcl;
using iec450::NetworkInputPage;

TManage450Win* Manage450Win = nullptr;

namespace {

constexpr int kStatusTop = 8;
constexpr int kRowsTop = 44;
constexpr int kRowPitch = 24;
constexpr int kColumnPitch = 364;
constexpr int kValueOffset = 256;  // caption label to value label
constexpr int kValueWidth = 89;

struct CounterRow {
  int column, row;
  const char* caption;
  const char* hint;
};

}  // namespace

iec450::NetworkInputPages& TManage450Win::Pages() { return *pages_; }

std::vector<std::string> TManage450Win::ListCaptureAddresses() { return iec450::ListAdapterAddresses(); }

TManage450Win::TManage450Win(TComponent* Owner) : TForm(Owner), variant_(Variant) {
  BorderStyle = bsSizeable;
  ClientWidth = 1105;
  ClientHeight = 253;
  Caption = "IEC 61162-450 network utilities";
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  if (variant_.setup) Position = poScreenCenter;

  pages_ = std::make_unique<PagesView>(this, variant_.setup);

  Timer1Sec = new TTimer(this);
  Timer1Sec->Enabled = false;  // the engine switches it on (Setup: later)
  Timer1Sec->Interval = 1000;
  Timer1Sec->OnTimer = Bind(this, &TManage450Win::Timer1SecTimer);
  Timer100ms = new TTimer(this);
  Timer100ms->Enabled = false;
  Timer100ms->Interval = 100;
  Timer100ms->OnTimer = Bind(this, &TManage450Win::Timer100msTimer);

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Options = TOpenOptions() << ofOverwritePrompt << ofHideReadOnly << ofNoNetworkButton
                                        << ofOldStyleDialog << ofEnableSizing;

  PopupMenuRejected = new TPopupMenu(this);
  auto item = [this](const char* caption, void (TManage450Win::*handler)(TObject*)) {
    auto* m = new TMenuItem(this);
    m->Caption = caption;
    m->OnClick = Bind(this, handler);
    PopupMenuRejected->Items->Add(m);
    return m;
  };
  RejectedPause = item("&Pause", &TManage450Win::RejectedPauseClick);
  RejectedClear = item("&Clear", &TManage450Win::RejectedClearClick);
  RejectedSave = item("&Save to file...", &TManage450Win::RejectedSaveClick);

  PageControlMain = new TPageControl(this);
  PageControlMain->Parent = this;
  PageControlMain->Align = alClient;
  auto sheet = [this](const char* caption) {
    auto* s = new TTabSheet(this);
    s->PageControl = PageControlMain;
    s->Caption = caption;
    return s;
  };
  TabSheetStatus = sheet("Status");
  TabSheetLog = sheet("Logs");
  TabSheetScan = sheet("Available data");
  TabSheetRejected = sheet("Rejected data");
  TabSheetTools = sheet("Configuration / Tools");
  TabSheetScan->TabVisible = pages_->TabVisible(NetworkInputPage::AvailableData);
  TabSheetTools->TabVisible = pages_->TabVisible(NetworkInputPage::Tools);
  CreateStatusPage();
  CreatePages();
  PageControlMain->ActivePage = TabSheetStatus;

  TabSheetStatus->OnShow = Bind(this, &TManage450Win::TabSheetStatusShow);
  TabSheetLog->OnShow = Bind(this, &TManage450Win::TabSheetLogShow);
  TabSheetScan->OnShow = Bind(this, &TManage450Win::TabSheetScanShow);
  TabSheetScan->OnHide = Bind(this, &TManage450Win::TabSheetScanHide);
  TabSheetScan->OnResize = Bind(this, &TManage450Win::TabSheetScanResize);
  TabSheetRejected->OnShow = Bind(this, &TManage450Win::TabSheetRejectedShow);
  TabSheetRejected->OnHide = Bind(this, &TManage450Win::TabSheetRejectedHide);
  TabSheetTools->OnShow = Bind(this, &TManage450Win::TabSheetToolsShow);
  TabSheetTools->OnHide = Bind(this, &TManage450Win::TabSheetToolsHide);
  // The pages without a Hide handler of their own still close their turn.
  TabSheetStatus->OnHide = [this](TObject*) { PageHidden(NetworkInputPage::Status); };
  TabSheetLog->OnHide = [this](TObject*) { PageHidden(NetworkInputPage::Logs); };

  OnShow = Bind(this, &TManage450Win::FormShow);
  OnHide = Bind(this, &TManage450Win::FormHide);

  // The engine last: its view is this form's pages, its window this form's
  // handle and its one-second timer Timer1Sec.
  iec450::NetworkInputVariant engineVariant = variant_.engine;
  engineVariant.ownerWindow = Handle;
  engineVariant.tickTimer = [this](bool enabled) { Timer1Sec->Enabled = enabled; };
  engine_ = std::make_unique<iec450::NetworkInputManager>(engineVariant, pages_.get());
  pages_->SetEngine(engine_.get());
  SetScanColumnWidths();
  pages_->RefreshAvailableData();
  ShowScanGrid();
}

TManage450Win::~TManage450Win() {
  // The controls go after this body, and a page control losing its pages
  // shows the next one: no page handler may run then.
  for (TTabSheet* s : {TabSheetStatus, TabSheetLog, TabSheetScan, TabSheetRejected, TabSheetTools}) {
    s->OnShow = nullptr;
    s->OnHide = nullptr;
    s->OnResize = nullptr;
  }
  OnShow = nullptr;
  OnHide = nullptr;
  Timer100ms->Enabled = false;
  pages_->SetEngine(nullptr);
  engine_.reset();
  if (Manage450Win == this) Manage450Win = nullptr;
}

void TManage450Win::CreateStatusPage() {
  auto label = [this](TWinControl* parent, int left, int top, const std::string& caption) {
    auto* l = new TLabel(this);
    l->Parent = parent;
    l->Left = left;
    l->Top = top;
    l->Caption = caption;
    l->Transparent = true;
    return l;
  };
  auto statusPanel = [&](TTabSheet* page) {
    label(page, 8, kStatusTop + 2, "Status:");
    auto* p = new TPanel(this);
    p->Parent = page;
    p->SetBounds(70, kStatusTop, 417, 25);
    p->Alignment = taLeftJustify;
    p->BevelOuter = bvNone;
    p->Caption = pages_->statusPanel;
    return p;
  };
  PanelStatus = statusPanel(TabSheetStatus);
  PanelStatusTools = statusPanel(TabSheetTools);

  const CounterRow rows[] = {
      {0, 0, "Ignored  (packets/s)", "Ignored packets/s (10 s average)"},
      {0, 1, "Processed  (packets/s)", "Packets processed/s (10 s average)"},
      {0, 2, "UDP packets dropped (buffer overflow)", "UDP packets not processed due to full buffer"},
      {0, 3, "UDP checksum errors", "UDP packets with wrong or missing checksum"},
      {0, 4, "UDP header errors", "UDP packets without the UdPbC header"},
      {1, 0, "Tag checksum errors", "Lines with wrong or missing tag block checksums"},
      {1, 1, "Tag syntax errors",
       "Issues with tag block length, illegal characters, delimiters, illegal field values"},
      {1, 2, "Tag framing errors", "Incorrect start or termination of TAG block"},
      {1, 3, "Tag block formatting erros", "Tag blocks not conforming to NMEA 0183"},
      {1, 4, "Tag content errors", "Missing mandatory tags, missing g tag for MSM sentences"},
      {2, 0, "NMEA checksum errors", "Lines with wrong or missing NMEA checksums"},
      {2, 1, "NMEA syntax errors", "Lines with incorrect NMEA sentence format"},
      {2, 2, "Lines dropped (buffer overflow)", "Lines not forwarded due to a full output buffer"},
  };
  TLabel** values[] = {&lbIgnored,          &lbProcessed,          &lbUdpDroppedPackets,        &lbUdpChecksumErrors,
                       &lbUdpHeaderErrors,  &lbTagChecksumErrors,  &lbTagSyntaxErrors,          &lbTagFramingErrors,
                       &lbTagBlockFormattingErrors, &lbTagContentErrors, &lbNmeaChecksumErrors, &lbNmeaSyntaxErrors,
                       &lbOutDroppedErrors};
  static_assert(std::size(rows) == std::size(values));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const int left = 8 + rows[i].column * kColumnPitch, top = kRowsTop + rows[i].row * kRowPitch;
    TLabel* caption = label(TabSheetStatus, left, top, rows[i].caption);
    auto* value = new TLabel(this);
    value->Parent = TabSheetStatus;
    value->AutoSize = false;
    value->SetBounds(left + kValueOffset, top, kValueWidth, kRowPitch - 2);
    value->Alignment = taRightJustify;
    value->Transparent = true;
    value->Caption = "0";
    for (TLabel* l : {caption, value}) {
      l->Hint = rows[i].hint;
      l->ShowHint = true;
    }
    *values[i] = value;
  }
  ButtonReset = new TButton(this);
  ButtonReset->Parent = TabSheetStatus;
  ButtonReset->SetBounds(8 + 2 * kColumnPitch, kRowsTop + 4 * kRowPitch - 3, 120, 27);
  ButtonReset->Caption = "Reset Counts";
  ButtonReset->OnClick = Bind(this, &TManage450Win::ButtonResetClick);
}

void TManage450Win::CreatePages() {
  MemoLog = new TMemo(this);
  MemoLog->Parent = TabSheetLog;
  MemoLog->Align = alClient;
  MemoLog->ReadOnly = true;
  MemoLog->ScrollBars = ssVertical;

  sgScan = new TStringGrid(this);
  sgScan->Parent = TabSheetScan;
  sgScan->Align = alClient;
  sgScan->ColCount = 5;
  sgScan->RowCount = 2;
  sgScan->FixedCols = 0;
  sgScan->FixedRows = 1;
  sgScan->DefaultRowHeight = 18;
  sgScan->Font->Name = "Courier New";
  sgScan->Font->Height = -13;
  sgScan->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                   << goRowSelect << goThumbTracking;
  sgScan->ScrollBars = ssVertical;
  sgScan->DoubleBuffered = true;
  sgScan->DefaultDrawing = false;
  sgScan->OnDrawCell = Bind(this, &TManage450Win::sgScanDrawCell);
  sgScan->OnMouseDown = Bind(this, &TManage450Win::sgScanMouseDown);

  MemoOutput = new TMemo(this);
  MemoOutput->Parent = TabSheetRejected;
  MemoOutput->Align = alClient;
  MemoOutput->ReadOnly = true;
  MemoOutput->ScrollBars = ssVertical;
  MemoOutput->Font->Name = "Courier New";
  MemoOutput->Font->Height = -13;
  MemoOutput->PopupMenu = PopupMenuRejected;

  ButtonConfigureNet = new TButton(this);
  ButtonConfigureNet->Parent = TabSheetTools;
  ButtonConfigureNet->SetBounds(8, kRowsTop, 200, 29);
  ButtonConfigureNet->Caption = "Configure networks...";
  ButtonConfigureNet->OnClick = Bind(this, &TManage450Win::ButtonConfigureNetClick);
  sbFileLog = new TSpeedButton(this);
  sbFileLog->Parent = TabSheetTools;
  sbFileLog->SetBounds(8, kRowsTop + 36, 260, 29);
  sbFileLog->Caption = "Log network activity to file...";
  // A toggle: stays down when pressed, a second press releases it.
  sbFileLog->GroupIndex = 1;
  sbFileLog->AllowAllUp = true;
  sbFileLog->OnClick = Bind(this, &TManage450Win::sbFileLogClick);
}

void TManage450Win::WndProc(TMessage& Message) {
  if (engine_ && engine_->Dispatch(Message.Msg)) return;
  TForm::WndProc(Message);
}

void TManage450Win::Timer1SecTimer(TObject*) { engine_->Timer1SecTimer(); }

TTabSheet* TManage450Win::SheetOf(NetworkInputPage page) const {
  switch (page) {
    case NetworkInputPage::Status: return TabSheetStatus;
    case NetworkInputPage::Logs: return TabSheetLog;
    case NetworkInputPage::AvailableData: return TabSheetScan;
    case NetworkInputPage::RejectedData: return TabSheetRejected;
    case NetworkInputPage::Tools: return TabSheetTools;
  }
  return TabSheetStatus;
}

void TManage450Win::FormShow(TObject*) {
  pages_->visible = true;
  if (variant_.setup) {
    if (engine_->Receiver().QueueCount() == 0) PageControlMain->ActivePage = TabSheetScan;
  } else if (TForm* main = Application->MainForm; main && main != this) {
    // The main window's bottom-left corner.
    Top = main->Top + main->Height - Height;
    Left = main->Left;
  }
  for (NetworkInputPage p : {NetworkInputPage::Status, NetworkInputPage::Logs, NetworkInputPage::AvailableData,
                             NetworkInputPage::RejectedData, NetworkInputPage::Tools})
    if (SheetOf(p) == PageControlMain->ActivePage.get()) PageShown(p);
}

void TManage450Win::FormHide(TObject*) {
  if (pageOpen_) PageHidden(openPage_);
  pages_->visible = false;
}

void TManage450Win::PageShown(NetworkInputPage page) {
  if (!pages_->visible || (pageOpen_ && openPage_ == page)) return;
  if (pageOpen_) PageHidden(openPage_);
  pageOpen_ = true;
  openPage_ = page;
  pages_->activePage = page;
  if (page == NetworkInputPage::AvailableData) SetScanColumnWidths();
  pages_->PageShown(page);
  ShowStatusCounters();
  ShowLog();
  ShowScanGrid();
  ShowRejected();
  ShowPauseState();
  PanelStatusTools->Caption = pages_->toolsStatusPanel;
}

void TManage450Win::PageHidden(NetworkInputPage page) {
  if (!pageOpen_ || openPage_ != page) return;
  pageOpen_ = false;
  pages_->PageHidden(page);
  ShowRejected();
  ShowPauseState();
}

}  // namespace kovren
