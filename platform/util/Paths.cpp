#include "platform/util/Paths.h"

#include "platform/util/Text.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace kovren::util {

namespace {
std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
std::string& FolderOverride() {
  static std::string s;
  return s;
}

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  auto slash = p.rfind('/');
  return slash == 0 ? "/" : slash == std::string::npos ? "." : p.substr(0, slash);
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string StripTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Finds `name` in `folder` without regard to ASCII case; empty when none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) hits.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (hits.empty()) return {};
  std::sort(hits.begin(), hits.end());
  return hits.front();
}
}  // namespace

std::string ProgramFolder() {
  {
    std::lock_guard<std::mutex> lk(FolderMutex());
    if (!FolderOverride().empty()) return FolderOverride();
  }
  if (const char* env = std::getenv("MORVO_FOLDER"); env && *env) return StripTrailingSlash(env);
  static const std::string exeFolder = ExecutableFolder();
  return exeFolder;
}

void SetProgramFolder(std::string folder) {
  std::lock_guard<std::mutex> lk(FolderMutex());
  FolderOverride() = folder.empty() ? std::string() : StripTrailingSlash(std::move(folder));
}

std::string ToPosixSeparators(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    path.remove_prefix(2);
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string NativeFromAnsi(std::string_view ansiPath) { return AnsiToUtf8(ansiPath); }
std::string AnsiFromNative(std::string_view nativePath) { return Utf8ToAnsi(nativePath); }

std::string ProgramPath(std::string_view windowsPath) {
  const bool absolutePosix = !windowsPath.empty() && windowsPath[0] == '/';
  if (absolutePosix) return ResolvePathNoCase(windowsPath);
  std::string rel = NativeFromAnsi(ToPosixSeparators(windowsPath));
  // Drop "./" and leading '/' so the path hangs under the program folder.
  size_t i = 0;
  while (i < rel.size()) {
    if (rel[i] == '/') {
      ++i;
    } else if (rel.compare(i, 2, "./") == 0) {
      i += 2;
    } else if (rel.size() - i == 1 && rel[i] == '.') {
      ++i;
    } else {
      break;
    }
  }
  std::string folder = ProgramFolder();
  if (i >= rel.size()) return folder + (!rel.empty() && rel.back() == '/' ? "/" : "");
  return ResolvePathNoCase(folder + "/" + rel.substr(i));
}

std::string ResolvePathNoCase(std::string_view pathView) {
  std::string path(pathView);
  if (path.empty() || Exists(path)) return path;
  const bool trailing = path.size() > 1 && path.back() == '/';
  std::string cur = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  bool lost = false;  // a component was not found: keep the rest as given
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string comp = path.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty()) continue;
    std::string candidate = cur.empty() || cur == "/" ? cur + comp : cur + "/" + comp;
    if (!lost && !Exists(candidate) && comp != "." && comp != "..") {
      std::string found = FindInFolder(cur.empty() ? "." : cur, comp);
      if (!found.empty())
        candidate = cur.empty() || cur == "/" ? cur + found : cur + "/" + found;
      else
        lost = true;
    }
    cur = candidate;
  }
  if (trailing) cur += '/';
  return cur;
}

std::optional<std::string> FindPathNoCase(std::string_view path) {
  std::string r = ResolvePathNoCase(path);
  if (Exists(StripTrailingSlash(r))) return r;
  return std::nullopt;
}

std::optional<std::string> SafeJoin(std::string_view folder, std::string_view untrustedName) {
  std::string name = ToPosixSeparators(untrustedName);
  if (name.empty() || name[0] == '/' || untrustedName.find(':') != std::string_view::npos)
    return std::nullopt;
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    std::string_view comp(name.data() + pos, next - pos);
    if (comp == "..") return std::nullopt;
    pos = next + 1;
  }
  if (name.find('\0') != std::string::npos) return std::nullopt;
  std::string f(folder);
  if (!f.empty() && f.back() != '/') f += '/';
  return f + name;
}

std::string ParentFolder(std::string_view path) {
  auto slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string FileNameOf(std::string_view path) {
  auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNameOf(path);
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot);
}

bool ForceFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

}  // namespace kovren::util
