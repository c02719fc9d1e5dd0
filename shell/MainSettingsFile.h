// The main settings file Pelagrin.ini as the main program reads and writes
// it, over the settings block (shell/SettingsBlock.h): the block is loaded
// first and the file overrides it, so a key missing from the file keeps the
// block's value. Values go to `Settings` (shell/Settings.h), to the NAVTEX
// selection masks (shell/NavtexStore.h) and, for a few keys, to the
// settings block itself.
//
// Start-up order (the caller's):
//   LoadSettingsBlock(SettingsBlock, SettingsBlockPath(), exists(MainSettingsPath()))
//   BlockToSettings(SettingsBlock)
//   if (ReadMainSettings(MainSettingsPath())) {
//     LoadNetworkSettings(...)          (shell/NetworkSettings.h)
//     ... toolbar and route transfer controls ...
//     ApplyDerivedSettings()
//     ... monitor file ...
//   }
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovren {

// The program's version text, written to [Info] "Brisca".
inline constexpr const char* kProgramVersionText = "Ver. 4.8.3.2";

// What exists around the settings: some keys are read and written only when
// the window or object that holds them exists. Set by the program entry
// once the forms are created.
struct SettingsContext_typ {
  bool mainWindowExists = false;         // [Options] video sources, routes shown, tracks hours,
                                         // [Setup] furuno_net_own_ip
  bool reportFormExists = false;         // [Reports]
  bool routePlanningLinkExists = false;  // [Options] ruvovaruro_route_folder
  // The route planning link takes the route folder read; when the key is
  // missing that is the setting's current value, which the program sets to
  // the link's own folder.
  std::function<void(const std::string&)> routePlanningFolderRead;
};
extern SettingsContext_typ SettingsContext;

// Program folder + "Pelagrin.ini".
std::string MainSettingsPath();

// Reads the sections [NmeaPort], [ShipData], [MenuSetup], [Dialogs],
// [Setup], [AnchorGuard], [Options], [Interface], [Info] and [Reports] (in
// this order) with the rules of each key: defaults, widths, the value
// corrections made while reading and the one-time alarm behaviour message.
// A missing file leaves every key at its default. Returns false after a
// failure while reading: ".ini file read Error !" is shown, the keys not read
// yet keep their values, and the caller skips the steps that follow up to
// the monitor file.
bool ReadMainSettings(const std::string& path);

// The checks and derived values applied once the file has been read:
// buzzer volume level, waypoint and track control limits, tc_ap_type above
// 3 read as 0, anchor range, tc_rot_max 8 without track control.
void ApplyDerivedSettings();

// The stored dialog dates (the data copy's "after" date, the track and
// user-object selection dates, days since 30 Dec 1899): one outside
// 1 Jan 1980 .. 52000.0 (a missing key reads as 0, 30 Dec 1899) becomes
// 1 Jan 1980, so that no picker shows a day before the program's time.
void ClampDialogDates();
inline constexpr double kEarliestDialogDate = 29221.0;
inline constexpr double kLatestDialogDate = 52000.0;

// Track control is available unless tc_ap_type is 3.
bool TrackControlAvailable();

// One line of the main window's chart database list: its text ("name",
// or "name [n]") and whether it is ticked.
struct ChartDatabaseListItem {
  std::string text;
  bool checked = false;
};

// What SaveSettings needs of the windows and subsystems above the shell.
// Every hook is optional.
struct SaveSettingsHooks {
  // Copies live state into `Settings` and into the snapshot fields of
  // `SettingsBlock` (route numbers and flags, buttons down, display state,
  // the copy-from date, the conning mode, odometer, window values).
  std::function<void()> takeSnapshot;
  // The main window's chart database list, for [SelectedChartDBs].
  std::function<std::vector<ChartDatabaseListItem>()> chartDatabaseList;
  // Saves the bearing list to its default file.
  std::function<void()> saveBearingList;
  // Saves the viewing-group presets and the display configuration presets
  // when they have changed and the chart kernel is new enough.
  std::function<void()> saveDisplayPresets;
  // Gives the system colours saved at start-up back to the system.
  std::function<void()> restoreSystemColours;
};
void SetSaveSettingsHooks(SaveSettingsHooks hooks);

struct SaveSettingsResult {
  bool ran = false;          // the save took place (the three conditions held)
  bool blockWritten = false;
  bool iniWritten = false;   // the main settings file was written with every key
};

// Saves the settings: does nothing before the initial values are loaded
// (`StartupComplete`), while `Settings.mmsi` is still kDefaultMmsi (reported
// once per run), or while another save is running (re-entered through a
// message loop). Otherwise: takes the snapshot, writes the settings block
// file (a failure is reported), sets the keys marked for writing in the main
// settings file's content and replaces the file with it in one atomic write
// (a crash leaves the old or the new file, never a mix; a failure shows
// ".ini file write Error !" and leaves the old file), saves the bearing list
// and the display presets, and, when `restoreSystemColours`, gives the
// system colours back.
SaveSettingsResult SaveSettings(bool restoreSystemColours);

// Sets the keys marked for writing from `Settings` in the main settings
// file at `path` and replaces the file in one atomic write; keys it does
// not write stay as they are. False with `error` set when it failed (the
// old file stays). The part of SaveSettings that the setup program uses.
bool WriteMainSettingsFile(const std::string& path, std::string* error);

// The section and key of a chart database list item: the text up to its
// first "[", blanks trimmed, or the whole text when that is empty.
std::string ChartDatabaseKey(const std::string& itemText);

}  // namespace kovren
