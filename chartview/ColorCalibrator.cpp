/*
 * Supplies the chart colours as RGB levels suited to one monitor, either from a ready palette file
 * or by computing them from chromaticities and luminances. GetCalibratedTable drives the work: the
 * monitor file gives the phosphor matrix and the luminance curves, the colour file gives the
 * wanted colours, and CalibrateTableEntry finds the levels for each and the error that remains.
 * The table readers set ReferenceWhiteLuminance, which ColourDifference needs, so a colour table
 * must be read before its entries are calibrated, on the same thread. Failures travel up as empty
 * results or false and end as a log line and a return code. The HSV conversions stand apart from
 * this path.
 */
#include "chartview/ColorCalibrator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <utility>

#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"

namespace kovren {

// One value per thread, so two threads calibrating at once do not disturb each other. It stays 0
// until read_color_table finds a luminance above 0 on this thread.
thread_local double ColorCalibrator::ReferenceWhiteLuminance = 0;

namespace {

void Log(const std::string& line) { util::OutputDebugString(line); }

// The lengths the readers cut values and lines to.
constexpr size_t kNumberLength = 50;
constexpr size_t kCountLength = 100;
constexpr size_t kReportKeyLength = 256;
constexpr size_t kMonitorLineLength = 1023;
constexpr size_t kTableLineLength = 255;
constexpr size_t kTokenLength = 32;
constexpr size_t kNumberFieldLength = 128;
// A luminance table has count + 1 rows, count 1..255.
constexpr int kMaxCount = 255;

// The leading number of a text as the C library's atof/atoi read it (blanks
// skipped, an optional sign, as many characters as form a number; 0 when
// none), independent of the process's locale.
double LeadingDouble(std::string_view text) {
  // Blanks are spaces and tabs here; other white space stops the number and gives 0.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // from_chars takes a minus but no plus, so the sign is consumed here and put back at the end.
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars would take a second sign.
  if (i < text.size() && text[i] == '-') return 0;
  double value = 0;
  // A number beyond the range of double also gives 0. Text after the number is ignored: "0.64abc"
  // reads as 0.64.
  if (std::from_chars(text.data() + i, text.data() + text.size(), value).ec != std::errc()) return 0;
  return negative ? -value : value;
}

int32_t LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps the 64-bit value far from overflow. "-2147483648" also leaves
    // here, as 2147483648 exceeds INT32_MAX, and still gives the exact result INT32_MIN.
    if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// The lines of a text file, each without its line end (LF or CR LF) and
// cut to `limit` characters; nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path, size_t limit) {
  // Binary mode keeps the CR on each platform, so it is removed by hand below.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Removed before the cut, so the CR does not count towards the limit.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > limit) line.resize(limit);
    lines.push_back(std::move(line));
  }
  return lines;
}

bool CalibrationFileExists(const std::string& path) {
  // The error code form does not throw; a path that cannot be examined counts as missing.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The file names of one mode and presentation.
struct ModeFiles {
  std::string tableName;
  std::string profilePalette;  // empty for INT-1
  std::string palette;
  std::string monitor;
  std::string colours;
  std::string report;
};

// Builds the paths for a mode; a mode above 4 gives nullopt, which GetCalibratedTable reports as a
// configuration error.
std::optional<ModeFiles> FilesOf(unsigned mode, bool int1) {
  static constexpr const char* kNames[3] = {"DAY", "DUSK", "NIGHT"};
  // Modes 3 and 4 share the files of modes 1 (DUSK) and 2 (NIGHT).
  if (mode == 3) mode = 1;
  if (mode == 4) mode = 2;
  if (mode > 2) return std::nullopt;
  const std::string name = kNames[mode];
  const std::string kind = int1 ? "INT1-" : "S52-";
  auto path = [](const std::string& file) { return util::ProgramPath("Color\\" + file); };
  ModeFiles f;
  f.tableName = name;
  if (!int1) f.profilePalette = path("Auto_S52-" + name + ".PAL");
  f.palette = path(kind + name + ".PAL");
  f.monitor = path(name + ".MON");
  // The colour file is the S52 one for both presentations, and the monitor file is shared too;
  // palette and report differ by prefix.
  f.colours = path("S52-" + name + ".COL");
  f.report = path(kind + name + ".CAL");
  return f;
}

// A table line begins with `marker` and, from column `column`, with the
// table name (compared over the name's length).
bool IsTableStart(const std::string& line, std::string_view marker, size_t column, std::string_view name) {
  // The length test guards substr, which throws for a start beyond the end of the line.
  if (!line.starts_with(marker) || line.size() < column) return false;
  return std::string_view(line).substr(column).starts_with(name);
}

// The matrices are stored row by row: element (r, c) is at r * 3 + c.
std::array<double, 3> Multiply(const ColorCalibrator::Matrix& m, const std::array<double, 3>& v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// LeadingDouble accepts "inf" and "nan", since from_chars does, and a division by a tiny y can
// overflow; such values must not reach the level search.
bool AllFinite(const std::array<double, 3>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

// A token's number is its position in the list, so CHBLK is 2, and an inserted or moved entry
// would renumber those after it. The comparison is exact; an unknown token gives -1.
int32_t ColorCalibrator::ColourTokenNumber(std::string_view token) {
  static constexpr const char* kTokens[] = {
      "NODTA", "CURSR", "CHBLK", "CHGRD", "CHGRF", "CHRED", "CHGRN", "CHYLW", "CHMGD", "CHMGF", "CHBRN",
      "CHWHT", "SCLBR", "CHCOR", "LITRD", "LITGN", "LITYW", "ISDNG", "DNGHL", "TRFCD", "TRFCF", "LANDA",
      "LANDF", "CSTLN", "SNDG1", "SNDG2", "DEPSC", "DEPCN", "DEPDW", "DEPMD", "DEPMS", "DEPVS", "DEPIT",
      "RADHI", "RADLO", "ARPAT", "NINFO", "RESBL", "ADINF", "RESGR", "SHIPS", "PSTRK", "SYTRK", "PLRTE",
      "APLRT", "UINFD", "UINFF", "UIBCK", "UIAFD", "UINFR", "UINFG", "UINFO", "UINFB", "UINFM", "UIBDR",
      "UIAFF", "OUTLW", "OUTLL", "RES01", "RES02", "RES03"};
  static_assert(std::size(kTokens) == 61, "NODTA..RES03 are numbered 0..60");
  // Tokens beyond the run: two spellings each for 61 and 62, LAND2 last.
  struct Extra {
    const char* token;
    int32_t number;
  };
  static constexpr Extra kExtra[] = {{"RES04", 61}, {"BKAJ1", 61}, {"RES05", 62}, {"BKAJ2", 62}, {"LAND2", 63}};
  for (size_t i = 0; i < std::size(kTokens); ++i)
    if (token == kTokens[i]) return static_cast<int32_t>(i);
  for (const Extra& e : kExtra)
    if (token == e.token) return e.number;
  return -1;
}

// Returns where the next field starts. The separator is tested before the limit, so a field of
// exactly the limit still consumes it: "CHBLK;0.3" with limit 5 returns 6. "CHBLKS;0.3" returns 5,
// and the next call reads "S" as its field. A start at or past the end gives an empty field.
size_t ColorCalibrator::SplitField(std::string_view text, size_t from, std::string* field, size_t limit,
                                   char separator) {
  field->clear();
  size_t i = from;
  while (i < text.size()) {
    if (text[i] == separator) return i + 1;
    if (field->size() == limit) return i;  // reading goes on inside the field
    field->push_back(text[i++]);
  }
  return i;
}

// --- monitor file ------------------------------------------------------------------------

namespace {

// The value of `key` in the first section named `section` of a monitor
// file's lines: the key is everything before the first "=" (case and
// blanks count), the section ends at the next line beginning with "[".
std::optional<std::string> FindConfigValue(const std::vector<std::string>& lines, std::string_view section,
                                           std::string_view key, size_t length) {
  // The header is matched as a prefix, so text after the closing bracket is ignored.
  const std::string header = "[" + std::string(section) + "]";
  bool inSection = false;
  for (const std::string& line : lines) {
    if (inSection) {
      // The search ends with the first matching section; a later section of the same name is not
      // looked at.
      if (line.starts_with("[")) return std::nullopt;
      const size_t eq = line.find('=');
      if (eq == std::string::npos || std::string_view(line).substr(0, eq) != key) continue;
      std::string value = line.substr(eq + 1);
      if (value.size() > length) value.resize(length);
      return value;
    }
    if (line.starts_with(header)) inSection = true;
  }
  return std::nullopt;
}

// The keys of the first section named `section`, each with the value of
// its first line (as FindConfigValue finds them), for many look-ups.
std::unordered_map<std::string, std::string> SectionValues(const std::vector<std::string>& lines,
                                                           std::string_view section) {
  std::unordered_map<std::string, std::string> values;
  const std::string header = "[" + std::string(section) + "]";
  bool inSection = false;
  for (const std::string& line : lines) {
    if (inSection) {
      if (line.starts_with("[")) break;
      const size_t eq = line.find('=');
      // emplace keeps the value already there, so the first of two equal keys wins, as in
      // FindConfigValue. Values are stored uncut; ReadLuminanceTable cuts them on look-up.
      if (eq != std::string::npos) values.emplace(line.substr(0, eq), line.substr(eq + 1));
    } else if (line.starts_with(header)) {
      inSection = true;
    }
  }
  return values;
}

}  // namespace

// Reads the file anew on each call. A key with nothing after "=" gives an empty string, while a
// missing file, section or key gives nullopt.
std::optional<std::string> ColorCalibrator::ReadConfigValue(std::string_view section, std::string_view key,
                                                            size_t length, const std::string& file) {
  auto lines = ReadLines(file, kMonitorLineLength);
  if (!lines) return std::nullopt;
  return FindConfigValue(*lines, section, key, length);
}

bool ColorCalibrator::UvToXy(double u, double v, double* x, double* y) {
  const double d = 6 * u - 16 * v + 12;
  if (d == 0 || !std::isfinite(d)) return false;
  *x = 9 * u / d;
  *y = 4 * v / d;
  return true;
}

std::optional<ColorCalibrator::Chromaticities> ColorCalibrator::ReadPhosphorChromaticities(
    const std::string& file) {
  // The key must be present, but a value other than exactly "uv" leaves the coordinates as x, y.
  auto coord = ReadConfigValue("general", "coord", kNumberLength, file);
  if (!coord) return std::nullopt;
  // A monitor file without this first coordinate is refused here, before the defaults of the loop
  // below could hide its absence.
  if (!ReadConfigValue("gamma", "xr", kNumberLength, file)) return std::nullopt;
  static constexpr const char* kKeys[6] = {"xr", "yr", "xg", "yg", "xb", "yb"};
  Chromaticities c{};
  for (int i = 0; i < 6; ++i) {
    auto value = ReadConfigValue("gamma", kKeys[i], kNumberLength, file);
    // A missing key becomes 0. A y that is 0 in the end is refused later by CreateNormalMatrix,
    // which divides by it.
    c[i] = value ? LeadingDouble(*value) : 0.0;
  }
  // u and v are passed by value, so each pair can be overwritten in place with its x, y.
  if (*coord == "uv")
    for (int i = 0; i < 6; i += 2)
      if (!UvToXy(c[i], c[i + 1], &c[i], &c[i + 1])) return std::nullopt;
  return c;
}

// Collects one row per level found, in ascending order because the loop counts up; both
// interpolations rely on that order.
std::optional<ColorCalibrator::LuminanceTable> ColorCalibrator::ReadLuminanceTable(size_t rows,
                                                                                   const std::string& file) {
  auto lines = ReadLines(file, kMonitorLineLength);
  if (!lines) return std::nullopt;
  auto unit = FindConfigValue(*lines, "general", "luminance", kNumberLength);
  // Luminances given in "fl" are scaled by 3.42; with another unit, or none, they are taken as
  // they stand.
  const double factor = unit && *unit == "fl" ? 3.42 : 1.0;
  static constexpr const char* kSections[3] = {"red luminance", "green luminance", "blue luminance"};
  std::unordered_map<std::string, std::string> channels[3];
  // Each section is indexed once, so the 256 levels need no scan of the file for every look-up.
  for (int c = 0; c < 3; ++c) channels[c] = SectionValues(*lines, kSections[c]);
  auto value = [&](int channel, const std::string& key) -> std::optional<std::string> {
    auto it = channels[channel].find(key);
    if (it == channels[channel].end()) return std::nullopt;
    return it->second.size() > kNumberLength ? it->second.substr(0, kNumberLength) : it->second;
  };
  LuminanceTable table;
  for (int level = 0; level <= 255; ++level) {
    const std::string key = std::to_string(level);
    auto red = value(0, key);
    // The red section decides which levels exist: a level missing there is skipped even if green
    // or blue has it, but one present in red must be in the other two.
    if (!red) continue;
    auto green = value(1, key);
    auto blue = value(2, key);
    if (!green || !blue) return std::nullopt;
    // More levels than the count gives would not fit the table.
    if (table.size() == rows) return std::nullopt;
    LuminanceLevel row;
    row.level = level;
    row.luminance = {LeadingDouble(*red) * factor, LeadingDouble(*green) * factor, LeadingDouble(*blue) * factor};
    // One value that is not finite spoils the interpolation on both sides of its row, so the whole
    // table is refused.
    if (!AllFinite(row.luminance)) return std::nullopt;
    table.push_back(row);
  }
  // The interpolation uses every row of the table: fewer levels than the
  // count gives would leave rows without values.
  if (table.empty() || table.size() != rows) return std::nullopt;
  return table;
}

// --- matrices ----------------------------------------------------------------------------

std::optional<ColorCalibrator::Matrix> ColorCalibrator::CreateNormalMatrix(const Chromaticities& c) {
  Matrix m{};
  for (int col = 0; col < 3; ++col) {
    const double x = c[2 * col];
    const double y = c[2 * col + 1];
    // y is the divisor below; the finite test keeps bad text in the monitor file out of the
    // matrix.
    if (y == 0 || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    m[col] = x / y;
    m[3 + col] = 1.0;
    m[6 + col] = (1 - x - y) / y;
  }
  return m;
}

std::optional<ColorCalibrator::Matrix> ColorCalibrator::InvertMatrix(const Matrix& m) {
  auto at = [&](int r, int c) { return m[r * 3 + c]; };
  // Cofactor of (r, c).
  auto cof = [&](int r, int c) {
    // Taking the next two rows and columns in a circle builds the sign into the cofactor, so no
    // separate plus and minus pattern is needed. Cofactor (0, 1) uses rows 1, 2 and columns 2, 0,
    // which already negates the plain minor.
    const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
    return at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
  };
  const double det = at(0, 0) * cof(0, 0) + at(0, 1) * cof(0, 1) + at(0, 2) * cof(0, 2);
  // The determinant is 0 when the three phosphors lie on one line in the x, y plane, as two equal
  // ones do; no mixture then reaches arbitrary colours.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  Matrix inv{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv[r * 3 + c] = cof(c, r) / det;  // transposed cofactors
  return inv;
}

// --- calibration -------------------------------------------------------------------------

std::optional<int32_t> ColorCalibrator::LuminanceToLevel(double wanted, int channel, const LuminanceTable& table) {
  const double first = table.front().luminance[channel];
  if (wanted > first) {
    for (size_t i = 0; i + 1 < table.size(); ++i) {
      const double low = table[i].luminance[channel];
      const double high = table[i + 1].luminance[channel];
      if (!(low <= wanted && wanted <= high)) continue;
      // A flat segment has no single level for this luminance, and the interpolation would divide
      // by 0.
      if (high == low) return std::nullopt;
      // The 0.5 turns the truncating cast into rounding. With rows (16, 2.0) and (32, 6.0), a
      // wanted 4.9 gives 16 + 2.9 / 4 * 16 + 0.5 = 28.1, so level 28.
      const double level =
          table[i].level + (wanted - low) / (high - low) * (table[i + 1].level - table[i].level) + 0.5;
      return level > 255 ? 255 : static_cast<int32_t>(level);
    }
    // No segment holds the luminance, for instance because it exceeds the last row: full drive.
    return 255;
  }
  // Answers the zero cases before the division by the first row's luminance.
  if (first == 0 || wanted == 0) return 0;
  // At or below the first row the curve is taken as a straight line from 0: with a first row of
  // (16, 2.0), a wanted 1.0 gives 8.5, so level 8.
  const double level = table.front().level * wanted / first + 0.5;
  return level > 255 ? 255 : static_cast<int32_t>(level);
}

// Runs the interpolation the other way, to learn what a rounded level really gives: with rows (16,
// 2.0) and (32, 6.0), level 28 gives 2 + 12 / 16 * 4 = 5.0, where 4.9 may have been wanted.
double ColorCalibrator::LevelToLuminance(int32_t level, int channel, const LuminanceTable& table) {
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    const LuminanceLevel& a = table[i];
    const LuminanceLevel& b = table[i + 1];
    // Levels ascend strictly in the table, so the divisor is not 0; the cast to double below keeps
    // the fraction from becoming an integer division.
    if (a.level <= level && level <= b.level)
      return a.luminance[channel] +
             static_cast<double>(level - a.level) / (b.level - a.level) * (b.luminance[channel] - a.luminance[channel]);
  }
  return 255.0;
}

// Distance between the wanted and the reached colour in the u*, v* plane. The two arguments differ
// in form: the target is x, y, luminance and is converted here, the reached colour is already X,
// Y, Z.
std::optional<double> ColorCalibrator::ColourDifference(const std::array<double, 3>& targetXyY,
                                                        const std::array<double, 3>& reachedXYZ) {
  // A black target counts as met, whatever its x and y are.
  if (targetXyY[2] == 0) return 0.0;
  if (targetXyY[1] == 0) return std::nullopt;
  const double Y1 = targetXyY[2];
  const std::array<double, 3> target = {targetXyY[0] / targetXyY[1] * Y1, Y1,
                                        (1 - targetXyY[0] - targetXyY[1]) / targetXyY[1] * Y1};
  const double Yn = ReferenceWhiteLuminance;
  // Without a reference white no lightness can be formed; this happens when no colour table with a
  // luminance above 0 was read on this thread.
  if (Yn == 0) return std::nullopt;
  double us[2], vs[2];
  const std::array<double, 3>* colours[2] = {&target, &reachedXYZ};
  for (int k = 0; k < 2; ++k) {
    const auto& [X, Y, Z] = *colours[k];
    const double d = X + 15 * Y + 3 * Z;
    // X, Y and Z without any light have no chromaticity, so the difference is taken as 0.
    if (d == 0) return 0.0;
    const double u = 4 * X / d;
    const double v = 9 * Y / d;
    // Luminance relative to the brightest entry of the table. For that entry t is 1 and L is 116 -
    // 16 = 100.
    const double t = Y / Yn;
    // The lightness switches at 0.01 (not at the CIE's 0.008856).
    const double L = t >= 0.01 ? 116 * std::cbrt(t) - 16 : 903.3 * t;
    // The offsets are the white point in u', v', the pair that UvToXy turns into about 0.3127,
    // 0.3291. A colour at that point gives 0 for both, whatever its lightness.
    us[k] = 13 * L * (u - 0.1978);
    vs[k] = 13 * L * (v - 0.4684);
  }
  // Lightness enters as a factor of us and vs but not as a term of its own, so two greys of
  // different lightness at the white point differ by 0.
  const double result = std::sqrt((us[1] - us[0]) * (us[1] - us[0]) + (vs[1] - vs[0]) * (vs[1] - vs[0]));
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

// Calculates the levels of one entry and the error left by rounding and clamping. On false the
// entry may already hold new levels without a new difference, so the caller must drop it, as
// GetCalibratedTable does with the whole table.
bool ColorCalibrator::CalibrateTableEntry(tagCOLOURTABLE& entry, const Matrix& normal, const Matrix& inverted,
                                          const LuminanceTable& table) {
  if (entry.y == 0) return false;
  const double L = entry.luminance;
  const std::array<double, 3> target = {entry.x / entry.y * L, L, (1 - entry.x - entry.y) / entry.y * L};
  if (!AllFinite(target)) return false;
  // The luminance each phosphor must contribute to reach the target colour.
  const std::array<double, 3> wanted = Multiply(inverted, target);
  int32_t levels[3];
  for (int c = 0; c < 3; ++c) {
    auto level = LuminanceToLevel(wanted[c], c, table);
    if (!level) return false;
    levels[c] = *level;
  }
  // Stored together after the loop, so a channel that fails leaves the entry's levels unchanged.
  entry.red = levels[0];
  entry.green = levels[1];
  entry.blue = levels[2];
  // Goes back from the whole-number levels to luminances; the normal matrix then gives the colour
  // they really produce.
  const std::array<double, 3> reached = {LevelToLuminance(levels[0], 0, table),
                                         LevelToLuminance(levels[1], 1, table),
                                         LevelToLuminance(levels[2], 2, table)};
  auto difference = ColourDifference({entry.x, entry.y, L}, Multiply(normal, reached));
  if (!difference) return false;
  entry.difference = *difference;
  return true;
}

// --- colour and palette tables -----------------------------------------------------------

std::optional<ColourTable> ColorCalibrator::read_color_table(const std::string& colourFile,
                                                             std::string_view tableName, const std::string&) {
  // Cleared before the file is opened, so a failed read leaves no reference white from an earlier
  // table.
  ReferenceWhiteLuminance = 0;
  auto lines = ReadLines(colourFile, kTableLineLength);
  if (!lines) {
    Log("<ColorCalibrator read_color_table> failed to open file");
    return std::nullopt;
  }
  size_t i = 0;
  while (i < lines->size() && !IsTableStart((*lines)[i], "COLS", 19, tableName)) ++i;
  if (i == lines->size()) {
    Log("<ColorCalibrator read_color_table> can't find table");
    return std::nullopt;
  }
  ColourTable table;
  bool ended = false;  // an entry without a token ends the table
  for (++i; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    // The proper end of a table. Running out of lines without it is a failure, even if entries
    // were read.
    if (line.starts_with("****")) return table;
    tagCOLOURTABLE e;
    std::string field;
    // Data starts at column 9. A shorter line starts at its end instead, which gives an empty
    // token and so ends the entries.
    size_t at = std::min<size_t>(9, line.size());
    // The fields are divided by the ASCII unit separator. The token is cut to 5 characters, the
    // length of the tokens ColourTokenNumber knows.
    at = SplitField(line, at, &e.token, 5, '\x1F');
    at = SplitField(line, at, &field, kNumberFieldLength, '\x1F');
    e.x = LeadingDouble(field);
    at = SplitField(line, at, &field, kNumberFieldLength, '\x1F');
    e.y = LeadingDouble(field);
    at = SplitField(line, at, &field, kNumberFieldLength, '\x1F');
    e.luminance = LeadingDouble(field);
    SplitField(line, at, &e.description, kTokenLength, '\x1F');
    // The brightest luminance read becomes the reference white. Lines after the last accepted
    // entry count too.
    if (e.luminance > ReferenceWhiteLuminance) ReferenceWhiteLuminance = e.luminance;
    // Reading goes on after this to find the closing "****", without which the table is refused.
    if (e.token.empty()) ended = true;
    if (!ended) table.push_back(std::move(e));
  }
  Log("<ColorCalibrator read_color_table> premature end of file.");
  return std::nullopt;
}

std::optional<ColourTable> ColorCalibrator::ReadPalFile(const std::string& fileName, std::string_view tableName) {
  // Cleared here and not set again: palette entries bring their levels along and need no
  // ColourDifference.
  ReferenceWhiteLuminance = 0;
  auto lines = ReadLines(fileName, kTableLineLength);
  if (!lines) {
    Log("<ColorCalibrator ReadPalFile> failed to open file");
    return std::nullopt;
  }
  size_t i = 0;
  while (i < lines->size() && !IsTableStart((*lines)[i], "Table:", 7, tableName)) ++i;
  // The line after the "Table:" line is skipped.
  if (i + 1 >= lines->size()) {
    Log("<ColorCalibrator ReadPalFile> can't find table");
    return std::nullopt;
  }
  ColourTable table;
  bool ended = false;
  // The step of 2 passes the "Table:" line and the one below it, the same layout WriteCalFile
  // writes.
  for (i += 2; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    tagCOLOURTABLE e;
    // The fields come in fixed order: token, description, x, y, luminance, red, green, blue.
    // Missing ones read as empty and so as 0.
    std::string field;
    size_t at = SplitField(line, 0, &e.token, kTokenLength, ';');
    at = SplitField(line, at, &e.description, kTokenLength, ';');
    double* reals[3] = {&e.x, &e.y, &e.luminance};
    for (double* r : reals) {
      at = SplitField(line, at, &field, kNumberFieldLength, ';');
      *r = LeadingDouble(field);
    }
    int32_t* levels[3] = {&e.red, &e.green, &e.blue};
    for (int32_t* l : levels) {
      at = SplitField(line, at, &field, kNumberFieldLength, ';');
      *l = LeadingInt(field);
    }
    // Both tokens are number 62 and mark the last line of a table. The line's own entry is still
    // added, and reaching the end of the file without such a line is a failure.
    const bool last = line.starts_with("RES05") || line.starts_with("BKAJ2");
    if (e.token.empty()) ended = true;
    if (!ended) table.push_back(std::move(e));
    if (last) return table;
  }
  Log("<ColorCalibrator ReadPalFile> premature end of file.");
  return std::nullopt;
}

// Reduces a table to token number and colour, replacing what the list held. A null argument leaves
// the list as it is.
void ColorCalibrator::TableToCalColors(const ColourTable* table, std::vector<tagCALCOLOR>* list) {
  if (!table || !list) return;
  list->clear();
  for (const tagCOLOURTABLE& e : *table) {
    if (e.token.empty()) break;
    // COLORREF keeps red in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF. The
    // masks keep a level from spilling into its neighbour's byte.
    const COLORREF colour = static_cast<COLORREF>(e.red & 0xFF) | static_cast<COLORREF>(e.green & 0xFF) << 8 |
                            static_cast<COLORREF>(e.blue & 0xFF) << 16;
    // An unknown token stays in the list under number -1, so positions still match the table.
    list->push_back({ColourTokenNumber(e.token), colour});
  }
}

// --- report ------------------------------------------------------------------------------

namespace {

// One conversion of a report format: its text ("%-8.3f") and its kind.
enum class Arg { Text, Real, Integer };

// Splits a format into literal text and conversions; false when a
// conversion is not one of the plain text, real and integer conversions
// (no '*', no %n, no length modifier but 'l' for reals, only the flags the
// conversion defines, width and precision of at most three digits).
bool ParseFormat(std::string_view format, std::vector<std::pair<std::string, std::optional<Arg>>>* parts) {
  std::string literal;
  for (size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      literal += format[i++];
      continue;
    }
    // A doubled percent sign joins the literal text as a single one, because literals are copied
    // out without snprintf.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      literal += '%';
      i += 2;
      continue;
    }
    // Closes the literal text before the conversion, so the parts keep the order of the format;
    // exchange also empties it for the next one.
    if (!literal.empty()) parts->push_back({std::exchange(literal, {}), std::nullopt});
    std::string spec = "%";
    ++i;
    std::string flags;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
      flags += format[i++];
    spec += flags;
    // The loop takes up to four digits so that a fourth can be noticed and refused; 999 is the
    // largest width or precision.
    size_t digits = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 4) spec += format[i++], ++digits;
    if (digits > 3) return false;
    if (i < format.size() && format[i] == '.') {
      spec += format[i++];
      digits = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 4) spec += format[i++], ++digits;
      if (digits > 3) return false;
    }
    // The modifier is accepted but not copied, since %lf and %f print a double alike. With
    // integers it is refused below, as the levels are passed as 32-bit values.
    bool longModifier = false;
    if (i < format.size() && format[i] == 'l') longModifier = true, ++i;
    if (i >= format.size()) return false;
    const char conv = format[i++];
    spec += conv;
    Arg kind;
    if (conv == 's' && !longModifier)
      kind = Arg::Text;
    else if (std::string_view("fFeEgG").find(conv) != std::string_view::npos)
      kind = Arg::Real;
    else if ((conv == 'd' || conv == 'i') && !longModifier)
      kind = Arg::Integer;
    else
      return false;
    // Flags the conversion defines: a text is only left-aligned, an integer
    // has no alternative form.
    if (kind == Arg::Text && flags.find_first_not_of('-') != std::string::npos) return false;
    if (kind == Arg::Integer && flags.find('#') != std::string::npos) return false;
    parts->push_back({spec, kind});
  }
  if (!literal.empty()) parts->push_back({literal, std::nullopt});
  return true;
}

// The order of the report columns: token, description, x, y, luminance, red, green, blue,
// difference, marker. FormatReportLine fills its arrays in the same order, so both must change
// together.
constexpr Arg kReportArgs[10] = {Arg::Text, Arg::Text,    Arg::Real,    Arg::Real, Arg::Real,
                                 Arg::Integer, Arg::Integer, Arg::Integer, Arg::Real, Arg::Text};

}  // namespace

// Accepts the configured format only when it has exactly the ten conversions of kReportArgs in
// their order; otherwise the built-in one is used. An empty text has none and so selects the
// built-in one.
std::string ColorCalibrator::ReportFormat(std::string_view outputFormat) {
  std::vector<std::pair<std::string, std::optional<Arg>>> parts;
  if (!ParseFormat(outputFormat, &parts)) return kReportFormat;
  size_t n = 0;
  for (const auto& [text, kind] : parts) {
    if (!kind) continue;
    if (n >= 10 || *kind != kReportArgs[n]) return kReportFormat;
    ++n;
  }
  return n == 10 ? std::string(outputFormat) : std::string(kReportFormat);
}

std::string ColorCalibrator::FormatReportLine(const std::string& format, const tagCOLOURTABLE& e,
                                              const std::string& marker) {
  std::vector<std::pair<std::string, std::optional<Arg>>> parts;
  if (!ParseFormat(format, &parts)) ParseFormat(kReportFormat, &parts);
  const std::string* texts[3] = {&e.token, &e.description, &marker};
  const double reals[4] = {e.x, e.y, e.luminance, e.difference};
  const int32_t ints[3] = {e.red, e.green, e.blue};
  // A separate counter for each kind: the tenth conversion is the third text and so takes the
  // marker, although seven numbers stand before it.
  int t = 0, r = 0, k = 0;
  std::string out;
  char buffer[1200];
  for (const auto& [spec, kind] : parts) {
    if (!kind) {
      out += spec;
      continue;
    }
    int n = 0;
    switch (*kind) {
      case Arg::Text:
        n = t < 3 ? std::snprintf(buffer, sizeof buffer, spec.c_str(), texts[t++]->c_str()) : 0;
        break;
      case Arg::Real:
        n = r < 4 ? std::snprintf(buffer, sizeof buffer, spec.c_str(), reals[r++]) : 0;
        break;
      case Arg::Integer:
        n = k < 3 ? std::snprintf(buffer, sizeof buffer, spec.c_str(), ints[k++]) : 0;
        break;
    }
    // snprintf returns the length the full text would have had. A precision of 999 can exceed the
    // buffer, so the length is cut to what was stored, without the closing zero.
    if (n > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  }
  return out;
}

int ColorCalibrator::WriteCalFile(const std::string& reportFile, const ColourTable& table,
                                  std::string_view tableName, const std::string& monitorFile) {
  // An existing report is kept and counts as success, so it may describe an earlier calibration
  // until it is deleted.
  if (CalibrationFileExists(reportFile)) return 0;
  const std::string format =
      ReportFormat(ReadConfigValue("general", "output_format", kReportKeyLength, monitorFile).value_or(""));
  const std::string marker = ReadConfigValue("general", "error_marker", kReportKeyLength, monitorFile).value_or("");
  // A missing threshold reads as 0, which marks each entry whose difference is above 0.
  const double threshold =
      LeadingDouble(ReadConfigValue("general", "threshold", kReportKeyLength, monitorFile).value_or(""));
  std::string text = "\r\n\r\n\r\nTable: " + std::string(tableName) + "\r\n\r\n";
  for (const tagCOLOURTABLE& e : table) {
    if (e.token.empty()) break;
    text += FormatReportLine(format, e, e.difference > threshold ? marker : std::string()) + "\r\n";
  }
  text += "\r\n\r\n\r\n";
  // A failed write makes GetCalibratedTable fail as well, although the colours were computed.
  return util::WriteFileAtomic(reportFile, text) ? 0 : -1;
}

// --- the entry point ---------------------------------------------------------------------

int ColorCalibrator::GetCalibratedTable(unsigned mode, std::vector<tagCALCOLOR>* colTable, uint8_t int1) {
  if (!colTable) {
    Log("<ColorCalibrator GetCalibratedTable> Error: colTable pointer was NULL");
    return 1;
  }
  // Emptied before anything can fail, so a return of 1 leaves no colours from an earlier mode.
  colTable->clear();
  const std::string kConfigError = "<ColorCalibrator GetCalibratedTable> Error: cannot read configuration file";
  const auto files = FilesOf(mode, int1 != 0);
  if (!files) {
    Log(kConfigError);
    return 1;
  }
  std::optional<ColourTable> table;
  // The first source that reads wins: the profile palette, then the plain palette, then the
  // computation. A palette that exists but does not read falls through to the next source.
  if (!files->profilePalette.empty() && CalibrationFileExists(files->profilePalette))
    table = ReadPalFile(files->profilePalette, files->tableName);
  if (!table && CalibrationFileExists(files->palette)) table = ReadPalFile(files->palette, files->tableName);
  if (!table) {
    // The computation from the monitor and colour files.
    auto count = ReadConfigValue("general", "count", kCountLength, files->monitor);
    // The bounds also refuse text that is not a number, which reads as 0.
    const int32_t n = count ? LeadingInt(*count) : 0;
    if (!count || n < 1 || n > kMaxCount) {
      Log(kConfigError);
      return 1;
    }
    auto chroma = ReadPhosphorChromaticities(files->monitor);
    if (!chroma) {
      Log("<ColorCalibrator GetCalibratedTable> Error: cannot read phosphor chromticities");
      return 1;
    }
    // The count is the number of steps between levels, so there is one row more than that.
    auto levels = ReadLuminanceTable(static_cast<size_t>(n) + 1, files->monitor);
    if (!levels) {
      Log("<ColorCalibrator GetCalibratedTable> Error: cannot read luminance configuration information");
      return 1;
    }
    // This also sets the reference white that the calibration loop needs.
    table = read_color_table(files->colours, files->tableName, files->monitor);
    if (!table) {
      Log("<ColorCalibrator GetCalibratedTable> Error: cannot read Presentation Library input file");
      return 1;
    }
    auto normal = CreateNormalMatrix(*chroma);
    if (!normal) {
      Log("<ColorCalibrator GetCalibratedTable> Error: cannot create normal matrix");
      return 1;
    }
    auto inverted = InvertMatrix(*normal);
    if (!inverted) {
      Log("<ColorCalibrator GetCalibratedTable> Error: cannot create inverted matrix");
      return 1;
    }
    // One colour that cannot be calibrated fails the whole table, so the caller does not receive a
    // partial palette.
    for (tagCOLOURTABLE& e : *table) {
      if (!CalibrateTableEntry(e, *normal, *inverted, *levels)) {
        Log("<ColorCalibrator GetCalibratedTable> Error: cannot calibrate colour " + e.token);
        return 1;
      }
    }
    if (WriteCalFile(files->report, *table, files->tableName, files->monitor) != 0) return 1;
  }
  TableToCalColors(&*table, colTable);
  return 0;
}

// --- HSV -----------------------------------------------------------------------------------

void ColorCalibrator::RgbToHsv(int16_t r, int16_t g, int16_t b, int16_t* h, int16_t* s, int16_t* v) {
  // Saturation and value run from 0 to 255, hue in whole degrees. Red 200, green 125, blue 50
  // gives v 200, s 150 * 255 / 200 = 191 and h 75 / 150 * 60 = 30.
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  *v = static_cast<int16_t>(max);
  *s = static_cast<int16_t>(max == 0 ? 0 : (max - min) * 255 / max);
  // A grey has no hue, and d would be 0 below; 999 marks this. HsvToRgb tests the saturation
  // first, so it does not use that hue.
  if (*s == 0) {
    *h = 999;
    return;
  }
  const double d = max - min;
  double hue;
  if (max == r)
    hue = (g - b) / d;
  else if (max == g)
    hue = (b - r) / d + 2;
  else
    hue = (r - g) / d + 4;
  hue *= 60;
  // When red is largest and blue exceeds green the hue comes out negative; -30 becomes 330.
  if (hue < 0) hue += 360;
  *h = static_cast<int16_t>(hue);
}

void ColorCalibrator::HsvToRgb(int16_t h, int16_t s, int16_t v, int16_t* r, int16_t* g, int16_t* b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  // A full turn is the same hue as 0; without this it would be sector 6, which the switch does not
  // handle.
  if (h == 360) h = 0;
  const double x = h / 60.0;
  // The hue circle has six sectors of 60 degrees, and f is the position within one. In each sector
  // one channel is at V, one at p, and the third rises (t) or falls (q) with f.
  const int sector = static_cast<int>(x);
  const double f = x - sector;
  const double V = v / 255.0, S = s / 255.0;
  // For h 30, s 191, v 200, f is 0.5, and after scaling and truncation p gives 50 and t gives 125,
  // the blue and green that RgbToHsv started from.
  const double p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - (1 - f) * S);
  double rgb[3];
  switch (sector) {
    case 0: rgb[0] = V, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = V, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = V, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = V; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = V; break;
    case 5: rgb[0] = V, rgb[1] = p, rgb[2] = q; break;
    default: return;  // a hue outside 0..360 leaves the outputs as they were
  }
  *r = static_cast<int16_t>(rgb[0] * 255);
  *g = static_cast<int16_t>(rgb[1] * 255);
  *b = static_cast<int16_t>(rgb[2] * 255);
}

}  // namespace kovren
