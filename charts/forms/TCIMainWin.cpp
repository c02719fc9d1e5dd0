#include "charts/forms/TCIMainWin.h"
#include "charts/forms/LoaderPageButton.h"
#include "charts/forms/TFormCCErrorReport.h"
#include "charts/forms/TFormReadme.h"

#include <cstdio>
#include <filesystem>

#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "charts/ChartLoadThreads.h"
#include "charts/ChartLoaderHooks.h"
#include "charts/ImportLogs.h"
#include "charts/LoaderFlags.h"
#include "charts/NavtorS63Manager.h"
#include "charts/S57Importer.h"
#include "charts/S57Target.h"
#include "charts/S63LoadGate.h"
#include "charts/S63Manager.h"
#include "charts/S63Medium.h"
#include "charts/S63ProgressData.h"
#include "charts/S63Results.h"
#include "charts/SetupManager.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/controls/TDirAx.h"
#include "platform/util/DebugOutput.h"
#include "platform/instruments/TiLed.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"

namespace kovren {

using namespace vcl;

TCIMainWin* CIMainWin = nullptr;
ChartLoaderVariantInfo ChartLoaderVariant;

std::string LoaderStartFolder(const std::string& lastLoadFolder) {
  std::error_code ec;
  if (!lastLoadFolder.empty() && lastLoadFolder[0] == '/') {
    for (std::filesystem::path p(lastLoadFolder); !p.empty(); p = p.parent_path()) {
      if (std::filesystem::is_directory(p, ec)) return p.string();
      if (p == p.parent_path()) break;
    }
  }
  return util::ProgramFolder();
}

namespace {

constexpr int kHeight = 399;
// The left edges of the buttons of a source page's row: LOAD CHARTS, the
// README button beside it, "Remove Installed" at the right.
constexpr int kLoadChartsLeft = 4;
constexpr int kReadmeLeft = 198;
constexpr int kRemoveLeft = 500;
constexpr int kDravelHeight = 436;
constexpr const char* kDravelVersion = "2.8.3.0";

void Splash(const std::string& text, bool keepUp = false) {
  if (ChartLoaderVariant.startupMessage)
    ChartLoaderVariant.startupMessage(text, keepUp);
  else if (frmSplash)
    frmSplash->SetProgressText(text);
}

}  // namespace

std::string ChartLoaderProgramName() {
  return ChartLoaderVariant.dravel ? "Kovren Chart Loader" : "Brisca Chart Loading";
}

std::string TCIMainWin::ImportLogFileForToday() {
  char day[16];
  int y = 0, m = 0, d = 0;
  util::DecodeDate(util::Date(), y, m, d);
  std::snprintf(day, sizeof day, "%02d%02d%02d", y % 100, m, d);
  return util::ProgramFolder() + "/Log/S63Import " + day + ".log";
}

int TCIMainWin::LoaderHeight() const { return ChartLoaderVariant.dravel ? kDravelHeight : kHeight; }

TCIMainWin::TCIMainWin(TComponent* Owner) : TForm(Owner), MinHeight(LoaderHeight()) {
  const bool dravel = ChartLoaderVariant.dravel;
  std::string caption = "Chart Loader";
  if (dravel) caption = ChartLoaderProgramName() + " v" + kDravelVersion;
  Caption = caption;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  KeyPreview = true;
  FormStyle = fsStayOnTop;
  if (dravel) {
    BorderIcons = TBorderIcons();
    Position = poScreenCenter;
  } else {
    BorderIcons = TBorderIcons() << biSystemMenu;
  }
  SizingByProgram = true;
  Width = LoaderWidth;
  Height = LoaderHeight();
  SizingByProgram = false;

  BuildControls();
  ImportLogFile = ImportLogFileForToday();
  ColourBadText = ColourWarnText = ColourGoodText = clWindowText;
  ColourBadBack = static_cast<TColor>(RGB(255, 180, 180));
  ColourWarnBack = static_cast<TColor>(RGB(255, 255, 180));
  ColourGoodBack = static_cast<TColor>(RGB(180, 255, 180));

  OnShow = Bind(this, &TCIMainWin::FormShow);
  OnHide = Bind(this, &TCIMainWin::FormHide);
  OnCloseQuery = Bind(this, &TCIMainWin::FormCloseQuery);
  OnCanResize = Bind(this, &TCIMainWin::FormCanResize);

  if (dravel) Init();
}

void TCIMainWin::BuildControls() {
  PageControlMain = new TPageControl(this);
  PageControlMain->Parent = this;
  PageControlMain->Align = alClient;
  auto page = [this](TPageControl* control, const char* caption, bool tab) {
    auto* s = new TTabSheet(this);
    s->PageControl = control;
    s->Caption = caption;
    s->TabVisible = tab;
    return s;
  };
  TabMain = page(PageControlMain, "Main", false);
  TabProcessing = page(PageControlMain, "Processing", false);
  TabFinalize = page(PageControlMain, "Finalize", false);
  TabMessage = page(PageControlMain, "Message", false);
  TabMain->OnShow = Bind(this, &TCIMainWin::TabMainShow);
  TabProcessing->OnShow = Bind(this, &TCIMainWin::TabProcessingShow);

  PageControlMainSub = new TPageControl(this);
  PageControlMainSub->Parent = TabMain;
  PageControlMainSub->Align = alClient;
  TabLoadCharts = page(PageControlMainSub, "Load Charts", true);
  TabLogs = page(PageControlMainSub, "View Logs", true);
  TabCertificates = page(PageControlMainSub, "Certificates", true);

  LabelMessage = new TLabel(this);
  LabelMessage->Parent = TabMessage;
  LabelMessage->Align = alClient;
  LabelMessage->Alignment = taCenter;
  LabelMessage->WordWrap = true;
  LabelMessage->Caption = "";
  ButtonMessageOk = new TButton(this);
  ButtonMessageOk->Parent = TabMessage;
  ButtonMessageOk->Align = alBottom;
  ButtonMessageOk->Height = kLoaderButtonHeight;
  ButtonMessageOk->Caption = "OK";
  ButtonMessageOk->OnClick = Bind(this, &TCIMainWin::ButtonMessageOkClick);

  BuildLoadChartsPage();
  BuildCertificatesPage();
  BuildLogsPage();
  BuildProcessingPage();
  BuildFinalizePage();

  if (ChartLoaderVariant.dravel) {
    PanelQuit = new TPanel(this);
    PanelQuit->Parent = TabMain;
    PanelQuit->Align = alBottom;
    PanelQuit->Height = kDravelHeight - kHeight;
    ButtonQuit = new TButton(this);
    ButtonQuit->Parent = PanelQuit;
    ButtonQuit->SetBounds(kLoadChartsLeft, 2, 120, kLoaderButtonHeight);
    ButtonQuit->Caption = "QUIT";
    ButtonQuit->OnClick = Bind(this, &TCIMainWin::ButtonQuitClick);
  }

  TimerNavtorLoad = new TTimer(this);
  TimerNavtorLoad->Enabled = false;
  TimerNavtorLoad->Interval = 500;
  TimerNavtorLoad->OnTimer = Bind(this, &TCIMainWin::TimerNavtorLoadTimer);
  TimerProgress = new TTimer(this);
  TimerProgress->Enabled = false;
  TimerProgress->Interval = 500;
  TimerProgress->OnTimer = Bind(this, &TCIMainWin::TimerProgressTimer);
  PageControlMain->ActivePage = TabMain;
  PageControlMainSub->ActivePage = TabLoadCharts;
}

namespace {

// The controls along the top or the bottom of a source page, each in a
// slot of its own in the order made (along the top downwards, along the
// bottom upwards). A slot keeps its room whether its control is shown or
// not, so the page's layout never depends on which controls are shown,
// and each slot is as high as its text needs.
struct PageStack {
  TComponent* owner;
  TWinControl* page;
  TAlign side;
  int made = 0;
  TPanel* Slot(int height) {
    auto* slot = new TPanel(owner);
    slot->Parent = page;
    slot->Align = side;
    slot->BevelOuter = bvNone;
    slot->ParentColor = true;
    // The page aligns them along the top by their tops and along the
    // bottom by their bottoms, the greatest lowest: a new slot starts past
    // every one placed before it.
    ++made;
    slot->SetBounds(0, side == alTop ? 100000 + made * 100 : -100000 - made * 100, 100, height);
    return slot;
  }
};

TLabel* AddLabel(TComponent* owner, TWinControl* parent, const char* caption, int lines = 1) {
  auto* l = new TLabel(owner);
  l->Parent = parent;
  l->Align = alClient;
  l->AutoSize = false;
  l->WordWrap = lines > 1;
  l->Caption = caption;
  return l;
}
// A line of text in a slot of its own, `lines` lines high (wrapped when
// more than one).
TLabel* AddLabel(PageStack& stack, const char* caption, int lines = 1) {
  return AddLabel(stack.owner, stack.Slot(kLoaderLineHeight * lines), caption, lines);
}

TCheckBox* AddCheck(PageStack& stack, const char* caption, bool checked, bool visible) {
  auto* c = new TCheckBox(stack.owner);
  c->Parent = stack.Slot(kLoaderLineHeight);
  c->Align = alClient;
  c->Caption = caption;
  c->Checked = checked;
  c->Visible = visible;
  return c;
}

TPanel* AddButtonRow(PageStack& stack) { return stack.Slot(kLoaderRowHeight); }

// A check box in a row of them at `left`, `width` wide.
TCheckBox* AddRowCheck(TComponent* owner, TPanel* row, const char* caption, bool checked, bool visible, int left,
                       int width) {
  auto* c = new TCheckBox(owner);
  c->Parent = row;
  c->SetBounds(left, 0, width, kLoaderLineHeight);
  c->Caption = caption;
  c->Checked = checked;
  c->Visible = visible;
  return c;
}

// The verification boxes side by side: "Ignore S-57 Import Errors /
// Warnings" and the hidden "Perform full S-57 Verification".
constexpr int kIgnoreWidth = 330, kFullVerifyLeft = 340, kFullVerifyWidth = 300;


}  // namespace

void TCIMainWin::BuildLoadChartsPage() {
  PanelChartsLeft = new TPanel(this);
  PanelChartsLeft->Parent = TabLoadCharts;
  PanelChartsLeft->Align = alLeft;
  PanelChartsLeft->Width = 300;
  PageStack left{this, PanelChartsLeft, alTop};
  Label1 = AddLabel(left, "Select Chart CD or Update Location");
  DirListCD = new zeza::TDirAx(this);
  DirListCD->Parent = PanelChartsLeft;
  DirListCD->Align = alClient;
  DirListCD->OnChange = Bind(this, &TCIMainWin::DirListCDChange);

  PageControlChartRight = new TPageControl(this);
  PageControlChartRight->Parent = TabLoadCharts;
  PageControlChartRight->Align = alClient;
  auto page = [this](const char* caption) {
    auto* s = new TTabSheet(this);
    s->PageControl = PageControlChartRight;
    s->Caption = caption;
    s->TabVisible = false;
    return s;
  };
  TabChartNoSource = page("No source");
  TabChartS63 = page("S-63");
  TabChartS57 = page("S-57");
  TabChartCM93v3 = page("CM93v3");
  TabChartNavSync = page("NavSync");
  TabChartS63Media = page("S-63 media");
  TabLoadCharts->OnShow = Bind(this, &TCIMainWin::TabLoadChartsShow);
  OnKeyDown = Bind(this, &TCIMainWin::FormKeyDown);

  LabelNoSource = AddLabel(this, TabChartNoSource, "Select Chart CD or Update Location", 3);
  LabelNoSource->Alignment = taCenter;
  LabelNoSource->Layout = tlCenter;
  BuildS63Pages();
  BuildS57Page();
  BuildNavStickPage();
  // The database page: what was found, then one row per option with its
  // text beside it, "Start" at the bottom.
  PageStack top{this, TabChartCM93v3, alTop};
  FoundHeader = AddLabel(top, "");
  FoundText = AddLabel(top, "");
  lblAlternativer = AddLabel(top, "Alternatives:");
  auto option = [&](const char* caption, const char* text, TLabel*& label) {
    TPanel* row = top.Slot(kLoaderLineHeight);
    auto* r = new TRadioButton(this);
    r->Parent = row;
    r->SetBounds(20, 0, 160, kLoaderLineHeight);
    r->Caption = caption;
    label = new TLabel(this);
    label->Parent = row;
    label->AutoSize = false;
    label->SetBounds(190, 0, 500, kLoaderLineHeight);
    label->Caption = text;
    return r;
  };
  radInstall = option("Install", "Copy this Database to the harddrive.", lblInstall);
  radUpdate = option("Update", "Update existing Database with new CD.", lblUpdate);
  radRemove = option("Remove", "Delete this Database from the harddrive.", lblRemove);
  radValidate = option("Validate", "Check that the database is valid.", lblValidate);
  radValidate->Visible = lblValidate->Visible = false;  // NAVTOR loading mode only
  PageStack bottom{this, TabChartCM93v3, alBottom};
  btnDBExecute = AddRowButton(this, AddButtonRow(bottom), "Start", kLoadChartsLeft, false);
  btnDBExecute->OnClick = Bind(this, &TCIMainWin::btnDBExecuteClick);
  for (TControl* c : std::initializer_list<TControl*>{FoundHeader, FoundText, lblAlternativer, radInstall, lblInstall,
                                                     radUpdate, lblUpdate, radRemove, lblRemove})
    c->Visible = false;
  PageControlChartRight->ActivePage = TabChartNoSource;
}

void TCIMainWin::BuildS63Pages() {
  PageStack top{this, TabChartS63, alTop}, bottom{this, TabChartS63, alBottom};
  // Two rows: the title with the publication date at its right, the
  // counts with the confidence beside them.
  auto rowLabel = [this](TPanel* row, int left, int width) {
    auto* l = new TLabel(this);
    l->Parent = row;
    l->AutoSize = false;
    l->SetBounds(left, 0, width, kLoaderLineHeight);
    return l;
  };
  TPanel* titleRow = top.Slot(kLoaderLineHeight);
  LabelS63Name = rowLabel(titleRow, 0, 500);
  LabelPubDate = rowLabel(titleRow, 510, 180);
  TPanel* countRow = top.Slot(kLoaderLineHeight);
  LabelNumCells = rowLabel(countRow, 0, 300);
  LabelConfidence = rowLabel(countRow, 310, 380);
  // Bottom up: the buttons, the reason an automatic load stopped, the
  // verification boxes.
  TPanel* buttons = AddButtonRow(bottom);
  ButtonLoadChartsS63 = AddRowButton(this, buttons, "LOAD CHARTS", kLoadChartsLeft, true);
  ButtonLoadChartsS63->Enabled = false;
  ButtonLoadChartsS63->OnClick = Bind(this, &TCIMainWin::ButtonLoadChartsS63Click);
  ButtonReadme = AddRowButton(this, buttons, "Show README.TXT", kReadmeLeft, true);
  ButtonReadme->Enabled = false;
  ButtonReadme->OnClick = Bind(this, &TCIMainWin::ButtonReadmeClick);
  ButtonReturn = AddRowButton(this, buttons, "RETURN TO MEDIA LIST", kReadmeLeft + 200, false, 250);
  ButtonReturn->OnClick = Bind(this, &TCIMainWin::ButtonReturnClick);
  ButtonResetDb = AddRowButton(this, buttons, "Remove Installed", kRemoveLeft, false);
  ButtonResetDb->OnClick = Bind(this, &TCIMainWin::ButtonResetDbClick);
  LabelS63Stopped = AddLabel(bottom, "", 2);
  TPanel* boxes = bottom.Slot(kLoaderLineHeight);
  CheckBoxIgnoreErrors =
      AddRowCheck(this, boxes, "Ignore S-57 Import Errors / Warnings", true, true, 0, kIgnoreWidth);
  CheckBoxFullVerify = AddRowCheck(this, boxes, "Perform full S-57 Verification", false, false, kFullVerifyLeft,
                                   kFullVerifyWidth);
  if (!ChartLoaderVariant.dravel) {
    cbUpdateMonitorDisable = AddCheck(bottom, "Disable 1-click chart update monitoring", false, true);
    cbUpdateMonitorDisable->OnClick = Bind(this, &TCIMainWin::cbUpdateMonitorDisableClick);
  }
  MemoConfDetails = new TMemo(this);
  MemoConfDetails->Parent = TabChartS63;
  MemoConfDetails->Align = alClient;
  MemoConfDetails->ReadOnly = true;
  MemoConfDetails->Enabled = false;

  PageStack mediaTop{this, TabChartS63Media, alTop}, mediaBottom{this, TabChartS63Media, alBottom};
  LabelS63MediaName = AddLabel(mediaTop, "");
  LabelS63MediaDate = AddLabel(mediaTop, "");
  LabelS63MediaRegional = AddLabel(mediaTop, "");
  TPanel* mediaButtons = AddButtonRow(mediaBottom);
  ButtonLoadChartsS63Media = AddRowButton(this, mediaButtons, "LOAD CHARTS", kLoadChartsLeft, true);
  ButtonLoadChartsS63Media->Enabled = false;
  ButtonLoadChartsS63Media->OnClick = Bind(this, &TCIMainWin::ButtonLoadChartsS63MediaClick);
  ButtonMediaDetails = AddRowButton(this, mediaButtons, "SHOW DETAILS...", kReadmeLeft, true);
  ButtonMediaDetails->Enabled = false;
  ButtonMediaDetails->OnClick = Bind(this, &TCIMainWin::ButtonMediaDetailsClick);
  ButtonMediaSelect = AddRowButton(this, mediaButtons, "SELECT ALL", kReadmeLeft + 200, true);
  ButtonMediaSelect->OnClick = Bind(this, &TCIMainWin::ButtonMediaSelectClick);
  ButtonMediaResetDb = AddRowButton(this, mediaButtons, "Remove Installed", kRemoveLeft + 100, false);
  ButtonMediaResetDb->OnClick = Bind(this, &TCIMainWin::ButtonResetDbClick);
  LabelS63MediaStopped = AddLabel(mediaBottom, "", 2);
  TPanel* mediaBoxes = mediaBottom.Slot(kLoaderLineHeight);
  CheckBoxIgnoreErrors3 =
      AddRowCheck(this, mediaBoxes, "Ignore S-57 Import Errors / Warnings", true, true, 0, kIgnoreWidth);
  CheckBoxFullVerify3 = AddRowCheck(this, mediaBoxes, "Perform full S-57 Verification", false, false,
                                    kFullVerifyLeft, kFullVerifyWidth);
  CheckListBoxMedia = new TCheckListBox(this);
  CheckListBoxMedia->Parent = TabChartS63Media;
  CheckListBoxMedia->Align = alClient;
  CheckListBoxMedia->ShowHint = true;
  CheckListBoxMedia->OnClickCheck = Bind(this, &TCIMainWin::CheckListBoxMediaClickCheck);
  CheckListBoxMedia->OnClick = Bind(this, &TCIMainWin::CheckListBoxMediaClick);
  CheckListBoxMedia->OnMouseMove = Bind(this, &TCIMainWin::CheckListBoxMediaMouseMove);
}

void TCIMainWin::BuildS57Page() {
  PageStack top{this, TabChartS57, alTop}, bottom{this, TabChartS57, alBottom};
  LabelS57Line1 = AddLabel(top, "");
  LabelS57Line2 = AddLabel(top, "");
  TPanel* buttons = AddButtonRow(bottom);
  ButtonLoadChartsS57 = AddRowButton(this, buttons, "LOAD CHARTS", kLoadChartsLeft, true);
  ButtonLoadChartsS57->OnClick = Bind(this, &TCIMainWin::ButtonLoadChartsS57Click);
  ButtonReadme2 = AddRowButton(this, buttons, "Show README.TXT", kReadmeLeft, true);
  ButtonReadme2->Enabled = false;
  ButtonReadme2->OnClick = Bind(this, &TCIMainWin::ButtonReadmeClick);
  ButtonS57ResetDb = AddRowButton(this, buttons, "Remove Installed", kRemoveLeft, false);
  ButtonS57ResetDb->OnClick = Bind(this, &TCIMainWin::ButtonResetDbClick);
  // The destination row under its box: its caption, the fixed prefix of
  // the database name and the operator's part of it, shown while the box
  // is ticked.
  PanelS57SelDB = AddButtonRow(bottom);
  LabelS57SelDB = new TLabel(this);
  LabelS57SelDB->Parent = PanelS57SelDB;
  LabelS57SelDB->AutoSize = false;
  LabelS57SelDB->SetBounds(24, 3, 220, kLoaderButtonHeight);
  LabelS57SelDB->Caption = "Destination chart database";
  LabelS57SelDB->Layout = tlCenter;
  LabelS57SelDB->Visible = false;
  EditS57SelDB = new TEdit(this);
  EditS57SelDB->Parent = PanelS57SelDB;
  EditS57SelDB->SetBounds(248, 3, 64, kLoaderButtonHeight);
  EditS57SelDB->ReadOnly = true;
  EditS57SelDB->Text = "(S57 ";
  EditS57SelDB->Visible = false;
  ComboBoxS57SelDB = new TComboBox(this);
  ComboBoxS57SelDB->Parent = PanelS57SelDB;
  ComboBoxS57SelDB->SetBounds(316, 3, 300, kLoaderButtonHeight);
  ComboBoxS57SelDB->Visible = false;
  ComboBoxS57SelDB->OnChange = Bind(this, &TCIMainWin::ComboBoxS57SelDBChange);
  CheckBoxS57SelDB = AddCheck(bottom, "Specify chart database", false, true);
  CheckBoxS57SelDB->OnClick = Bind(this, &TCIMainWin::CheckBoxS57SelDBClick);
  TPanel* boxes = bottom.Slot(kLoaderLineHeight);
  CheckBoxIgnoreErrors2 =
      AddRowCheck(this, boxes, "Ignore S-57 Import Errors / Warnings", true, true, 0, kIgnoreWidth);
  CheckBoxFullVerify2 = AddRowCheck(this, boxes, "Perform full S-57 Verification", false, false, kFullVerifyLeft,
                                    kFullVerifyWidth);
  CheckBoxS57LoadAll = AddCheck(bottom, "Load all cells and updates", true, true);
  CheckBoxS57LoadAll->OnClick = Bind(this, &TCIMainWin::CheckBoxS57LoadAllClick);
  // The cell list with its two selection buttons, shown while not every
  // cell is to be loaded.
  TPanel* select = AddButtonRow(bottom);
  ButtonS57SelAll = AddRowButton(this, select, "Select All", kLoadChartsLeft, true);
  ButtonS57SelAll->OnClick = Bind(this, &TCIMainWin::ButtonS57SelAllClick);
  ButtonS57SelNone = AddRowButton(this, select, "Select None", kReadmeLeft, true);
  ButtonS57SelNone->OnClick = Bind(this, &TCIMainWin::ButtonS57SelNoneClick);
  CheckListBoxS57Cells = new TCheckListBox(this);
  CheckListBoxS57Cells->Parent = TabChartS57;
  CheckListBoxS57Cells->Align = alClient;
  CheckListBoxS57Cells->OnClickCheck = Bind(this, &TCIMainWin::CheckListBoxS57CellsClickCheck);
  for (TCheckBox* box : {CheckBoxIgnoreErrors, CheckBoxIgnoreErrors2, CheckBoxIgnoreErrors3})
    box->OnClick = Bind(this, &TCIMainWin::CheckBoxIgnoreErrorsClick);
  for (TCheckBox* box : {CheckBoxFullVerify, CheckBoxFullVerify2, CheckBoxFullVerify3})
    box->OnClick = Bind(this, &TCIMainWin::CheckBoxFullVerifyClick);
}

void TCIMainWin::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Esc leaves the window as "QUIT" does (not while a load runs: the close
  // is refused then).
  if (Key == VK_ESCAPE && Shift.Empty()) {
    Key = 0;
    Close();
    return;
  }
  if (Key != 'S' || !Shift.Contains(ssCtrl)) return;
  for (TCheckBox* box : {CheckBoxFullVerify, CheckBoxFullVerify2, CheckBoxFullVerify3}) box->Visible = true;
  if (cbUpdateMonitorDisable) cbUpdateMonitorDisable->Visible = false;
}

void TCIMainWin::ApplyVerifierRule(TCheckBox* box) {
  if (!S63ManagerInstance) return;
  const bool full = !S63ManagerInstance->IsSimpleVerifierInstalled();
  settingBoxes_ = true;
  box->Checked = full;
  settingBoxes_ = false;
  box->Enabled = full ? S63ManagerInstance->HasSimpleVerifierCopy() : S63ManagerInstance->HasStandardVerifierCopy();
}

void TCIMainWin::SwitchVerifier(bool full) {
  if (!S63ManagerInstance) return;
  if (S63ManagerInstance->SelectVerifier(!full)) return;
  // The switch failed: the boxes show the verifier really in place.
  const bool inPlace = !S63ManagerInstance->IsSimpleVerifierInstalled();
  settingBoxes_ = true;
  for (TCheckBox* box : {CheckBoxFullVerify, CheckBoxFullVerify2, CheckBoxFullVerify3}) box->Checked = inPlace;
  settingBoxes_ = false;
}

void TCIMainWin::CheckBoxFullVerifyClick(TObject* Sender) {
  if (settingBoxes_) return;
  auto* clicked = dynamic_cast<TCheckBox*>(Sender);
  if (!clicked) return;
  const bool full = clicked->Checked;
  settingBoxes_ = true;
  for (TCheckBox* box : {CheckBoxFullVerify, CheckBoxFullVerify2, CheckBoxFullVerify3}) box->Checked = full;
  settingBoxes_ = false;
  SwitchVerifier(full);
}

void TCIMainWin::CheckBoxIgnoreErrorsClick(TObject* Sender) {
  if (settingBoxes_) return;
  auto* clicked = dynamic_cast<TCheckBox*>(Sender);
  if (!clicked) return;
  const bool ignore = clicked->Checked;
  settingBoxes_ = true;
  for (TCheckBox* box : {CheckBoxIgnoreErrors, CheckBoxIgnoreErrors2, CheckBoxIgnoreErrors3}) box->Checked = ignore;
  // Ignoring errors means no full verification.
  for (TCheckBox* box : {CheckBoxFullVerify, CheckBoxFullVerify2, CheckBoxFullVerify3}) box->Checked = !ignore;
  settingBoxes_ = false;
  SwitchVerifier(!ignore);
}

void TCIMainWin::CheckBoxS57LoadAllClick(TObject*) {
  const bool all = CheckBoxS57LoadAll->Checked;
  CheckListBoxS57Cells->Visible = !all;
  ButtonS57SelAll->Visible = !all;
  ButtonS57SelNone->Visible = !all;
}

void TCIMainWin::ButtonS57SelAllClick(TObject*) {
  for (int i = 0; i < CheckListBoxS57Cells->Count; ++i) CheckListBoxS57Cells->Checked[i] = true;
  ButtonLoadChartsS57->Enabled = CheckListBoxS57Cells->Count > 0;
}

void TCIMainWin::ButtonS57SelNoneClick(TObject*) {
  for (int i = 0; i < CheckListBoxS57Cells->Count; ++i) CheckListBoxS57Cells->Checked[i] = false;
  ButtonLoadChartsS57->Enabled = false;
}

void TCIMainWin::CheckListBoxS57CellsClickCheck(TObject*) {
  int ticked = 0;
  for (int i = 0; i < CheckListBoxS57Cells->Count; ++i) ticked += CheckListBoxS57Cells->Checked[i] ? 1 : 0;
  ButtonLoadChartsS57->Enabled = ticked > 0;
}

void TCIMainWin::BuildLogsPage() {
  ListBoxLogDates = new TListBox(this);
  ListBoxLogDates->Parent = TabLogs;
  ListBoxLogDates->Align = alLeft;
  ListBoxLogDates->Width = 200;
  ListBoxLogDates->OnClick = Bind(this, &TCIMainWin::ListBoxLogDatesClick);
  MemoLog = new TMemo(this);
  MemoLog->Parent = TabLogs;
  MemoLog->Align = alClient;
  MemoLog->ReadOnly = true;
  MemoLog->ScrollBars = ssBoth;
  MemoLog->Visible = false;
  TabLogs->OnShow = Bind(this, &TCIMainWin::TabLogsShow);
}

void TCIMainWin::TabLogsShow(TObject*) {
  FixedHeight = 0;
  MemoLog->Lines->Clear();
  ListBoxLogDates->Items->Clear();
  MemoLog->Visible = false;
  logDates_.clear();
  ListBoxLogDates->Items->BeginUpdate();
  for (const auto& log : ListImportLogs(util::ProgramFolder() + "/Log")) {
    ListBoxLogDates->Items->Add(util::FormatDateTime("dddddd", log.Date));
    logDates_.push_back(log.Date);
  }
  ListBoxLogDates->Items->EndUpdate();
}

void TCIMainWin::ListBoxLogDatesClick(TObject*) {
  const int i = ListBoxLogDates->ItemIndex;
  if (i < 0 || i >= static_cast<int>(logDates_.size())) return;
  const std::string path = ImportLogPath(util::ProgramFolder() + "/Log", logDates_[static_cast<size_t>(i)]);
  std::string text;
  if (!util::ReadFileString(path, text).ok()) return;
  MemoLog->Lines->Text = text;
  MemoLog->Visible = true;
  if (MemoLog->CanFocus()) MemoLog->SetFocus();  // the keys scroll the log at once
}

void TCIMainWin::BuildProcessingPage() {
  // The top panel: what is being done and the estimate on the left, the
  // stop button and the spiral on the right, the bar across; the memo of
  // log lines below it. The window is always 1015 pixels wide.
  constexpr int kPanelWidth = LoaderWidth - 12, kStopWidth = 170, kSpiralWidth = 40;
  PanelProcessingTop = new TPanel(this);
  PanelProcessingTop->Parent = TabProcessing;
  PanelProcessingTop->Align = alTop;
  PanelProcessingTop->BevelOuter = bvNone;
  PanelProcessingTop->SetBounds(0, 0, kPanelWidth, 2 * kLoaderLineHeight + 40);
  const int right = kPanelWidth - kSpiralWidth - 8;
  LabelProcessing = new TLabel(this);
  LabelProcessing->Parent = PanelProcessingTop;
  LabelProcessing->AutoSize = false;
  LabelProcessing->SetBounds(8, 4, right - kStopWidth - 16, kLoaderLineHeight);
  LabelETA = new TLabel(this);
  LabelETA->Parent = PanelProcessingTop;
  LabelETA->AutoSize = false;
  LabelETA->SetBounds(8, 4 + kLoaderLineHeight, right - kStopWidth - 16, kLoaderLineHeight);
  ButtonProcessingStop = new TButton(this);
  ButtonProcessingStop->Parent = PanelProcessingTop;
  ButtonProcessingStop->SetBounds(right - kStopWidth, 8, kStopWidth, kLoaderButtonHeight + 8);
  ButtonProcessingStop->Caption = "ABORT";
  ButtonProcessingStop->OnClick = Bind(this, &TCIMainWin::ButtonProcessingStopClick);
  ProgressBarLoad = new TProgressBar(this);
  ProgressBarLoad->Parent = PanelProcessingTop;
  ProgressBarLoad->SetBounds(8, 8 + 2 * kLoaderLineHeight, right - 8, 22);
  LedSpiralProcessing = new instruments::TiLedSpiral(this);
  LedSpiralProcessing->Parent = PanelProcessingTop;
  LedSpiralProcessing->SetBounds(kPanelWidth - kSpiralWidth - 4, 8, kSpiralWidth, kSpiralWidth);
  LedSpiralProcessing->Visible = false;
  MemoProcessing = new TMemo(this);
  MemoProcessing->Parent = TabProcessing;
  MemoProcessing->Align = alClient;
  MemoProcessing->ReadOnly = true;
  MemoProcessing->ScrollBars = ssVertical;
}

void TCIMainWin::BuildFinalizePage() {
  PageStack top{this, TabFinalize, alTop}, bottom{this, TabFinalize, alBottom};
  // The lines each text takes at the window's width.
  static constexpr int kLines[5] = {2, 1, 1, 2, 2};
  for (int i = 0; i < 5; ++i) LabelFinalize[i] = AddLabel(top, "", kLines[i]);
  LabelFinalize[1]->Caption =
      "Before this database can be used in any way, the previous loading session must be finalized.";
  LabelFinalize[2]->Caption = "Note that this may take an hour or more for large databases.";
  LabelFinalize[3]->Caption =
      "It is also possible to postpone the finalization, in which case it will be performed after finishing "
      "the next chart loading session for the database.";
  LabelFinalize[4]->Caption =
      "The database will remain unavailable until that time, and this message will recur until the "
      "finalization is performed.";
  TPanel* buttons = AddButtonRow(bottom);
  ButtonFinalize = AddRowButton(this, buttons, "Finalize now", kLoadChartsLeft, true);
  ButtonFinalize->OnClick = Bind(this, &TCIMainWin::ButtonFinalizeClick);
  ButtonFinalizePostpone = AddRowButton(this, buttons, "Postpone", kReadmeLeft, true);
  ButtonFinalizePostpone->OnClick = Bind(this, &TCIMainWin::ButtonFinalizePostponeClick);
  if (ChartLoaderVariant.dravel) {
    // The QUIT of the finalize page, where the main page has its panel.
    ButtonQuitFinalize = AddRowButton(this, buttons, "QUIT", LoaderWidth - 20 - kLoaderRowButtonWidth, true);
    ButtonQuitFinalize->OnClick = Bind(this, &TCIMainWin::ButtonQuitClick);
  }
}

TCIMainWin::~TCIMainWin() {
  updateMonitor_.reset();  // waits for a running inspection; its offer is dropped
  navtorInstall_.reset();  // cancels a running SENC job and waits for the worker
  if (S57ImporterInstance && S57ImporterInstance->Busy()) S57ImporterInstance->AbortImport();
  StopRequested = true;
  if (S57ImporterInstance) {
    S57ImporterInstance->Shutdown();
    S57ImporterInstance.reset();
  }
  SetupManagerInstance.reset();
  NavtorS63ManagerInstance.reset();
  S63ManagerInstance.reset();
  S63Progress.reset();
  if (CIMainWin == this) CIMainWin = nullptr;
}

void TCIMainWin::InitMessage(const std::string& pageText, const std::string& boxText, bool fatal) {
  if (fatal) InitFailed = true;
  if (!ChartLoaderVariant.dravel) {
    LabelMessage->Caption = LabelMessage->Caption.get() + pageText;
    return;
  }
  Application->MessageBox(boxText, ChartLoaderProgramName(),
                          MB_OK | MB_SYSTEMMODAL | (fatal ? MB_ICONERROR : MB_ICONWARNING));
  if (!fatal) return;
  if (ChartLoaderVariant.endProgram)
    ChartLoaderVariant.endProgram();
  else
    Application->Terminate();
}

void TCIMainWin::Init() {
  try {
    // 1.
    LabelMessage->Caption = "";
    NavtorMode = NavtorLoadingMode;
    // 2, 3.
    S63Progress = std::make_unique<S63_ProgressData>();
    S63ManagerInstance = std::make_unique<S63Manager>();
    S57ImporterInstance = std::make_unique<S57Importer>();
    // 5.
    Splash("Initializing S-63 Manager...");
    S63ManagerInstance->LogLines = MemoProcessing->Lines.get();
    if (int r = S63ManagerInstance->Init(); r < 0) {
      InitMessage("Chart Loader Error: " + S63ErrorText(r) + "\n", "Startup Error: " + S63ErrorText(r),
                  true);
      return;
    }
    // 6.
    if (SdkLevel() > 0) Splash("Initializing Navtor components...");
    NavtorS63ManagerInstance = std::make_unique<NavtorS63Manager>(S63ManagerInstance->CertFolder());
    if (ChartLoaderVariant.dravel && !NavtorS63ManagerInstance->Ready())
      Splash("WARNING: Navtor components not installed, AIO loading is unavailable.");
    InitNavtorInstall();
    // 7.
    InitCertificates();
    // 8. The catalogue manager's log starts afresh with each start.
    const std::string temp = ReadRegistryString("SOFTWARE\\Z-Eza", "TempFilesPath");
    if (!temp.empty()) {
      std::error_code ec;
      std::filesystem::remove(util::ProgramPath(temp + zeza::kCatalogueLogFile), ec);
    }
    // 9.
    if (!InitImporter()) return;
    // 10.
    Splash("Checking for unfinalized databases...");
    if (int r = S63ManagerInstance->FindUnfinishedUpdate(FinalizePending, FinalizeDbName,
                                                        FinalizeDbFolder);
        r < 0) {
      const std::string text =
          "The following error occured while checking for unfinalized databases: \n\n" +
          S63ErrorText(r);
      InitMessage(text + "\n", text, true);
      return;
    }
    // 11.
    Splash("Initializing CM93v3 tools...");
    SetupManagerInstance = std::make_unique<SetupManager>();
    SetupManagerInstance->Init();
    if (!ChartLoaderVariant.dravel)
      updateMonitor_ = std::make_unique<ChartUpdateMonitor>(
          [this](const ChartUpdateOffer& offer) { ReceiveUpdateOffer(offer); });
    LoaderBusy = false;
    StopRequested = false;
    InitEnd();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::Init> ") + e.what());
  } catch (...) {
    util::OutputDebugString("<TCIMainWin::Init> unknown exception");
  }
}

void TCIMainWin::InitCertificates() {
  Splash("Validating Scheme Administrator certificate...");
  const int r1 = S63ManagerInstance->LoadCertificate("IHO");
  Splash("Loading additional installed certificates...");
  std::vector<std::string> errors;
  const int r2 = S63ManagerInstance->ListLoadedCertificates(errors);
  bool anyKey = false;
  for (const auto& k : S63ManagerInstance->PublicKeys()) anyKey = anyKey || k.Loaded;
  FillCertificateList();
  if (r2 >= 0 && anyKey) return;
  std::string text;
  if (r1 < 0) {
    text = S63ErrorText(r1);
  } else if (!errors.empty()) {
    std::string list;
    for (const auto& e : errors) list += e + "\n";
    text = "The following errors occurred while loading certificates:\n\n" + list +
           "These certificates will not be used in S-63 chart loading until resolved.";
  } else {
    text = "The following error occurred while loading certificates:\n\n" + S63ErrorText(r2) +
           "\n\nThese certificates will not be used in S-63 chart loading until resolved.";
  }
  InitMessage(text + "\n", text, false);
  PageControlMainSub->ActivePage = TabCertificates;
}

bool TCIMainWin::InitImporter() {
  Splash("Initializing S-57 Importer...");
  S57ImporterInstance->LogLines = MemoProcessing->Lines.get();
  // Any result but 0 leaves the importer without its catalogue manager,
  // so no S-57 load could run: it is fatal like the other components.
  if (int r = S57ImporterInstance->Init(); r != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "S-57 importer initialization error: %#08x", r);
    InitMessage(std::string(text) + "\n", text, true);
    return false;
  }
  return true;
}

void TCIMainWin::InitEnd() {
  if (!ChartLoaderVariant.dravel) return;
  Splash("Ready");
  if (ChartLoaderVariant.startupDone)
    ChartLoaderVariant.startupDone();
  else
    FreeSplash();
  if (FinalizePending)
    ShowFinalizePage();
  else
    PageControlMain->ActivePage = TabMain;
}

void TCIMainWin::ShowFinalizePage() {
  LabelFinalize[0]->Caption = ChartLoaderProgramName() +
                              " has detected that the previous chart loading session for the "
                              "chart database " +
                              FinalizeDbName + " was interrupted.";
  PageControlMain->ActivePage = TabFinalize;
}

void TCIMainWin::FormShow(TObject*) {
  if (ChartLoaderVariant.dravel) return;
  ImportLogFile = ImportLogFileForToday();
  int left = 0, height = 0;
  if (ChartLoaderHooks.LoaderPlacement && ChartLoaderHooks.LoaderPlacement(left, height)) {
    if (SizingByProgram) {
      Left = left;
      Top = height - Height;
    }
    if (ChartLoaderHooks.HideChartWindows) ChartLoaderHooks.HideChartWindows(false);
    if (ChartLoaderHooks.HideUpdateOffer) ChartLoaderHooks.HideUpdateOffer();
  }
  if (!LabelMessage->Caption.get().empty()) {
    ButtonMessageOk->Visible = !InitFailed;
    PageControlMain->ActivePage = TabMessage;
  } else if (FinalizePending) {
    ShowFinalizePage();
  } else {
    // A page already active shows no change: its show handler runs here.
    if (PageControlMain->ActivePage.get() == TabMain)
      TabMainShow(this);
    else
      PageControlMain->ActivePage = TabMain;
    if (PageControlMainSub->ActivePage.get() == TabLoadCharts)
      ExamineSource();
    else
      PageControlMainSub->ActivePage = TabLoadCharts;
  }
}

void TCIMainWin::FormHide(TObject*) {
  if (ChartLoaderVariant.dravel) return;
  if (!InitFailed) LabelMessage->Caption = "";
}

void TCIMainWin::FormCloseQuery(TObject*, bool& CanClose) {
  const std::string caption = ButtonProcessingStop->Caption;
  if (PageControlMain->ActivePage.get() == TabProcessing &&
      (caption == "ABORT" || caption == "Aborted"))
    CanClose = false;
}

void TCIMainWin::FormCanResize(TObject*, int& NewWidth, int& NewHeight, bool& Resize) {
  Resize = true;
  if (SizingByProgram) return;
  NewWidth = LoaderWidth;
  if (FixedHeight == 0) {
    if (NewHeight < MinHeight) NewHeight = MinHeight;
  } else if (NewHeight != FixedHeight) {
    NewHeight = MinHeight;
  }
}

void TCIMainWin::SetLoaderSize(int width, int height) {
  SizingByProgram = true;
  Width = width;
  Height = height;
  SizingByProgram = false;
  MinHeight = height;
}

void TCIMainWin::TabMainShow(TObject*) {
  if (PageControlMainSub->ActivePage.get() != TabLoadCharts) return;
  FixedHeight = LoaderHeight();
  SetLoaderSize(LoaderWidth, LoaderHeight());
}

void TCIMainWin::TabProcessingShow(TObject*) {
  FixedHeight = 0;
  SetLoaderSize(LoaderWidth, LoaderHeight());
}

void TCIMainWin::ButtonProcessingStopClick(TObject*) {
  if (navtorInstall_ && TimerNavtorLoad->Enabled) {
    navtorInstall_->Abort();
    return;
  }
  if (LoaderBusy) {
    StopRequested = true;
    if (S57ImporterInstance && S57ImporterInstance->Busy()) S57ImporterInstance->AbortImport();
    return;
  }
  const bool aborted = ButtonProcessingStop->Caption.get() == "Aborted";
  if (PageControlMain->ActivePage.get() != TabMain) PageControlMain->ActivePage = TabMain;
  if (!CloseWhenDone && NextFolder.empty()) Repaint();
  if (CloseWhenDone) {
    CloseWhenDone = false;
    if (!ChartLoaderVariant.dravel) Close();
  }
  if (!NextFolder.empty() && !aborted) {
    const std::string next = NextFolder;
    NextFolder.clear();
    AutoLoadCharts(next, "");
  } else {
    DirListCDChange(nullptr);
  }
  AioFollowUp = false;
}

void TCIMainWin::ButtonMessageOkClick(TObject*) {
  LabelMessage->Caption = "";
  if (FinalizePending)
    ShowFinalizePage();
  else
    PageControlMain->ActivePage = TabMain;
}

void TCIMainWin::ButtonFinalizeClick(TObject*) {
  if (LoaderBusy) return;
  ReleaseTargetDatabase(FinalizeDbName);
  LoadThreadSteps steps = MakeLoadSteps("Finalizing finished at ", true);
  auto* thread = new FinalizeDBThread(ImportLogFile, FinalizeDbFolder, FinalizeDbName, std::move(steps));
  thread->FreeOnTerminate = true;
  thread->Start();
}

LoadThreadSteps TCIMainWin::MakeLoadSteps(const std::string& finishedText, bool finalizing) {
  // `finalizing`: the run finalizes the database whose finalization is
  // pending, and its success ends the pending finalization.
  LoadThreadSteps steps;
  steps.start = [this] {
    MemoProcessing->Lines->Clear();
    LabelProcessing->Caption = "Initiating...";
    ProgressBarLoad->Position = 0;
    LabelETA->Caption = "";
    ButtonProcessingStop->Caption = "ABORT";
    PageControlMain->ActivePage = TabProcessing;
    LedSpiralProcessing->Visible = true;
    TimerProgress->Enabled = true;
  };
  steps.finalizing = [this] {
    ButtonProcessingStop->Enabled = false;
    if (StopRequested) ButtonProcessingStop->Caption = "Aborted";
  };
  steps.end = [this, finishedText, finalizing](const LoadResult& result) {
    if (result.finalized && finalizing) {
      FinalizePending = false;
      FinalizeDbName.clear();
      FinalizeDbFolder.clear();
    }
    TimerProgress->Enabled = false;
    ButtonProcessingStop->Enabled = true;
    // A stop empties the queued folder; otherwise it waits for "Load AIO".
    if (StopRequested || result.end == LoadEnd::Aborted) NextFolder.clear();
    ButtonProcessingStop->Caption = !NextFolder.empty() ? "Load AIO" : CloseWhenDone ? "Close" : "Return";
    LedSpiralProcessing->Visible = false;
    // The page says how the run ended; the bar is full when the run went
    // through to its end, and stays where an abort stopped it.
    LabelProcessing->Caption = LoadEndCaption(result.end);
    if (result.end != LoadEnd::Aborted) {
      ProgressBarLoad->Max = 100;
      ProgressBarLoad->Position = 100;
    }
    int h = 0, m = 0, sec = 0, ms = 0;
    util::DecodeTime(util::Now(), h, m, sec, ms);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, m, sec);
    LabelETA->Caption = finishedText + time;
    PumpLogMessages();
    util::OutputDebugString(std::string("<TCIMainWin> ") + LoadEndCaption(result.end) + ", " + finishedText + time);
    ReloadReleasedDatabase();
  };
  steps.ask = [this](const std::string& text, int32_t allowed) { return AskErrorReport(text, allowed); };
  return steps;
}

int32_t TCIMainWin::AskErrorReport(const std::string& text, int32_t allowed) {
  const int32_t skip = 1 << zeza::CATALOGUE_SKIP;
  const int32_t fallback = (allowed & skip) ? zeza::CATALOGUE_SKIP : zeza::CATALOGUE_CONTINUE;
  if (!FormCCErrorReport) return fallback;
  try {
    TFormCCErrorReport& report = *FormCCErrorReport;
    report.MemoCCError->Lines->Text = text;
    report.BtnCCErrorContinue->Enabled = (allowed & (1 << zeza::CATALOGUE_CONTINUE)) != 0;
    report.BtnCCErrorSkip->Enabled = (allowed & skip) != 0;
    report.BtnCCErrorStop->Enabled = (allowed & (1 << zeza::CATALOGUE_STOP)) != 0;
    // Over the loader window, as large as it is.
    report.SetBounds(Left, Top, LoaderWidth, std::min(report.Height.get(), LoaderHeight()));
    util::OutputDebugString("<TFormCCErrorReport> " + text);
    const int answer = report.ShowModal();
    util::OutputDebugString("<TFormCCErrorReport> answer " + std::to_string(answer));
    if (answer >= zeza::CATALOGUE_CONTINUE && answer <= zeza::CATALOGUE_STOP && (allowed & (1 << answer)))
      return answer;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::AskErrorReport> ") + e.what());
  }
  return fallback;
}

void TCIMainWin::ReleaseTargetDatabase(const std::string& database) {
  if (ChartLoaderVariant.dravel || !ChartLoaderHooks.ReleaseChartDatabase) return;
  try {
    if (ChartLoaderHooks.ReleaseChartDatabase(database)) ReleasedDatabase = database;
  } catch (...) {
    ReleasedDatabase.clear();
  }
}

void TCIMainWin::ButtonLoadChartsS57Click(TObject*) {
  if (LoaderBusy || SourceKind != ChartSourceKind::S57 || !S63ManagerInstance) return;
  if (NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready()) {
    if (!navtorInstall_ || !navtorInstall_->Running()) StartNavtorImport();
    return;
  }
  const std::string target = S63ManagerInstance->TargetDatabase;
  if (!AutoLoading && !ChartLoaderVariant.dravel && ChartLoaderHooks.IsChartDatabaseOpen &&
      ChartLoaderHooks.IsChartDatabaseOpen(target)) {
    const std::string question = "WARNING: The chart database " + target +
                                 " will be unavailable while loading.\nAre you sure you want to load "
                                 "charts now?";
    if (Application->MessageBox(question, ChartLoaderProgramName(), MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
  }
  // The base cells ticked in the list; each brings the updates beside it.
  std::vector<std::string> cells;
  for (int i = 0; i < CheckListBoxS57Cells->Count && i < static_cast<int>(S57Files.size()); ++i) {
    const std::string& f = S57Files[static_cast<size_t>(i)];
    if (CheckListBoxS57Cells->Checked[i] && f.size() > 4 && f.compare(f.size() - 4, 4, ".000") == 0)
      cells.push_back(f);
  }
  if (cells.empty()) return;
  ReleaseTargetDatabase(target);
  const bool full = FinalizePending && target == FinalizeDbName;
  LoadThreadSteps steps = MakeLoadSteps("Loading finished at ", full);
  auto* thread = new S57LoadThread(ImportLogFile, target, std::move(cells), CheckBoxIgnoreErrors2->Checked, full,
                                   std::move(steps));
  thread->FreeOnTerminate = true;
  thread->Start();
}

void TCIMainWin::ReloadReleasedDatabase() {
  if (ReleasedDatabase.empty()) return;
  if (ChartLoaderHooks.ReloadChartDatabase) ChartLoaderHooks.ReloadChartDatabase(ReleasedDatabase);
  ReleasedDatabase.clear();
}

void TCIMainWin::TimerProgressTimer(TObject*) {
  if (!S63Progress) {
    TimerProgress->Enabled = false;
    return;
  }
  try {
    auto p = S63Progress->TakeProgress();
    if (p.Changed) {
      if (p.Maximum < ProgressBarLoad->Position) ProgressBarLoad->Position = 0;
      ProgressBarLoad->Max = p.Maximum;
      ProgressBarLoad->Position = p.Position;
      LabelProcessing->Caption = p.ProcessingCaption;
      LabelETA->Caption = p.EstimateCaption;
    }
    PumpLogMessages();
    LedSpiralProcessing->Position = (LedSpiralProcessing->Position + 1) % 10;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::TimerProgressTimer> ") + e.what());
  }
}

void TCIMainWin::PumpLogMessages() {
  if (!S63Progress) return;
  try {
    S63_LogMessage m;
    while (S63Progress->PopLogMessage(m)) {
      if (m.Continue)
        AppendProcessingText(m.Text);
      else
        AddProcessingLine(m.Text, m.Stamp, m.Keep);
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::PumpLogMessages> ") + e.what());
  }
}

void TCIMainWin::AddProcessingLine(const std::string& text, bool stamp, bool keep) {
  TStrings* lines = MemoProcessing->Lines.get();
  if (!keep && lines->Count > 200) {
    lines->BeginUpdate();
    while (lines->Count > 150) lines->Delete(0);
    lines->EndUpdate();
  }
  std::string line = text;
  if (stamp) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    const double now = util::Now();
    util::DecodeDate(now, y, mo, d);
    util::DecodeTime(now, h, mi, sec, ms);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%02d.%02d.%02d %02d:%02d ", d, mo, y % 100, h, mi);
    line = prefix + text;
  }
  lines->Add(line);
}

void TCIMainWin::AppendProcessingText(const std::string& text) {
  TStrings* lines = MemoProcessing->Lines.get();
  if (lines->Count == 0) {
    AddProcessingLine(text, false, false);
    return;
  }
  const int last = lines->Count - 1;
  const std::string current = lines->Strings[last];
  lines->Strings[last] = current + text;
}

void TCIMainWin::ButtonFinalizePostponeClick(TObject*) { PageControlMain->ActivePage = TabMain; }

void TCIMainWin::ButtonQuitClick(TObject*) { Close(); }

void TCIMainWin::ApplyDisplayColours(int palette, const std::vector<uint32_t>& colours) {
  try {
    if (auto control = DirListCD->ControlInterface(); control && S63ManagerInstance)
      S63ManagerInstance->SetControlColours(control.get(), colours);
    const bool day = palette <= 1;
    ColourBadBack = day ? static_cast<TColor>(RGB(255, 180, 180)) : clWindow;
    ColourWarnBack = day ? static_cast<TColor>(RGB(255, 255, 180)) : clWindow;
    ColourGoodBack = day ? static_cast<TColor>(RGB(180, 255, 180)) : clWindow;
    ColourBadText = ColourWarnText = ColourGoodText = clWindowText;
    if (PanelCertR->Visible) ShowCertificateDetails();  // the memos take the new state colours
    Repaint();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ApplyDisplayColours> ") + e.what());
  }
}

void TCIMainWin::TabLoadChartsShow(TObject*) {
  FixedHeight = LoaderHeight();
  SetLoaderSize(LoaderWidth, LoaderHeight());
  if (auto control = DirListCD->ControlInterface(); control && S63ManagerInstance)
    S63ManagerInstance->ApplyDirListFonts(control.get());  // a refusal keeps the control's own fonts
  // The folder list opens where charts were last loaded from (the nearest
  // folder of that path still there), else on the program's drive; its
  // change examines the folder.
  if (DirListCD->Path().empty() && DirListCD->SetPath(LoaderStartFolder(Settings.latest_chart_load_path))) return;
  if (!SourceFolder.empty()) DirListCDChange(nullptr);
}

void TCIMainWin::DirListCDChange(TObject*) {
  try {
    if (!AutoLoading) {
      std::string path = DirListCD->Path();
      if (path.empty()) return;
      while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
      SourceFolder = path;
    }
    ExamineSource();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::DirListCDChange> ") + e.what());
  }
}

void TCIMainWin::ShowNoSource(const std::string& text) {
  LabelNoSource->Caption = text;
  PageControlChartRight->ActivePage = TabChartNoSource;
}

void TCIMainWin::ExamineSource() {
  if (!S63ManagerInstance || SourceFolder.empty()) return;
  try {
    S63ManagerInstance->MediaListing().Clear();
    ChartSourceContext context;
    // NAVTOR loading mode recognises SENC NavSticks and SENC databases.
    context.navtorReady = NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready();
    context.isSencNavStick = [](const std::string& folder) {
      return NavtorS63ManagerInstance->IsSencNavStick(folder);
    };
    context.isSencDatabase = [](const std::string& folder) {
      return NavtorS63ManagerInstance->IsSencDatabase(folder);
    };
    context.isDatabaseMedium = [](const std::string& folder) {
      if (!SetupManagerInstance) return false;
      SetupManagerInstance->SearchFolder = folder + "/";
      SetupManagerInstance->AnalyseMedia();
      return SetupManagerInstance->State > 0;
    };
    std::string databaseFolder;
    SourceKind = ClassifyChartSource(SourceFolder, context, &databaseFolder);
    switch (SourceKind) {
      case ChartSourceKind::None:
        ShowNoSource(S63ErrorText(S63_E_NO_CHART_DATA));
        break;
      case ChartSourceKind::Aio:
        ShowAioSource();
        break;
      case ChartSourceKind::S57:
        ShowS57Source();
        break;
      case ChartSourceKind::Cm93Database:
        ShowDatabaseSource(databaseFolder);
        break;
      case ChartSourceKind::NavtorSencDatabase:
        ShowNavtorSencDatabase();
        break;
      case ChartSourceKind::S63MediaListing:
        ShowS63MediaSource();
        break;
      case ChartSourceKind::S63:
        ShowS63Source(true);
        break;
      case ChartSourceKind::NavtorSencStick:
        ShowNavtorSencStick();
        break;
      case ChartSourceKind::NavStick:
        ShowNavStickSource();
        break;
      case ChartSourceKind::Nautisk:
        ShowNautiskSource();
        break;
      case ChartSourceKind::ChartCo:
        ShowChartCoSource();
        break;
      default:
        LabelS63Name->Caption = std::string("Valid ") + ChartSourceKindName(SourceKind) +
                                " data source found.";
        ButtonLoadChartsS63->Enabled = false;
        PageControlChartRight->ActivePage = TabChartS63;
        break;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ExamineSource> ") + e.what());
  }
}

void TCIMainWin::ShowS57Source() {
  ShowNoSource("Potential S-57 source found. Reading...");
  namespace fs = std::filesystem;
  S57Files.clear();
  std::string root = FindNoCase(SourceFolder, "ENC_ROOT");
  if (root.empty()) root = SourceFolder;
  const bool catalogue = !FindNoCase(root, "CATALOG.031").empty() ||
                         !FindNoCase(SourceFolder, "CATALOG.031").empty();
  std::error_code ec;
  int cells = 0, updates = 0;
  for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || name.size() != 12 || name[8] != '.') continue;
    const std::string ext = name.substr(9);
    if (!util::ParseInt32(ext)) continue;
    S57Files.push_back(it->path().string());
    (ext == "000" ? cells : updates)++;
  }
  std::sort(S57Files.begin(), S57Files.end());
  const char* word = catalogue ? "containing" : "including";
  LabelS57Line1->Caption = catalogue ? "Valid S-57 exchange set found," : "Potential S-57 data sets found,";
  LabelS57Line2->Caption = std::string(word) + "  " + std::to_string(cells) + "  cells and  " +
                           std::to_string(updates) + "  updates.";
  ButtonLoadChartsS57->Enabled = cells + updates != 0;
  ReadmeFile.clear();
  for (const std::string& folder : {SourceFolder, root})
    if (ReadmeFile.empty())
      if (auto r = util::FindPathNoCase(folder + "/README.TXT")) ReadmeFile = *r;
  ButtonReadme2->Enabled = !ReadmeFile.empty();
  CheckBoxS57SelDB->Checked = false;
  ComboBoxS57SelDB->Items->Clear();
  std::vector<std::string> names;
  if (S63ManagerInstance->ListChartDatabases(names) == 0)
    for (const auto& n : names) ComboBoxS57SelDB->Items->Add(n);
  ComboBoxS57SelDB->Text = "";
  EditS57SelDB->Text = "(S57 ";
  S63ManagerInstance->TargetDatabase = "(S57)";
  CheckListBoxS57Cells->Items->BeginUpdate();
  CheckListBoxS57Cells->Items->Clear();
  for (const auto& f : S57Files) CheckListBoxS57Cells->Items->Add(fs::path(f).filename().string());
  CheckListBoxS57Cells->Items->EndUpdate();
  CheckBoxS57LoadAll->Checked = true;
  CheckBoxS57LoadAllClick(nullptr);
  ButtonS57SelAllClick(nullptr);
  ApplyVerifierRule(CheckBoxFullVerify2);
  ButtonS57ResetDb->Visible = false;
  if (NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready()) {
    // The SDK loads every cell into one SENC database.
    for (TControl* c : std::initializer_list<TControl*>{CheckListBoxS57Cells, ButtonS57SelAll, ButtonS57SelNone,
                                                       CheckBoxFullVerify2, CheckBoxIgnoreErrors2})
      c->Visible = false;
    CheckBoxS57LoadAll->Checked = true;
    CheckBoxS57LoadAll->Enabled = false;
    S63ManagerInstance->TargetDatabase = "S57";
    EditS57SelDB->Text = " S57-";
    ComboBoxS57SelDB->Width = 129;
    ComboBoxS57SelDB->Items->Clear();
    std::vector<std::string> installed;
    if (NavtorS63ManagerInstance->ListDatabases(installed))
      for (const auto& n : installed)
        if (!n.empty()) ComboBoxS57SelDB->Items->Add(n);
    UpdateS57ResetButton();
  }
  PageControlChartRight->ActivePage = TabChartS57;
}

void TCIMainWin::CheckBoxS57SelDBClick(TObject*) {
  const bool on = CheckBoxS57SelDB->Checked;
  LabelS57SelDB->Visible = on;
  EditS57SelDB->Visible = on;
  ComboBoxS57SelDB->Visible = on;
  if (!on) ComboBoxS57SelDB->Text = "";
  ComboBoxS57SelDBChange(nullptr);
}

void TCIMainWin::ComboBoxS57SelDBChange(TObject*) {
  if (!S63ManagerInstance) return;
  std::string cleaned;
  bool changed = false;
  S63ManagerInstance->TargetDatabase = S57TargetName(ComboBoxS57SelDB->Text, NavtorMode, &cleaned, &changed);
  if (changed) ComboBoxS57SelDB->Text = cleaned;
  UpdateS57ResetButton();
}

void TCIMainWin::ShowDatabaseSource(const std::string&) {
  ShowDatabasePage();
  PageControlChartRight->ActivePage = TabChartCM93v3;
}

void TCIMainWin::ShowDatabasePage() {
  struct StateRow {
    int state;
    const char* text;
    TRadioButton* TCIMainWin::*choice;  // enabled and selected
    bool choiceNeedsServiceMode;
    bool removeInServiceMode;  // "Remove" enabled as well
  };
  static const StateRow kRows[] = {
      {1, "This Database has not been installed yet.", &TCIMainWin::radInstall, false, false},
      {2, "This Database has already been installed.", &TCIMainWin::radRemove, true, false},
      {3, "This Database is a newer edition of an installed DB.", &TCIMainWin::radUpdate, false, true},
      {4, "This Database is an older edition of an installed DB.", &TCIMainWin::radRemove, true, false},
  };
  TControl* all[] = {FoundHeader, FoundText, lblAlternativer, btnDBExecute, radInstall,
                     lblInstall,  radUpdate, lblUpdate,       radRemove,    lblRemove};
  for (TControl* c : all) c->Visible = false;
  radValidate->Visible = lblValidate->Visible = false;
  radValidate->Checked = false;
  lblUpdate->Caption = "Update existing Database with new CD.";
  const std::pair<TRadioButton*, TLabel*> options[] = {
      {radInstall, lblInstall}, {radUpdate, lblUpdate}, {radRemove, lblRemove}};
  for (auto [r, l] : options) {
    r->Enabled = false;
    r->Checked = false;
    l->Enabled = false;
  }
  if (!SetupManagerInstance) return;
  const auto& m = *SetupManagerInstance;
  if (m.State == -1) {
    FoundHeader->Caption = "No Chart Database Found";
    FoundText->Caption = "The specified drive does not contain any Databases.";
    FoundHeader->Visible = FoundText->Visible = true;
    return;
  }
  // The chart loader program has no service mode: removal is always offered.
  const bool service = ServiceMode || ChartLoaderVariant.dravel;
  auto enable = [&](TRadioButton* r, bool select) {
    for (auto [o, l] : options)
      if (o == r) o->Enabled = l->Enabled = true;
    if (select) r->Checked = true;
  };
  for (const auto& row : kRows) {
    if (row.state != m.State) continue;
    if (!row.choiceNeedsServiceMode || service) enable(this->*row.choice, true);
    if (row.removeInServiceMode && service) enable(radRemove, false);
    FoundText->Caption = row.text;
    for (TControl* c : all) c->Visible = true;
    FoundHeader->Caption = "Found: " + m.DatabaseName + "(" + std::to_string(m.Issue) + ")";
  }
}

void TCIMainWin::ShowS63Source(bool reread, int entry) {
  if (!S63ManagerInstance) return;
  S63_MediaListing& listing = S63ManagerInstance->MediaListing();
  const bool forEntry = entry >= 0 && entry < static_cast<int>(listing.Entries.size());
  S63_CD& medium = forEntry ? listing.Entries[static_cast<size_t>(entry)].Medium : S63ManagerInstance->Medium();
  if (reread) {
    ShowNoSource(forEntry ? "Reading S-63 data source details..." : "Valid S-63 data source found. Reading...");
    TabLoadCharts->Repaint();
    const std::string folder = forEntry ? medium.Folder : SourceFolder;
    const int r = medium.ReadMedia(folder, false, false, false, S63ManagerInstance.get());
    if (r < 0) {
      ShowNoSource(S63ErrorText(r));
      return;
    }
    medium.NavStick = !forEntry && SourceKind == ChartSourceKind::NavStick;
    medium.Nautisk = !forEntry && SourceKind == ChartSourceKind::Nautisk;
    medium.ChartCo = !forEntry && SourceKind == ChartSourceKind::ChartCo;
  }
  if (medium.SignatureFilesMissing && medium.Confidence <= 0) {
    ShowNoSource(S63ErrorText(S63_E_NO_CHART_DATA));
    return;
  }
  ButtonLoadChartsS63->Enabled = true;
  ButtonReadme->Enabled = !medium.ReadmeFile.empty() && util::FindPathNoCase(medium.ReadmeFile).has_value();
  LabelConfidence->Caption = "Confidence of authenticity is " + medium.ConfidenceLevelText();
  MemoConfDetails->Lines->Clear();
  std::vector<std::string> reasons;
  medium.ListConfidenceReasons(reasons);
  for (const auto& r : reasons) MemoConfDetails->Lines->Add(r);
  for (const auto& p : medium.Problems) MemoConfDetails->Lines->Add(p);
  LabelS63Name->Caption = medium.ProducerText() + " " + medium.KindText + " CD, Issue: " + medium.Issue;
  LabelNumCells->Caption = medium.CellCountText();
  LabelPubDate->Caption = medium.PublicationDate > 0 ? util::FormatDateTime("ddddd", medium.PublicationDate) : "";
  LabelS63Stopped->Caption = "";
  if (cbUpdateMonitorDisable) {
    cbUpdateMonitorDisable->Visible = !forEntry;
    if (!forEntry) cbUpdateMonitorDisable->Checked = Settings.disable_chart_update_monitor;
  }
  ReadmeFile = medium.ReadmeFile;
  ButtonReturn->Visible = forEntry;
  ButtonResetDb->Visible = false;
  ButtonLoadChartsS63->Visible = !forEntry;
  // For one medium of a listing the README button takes the load button's
  // place.
  ButtonReadme->Left = forEntry ? ButtonLoadChartsS63->Left.get() : kReadmeLeft;
  CheckBoxIgnoreErrors->Visible = !forEntry;
  ApplyVerifierRule(CheckBoxFullVerify);
  if (forEntry) CheckBoxFullVerify->Visible = false;
  if (!forEntry && NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready()) {
    CheckBoxFullVerify->Visible = false;
    CheckBoxIgnoreErrors->Visible = false;
    std::string name;
    const std::string folder = medium.ExchangeSetFolder.empty() ? SourceFolder : medium.ExchangeSetFolder;
    ButtonResetDb->Visible =
        NavtorS63ManagerInstance->DatabaseNameOf(folder, name) && NavtorS63ManagerInstance->HasDatabase(name);
  }
  PageControlChartRight->ActivePage = TabChartS63;
}

void TCIMainWin::ShowS63MediaSource() {
  ShowNoSource("Valid S-63 media found. Reading...");
  TabLoadCharts->Repaint();
  S63_MediaListing& listing = S63ManagerInstance->MediaListing();
  const int r = listing.Read(SourceFolder, false, S63ManagerInstance.get());
  if (r < 0 || !listing.Valid) {
    ShowNoSource(S63ErrorText(r < 0 ? r : S63_E_NO_CHART_DATA));
    return;
  }
  // The current medium stands for the whole listing: the sums of the
  // selected media.
  S63_CD& sum = S63ManagerInstance->Medium();
  sum.Clear();
  for (const auto& e : listing.Entries)
    if (e.Loadable && e.Selected) sum.CellCount += e.CellCount, sum.TotalCount += e.TotalCount;
  LabelS63MediaName->Caption = listing.Name;
  double date = 0;
  if (listing.Date.size() == 8)
    if (auto v = util::ParseInt32(listing.Date); v && util::TryEncodeDate(*v / 10000, *v / 100 % 100, *v % 100, date))
      LabelS63MediaDate->Caption = util::FormatDateTime("ddddd", date);
  LabelS63MediaRegional->Caption = listing.Regional;
  LabelS63MediaStopped->Caption = "";
  CheckListBoxMedia->Items->BeginUpdate();
  CheckListBoxMedia->Items->Clear();
  for (const auto& e : listing.Entries) CheckListBoxMedia->Items->Add(e.Name + " (" + e.Description + ")");
  CheckListBoxMedia->Items->EndUpdate();
  for (size_t i = 0; i < listing.Entries.size() && static_cast<int>(i) < CheckListBoxMedia->Count; ++i) {
    const auto& e = listing.Entries[i];
    CheckListBoxMedia->ItemEnabled[static_cast<int>(i)] = e.Loadable;
    CheckListBoxMedia->Checked[static_cast<int>(i)] = e.Loadable && e.Selected;
  }
  MediaHintItem = -1;
  UpdateMediaButtons();
  ButtonMediaSelect->Enabled = true;
  ButtonMediaDetails->Enabled = false;
  ApplyVerifierRule(CheckBoxFullVerify3);
  ButtonMediaResetDb->Visible = false;
  if (NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready()) {
    CheckBoxFullVerify3->Visible = false;
    CheckBoxIgnoreErrors3->Visible = false;
    std::string name;
    if (!listing.Entries.empty()) {
      const S63_CD& first = listing.Entries.front().Medium;
      const std::string folder = first.ExchangeSetFolder.empty() ? first.Folder : first.ExchangeSetFolder;
      ButtonMediaResetDb->Visible =
          NavtorS63ManagerInstance->DatabaseNameOf(folder, name) && NavtorS63ManagerInstance->HasDatabase(name);
    }
  }
  PageControlChartRight->ActivePage = TabChartS63Media;
}

void TCIMainWin::UpdateMediaButtons() {
  int ticked = 0;
  for (int i = 0; i < CheckListBoxMedia->Count; ++i) ticked += CheckListBoxMedia->Checked[i] ? 1 : 0;
  ButtonMediaSelect->Caption = ticked > CheckListBoxMedia->Count / 2 ? "SELECT NONE" : "SELECT ALL";
  ButtonLoadChartsS63Media->Enabled = ticked > 0;
}

void TCIMainWin::CheckListBoxMediaClickCheck(TObject*) {
  if (!S63ManagerInstance) return;
  auto& entries = S63ManagerInstance->MediaListing().Entries;
  const int i = CheckListBoxMedia->ItemIndex;
  if (i < 0 || i >= static_cast<int>(entries.size())) return;
  entries[static_cast<size_t>(i)].Selected = CheckListBoxMedia->Checked[i];
  UpdateMediaButtons();
}

void TCIMainWin::ButtonMediaSelectClick(TObject*) {
  if (!S63ManagerInstance) return;
  auto& entries = S63ManagerInstance->MediaListing().Entries;
  int ticked = 0;
  for (int i = 0; i < CheckListBoxMedia->Count; ++i) ticked += CheckListBoxMedia->Checked[i] ? 1 : 0;
  const bool tick = ticked <= CheckListBoxMedia->Count / 2;
  for (int i = 0; i < CheckListBoxMedia->Count && i < static_cast<int>(entries.size()); ++i) {
    auto& e = entries[static_cast<size_t>(i)];
    if (!e.Loadable) continue;
    e.Selected = tick;
    CheckListBoxMedia->Checked[i] = tick;
  }
  ButtonMediaSelect->Caption = tick ? "SELECT NONE" : "SELECT ALL";
  ButtonLoadChartsS63Media->Enabled = tick;
}

void TCIMainWin::CheckListBoxMediaClick(TObject*) {
  const int i = CheckListBoxMedia->ItemIndex;
  const int n = S63ManagerInstance ? static_cast<int>(S63ManagerInstance->MediaListing().Entries.size()) : 0;
  ButtonMediaDetails->Enabled = i >= 0 && i < n;
}

void TCIMainWin::CheckListBoxMediaMouseMove(TObject*, TShiftState, int X, int Y) {
  if (CheckListBoxMedia->Count == 0) return;
  const int i = CheckListBoxMedia->ItemAtPos(TPoint{X, Y}, true);
  if (i < 0) return;
  const std::string text = CheckListBoxMedia->Items->Strings[i];
  const bool tooWide = CheckListBoxMedia->Canvas.get()->TextWidth(text) > CheckListBoxMedia->Width - 20;
  CheckListBoxMedia->Hint = tooWide ? text : std::string();
  if (i != MediaHintItem) {
    Application->CancelHint();
    MediaHintItem = i;
  }
}

void TCIMainWin::ButtonReturnClick(TObject*) { PageControlChartRight->ActivePage = TabChartS63Media; }

void TCIMainWin::ButtonReadmeClick(TObject*) {
  // A README larger than this is no README; it is not shown.
  constexpr uintmax_t kMaxReadmeBytes = 4u << 20;
  try {
    if (!FormReadme || !S63ManagerInstance || ReadmeFile.empty()) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(ReadmeFile, ec);
    if (ec || size > kMaxReadmeBytes) return;
    std::string text;
    if (!util::ReadFileString(ReadmeFile, text).ok()) return;
    FormReadme->MemoReadme->Lines->Text = text;
    FormReadme->ShowModal();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ButtonReadmeClick> ") + e.what());
  }
}

void TCIMainWin::ButtonMediaDetailsClick(TObject*) {
  if (!S63ManagerInstance) return;
  const auto& entries = S63ManagerInstance->MediaListing().Entries;
  const int i = CheckListBoxMedia->ItemIndex;
  if (i < 0 || i >= static_cast<int>(entries.size()) || !entries[static_cast<size_t>(i)].Loadable) return;
  ShowS63Source(true, i);
}

bool TCIMainWin::PassS63Gate(const S63_CD& medium, TLabel* stopped) {
  S63SourceTrust trust;
  trust.signedBySa = medium.SignedBySa;
  trust.signedByTrusted = medium.SignedByTrusted;
  trust.signedByIncluded = medium.SignedByIncluded;
  trust.confidence = medium.Confidence;
  trust.suppressLowWarningA = medium.SuppressLowWarningA;
  trust.suppressLowWarningB = medium.SuppressLowWarningB;
  std::string text;
  const S63LoadGate gate = CheckS63LoadGate(trust, AutoLoading, &text);
  if (gate == S63LoadGate::Proceed) return true;
  if (gate == S63LoadGate::AskLowConfidence)
    return Application->MessageBox(text, ChartLoaderProgramName(), MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) ==
           IDYES;
  if (gate == S63LoadGate::Refused && !AutoLoading) {
    Application->MessageBox(text, ChartLoaderProgramName(), MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    return false;
  }
  // Nobody is asked during an automatic load: it stops on the source's
  // page with the reason, and the operator decides there.
  stopped->Caption = text;
  return false;
}

bool TCIMainWin::ConfirmDatabaseUnavailable(const std::string& target) {
  if (AutoLoading || ChartLoaderVariant.dravel || !ChartLoaderHooks.IsChartDatabaseOpen ||
      !ChartLoaderHooks.IsChartDatabaseOpen(target))
    return true;
  const std::string question = "WARNING: The chart database " + target +
                               " will be unavailable while loading.\nAre you sure you want to load charts now?";
  return Application->MessageBox(question, ChartLoaderProgramName(), MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) ==
         IDYES;
}

void TCIMainWin::ButtonLoadChartsS63Click(TObject*) {
  try {
    if (LoaderBusy || !S63ManagerInstance) return;
    if (navtorInstall_ && navtorInstall_->Running()) return;
    const bool navtorReady = NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready();
    if (NavtorMode && navtorReady) {
      StartNavtorImport();
      return;
    }
    S63_CD& medium = S63ManagerInstance->Medium();
    if (SourceKind == ChartSourceKind::Aio && medium.Aio) {
      // Overlay data always goes through the NAVTOR SDK.
      if (!AutoLoading && !ChartLoaderVariant.dravel && ChartLoaderHooks.OverlayShown &&
          ChartLoaderHooks.OverlayShown() &&
          Application->MessageBox("WARNING: AIO will be unavailable while loading.\nAre you sure you want to load AIO "
                                  "now?",
                                  ChartLoaderProgramName(), MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) != IDYES)
        return;
      if (!ChartLoaderVariant.dravel) Settings.latest_aio_load_path = SourceFolder;
      if (navtorReady) StartNavtorImport();
      return;
    }
    if (medium.Folder.empty() || medium.SerialFile.empty()) return;  // nothing analysed
    const bool navStickPage = PageControlChartRight->ActivePage.get() == TabChartNavSync;
    if (!PassS63Gate(medium, LabelS63Stopped)) {
      if (!navStickPage) PageControlChartRight->ActivePage = TabChartS63;
      return;
    }
    LabelS63Stopped->Caption = "";
    const std::string target = medium.TargetDatabase();
    if (!ConfirmDatabaseUnavailable(target)) return;
    // "Include AIO" on the NavStick page queues the stick's overlay part
    // (only for a load that starts); that load leaves the window open.
    if (!AutoLoading && navStickPage && CheckBoxNavstickLoadAIO->Visible && CheckBoxNavstickLoadAIO->Checked &&
        !medium.NavStickAioFolder.empty()) {
      NextFolder = medium.NavStickAioFolder;
      AioFollowUp = true;
    }
    if (!ChartLoaderVariant.dravel) Settings.latest_chart_load_path = medium.Folder;
    ReleaseTargetDatabase(target);
    StartS63Load(target, {medium}, CheckBoxIgnoreErrors->Checked, FinalizePending && target == FinalizeDbName);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ButtonLoadChartsS63Click> ") + e.what());
  }
}

void TCIMainWin::ButtonLoadChartsS63MediaClick(TObject*) {
  try {
    if (LoaderBusy || !S63ManagerInstance) return;
    if (navtorInstall_ && navtorInstall_->Running()) return;
    if (NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready()) {
      StartNavtorMediaImport();
      return;
    }
    const S63_MediaListing& listing = S63ManagerInstance->MediaListing();
    std::vector<S63_CD> media;
    for (const auto& e : listing.Entries)
      if (e.Loadable && e.Selected) media.push_back(e.Medium);
    if (!listing.Valid || media.empty()) return;
    // The gate over the weakest of the chosen media: every one must have a
    // certificate confirming its signatures, and the lowest score decides
    // the question.
    auto confirmed = [](const S63_CD& m) { return m.SignedBySa || m.SignedByTrusted || m.SignedByIncluded; };
    const S63_CD* weakest = &media.front();
    for (const auto& m : media)
      if (confirmed(*weakest) && (!confirmed(m) || m.Confidence < weakest->Confidence)) weakest = &m;
    LabelS63MediaStopped->Caption = "";
    if (!PassS63Gate(*weakest, LabelS63MediaStopped)) {
      if (AutoLoading) PageControlChartRight->ActivePage = TabChartS63Media;
      return;
    }
    const std::string target = "(S63-" + listing.NameSuffix + ")";
    if (!ConfirmDatabaseUnavailable(target)) return;
    if (!ChartLoaderVariant.dravel) Settings.latest_chart_load_path = listing.RootFolder;
    ReleaseTargetDatabase(target);
    StartS63Load(target, std::move(media), CheckBoxIgnoreErrors3->Checked,
                 FinalizePending && target == FinalizeDbName);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ButtonLoadChartsS63MediaClick> ") + e.what());
  }
}

void TCIMainWin::StartS63Load(const std::string& target, std::vector<S63_CD> media, bool ignoreErrors, bool full) {
  LoadThreadSteps steps = MakeLoadSteps("Loading finished at ", full);
  auto done = [this, media](const S63LoadOutcome& outcome) { RecordS63Load(outcome, media); };
  auto* thread = new S63LoadThread(ImportLogFile, S63ManagerInstance->SystemFolder(), target, std::move(media),
                                   ignoreErrors, full, std::move(steps), std::move(done));
  thread->FreeOnTerminate = true;
  thread->Start();
}

void TCIMainWin::RecordS63Load(const S63LoadOutcome& outcome, const std::vector<S63_CD>& media) {
  if (!S63ManagerInstance) return;
  auto& manager = *S63ManagerInstance;
  auto report = [this](const std::string& line) {
    AddProcessingLine(line, false, true);
    AppendImportLog(ImportLogFile, line);
  };
  if (!outcome.imported.empty()) {
    std::map<std::string, S57_VerifyData> contents;
    manager.LoadDatabaseContents(outcome.database, contents);  // a database new to S63SYS has none yet
    for (const auto& [cell, data] : outcome.imported) contents[cell] = data;
    if (int r = manager.SaveDatabaseContents(outcome.database, contents); r < 0)
      report("Error: the contents of " + outcome.database + " cannot be recorded: " + S63ErrorText(r));
  }
  // A medium counts as installed when a cell of it was loaded and the load
  // was not aborted.
  for (size_t i = 0; i < media.size() && i < outcome.mediumLoaded.size(); ++i) {
    if (!outcome.mediumLoaded[i]) continue;
    if (int r = manager.RegisterInstalledMedia(media[i].MakeBaseEntry(outcome.database)); r < 0)
      report("Error: the medium cannot be recorded as installed: " + S63ErrorText(r));
    std::string error;
    if (!WriteProductFolder(manager.SystemFolder(), media[i], &error))
      report("Error: the product files of " + media[i].DataServer + " cannot be kept: " + error);
  }
}

}  // namespace kovren
