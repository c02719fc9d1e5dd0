// MakeS57Cell: writes a synthetic S-57 cell and its updates from a
// description file (see S57CellWriter.h) into a folder.
//   MakeS57Cell <description> <output folder>
#include <cstdio>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/tools/S57CellWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <description> <output folder>\n", argv[0]);
    return 2;
  }
  std::string text;
  auto read = kovren::util::ReadFileString(argv[1], text);
  if (!read) {
    std::fprintf(stderr, "%s\n", read.message.c_str());
    return 1;
  }
  if (!kovren::util::ForceFolders(argv[2])) {
    std::fprintf(stderr, "cannot create folder '%s'\n", argv[2]);
    return 1;
  }
  auto written = kovren::zeza::tools::WriteS57Cells(text, argv[2]);
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", argv[1], written.error().c_str());
    return 1;
  }
  for (const std::string& path : written.value()) std::printf("%s\n", path.c_str());
  return 0;
}
