/*
 * Turns display descriptions and the kernel's palettes into text files, then reads those files
 * back to compute calibrated palettes. A matrix solve splits the white's luminance among the three
 * channels; the transfer curve scales each share by drive level, and the scaled shares add up to a
 * colour's XYZ. The monitor and colour texts are both printed from these numbers.
 * WriteColourFolder must put them on disk before ColorCalibrator opens them.
 */
#include "chartview/tools/ColourFileWriter.h"

#include <cmath>
#include <cstdio>

#include "chartview/ColorCalibrator.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/S52Colours.h"

namespace kovren::colourfiles {

namespace {

namespace s52 = zeza::s52;

using Vec = std::array<double, 3>;
using Mat = std::array<double, 9>;

// Columns: XYZ of each primary with Y = 1.
Mat PrimaryMatrix(const Display& d) {
  Mat m{};
  for (int c = 0; c < 3; ++c) {
    const double x = d.primaries[2 * c], y = d.primaries[2 * c + 1];
    // X = x / y and Z = (1 - x - y) / y follow from Y = 1, so y must not be 0. The sRGB red (0.64,
    // 0.33) gives the column 1.939, 1, 0.091.
    m[c] = x / y;
    m[3 + c] = 1;
    m[6 + c] = (1 - x - y) / y;
  }
  return m;
}

// Solves m * s = v by Cramer's rule.
Vec Solve(const Mat& m, const Vec& v) {
  auto det = [](const Mat& a) {
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
  };
  // This is 0 when the three primaries lie on one line, so they must span a triangle for the
  // division below to mean anything.
  const double d = det(m);
  Vec s{};
  for (int c = 0; c < 3; ++c) {
    Mat k = m;
    for (int r = 0; r < 3; ++r) k[r * 3 + c] = v[r];
    s[c] = det(k) / d;
  }
  return s;
}

// Each channel's share of the white's luminance.
Vec WhiteShares(const Display& d) {
  // The white has Y = 1 like every matrix column, so the solved factors are luminance shares that
  // add up to 1: about 0.2126, 0.7152 and 0.0722 for the sRGB display.
  const Vec white = {d.whiteX / d.whiteY, 1.0, (1 - d.whiteX - d.whiteY) / d.whiteY};
  return Solve(PrimaryMatrix(d), white);
}

// Maps a drive value of 0 to 1 to relative light of 0 to 1; gamma counts only when srgbCurve is
// off.
double Transfer(const Display& d, double v) {
  if (!d.srgbCurve) return std::pow(v, d.gamma);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The colour tables in the order the Presentation Library gives them, with
// the kernel palette of each.
struct TableName {
  const char* name;
  int palette;
};
constexpr TableName kTables[] = {{"DAY_BRIGHT", s52::DAY_BRIGHT},
                                 {"DAY_BLACKBACK", s52::DAY_BLACKBACK},
                                 {"DAY_WHITEBACK", s52::DAY_WHITEBACK},
                                 {"DUSK", s52::DUSK},
                                 {"NIGHT", s52::NIGHT}};

// Token order of a table: LAND2 follows LANDA, so that a palette read
// stops at BKAJ2 only after every token.
std::vector<int> TokenOrder() {
  std::vector<int> order;
  for (int c = 0; c < s52::kColourCount; ++c) {
    if (c == s52::LAND2) continue;
    order.push_back(c);
    if (c == s52::LANDA) order.push_back(s52::LAND2);
  }
  return order;
}

std::string Format(const char* format, double a, double b, double c) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// The report format the monitor files give: the fields of a palette line.
constexpr const char* kPaletteLineFormat = "%s;%s;%.4f;%.4f;%.4f;%d;%d;%d;%.3f;%s";

}  // namespace

Display SrgbDisplay() {
  Display d;
  d.primaries = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
  return d;
}

Display WideGamutDisplay() {
  Display d;
  d.primaries = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
  d.whiteLuminance = 160;
  d.srgbCurve = false;
  d.gamma = 2.2;
  return d;
}

std::array<double, 3> ChannelLuminance(const Display& display, int level) {
  const Vec shares = WhiteShares(display);
  // Level 255 gives a transfer value of 1, so the three results add up to the full white: about
  // 17.0, 57.2 and 5.8 of 80 cd/m2 on the sRGB display.
  const double v = Transfer(display, std::clamp(level, 0, 255) / 255.0) * display.whiteLuminance;
  return {shares[0] * v, shares[1] * v, shares[2] * v};
}

std::array<double, 3> ColourXYZ(const Display& display, COLORREF colour) {
  // COLORREF keeps red in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
  const int levels[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>((colour >> 16) & 0xFF)};
  Vec lum{};
  for (int c = 0; c < 3; ++c) lum[c] = ChannelLuminance(display, levels[c])[c];
  const Mat m = PrimaryMatrix(display);
  // A column times its channel's luminance is that channel's XYZ in cd/m2. The matrix's middle row
  // is all ones, which leaves a plain sum for Y.
  return {m[0] * lum[0] + m[1] * lum[1] + m[2] * lum[2], lum[0] + lum[1] + lum[2],
          m[6] * lum[0] + m[7] * lum[1] + m[8] * lum[2]};
}

std::string MonitorFileText(const Display& display, int levels, bool uv) {
  // At least two rows keep levels - 1, the divisor of the level spacing below, from being 0.
  levels = std::clamp(levels, 2, 256);
  std::string t = "[general]\r\n";
  // The count is the last row's index from 0, not the number of rows: 17 levels give 16.
  t += "count=" + std::to_string(levels - 1) + "\r\n";
  t += std::string("coord=") + (uv ? "uv" : "xy") + "\r\n";
  t += "luminance=cd\r\n";
  t += "threshold=1.0\r\n";
  t += "error_marker= <<\r\n";
  t += std::string("output_format=") + kPaletteLineFormat + "\r\n";
  t += "[gamma]\r\n";
  static constexpr const char* kKeys[3][2] = {{"xr", "yr"}, {"xg", "yg"}, {"xb", "yb"}};
  for (int c = 0; c < 3; ++c) {
    double a = display.primaries[2 * c], b = display.primaries[2 * c + 1];
    if (uv) {
      // For the wide-gamut green (0.21, 0.71) d is 11.1, which gives u' 0.0757 and v' 0.5757.
      const double d = -2 * a + 12 * b + 3;
      const double u = 4 * a / d, v = 9 * b / d;
      a = u, b = v;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s=%.6f\r\n%s=%.6f\r\n", kKeys[c][0], a, kKeys[c][1], b);
    t += buffer;
  }
  static constexpr const char* kSections[3] = {"red luminance", "green luminance", "blue luminance"};
  for (int c = 0; c < 3; ++c) {
    t += std::string("[") + kSections[c] + "]\r\n";
    for (int i = 0; i < levels; ++i) {
      // The key written is the drive level, not the row index. Integer division rounds down, so 17
      // levels give 0, 15, 31, 47 and on to 239, then 255.
      const int level = i == levels - 1 ? 255 : i * 255 / (levels - 1);
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%d=%.9f\r\n", level, ChannelLuminance(display, level)[c]);
      t += buffer;
    }
  }
  return t;
}

std::string ColourFileText(const Display& display) {
  std::string t = "0001    3LIB\x1F\r\n";
  for (const TableName& table : kTables) {
    // The table name starts at column 19.
    std::string cols = "COLS   " + std::to_string(std::string(table.name).size() + 11);
    // The length covers the ten characters of "CTAB00001 ", the name and the closing 0x1F: DUSK
    // gives 4 + 11 = 15. Tag and length together fill nine columns.
    cols.resize(9, ' ');
    cols += "CTAB00001 ";
    t += cols + table.name + "\x1F\r\n";
    for (int token : TokenOrder()) {
      const Vec xyz = ColourXYZ(display, s52::DefaultColour(table.palette, token));
      const double sum = xyz[0] + xyz[1] + xyz[2];
      // Black has no chromaticity of its own: the white's.
      const double x = sum > 0 ? xyz[0] / sum : display.whiteX;
      const double y = sum > 0 ? xyz[1] / sum : display.whiteY;
      const std::string fields = std::string(s52::ColourName(token)) +
                                 Format("%.6f\x1F%.6f\x1F%.4f\x1F", x, y, xyz[1]) + s52::ColourName(token) + "\x1F";
      // The length counts the 0x1F separators but not the line end. A five-character token with
      // luminance 80.0000 gives 5 + 9 + 9 + 8 + 6 = 37.
      std::string line = "CCIE   " + std::to_string(fields.size());
      line.resize(9, ' ');
      t += line + fields + "\r\n";
    }
    t += "****\r\n";
  }
  return t;
}

util::Result<void> WriteColourFolder(const std::string& colourFolder, const Display& monitor) {
  if (!util::ForceFolders(colourFolder)) return util::MakeError("cannot create " + colourFolder);
  auto path = [&](const std::string& name) { return colourFolder + "/" + name; };
  auto write = [&](const std::string& name, const std::string& text) -> util::Result<void> {
    if (auto r = util::WriteFileAtomic(path(name), text); !r) return util::MakeError(r.message);
    return {};
  };
  // The transfer curve alone picks the file's form. The row count passed to ReadLuminanceTable
  // below must match the one written here, so change both together.
  const bool srgb = monitor.srgbCurve;
  const std::string monitorText = MonitorFileText(monitor, srgb ? 256 : 17, !srgb);
  // The colour tables come from the sRGB display whatever the monitor is: they state the colours
  // to reach, while the .MON files describe the screen that has to show them.
  const std::string colourText = ColourFileText(SrgbDisplay());
  static constexpr const char* kModes[3] = {"DAY", "DUSK", "NIGHT"};
  for (const char* mode : kModes) {
    // The first failure ends the whole run; files written before it stay in the folder.
    if (auto r = write(std::string(mode) + ".MON", monitorText); !r) return r;
    if (auto r = write(std::string("S52-") + mode + ".COL", colourText); !r) return r;
  }
  if (auto r = write("WIDE.MON", MonitorFileText(WideGamutDisplay(), 17, true)); !r) return r;
  if (auto r = write("monitor.cfg", "[Monitor]\r\nBackDay=255\r\nBackDusk=240\r\nBackNight=85\r\n"); !r) return r;

  // The palettes: the colour tables calibrated for the monitor.
  for (const char* mode : kModes) {
    const std::string mon = path(std::string(mode) + ".MON");
    const std::string col = path(std::string("S52-") + mode + ".COL");
    auto chroma = ColorCalibrator::ReadPhosphorChromaticities(mon);
    auto levels = ColorCalibrator::ReadLuminanceTable(srgb ? 256 : 17, mon);
    auto table = ColorCalibrator::read_color_table(col, mode, mon);
    if (!chroma || !levels || !table) return util::MakeError(mon + ": the monitor or colour file does not read");
    auto normal = ColorCalibrator::CreateNormalMatrix(*chroma);
    // An empty normal matrix passes on as an empty inverse, so the one check below covers both
    // steps.
    auto inverted = normal ? ColorCalibrator::InvertMatrix(*normal) : std::nullopt;
    if (!inverted) return util::MakeError(mon + ": the phosphors give no colour space");
    std::string text = "\r\n\r\n\r\nTable: " + std::string(mode) + "\r\n\r\n";
    for (tagCOLOURTABLE& e : *table) {
      // One failing colour stops the run before this mode's palettes are written, so no palette is
      // left with only part of its colours.
      if (!ColorCalibrator::CalibrateTableEntry(e, *normal, *inverted, *levels))
        return util::MakeError(col + ": colour " + e.token + " cannot be calibrated");
      text += ColorCalibrator::FormatReportLine(kPaletteLineFormat, e, std::string()) + "\r\n";
    }
    text += "\r\n\r\n\r\n";
    for (const char* kind : {"S52-", "INT1-"})
      if (auto r = write(std::string(kind) + mode + ".PAL", text); !r) return r;
  }
  return {};
}

}  // namespace kovren::colourfiles
