/*
 * Converts between days and daily import log files in both directions. ListImportLogs reads the
 * date from fixed positions in each file name and ImportLogPath writes it there, so the name
 * layout must change in both together.
 */
#include "charts/ImportLogs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"

namespace kovren {

namespace fs = std::filesystem;

std::vector<ImportLogDay> ListImportLogs(const std::string& logFolder) {
  std::vector<ImportLogDay> out;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(logFolder, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    // "S63Import 240315.log" has exactly 20 characters, which also keeps the substr calls below in
    // range.
    if (name.size() < 20 || name.rfind("S63Import", 0) != 0 || path.extension() != ".log") continue;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) continue;
    auto yy = util::ParseInt32(name.substr(10, 2));
    auto mm = util::ParseInt32(name.substr(12, 2));
    auto dd = util::ParseInt32(name.substr(14, 2));
    double date = 0;
    // Rejects non-numeric parts and impossible days: "240231" would be 31 February 2024.
    if (!yy || !mm || !dd || !util::TryEncodeDate(2000 + *yy, *mm, *dd, date)) continue;
    out.push_back({date, path.string()});
  }
  return out;
}

std::string ImportLogPath(const std::string& logFolder, double date) {
  int y = 0, m = 0, d = 0;
  util::DecodeDate(date, y, m, d);
  char name[32];
  // 2024 is written as "24"; ListImportLogs adds 2000 when reading it back.
  std::snprintf(name, sizeof name, "S63Import %02d%02d%02d.log", y % 100, m, d);
  return (fs::path(logFolder) / name).string();
}

}  // namespace kovren
