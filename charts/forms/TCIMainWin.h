// TCIMainWin: the chart loader window, the one window through which chart
// media are examined and loaded into the chart databases.
//
// In the main program it is made hidden with the other forms; its Init runs
// in the first start-up step and it is shown on demand. In the chart loader
// program it is the main form: the program sets ChartLoaderVariant before
// the form is made, and the constructor runs Init itself, reports in
// message boxes instead of the message page and ends the program on a
// fatal initialisation error.
//
// The window owns the chart loading managers (S63Progress,
// S63ManagerInstance, S57ImporterInstance, SetupManagerInstance): Init
// makes them, the destructor frees them.
//
// Threads: main thread only; loading threads reach it only through the
// progress record.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "charts/ChartSources.h"
#include "charts/ChartUpdateMonitor.h"
#include "charts/NavtorInstallManager.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/TTrackBar.h"

namespace kovren {
namespace zeza {
class TDirAx;
}
namespace instruments {
class TiLedSpiral;
}

// Which program the window serves; set before the form is made.
struct ChartLoaderVariantInfo {
  bool dravel = false;  // the chart loader program
  // Ends the chart loader program after a fatal initialisation error
  // (unset: Application->Terminate).
  std::function<void()> endProgram;
  // The chart loader program's splash: one line per start-up step (with
  // `keepUp` the splash stays up after start-up until the operator
  // continues), and the end of start-up, which hides the splash unless a
  // step kept it up. Unset: the main program's splash shows the steps.
  std::function<void(const std::string& text, bool keepUp)> startupMessage;
  std::function<void()> startupDone;
};
extern ChartLoaderVariantInfo ChartLoaderVariant;

// The program name in the window's texts and message-box captions.
std::string ChartLoaderProgramName();

class TCIMainWin : public vcl::TForm {
 public:
  explicit TCIMainWin(vcl::TComponent* Owner);
  ~TCIMainWin() override;

  void Init();

  // --- Controls.
  vcl::TPageControl* PageControlMain = nullptr;
  vcl::TTabSheet* TabMain = nullptr;
  vcl::TTabSheet* TabProcessing = nullptr;
  vcl::TTabSheet* TabFinalize = nullptr;
  vcl::TTabSheet* TabMessage = nullptr;
  vcl::TPageControl* PageControlMainSub = nullptr;
  vcl::TTabSheet* TabLoadCharts = nullptr;
  vcl::TTabSheet* TabLogs = nullptr;
  vcl::TTabSheet* TabCertificates = nullptr;
  vcl::TPanel* PanelChartsLeft = nullptr;
  vcl::TLabel* Label1 = nullptr;
  zeza::TDirAx* DirListCD = nullptr;
  vcl::TPageControl* PageControlChartRight = nullptr;
  vcl::TTabSheet* TabChartNoSource = nullptr;
  vcl::TTabSheet* TabChartS63 = nullptr;
  vcl::TTabSheet* TabChartS57 = nullptr;
  vcl::TTabSheet* TabChartCM93v3 = nullptr;
  vcl::TTabSheet* TabChartNavSync = nullptr;
  vcl::TTabSheet* TabChartS63Media = nullptr;
  vcl::TLabel* LabelNoSource = nullptr;
  vcl::TLabel* LabelS63Name = nullptr;
  vcl::TLabel* LabelPubDate = nullptr;
  vcl::TLabel* LabelNumCells = nullptr;
  vcl::TLabel* LabelConfidence = nullptr;
  vcl::TMemo* MemoConfDetails = nullptr;
  // Why an automatic load of this source stopped (empty otherwise).
  vcl::TLabel* LabelS63Stopped = nullptr;
  vcl::TButton* ButtonLoadChartsS63 = nullptr;
  vcl::TButton* ButtonReadme = nullptr;
  vcl::TButton* ButtonReturn = nullptr;
  vcl::TButton* ButtonResetDb = nullptr;
  vcl::TCheckBox* CheckBoxIgnoreErrors = nullptr;
  vcl::TCheckBox* CheckBoxFullVerify = nullptr;
  vcl::TCheckBox* cbUpdateMonitorDisable = nullptr;  // main program only
  vcl::TLabel* LabelS63MediaName = nullptr;
  vcl::TLabel* LabelS63MediaDate = nullptr;
  vcl::TLabel* LabelS63MediaRegional = nullptr;
  vcl::TCheckListBox* CheckListBoxMedia = nullptr;
  vcl::TButton* ButtonLoadChartsS63Media = nullptr;
  vcl::TButton* ButtonMediaDetails = nullptr;
  vcl::TButton* ButtonMediaSelect = nullptr;
  vcl::TCheckBox* CheckBoxIgnoreErrors3 = nullptr;
  // Why an automatic load of the listing stopped (empty otherwise).
  vcl::TLabel* LabelS63MediaStopped = nullptr;
  vcl::TLabel* LabelS57Line1 = nullptr;
  vcl::TLabel* LabelS57Line2 = nullptr;
  vcl::TButton* ButtonLoadChartsS57 = nullptr;
  vcl::TButton* ButtonReadme2 = nullptr;
  vcl::TCheckListBox* CheckListBoxS57Cells = nullptr;
  vcl::TCheckBox* CheckBoxS57SelDB = nullptr;
  vcl::TCheckBox* CheckBoxS57LoadAll = nullptr;
  vcl::TButton* ButtonS57SelAll = nullptr;
  vcl::TButton* ButtonS57SelNone = nullptr;
  vcl::TCheckBox* CheckBoxIgnoreErrors2 = nullptr;
  vcl::TCheckBox* CheckBoxFullVerify2 = nullptr;
  vcl::TCheckBox* CheckBoxFullVerify3 = nullptr;
  vcl::TComboBox* ComboBoxS57SelDB = nullptr;
  // "Destination chart database" and the fixed prefix of the name ("(S57 ";
  // " S57-" in NAVTOR loading mode), shown with the combo box.
  vcl::TPanel* PanelS57SelDB = nullptr;
  vcl::TLabel* LabelS57SelDB = nullptr;
  vcl::TEdit* EditS57SelDB = nullptr;
  // "Remove Installed" of the S-57 and media pages (NAVTOR loading mode).
  vcl::TButton* ButtonS57ResetDb = nullptr;
  vcl::TButton* ButtonMediaResetDb = nullptr;
  vcl::TListBox* ListBoxLogDates = nullptr;
  vcl::TMemo* MemoLog = nullptr;
  vcl::TListBox* ListBoxCerts = nullptr;
  vcl::TButton* ButtonCertAdd = nullptr;
  vcl::TButton* ButtonCertTrust = nullptr;
  vcl::TButton* ButtonCertDel = nullptr;
  // The selected certificate beside its key text: the key read from
  // NAME.CRT, the text of NAME.TXT, whether the two hold the same key, and
  // how to confirm a certificate not yet trusted.
  vcl::TPanel* PanelCertR = nullptr;
  vcl::TMemo* MemoCertCRT = nullptr;
  vcl::TMemo* MemoCertTXT = nullptr;
  vcl::TLabel* LabelCertMatch = nullptr;
  vcl::TLabel* LabelCertHelp = nullptr;
  vcl::TOpenDialog* OpenDialogCert = nullptr;
  vcl::TLabel* FoundHeader = nullptr;
  vcl::TLabel* FoundText = nullptr;
  vcl::TLabel* lblAlternativer = nullptr;
  vcl::TRadioButton* radInstall = nullptr;
  vcl::TRadioButton* radUpdate = nullptr;
  vcl::TRadioButton* radRemove = nullptr;
  vcl::TLabel* lblInstall = nullptr;
  vcl::TLabel* lblUpdate = nullptr;
  vcl::TLabel* lblRemove = nullptr;
  vcl::TRadioButton* radValidate = nullptr;  // NAVTOR loading mode
  vcl::TLabel* lblValidate = nullptr;
  vcl::TButton* btnDBExecute = nullptr;
  // The NavStick and vendor page (TCIMainWinNavStick.cpp).
  vcl::TLabel* LabelNavtorTitle = nullptr;
  vcl::TLabel* LabelNavtorPubDate = nullptr;
  vcl::TPanel* PanelNavtorLeft = nullptr;
  vcl::TPanel* PanelNavtorOpArea = nullptr;
  vcl::TImage* ImageNavtorOpArea = nullptr;
  vcl::TButton* ButtonNavtorLoadCharts = nullptr;
  vcl::TButton* ButtonNavtorReadme = nullptr;
  vcl::TButton* ButtonNavResetDb = nullptr;
  vcl::TCheckBox* CheckBoxNavstickLoadAIO = nullptr;
  vcl::TCheckBox* cbUpdateMonitorDisable2 = nullptr;  // main program only
  vcl::TPanel* PanelProcessingTop = nullptr;
  vcl::TLabel* LabelProcessing = nullptr;
  vcl::TLabel* LabelETA = nullptr;
  vcl::TButton* ButtonProcessingStop = nullptr;
  vcl::TProgressBar* ProgressBarLoad = nullptr;
  vcl::TMemo* MemoProcessing = nullptr;
  instruments::TiLedSpiral* LedSpiralProcessing = nullptr;
  vcl::TLabel* LabelFinalize[5] = {};
  vcl::TButton* ButtonFinalize = nullptr;
  vcl::TButton* ButtonFinalizePostpone = nullptr;
  vcl::TLabel* LabelMessage = nullptr;
  vcl::TButton* ButtonMessageOk = nullptr;
  vcl::TPanel* PanelQuit = nullptr;  // chart loader program only
  vcl::TButton* ButtonQuit = nullptr;
  vcl::TButton* ButtonQuitFinalize = nullptr;  // chart loader program only
  vcl::TTimer* TimerProgress = nullptr;

  // --- Window state.
  std::string ImportLogFile;
  std::string SourceFolder;
  std::string FinalizeDbName;
  std::string FinalizeDbFolder;
  std::string ReadmeFile;
  int MediaHintItem = -1;
  bool NavtorMode = false;
  bool FinalizePending = false;
  bool InitFailed = false;
  std::string ReleasedDatabase;
  vcl::TColor ColourBadText, ColourBadBack, ColourWarnText, ColourWarnBack, ColourGoodText,
      ColourGoodBack;
  bool AutoLoading = false;
  std::string NextFolder;
  bool CloseWhenDone = false;
  bool SizingByProgram = false;
  int MinHeight;
  int FixedHeight = 0;
  bool AioFollowUp = false;

  // The locked and minimum height of the window (399; 436 in the chart
  // loader program, whose pages carry a QUIT panel).
  int LoaderHeight() const;
  static constexpr int LoaderWidth = 1015;

  // --- Handlers.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void FormCanResize(vcl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  void TabMainShow(vcl::TObject* Sender);
  void TabProcessingShow(vcl::TObject* Sender);
  void ButtonProcessingStopClick(vcl::TObject* Sender);
  void ButtonMessageOkClick(vcl::TObject* Sender);
  void ButtonFinalizeClick(vcl::TObject* Sender);
  void ButtonFinalizePostponeClick(vcl::TObject* Sender);
  void ButtonQuitClick(vcl::TObject* Sender);
  void TimerProgressTimer(vcl::TObject* Sender);
  void ButtonLoadChartsS57Click(vcl::TObject* Sender);
  // LOAD CHARTS of the S-63 page: the certificate refusal and the
  // low-confidence question (an automatic load stops on the page instead
  // of asking), the database question, then the S-63 load thread.
  void ButtonLoadChartsS63Click(vcl::TObject* Sender);
  // The S-63 page for the current source, or for entry `entry` of the
  // media listing (analysed again when `reread`).
  void ShowS63Source(bool reread, int entry = -1);
  // The media listing page.
  void ShowS63MediaSource();
  void ButtonLoadChartsS63MediaClick(vcl::TObject* Sender);
  void ButtonMediaDetailsClick(vcl::TObject* Sender);
  void CheckListBoxMediaClickCheck(vcl::TObject* Sender);
  void ButtonMediaSelectClick(vcl::TObject* Sender);
  void CheckListBoxMediaClick(vcl::TObject* Sender);
  void CheckListBoxMediaMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void ButtonReturnClick(vcl::TObject* Sender);
  // "Show README.TXT": ReadmeFile in the README viewer, modally.
  void ButtonReadmeClick(vcl::TObject* Sender);
  void CheckBoxS57SelDBClick(vcl::TObject* Sender);
  // Ctrl+S shows the full-verification boxes (and hides the update
  // monitoring box of the S-63 page).
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  // The three boxes of a kind show one state; the state is the verifier in
  // place (S63Manager::SelectVerifier).
  void CheckBoxFullVerifyClick(vcl::TObject* Sender);
  void CheckBoxIgnoreErrorsClick(vcl::TObject* Sender);
  void CheckBoxS57LoadAllClick(vcl::TObject* Sender);
  void ButtonS57SelAllClick(vcl::TObject* Sender);
  void ButtonS57SelNoneClick(vcl::TObject* Sender);
  void CheckListBoxS57CellsClickCheck(vcl::TObject* Sender);
  void ComboBoxS57SelDBChange(vcl::TObject* Sender);
  void ButtonCertAddClick(vcl::TObject* Sender);
  void ButtonCertTrustClick(vcl::TObject* Sender);
  void ButtonCertDelClick(vcl::TObject* Sender);
  void ListBoxCertsClick(vcl::TObject* Sender);
  // The right panel for the selected certificate (hidden with none).
  void ShowCertificateDetails();
  void TabLogsShow(vcl::TObject* Sender);
  void ListBoxLogDatesClick(vcl::TObject* Sender);
  // Refills the certificate list from the known keys; the first line
  // flagged with errors or not yet trusted is selected, else the first.
  void FillCertificateList();

  // The log queue into the processing memo.
  void PumpLogMessages();
  // A memo line (with a "dd.mm.yy hh:nn " stamp when asked); unless `keep`,
  // a memo of more than 200 lines is first cut to its last 150.
  void AddProcessingLine(const std::string& text, bool stamp, bool keep);
  // Appends to the last memo line.
  void AppendProcessingText(const std::string& text);
  // The display colours of a palette (1 day, 2 dusk, 3 night): the folder
  // list gets the first 20 colours of the calibrated table, the state
  // colours of the media and certificate pages their day or plain form.
  void ApplyDisplayColours(int palette, const std::vector<uint32_t>& colours);
  // Reopens the database released before a load (through the main window).
  void ReloadReleasedDatabase();

  // Sizes the window by program (the resize rule lets it through).
  void SetLoaderSize(int width, int height);
  // The database page from SetupManager's state: the header, the text and
  // the actions that state allows.
  void ShowDatabasePage();
  // Examines SourceFolder (chart source detection) and shows its page.
  void ExamineSource();
  void DirListCDChange(vcl::TObject* Sender);
  void TabLoadChartsShow(vcl::TObject* Sender);
  // What the last examination found.
  ChartSourceKind SourceKind = ChartSourceKind::None;

  // --- Automatic loading and the update monitor (TCIMainWinAutoLoad.cpp).
  // Starts a monitor run on the two folders, unless the window is shown,
  // in NAVTOR mode or with monitoring switched off; a start while a run is
  // busy runs after it.
  void StartUpdateMonitor(const std::string& folder, const std::string& secondFolder);
  // While the window is shown a pending offer is dropped and there is none.
  bool HasUpdateOffer();
  void TakeUpdateOffer(std::string& folder, std::string& secondFolder, std::string& database,
                       std::string& description);
  // A run's offer, on the main thread; replaces a pending one.
  void ReceiveUpdateOffer(const ChartUpdateOffer& offer);
  // One-click load: opens the window on the folder, lets the examination
  // pick the page and presses that page's load command; the second folder
  // (an overlay folder) waits in NextFolder for "Load AIO".
  void AutoLoadCharts(const std::string& folder, const std::string& secondFolder);
  // Removes a cell with its updates from a database (the chart library),
  // on the processing page; its contents record loses the cell.
  void DeleteChartCell(const std::string& database, const std::string& cell);
  void cbUpdateMonitorDisableClick(vcl::TObject* Sender);
  // "Start" of the CM93v3 page (TCIMainWinDatabase.cpp): install or update
  // through the CM93 load thread, or remove; a radio button counts only
  // when it is checked and visible.
  void btnDBExecuteClick(vcl::TObject* Sender);
  // --- NAVTOR loading (TCIMainWinNavtor.cpp): overlay sets always, every
  // source in NAVTOR mode, compiled into SENC databases by the SDK.
  vcl::TTimer* TimerNavtorLoad = nullptr;
  void ShowAioSource();
  // The NavStick and vendor page for NAVTOR NavSticks, Nautisk Forlag and
  // ChartCo exchange sets (S-63 sets in a distributor's layout).
  void ShowNavStickSource();
  void ShowNautiskSource();
  void ShowChartCoSource();
  // The same page for a NavStick carrying a SENC database (NAVTOR loading
  // mode): load or validate by the two compile dates.
  void ShowNavtorSencStick();
  // A right click on the NavStick title reveals "Remove Installed"
  // (NAVTOR loading mode).
  void LabelNavtorTitleMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                 int Y);
  void cbUpdateMonitorDisable2Click(vcl::TObject* Sender);
  // The SENC database SourceFolder goes into; empty when the SDK does not
  // recognise the folder.
  std::string NavtorTargetDatabaseName() const;
  // The database page for a SENC database folder (NAVTOR loading mode):
  // install, update, remove or validate by the compile dates.
  void ShowNavtorSencDatabase();
  // "Start" in NAVTOR loading mode.
  void NavtorDatabaseAction();
  // "Remove Installed" of the S-63, S-57, NavStick and media pages: the
  // installed AIO database for an overlay source (either mode), in NAVTOR
  // mode the SENC database the page's source goes into.
  void ButtonResetDbClick(vcl::TObject* Sender);
  // Shows the S-57 page's remove button when the target database is an
  // installed SENC database (NAVTOR loading mode).
  void UpdateS57ResetButton();
  void StartNavtorImport();
  // The NAVTOR import of the ticked media of a multi-media S-63 listing,
  // one source per medium ("Starting import of" each as it begins).
  void StartNavtorMediaImport();
  void StartNavtorValidation();
  void TimerNavtorLoadTimer(vcl::TObject* Sender);
  NavtorInstallManager* NavtorInstall() { return navtorInstall_.get(); }
  // What a monitor run takes of the system (the main view's overlay cells
  // come through ChartLoaderHooks).
  ChartUpdateSystem UpdateMonitorSystem() const;
  ChartUpdateMonitor* UpdateMonitor() { return updateMonitor_.get(); }
  std::mutex OfferLock;
  std::string OfferFolder, OfferSecondFolder, OfferText, OfferDatabase;
  // The S-57 cells found (paths of base cells and updates), in name order.
  std::vector<std::string> S57Files;
  // "%s\Log\S63Import yymmdd.log" for today.
  static std::string ImportLogFileForToday();

 private:
  void BuildControls();
  void BuildProcessingPage();
  void BuildLoadChartsPage();
  void BuildS63Pages();
  void BuildS57Page();
  void BuildNavStickPage();
  enum class VendorKind { NavStick, Nautisk, ChartCo };
  void ShowVendorSource(VendorKind kind);
  // A full-verification box: ticked when the simple verifier is not the
  // one in place, enabled when the other verifier is at hand.
  void ApplyVerifierRule(vcl::TCheckBox* box);
  void SwitchVerifier(bool full);
  bool settingBoxes_ = false;
  void BuildCertificatesPage();
  void BuildLogsPage();
  std::vector<double> logDates_;
  // Per line of ListBoxCerts: the index of its entry among the known keys.
  std::vector<int> certKeyIndex_;
  // The known key of the selected certificate line; -1 for none.
  int SelectedCertificate() const;
  void ShowNoSource(const std::string& text);
  void ShowS57Source();
  // The media page's select button and load button after a change of ticks.
  void UpdateMediaButtons();
  // The gate over a medium's authentication; false when the load stops
  // (an automatic load's reason goes into `stopped`).
  bool PassS63Gate(const struct S63_CD& medium, vcl::TLabel* stopped);
  // The database question before loading into an open database.
  bool ConfirmDatabaseUnavailable(const std::string& target);
  // Records what an S-63 load imported: the database's contents, the
  // installed media and the product folder; failures go to the memo.
  void RecordS63Load(const struct S63LoadOutcome& outcome, const std::vector<struct S63_CD>& media);
  void StartS63Load(const std::string& target, std::vector<struct S63_CD> media, bool ignoreErrors, bool full);
  void ShowDatabaseSource(const std::string& folder);
  void BuildFinalizePage();
  void ShowFinalizePage();
  // Initialisation messages: appended to LabelMessage, or a message box in
  // the chart loader program (a fatal one ends it there).
  void InitMessage(const std::string& pageText, const std::string& boxText, bool fatal);
  void InitCertificates();
  bool InitImporter();
  void InitEnd();
  // The start and end steps of a loading thread on this window, and its
  // questions through the import error report.
  struct LoadThreadSteps MakeLoadSteps(const std::string& finishedText, bool finalizing);
 public:
  // The import error report over the window, modally: `text` with the
  // answers `allowed` (bits 1 << zeza::CATALOGUE_CONTINUE, _SKIP, _STOP)
  // enabled; the answer, or skip (continue where skip is not offered)
  // when the report cannot be shown.
  int32_t AskErrorReport(const std::string& text, int32_t allowed);
 private:
  void ReleaseTargetDatabase(const std::string& database);
  // Presses the load command of the page the examination chose (an
  // automatic load).
  void PressSourcePageCommand();
  void StartCm93Load(int operation);
  std::unique_ptr<ChartUpdateMonitor> updateMonitor_;
  void InitNavtorInstall();
  // What the NAVTOR SDK makes of a folder: a NavStick, a SENC database
  // folder or an ENC exchange set (in the folder or its ENC_ROOT).
  struct NavtorSource {
    bool recognised = false, navStick = false, senc = false, installed = false;
    std::string name, source;
    double compiled = 0, installedCompiled = 0;
  };
  NavtorSource ClassifyNavtorSource(const std::string& folder) const;
  std::unique_ptr<NavtorInstallManager> navtorInstall_;
};

// A compile date in the short date format, with the short time added when
// the date it is compared with is set, differs and lies within a day.
std::string CompileDateText(double date, double other);

// Where the loader's folder list opens: the folder charts were last loaded
// from, or the nearest of its parents still there; the program folder when
// none is (or none was kept).
std::string LoaderStartFolder(const std::string& lastLoadFolder);

// The one instance, set by Application->CreateForm; null before.
extern TCIMainWin* CIMainWin;

}  // namespace kovren
