#include "chartview/TMapViewingGroup.h"

#include <memory>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/zeza/IViewingGroupFilter.h"

namespace kovren {

TMapViewingGroup ViewingGroupPresets[5];

namespace {

// The catalogue in tree order: each node followed by its subtree. The
// level (1 = child of the root) gives the parent: the nearest node before it
// one level up.
struct CatalogueRow {
  int level;
  int32_t number;
  const char* caption;
  const char* description;
  bool selectable;
};

constexpr CatalogueRow kCatalogue[] = {
    {1, 10000, "Display base", "", false},
    {2, 11050, "No data area", "11050 No data, unsurveyed, incompletely surveyed area", true},
    {2, 12000, "Coastline", "12000 Land area", true},
    {3, 12010, "Land area", "12010 Land area", true},
    {3, 12410, "Shoreline", "12410 Coastline, ice shelf, glacier, shoreline construction, tie-up wall, dolphin, gate, pile, crib, wellhead, ice boom, floating dock, hulk, pontoon, oil boom, log boom, flood barrage", true},
    {3, 12420, "Dock, lock, canal, river", "12420 Dock, lock, canal, river", true},
    {2, 13000, "Safety contour", "13000 Safety Contour", true},
    {3, 13010, "Safety Contour", "13010 Safety Contour", true},
    {3, 13030, "Depth area, dredged area", "13030 Depth area, dredged area", true},
    {2, 14010, "Isolated underwater dangers", "14010 Isolated underwater dangers in water deeper than the displayed safety contour", true},
    {2, 14050, "Always dry dangers", "14050 Rocks, wrecks and obstructions which are 'always dry'", true},
    {2, 12210, "Dangers above water", "12210 bridge, pylon, overhead cable, conveyor, overhead pipeline, offshore platform", true},
    {1, 20000, "Standard display", "", true},
    {2, 22010, "Drying line", "22010 Lake, sloping ground, slope top, dyke, causeway, dam", true},
    {2, 27000, "Buoys, beacons, aids to navigation", "", true},
    {3, 19, "Buoys, beacons, structures", "", true},
    {4, 21020, "Generic object", "21020 Generic object", true},
    {4, 22210, "Radar conspicuous landmark", "22210 Radar conspicuous object", true},
    {4, 22220, "Visually conspicuous landmark", "22220 Visually conspicuous object", true},
    {4, 22240, "Built-up area", "22240 Built-up area", true},
    {4, 27010, "Buoy", "27010 Buoy, light float, mooring buoy", true},
    {4, 27011, "Light vessel", "27011 Light vessel", true},
    {4, 27020, "Beacon", "27020 Beacon", true},
    {4, 27025, "Daymark", "27025 Daymark", true},
    {4, 27030, "Distance mark", "27030 Distance mark", true},
    {4, 27040, "IALA buoyage directions", "27040 Direction of buoyage IALA buoyage regions", true},
    {4, 27050, "Topmark", "27050 Topmarks", true},
    {4, 27060, "Gridiron", "27060 Gridiron", true},
    {4, 27080, "Fog signal, Retro-reflector", "27080 Fog signal, Retro-reflector", true},
    {4, 27210, "Racon", "27210 Racon", true},
    {4, 27230, "Radar reflector", "27230 Radar reflector", true},
    {3, 27070, "Lights", "27070 Light", true},
    {2, 4, "Boundaries and limits", "", true},
    {3, 23030, "Swept area", "23030 Swept area", true},
    {3, 26050, "Fairway", "26050 Fairway", true},
    {3, 26220, "Anchorage area, anchor berth", "26220 Anchorage area, anchor berth", true},
    {3, 26240, "Dumping ground", "26240 Dumping ground", true},
    {3, 26250, "Cargo transhipment, incineration", "26250 Cargo transhipment, incineration", true},
    {2, 26000, "Prohibited and restricted areas", "26000 Restricted and Cautionary Areas", true},
    {3, 26010, "Restricted area", "26010 Restricted area", true},
    {3, 26040, "Prohibited and restricted areas", "26040 Submarine transit lane, military practice area, sea plane landing area, offshore production area", true},
    {2, 21030, "Chart scale boundaries", "21030 Chart scale boundary, overscale data", true},
    {2, 26150, "Cautionary notes", "26150 Caution area", true},
    {2, 25000, "Ships' routeing systems and ferry routes", "25000 Routes and tracks", true},
    {3, 25010, "Traffic separation scheme", "25010 Leading line, clearing line, traffic lane, deep water route, traffic separation area, traffic separation line, traffic roundabout, traffic crossing, precautionary area, traffic separation scheme boundary, deep water route centre line, two way route part, inshore traffic zone", true},
    {3, 25020, "Recommended route", "25020 Recommended track, recommended traffic lane, recommended route centreline", true},
    {3, 25030, "Ferry route", "25030 Ferry route", true},
    {3, 25040, "Radar line/range", "25040 Radar line, limit of shore radar", true},
    {3, 25060, "Radio calling in point", "25060 Radio calling in point", true},
    {2, 26260, "Archipelagic Sea Lanes", "26260 Archipelagic Sea Lanes", true},
    {2, 10, "Miscellaneous", "", true},
    {3, 21060, "Geographic names", "21060 Place-holder for geographic names", true},
    {3, 24010, "Moorings, seabed tunnel, sandwaves", "24010 Mooring cables, tunnel on seabed, sandwaves", true},
    {3, 26210, "Fishing/marine farm areas", "26210 Fishing ground, marine farm, fishing facility", true},
    {3, 28010, "Pilot boarding point", "28010 Pilot boarding point", true},
    {3, 28020, "Signal stations", "28020 Signal station, traffic, sig. stn. warning", true},
    {1, 30000, "Other", "", true},
    {2, 33010, "Spot soundings", "33010 Soundings", true},
    {2, 12, "Submarine cables and pipelines", "", true},
    {3, 34030, "Pipeline area, cable area", "34030 Pipeline area, cable area", true},
    {3, 34070, "Submarine cable, submarine pipeline", "34070 Submarine cable, submarine pipeline", true},
    {2, 13, "All isolated dangers", "", true},
    {3, 34050, "Non-danger rock, wreck, obstruction", "34050 Rocks, wrecks, obstructions, which are not a danger to own-ship's navigation", true},
    {3, 34051, "Non-danger with sounding", "34051 Non-dangerous rocks, wrecks and obstructions which have a sounding and are not a danger to own-ship\x92""s navigation", true},
    {2, 31080, "Magnetic variation", "31080 Magnetic variation, local magnetic anomaly", true},
    {2, 33020, "Depth contours", "33020 depth contours other than the safety contour, 33021 Label for the safety contour, 33022 Label for contours other than the safety contour", true},
    {3, 33021, "Label for the safety contour", "33021 Label for the safety contour", true},
    {3, 33022, "Label for other contours", "33022 Label for contours other than the safety contour", true},
    {2, 16, "Seabed", "", true},
    {3, 34010, "Nature of seabed", "34010 Nature of seabed", true},
    {3, 34020, "Spring, sea weed", "34020 Spring, sea weed", true},
    {3, 33040, "Water turbulence", "33040 Water turbulence", true},
    {2, 17, "Tidal", "", true},
    {3, 33050, "Tidal information", "33050 Tidal information", true},
    {3, 33060, "Current, tidal stream information", "33060 Current and tidal stream information", true},
    {2, 18, "Miscellaneous", "", true},
    {3, 31000, "General information", "31000 Information about the Chart Display", true},
    {4, 31020, "Nautical publication", "31020 Nautical publication", true},
    {4, 31040, "Data scale and coverage", "31040 Data scale and coverage", true},
    {3, 32000, "Natural features", "32000 Natural Features", true},
    {4, 32010, "Land elevation", "32010 Dunes, hills, ridge, clifftop, contours and elevation", true},
    {4, 32030, "Vegetation", "32030 Trees , vegetation, mangrove, marsh", true},
    {4, 32050, "Inland waters", "32050 river or lake; also rapids, waterfall", true},
    {4, 32070, "Tideway", "32070 Tideway", true},
    {3, 32200, "Shore Structures", "32200 Shore Structures", true},
    {4, 32220, "Non-conspicuous structure", "32220 Non-conspicuous landmark, building, tank, silo, water tower, wall", true},
    {4, 32240, "Airport, runway", "32240 Airport, runway", true},
    {4, 32250, "Roads and Railways", "32250 Railway, road, tunnel, control point", true},
    {4, 32270, "Shore facilities", "32270 Quarry, refinery, power station, tank farm, wind farm, factory, timber yard", true},
    {3, 32400, "Port features", "32400 Port features", true},
    {4, 32410, "Port facilities", "32410 harbour type, customs check point", true},
    {4, 32440, "Berths / docks", "32440 berth number, mooring facility, gate, dry dock, crane", true},
    {3, 36000, "Administrative areas", "36000 Administrative areas", true},
    {4, 36010, "Continental shelf", "36010 Continental shelf", true},
    {4, 36020, "Harbour, free port, customs zone", "36020 Harbour area, free port area, customs zone", true},
    {4, 36040, "Fishery zone", "36040 Fishery zone", true},
    {4, 36050, "Territorial areas", "36050 contiguous zone, exclusive economic zone, national territorial area, territorial sea, territorial sea baseline, administration area", true},
    {3, 38000, "Services", "38000 Services", true},
    {4, 38010, "Radar/radio stations", "38010 Radar station, radio station", true},
    {4, 38030, "Coastguard/rescue stations", "38030 Coastguard station, rescue station", true},
    {4, 38210, "Small craft facilities", "38210 Small craft facilities", true},
    {1, 1000, "Text", "", true},
    {2, 1100, "Important text", "11 Important text", true},
    {2, 1200, "Other text", "20-49 Other text", true},
    {3, 1210, "Names", "21 Name for position reporting, 26 Geographic name, 29 Berth number", true},
    {4, 1211, "Name for position reporting", "21 Name or number of buoy, beacon, daymark, light vessel, light float or offshore platform", true},
    {4, 1212, "Geographic name", "26 Geographic name", true},
    {4, 1213, "Berth number", "29 Berth number", true},
    {3, 1220, "Light description", "23 Light description string", true},
    {3, 1230, "All other", "24 Note on chart data or nautical publication, 25 Nature of seabed, 27 Value of magnetic variation and sewpt depth, 28 Height of islet or land feature, 30 Current velocity", true},
    {4, 1231, "Note on chart data", "24 Note on chart data or nautical publication", true},
    {4, 1232, "Nature of seabed", "25 Nature of seabed", true},
    {4, 1233, "Magnetic variation, swept depth", "27 Value of magnetic variation and swept depth", true},
    {4, 1234, "Height of land feature", "28 Height of islet or land feature", true},
    {4, 1235, "Current velocity", "30 Current velocity", true},
    {2, 1236, "National language", "31 National language text", true},
    {1, 2000, "Independent Mariner Selections", "", true},
    {2, 21010, "Unknown object", "21010 Unknown object", true},
    {2, 24020, "Shallow water dangers", "24020 Isolated dangers in shallow water", true},
    {2, 24050, "Above water dangers", "24050 Above water dangers", true},
    {2, 31010, "Quality and accuracy", "31010 Accuracy of data, survey reliability, quality of data", true},
    {2, 31011, "Low accuracy symbol", "31011 Symbol identifying low accuracy data", true},
    {2, 31030, "Additional Information", "31030 Additional Information", true},
    {2, 31031, "Additional Documents", "31031 Additional Documents", true},
};

// Bits of the text mask by text group.
struct TextBit {
  int32_t group;
  uint32_t bit;
};
constexpr TextBit kTextBits[] = {
    {1100, 0x2},   {1211, 0x4},   {1230, 0x8},   {1220, 0x10},  {1231, 0x20},  {1232, 0x40},
    {1212, 0x80},  {1233, 0x100}, {1234, 0x200}, {1213, 0x400}, {1235, 0x800},
};

bool IsTextGroup(int32_t number) { return number >= 1000 && number < 2000; }
bool IsKernelGroup(int32_t number) { return number >= 10000 && number % 100 != 0; }

}  // namespace

void TMapViewingGroup::Clear() {
  Number = 0;
  Caption.clear();
  Description.clear();
  Elements.clear();
  Children.clear();
  On = true;
  Selectable = true;
}

bool TMapViewingGroup::IsOn(int32_t number, bool anyDescendant) const {
  if (number == -1 || number == Number) {
    if (!anyDescendant || On) return On;
    for (const auto& c : Children)
      if (c.IsOn(-1, true)) return true;
    return false;
  }
  for (const auto& c : Children)
    if (c.IsOn(number, anyDescendant)) return true;
  return false;
}

bool TMapViewingGroup::IsOff(int32_t number, bool wholeSubtree) const {
  if (number == -1 || number == Number) {
    if (wholeSubtree && !On) {
      for (const auto& c : Children)
        if (!c.IsOff(-1, true)) return false;
    }
    return !On;
  }
  for (const auto& c : Children)
    if (c.IsOff(number, wholeSubtree)) return true;
  return false;
}

bool TMapViewingGroup::SwitchOff(int32_t number, bool withDescendants, bool withAncestors) {
  if (number == -1 || number == Number) {
    On = false;
    if (withDescendants)
      for (auto& c : Children) c.SwitchOff(-1, true, false);
    return true;
  }
  for (auto& c : Children) {
    if (c.SwitchOff(number, withDescendants, withAncestors)) {
      if (withAncestors) On = false;
      return true;
    }
  }
  return false;
}

bool TMapViewingGroup::SwitchOn(int32_t number, bool withDescendants, bool withAncestors) {
  if (number == -1 || number == Number) {
    On = true;
    if (withDescendants)
      for (auto& c : Children) c.SwitchOn(-1, true, false);
    return true;
  }
  for (auto& c : Children) {
    if (!c.SwitchOn(number, withDescendants, withAncestors)) continue;
    if (!withAncestors) return true;
    if (HasOffDescendant(Number)) return false;
    On = true;
    return true;
  }
  return false;
}

bool TMapViewingGroup::HasOffDescendant(int32_t number) const {
  if (number == -1 || number == Number) {
    for (const auto& c : Children)
      if (c.HasOffDescendant(-1)) return true;
    return number == -1 && !On;
  }
  for (const auto& c : Children)
    if (c.HasOffDescendant(number)) return true;
  return false;
}

void TMapViewingGroup::SetCategory(int32_t category) {
  if (Number != 0) return;
  SwitchOn(10000, true, false);
  if (category >= 1)
    SwitchOn(20000, true, false);
  else
    SwitchOff(20000, true, false);
  if (category >= 2)
    SwitchOn(30000, true, false);
  else
    SwitchOff(30000, true, false);
}

bool TMapViewingGroup::LoadStates(const std::string& fileName, const std::string& section,
                                  util::TIniFile* ini) {
  if (!Selectable) return true;
  std::unique_ptr<util::TIniFile> own;
  if (!ini) {
    own = std::make_unique<util::TIniFile>(fileName);
    ini = own.get();
  }
  try {
    On = ini->ReadBool(section, std::to_string(Number), On);
    for (auto& c : Children)
      if (!c.LoadStates(fileName, section, ini)) return false;
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TMapViewingGroup::LoadStates> ") + e.what());
    return false;
  }
}

bool TMapViewingGroup::SaveStates(const std::string& fileName, const std::string& section,
                                  util::TIniFile* ini) {
  if (!Selectable) return true;
  std::unique_ptr<util::TIniFile> own;
  if (!ini) {
    own = std::make_unique<util::TIniFile>(fileName);
    ini = own.get();
  }
  try {
    ini->WriteBool(section, std::to_string(Number), On);
    for (auto& c : Children)
      if (!c.SaveStates(fileName, section, ini)) return false;
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TMapViewingGroup::SaveStates> ") + e.what());
    return false;
  }
}

HRESULT TMapViewingGroup::ApplyToDisplay(zeza::IViewingGroupFilter* filter) const {
  if (!filter) return E_INVALIDARG;
  try {
    HRESULT result = S_OK;
    if (IsKernelGroup(Number)) {
      result = filter->SetGroup(On ? 1 : 0, Number, 0);
      if (FAILED(result)) return result;
    }
    for (const auto& c : Children) {
      result = c.ApplyToDisplay(filter);
      if (FAILED(result)) return result;
    }
    return result;
  } catch (...) {
    // The filter failed in a way it could not report.
    return E_UNEXPECTED;
  }
}

uint32_t TMapViewingGroup::GetTextFlags() const {
  if (Number != 0) return 0;
  uint32_t mask = 0;
  for (const auto& c : Children)
    if (IsTextGroup(c.Number)) mask = c.CollectTextFlags(mask);
  return mask | 0x1;
}

uint32_t TMapViewingGroup::CollectTextFlags(uint32_t mask) const {
  if (On) {
    for (const TextBit& t : kTextBits)
      if (t.group == Number) mask |= t.bit;
  }
  for (const auto& c : Children)
    if (IsTextGroup(c.Number)) mask = c.CollectTextFlags(mask);
  return mask;
}

void TMapViewingGroup::BuildTree(TMapViewingGroup* root) {
  if (!root || root->Number != 0) return;
  root->Clear();
  root->Caption = "Viewing Groups";
  // The path from the root to the node appended last; a row of level L is
  // appended to path[L - 1]. Appending may move the parent's children, but
  // only pointers to ancestors stay in the path, and no ancestor's own list
  // grows while its subtree is being filled.
  std::vector<TMapViewingGroup*> path{root};
  try {
    for (const CatalogueRow& row : kCatalogue) {
      path.resize(static_cast<size_t>(row.level));
      TMapViewingGroup* parent = path.back();
      TMapViewingGroup node;
      node.Number = row.number;
      node.Caption = row.caption;
      node.Description = row.description;
      node.Selectable = row.selectable;
      parent->Children.push_back(std::move(node));
      path.push_back(&parent->Children.back());
    }
  } catch (const std::bad_alloc&) {
    util::OutputDebugString("<TMapViewingGroup::BuildTree> Out of memory, tree left partial");
  }
}

}  // namespace kovren
