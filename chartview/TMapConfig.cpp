#include "chartview/TMapConfig.h"

#include <exception>
#include <utility>

#include "chartview/DisplayParameters.h"
#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/TMapViewingGroup.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"

namespace kovren {

namespace {

MapConfigHooks& Hooks() {
  static MapConfigHooks hooks;
  return hooks;
}

constexpr const char* kSection = "ChartSettings";

struct SettingRow {
  int32_t id;
  const char* key;
  int32_t type;
  double defaultValue;  // on/off: 0 or 1; integer and real: the value
  int32_t linkKind;
  int32_t linkNumber;
  std::vector<TMapConfigSubToggle> subToggles;
  const char* captionKey;
  const char* caption;
  const char* hint;
};

// The settings in table order: loading, saving, synchronising and applying
// walk them in this order.
const std::vector<SettingRow>& Table() {
  static const std::vector<SettingRow> rows = {
      {0, "dangers_shallow", kMapConfigBool, 0, 3, 24020, {{3, 24050}, {1, 75}}, "1",
       "Shallow water dangers", "Show isolated dangers in shallow waters"},
      {1, "dangers_all", kMapConfigBool, 0, 3, 13, {}, "2", "all dangers", "Show all dangers"},
      {3, "depth_contours", kMapConfigBool, 0, 3, 33020, {}, "3", "all depth contours",
       "Show all depth contours"},
      {2, "soundings_all", kMapConfigBool, 0, 3, 33010, {}, "4", "spot soundings", "Show spot soundings"},
      {4, "cables_and_pipes", kMapConfigBool, 0, 3, 12, {}, "5", "cables and pipes",
       "Show submarine cables and pipelines"},
      {18, "accuracy_symbols", kMapConfigBool, 0, 3, 31010, {{3, 31011}}, "6", "accuracy",
       "Show accuracy and chart quality related symbols"},
      {5, "important_text", kMapConfigBool, 1, 3, 1100, {}, "7", "important text", "Show important texts"},
      {6, "other_text", kMapConfigBool, 0, 3, 1212, {{3, 1231}, {3, 1232}, {3, 1233}, {3, 1234}, {3, 1235}},
       "8", "other text", "Show other texts"},
      {11, "lights_character", kMapConfigBool, 0, 3, 1220, {}, "9", "light character",
       "Show light character texts"},
      {7, "pos_report_names", kMapConfigBool, 0, 3, 1211, {}, "10", "names for pos.reports",
       "Show names for position reporting"},
      {9, "national_language", kMapConfigBool, 0, 3, 1236, {{1, 60}}, "11", "national language",
       "Show national language texts"},
      {8, "berth_number", kMapConfigBool, 0, 3, 1213, {}, "33", "berth numbers", "Show berth numbers"},
      {33, "four_shades", kMapConfigBool, 1, 2, 3, {}, "34", "four",
       "Use shallow and deep contour to provide four depth shades"},
      {25, "shallow_contour", kMapConfigReal, 10.0, 1, 0, {}, "12", "shallow",
       "Depth for shallow water area color"},
      {26, "deep_contour", kMapConfigReal, 30.0, 1, 2, {}, "13", "deep", "Depth for deep water area color"},
      {16, "simplified_symbols", kMapConfigBool, 0, 1, 5, {}, "14", "simplified symbols",
       "Use simplified chart symbols in S52"},
      {17, "plain_boundaries", kMapConfigBool, 0, 1, 6, {}, "15", "plain boundaries",
       "Use plain boundaries in S52"},
      {23, "shallow_pattern", kMapConfigBool, 0, 1, 4, {}, "16", "shallow pattern",
       "Show shallow pattern inside safety contour"},
      {10, "grid_lines", kMapConfigBool, 0, 0, 0, {}, "17", "lat/long grid", "Show lag/lon grid lines on chart"},
      {15, "scale_min", kMapConfigBool, 0, 2, 65, {}, "18", "scale min",
       "Hide specified chart objects when zoomed out"},
      {22, "unknown_shown", kMapConfigBool, 0, 3, 21010, {{1, 54}, {1, 55}}, "19", "unknown",
       "Show '?' for unknown chart objects and attributes"},
      {12, "lights_cursor", kMapConfigBool, 0, 0, 0, {}, "20", "lights cursor info",
       "Show cursor tool tip for lights"},
      {13, "lights_active", kMapConfigBool, 0, 0, 0, {}, "21", "active lights",
       "Show visible light character flashing on chart"},
      {14, "lights_lead_sectors", kMapConfigBool, 0, 0, 0, {}, "22", "active lead sectors",
       "Show extended light lead sectors"},
      {21, "full_light_lines", kMapConfigBool, 0, 0, 0, {}, "23", "full light lines",
       "Show light directional lines to visible range"},
      {19, "highlight_info", kMapConfigBool, 0, 3, 31030, {}, "24", "highlight info",
       "Show 'i' symbol for objects with information"},
      {20, "highlight_document", kMapConfigBool, 0, 3, 31031, {}, "25", "highlight document",
       "Show 'i' symbol for objects with documents"},
      {24, "highlight_date_dependent", kMapConfigBool, 0, 1, 119, {}, "26", "highlight date dep.",
       "Show 'd' symbol for date dependent chart objects"},
      {27, "date_dep_index", kMapConfigInt, 0, 0, 0, {}, "27", "date dependent",
       "Period for date dependent chart object visibility"},
      {28, "date_dep_date_start", kMapConfigReal, 0, 0, 0, {}, "28", "",
       "First date for date dependent chart object visibility"},
      {29, "date_dep_date_stop", kMapConfigReal, 0, 0, 0, {}, "29", "",
       "Last date for date dependent chart object visibility"},
      {30, "upd_rev_index", kMapConfigInt, 0, 0, 0, {}, "30", "update review",
       "Highlight chart objects updated within a date period"},
      {31, "upd_rev_date_start", kMapConfigReal, 0, 0, 0, {}, "31", "", "First date for update review period"},
      {32, "upd_rev_date_stop", kMapConfigReal, 0, 0, 0, {}, "32", "", "Last date for update review period"},
  };
  return rows;
}

// Display parameters that take a real as a double; the others a float.
bool TakesDouble(int32_t parameter) {
  switch (parameter) {
    case 13: case 47: case 51: case 52: case 63: case 128: case 129: return true;
    default: return false;
  }
}

int32_t OnOffForKind(bool on, int32_t kind) { return (kind == 2 ? !on : on) ? 1 : 0; }

}  // namespace

void SetMapConfigHooks(MapConfigHooks hooks) { Hooks() = std::move(hooks); }
MapConfigHooks GetMapConfigHooks() { return Hooks(); }

TMapConfig::TMapConfig(TMapViewingGroup* tree) : tree_(tree) { BuildDefaults(); }

void TMapConfig::BuildDefaults() {
  values_.clear();
  for (const SettingRow& row : Table()) {
    TMapConfigValue v;
    v.id = row.id;
    v.linkKind = row.linkKind;
    v.linkNumber = row.linkNumber;
    v.subToggles = row.subToggles;
    v.valueType = row.type;
    if (row.type == kMapConfigBool) v.boolValue = row.defaultValue != 0;
    if (row.type == kMapConfigInt) v.intValue = static_cast<int32_t>(row.defaultValue);
    if (row.type == kMapConfigReal) v.realValue = row.defaultValue;
    v.key = row.key;
    v.section = kSection;
    v.captionKey = row.captionKey;
    v.hintKey = std::string("h") + row.captionKey;
    v.caption = row.caption;
    v.hint = row.hint;
    values_.push_back(std::move(v));
  }
  index_.fill(0);
  for (size_t p = 0; p < values_.size(); ++p) index_[static_cast<size_t>(values_[p].id)] = static_cast<int32_t>(p);
}

TMapConfigValue* TMapConfig::At(int id) {
  if (id < 0 || id >= kMapConfigCount) return nullptr;
  size_t p = static_cast<size_t>(index_[static_cast<size_t>(id)]);
  return p < values_.size() && values_[p].id == id ? &values_[p] : nullptr;
}

const TMapConfigValue* TMapConfig::At(int id) const { return const_cast<TMapConfig*>(this)->At(id); }

const TMapConfigValue* TMapConfig::Find(int id) const { return At(id); }

bool TMapConfig::GetBool(int id) const {
  const TMapConfigValue* v = At(id);
  return v && v->boolValue;
}

int32_t TMapConfig::GetInt(int id) const {
  const TMapConfigValue* v = At(id);
  return v ? v->intValue : 0;
}

double TMapConfig::GetDouble(int id) const {
  const TMapConfigValue* v = At(id);
  return v ? v->realValue : 0.0;
}

std::string TMapConfig::GetCaption(int id) const {
  const TMapConfigValue* v = At(id);
  return v ? v->caption : std::string();
}

std::string TMapConfig::GetHint(int id) const {
  const TMapConfigValue* v = At(id);
  return v ? v->hint : std::string();
}

void TMapConfig::MarkChanged() {
  DisplayConfigChanged = true;
  if (Hooks().valueChanged) Hooks().valueChanged();
}

void TMapConfig::SwitchLinkedGroups(const TMapConfigValue& v, bool on) {
  if (!tree_) return;
  auto sw = [&](int32_t number) {
    if (on)
      tree_->SwitchOn(number, true, true);
    else
      tree_->SwitchOff(number, true, true);
  };
  if (v.linkKind == 3 && v.linkNumber != 0) sw(v.linkNumber);
  for (const TMapConfigSubToggle& s : v.subToggles)
    if (s.linkKind == 3 && s.number != 0) sw(s.number);
  if (Hooks().viewGroupsSwitched) Hooks().viewGroupsSwitched();
}

void TMapConfig::SetBool(int id, bool v) {
  TMapConfigValue* value = At(id);
  if (!value) return;
  const bool old = value->boolValue;
  value->boolValue = v;
  // The groups follow the setting on every call, so a setting set again
  // brings back groups switched apart from it.
  if (!(Hooks().viewGroupsApplying && Hooks().viewGroupsApplying())) SwitchLinkedGroups(*value, v);
  if (v != old) MarkChanged();
}

void TMapConfig::SetInt(int id, int32_t v) {
  TMapConfigValue* value = At(id);
  if (!value) return;
  const int32_t old = value->intValue;
  value->intValue = v;
  if (v != old) MarkChanged();
}

void TMapConfig::SetDouble(int id, double v) {
  TMapConfigValue* value = At(id);
  if (!value) return;
  const double old = value->realValue;
  value->realValue = v;
  if (v != old) MarkChanged();
}

bool TMapConfig::SyncFromViewingGroup(const TMapViewingGroup& tree) {
  bool changed = false;
  try {
    for (size_t p = 0; p < values_.size(); ++p) {
      const TMapConfigValue& v = values_[p];
      if (v.valueType != kMapConfigBool || v.linkKind != 3 || v.linkNumber == 0) continue;
      bool state = tree.IsOn(v.linkNumber, false);
      if (state)
        for (const TMapConfigSubToggle& s : v.subToggles)
          if (s.linkKind == 3 && s.number != 0 && !tree.IsOn(s.number, false)) state = false;
      if (state != v.boolValue) {
        SetBool(v.id, state);
        changed = true;
      }
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TMapConfig::SyncFromViewingGroup> ") + e.what());
    return false;
  }
  return changed;
}

bool TMapConfig::CollectParameterOverrides(DisplayParameters* block) const {
  if (!block) return false;
  bool written = false;
  auto write = [&](int32_t kind, int32_t number) {
    if ((kind != 4 && kind != 5) || number == 0) return;
    *block->FieldAddress(number) = kind == 4 ? -1 : 1;
    written = true;
  };
  for (const TMapConfigValue& v : values_) {
    if (v.valueType != kMapConfigBool || !v.boolValue) continue;
    write(v.linkKind, v.linkNumber);
    for (const TMapConfigSubToggle& s : v.subToggles) write(s.linkKind, s.number);
  }
  return written;
}

bool TMapConfig::ApplyTo(const std::function<HRESULT(int32_t, const com::Variant&)>& sink) const {
  if (!sink) return false;
  bool passed = false;
  try {
    for (const TMapConfigValue& v : values_) {
      if (v.linkKind == 1 || v.linkKind == 2) {
        com::Variant value;
        if (v.valueType == kMapConfigBool)
          value = com::Variant::Of<VT_I4>(OnOffForKind(v.boolValue, v.linkKind));
        else if (v.valueType == kMapConfigInt)
          value = com::Variant::Of<VT_I4>(v.intValue);
        else if (TakesDouble(v.linkNumber))
          value = com::Variant::Of<VT_R8>(v.realValue);
        else
          value = com::Variant::Of<VT_R4>(static_cast<float>(v.realValue));
        sink(v.linkNumber, value);
        passed = true;
      }
      if (v.valueType != kMapConfigBool) continue;
      for (const TMapConfigSubToggle& s : v.subToggles) {
        if (s.linkKind != 1 && s.linkKind != 2) continue;
        sink(s.number, com::Variant::Of<VT_I4>(OnOffForKind(v.boolValue, s.linkKind)));
        passed = true;
      }
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TMapConfig::ApplyToView> ") + e.what());
    return false;
  }
  return passed;
}

bool TMapConfig::ApplyToView(MapView* view) const {
  if (!view) return false;
  return ApplyTo([view](int32_t parameter, const com::Variant& value) {
    return view->SetDisplayParam(parameter, value);
  });
}

bool TMapConfig::LoadFromIni(const std::string& fileName, const std::string& section) {
  const util::TIniFile ini(fileName);
  for (TMapConfigValue& v : values_) {
    try {
      switch (v.valueType) {
        case kMapConfigBool: v.boolValue = ini.ReadBool(section, v.key, v.boolValue); break;
        case kMapConfigInt: v.intValue = ini.ReadInteger(section, v.key, v.intValue); break;
        default: v.realValue = ini.ReadFloat(section, v.key, v.realValue); break;
      }
    } catch (const std::exception& e) {
      util::OutputDebugString("<TMapConfig::LoadFromIni> " + fileName + " [" + section + "] " + v.key + ": " +
                              e.what());
      return false;
    }
  }
  return true;
}

bool TMapConfig::SaveToIni(util::TMemIniFile& ini, const std::string& section) const {
  for (const TMapConfigValue& v : values_) {
    try {
      switch (v.valueType) {
        case kMapConfigBool: ini.WriteBool(section, v.key, v.boolValue); break;
        case kMapConfigInt: ini.WriteInteger(section, v.key, v.intValue); break;
        default: ini.WriteFloat(section, v.key, v.realValue); break;
      }
    } catch (const std::exception& e) {
      util::OutputDebugString("<TMapConfig::SaveToIni> " + ini.FileName() + " [" + section + "] " + v.key + ": " +
                              e.what());
      return false;
    }
  }
  return true;
}

bool TMapConfig::SaveToIni(const std::string& fileName, const std::string& section) const {
  try {
    util::TMemIniFile ini(fileName);
    if (!SaveToIni(ini, section)) return false;
    ini.UpdateFile();
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString("<TMapConfig::SaveToIni> " + fileName + ": " + e.what());
    return false;
  }
}

bool TMapConfig::LoadTexts(const util::TIniFile* languageFile) {
  if (!languageFile) return false;
  for (TMapConfigValue& v : values_) {
    v.caption = languageFile->ReadString(kSection, v.captionKey, v.caption);
    v.hint = languageFile->ReadString(kSection, v.hintKey, v.hint);
  }
  return true;
}

}  // namespace kovren
