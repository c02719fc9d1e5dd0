#include "demo/DemoDisplayProfile.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "chartview/tools/ColourFileWriter.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "profileconv/AutoPalettes.h"
#include "profileconv/DisplayProfile.h"

namespace kovren::demo {

namespace {

using Vec = std::array<double, 3>;

// The drive levels that show CIE x, y and luminance `lum` (cd/m2) on the
// display, each channel bounded to 0..255 (a colour outside the display's
// gamut takes the nearest it can show).
std::array<int, 3> DriveLevels(const colourfiles::Display& display, double x, double y, double lum) {
  const Vec target = {y > 0 ? x / y * lum : 0, lum, y > 0 ? (1 - x - y) / y * lum : 0};
  // The primaries at full drive: the columns of the display's matrix.
  std::array<Vec, 3> full;
  for (int c = 0; c < 3; ++c) full[c] = colourfiles::ColourXYZ(display, static_cast<COLORREF>(0xFFu << (8 * c)));
  auto det = [](const std::array<Vec, 3>& m) {  // m[c] is column c
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) - m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
           m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
  };
  const double d = det(full);
  const std::array<double, 3> whole = {colourfiles::ChannelLuminance(display, 255)[0],
                                       colourfiles::ChannelLuminance(display, 255)[1],
                                       colourfiles::ChannelLuminance(display, 255)[2]};
  std::array<int, 3> levels{};
  for (int c = 0; c < 3; ++c) {
    std::array<Vec, 3> k = full;
    k[c] = target;
    const double share = std::clamp(d != 0 ? det(k) / d : 0.0, 0.0, 1.0);
    // The level whose luminance comes nearest the share of full drive.
    int best = 0;
    double bestError = 1e300;
    for (int level = 0; level <= 255; ++level) {
      const double e = std::abs(colourfiles::ChannelLuminance(display, level)[c] - share * whole[c]);
      if (e < bestError) bestError = e, best = level;
    }
    levels[c] = best;
  }
  return levels;
}

}  // namespace

std::vector<std::string> DemoDisplayProfile() {
  std::vector<std::string> p = {"Kovren demo display calibration      2026-01-15",
                                "HB-23 Kovren demo bridge display",
                                "",
                                "[Graphical Interface]",
                                "Kovren virtual display adapter",
                                "",
                                "[Presentation Library]",
                                "Pslb04_0.dai",
                                "",
                                "[OSD]",
                                "BRT=70",
                                "CNT=50",
                                "COLTEMP=6500K",
                                "R=128",
                                "G=128",
                                "B=128",
                                ""};
  const colourfiles::Display display = colourfiles::SrgbDisplay();
  static constexpr const char* kHeaders[3] = {"[DAY]", "[DUSK]", "[NIGHT]"};
  for (int mode = 0; mode < 3; ++mode) {
    p.push_back(kHeaders[mode]);
    for (const profileconv::PaletteToken& t : profileconv::PaletteTokens()) {
      const auto& c = t.modes[static_cast<size_t>(mode)];
      const auto rgb = DriveLevels(display, std::atof(c.x), std::atof(c.y), std::atof(c.luminance));
      p.push_back(util::Format("%d;%d;%d", rgb[0], rgb[1], rgb[2]));
    }
    p.push_back("");
  }
  for (const char* l : {"[BRT]", "DAY;200", "DUSK;120", "NIGHT;40"}) p.push_back(l);
  return p;
}

util::Result<void> WriteDemoDisplayProfile(const std::string& colourFolder) {
  const std::string path = colourFolder + "/" + profileconv::kProfileName;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return {};
  std::string text;
  for (const std::string& line : DemoDisplayProfile()) text += line + "\r\n";
  if (auto r = util::WriteFileAtomic(path, text); !r) return util::MakeError(path + ": " + r.message);
  return {};
}

}  // namespace kovren::demo
