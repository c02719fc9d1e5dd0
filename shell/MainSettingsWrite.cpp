// SaveSettings: the settings block file and the written keys of
// Pelagrin.ini, one loop over the table of keys (MainSettingsKeys.cpp) in
// the order of the sections and keys. The keys are set in memory and the
// file is replaced once with its whole new content, so a crash during a
// save leaves either the old or the new file.
#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>
#include <utility>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/MainSettingsKeys_p.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"

namespace kovren {

namespace {

SaveSettingsHooks& Hooks() {
  static SaveSettingsHooks hooks;
  return hooks;
}

bool saving = false;
bool reportedUnconfigured = false;
bool blockWriteFailing = false;

}  // namespace

namespace mainsettings {

void WriteKey(util::TMemIniFile& ini, const char* section, const Key& key, int n) {
  const std::string k = KeyName(key, n);
  std::visit(
      [&](auto p) {
        using P = decltype(p);
        if constexpr (std::is_same_v<P, bool*>) {
          ini.WriteBool(section, k, *p);
        } else if constexpr (std::is_same_v<P, double*>) {
          if (key.flags & kDate)
            ini.WriteDateTime(section, k, *p);
          else
            ini.WriteFloat(section, k, *p);
        } else if constexpr (std::is_same_v<P, std::string*>) {
          ini.WriteString(section, k, *p);
        } else if constexpr (std::is_same_v<P, std::span<char>>) {
          ini.WriteString(section, k, std::string(p.data(), strnlen(p.data(), p.size())));
        } else if constexpr (std::is_same_v<P, std::span<bool>>) {
          ini.WriteString(section, k, FlagsText(p));
        } else {
          ini.WriteInteger(section, k, static_cast<int32_t>(*p));
        }
      },
      key.field(Settings, n));
}

void WriteSelectedChartDbs(util::TMemIniFile& ini, const char* section, const std::string&) {
  if (!Hooks().chartDatabaseList) return;
  for (const ChartDatabaseListItem& item : Hooks().chartDatabaseList()) {
    const std::string k = ChartDatabaseKey(item.text);
    // A name that cannot be a key (empty, holding "=" or a line break, or
    // read back as a section or a comment) is left out.
    const std::string trimmed = util::Trim(k);
    if (trimmed.empty() || trimmed[0] == '[' || trimmed[0] == ';' ||
        k.find_first_of("=\r\n") != std::string::npos)
      continue;
    ini.WriteBool(section, k, item.checked);
  }
}

namespace {

// The written keys of a section in their order: by rank, keys of equal rank
// in table order.
std::vector<const Key*> WrittenKeys(const Section& section) {
  std::vector<const Key*> keys;
  for (const Key& key : section.keys)
    if ((key.flags & kWrite) && Applies(key)) keys.push_back(&key);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key* a, const Key* b) { return a->writeRank < b->writeRank; });
  return keys;
}

void WriteSections(util::TMemIniFile& ini) {
  for (const Section& section : MainSettingsTable()) {
    if (section.when && !section.when()) continue;
    for (const Key* key : WrittenKeys(section))
      for (int n = key->first; n <= key->last; ++n) {
        if (key->write)
          key->write(ini, section.name, key->name ? KeyName(*key, n) : std::string());
        else
          WriteKey(ini, section.name, *key, n);
      }
  }
}

}  // namespace
}  // namespace mainsettings

void SetSaveSettingsHooks(SaveSettingsHooks hooks) { Hooks() = std::move(hooks); }

std::string ChartDatabaseKey(const std::string& itemText) {
  std::string k = util::Trim(itemText.substr(0, itemText.find('[')));
  return k.empty() ? itemText : k;
}

bool WriteMainSettingsFile(const std::string& path, std::string* error) {
  util::TMemIniFile ini(path);
  try {
    mainsettings::WriteSections(ini);
    ini.UpdateFile();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

SaveSettingsResult SaveSettings(bool restoreSystemColours) {
  SaveSettingsResult result;
  if (!StartupComplete || saving) return result;
  if (Settings.mmsi == kDefaultMmsi) {
    // The block was never configured: saving it would store a block that
    // every later start takes for a configured one.
    if (!reportedUnconfigured) {
      reportedUnconfigured = true;
      ShowShellMessage(
          "The settings are not saved: the ship's MMSI is not configured (run Setup).",
          "Warning !", kMbIconWarning | kMbTopmost | kMbTaskModal);
    }
    return result;
  }
  saving = true;
  result.ran = true;
  const SaveSettingsHooks& hooks = Hooks();

  if (hooks.takeSnapshot) hooks.takeSnapshot();
  SettingsToBlock(SettingsBlock);
  std::string error;
  result.blockWritten = SaveSettingsBlock(SettingsBlock, SettingsBlockPath(), &error);
  if (!result.blockWritten && !blockWriteFailing)
    ShowShellMessage("The settings block file could not be written: " + error,
                     "Warning !", kMbIconWarning | kMbTopmost | kMbTaskModal);
  blockWriteFailing = !result.blockWritten;

  std::string iniError;
  result.iniWritten = WriteMainSettingsFile(MainSettingsPath(), &iniError);
  if (!result.iniWritten) {
    util::OutputDebugString("<SaveSettings> " + iniError);
    ShowShellMessage("If message is persistent call Support!", ".ini file write Error !",
                     kMbIconWarning | kMbTopmost | kMbTaskModal);
  }
  saving = false;

  if (hooks.saveBearingList) hooks.saveBearingList();
  if (hooks.saveDisplayPresets) hooks.saveDisplayPresets();
  if (restoreSystemColours && hooks.restoreSystemColours) hooks.restoreSystemColours();
  return result;
}

}  // namespace kovren
