#include "weather/SWRoutingSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <variant>

#include "platform/util/DateTime.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace kovren {

namespace {

struct SwrsKey {
  const char* section;
  const char* key;
  std::variant<bool SWRoutingSettings::*, int SWRoutingSettings::*, double SWRoutingSettings::*> field;
  bool writtenAsInteger = false;  // a real written truncated
};

// In the order the keys are read and written.
const SwrsKey kSwrsKeys[] = {
    {"Settings", "Enabled", &SWRoutingSettings::enabled},
    {"LoadingConditions", "MeanDraught", &SWRoutingSettings::meanDraught},
    {"LoadingConditions", "Trim", &SWRoutingSettings::trim},
    {"LoadingConditions", "Displacement", &SWRoutingSettings::displacement},
    {"LoadingConditions", "LCG", &SWRoutingSettings::lcg},
    {"LoadingConditions", "TPI", &SWRoutingSettings::tpi},
    {"LoadingConditions", "UseContainers", &SWRoutingSettings::useContainers},
    {"LoadingConditions", "NumContainers", &SWRoutingSettings::numContainers, true},
    {"OptSettings", "OptimizeFor", &SWRoutingSettings::optimizeFor},
    {"OptSettings", "UseMaxWaves", &SWRoutingSettings::useMaxWaves},
    {"OptSettings", "MaxWaves", &SWRoutingSettings::maxWaves},
    {"OptSettings", "SpeedMin", &SWRoutingSettings::speedMin},
    {"OptSettings", "SpeedMax", &SWRoutingSettings::speedMax},
    {"OptSettings", "Accuracy", &SWRoutingSettings::accuracy},
    {"OptSettings", "GeoSpread", &SWRoutingSettings::geoSpread},
    {"Costs", "FuelCosts", &SWRoutingSettings::fuelCosts},
    {"Costs", "DayCosts", &SWRoutingSettings::dayCosts},
    {"Costs", "EarlyCosts", &SWRoutingSettings::earlyCosts},
    {"Costs", "LateCosts", &SWRoutingSettings::lateCosts},
    {"Settings", "RelativeDirectionMode", &SWRoutingSettings::relativeDirectionMode},
    {"Limits", "WindLimitKn", &SWRoutingSettings::windLimitKn},
    {"Limits", "WaveLimitM", &SWRoutingSettings::waveLimitM},
};

bool SwrsExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SwrsIsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SwrsWithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool ParseRoutingReal(std::string_view text, double& value) {
  std::string t(text);
  std::replace(t.begin(), t.end(), ',', '.');
  value = 0;
  if (util::TryStrToFloat(t, value) && std::isfinite(value)) return true;
  value = 0;
  return false;
}

std::string FormatRoutingReal(double value) {
  std::string t = util::FloatToStr(value);
  const char sep = util::GetFormatSettings()->DecimalSeparator;
  std::replace(t.begin(), t.end(), '.', sep);
  return t;
}

bool LoadSWRoutingSettings(const std::string& path, SWRoutingSettings& s) {
  s = SWRoutingSettings{};
  if (!SwrsExists(path)) return false;
  const util::TIniFile ini(path);
  s.vorodoDir = ini.ReadString("Settings", "VorodoDir", "");
  const SWRoutingSettings defaults;
  for (const SwrsKey& k : kSwrsKeys) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            s.*member = ini.ReadBool(k.section, k.key, defaults.*member);
          } else if constexpr (std::is_same_v<T, int>) {
            s.*member = ini.ReadInteger(k.section, k.key, defaults.*member);
          } else {
            double v = 0;
            const std::string text = ini.ReadString(k.section, k.key, "");
            s.*member = ParseRoutingReal(text, v) ? v : defaults.*member;
          }
        },
        k.field);
  }
  return true;
}

bool SaveSWRoutingSettings(const std::string& path, const SWRoutingSettings& s) {
  if (!SwrsExists(path)) return false;
  try {
    util::TIniFile ini(path);
    for (const SwrsKey& k : kSwrsKeys) {
      std::visit(
          [&](auto member) {
            using T = std::remove_reference_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, bool>) {
              ini.WriteBool(k.section, k.key, s.*member);
            } else if constexpr (std::is_same_v<T, int>) {
              ini.WriteInteger(k.section, k.key, s.*member);
            } else if (k.writtenAsInteger) {
              const double v = s.*member;
              ini.WriteInteger(k.section, k.key,
                               std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(std::trunc(v)) : 0);
            } else {
              ini.WriteFloat(k.section, k.key, s.*member);
            }
          },
          k.field);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

ExchangeFolderChoice ChooseExchangeFolder(const std::string& vorodoDir, const std::string& installedFolder) {
  util::ForceFolders(util::ProgramPath("Routing"));
  ExchangeFolderChoice c;
  const std::string configured = util::Trim(vorodoDir);
  if (!configured.empty()) {
    c.folder = SwrsWithSlash(util::ProgramPath(configured));
    c.local = util::AnsiUpperCase(configured).find("ROUTING VORODO DIRECTORY") != std::string::npos;
    return c;
  }
  if (!installedFolder.empty()) {
    const std::string installed = util::ProgramPath(installedFolder);
    if (SwrsIsFolder(installed)) {
      c.folder = SwrsWithSlash(installed);
      return c;
    }
  }
  c.local = true;
  c.folder = SwrsWithSlash(util::ProgramPath("Routing Vorodo Directory"));
  util::ForceFolders(c.folder);
  return c;
}

}  // namespace kovren
