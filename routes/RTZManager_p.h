// Helpers shared by the RTZManager sources.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace rtzmanager {

// A name ending in ".rtzp", in any letter case, is a package.
inline bool IsPackageName(const std::string& fileName) {
  return kovren::util::AnsiUpperCase(kovren::util::ExtensionOf(fileName)) == ".RTZP";
}

// The folder itself, not what a link there points to.
inline bool FolderExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The lines of a text ending in CR LF, CR or LF; the last line's ending is
// optional.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace rtzmanager
