#include "platform/zeza/WeatherTopic.h"

#include <cstdio>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/win/Registry.h"

namespace kovren::zeza::weather {

namespace {

constexpr const char* kSections[] = {"DAY", "DUSK", "NIGHT"};

struct Entry {
  const char* key;
  COLORREF WeatherColours::*member;
};
constexpr Entry kEntries[] = {
    {"Isobar", &WeatherColours::isobar},   {"Barb", &WeatherColours::barb},
    {"Hatch", &WeatherColours::hatch},     {"Cyclone", &WeatherColours::cyclone},
    {"Track", &WeatherColours::track},     {"HighLow", &WeatherColours::highLow},
};

std::string RgbText(COLORREF c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

bool ParseRgb(const std::string& text, COLORREF& out) {
  int r = -1, g = -1, b = -1;
  char end = 0;
  if (std::sscanf(text.c_str(), " RGB ( %d , %d , %d %c", &r, &g, &b, &end) != 4 || end != ')') return false;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
  out = RGB(r, g, b);
  return true;
}

}  // namespace

util::Result<void> RegisterWeatherTopic(const std::string& palFolder) {
  const std::string file = (std::filesystem::path(palFolder) / "Weather.pal").string();
  try {
    util::TIniFile ini(file);
    for (int p = 0; p < 3; ++p)
      for (const Entry& e : kEntries)
        ini.WriteString(kSections[p], e.key, RgbText(ColoursOf(static_cast<WeatherPalette>(p)).*e.member));
  } catch (const std::exception&) {
    return util::MakeError("cannot write " + file);
  }
  if (win::RegWriteString(win::HKEY_LOCAL_MACHINE, kWeatherTopicKey, "Name", "Weather") != 0 ||
      win::RegWriteString(win::HKEY_LOCAL_MACHINE, kWeatherTopicKey, "Path", palFolder) != 0)
    return util::MakeError(std::string("cannot write the registry key HKLM\\") + kWeatherTopicKey);
  return {};
}

WeatherTopicColours LoadWeatherTopic() {
  WeatherTopicColours out{ColoursOf(WeatherPalette::Day), ColoursOf(WeatherPalette::Dusk),
                          ColoursOf(WeatherPalette::Night)};
  const std::optional<std::string> folder = win::RegReadString(win::HKEY_LOCAL_MACHINE, kWeatherTopicKey, "Path");
  if (!folder) return out;
  const std::string file = (std::filesystem::path(*folder) / "Weather.pal").string();
  util::TIniFile ini(file);
  for (int p = 0; p < 3; ++p)
    for (const Entry& e : kEntries) {
      const std::string text = ini.ReadString(kSections[p], e.key, "");
      COLORREF c = 0;
      if (ParseRgb(text, c)) {
        out[static_cast<size_t>(p)].*e.member = c;
      } else {
        util::OutputDebugString("<Weather::LoadWeatherTopic> " + file + " [" + kSections[p] + "] " + e.key +
                                ": \"" + text + "\" is not RGB(r,g,b), the built-in colour is kept");
      }
    }
  return out;
}

}  // namespace kovren::zeza::weather
