// fuzz-deps: chartview
// The colour calibration reads monitor, colour and palette files that the
// display profile converter and installers write beside the program, and
// applies the monitor file's report format: any text must read or fail
// cleanly, and a report line must never apply a format that does not fit
// its ten values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chartview/ColorCalibrator.h"
#include "testsupport/TempFolder.h"

using kovren::ColorCalibrator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kovren::testing::TempFolder scratch("colourfuzz");
  if (!scratch.ok()) {
    std::fprintf(stderr, "ColourFilesFuzz: cannot make a scratch folder in the temporary folder\n");
    std::abort();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = scratch.str() + "/in.txt";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ColorCalibrator::ReadPalFile(file, "DAY");
  ColorCalibrator::read_color_table(file, "DAY", file);
  for (size_t rows : {2u, 17u, 256u})
    if (auto t = ColorCalibrator::ReadLuminanceTable(rows, file); t && t->size() != rows) __builtin_trap();
  ColorCalibrator::ReadPhosphorChromaticities(file);
  // The whole input as a report format.
  const std::string format = ColorCalibrator::ReportFormat(text);
  if (format != text && format != ColorCalibrator::kReportFormat) __builtin_trap();
  kovren::tagCOLOURTABLE e;
  e.token = "NODTA";
  e.description = "no data";
  const std::string line = ColorCalibrator::FormatReportLine(format, e, "<<");
  if (line.size() > 64 * 1024 + 16 * size) __builtin_trap();
  return 0;
}
