#include "setup/ChartInstallPage.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

#include "charts/SetupManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Drives.h"
#include "setup/SetupForms.h"
#include "setup/SetupSettings.h"
#include "setup/TSetupMainWin.h"

namespace kovren::setup {

namespace {

constexpr std::array<const char*, 4> kProtectedDatabases = {"ENC", "World", "ChartletsBase", "Professional+"};

// The kind of a removable volume by its file system type.
std::string VolumeKind(const std::string& fsType) {
  static const std::map<std::string, std::string> kinds = {
      {"iso9660", "CD/DVD"}, {"udf", "CD/DVD"},      {"tmpfs", "RAM - disk"}, {"ramfs", "RAM - disk"},
      {"nfs", "network"},    {"nfs4", "network"},    {"cifs", "network"},     {"smb3", "network"},
      {"fuse.sshfs", "network"}};
  if (fsType.empty()) return "unknown type";
  const auto it = kinds.find(fsType);
  return it == kinds.end() ? "USB - stick" : it->second;
}

// The result texts of "Start" by code (0..7) and operation; null: the
// success text (a result the operation never returns).
struct DbResultRow {
  const char* install;
  const char* update;
  const char* setDefault;
  const char* remove;
};
constexpr DbResultRow kDbResults[8] = {
    {"The chart database has been successfully installed.", "The chart database has been successfully updated.",
     "The chart database has been set as default.", "The chart database has been successfully removed."},
    {"An unknown error occurred during the installation of the chart database.",
     "An unknown error occurred while updating the chart database.",
     "An unknown error occurred while attempting to set the default database.",
     "An unknown error occurred while attempting to remove the chart database."},
    {"There is not enough free disk space on the harddisk to install this chart Database.",
     "There is not enough free disk space on the harddisk to update this chart database.", nullptr, nullptr},
    {"The directory name the chart database was to be installed from is invalid (Path error).",
     "The directory name the chart database was to be updated from is invalid (Path error).", nullptr, nullptr},
    {"An error in the registry information for the chart database prevented the database from being installed "
     "(Registry error).",
     "An error in the registry information for the chart database prevented the database from being updated "
     "(Registry error).",
     "An error in the registry information for the chart database prevented the database from being set as "
     "default (Registry error).",
     "An error in the registry information for the chart database prevented the database from being removed "
     "(Registry error)."},
    {"An error in the chart database on cd-rom prevented the database from being installed (DB file missing or "
     "corrupted).",
     "An error in the chart database on cd-rom prevented the database from being updated (DB file missing or "
     "corrupted).",
     nullptr, nullptr},
    {"A windows file system error occurred during the chart database installation process (Filesystem error).",
     "A windows file system error occurred during the chart database update process (Filesystem error).", nullptr,
     "A windows file system error occurred during the chart database removal process (Filesystem error)."},
    {"An unknown Windows error occurred during the chart database installation process (Windows error).",
     "An unknown Windows error occurred during the chart database update process (Windows error).",
     "An unknown Windows error occurred during the operation (Windows error).",
     "An unknown Windows error occurred during the chart database removal process (Windows error)."},
};

const char* DbResultCell(const DbResultRow& row, DbOperation op) {
  switch (op) {
    case DbOperation::Install: return row.install;
    case DbOperation::Update: return row.update;
    case DbOperation::SetDefault: return row.setDefault;
    case DbOperation::Remove: return row.remove;
  }
  return nullptr;
}

vcl::TLabel* NewDbLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& caption, int x, int y,
                        int w = 330, int h = 16) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, w, h);
  return l;
}

vcl::TRadioButton* NewDbOption(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption) {
  auto* rb = new vcl::TRadioButton(owner);
  rb->Parent = parent;
  rb->Caption = caption;
  rb->SetBounds(24, 0, 200, 18);
  return rb;
}

vcl::TButton* NewDbButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y,
                          int w = 110) {
  auto* b = new vcl::TButton(owner);
  b->Parent = parent;
  b->Caption = caption;
  b->SetBounds(x, y, w, 25);
  return b;
}

// The edition in the list's and header's form: "World (3,Default)".
std::string InstalledLine(const TSetupDatabase& d) {
  return d.Name + " (" + std::to_string(d.Edition) + (d.Default ? ",Default" : "") + ")";
}

constexpr int kListMediumTop = 120;  // the installed list beside its label
constexpr int kListTop = 56;         // in list mode, in the drive area's place

}  // namespace

std::vector<DriveEntry> ProbeDrives() {
  std::string mountInfo;
  util::ReadFileString("/proc/self/mountinfo", mountInfo);
  const std::vector<win::MountEntry> mounts = win::ParseMountInfo(mountInfo);
  const std::vector<win::Drive> drives = win::DriveListFromMountInfo(mountInfo);
  std::vector<DriveEntry> out;
  for (char letter = 'C'; letter <= 'H'; ++letter) {
    DriveEntry e;
    e.letter = letter;
    e.kind = "not present";
    for (const win::Drive& d : drives) {
      if (d.letter != letter) continue;
      e.root = d.root;
      if (d.mountId == 0) {
        e.kind = "harddisk";
        break;
      }
      std::string fsType;
      for (const win::MountEntry& m : mounts)
        if (m.id == d.mountId) fsType = m.fsType;
      e.kind = VolumeKind(fsType);
      break;
    }
    out.push_back(e);
  }
  return out;
}

std::string DriveEntryText(const DriveEntry& d) { return std::string(" ") + d.letter + ":  " + d.kind; }

int CdDriveIndex(const std::vector<DriveEntry>& drives) {
  int index = 0;
  for (size_t i = 0; i < drives.size(); ++i)
    if (drives[i].kind == "CD/DVD") index = int(i);
  return index;
}

DbResultBox DbResultText(DbOperation op, int code) {
  const char* success = DbResultCell(kDbResults[0], op);
  if (code <= 0 || code > 7) return {success, false};
  const char* text = DbResultCell(kDbResults[code], op);
  if (!text) return {success, false};
  return {text, true};
}

bool IsProtectedDatabase(const std::string& name) {
  return std::find(kProtectedDatabases.begin(), kProtectedDatabases.end(), name) != kProtectedDatabases.end();
}

ChartInstallPage::ChartInstallPage(TForm1& form, vcl::TWinControl* parent) : form_(form) {
  PagesDB = new vcl::TPageControl(&form_);
  PagesDB->Parent = parent;
  PagesDB->SetBounds(8, 8, 420, 570);
  TabDBMain = new vcl::TTabSheet(&form_);
  TabDBMain->PageControl = PagesDB;
  TabDBMain->TabVisible = false;
  TabDBDB = new vcl::TTabSheet(&form_);
  TabDBDB->PageControl = PagesDB;
  TabDBDB->TabVisible = false;

  NewDbLabel(&form_, TabDBMain, "Copy Chart Database to Harddisk", 16, 24, 260);
  btnInstallMaps = NewDbButton(&form_, TabDBMain, "Copy", 290, 20, 80);
  imgMapsInstalled = new vcl::TImage(&form_);
  imgMapsInstalled->Parent = TabDBMain;
  imgMapsInstalled->SetBounds(376, 20, 24, 24);
  imgMapsInstalled->Visible = false;
  rbZezaCharts = NewDbOption(&form_, TabDBMain, "Z-Eza chart handling");
  rbZezaCharts->Top = 70;
  rbZezaCharts->Visible = false;
  rbNavtorCharts = NewDbOption(&form_, TabDBMain, "Navtor chart handling");
  rbNavtorCharts->Top = 92;
  rbNavtorCharts->Visible = false;

  lbTitle = NewDbLabel(&form_, TabDBDB, "", 16, 8);
  lbTitle->Font->Style = vcl::TFontStyles() << vcl::fsBold;
  lbSubTitle = NewDbLabel(&form_, TabDBDB, "", 16, 28);
  DriveSelect = new vcl::TComboBox(&form_);
  DriveSelect->Parent = TabDBDB;
  DriveSelect->Style = vcl::csDropDownList;
  DriveSelect->SetBounds(16, 56, 200, 21);
  lbInstalled = NewDbLabel(&form_, TabDBDB, "Installed Databases", 16, kListMediumTop - 18, 200);
  ListInstalledDBs = new vcl::TListBox(&form_);
  ListInstalledDBs->Parent = TabDBDB;
  ListInstalledDBs->Sorted = true;
  ListInstalledDBs->SetBounds(16, kListMediumTop, 200, 110);
  lbNoDatabases = NewDbLabel(&form_, TabDBDB, "", 16, kListMediumTop, 300);
  imgReadValid = new vcl::TImage(&form_);
  imgReadValid->Parent = TabDBDB;
  imgReadValid->SetBounds(230, 56, 32, 32);
  imgReadError = new vcl::TImage(&form_);
  imgReadError->Parent = TabDBDB;
  imgReadError->SetBounds(230, 56, 32, 32);
  lbFoundHeader = NewDbLabel(&form_, TabDBDB, "", 16, 250);
  lbFoundHeader->Font->Style = vcl::TFontStyles() << vcl::fsBold;
  lbFoundText = NewDbLabel(&form_, TabDBDB, "", 16, 270, 380, 32);
  lbFoundText->WordWrap = true;
  bvDivider = new vcl::TBevel(&form_);
  bvDivider->Parent = TabDBDB;
  bvDivider->SetBounds(16, 304, 380, 2);
  lbAlternatives = NewDbLabel(&form_, TabDBDB, "Alternatives:", 16, 312);
  rbInstall = NewDbOption(&form_, TabDBDB, "Install");
  rbUpdate = NewDbOption(&form_, TabDBDB, "Update");
  rbDefault = NewDbOption(&form_, TabDBDB, "Set as Default");
  rbRemove = NewDbOption(&form_, TabDBDB, "Remove");
  lbInstallDesc = NewDbLabel(&form_, TabDBDB, "Copy this Database to the harddrive.", 44, 0);
  lbUpdateDesc = NewDbLabel(&form_, TabDBDB, "Update existing Database with new CD.", 44, 0);
  lbDefaultDesc = NewDbLabel(&form_, TabDBDB, "Set this Database as default.", 44, 0);
  lbDefaultDesc->WordWrap = true;
  lbRemoveDesc = NewDbLabel(&form_, TabDBDB, "Delete this Database from the harddrive.", 44, 0);
  // The alternatives show, one under the other, once a database was read
  // (PlaceOption); until then none lies over another.
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{rbInstall, rbUpdate, rbDefault, rbRemove,
                                                              lbInstallDesc, lbUpdateDesc, lbDefaultDesc, lbRemoveDesc})
    c->Visible = false;
  btnDBExecute = NewDbButton(&form_, TabDBDB, "Start", 16, 500, 90);
  btnDBOverride = NewDbButton(&form_, TabDBDB, "Select an installed DB", 120, 500, 160);
  btnReturn = NewDbButton(&form_, TabDBDB, "Back", 300, 500, 90);

  btnInstallMaps->OnClick = [this](vcl::TObject*) { btnInstallMapsClick(); };
  // Not while the window is being destroyed (taking a view away shows the
  // other).
  TabDBMain->OnShow = [this](vcl::TObject*) {
    if (!form_.BeingDestroyed()) TabDBMainShow();
  };
  TabDBDB->OnShow = [this](vcl::TObject*) {
    if (!form_.BeingDestroyed()) TabDBDBShow();
  };
  btnReturn->OnClick = [this](vcl::TObject*) { btnReturnClick(); };
  DriveSelect->OnDropDown = [this](vcl::TObject*) { DriveSelectDropDown(); };
  DriveSelect->OnChange = [this](vcl::TObject*) { DriveSelectChange(true); };
  btnDBOverride->OnClick = [this](vcl::TObject*) { btnDBOverrideClick(); };
  ListInstalledDBs->OnClick = [this](vcl::TObject*) { ListInstalledDBsClick(); };
  btnDBExecute->OnClick = [this](vcl::TObject*) { btnDBExecuteClick(); };
  rbZezaCharts->OnClick = [this](vcl::TObject*) { rbNavtorChartsClick(); };
  rbNavtorCharts->OnClick = [this](vcl::TObject*) { rbNavtorChartsClick(); };

  if (SetupManagerInstance) SetupManagerInstance->OnPercent = [this](int32_t p) { ProgressEvent(p); };
  PagesDB->ActivePage = TabDBMain;
}

ChartInstallPage::~ChartInstallPage() {
  if (SetupManagerInstance) SetupManagerInstance->OnPercent = nullptr;
  if (ownWaitWin_) delete waitWin_;
}

void ChartInstallPage::BuildWaitWindow() {
  if (waitWin_) return;
  // The program's wait window (created after the main window), else one of
  // the page's own (tests without the program's forms).
  waitWin_ = WaitWin;
  if (!waitWin_) {
    waitWin_ = new TWaitWin(nullptr);
    ownWaitWin_ = true;
  }
  waitWin_->Caption = "BRISCA SETUP";
  waitWin_->BorderStyle = vcl::bsDialog;
  waitWin_->BorderIcons = vcl::TBorderIcons();
  waitWin_->Position = vcl::poScreenCenter;
  waitWin_->Cursor = vcl::crHourGlass;
  waitWin_->ClientWidth = 420;
  waitWin_->ClientHeight = 150;
  wait.header = NewDbLabel(waitWin_, waitWin_, "", 64, 12, 340);
  wait.header->Font->Style = vcl::TFontStyles() << vcl::fsBold;
  wait.picture = new vcl::TImage(waitWin_);
  wait.picture->Parent = waitWin_;
  wait.picture->SetBounds(12, 12, 40, 40);
  wait.text = NewDbLabel(waitWin_, waitWin_, "", 64, 36, 340, 40);
  wait.text->WordWrap = true;
  wait.bar = new vcl::TProgressBar(waitWin_);
  wait.bar->Parent = waitWin_;
  wait.bar->Min = 0;
  wait.bar->Max = 100;
  wait.bar->Smooth = true;
  wait.bar->SetBounds(12, 100, 396, 18);
}

void ChartInstallPage::btnInstallMapsClick() {
  // The sheet's show event opens the view when the sheet comes into view;
  // while the window is not on the screen it is opened here.
  const int before = databaseViewShows_;
  PagesDB->ActivePage = TabDBDB;
  if (databaseViewShows_ == before) TabDBDBShow();
}

void ChartInstallPage::TabDBMainShow() {
  imgMapsInstalled->Visible = SetupManagerInstance && SetupManagerInstance->AnyInstalled;
}

void ChartInstallPage::btnReturnClick() {
  PagesDB->ActivePage = TabDBMain;
  TabDBMainShow();
}

void ChartInstallPage::FillInstalledList() {
  ListInstalledDBs->Items->Clear();
  if (SetupManagerInstance)
    for (const TSetupDatabase& d : SetupManagerInstance->Installed) ListInstalledDBs->Items->Add(InstalledLine(d));
  const bool any = ListInstalledDBs->Items->Count > 0;
  ListInstalledDBs->Visible = any;
  lbNoDatabases->Visible = !any;
  lbNoDatabases->Caption = any ? "" : "No chart databases installed.";
}

void ChartInstallPage::TabDBDBShow() {
  ++databaseViewShows_;
  listMode = false;
  ListInstalledDBs->Top = kListMediumTop;
  lbNoDatabases->Top = kListMediumTop;
  lbInstalled->Visible = true;
  chosenDrive.clear();
  if (SetupManagerInstance) SetupManagerInstance->State = 0;
  ListInstalledDBs->TabStop = false;
  ListInstalledDBs->Color = vcl::clBtnFace;
  FillInstalledList();
  DriveSelect->Visible = true;
  btnDBOverride->Visible = false;
  FillDriveList(true);
  ShowDatabaseState();
}

void ChartInstallPage::FillDriveList(bool selectCd) {
  drives_ = probeDrives ? probeDrives() : std::vector<DriveEntry>{};
  const int previous = DriveSelect->ItemIndex;
  DriveSelect->Items->Clear();
  for (const DriveEntry& d : drives_) DriveSelect->Items->Add(DriveEntryText(d));
  if (selectCd) DriveSelect->ItemIndex = drives_.empty() ? -1 : CdDriveIndex(drives_);
  else DriveSelect->ItemIndex = std::min(previous, DriveSelect->Items->Count - 1);
  DriveSelectChange(false);
}

void ChartInstallPage::DriveSelectDropDown() { FillDriveList(false); }

void ChartInstallPage::DriveSelectChange(bool fromUser) {
  const std::string text = DriveSelect->Text;
  const DriveEntry* drive = nullptr;
  if (text.size() >= 2) {
    chosenDrive = std::string(1, text[1]);
    for (const DriveEntry& d : drives_)
      if (d.letter == text[1]) drive = &d;
  }
  ReadDrive(drive);
  if (fromUser) ShowDatabaseState();
}

void ChartInstallPage::ReadDrive(const DriveEntry* drive) {
  if (!SetupManagerInstance) return;
  SetupManager& m = *SetupManagerInstance;
  // A drive that is not there reads as a drive without a database.
  m.SearchFolder = drive && !drive->root.empty() ? drive->root + "/" : std::string();
  if (m.SearchFolder.empty()) {
    m.State = -1;
    return;
  }
  m.AnalyseMedia();
  if (m.State != -1) return;
  // Not in the root: each entry of the root in turn, one folder deep.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(drive->root, ec), end; !ec && it != end; it.increment(ec)) {
    m.SearchFolder = it->path().string();
    m.AnalyseMedia();
    if (m.State != -1) return;
  }
}

void ChartInstallPage::PlaceOption(vcl::TRadioButton* rb, vcl::TLabel* desc, int& y) {
  rb->Top = y;
  rb->Visible = true;
  desc->Top = y + 20;
  desc->Visible = true;
  y += 46;
}

void ChartInstallPage::ShowDatabaseState() {
  lbTitle->Caption = listMode ? "Select a Database" : "Read Chart Database CD";
  lbSubTitle->Caption = listMode ? "Select an installed chart database." : "Select the CD-ROM drive.";
  DriveSelect->Visible = !listMode;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           imgReadValid, imgReadError, lbFoundHeader, lbFoundText, bvDivider, lbAlternatives, btnDBExecute,
           rbInstall, rbUpdate, rbDefault, rbRemove, lbInstallDesc, lbUpdateDesc, lbDefaultDesc, lbRemoveDesc,
           btnDBOverride})
    c->Visible = false;
  lbDefaultDesc->Caption = "Set this Database as default.";
  lbDefaultDesc->Height = 16;
  for (vcl::TRadioButton* rb : {rbInstall, rbUpdate, rbDefault, rbRemove}) rb->Checked = false;
  if (!SetupManagerInstance) return;
  const SetupManager& m = *SetupManagerInstance;
  const bool isDefault = m.InstalledIndex >= 0 && m.InstalledIndex == m.DefaultIndex;
  int y = 336;
  vcl::TRadioButton* first = nullptr;
  auto offer = [&](vcl::TRadioButton* rb, vcl::TLabel* desc) {
    PlaceOption(rb, desc, y);
    if (!first) first = rb;
  };
  switch (m.State) {
    case 0:
      return;
    case -1:
      lbFoundHeader->Caption = "No Chart Database Found";
      lbFoundHeader->Visible = true;
      lbFoundText->Caption = "The specified drive does not contain any Databases.";
      lbFoundText->Visible = true;
      imgReadError->Visible = true;
      btnDBOverride->Visible = !m.Installed.empty();
      return;
    case 1:
      lbFoundText->Caption = "This Database has not been installed yet.";
      offer(rbInstall, lbInstallDesc);
      break;
    case 2:
      lbFoundText->Caption = "This Database has already been installed.";
      if (listMode && IsProtectedDatabase(m.DatabaseName)) {
        if (isDefault) {
          lbDefaultDesc->Caption =
              "This database is protected. In order to remove this database, you must insert the chart CD.";
          lbDefaultDesc->Top = y;
          lbDefaultDesc->Height = 48;
          lbDefaultDesc->Visible = true;
        } else {
          offer(rbDefault, lbDefaultDesc);
        }
      } else {
        offer(rbRemove, lbRemoveDesc);
        if (!isDefault) offer(rbDefault, lbDefaultDesc);
      }
      break;
    case 3:
      lbFoundText->Caption = "This Database is a newer edition of an installed DB.";
      offer(rbUpdate, lbUpdateDesc);
      offer(rbRemove, lbRemoveDesc);
      if (!isDefault) offer(rbDefault, lbDefaultDesc);
      break;
    case 4:
      lbFoundText->Caption = "This Database is an older edition of an installed DB.";
      offer(rbRemove, lbRemoveDesc);
      if (!isDefault) offer(rbDefault, lbDefaultDesc);
      break;
    default:
      return;
  }
  if (rbDefault->Visible) rbDefault->Checked = true;
  else if (first) first->Checked = true;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{imgReadValid, bvDivider, lbAlternatives, btnDBExecute,
                                                                lbFoundHeader, lbFoundText})
    c->Visible = true;
  lbFoundHeader->Caption = std::string(listMode ? "Selected: " : "Found: ") + m.DatabaseName + "(" +
                           std::to_string(m.Issue) + ")";
}

void ChartInstallPage::btnDBOverrideClick() {
  listMode = true;
  DriveSelect->Visible = false;
  btnDBOverride->Visible = false;
  ListInstalledDBs->TabStop = true;
  ListInstalledDBs->Color = vcl::clWindow;
  ListInstalledDBs->Top = kListTop;
  lbNoDatabases->Top = kListTop;
  lbInstalled->Visible = false;
  lbTitle->Caption = "Select a Database";
  lbSubTitle->Caption = "Select an installed chart database.";
  imgReadError->Visible = false;
  lbFoundHeader->Visible = false;
  lbFoundText->Visible = false;
  ListInstalledDBs->ItemIndex = -1;
}

void ChartInstallPage::ListInstalledDBsClick() {
  if (!listMode || !SetupManagerInstance) return;
  const int index = ListInstalledDBs->ItemIndex;
  if (index < 0 || index >= ListInstalledDBs->Items->Count) return;
  const std::string entry = ListInstalledDBs->Items->Strings[index];
  const size_t open = entry.rfind('(');
  const std::string name = util::Trim(open == std::string::npos || open == 0 ? entry : entry.substr(0, open));
  if (!name.empty()) SetupManagerInstance->SelectInstalledDatabase(name);
  ShowDatabaseState();
}

void ChartInstallPage::RunOperation(DbOperation op) {
  SetupManager& m = *SetupManagerInstance;
  int code = 0;
  switch (op) {
    case DbOperation::Install:
      ShowWaitWindow("Installing " + m.DatabaseName + "(" + std::to_string(m.Issue) + ")",
                     "The chart Database is being copied to harddisk and registered. This operation may take a "
                     "few minutes, please wait.");
      code = m.InstallDatabase();
      break;
    case DbOperation::Update:
      ShowWaitWindow("Updating " + m.DatabaseName + " to " + std::to_string(m.Issue),
                     "The chart database is being updated to the new edition. This operation may take a few "
                     "minutes, please wait.");
      code = m.UpdateDatabase();
      break;
    case DbOperation::SetDefault:
      code = m.SetDefaultDatabase();
      break;
    case DbOperation::Remove:
      code = m.RemoveDatabase();
      break;
  }
  const DbResultBox box = DbResultText(op, code);
  util::OutputDebugString("<Setup> chart database operation result " + std::to_string(code) + ": " + box.text);
  vcl::Application->MessageBox(box.text, box.error ? "Error Encountered" : "Completed",
                               MB_OK | (box.error ? MB_ICONERROR : MB_ICONINFORMATION));
  if (op == DbOperation::Install || op == DbOperation::Update) HideWaitWindow();
}

void ChartInstallPage::btnDBExecuteClick() {
  if (!SetupManagerInstance) return;
  SetupManager& m = *SetupManagerInstance;
  auto chosen = [](const vcl::TRadioButton* rb) { return rb->Visible && rb->Checked; };
  std::optional<DbOperation> op;
  if (chosen(rbInstall)) op = DbOperation::Install;
  else if (chosen(rbUpdate)) op = DbOperation::Update;
  else if (chosen(rbDefault)) op = DbOperation::SetDefault;
  else if (chosen(rbRemove)) op = DbOperation::Remove;
  if (op == DbOperation::Update &&
      vcl::Application->MessageBox("The chart database " + m.DatabaseName + " will be updated to edition " +
                                       std::to_string(m.Issue) + ". Do you want to update the chart database?",
                                   "WARNING", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (op == DbOperation::Remove &&
      vcl::Application->MessageBox("The chart database will be erased from the harddisk! Proceed?", "WARNING",
                                   MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  const std::string picked =
      listMode && ListInstalledDBs->ItemIndex >= 0 ? ListInstalledDBs->Items->Strings[ListInstalledDBs->ItemIndex]
                                                   : std::string();
  if (op) RunOperation(*op);
  // The view starts again: no drive, the picker's second entry, nothing read.
  chosenDrive.clear();
  if (DriveSelect->Items->Count > 1) DriveSelect->ItemIndex = 1;
  m.State = 0;
  FillInstalledList();
  if (listMode) {
    // The entry picked before keeps its selection (by its name: the edition
    // or the default mark may have changed).
    const size_t open = picked.rfind('(');
    const std::string name = open == std::string::npos ? picked : picked.substr(0, open);
    for (int i = 0; !name.empty() && i < ListInstalledDBs->Items->Count; ++i)
      if (std::string(ListInstalledDBs->Items->Strings[i]).rfind(name, 0) == 0) ListInstalledDBs->ItemIndex = i;
    if (ListInstalledDBs->Visible && ListInstalledDBs->Showing) ListInstalledDBs->SetFocus();
  }
  ShowDatabaseState();
}

void ChartInstallPage::rbNavtorChartsClick() {
  if (loading_) return;
  Model.values.useNavtorSdk = rbNavtorCharts->Checked;
  form_.SetModified();
}

void ChartInstallPage::LoadFromSettings() {
  loading_ = true;
  rbNavtorCharts->Checked = Model.values.useNavtorSdk;
  rbZezaCharts->Checked = !Model.values.useNavtorSdk;
  loading_ = false;
}

void ChartInstallPage::ShowWaitWindow(const std::string& header, const std::string& text) {
  BuildWaitWindow();
  form_.Hide();
  wait.header->Caption = header;
  wait.text->Caption = text;
  wait.bar->Position = 0;
  waitWin_->Show();
  waitWin_->Repaint();
}

void ChartInstallPage::HideWaitWindow() {
  if (waitWin_) waitWin_->Hide();
  // Showing the setup window again is not a new show sequence: the
  // settings in memory stay as they are.
  vcl::TNotifyEvent onShow = form_.OnShow;
  form_.OnShow = nullptr;
  form_.Show();
  form_.OnShow = onShow;
}

void ChartInstallPage::ProgressEvent(int percent) {
  if (!waitWin_ || !waitWin_->Visible || percent < 0 || percent > 100) return;
  wait.bar->Position = percent;
  waitWin_->Repaint();
}

}  // namespace kovren::setup
