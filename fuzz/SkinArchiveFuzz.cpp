// fuzz-deps: chartview
// The skin archive is a file beside the program that anyone may replace:
// any bytes must give a result code, and an entry handed out must be
// exactly as long as its size field says and lie inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chartview/SkinArchive.h"
#include "testsupport/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kovren::testing::TempFolder scratch("skinfuzz");
  if (!scratch.ok()) {
    std::fprintf(stderr, "SkinArchiveFuzz: cannot make a scratch folder in the temporary folder\n");
    std::abort();
  }
  const std::string archive = scratch.str() + "/osv2.dat";
  if (FILE* f = std::fopen(archive.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  for (const char* name : {"skin3B1.bmp", "a", "skin3CM.bmp"}) {
    int32_t entrySize = -1;
    std::vector<uint8_t> entry;
    const int r = kovren::ReadSkinArchiveEntry(archive, name, &entrySize, &entry);
    if (r != 0 && r != 2 && r != 13 && r != 1814) __builtin_trap();
    if (r == 0 && (entrySize < 0 || entry.size() != static_cast<size_t>(entrySize) || entry.size() > size))
      __builtin_trap();
  }
  return 0;
}
