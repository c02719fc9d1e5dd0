// MakeOverlayCells <description file> <output folder>
// Writes the overlay cells a description names (see OverlayCellWriter.h).
#include <cstdio>

#include "platform/navtor/tools/OverlayCellWriter.h"
#include "platform/util/FileIo.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <description file> <output folder>\n", argv[0]);
    return 2;
  }
  std::string text;
  if (!kovren::util::ReadFileString(argv[1], text)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  auto r = sdk::tools::WriteOverlayCells(text, argv[2]);
  if (!r) {
    std::fprintf(stderr, "%s: %s\n", argv[1], r.error().c_str());
    return 1;
  }
  for (const std::string& p : r.value()) std::printf("%s\n", p.c_str());
  return 0;
}
