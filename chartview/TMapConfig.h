// The chart display settings of one display preset: the 34 settings the
// operator switches on the chart settings panel (dangers, contours,
// soundings, texts, light features, highlight symbols, the shallow and deep
// contour depths, the date-dependent and update-review periods). Each
// setting has a fixed id 0..33, an INI key, a caption and a hint, and may be
// linked to viewing groups or display parameters of the chart kernel:
//
//   link kind 0  none: the setting is read by id by the chart display code
//             1  display parameter <number>, passed with the value
//             2  display parameter <number>; on/off passes the inverse
//             3  viewing group <number>: switched with the setting in the
//                preset's tree; the setting follows the group on sync
//             4  slot <number> of the view's DisplayParameters: -1 while on
//             5  slot <number> of the view's DisplayParameters: +1 while on
//
// An on/off setting may carry sub-toggles, further targets of kinds 1..5
// driven by the same value. Walks go in the order of the settings table.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace kovren {

class MapView;
class TMapViewingGroup;
struct DisplayParameters;

namespace util {
class TIniFile;
class TMemIniFile;
}  // namespace util

struct TMapConfigSubToggle {
  int32_t linkKind = 0;
  int32_t number = 0;
};

enum TMapConfigType : int32_t { kMapConfigBool = 0, kMapConfigInt = 1, kMapConfigReal = 2 };

struct TMapConfigValue {
  int32_t id = 0;
  int32_t linkKind = 0;
  int32_t linkNumber = 0;
  std::vector<TMapConfigSubToggle> subToggles;
  int32_t valueType = kMapConfigBool;
  bool boolValue = false;
  int32_t intValue = 0;
  double realValue = 0.0;  // dates: day numbers from 30 December 1899
  std::string key;
  std::string section;     // "ChartSettings"
  std::string captionKey;
  std::string hintKey;     // "h" + captionKey
  std::string caption;
  std::string hint;
};

// Setting ids the program reads by number.
enum MapConfigId : int32_t {
  kCfgDangersShallow = 0,
  kCfgDangersAll = 1,
  kCfgSoundingsAll = 2,
  kCfgDepthContours = 3,
  kCfgCablesAndPipes = 4,
  kCfgImportantText = 5,
  kCfgOtherText = 6,
  kCfgPosReportNames = 7,
  kCfgBerthNumber = 8,
  kCfgNationalLanguage = 9,
  kCfgGridLines = 10,
  kCfgLightsCharacter = 11,
  kCfgLightsCursor = 12,
  kCfgLightsActive = 13,
  kCfgLightsLeadSectors = 14,
  kCfgScaleMin = 15,
  kCfgSimplifiedSymbols = 16,
  kCfgPlainBoundaries = 17,
  kCfgAccuracySymbols = 18,
  kCfgHighlightInfo = 19,
  kCfgHighlightDocument = 20,
  kCfgFullLightLines = 21,
  kCfgUnknownShown = 22,
  kCfgShallowPattern = 23,
  kCfgHighlightDateDependent = 24,
  kCfgShallowContour = 25,
  kCfgDeepContour = 26,
  kCfgDateDepIndex = 27,
  kCfgDateDepStart = 28,
  kCfgDateDepStop = 29,
  kCfgUpdRevIndex = 30,
  kCfgUpdRevStart = 31,
  kCfgUpdRevStop = 32,
  kCfgFourShades = 33,
};
inline constexpr int kMapConfigCount = 34;

// What a change of a setting tells the windows above (all optional).
struct MapConfigHooks {
  // The viewing groups dialog is applying a change of its own: SetBool
  // then changes only the value.
  std::function<bool()> viewGroupsApplying;
  // Groups were switched: the viewing groups dialog shows them again when
  // it is visible.
  std::function<void()> viewGroupsSwitched;
  // A value changed: the main window re-applies the chart display settings
  // two seconds later (its apply countdown).
  std::function<void()> valueChanged;
};
void SetMapConfigHooks(MapConfigHooks hooks);
MapConfigHooks GetMapConfigHooks();

class TMapConfig {
 public:
  // A table with the built-in defaults. `tree` is the viewing-group tree
  // the linked groups are switched in (null: none).
  explicit TMapConfig(TMapViewingGroup* tree = nullptr);

  // The 34 settings with their defaults, in table order.
  void BuildDefaults();

  // Getters and setters by id (0..33); an id outside that range reads as
  // 0 / false / "" and is not stored.
  bool GetBool(int id) const;
  int32_t GetInt(int id) const;
  double GetDouble(int id) const;
  std::string GetCaption(int id) const;
  std::string GetHint(int id) const;
  const TMapConfigValue* Find(int id) const;

  // Stores v; switches the linked viewing groups (also when v is the stored
  // value) unless the viewing groups dialog applies its own change; a
  // change sets DisplayConfigChanged and starts the apply countdown.
  void SetBool(int id, bool v);
  void SetInt(int id, int32_t v);
  void SetDouble(int id, double v);

  // Sets the group-linked on/off settings to the states of their groups in
  // `tree` (a setting with sub-toggles of kind 3 is on only when all those
  // groups are on too). True when a setting changed.
  bool SyncFromViewingGroup(const TMapViewingGroup& tree);
  // -1 / +1 into the slots of the kind 4 / 5 links of the settings that are
  // on. True when a slot was written.
  bool CollectParameterOverrides(DisplayParameters* block) const;
  // Passes every parameter-linked setting (kinds 1 and 2, with their
  // sub-toggles) to `sink` as (parameter, value). True when one was passed.
  bool ApplyTo(const std::function<HRESULT(int32_t, const com::Variant&)>& sink) const;
  // The same to a view's display parameters; false without a view.
  bool ApplyToView(MapView* view) const;

  // Reads every value from `section` (a missing file, key or a text that is
  // not a number of the kind leaves the value). Sets no flag and switches no
  // group. False when a read failed.
  bool LoadFromIni(const std::string& fileName, const std::string& section);
  // Writes every value into `section`; false when a write failed.
  bool SaveToIni(const std::string& fileName, const std::string& section) const;
  bool SaveToIni(util::TMemIniFile& ini, const std::string& section) const;
  // Captions and hints from section "ChartSettings" of a language file
  // (the current texts as defaults); false without a file.
  bool LoadTexts(const util::TIniFile* languageFile);

  const std::vector<TMapConfigValue>& Values() const { return values_; }
  TMapViewingGroup* Tree() const { return tree_; }

 private:
  TMapConfigValue* At(int id);
  const TMapConfigValue* At(int id) const;
  void SwitchLinkedGroups(const TMapConfigValue& v, bool on);
  static void MarkChanged();

  std::vector<TMapConfigValue> values_;
  std::array<int32_t, kMapConfigCount> index_{};
  TMapViewingGroup* tree_ = nullptr;
};

}  // namespace kovren
