// MakeGribForecast DESCRIPTION.txt FORECAST.prognosis.grb [CYCLONES.cyclones.xml]
// Writes a synthetic forecast (and its cyclone file) from a text
// description; the format is in GribForecastWriter.h.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/zeza/tools/GribForecastWriter.h"

int main(int argc, char** argv) {
  using namespace kovren::zeza::weather;
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: MakeGribForecast DESCRIPTION FORECAST.grb [CYCLONES.xml]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "MakeGribForecast: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  ForecastSpec spec;
  std::string error;
  if (!ParseForecastSpec(text.str(), spec, error)) {
    std::fprintf(stderr, "MakeGribForecast: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteGribForecast(spec, argv[2], error)) {
    std::fprintf(stderr, "MakeGribForecast: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (argc == 4 && !WriteCycloneFile(spec, argv[3], error)) {
    std::fprintf(stderr, "MakeGribForecast: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
