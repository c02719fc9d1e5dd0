// fuzz-deps: platform_zip
// Archives arrive from outside (route packages, backups, station transfers):
// listing and unpacking any bytes must fail cleanly, and nothing may be
// written anywhere but directly in the target folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/zip/ZipArchive.h"
#include "testsupport/TempFolder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scratch folder per process in the temporary folder ($TMPDIR when
  // set), removed at exit.
  static const kovren::testing::TempFolder scratch("zipfuzz");
  if (!scratch.ok()) {
    std::fprintf(stderr, "ZipArchiveFuzz: cannot make a scratch folder in the temporary folder\n");
    std::abort();
  }
  const std::string dir = scratch.str();
  const std::string archive = dir + "/in.zip";
  const std::string out = dir + "/out";
  if (FILE* f = std::fopen(archive.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::vector<kovren::zip::ZipMember> members;
  kovren::zip::ListZip(archive, members);
  kovren::zip::UnzipLimits limits;
  limits.maxMemberBytes = limits.maxTotalBytes = 1 << 20;
  std::vector<std::string> written;
  kovren::zip::UnzipFiles(archive, "*", out, &written, limits);
  for (const auto& p : written)
    if (fs::path(p).parent_path() != fs::path(out)) __builtin_trap();
  // Only the archive and the target folder may exist.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path() != fs::path(archive) && e.path() != fs::path(out)) __builtin_trap();
  std::error_code ec;
  fs::remove_all(out, ec);
  return 0;
}
