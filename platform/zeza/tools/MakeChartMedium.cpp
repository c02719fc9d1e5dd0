// MakeChartMedium <store folder> <database name> <edition> <private key.pem> <medium folder>
// Writes a chart medium that the database administration installs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/zeza/tools/ChartMediumWriter.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: MakeChartMedium <store folder> <database name> <edition> "
                 "<private key.pem> <medium folder>\n");
    return 2;
  }
  char* end = nullptr;
  long edition = std::strtol(argv[3], &end, 10);
  if (!*argv[3] || *end || edition < 0 || edition > 0x7FFFFFFF) {
    std::fprintf(stderr, "MakeChartMedium: edition \"%s\" is not a number from 0\n", argv[3]);
    return 2;
  }
  auto r = kovren::zeza::WriteChartMedium(argv[1], argv[2], static_cast<int32_t>(edition), argv[4],
                                          argv[5]);
  if (!r.ok()) {
    std::fprintf(stderr, "MakeChartMedium: %s\n", r.error().c_str());
    return 1;
  }
  return 0;
}
