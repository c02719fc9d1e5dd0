#include "shell/MonitorFile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

namespace kovren {

int32_t MinimumBacklight = 0;

namespace {

// The display models whose backlight must not go below a floor, with that
// floor (the display maker's figures for the models the system is sold with).
constexpr std::array<std::pair<std::string_view, int32_t>, 9> kModelFloors = {{
    {"MDS-19", 20},
    {"MDS-24", 20},
    {"MDS-26", 25},
    {"HB-19", 15},
    {"HB-23", 15},
    {"HB-26", 15},
    {"WB-24", 10},
    {"WB-27", 10},
    {"WB-32", 10},
}};

uint8_t Byte(int32_t v) { return static_cast<uint8_t>(v); }

}  // namespace

std::string MonitorFilePath() {
  const std::string automatic = util::ProgramPath("\\Color\\Auto_Monitor.cfg");
  std::error_code ec;
  if (std::filesystem::is_regular_file(automatic, ec)) return automatic;
  return util::ProgramPath("\\Color\\Monitor.cfg");
}

int32_t MinimumBacklightForType(std::string_view type) {
  for (const auto& [code, floor] : kModelFloors)
    if (type.find(code) != std::string_view::npos) return floor;
  return 0;
}

void ReadMonitorFile(const std::string& path, int32_t screenWidth, int32_t screenHeight) {
  const util::TIniFile ini(path);
  SettingsBlock_typ& b = SettingsBlock;
  b.Screentype = Byte(ini.ReadInteger("Monitor", "Screentype", 0));
  b.BackDay = Byte(ini.ReadInteger("Monitor", "BackDay", 255));
  b.BackDusk = Byte(ini.ReadInteger("Monitor", "BackDusk", 240));
  b.BackNight = Byte(ini.ReadInteger("Monitor", "BackNight", 85));
  b.Brightness = Byte(ini.ReadInteger("Monitor", "Brightness", 128));
  b.Contrast = Byte(ini.ReadInteger("Monitor", "Contrast", 82));
  b.Coltemp = Byte(ini.ReadInteger("Monitor", "Coltemp", 1));
  b.ResFact = Byte(ini.ReadInteger("Monitor", "ResFact", 100));
  b.RedLevel = Byte(ini.ReadInteger("Monitor", "RedLevel", 128));
  b.GreenLevel = Byte(ini.ReadInteger("Monitor", "GreenLevel", 128));
  b.BlueLevel = Byte(ini.ReadInteger("Monitor", "BlueLevel", 128));
  b.soundMinValue = ini.ReadInteger("Sound", "MinValue", 10000);
  b.soundMaxValue = ini.ReadInteger("Sound", "MaxValue", 50000);
  // The display profile converter writes the size with a decimal comma
  // ("23,1"); both separators are read.
  std::string size = ini.ReadString("Monitor", "ScreenSize", "");
  std::replace(size.begin(), size.end(), ',', '.');
  b.ScreenSize = static_cast<float>(util::StrToFloatDef(size, Settings.screen_size));
  Settings.screen_size = static_cast<int16_t>(round(b.ScreenSize, 0));
  b.ResFactMap = Byte(ini.ReadInteger("Monitor", "ResFactMap", b.ResFact));
  const bool landscape = screenWidth >= screenHeight;
  const float aspectX = static_cast<float>(ini.ReadFloat("Monitor", "AspectX", 4.0));
  const float aspectY = static_cast<float>(ini.ReadFloat("Monitor", "AspectY", 3.0));
  b.AspectX = landscape ? aspectX : aspectY;
  b.AspectY = landscape ? aspectY : aspectX;
  MinimumBacklight = ini.ReadInteger("Monitor", "BackMin", 0);
  if (MinimumBacklight == 0) MinimumBacklight = MinimumBacklightForType(ini.ReadString("Monitor", "Type", ""));
}

}  // namespace kovren
