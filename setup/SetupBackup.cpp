#include "setup/SetupBackup.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <filesystem>

#include "charts/SetupManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Drives.h"
#include "platform/win/Registry.h"
#include "platform/zip/ZipArchive.h"

namespace kovren::setup {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServiceMarker = "brumf.qsy";
constexpr std::array<const char*, 4> kResourceFiles = {"Dta4.res", "Dta42.res", "nmea24.res", "conf.res"};
constexpr std::array<const char*, 3> kExtraPrograms = {"Vardun1.exe", "KovConn.exe", "KovConning.exe"};
constexpr std::array<const char*, 5> kColorItems = {"s52-day.pal", "s52-dusk.pal", "s52-night.pal", "Monitor.cfg",
                                                    "OrbendalDisplayType.txt"};

// What a setup backup can hold: settings files of some kilobytes (the
// settings block is 20 KB), the INI files and the three connection
// programs, a few MiB each. 64 MiB a file and 256 MiB a restore leave a wide
// margin over that and stop an archive that inflates to gigabytes (a member
// of zeros deflates about a thousand to one) before it fills the disk.
constexpr uint64_t kMaxBackupMemberBytes = 64ull << 20;
constexpr uint64_t kMaxBackupRestoreBytes = 256ull << 20;

bool BackupNameIs(const std::string& a, const char* b) { return zip::WildcardMatch(b, a) && a.size() == strlen(b); }

std::string BackupBareName(const std::string& memberName) {
  const size_t slash = memberName.find_last_of("/\\");
  return slash == std::string::npos ? memberName : memberName.substr(slash + 1);
}

// A listed file keeps the list's spelling in the archive, whatever the
// letter case on disk.
std::string ArchiveNameOf(const std::string& path) {
  const std::string bare = BackupBareName(path);
  for (const char* n : kResourceFiles)
    if (BackupNameIs(bare, n)) return n;
  for (const char* n : kExtraPrograms)
    if (BackupNameIs(bare, n)) return n;
  for (const char* n : kColorItems)
    if (BackupNameIs(bare, n)) return n;
  return bare;
}

}  // namespace

std::optional<std::string> FindServiceMedium(const DriveRootLookup& rootOf) {
  for (char letter = 'C'; letter <= 'G'; ++letter) {
    const std::optional<std::string> root = rootOf ? rootOf(letter) : std::nullopt;
    if (!root) continue;
    if (util::FindPathNoCase(*root + "/" + kServiceMarker)) return root;
  }
  return std::nullopt;
}

bool ServiceMediumWritable(const std::string& root) {
  const std::optional<std::string> marker = util::FindPathNoCase(root + "/" + kServiceMarker);
  if (!marker) return false;
  struct stat st {};
  if (::stat(marker->c_str(), &st) != 0) return false;
  // The marker's write bits stand for the medium's write protection (also
  // for a user whose rights would let it write anyway).
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  struct statvfs vfs {};
  if (::statvfs(root.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return false;
  return true;
}

std::vector<std::string> BackupItems(const std::string& programFolder) {
  std::vector<std::string> items;
  for (const char* name : kResourceFiles) items.push_back(util::ResolvePathNoCase(programFolder + "/" + name));
  std::error_code ec;
  for (fs::directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && zip::WildcardMatch("*.ini", it->path().filename().string()))
      items.push_back(it->path().string());
  for (const char* name : kExtraPrograms)
    if (const auto found = util::FindPathNoCase(programFolder + "/" + name)) items.push_back(*found);
  for (const char* name : kColorItems) items.push_back(util::ResolvePathNoCase(programFolder + "/Color/" + name));
  return items;
}

bool IsBackupItemName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\*?") != std::string::npos) return false;
  if (zip::WildcardMatch("*.ini", name)) return true;
  for (const char* n : kResourceFiles)
    if (BackupNameIs(name, n)) return true;
  for (const char* n : kExtraPrograms)
    if (BackupNameIs(name, n)) return true;
  for (const char* n : kColorItems)
    if (BackupNameIs(name, n)) return true;
  return false;
}

std::string BackupFileName(const std::string& systemNumber) { return "B-setup-" + systemNumber + ".bsz"; }

std::optional<std::string> WriteSetupBackup(const std::string& programFolder, const std::string& systemNumber,
                                            const DriveRootLookup& rootOf) {
  const std::optional<std::string> root = FindServiceMedium(rootOf);
  if (!root || !ServiceMediumWritable(*root)) return std::nullopt;
  const std::string archive = *root + "/" + BackupFileName(systemNumber);
  // Every file under its bare name; a listed file that does not exist is
  // left out (a station without Dta42.res still gets its backup).
  std::vector<zip::ZipItem> items;
  std::error_code ec;
  for (const std::string& path : BackupItems(programFolder))
    if (fs::is_regular_file(path, ec)) items.push_back({path, ArchiveNameOf(path)});
  // The archive replaces the earlier one in one step: a failed packing
  // keeps the earlier backup.
  const zip::ZipStatus s = zip::ZipFiles(archive, items, 6);
  if (!s.ok()) {
    util::OutputDebugString("<Setup> no backup written to " + archive + ": " + s.message);
    return std::nullopt;
  }
  return archive;
}

std::string ChartKernelSystemNumber() {
  // The system number is SystemID from its first decimal digit on ("ZE4242"
  // gives "4242"); none without a digit.
  const std::string id =
      win::RegReadString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "SystemID").value_or("");
  const size_t digit = id.find_first_of("0123456789");
  return digit == std::string::npos ? std::string() : id.substr(digit);
}

void MoveFiles(const std::string& source, const std::string& pattern, const std::string& dest) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
    if (zip::WildcardMatch(pattern, it->path().filename().string())) entries.push_back(it->path());
  for (const fs::path& p : entries) {
    if (!fs::is_regular_file(p, ec)) continue;  // folders are passed over
    if (dest != "0") {
      std::error_code copyEc;
      // A file of the name in another letter case is the one replaced.
      const std::string target = util::ResolvePathNoCase((fs::path(dest) / p.filename()).string());
      if (!fs::copy_file(p, target, fs::copy_options::overwrite_existing, copyEc))
        util::OutputDebugString("<Setup> restore: " + p.filename().string() + " not copied: " + copyEc.message());
    }
    fs::remove(p, ec);
  }
}

std::vector<std::string> RestoreSetupBackup(const std::string& archive, const std::string& programFolder) {
  const std::string work = programFolder + "/Temp";
  util::ForceFolders(work);
  MoveFiles(work, "*.*", "0");
  // The working copy lies in the work folder's parent and goes afterwards.
  const std::string copy = programFolder + "/restorefiles.zip";
  std::error_code ec;
  if (fs::exists(copy, ec)) fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  std::vector<std::string> restored;
  if (fs::copy_file(archive, copy, fs::copy_options::overwrite_existing, ec)) {
    std::vector<zip::ZipMember> members;
    const zip::ZipStatus listed = zip::ListZip(copy, members);
    if (!listed.ok()) util::OutputDebugString("<Setup> restore: " + listed.message);
    // Only the names the backup writes, stored bare; anything else in the
    // archive is never written. A name also stored inside a folder is left
    // out too (unpacking by name would take both).
    uint64_t unpackedBytes = 0;
    std::set<std::string> inFolders;
    for (const zip::ZipMember& m : members)
      if (m.name.find_first_of("/\\") != std::string::npos) inFolders.insert(util::AnsiUpperCase(BackupBareName(m.name)));
    for (const zip::ZipMember& m : members) {
      if (m.isFolder) continue;
      if (!IsBackupItemName(m.name) || inFolders.count(util::AnsiUpperCase(m.name))) {
        util::OutputDebugString("<Setup> restore: member \"" + m.name + "\" skipped: not a setup backup file");
        continue;
      }
      zip::UnzipLimits limits;
      limits.maxMemberBytes = kMaxBackupMemberBytes;
      limits.maxTotalBytes = kMaxBackupRestoreBytes - unpackedBytes;
      std::vector<std::string> got;
      const zip::ZipStatus s = zip::UnzipFiles(copy, m.name, work, &got, limits);
      if (s.ok()) {
        restored.push_back(m.name);
        for (const std::string& path : got)
          if (const uintmax_t n = fs::file_size(path, ec); !ec) unpackedBytes += n;
      } else if (s.code == zip::ZipTooLarge) {
        util::OutputDebugString("<Setup> restore from '" + archive + "': " + s.message + " (a setup backup holds " +
                                std::to_string(kMaxBackupMemberBytes >> 20) + " MiB a file, " +
                                std::to_string(kMaxBackupRestoreBytes >> 20) + " MiB in all)");
      } else {
        util::OutputDebugString("<Setup> restore: " + s.message);
      }
    }
  } else {
    util::OutputDebugString("<Setup> restore: the backup could not be copied: " + ec.message());
  }
  fs::remove(copy, ec);
  // The settings block and the monitor's type file of this station stay.
  MoveFiles(work, "Dta4.res", "0");
  MoveFiles(work, "OrbendalDisplayType.txt", "0");
  const bool colorSet = util::FindPathNoCase(work + "/s52-day.pal") && util::FindPathNoCase(work + "/s52-dusk.pal") &&
                        util::FindPathNoCase(work + "/s52-night.pal") && util::FindPathNoCase(work + "/Monitor.cfg");
  if (colorSet) {
    const std::string color = util::ResolvePathNoCase(programFolder + "/Color");
    util::ForceFolders(color);
    MoveFiles(work, "s52-*.pal", color);
    MoveFiles(work, "Monitor.cfg", color);
  }
  MoveFiles(work, "*.*", programFolder);
  restored.erase(std::remove_if(restored.begin(), restored.end(),
                                [](const std::string& n) {
                                  return BackupNameIs(n, "Dta4.res") || BackupNameIs(n, "OrbendalDisplayType.txt");
                                }),
                 restored.end());
  return restored;
}

void RestoreSavedDefaults(const std::function<void()>& reload) {
  if (!SetupManagerInstance) return;
  const std::string system = ChartKernelSystemNumber();
  vcl::TOpenDialog dialog(nullptr);
  dialog.Filter = "Setup backup Zip-File (*.bsz)|*bsz";
  dialog.Title = "Restore to " + system + ": Locate setup-file to restore from, and click OPEN.";
  if (const auto root = FindServiceMedium(win::DriveRoot)) dialog.InitialDir = *root;
  if (!dialog.Execute()) return;
  const std::string chosen = dialog.FileName;
  if (util::FileNameOf(chosen).find(".bsz") == std::string::npos) {
    util::OutputDebugString("<Setup> Wrong file type!: " + chosen);
    vcl::Application->MessageBox("File must have .bsz extention", "Wrong file type!", MB_OK | MB_ICONWARNING);
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(chosen, ec)) return;
  const std::vector<std::string> restored = RestoreSetupBackup(chosen, util::ProgramFolder());
  std::string names;
  for (const std::string& n : restored) names += " " + n;
  util::OutputDebugString("<Setup> restored from " + chosen + ":" + names);
  if (reload) reload();
}

}  // namespace kovren::setup
