// MakeColourFiles: writes the colour files of the colour calibration (see
// ColourFileWriter.h) into a colour folder.
//   MakeColourFiles <colour folder> [--wide]
// --wide describes the wide-gamut display in DAY.MON, DUSK.MON and
// NIGHT.MON (and calibrates the palettes for it) instead of the sRGB one.
#include <cstdio>
#include <string>

#include "chartview/tools/ColourFileWriter.h"

int main(int argc, char** argv) {
  using namespace kovren::colourfiles;
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--wide")) {
    std::fprintf(stderr, "usage: %s <colour folder> [--wide]\n", argv[0]);
    return 2;
  }
  const Display monitor = argc == 3 ? WideGamutDisplay() : SrgbDisplay();
  if (auto r = WriteColourFolder(argv[1], monitor); !r) {
    std::fprintf(stderr, "%s\n", r.error().c_str());
    return 1;
  }
  std::printf("colour files written to %s\n", argv[1]);
  return 0;
}
