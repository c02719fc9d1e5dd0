// MakePortrayal <folder>
// Writes the SDK's portrayal files into <folder> (see PortrayalWriter.h).
#include <cstdio>

#include "platform/navtor/tools/PortrayalWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  auto r = sdk::tools::WritePortrayalFiles(argv[1]);
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error().c_str());
    return 1;
  }
  return 0;
}
