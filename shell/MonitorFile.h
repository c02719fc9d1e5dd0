// The monitor file: the bridge display's calibration and backlight values
// and the buzzer's volume range, written by the display profile converter
// and by the colour calibration, read once by the start-up initialisation.
// An INI file with the sections [Monitor] and [Sound]; the values go into
// the settings block (shell/SettingsBlock.h) and `screen_size`.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovren {

// Program folder + "\Color\Auto_Monitor.cfg" when that file exists, else
// program folder + "\Color\Monitor.cfg".
std::string MonitorFilePath();

// The display's minimum backlight value ([Monitor] BackMin, or the value
// of its model).
extern int32_t MinimumBacklight;

// The minimum backlight of a display model: the value of the first of the
// nine known model codes (in the table's order) that `type` contains; 0
// when it contains none.
int32_t MinimumBacklightForType(std::string_view type);

// Reads the monitor file at `path` into the settings block (a missing file
// or key gives the defaults): Screentype 0, BackDay 255, BackDusk 240,
// BackNight 85, Brightness 128, Contrast 82, Coltemp 1, ResFact 100,
// RedLevel, GreenLevel, BlueLevel 128, [Sound] MinValue 10000 and MaxValue
// 50000; ScreenSize (default: the current `screen_size`, which then becomes
// it rounded to a whole number), ResFactMap (default: ResFact); AspectX 4
// and AspectY 3 (swapped on a portrait screen, `screenWidth` <
// `screenHeight`); BackMin 0, and with BackMin 0 the value of the display
// model named by Type.
void ReadMonitorFile(const std::string& path, int32_t screenWidth, int32_t screenHeight);

}  // namespace kovren
