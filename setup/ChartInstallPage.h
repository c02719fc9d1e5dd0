// The left half of Setup's "Chart Installation / Misc" page: the CM93
// chart database installation over the chart kernel's administration
// (`SetupManager`, charts/SetupManager.h). A main view with "Copy" and a
// database view that reads a drive (the drive picker lists C: to H: with
// their kinds; a drive whose root holds no database is searched one
// folder deep), shows what was found against the installed databases and
// offers Install, Update, Set as Default or Remove; or, in list mode,
// picks one of the installed databases. Install and update show the wait
// window, whose bar follows the administration's percent events.
//
// Drive kinds come from the drive list of platform/win (C: the program's
// own disk, D: on the mounted removable volumes) and the volumes' file
// system types: iso9660 and udf are "CD/DVD", tmpfs and ramfs "RAM - disk",
// network file systems "network", any other volume "USB - stick".
//
// Threads: main thread only; the percent events arrive during the install
// and update calls on the same thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTrackBar.h"

namespace kovren::setup {

class TForm1;
class TWaitWin;

// One entry of the drive picker.
struct DriveEntry {
  char letter = 'C';
  std::string kind;  // "harddisk", "CD/DVD", "not present", ...
  std::string root;  // the folder the drive's root stands for; empty: none
};

// The drives C: to H: as they are now.
std::vector<DriveEntry> ProbeDrives();
// " C:  harddisk".
std::string DriveEntryText(const DriveEntry& d);
// The picker index of the last CD/DVD drive; 0 when there is none.
int CdDriveIndex(const std::vector<DriveEntry>& drives);

// The four operations of "Start", in the order they are looked for.
enum class DbOperation { Install, Update, SetDefault, Remove };
// The result box of an operation's result code: text and whether it is an
// error ("Error Encountered") or not ("Completed").
struct DbResultBox {
  std::string text;
  bool error = false;
};
DbResultBox DbResultText(DbOperation op, int code);

// "ENC", "World", "ChartletsBase" and "Professional+" cannot be removed when
// picked from the installed list.
bool IsProtectedDatabase(const std::string& name);

// The wait window's controls (on Setup's `TWaitWin`).
struct WaitWindowControls {
  vcl::TLabel* header = nullptr;
  vcl::TImage* picture = nullptr;
  vcl::TLabel* text = nullptr;
  vcl::TProgressBar* bar = nullptr;
};

class ChartInstallPage {
 public:
  ChartInstallPage(TForm1& form, vcl::TWinControl* parent);
  ~ChartInstallPage();

  vcl::TPageControl* PagesDB;
  vcl::TTabSheet* TabDBMain;
  vcl::TTabSheet* TabDBDB;
  vcl::TButton* btnInstallMaps;  // "Copy"
  vcl::TImage* imgMapsInstalled;
  vcl::TLabel* lbTitle;
  vcl::TLabel* lbSubTitle;
  vcl::TComboBox* DriveSelect;
  vcl::TLabel* lbInstalled;  // "Installed Databases"
  vcl::TListBox* ListInstalledDBs;
  vcl::TLabel* lbNoDatabases;
  vcl::TImage* imgReadValid;
  vcl::TImage* imgReadError;
  vcl::TLabel* lbFoundHeader;
  vcl::TLabel* lbFoundText;
  vcl::TBevel* bvDivider;
  vcl::TLabel* lbAlternatives;
  vcl::TButton* btnDBExecute;  // "Start"
  vcl::TButton* btnDBOverride;  // "Select an installed DB"
  vcl::TButton* btnReturn;      // "Back"
  vcl::TRadioButton* rbInstall;
  vcl::TRadioButton* rbUpdate;
  vcl::TRadioButton* rbDefault;
  vcl::TRadioButton* rbRemove;
  vcl::TLabel* lbInstallDesc;
  vcl::TLabel* lbUpdateDesc;
  vcl::TLabel* lbDefaultDesc;
  vcl::TLabel* lbRemoveDesc;
  // "Z-Eza chart handling" / "Navtor chart handling": hidden.
  vcl::TRadioButton* rbZezaCharts;
  vcl::TRadioButton* rbNavtorCharts;
  // Made at the first install or update.
  WaitWindowControls wait;

  // The database view starts in medium mode; list mode after "Select an
  // installed DB".
  bool listMode = false;
  std::string chosenDrive;

  void btnInstallMapsClick();
  void TabDBMainShow();
  void TabDBDBShow();
  void btnReturnClick();
  void DriveSelectDropDown();
  void DriveSelectChange(bool fromUser = true);
  void btnDBOverrideClick();
  void ListInstalledDBsClick();
  void btnDBExecuteClick();
  // The hidden loading choice of the chart loader ([Setup] use_navtor_sdk).
  void rbNavtorChartsClick();
  void LoadFromSettings();

  void FillDriveList(bool selectCd);
  void ShowDatabaseState();
  void ShowWaitWindow(const std::string& header, const std::string& text);
  void HideWaitWindow();
  // A percent event of the administration: moves the bar while the wait
  // window is visible (values outside 0..100 are ignored).
  void ProgressEvent(int percent);

  // The drives the picker lists (tests put their own in).
  std::function<std::vector<DriveEntry>()> probeDrives = ProbeDrives;
  TWaitWin* waitWindow() const { return waitWin_; }

 private:
  void BuildWaitWindow();
  void FillInstalledList();
  void ReadDrive(const DriveEntry* drive);
  void RunOperation(DbOperation op);
  void PlaceOption(vcl::TRadioButton* rb, vcl::TLabel* desc, int& y);

  TForm1& form_;
  std::vector<DriveEntry> drives_;
  TWaitWin* waitWin_ = nullptr;
  bool ownWaitWin_ = false;
  bool loading_ = false;
  int databaseViewShows_ = 0;
};

}  // namespace kovren::setup
