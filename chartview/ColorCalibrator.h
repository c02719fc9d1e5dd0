// ColorCalibrator: turns the S-52 colour tables (CIE x, y and luminance per
// colour token) into the red, green and blue drive levels of the monitor in
// use, for the light modes DAY, DUSK and NIGHT and for the S-52 and the
// paper-chart (INT-1) presentations; reads and converts the palette tables.
//
// Files, all in the folder Color\ of the program folder:
//   <mode>.MON            monitor description (phosphors, luminance per level)
//   S52-<mode>.COL        S-52 colour tables (Presentation Library ASCII layout)
//   [Auto_]S52-<mode>.PAL ready palettes (Auto_: the display profile converter's)
//   INT1-<mode>.PAL       ready INT-1 palettes
//   S52|INT1-<mode>.CAL   calibration report, written once per computed table
// with <mode> one of DAY, DUSK, NIGHT.
//
// Failures are result codes and diagnostic lines beginning with
// "<ColorCalibrator" and the routine's name; nothing is shown to the
// operator. Every call reads its files again.
//
// Threads: any, one call at a time per thread (the reference white is the
// calling thread's).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/SharedTypes.h"

namespace kovren {

// One entry of a colour table. Drive levels are 0..255 in normal use.
struct tagCOLOURTABLE {
  std::string token;        // S-52 colour token ("NODTA"), up to 32 characters
  std::string description;  // up to 32 characters
  double x = 0;             // CIE 1931 chromaticity
  double y = 0;
  double luminance = 0;     // cd/m2
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  double difference = 0;    // colour difference after calibration
};
// A colour table in file order. Readers stop it before an entry with an
// empty token, so no entry of a table has an empty token.
using ColourTable = std::vector<tagCOLOURTABLE>;

// One calibrated colour: the colour token number (0..63, -1 for a token
// outside the token table) and the colour (red in the low byte).
struct tagCALCOLOR {
  int32_t ColourTokenNumber = -1;
  COLORREF colour = 0;
};

class ColorCalibrator {
 public:
  // One row of a monitor's luminance table: a drive level and the
  // luminance (cd/m2) of each channel at that level.
  struct LuminanceLevel {
    int32_t level = 0;
    std::array<double, 3> luminance{};  // red, green, blue
  };
  using LuminanceTable = std::vector<LuminanceLevel>;
  // Row-major 3 x 3, columns red, green, blue.
  using Matrix = std::array<double, 9>;
  // The (x, y) chromaticity of the red, green and blue phosphor.
  using Chromaticities = std::array<double, 6>;

  // The calibrated colours of light mode `mode` (0 DAY, 1 DUSK, 2 NIGHT;
  // 3 counts as DUSK and 4 as NIGHT), INT-1 when `int1` is non-zero. The
  // list is emptied first; on success it holds one entry per colour of the
  // table in file order. Sources in order: the display profile converter's
  // palette (S-52 only), the installed palette, else the computation from
  // the monitor and colour files (reported once into the .CAL file).
  // 0 on success, 1 on failure (the list stays empty).
  static int GetCalibratedTable(unsigned mode, std::vector<tagCALCOLOR>* colTable, uint8_t int1);

  // A palette table (.PAL) named `tableName` (compared over its length);
  // nullopt when the file or table cannot be read (logged).
  static std::optional<ColourTable> ReadPalFile(const std::string& fileName, std::string_view tableName);
  // An S-52 colour table (.COL); sets ReferenceWhiteLuminance to the
  // table's largest luminance. The monitor file is not used.
  static std::optional<ColourTable> read_color_table(const std::string& colourFile, std::string_view tableName,
                                                     const std::string& monitorFile);
  // Empties the list and appends one numbered colour per table entry.
  static void TableToCalColors(const ColourTable* table, std::vector<tagCALCOLOR>* list);

  // The colour token number: NODTA..RES03 are 0..60, RES04 and BKAJ1 61,
  // RES05 and BKAJ2 62, LAND2 63 (exact spelling), -1 otherwise.
  static int32_t ColourTokenNumber(std::string_view token);

  // --- steps of the computation ---------------------------------------------------
  // Section `section`, key `key` of a monitor file: the value cut to
  // `length` characters; nullopt when not found.
  static std::optional<std::string> ReadConfigValue(std::string_view section, std::string_view key,
                                                    size_t length, const std::string& file);
  static std::optional<Chromaticities> ReadPhosphorChromaticities(const std::string& file);
  // CIE 1976 u', v' to CIE 1931 x, y; false when the denominator is 0.
  static bool UvToXy(double u, double v, double* x, double* y);
  // Exactly `rows` levels, ascending; nullopt otherwise.
  static std::optional<LuminanceTable> ReadLuminanceTable(size_t rows, const std::string& file);
  // Nullopt when a phosphor's y is 0 or a value is not finite.
  static std::optional<Matrix> CreateNormalMatrix(const Chromaticities& c);
  // Adjugate over determinant; nullopt for a zero determinant.
  static std::optional<Matrix> InvertMatrix(const Matrix& m);
  // Sets the entry's levels and colour difference; false when the entry
  // cannot be computed (a zero divisor or a value that is not finite).
  static bool CalibrateTableEntry(tagCOLOURTABLE& entry, const Matrix& normal, const Matrix& inverted,
                                  const LuminanceTable& table);
  // The level of channel `channel` (0..2) that gives luminance `wanted`;
  // nullopt when two neighbouring rows around it have equal luminances.
  static std::optional<int32_t> LuminanceToLevel(double wanted, int channel, const LuminanceTable& table);
  static double LevelToLuminance(int32_t level, int channel, const LuminanceTable& table);
  // u*v* distance of a target xyY and a reached XYZ colour (no lightness
  // term), with ReferenceWhiteLuminance as the white; nullopt for a zero
  // divisor.
  static std::optional<double> ColourDifference(const std::array<double, 3>& targetXyY,
                                                const std::array<double, 3>& reachedXYZ);
  // 0 written or already there, -1 cannot be created.
  static int WriteCalFile(const std::string& reportFile, const ColourTable& table, std::string_view tableName,
                          const std::string& monitorFile);
  // The report line format of the monitor file when it holds exactly the
  // ten conversions of a report line (text, text, real, real, real,
  // integer, integer, integer, real, text) in this order, else the fixed
  // format (kReportFormat).
  static std::string ReportFormat(std::string_view outputFormat);
  // One report line in a format that ReportFormat accepted.
  static std::string FormatReportLine(const std::string& format, const tagCOLOURTABLE& entry,
                                      const std::string& marker);
  // Copies into *field until the separator (passed over), the end of the
  // text, or `limit` characters (reading then goes on right behind them);
  // returns where reading goes on.
  static size_t SplitField(std::string_view text, size_t from, std::string* field, size_t limit, char separator);

  // --- colour space for the palette brightening -------------------------------------
  // Hue 0..359 (999 for grey), saturation and value 0..255.
  static void RgbToHsv(int16_t r, int16_t g, int16_t b, int16_t* h, int16_t* s, int16_t* v);
  static void HsvToRgb(int16_t h, int16_t s, int16_t v, int16_t* r, int16_t* g, int16_t* b);

  // The largest luminance of the colour table read last (by this thread:
  // a view's colour look-ups may come from another thread than the main
  // one, and each computation keeps its own white).
  static thread_local double ReferenceWhiteLuminance;

  // The report line format used when the monitor file gives none or one
  // that does not fit; its lines read as palette lines.
  static constexpr const char* kReportFormat = "%s;%s;%.4f;%.4f;%.2f;%d;%d;%d;%.3f;%s";
};

}  // namespace kovren
