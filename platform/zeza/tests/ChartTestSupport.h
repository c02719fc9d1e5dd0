// Helpers of the chart database tests: temporary folders and the sample
// cell of the cell writer.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/util/FileIo.h"

namespace kovren::zeza::test {

// A folder under /tmp, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/zezadb-XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The description of the sample cell XX5DEMO1 (platform/zeza/tools).
inline std::string SampleDescription() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                       text);
  return text;
}

// The NOAA test cells' folder, empty when the test data is not there.
inline std::string NoaaCellFolder() {
  std::filesystem::path dir = std::filesystem::path(KOVREN_TESTDATA_DIR) / "enc" / "US4MD81M";
  return std::filesystem::exists(dir / "US4MD81M.000") ? dir.string() : std::string();
}

}  // namespace kovren::zeza::test
