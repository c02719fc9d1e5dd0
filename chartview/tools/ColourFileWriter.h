// The colour files of the colour calibration, made from the chart kernel's
// S-52 colours: the colour tables (.COL, Presentation Library ASCII layout)
// hold each kernel colour as the CIE x, y and luminance it has on a
// standard sRGB display; the monitor descriptions (.MON) describe that
// display or another one; the palettes (.PAL) are the calibration of the
// colour tables for the monitor description written.
#pragma once

#include <array>
#include <string>

#include "platform/util/Result.h"
#include "platform/util/SharedTypes.h"

namespace kovren::colourfiles {

// A display: its phosphor chromaticities (x, y of red, green, blue), its
// white point, the luminance of its full white (cd/m2) and its transfer
// curve (the sRGB curve, or a pure power `gamma`).
struct Display {
  std::array<double, 6> primaries{};
  double whiteX = 0.3127;
  double whiteY = 0.3290;
  double whiteLuminance = 80;
  bool srgbCurve = true;
  double gamma = 2.2;
};

// The sRGB reference display: ITU-R BT.709 primaries, D65, 80 cd/m2.
Display SrgbDisplay();
// A display with other phosphors (wide gamut: a green of x 0.21, y 0.71),
// D65, 160 cd/m2, gamma 2.2.
Display WideGamutDisplay();

// The luminance of each channel (red, green, blue) at drive level 0..255.
std::array<double, 3> ChannelLuminance(const Display& display, int level);
// CIE XYZ (Y in cd/m2) of an RGB colour on the display.
std::array<double, 3> ColourXYZ(const Display& display, COLORREF colour);

// A monitor description of the display. `levels`: the luminance table's
// rows (2..256, spread evenly over 0..255, always with 0 and 255); `uv`:
// phosphors given as CIE 1976 u', v' instead of x, y.
std::string MonitorFileText(const Display& display, int levels, bool uv);

// The S-52 colour tables DAY_BRIGHT, DAY_BLACKBACK, DAY_WHITEBACK, DUSK and
// NIGHT of the kernel's colours as they show on `display`: one COLS table
// each, one CCIE line per colour token (LAND2 right after LANDA, BKAJ1 and
// BKAJ2 last), 0x1F after every field.
std::string ColourFileText(const Display& display);

// Writes into `colourFolder` (created when missing): DAY.MON, DUSK.MON and
// NIGHT.MON of `monitor` (256 levels for the sRGB display, 17 levels in
// u', v' for the wide one), S52-DAY.COL, S52-DUSK.COL and S52-NIGHT.COL of
// the sRGB display, the palettes S52-<mode>.PAL and INT1-<mode>.PAL (the
// calibration of the tables for `monitor`), WIDE.MON (the wide-gamut
// display, for comparison) and monitor.cfg with the background levels at
// 255. Files are replaced as a whole. The error names the file.
util::Result<void> WriteColourFolder(const std::string& colourFolder, const Display& monitor);

}  // namespace kovren::colourfiles
