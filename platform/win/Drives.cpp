#include "platform/win/Drives.h"

#include <array>
#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace kovren::win {

namespace {

constexpr int kLetters = 26;
constexpr int kFirstVolume = 'D' - 'A';
constexpr const char* kDefaultMediaFolders = "/media;/run/media;/mnt";

struct DriveState {
  std::mutex lock;
  // The removable volume holding each letter (mountId 0: free).
  std::array<Drive, kLetters> volumes{};
  // Every volume lettered in this run, in the order they came; a volume
  // mounted again at the same place replaces its older entry.
  std::vector<Drive> history;
};

DriveState& State() {
  static DriveState s;
  return s;
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The kernel writes blank, tab, newline and backslash in paths as "\ooo".
std::string DecodeOctalEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 4 <= s.size()) {
      const std::string_view digits = s.substr(i + 1, 3);
      bool octal = true;
      for (char c : digits) octal = octal && c >= '0' && c <= '7';
      if (octal) {
        out.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

bool IsBelow(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string ReadMountTable() {
  std::ifstream in("/proc/self/mountinfo", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Brings the volume letters up to date with the mounts; state locked.
void Refresh(DriveState& s, const std::vector<MountEntry>& mounts, const std::vector<std::string>& media) {
  // The volumes now mounted, in mount order; of mounts stacked on one
  // mount point only the top one (the last) is seen.
  std::vector<const MountEntry*> found;
  for (const MountEntry& m : mounts) {
    bool removable = false;
    for (const std::string& f : media) removable = removable || IsBelow(m.mountPoint, f);
    if (!removable) continue;
    std::erase_if(found, [&](const MountEntry* e) { return e->mountPoint == m.mountPoint; });
    found.push_back(&m);
  }
  for (Drive& d : s.volumes) {
    if (d.mountId == 0) continue;
    bool still = false;
    for (const MountEntry* m : found) still = still || (m->id == d.mountId && m->mountPoint == d.root);
    if (!still) d = Drive{};
  }
  for (const MountEntry* m : found) {
    bool lettered = false;
    for (const Drive& d : s.volumes) lettered = lettered || (d.mountId == m->id && d.root == m->mountPoint);
    if (lettered) continue;
    for (int i = kFirstVolume; i < kLetters; ++i) {
      if (s.volumes[i].mountId != 0) continue;
      s.volumes[i] = Drive{static_cast<char>('A' + i), m->mountPoint, m->id};
      std::erase_if(s.history, [&](const Drive& d) { return d.root == m->mountPoint; });
      s.history.push_back(s.volumes[i]);
      break;
    }  // more than 23 volumes: the rest go without a letter
  }
}

std::vector<Drive> ListLocked(DriveState& s) {
  std::vector<Drive> list;
  list.push_back(Drive{'C', util::ProgramFolder(), 0});
  for (const Drive& d : s.volumes)
    if (d.mountId != 0) list.push_back(d);
  return list;
}

}  // namespace

char DriveLetterFromMask(uint32_t unitMask) {
  int i = 0;
  for (; i < kLetters; ++i)
    if (unitMask & (1u << i)) break;
  return static_cast<char>('A' + i);
}

uint32_t UnitMaskOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return 1u << (letter - 'A');
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> f = SplitBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    if (f.size() < 5 || dash + 1 >= f.size()) continue;
    MountEntry m;
    const auto r = std::from_chars(f[0].data(), f[0].data() + f[0].size(), m.id);
    if (r.ec != std::errc() || r.ptr != f[0].data() + f[0].size() || m.id <= 0) continue;
    m.mountPoint = DecodeOctalEscapes(f[4]);
    m.fsType = DecodeOctalEscapes(f[dash + 1]);
    if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
    mounts.push_back(std::move(m));
  }
  return mounts;
}

std::vector<std::string> MediaFolders() {
  std::string setting = util::GetPrivateProfileString("Drives", "MediaFolders", kDefaultMediaFolders,
                                                      util::kIniReadBufferLen,
                                                      util::ProgramFolder() + "/Platform.ini");
  std::vector<std::string> folders;
  size_t pos = 0;
  while (pos <= setting.size()) {
    size_t end = setting.find(';', pos);
    if (end == std::string::npos) end = setting.size();
    std::string f = WithoutTrailingSlash(util::Trim(setting.substr(pos, end - pos)));
    if (!f.empty() && f[0] == '/' && f != "/") folders.push_back(std::move(f));
    pos = end + 1;
  }
  return folders;
}

std::vector<Drive> DriveListFromMountInfo(std::string_view mountInfo) {
  const std::vector<MountEntry> mounts = ParseMountInfo(mountInfo);
  const std::vector<std::string> media = MediaFolders();
  DriveState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Refresh(s, mounts, media);
  return ListLocked(s);
}

std::vector<Drive> DriveList() { return DriveListFromMountInfo(ReadMountTable()); }

std::optional<std::string> DriveRoot(char letter) {
  const uint32_t mask = UnitMaskOfLetter(letter);
  if (!mask) return std::nullopt;
  const char upper = DriveLetterFromMask(mask);
  for (const Drive& d : DriveList())
    if (d.letter == upper) return d.root;
  return std::nullopt;
}

char DrivePartOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || !UnitMaskOfLetter(path[0])) return 0;
  return DriveLetterFromMask(UnitMaskOfLetter(path[0]));
}

std::optional<std::string> DrivePath(std::string_view windowsPath) {
  const char letter = DrivePartOf(windowsPath);
  if (!letter) return std::nullopt;
  std::optional<std::string> root = DriveRoot(letter);
  if (!root) return std::nullopt;
  std::string rest = util::ToPosixSeparators(windowsPath.substr(2));
  while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
  if (rest.empty()) return root;
  return *root + "/" + util::NativeFromAnsi(rest);
}

std::optional<Drive> DriveOfPath(std::string_view path) {
  const std::string p = WithoutTrailingSlash(std::string(path));
  std::optional<Drive> best;
  const auto consider = [&](char letter, const std::string& root, int mountId) {
    if (root.empty() || (p != root && !IsBelow(p, root))) return;
    if (best && root.size() < best->root.size()) return;
    best = Drive{letter, root, mountId};
  };
  consider('C', util::ProgramFolder(), 0);
  DriveState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  for (const Drive& d : s.history) consider(d.letter, d.root, d.mountId);
  return best;
}

}  // namespace kovren::win
