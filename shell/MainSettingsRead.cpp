// Reading Pelagrin.ini: one loop over the table of keys
// (MainSettingsKeys.cpp) in its order, and the limits and derived values of
// the table applied once the file has been read.
#include "shell/MainSettingsFile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "shell/MainSettingsKeys_p.h"
#include "shell/Settings.h"
#include "shell/ShellMessages.h"

namespace kovren {

SettingsContext_typ SettingsContext;

std::string MainSettingsPath() { return util::ProgramPath("Pelagrin.ini"); }

bool TrackControlAvailable() { return Settings.tc_ap_type != 3; }

namespace mainsettings {

std::string KeyName(const Key& key, int n) {
  return std::strchr(key.name, '%') ? util::Format(key.name, n) : std::string(key.name);
}

bool Applies(const Key& key) { return !key.when || key.when(); }

std::string FlagsText(std::span<const bool> flags) {
  std::string v(flags.size(), '0');
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) v[i] = '1';
  return v;
}

namespace {

// The key's default as an integer: another field's value, the fixed
// default or the field's own value.
int32_t IntegerDefault(const Key& key, int n, int32_t current) {
  if (key.defaultFrom)
    return std::visit(
        [](auto p) -> int32_t {
          if constexpr (std::is_pointer_v<decltype(p)> && std::is_integral_v<std::remove_pointer_t<decltype(p)>>)
            return static_cast<int32_t>(*p);
          else
            return 0;
        },
        key.defaultFrom(Settings, n));
  return key.fixedDefault ? static_cast<int32_t>(*key.fixedDefault) : current;
}

}  // namespace

void ReadKey(const util::TIniFile& ini, const char* section, const Key& key, int n) {
  const std::string k = KeyName(key, n);
  const FieldRef field = key.field(Settings, n);
  std::visit(
      [&](auto p) {
        using P = decltype(p);
        if constexpr (std::is_same_v<P, bool*>) {
          *p = (key.flags & kForcedOff) ? false
                                        : ini.ReadBool(section, k, key.fixedDefault ? *key.fixedDefault != 0 : *p);
        } else if constexpr (std::is_same_v<P, double*>) {
          const double def = key.fixedDefault.value_or(*p);
          *p = (key.flags & kDate) ? ini.ReadDateTime(section, k, def) : ini.ReadFloat(section, k, def);
        } else if constexpr (std::is_same_v<P, std::string*>) {
          *p = ini.ReadString(section, k, key.textDefault ? *key.textDefault : *p);
        } else if constexpr (std::is_same_v<P, std::span<char>>) {
          // A text into a fixed field, cut to the field less its terminating zero.
          const std::string v = ini.ReadString(section, k, std::string(p.data(), strnlen(p.data(), p.size())));
          const size_t len = std::min(v.size(), p.size() - 1);
          std::memcpy(p.data(), v.data(), len);
          std::memset(p.data() + len, 0, p.size() - len);
        } else if constexpr (std::is_same_v<P, std::span<bool>>) {
          // One "0"/"1" per flag; characters beyond the text read as 0.
          const std::string v = ini.ReadString(section, k, FlagsText(p));
          for (size_t i = 0; i < p.size(); ++i) p[i] = i < v.size() && v[i] == '1';
        } else {
          // An integer cut to the field's width.
          using T = std::remove_pointer_t<P>;
          *p = static_cast<T>(ini.ReadInteger(section, k, IntegerDefault(key, n, static_cast<int32_t>(*p))));
        }
      },
      field);
}


}  // namespace mainsettings

bool ReadMainSettings(const std::string& path) {
  using namespace mainsettings;
  try {
    const util::TIniFile ini(path);
    for (const Section& section : MainSettingsTable()) {
      if (section.when && !section.when()) continue;
      for (const Key& key : section.keys) {
        if (!(key.flags & kRead) || !Applies(key)) continue;
        for (int n = key.first; n <= key.last; ++n) {
          if (key.read)
            key.read(ini, section.name, key.name ? KeyName(key, n) : std::string());
          else
            ReadKey(ini, section.name, key, n);
          if (key.afterRead) key.afterRead(Settings, n);
        }
      }
    }
    return true;
  } catch (const std::exception&) {
    ShowShellMessage("Check Pelagrin.ini file !", ".ini file read Error !",
                     kMbIconWarning | kMbTopmost | kMbTaskModal);
    return false;
  }
}

void ApplyDerivedSettings() {
  using namespace mainsettings;
  for (const Section& section : MainSettingsTable())
    for (const Key& key : section.keys) {
      if (key.limits)
        std::visit(
            [&](auto p) {
              if constexpr (std::is_pointer_v<decltype(p)> &&
                            std::is_integral_v<std::remove_pointer_t<decltype(p)>>) {
                using T = std::remove_pointer_t<decltype(p)>;
                if (*p < key.limits->first) *p = static_cast<T>(key.limits->first);
                if (*p > key.limits->second) *p = static_cast<T>(key.limits->second);
              }
            },
            key.field(Settings, key.first));
      if (key.derive) key.derive(Settings);
    }
}

void ClampDialogDates() {
  using namespace mainsettings;
  for (const Section& section : MainSettingsTable())
    for (const Key& key : section.keys)
      if (key.flags & kDate) {
        double& date = *std::get<double*>(key.field(Settings, key.first));
        if (!(date >= kEarliestDialogDate && date <= kLatestDialogDate)) date = kEarliestDialogDate;
      }
}

}  // namespace kovren
