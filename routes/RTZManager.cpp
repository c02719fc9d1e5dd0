#include "routes/RTZManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zip/ZipArchive.h"
#include "routes/RTZAcceptor_.h"
#include "routes/RTZManager_p.h"
#include "routes/RtzText_p.h"
#include "xmlbinding/TextFiles.h"

namespace fs = std::filesystem;
using kovren::util::AnsiFromNative;
using kovren::util::Format;
using rtzmanager::FolderExists;
using rtzmanager::IsPackageName;

RTZManager::~RTZManager() {
  FreeRoute();
  ErrorText.clear();
}

RTZManager& RTZManager::Instance() {
  static RTZManager instance;
  return instance;
}

std::string RTZManager::ScratchFolder() { return kovren::util::ProgramPath("Data\\RTZTemp\\"); }

namespace {
// A path for a message: program text.
std::string Shown(const std::string& nativePath) { return AnsiFromNative(nativePath); }

// Where the parser stopped, for the operator: "line 14, element <leg>,
// attribute geometryType (Loxodrome or Orthodrome): ".
std::string ParsePlace(const xmlBContext& c) {
  std::string place = Format("line %d", static_cast<int>(c.errorLine));
  if (!c.errorElement.empty()) place += ", element <" + c.errorElement + ">";
  if (!c.errorAttribute.empty()) {
    place += ", attribute " + c.errorAttribute;
    if (!c.errorRule.empty()) place += " (" + c.errorRule + ")";
  }
  return place + ": ";
}
}  // namespace

void RTZManager::FreeRoute(RtzDocument* slot) { SlotOf(slot).reset(); }

bool RTZManager::WithinFileCap(const std::string& path) {
  struct stat st;
  // A missing file is reported by the read that follows.
  if (::stat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) {
    ErrorText = Format("RTZManager::LoadRTZ: '%s' is not a regular file", Shown(path).c_str());
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > MaxFileBytes) {
    ErrorText = Format("RTZManager::LoadRTZ: File '%s' refused: %llu bytes, above the cap of %llu bytes for a route file",
                       Shown(path).c_str(), static_cast<unsigned long long>(st.st_size),
                       static_cast<unsigned long long>(MaxFileBytes));
    return false;
  }
  return true;
}

bool RTZManager::LoadRTZ(const std::string& fileName, RtzDocument* slot) {
  RtzDocument& doc = SlotOf(slot);
  try {
    doc.reset();
    const bool package = IsPackageName(fileName);
    std::string path = fileName;
    if (package) {
      path = UnzipRTZP(fileName);
      if (path.empty()) {
        ErrorText = Format("RTZManager::LoadRTZ: Error unzipping file '%s', Reason: %s",
                           Shown(fileName).c_str(), ErrorText.c_str());
        return false;
      }
    }
    if (!package && !WithinFileCap(path)) return false;
    std::string text;
    kovren::util::TextEncoding encoding = kovren::util::TextEncoding::Ansi;
    if (!LoadTextFileAnyEncoding(path, text, &encoding)) {
      ErrorText = Format("RTZManager::LoadRTZ: Error while loading file '%s'", Shown(path).c_str());
      return false;
    }
    // UTF-16 files arrive as program text already; 8-bit files are UTF-8
    // unless their declaration names another encoding.
    if (encoding == kovren::util::TextEncoding::Ansi) text = rtz::DecodeDocumentText(text);
    xmlBStringContext context;
    if (!context.AppendInput(text)) {
      ErrorText = Format("RTZManager::LoadRTZ: Error while loading file '%s'", Shown(path).c_str());
      return false;
    }
    doc = RTZ::RTZAcceptor_::Instance().AcceptRoute(context);
    if (doc && package) doc->package = ReadPackage(fileName, kovren::util::FileNameOf(path));
    if (!doc) {
      std::string reason = context.message;
      for (size_t p; (p = reason.find("\r\n")) != std::string::npos;) reason.erase(p, 2);
      ErrorText = Format("RTZManager::LoadRTZ: XML parser failed to accept rtz file '%s', Reason: %s",
                         Shown(path).c_str(), (ParsePlace(context) + reason).c_str());
      return false;
    }
    if (!ValidateRTZ(slot)) return false;
    if (package && FolderExists(ScratchFolder()) && !CleanTempDir(ScratchFolder())) {
      ErrorText = Format("RTZManager::LoadRTZ: Error clearing temp dir, Reason: %s", ErrorText.c_str());
      return false;
    }
    return true;
  } catch (...) {
    ErrorText = "RTZManager::LoadRTZ: Exception occurred";
    return false;
  }
}

std::string RTZManager::GetRouteName(RtzDocument* slot) {
  const RtzDocument& doc = SlotOf(slot);
  if (!doc || !doc->routeInfo || !doc->routeInfo->routeName) return std::string();
  return *doc->routeInfo->routeName;
}

int RTZManager::GetWaypointIdIdx(const std::string& id, RtzDocument* slot) {
  try {
    ErrorText.clear();
    const RtzDocument& doc = SlotOf(slot);
    if (!doc) {
      ErrorText = "RTZManager::GetWaypointIdIdx: Exception occurred";
      return -1;
    }
    if (!doc->waypoints) {
      ErrorText = "RTZManager::GetWaypointIdIdx: Failed to retrieve RTZ waypoints";
      return -1;
    }
    const size_t count = doc->waypoints->WaypointCount();
    for (size_t n = 1; n <= count; ++n) {
      ErrorText.clear();
      const RTZ::WaypointType* wp = doc->waypoints->GetWaypoint(n - 1);
      if (!wp) {
        ErrorText = Format("RTZManager::GetWaypointIdIdx: <waypoints> error reading waypoint %d",
                           static_cast<int>(n));
        return -1;
      }
      if (!wp->id) {
        ErrorText = Format("RTZManager::GetWaypointIdIdx: <waypoint> %d id missing", static_cast<int>(n));
        return -1;
      }
      if (*wp->id == id) return static_cast<int>(n);
    }
    ErrorText = Format("RTZManager::GetWaypointIdIdx: Waypoint id '%s' not in route", id.c_str());
    return -1;
  } catch (...) {
    ErrorText = "RTZManager::GetWaypointIdIdx: Exception occurred";
    return -1;
  }
}

bool RTZManager::PrepareScratchFolder() {
  const std::string data = kovren::util::ProgramPath("Data\\");
  if (!kovren::util::ForceFolders(data)) {
    ErrorText = Format("RTZManager::UnzipRTZP: Failed to create directory '%s'", Shown(data).c_str());
    return false;
  }
  const std::string scratch = ScratchFolder();
  if (FolderExists(scratch) && !CleanTempDir(scratch)) {
    ErrorText = Format("RTZManager::UnzipRTZP: Error preparing temp dir, Reason: %s", ErrorText.c_str());
    return false;
  }
  if (::mkdir(scratch.c_str(), 0777) != 0) {
    ErrorText = Format("RTZManager::UnzipRTZP: Failed to create directory '%s'", Shown(scratch).c_str());
    return false;
  }
  return true;
}

bool RTZManager::CleanTempDir(const std::string& folder) {
  try {
    ErrorText.clear();
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base.push_back('/');
    std::error_code ec;
    if (FolderExists(base)) {
      // A folder whose write permission was taken away cannot lose its
      // entries; give it back first (as the read-only flag is cleared).
      ::chmod(base.c_str(), S_IRWXU);
      for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        // The entry itself, never what a link points to.
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(st)) {
          if (!CleanTempDir(path + "/")) break;
          continue;
        }
        if (::unlink(path.c_str()) != 0) {
          ErrorText = Format("RTZManager::CleanTempDir: Failed to delete file '%s'", Shown(path).c_str());
          break;
        }
      }
    }
    if (ErrorText.empty() && FolderExists(base)) {
      if (::rmdir(base.c_str()) != 0)
        ErrorText = Format("RTZManager::CleanTempDir: Failed to delete directory '%s'", Shown(base).c_str());
    }
    return ErrorText.empty();
  } catch (...) {
    ErrorText = "RTZManager::CleanTempDir: Exception occurred";
    return false;
  }
}

std::string RTZManager::UnzipRTZP(const std::string& package) {
  try {
    struct stat st;
    if (package.empty() || ::stat(package.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      ErrorText = Format("RTZManager::UnzipRTZP: File '%s' does not exist", Shown(package).c_str());
      return std::string();
    }
    ErrorText.clear();
    if (!PrepareScratchFolder()) return std::string();
    const std::string scratch = ScratchFolder();
    kovren::zip::UnzipLimits limits;
    limits.maxMemberBytes = kMaxPackageMemberBytes;
    limits.maxTotalBytes = 4 * kMaxPackageMemberBytes;
    if (!kovren::zip::UnzipFiles(package, "*.rtz", scratch, nullptr, limits).ok()) {
      ErrorText = Format("RTZManager::UnzipRTZP: Unzip failed on '%s'", Shown(package).c_str());
      return std::string();
    }
    // The first ".rtz" file of the folder (in name order; letters of the
    // ending in any case).
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (kovren::zip::WildcardMatch("*.rtz", name) && fs::is_regular_file(it->symlink_status(ec)))
        names.push_back(name);
    }
    if (names.empty()) {
      ErrorText = Format("RTZManager::UnzipRTZP: No RTZ files found in '%s'", Shown(package).c_str());
      return std::string();
    }
    std::sort(names.begin(), names.end());
    return scratch + names.front();
  } catch (...) {
    ErrorText = "RTZManager::UnzipRTZP: Exception occurred";
    return std::string();
  }
}

bool RTZManager::ZipRTZP(const std::string& package, const std::string& file) {
  try {
    ErrorText.clear();
    const kovren::zip::ZipStatus r = kovren::zip::ZipFiles(package, {{file, ""}}, 6);
    if (r.ok()) return true;
    ErrorText = Format("RTZManager::ZipRTZP: Zip failed for '%s', Error code: %d", Shown(package).c_str(),
                       r.code);
    return false;
  } catch (...) {
    ErrorText = "RTZManager::UnzipRTZP: Exception occurred";
    return false;
  }
}

std::shared_ptr<const RTZ::PackageContents> RTZManager::ReadPackage(const std::string& package,
                                                                   const std::string& routeFile) {
  auto contents = std::make_shared<RTZ::PackageContents>();
  kovren::zip::UnzipLimits limits;
  limits.maxMemberBytes = kMaxPackageMemberBytes;
  limits.maxTotalBytes = 4 * kMaxPackageMemberBytes;
  if (!kovren::zip::ReadRawMembers(package, contents->members, limits).ok()) return nullptr;
  // The member unpacked last under that name is the file that was read.
  bool found = false;
  for (size_t i = 0; i < contents->members.size(); ++i) {
    const std::string& name = contents->members[i].name;
    const size_t cut = name.find_last_of("/\\");
    if ((cut == std::string::npos ? name : name.substr(cut + 1)) == routeFile) {
      contents->routeIndex = i;
      found = true;
    }
  }
  if (!found) return nullptr;
  return contents;
}

int MostFrequentValueIndex(std::vector<int32_t>& values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  int result = 0;
  int run = 1, best = 0;
  for (size_t j = 0; j + 1 < values.size(); ++j) {
    if (values[j] != values[j + 1]) {
      run = 1;
      continue;
    }
    ++run;
    if (run > best) {
      best = run;
      result = static_cast<int>(j);
    }
  }
  return result;
}
