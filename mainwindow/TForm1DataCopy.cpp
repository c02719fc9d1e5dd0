// The tool pages and their Data page: the operator's own data (routes,
// tracks, symbols, lines and areas of the user database) copied out to a
// file, in from a file, to another station of the bridge, or deleted; by
// kind, for all, what the display shows or an area drawn on the chart, and
// since a date. The copy itself is the user data copy routine's
// (dataCopyHooks.importUserData); the transfer to a station goes through
// the FTP client (TForm1Ftp.cpp).
#include <algorithm>
#include <string>

#include "mainwindow/BearingTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/TRTZTransferDlg.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

// High enough for the Setup tab's chart menu and its chart-set list of up
// to eight rows.
constexpr int kToolPagesWidth = 300, kToolPagesHeight = 464;
constexpr int kEditHeight = 25;  // the setting edits while the pages show
// The caption of a page the language file takes out of use.
constexpr const char* kBlankedPageCaption = "- - - -";
constexpr const char* kTransferFileName = "TransferData.zip";
constexpr const char* kDataKinds[4] = {"Routes", "Tracks", "Symbols", "Line/areas"};

std::string DataFolder() { return util::ProgramFolder() + "/Data"; }

template <class T>
T* Make(TForm* owner, TWinControl* parent, int l, int t, int w, int h, const char* caption = nullptr) {
  auto* c = new T(owner);
  c->Parent = parent;
  c->SetBounds(l, t, w, h);
  if (caption) c->Caption = caption;
  return c;
}

}  // namespace

// The tool pages sit over the top of the data panel (the overview chart
// and what follows), hidden until a tool button shows them. Made once, by
// the first set of pages that needs them (the settings tabs, then the Data
// and Log pages).
void TForm1::MakeToolPageControl() {
  if (ToolDlg) return;
  ToolDlg = new TPageControl(this);
  ToolDlg->Parent = this;
  ToolDlg->Name = "ToolDlg";
  ToolDlg->SetBounds(MainPanel->Left, MainPanel->Top, std::max(MainPanel->Width.get(), kToolPagesWidth),
                     kToolPagesHeight);
  ToolDlg->Visible = false;
  ToolDlg->OnChange = Bind(this, &TForm1::ToolDlgChange);
  // The tool command shows and hides the pages (unless a window of its own
  // took them over).
  if (!toolHooks.toolPages)
    toolHooks.toolPages = [this](bool show) {
      if (show) {
        // Over the data panel, and inside the window however narrow it is.
        ToolDlg->Left = std::max(0, std::min(MainPanel->Left.get(), ClientWidth - ToolDlg->Width));
        ToolDlg->Top = MainPanel->Top;
        KeepSettingEditHeights();
      }
      ToolDlg->Visible = show;
      if (show) ToolDlg->BringToFront();
      ArrangePanels();
    };
}

void TForm1::KeepSettingEditHeights() {
  for (TEdit* e : {edDraught, edSafetyContour, edSafetyDepth, edWheelover, edTimeZone, edMiniSpeed})
    if (e && e->Height != kEditHeight) e->Height = kEditHeight;
}

// A page the language file blanked ("- - - -") is passed over to the
// second page.
void TForm1::ToolDlgChange(TObject*) {
  if (ToolDlg->ActivePage.get() && ToolDlg->ActivePage.get()->Caption.get() == kBlankedPageCaption && ToolDlg->PageCount > 1)
    ToolDlg->ActivePageIndex = 1;
  KeepSettingEditHeights();
}

void TForm1::CreateToolPages() {
  MakeToolPageControl();
  TabData = new TTabSheet(this);
  TabData->PageControl = ToolDlg;
  TabData->Caption = "Data";
  TabLog = new TTabSheet(this);
  TabLog->PageControl = ToolDlg;
  TabLog->Caption = "Log";
  if (!ToolDlg->ActivePage.get()) ToolDlg->ActivePage = TabData;
  CreateLogPage();

  // The Data page: the function group (with the RTZ transfer and info
  // buttons) on its panel, the kinds, the selection and Execute below.
  const int w = MainPanel->Width - 8;
  pnData->Parent = TabData;
  pnData->SetBounds(0, 0, w, 150);
  cklDataCopy = Make<TCheckListBox>(this, TabData, 4, 154, 110, 76);
  for (const char* kind : kDataKinds) cklDataCopy->Items->Add(kind);
  gbDataSelection = Make<TGroupBox>(this, TabData, 118, 150, w - 118, 126, " Selection ");
  ckDataArea = Make<TCheckBox>(this, gbDataSelection, 6, 16, 120, 18, "Limited area");
  rbDataAll = Make<TRadioButton>(this, gbDataSelection, 6, 36, 120, 18, "All");
  rbDataShown = Make<TRadioButton>(this, gbDataSelection, 6, 56, 120, 18, "Display selection");
  dtCopyFrom = Make<TDateTimePicker>(this, gbDataSelection, 6, 78, 110, 22);
  ckOldFormat = Make<TCheckBox>(this, gbDataSelection, 6, 102, 120, 18, "Old format");
  ckOldFormat->Hint = "Pelagrin / Brisca < ver.4.7.1.10";
  ckOldFormat->ShowHint = true;
  ckOldFormat->Visible = false;
  rbDataAll->Checked = true;
  btnDataExecute = Make<TButton>(this, TabData, 4, 236, 110, 28, "Execute");

  // The mouse button hint over the chart while an area is drawn.
  pnBrgHint = Make<TPanel>(this, MapPanel, 8, 64, 160, 44);
  txBrgHintC = Make<TLabel>(this, pnBrgHint, 6, 4, 150, 16);
  txBrgHintR = Make<TLabel>(this, pnBrgHint, 6, 24, 150, 16);
  pnBrgHint->Visible = false;

  rgDataData->OnClick = Bind(this, &TForm1::rgDataDataClick);
  rbDataAll->OnClick = Bind(this, &TForm1::rbDataAllClick);
  rbDataShown->OnClick = Bind(this, &TForm1::rbDataAllClick);
  ckDataArea->OnClick = Bind(this, &TForm1::rbDataAllClick);
  cklDataCopy->OnClickCheck = Bind(this, &TForm1::cklDataCopyClick);
  btnDataExecute->OnClick = Bind(this, &TForm1::btnDataExecuteClick);
  btnDataInfo->OnClick = Bind(this, &TForm1::btnDataInfoClick);
  sbRTZTransfer->OnClick = Bind(this, &TForm1::sbRTZTransferClick);
  // The tool commands refresh the offered kinds when their tools change.
  if (!toolHooks.dataCopyOptions) toolHooks.dataCopyOptions = [this] { UpdateDataCopyOptions(); };
}

void TForm1::LoadDataAndLogPages() {
  LoadDataFunctionItems();
  UpdateDataCopyOptions();
  dtLogDateChange(dtLogDate);
}

// The function group's items: the file functions, a station for each
// address set (the second, then the third), Delete; item 1 is chosen.
void TForm1::LoadDataFunctionItems() { LoadDataFunctionItems(util::TIniFile(LanguageFilePath())); }

void TForm1::LoadDataFunctionItems(const util::TIniFile& language) {
  DataFunctionTexts t;
  t.toFile = language.ReadString("MenuData", "2a", t.toFile);
  t.fromFile = language.ReadString("MenuData", "2b", t.fromFile);
  t.toSecond = language.ReadString("MenuData", "2c", t.toSecond);
  t.toThird = language.ReadString("MenuData", "2cx", t.toThird);
  t.deleteData = language.ReadString("MenuData", "2d", t.deleteData);
  const bool second = StationAddressSet(Settings.tcp_adr[6]);
  const bool third = StationAddressSet(Settings.tcp_adr[5]);
  rgDataData->Items->Clear();
  for (const std::string& item : DataFunctionItems(t, second, Settings.export_id, third, Settings.export_id2))
    rgDataData->Items->Add(item);
  rgDataData->ItemIndex = kDataCopyIn;
  rgDataDataClick(rgDataData);
}

void TForm1::rgDataDataClick(TObject*) {
  if (dataAreaPending) {
    dataAreaPending = false;
    dataAreaClicks = 0;
    pnBrgHint->Visible = false;
    rgDataData->ItemIndex = kDataCopyIn;
  }
  dataFunction = DataFunctionOfItem(rgDataData->ItemIndex, rgDataData->Items->Count);
  ckDataArea->Checked = dataFunction != kDataCopyIn;
  if (dataFunction == kDataCopyIn) rbDataAll->Checked = true;
  UpdateDataCopyOptions();
  ckOldFormat->Checked = false;
}

void TForm1::rbDataAllClick(TObject*) {
  dataSelectionBits = (ckDataArea->Checked ? 4 : 0) + (rbDataShown->Checked ? 2 : 0) + (rbDataAll->Checked ? 1 : 0);
  UpdateDataCopyOptions();
}

void TForm1::cklDataCopyClick(TObject*) { UpdateDataCopyOptions(); }

void TForm1::UpdateDataCopyOptions() {
  if (!SettingsLoaded || !cklDataCopy) return;
  // Checking a box below runs the selection handler, which comes back
  // here: the outer run finishes the work.
  if (updatingDataOptions_) return;
  updatingDataOptions_ = true;
  DataCopyTools tools;
  tools.allChecked = rbDataAll->Checked;
  tools.routeHasWaypoints = ActiveRoute && ActiveRoute->count > 0;
  tools.routePickDown = btnPickRt && btnPickRt->Down;
  tools.trackDown = TrackBtn->Down;
  tools.symbolDown = SymbolBtn->Down;
  const DataCopyChoice c = ChooseDataCopyOptions(dataFunction, tools);
  for (int i = 0; i < 4; ++i) cklDataCopy->ItemEnabled[i] = c.kindEnabled[i];
  rbDataShown->Enabled = c.shownEnabled;
  dtCopyFrom->Visible = c.shownEnabled;
  ckOldFormat->Visible = c.oldFormatShown;
  if (rbDataAll->Enabled && !rbDataShown->Enabled) rbDataAll->Checked = true;
  if (!rbDataAll->Enabled) rbDataShown->Checked = true;
  if (c.areaForced) ckDataArea->Checked = true;
  ckDataArea->Enabled = c.areaEnabled;
  for (int i = 0; i < 4; ++i)
    if (!c.kindEnabled[i]) cklDataCopy->Checked[i] = false;
  cklDataCopy->Invalidate();
  dataSelectionBits = (ckDataArea->Checked ? 4 : 0) + (rbDataShown->Checked ? 2 : 0) + (rbDataAll->Checked ? 1 : 0);
  updatingDataOptions_ = false;
}

void TForm1::btnDataExecuteClick(TObject* Sender) {
  // A second press while the area is awaited only takes the hint away.
  if (dataAreaPending && Sender) {
    pnBrgHint->Visible = false;
    return;
  }
  if (ckDataArea->Checked && !dataAreaPending) {
    if (dataFunction == kDataDelete && Settings.hints) {
      txBrgHintC->Caption = "Pan";
      txBrgHintR->Caption = "Cancel";
      pnBrgHint->Color = static_cast<TColor>(Application->HintColor.get());
      pnBrgHint->Visible = true;
      pnBrgHint->BringToFront();
    }
    MoveCursorToMessageAnchor();
    const std::string text = LngMessageText(LanguageFilePath(), "AuxText", 8);
    if (MessageBox(0, text, "Area", MB_OKCANCEL | MB_ICONWARNING | MB_TOPMOST | MB_SYSTEMMODAL | MB_SETFOREGROUND) ==
        IDOK) {
      dataAreaPending = true;
      dataAreaClicks = 0;
    } else {
      pnBrgHint->Visible = false;
    }
    return;
  }
  if (dataFunction != kDataDelete) {
    dataAreaPending = false;
    pnBrgHint->Visible = false;
  }
  copyFilePath.clear();
  switch (dataFunction) {
    case kDataCopyOut: {
      TSaveDialog d(nullptr);
      d.FileName = "";
      d.InitialDir = DataFolder();
      d.Filter = "Pelagrin data|*.zip";
      if (!d.Execute()) return;
      copyFilePath = CopyOutFileName(d.FileName);
      break;
    }
    case kDataCopyIn: {
      TOpenDialog d(nullptr);
      d.FileName = "";
      d.InitialDir = DataFolder();
      d.Filter = "Pelagrin data|*.zip|DOZEz text data|*.lst";
      if (!d.Execute()) return;
      copyFilePath = d.FileName;
      break;
    }
    case kDataToStation:
      copyFilePath = util::ProgramFolder() + "/Temp/" + kTransferFileName;
      transferFilePath = copyFilePath;
      break;
    default: break;
  }
  if (dataFunction == kDataDelete || !copyFilePath.empty()) {
    UserDataCopyRequest r;
    r.confirmOnce = true;
    r.deleteData = dataFunction == kDataDelete;
    r.writeOut = dataFunction == kDataCopyOut || dataFunction == kDataToStation;
    r.displaySelectionOnly = (dataSelectionBits & 2) != 0;
    r.toFile = dataFunction == kDataCopyOut;
    r.limitedArea = (dataSelectionBits & 4) != 0;
    r.tracks = cklDataCopy->Checked[1];
    r.routes = cklDataCopy->Checked[0];
    r.symbols = cklDataCopy->Checked[2];
    r.linesAndAreas = cklDataCopy->Checked[3];
    r.path = copyFilePath;
    r.area = dataArea;
    r.fromDate = dtCopyFrom->Date;
    r.oldFormat = ckOldFormat->Checked;
    if (dataCopyHooks.importUserData)
      dataCopyHooks.importUserData(r);
    else
      util::OutputDebugString("<TForm1::btnDataExecuteClick> no user data copy installed: nothing copied");
    if (dataFunction != kDataCopyOut) RequestChartRedraw(0);
  }
  if (dataFunction == kDataToStation) ConnectFtpClient();
  if (dataFunction == kDataDelete) RequestChartRedraw(0);
}

void TForm1::btnDataInfoClick(TObject*) {
  TOpenDialog d(nullptr);
  d.FileName = "";
  d.InitialDir = DataFolder();
  d.Filter = "Data info files|*.txt";
  if (!d.Execute()) return;
  TextFileRequest r;
  r.path = d.FileName;
  r.width = 735;
  r.height = 250;
  r.readOnly = false;
  ShowTextFile(r);
}

void TForm1::sbRTZTransferClick(TObject*) {
  if (!RTZTransferDlg) return;
  if (sbRTZTransfer->Down)
    RTZTransferDlg->Show();
  else
    RTZTransferDlg->Hide();
}

// The text window with a file: the window's own loading is the file
// window's; without it the bare window takes the size and shows.
void TForm1::ShowTextFile(const TextFileRequest& r) {
  lastTextFile = r;
  if (dataCopyHooks.showTextFile) {
    dataCopyHooks.showTextFile(r);
    return;
  }
  if (!DlgFileEdit) return;
  DlgFileEdit->Width = r.width;
  DlgFileEdit->Height = r.height;
  DlgFileEdit->Show();
}

// Left chain: the corners of the area for the copy.
bool TForm1::DataAreaChartClick() {
  if (!dataAreaPending) return false;
  if (++dataAreaClicks == 1) {
    dataAreaAnchor = BearingTools.cursorGeo;
    return true;
  }
  dataArea = AreaOfCorners(dataAreaAnchor, BearingTools.cursorGeo);
  dataAreaClicks = 0;
  overlayRefresh = true;
  btnDataExecuteClick(nullptr);
  return true;
}

// Right chain: the area drawing ends; the page goes back to copy in.
bool TForm1::DataAreaRightClick() {
  if (!dataAreaPending) return false;
  rgDataData->ItemIndex = kDataCopyIn;
  rgDataDataClick(rgDataData);
  pnBrgHint->Visible = false;
  dataAreaClicks = 0;
  return true;
}

}  // namespace kovren
