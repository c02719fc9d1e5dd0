// User settings files: the operator control settings of the main window and
// its dialogs saved into an INI file of the user settings folder (".kovcfg")
// and loaded back, with the display configuration table and viewing-group
// states of the current preset.
//
// The 68 settings are one table (UserSettingRows): section, key, the value's
// form and width, the setting it carries and what a load does with the
// main window's control afterwards. Controls are found by name among the
// main window's components and run their own events with no sender; a key
// whose control is missing still sets its setting.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kovren {

namespace util {
class TIniFile;
}
namespace vcl {
class TComponent;
}

// How a setting is kept in memory.
enum class UserStore : uint8_t { Bool, U8, I8, I16, I32, Real };
// How it is written: an integer, an on/off value ("1"/"0"), a real.
enum class UserForm : uint8_t { Int, OnOff, Real };

// What a load does after storing the value.
enum class UserOnLoad : uint8_t {
  None,
  Check,          // the check box takes the state (its event runs on a change)
  CheckEvent,     // ... and its click event runs
  Combo,          // the list takes the index, no event
  ComboEvent,     // ... and its change event runs
  ComboLater,     // the list takes the index; its event runs after ais_range's
  ComboThenLater, // the list takes the index, its event runs, then the ComboLater list's event
  Track,          // the track bar takes the position (its event runs on a change)
  Magnification,  // the up-down takes the position, the edit shows "x%.1f"
  Buttons,        // both tool buttons go down or up
  NonZeroCheck,   // the check box is checked when the value is not 0
  CpaPosition,    // cmbCpaPos: 2 all, 1 dangers, 0 manual; no event
  Event,          // only the control's click event runs
  KeySelection,   // cbF1F2 takes the value when the radio button `control2` is checked
  DisplayMode,    // DispMode and DispMode2 take the index, DispMode's event runs
  HighlightStep,  // the highlight step
};

struct UserSettingRow {
  const char* section;
  const char* key;
  UserForm form;
  UserStore store;
  void* (*setting)();  // where the value is kept
  UserOnLoad onLoad = UserOnLoad::None;
  const char* control = nullptr;
  const char* control2 = nullptr;
};

// The rows in the order the save writes and the load reads them.
std::span<const UserSettingRow> UserSettingRows();

// The value of a row's setting as a 64-bit integer (reals: not used) and
// its store cut to the setting's width.
int64_t ReadUserSetting(const UserSettingRow& row);
void StoreUserSetting(const UserSettingRow& row, int64_t value);

// What the load needs around the table.
struct UserSettingsLoadContext {
  // A control of the main window by name (null: none).
  std::function<vcl::TComponent*(const std::string& name)> control;
  // Runs before the row with that key is read / right after it was applied
  // (hiding dialogs at the section boundaries, the highlight step).
  std::function<void(const std::string& key)> before, after;
};

// Writes the 68 keys into the file; throws what the INI file throws.
void WriteUserSettings(util::TIniFile& file);
// Reads the 68 keys (each with its setting's current value as default),
// stores them and updates the controls. `pres_mode` is not stored: its
// value goes to *presMode.
void ReadUserSettings(const util::TIniFile& file, const UserSettingsLoadContext& context, int* presMode);

// The user settings file name for a chosen name: ".kovcfg" appended unless
// the name already ends in it (without regard to case).
std::string UserSettingsFileName(const std::string& chosen);

}  // namespace kovren
