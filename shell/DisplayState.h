// The bridge display (monitor) as the main program knows it: the display
// state the main window keeps (palette, dimmer and backlight levels, video
// input selection, standby mode), and what the display reported about
// itself over its control port. The values of the monitor file's [Monitor]
// section are kept in the settings block (shell/SettingsBlock.h).
//
// Threads: main thread. The display output thread reads the sound settings
// through the copy the display control output publishes
// (sensors/DisplayControl.h), never these globals.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

// 0 day, 1 dusk, 2 night.
extern int32_t PaletteIndex;
// The keyboard panel's dimmer level, sent as the backlight when
// Screentype is 1.
extern int32_t PanelDimmerLevel;
// Backlight level 0..127 (clamped when sent).
extern int32_t BacklightLevel;
// The selected alternative video input number 0..8 (this station's own
// input is the setting `ecdis_video_source`).
extern int32_t AlternativeVideoInput;
// Standby (harbour) mode: no audible alarms.
extern bool StandbyMode;
// The monitor's video input may be switched: this computer has a network
// address other than 127.0.0.1 (kept by the main window's 10 s tick).
extern bool MonitorInputSwitching;

// What the display reported: its type text (empty until it answers a type
// query; taken once per run), its brightness, and whether it identified
// itself as the model that knows the SWI command.
extern std::string DisplayTypeText;
extern uint8_t DisplayBrightness;
extern uint8_t DisplayModelFlag;

}  // namespace kovren
