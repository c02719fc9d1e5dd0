// The demo station's display profile, Color\OrbendalDisplayProfile.ini: what
// the bridge display's calibration leaves for the display profile converter
// (Huemold). Its colour lines are the red, green and blue drive levels that
// show each S-52 colour token's CIE x, y and luminance (the palette files'
// fixed values) on the demo's display, an sRGB display of 80 cd/m2.
#pragma once

#include <string>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::demo {

// The profile's lines: the header with the calibration date, the type
// designation "HB-23 Kovren demo bridge display", the graphics interface,
// the presentation library Pslb04_0.dai, the on-screen display settings,
// the 63 colour lines of DAY, DUSK and NIGHT and the backlight levels.
std::vector<std::string> DemoDisplayProfile();

// Writes the profile into `colourFolder` (CR LF line ends) unless a
// profile is there already; the error names the file.
util::Result<void> WriteDemoDisplayProfile(const std::string& colourFolder);

}  // namespace kovren::demo
