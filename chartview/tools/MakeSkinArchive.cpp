// MakeSkinArchive: writes a skin archive (osv2.dat).
//   MakeSkinArchive <archive> --defaults        the program's default skins
//   MakeSkinArchive <archive> <file>...         the files, named by their file names
#include <cstdio>
#include <string>

#include "chartview/tools/SkinArchiveWriter.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"

int main(int argc, char** argv) {
  using namespace kovren;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <archive> --defaults | <file>...\n", argv[0]);
    return 2;
  }
  std::vector<skinarchive::Entry> entries;
  if (std::string(argv[2]) == "--defaults") {
    entries = skinarchive::DefaultSkins();
  } else {
    for (int i = 2; i < argc; ++i) {
      skinarchive::Entry e;
      e.name = util::FileNameOf(argv[i]);
      if (auto r = util::ReadFileBytes(argv[i], e.data); !r) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 1;
      }
      entries.push_back(std::move(e));
    }
  }
  if (auto r = skinarchive::WriteSkinArchive(argv[1], entries); !r) {
    std::fprintf(stderr, "%s\n", r.error().c_str());
    return 1;
  }
  for (const auto& e : entries) std::printf("%s: %zu bytes\n", e.name.c_str(), e.data.size());
  return 0;
}
