#include "chartview/DisplayPresets.h"

#include <exception>

#include "chartview/TMapViewingGroup.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"

namespace kovren {

namespace {

// The states of a tree's selectable nodes (a node that is not selectable is
// skipped with its subtree), as TMapViewingGroup::SaveStates writes them,
// gathered for one atomic write of the file.
void WriteTreeStates(const TMapViewingGroup& node, util::TMemIniFile& ini, const std::string& section) {
  if (!node.Selectable) return;
  ini.WriteBool(section, std::to_string(node.Number), node.On);
  for (const TMapViewingGroup& c : node.Children) WriteTreeStates(c, ini, section);
}

}  // namespace

TMapConfig MapConfigs[5] = {TMapConfig(&ViewingGroupPresets[0]), TMapConfig(&ViewingGroupPresets[1]),
                            TMapConfig(&ViewingGroupPresets[2]), TMapConfig(&ViewingGroupPresets[3]),
                            TMapConfig(&ViewingGroupPresets[4])};
int32_t CurrentPresetIndex = 2;
TMapConfig* CurrentMapConfig = &MapConfigs[2];
bool DisplayConfigChanged = false;

int PresetCategory(int preset) { return preset <= 0 ? 0 : (preset == 1 ? 1 : 2); }

void SetPresetDefaultCategory(TMapViewingGroup* root, int preset) {
  if (!root || root->Number != 0) return;
  root->SetCategory(PresetCategory(preset));
}

bool SelectPreset(int preset) {
  if (preset < 0 || preset >= kPresetCount) return false;
  CurrentPresetIndex = preset;
  CurrentMapConfig = &MapConfigs[preset];
  return true;
}

std::string ViewGroupsIniPath(const std::string& folder) { return folder + "ViewGroups.ini"; }
std::string MapConfigIniPath(const std::string& folder) { return folder + "MapConfig.ini"; }

bool LoadDisplayPresets(const std::string& folder, int kernelVersion) {
  if (kernelVersion < kPresetKernelVersion) return false;
  const std::string groups = ViewGroupsIniPath(folder);
  const std::string config = MapConfigIniPath(folder);
  util::TIniFile groupsIni(groups);
  for (int i = 0; i < kPresetCount; ++i) {
    TMapViewingGroup& tree = ViewingGroupPresets[i];
    const std::string section = std::to_string(i);
    TMapViewingGroup::BuildTree(&tree);
    SetPresetDefaultCategory(&tree, i);
    tree.LoadStates(groups, section, &groupsIni);
    MapConfigs[i].LoadFromIni(config, section);
    // Each table follows its own tree: the tables and trees are saved
    // together and must agree whichever preset is current.
    MapConfigs[i].SyncFromViewingGroup(tree);
  }
  // A table that had to follow its tree was marked changed: the next save
  // writes the two files in agreement.
  return true;
}

bool SaveDisplayPresets(const std::string& folder, int kernelVersion) {
  if (!DisplayConfigChanged || kernelVersion < kPresetKernelVersion) return false;
  DisplayConfigChanged = false;
  bool ok = true;
  const std::string groups = ViewGroupsIniPath(folder);
  try {
    util::TMemIniFile groupsIni(groups);
    for (int i = 0; i < kPresetCount; ++i) WriteTreeStates(ViewingGroupPresets[i], groupsIni, std::to_string(i));
    groupsIni.UpdateFile();
    util::TMemIniFile configIni(MapConfigIniPath(folder));
    for (int i = 0; i < kPresetCount; ++i) ok = MapConfigs[i].SaveToIni(configIni, std::to_string(i)) && ok;
    configIni.UpdateFile();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<SaveDisplayPresets> ") + e.what());
    ok = false;
  }
  if (!ok) DisplayConfigChanged = true;
  return ok;
}

}  // namespace kovren
