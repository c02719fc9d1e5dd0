/*
 * Keeps the csv tables of the system folder and the lists held in memory in step. Init reads the
 * media and outdated tables, then builds the cell index from the contents files; a later change
 * writes its whole table, and a failed write leaves the lists in memory as they were. Reading is
 * strict about the header, which fails the table, but lenient about rows: a bad one is logged and
 * skipped. Contents are read from disk on each request, and only the index drawn from them is
 * kept. The kernel database queries at the end use none of these tables.
 */
#include "charts/S63Manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "charts/S63Medium.h"
#include "charts/S63Results.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoDatabaseEnumerator.h"

namespace kovren {

std::unique_ptr<S63Manager> S63ManagerInstance;

namespace {

namespace fs = std::filesystem;

constexpr const char* kContentsSuffix = " contents.csv";
// ReadTable compares this line with the first line of the file character for character, so
// changing the text makes the contents files already on disk unreadable.
constexpr const char* kContentsHeader =
    "cell,edition,update,base_edition,base_update,issue_date,update_date";
constexpr const char* kMediaFile = "installed media.csv";
constexpr const char* kMediaHeader = "data_server,name,kind,issue,database";
constexpr const char* kOutdatedFile = "S57 outdated.csv";
constexpr const char* kOutdatedHeader = "database,cell";

void Refuse(const std::string& file, size_t line, const std::string& reason) {
  util::OutputDebugString("<S63Manager> " + file + " line " + std::to_string(line) +
                          " refused: " + reason);
}

// Date fields are yyyymmdd; empty means "not given" (1.0).
bool ParseDate(const std::string& text, double& out) {
  if (text.empty()) {
    out = 1.0;
    return true;
  }
  // 20240315 splits into 2024, 3 and 15. The length test stops a short number such as 240315 from
  // being taken as year 24, and TryEncodeDate decides whether the day exists.
  auto v = util::ParseInt32(text);
  if (!v || text.size() != 8) return false;
  return util::TryEncodeDate(*v / 10000, *v / 100 % 100, *v % 100, out);
}

// The inverse of ParseDate: 1.0 becomes an empty field again, so a date that was not given
// survives loading and saving. Only year, month and day are written, never a time of day.
std::string FormatDate(double date) {
  if (date == 1.0) return {};
  int y = 0, m = 0, d = 0;
  util::DecodeDate(date, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return text;
}

// The lines of a table file after its header; false when the file exists
// and cannot be read or its header is wrong (missing: true, no lines).
bool ReadTable(const std::string& path, const char* header, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  auto r = util::ReadFileString(path, text);
  // A table that was never written counts as one without rows, which lets Init succeed on a new
  // system folder.
  if (r.status == util::FileStatus::Missing) return true;
  // An empty file gets past this test but then fails the header check below, so it is an error,
  // unlike a missing file.
  if (!r.ok() && r.status != util::FileStatus::Empty) {
    util::OutputDebugString("<S63Manager> " + r.message);
    return false;
  }
  auto all = util::Split(text, '\n');
  // A file with CR LF line ends must still match the header and must not carry a CR into the last
  // field of a row.
  for (auto& l : all)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  if (all.empty() || all[0] != header) {
    Refuse(path, 1, "header is not \"" + std::string(header) + "\"");
    return false;
  }
  // Blank lines are passed on, not dropped, because callers work out the file line from the row
  // index; they skip empty rows themselves.
  for (size_t i = 1; i < all.size(); ++i) lines.push_back(all[i]);
  return true;
}

// Replaces the whole file, so rows must hold the complete table and not just the changed lines.
int WriteTable(const std::string& path, const char* header, const std::vector<std::string>& rows) {
  std::string text = std::string(header) + "\n";
  for (const auto& r : rows) text += r + "\n";
  auto r = util::WriteFileAtomic(path, text);
  if (!r.ok()) {
    util::OutputDebugString("<S63Manager> " + r.message);
    return S63_E_FILE_WRITE;
  }
  return 0;
}

// "(S63-GB)" gives "GB"; other names give "".
std::string S63Code(const std::string& database) {
  if (database.size() == 8 && database.rfind("(S63-", 0) == 0 && database.back() == ')')
    return database.substr(5, 2);
  return {};
}

// On false, v may already be partly filled and must not be used. The caller gives each row a new
// v, so nothing carries over from a refused row.
bool ParseContentsRow(const std::string& row, std::string& cell, S57_VerifyData& v,
                      std::string& reason) {
  auto f = util::Split(row, ',');
  if (f.size() != 7) {
    reason = "7 fields expected, " + std::to_string(f.size()) + " found";
    return false;
  }
  cell = f[0];
  if (cell.empty() || cell.size() > 12) {
    reason = "cell name \"" + cell + "\" is empty or longer than 12";
    return false;
  }
  // The pointers stand in the order of header columns 2 to 5, the same order SaveDatabaseContents
  // writes. Changing one side alone would put numbers into the wrong fields without any error.
  int32_t* numbers[] = {&v.Edition, &v.Update, &v.BaseEdition, &v.BaseUpdate};
  for (int i = 0; i < 4; ++i) {
    auto n = util::ParseInt32(f[1 + i]);
    if (!n) {
      reason = "field " + std::to_string(2 + i) + " is not a number";
      return false;
    }
    *numbers[i] = *n;
  }
  if (!ParseDate(f[5], v.IssueDate) || !ParseDate(f[6], v.UpdateApplicationDate)) {
    reason = "a date is not yyyymmdd";
    return false;
  }
  return true;
}

}  // namespace

// Paths are built as folder_ + "/" + name, so trailing slashes are cut off here once.
S63Manager::S63Manager(std::string systemFolder)
    : folder_(systemFolder.empty() ? util::ProgramPath(".\\S63SYS") : std::move(systemFolder)) {
  while (!folder_.empty() && folder_.back() == '/') folder_.pop_back();
  medium_ = std::make_unique<S63_CD>();
  listing_ = std::make_unique<S63_MediaListing>();
}

// Defined here because the header only declares S63_CD and S63_MediaListing, and unique_ptr needs
// the complete types to delete them.
S63Manager::~S63Manager() = default;

int S63Manager::Init() {
  try {
    std::error_code ec;
    fs::create_directories(folder_ + "/CERT", ec);
    // An unreadable table ends Init at once, so the lists after it are not read. A contents file
    // that cannot be read does not: RebuildInstalledCells leaves that database out.
    if (int r = ReadInstalledMedia(); r < 0) return r;
    if (int r = ReadOutdatedList(); r < 0) return r;
    RebuildInstalledCells();
    return 0;
  } catch (...) {
    return S63_E_EXCEPTION;
  }
}

int S63Manager::LoadDatabaseContents(const std::string& database,
                                     std::map<std::string, S57_VerifyData>& out) const {
  out.clear();
  if (database.empty()) return S63_E_EMPTY_NAME;
  std::string path = folder_ + "/" + util::NativeFromAnsi(database) + kContentsSuffix;
  std::vector<std::string> rows;
  if (!ReadTable(path, kContentsHeader, rows)) return S63_E_FAILED;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    std::string cell, reason;
    S57_VerifyData v;
    if (!ParseContentsRow(rows[i], cell, v, reason)) {
      // The row is left out of the result and loading still returns 0. A caller that saves this
      // map back therefore removes the refused row from the file.
      Refuse(path, i + 2, reason);
      continue;
    }
    // When a cell is listed twice, the later row wins.
    out[cell] = v;
  }
  return 0;
}

int S63Manager::SaveDatabaseContents(const std::string& database,
                                     const std::map<std::string, S57_VerifyData>& contents) {
  if (database.empty()) return S63_E_EMPTY_NAME;
  std::vector<std::string> rows;
  for (const auto& [cell, v] : contents) {
    rows.push_back(cell + "," + std::to_string(v.Edition) + "," + std::to_string(v.Update) + "," +
                   std::to_string(v.BaseEdition) + "," + std::to_string(v.BaseUpdate) + "," +
                   FormatDate(v.IssueDate) + "," + FormatDate(v.UpdateApplicationDate));
  }
  int r = WriteTable(folder_ + "/" + util::NativeFromAnsi(database) + kContentsSuffix,
                     kContentsHeader, rows);
  // The index covers only databases named like "(S63-GB)", so saving "(S57)" needs no rebuild.
  // After a failed write the index stays as it was.
  if (r == 0 && !S63Code(database).empty()) RebuildInstalledCells();
  return r;
}

bool S63Manager::IsS57CellOutdated(const std::string& database, const std::string& cell) const {
  return outdated_.count({database, cell}) != 0;
}

int S63Manager::SetS57CellOutdated(const std::string& database, const std::string& cell,
                                   bool outdated) {
  auto key = std::make_pair(database, cell);
  bool had = outdated_.count(key) != 0;
  // Without a change there is no write, so repeated calls with the same value cost no disk access.
  if (had == outdated) return 0;
  if (outdated)
    outdated_.insert(key);
  else
    outdated_.erase(key);
  int r = WriteOutdatedList();
  if (r < 0) {  // keep memory and file alike
    if (outdated)
      outdated_.erase(key);
    else
      outdated_.insert(key);
  }
  return r;
}

int S63Manager::ReadOutdatedList() {
  outdated_.clear();
  std::string path = folder_ + "/" + kOutdatedFile;
  std::vector<std::string> rows;
  if (!ReadTable(path, kOutdatedHeader, rows)) return S63_E_SYSTEM_FILE;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    auto f = util::Split(rows[i], ',');
    if (f.size() != 2 || f[0].empty() || f[1].empty()) {
      Refuse(path, i + 2, "database and cell expected");
      continue;
    }
    outdated_.insert({f[0], f[1]});
  }
  return 0;
}

int S63Manager::WriteOutdatedList() {
  std::vector<std::string> rows;
  for (const auto& [db, cell] : outdated_) rows.push_back(db + "," + cell);
  return WriteTable(folder_ + "/" + kOutdatedFile, kOutdatedHeader, rows);
}

int S63Manager::ReadInstalledMedia() {
  media_.clear();
  std::string path = folder_ + "/" + kMediaFile;
  std::vector<std::string> rows;
  if (!ReadTable(path, kMediaHeader, rows)) return S63_E_SYSTEM_FILE;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    auto f = util::Split(rows[i], ',');
    // Issue stays empty unless there are exactly 5 fields. The test below checks it first, and so
    // never reaches f[0] or f[2] of a short row.
    auto issue = f.size() == 5 ? util::ParseInt32(f[3]) : std::nullopt;
    if (!issue || f[0].size() != 2 || (f[2] != "BASE" && f[2] != "UPDATE")) {
      Refuse(path, i + 2, "data server (2 letters), name, BASE or UPDATE, issue, database expected");
      continue;
    }
    media_.push_back({f[0], f[1], f[2], *issue, f[4]});
  }
  return 0;
}

int S63Manager::RegisterInstalledMedia(const InstalledMedium& medium) {
  if (medium.DataServer.size() != 2 || medium.Name.empty()) return S63_E_EMPTY_NAME;
  // Changes go into a copy that replaces media_ only after the file is written, so a failed write
  // leaves the list in memory untouched.
  auto media = media_;
  bool replaced = false;
  // Data server and name together identify a medium. Registering one again overwrites its kind,
  // issue and database in place; a new one goes to the end.
  for (auto& m : media)
    if (m.DataServer == medium.DataServer && m.Name == medium.Name) {
      m = medium;
      replaced = true;
    }
  if (!replaced) media.push_back(medium);
  std::vector<std::string> rows;
  for (const auto& m : media)
    rows.push_back(m.DataServer + "," + m.Name + "," + m.Kind + "," + std::to_string(m.Issue) +
                   "," + m.Database);
  int r = WriteTable(folder_ + "/" + kMediaFile, kMediaHeader, rows);
  if (r == 0) media_ = std::move(media);
  return r;
}

bool S63Manager::CheckRequiredBaseMedia(const S63_CD& medium, std::vector<std::string>& missing) const {
  missing.clear();
  for (const std::string& name : medium.RequiredBaseMedia) {
    const bool installed = std::any_of(media_.begin(), media_.end(), [&](const InstalledMedium& m) {
      return m.DataServer == medium.DataServer && m.Kind == "BASE" && m.Name == name;
    });
    // A name the medium lists twice is reported once, so the operator's text does not repeat it.
    if (!installed && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  }
  return missing.empty();
}

bool S63Manager::CheckRequiredBaseMediaOfListing(const S63_MediaListing& listing,
                                                 std::vector<std::string>& missing) const {
  missing.clear();
  for (const auto& e : listing.Entries) {
    // Entries that are not loadable or not selected neither require base media here nor supply
    // them in the search below.
    if (!e.Loadable || !e.Selected) continue;
    std::vector<std::string> own;
    CheckRequiredBaseMedia(e.Medium, own);
    for (const std::string& name : own) {
      // The whole selection is searched, so a BASE medium counts even when it stands after the
      // update that needs it. It must be of the same data server: the same name from another
      // server does not help.
      const bool carried = std::any_of(listing.Entries.begin(), listing.Entries.end(), [&](const auto& b) {
        return b.Loadable && b.Selected && b.Medium.KindText == "BASE" && b.Medium.DataServer == e.Medium.DataServer &&
               b.Medium.MakeBaseEntry({}).Name == name;
      });
      if (!carried && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
    }
  }
  return missing.empty();
}

int S63_BaseListing::CountEntries(const std::vector<InstalledMedium>& installed, const std::string& dataServer) {
  return static_cast<int>(std::count_if(installed.begin(), installed.end(),
                                        [&](const InstalledMedium& m) { return m.DataServer == dataServer; }));
}

std::string BaseMediaText(const std::vector<std::string>& missing, int installedOfServer) {
  const bool incompatible = installedOfServer > 0;
  // Only a single name takes this branch, and only here is front() read. Two or more names go into
  // the list form below.
  if (missing.size() == 1)
    return incompatible ? "This update is not compatible with currently installed ENCs. Please install \n'" +
                              missing.front() + "'\nand then continue with the update process."
                        : "The required BASE media have not been installed yet. Please install \n'" + missing.front() +
                              "'\nand then install this UPDATE media.";
  std::string text = incompatible ? "This update is not compatible with currently installed ENCs.Please install\n the "
                                    "following exchange sets and then continue with the update process:"
                                  : "The required BASE media have not been installed yet. Please install\nthe "
                                    "following media and then install this UPDATE media again:";
  for (const std::string& name : missing) text += "\n'" + name + "'";
  return text;
}

// Starts from nothing and reads every matching contents file again, so entries of a removed file
// or cell disappear. References obtained from InstalledCells or availableCells before this call
// must not be held across it.
void S63Manager::RebuildInstalledCells() {
  installed_.clear();
  available_.clear();
  std::error_code ec;
  // With ec, a folder that cannot be opened gives no entries instead of an exception, and both
  // lists end up empty.
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    std::string name = util::AnsiFromNative(entry.path().filename().string());
    std::string suffix = kContentsSuffix;
    // A file name made of the suffix alone is passed over too, since no database name would be
    // left.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix))
      continue;
    std::string database = name.substr(0, name.size() - suffix.size());
    std::string code = S63Code(database);
    if (code.empty()) continue;
    std::map<std::string, S57_VerifyData> contents;
    if (LoadDatabaseContents(database, contents) < 0) continue;
    for (const auto& [cell, v] : contents) {
      // The part before the first dot is the name, so "GB301230.000" gives "GB301230"; a name
      // without a dot is taken whole. In database "(S63-GB)" its key in installed_ becomes
      // "GBGB301230".
      std::string base = cell.substr(0, cell.find('.'));
      InstalledCellRecord r;
      r.CellName = base;
      r.UpdateText = "000";
      r.Edition = v.Edition;
      r.Update = v.Update;
      r.BaseEdition = v.BaseEdition;
      r.BaseUpdate = v.BaseUpdate;
      r.IssueDate = v.IssueDate;
      r.UpdateApplicationDate = v.UpdateApplicationDate;
      installed_[code + base] = r;
      available_.push_back({code, base});
    }
  }
}

int S63Manager::ListChartDatabases(std::vector<std::string>& names) const {
  names.clear();
  com::ComPtr<zeza::IGeoDatabaseEnumerator> e;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, e)) || !e)
    return S63_E_NO_DB_ADMIN;
  int32_t count = 0;
  if (FAILED(e->GetCount(&count))) return S63_E_NO_DB_ADMIN;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string name;
    // A database whose name cannot be read is left out, so a position in names need not be the
    // index of the enumerator.
    if (SUCCEEDED(e->GetName(i, &name))) names.push_back(util::Utf16ToAnsi(name));
  }
  return 0;
}

// A return of 0 means only that the search ran; found tells whether there was a hit. A database
// whose name, folder or marker cannot be read is passed over, not reported as an error.
int S63Manager::FindUnfinishedUpdate(bool& found, std::string& name, std::string& folder) const {
  found = false;
  name.clear();
  folder.clear();
  try {
    com::ComPtr<zeza::IGeoDatabaseEnumerator> e;
    if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, e)) || !e)
      return S63_E_NO_DB_ADMIN;
    int32_t count = 0;
    if (FAILED(e->GetCount(&count))) return S63_E_NO_DB_ADMIN;
    for (int32_t i = 0; i < count; ++i) {
      std::u16string n, f;
      if (FAILED(e->GetName(i, &n)) || FAILED(e->GetFolder(i, &f))) continue;
      std::string dbFolder = util::Utf16ToUtf8(f);
      std::string text;
      if (!util::ReadFileString(dbFolder + "/" + kUpdateMarkerFile, text).ok()) continue;
      std::string first = text.substr(0, text.find('\n'));
      if (!first.empty() && first.back() == '\r') first.pop_back();
      // The first line of the marker must be the name of the very database whose folder holds it;
      // a marker naming another one is ignored. The name is converted to ANSI for this comparison,
      // while the folder is returned as UTF-8.
      if (first != util::Utf16ToAnsi(n)) continue;
      found = true;
      name = first;
      folder = dbFolder;
      return 0;
    }
    return 0;
  } catch (...) {
    return S63_E_EXCEPTION;
  }
}

}  // namespace kovren
