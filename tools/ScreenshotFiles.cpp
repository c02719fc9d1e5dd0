#include "tools/ScreenshotFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"

namespace kovren {

namespace {

constexpr size_t kScreenshotNameLength = 16;

// A number the way the name check reads one: digits with an optional sign,
// nothing else.
bool ScreenshotNumber(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || text.find_first_of(" \t") != std::string::npos) return false;
  if (value) *value = static_cast<int>(v);
  return true;
}

bool ScreenshotJpegName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg";
}

}  // namespace

std::vector<std::string> ScreenshotNames(const std::vector<std::string>& listing) {
  std::vector<std::string> names;
  for (const std::string& n : listing) {
    if (n.size() != kScreenshotNameLength || !ScreenshotJpegName(n)) continue;
    if (!ScreenshotNumber(n.substr(0, 6), nullptr) || !ScreenshotNumber(n.substr(6, 6), nullptr)) continue;
    names.push_back(n);
  }
  if (names.size() > kScreenshotsListed) names.erase(names.begin(), names.end() - kScreenshotsListed);
  return names;
}

std::optional<std::string> ScreenshotItemText(const std::string& name) {
  if (name.size() < 12) return std::nullopt;
  int part[6] = {};
  for (int i = 0; i < 6; ++i)
    if (!ScreenshotNumber(name.substr(static_cast<size_t>(i) * 2, 2), &part[i])) return std::nullopt;
  util::TDateTime date = 0, time = 0;
  if (!util::TryEncodeDate(2000 + part[0], part[1], part[2], date) ||
      !util::TryEncodeTime(part[3], part[4], part[5], 0, time))
    return std::nullopt;
  return util::FormatDateTime("dd.mmm yy\thh:nn:ss", date + time);
}

std::vector<std::string> ListJpegFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = util::AnsiFromNative(it->path().filename().string());
    if (ScreenshotJpegName(n) && !it->is_directory(ec)) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScreenshotExport ExportScreenshots(const std::string& folder, const std::vector<std::string>& names,
                                   const std::string& target) {
  ScreenshotExport result;
  const std::string targetFolder = util::ParentFolder(target);
  for (const std::string& n : names) {
    const std::string from = folder + "/" + util::NativeFromAnsi(n);
    const std::string to =
        names.size() < 2 ? target : (targetFolder.empty() ? "" : targetFolder + "/") + util::NativeFromAnsi(n);
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      result.failed = true;
      result.error = ec.value();
      return result;
    }
    ++result.copied;
  }
  return result;
}

}  // namespace kovren
