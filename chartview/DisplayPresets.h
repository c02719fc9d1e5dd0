// The five display presets of the main window (0 base, 1 standard, 2..4
// the three user presets of the full display, chosen by the buttons "B",
// "S", "1", "2", "3"): each is a viewing-group tree (ViewingGroupPresets)
// and a chart display settings table (MapConfigs). One preset is current.
// The presets are stored in "ViewGroups.ini" and "MapConfig.ini" of the
// program folder, one section per preset ("0".."4").
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "chartview/TMapConfig.h"

namespace kovren {

// One table per preset, each bound to its own tree in ViewingGroupPresets.
extern TMapConfig MapConfigs[5];
// The current preset, 0..4 (initially 2, "User 1"); changed only with
// SelectPreset, which keeps CurrentMapConfig in step.
extern int32_t CurrentPresetIndex;
extern TMapConfig* CurrentMapConfig;
// A setting or a viewing group changed: the settings save writes both
// files (and clears it).
extern bool DisplayConfigChanged;

inline constexpr int kPresetCount = 5;
// The display category each preset gives the main view: 0 base, 1
// standard, 2 all.
int PresetCategory(int preset);
// The preset's default tree states: preset 0 base only, preset 1 base and
// standard, presets 2..4 everything (each container with its subtree).
void SetPresetDefaultCategory(TMapViewingGroup* root, int preset);

// Sets CurrentPresetIndex and CurrentMapConfig together; an index outside
// 0..4 is refused (false).
bool SelectPreset(int preset);

// The chart kernel version from which the presets are read and written.
inline constexpr int kPresetKernelVersion = 502;

// Start-up: for each preset in turn the catalogue tree with the preset's
// default category, its states from "ViewGroups.ini", its settings from
// "MapConfig.ini" and the settings' sync with the tree. `folder` ends with
// a path separator. A table that had to follow its tree marks the presets
// changed. Older chart kernels leave the presets empty (false).
bool LoadDisplayPresets(const std::string& folder, int kernelVersion);
// The settings save: when DisplayConfigChanged is set, clears it and
// writes every tree and table. False when nothing was written or a write
// failed (the flag is then set again, so the next save tries again).
bool SaveDisplayPresets(const std::string& folder, int kernelVersion);

std::string ViewGroupsIniPath(const std::string& folder);
std::string MapConfigIniPath(const std::string& folder);

}  // namespace kovren
