// The source files a SENC chart database keeps (see SencCellSources_p.h).
#include "platform/navtor/SencCellSources_p.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/util/Paths.h"
#include "platform/zeza/S63.h"

namespace sdk::gdb::senc {

namespace fs = std::filesystem;

// Works by name alone: the last four characters of the base are cut off and replaced, so
// "US4MD81M.000" leads to "US4MD81M.001" and on up to ".999". The search stops at the first number
// without a file.
std::vector<std::string> CellChain(const std::string& basePath) {
  std::vector<std::string> paths{basePath};
  for (int u = 1; u < 1000 && basePath.size() > 4; ++u) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", u);
    auto p = kovren::util::FindPathNoCase(basePath.substr(0, basePath.size() - 4) + ext);
    if (!p) break;
    paths.push_back(*p);
  }
  return paths;
}

// The extension includes its dot, so ".003" has four characters and the digits are read from index
// 1.
int CellFileNumber(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  if (ext.size() != 4) return -1;
  int n = 0;
  for (size_t i = 1; i < 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(ext[i]))) return -1;
    n = n * 10 + (ext[i] - '0');
  }
  return n;
}

bool RecordCellFiles(const std::string& cellsFolder, const std::string& cell, const std::vector<std::string>& files,
                     std::string* error) {
  // A failure to create the folder stays in ec, skips the copy below and is reported with the
  // first file's name.
  const fs::path to = fs::path(cellsFolder) / cell;
  std::error_code ec;
  fs::create_directories(to, ec);
  for (const std::string& f : files) {
    std::vector<std::string> copies{f};
    const std::string name = fs::path(f).filename().string();
    if (auto sig = kovren::util::FindPathNoCase(fs::path(f).parent_path().string() + "/" +
                                                kovren::zeza::s63::SignatureFileName(name)))
      copies.push_back(*sig);
    for (const std::string& c : copies) {
      if (!ec) fs::copy_file(c, to / fs::path(c).filename(), fs::copy_options::overwrite_existing, ec);
      if (ec) {
        if (error) *error = c + ": cannot be kept with the database (" + ec.message() + ")";
        return false;
      }
    }
  }
  return true;
}

std::vector<std::string> KeptCellChain(const std::string& cellsFolder, const std::string& cell) {
  // An empty folder name means nothing is kept; without this test the path below would start at
  // the file system root.
  if (cellsFolder.empty()) return {};
  auto base = kovren::util::FindPathNoCase(cellsFolder + "/" + cell + "/" + cell + ".000");
  if (!base) return {};
  return CellChain(*base);
}

}  // namespace sdk::gdb::senc
