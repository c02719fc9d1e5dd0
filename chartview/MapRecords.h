// Records of the chart manager and the chart views: an open database, a
// symbology, tide ports, piracy records, supplementary data sets,
// object-class acronyms, scale levels and the initial values of a view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren {

class TMapUpdateListCache;

// One open chart database of the manager.
struct TMapGeoDatabase {
  std::string name;        // the installed name ("World", "(S57)", ...)
  std::string secondName;  // left empty by the manager
  com::Guid type;          // the database type, matches symbologies
  // The database as the views use it (through the manual-update layer when
  // there is one, else the plain database) and the plain database.
  com::ComPtr<zeza::IGeoDatabase> database;
  com::ComPtr<zeza::IGeoDatabase> plainDatabase;
  com::ComPtr<com::IUnknown> changeInterface;  // told when databases go away
  com::ComPtr<com::IUnknown> companion;        // bound to the database
  // The manual-update object attached to the plain database (null when it
  // could not be made); detached when the record is released.
  com::ComPtr<com::IUnknown> manualUpdate;
  bool ownDataSets = false;                    // HasOwnDataSets
  std::unique_ptr<TMapUpdateListCache> updateListCache;

  TMapGeoDatabase();
  ~TMapGeoDatabase();
  TMapGeoDatabase(TMapGeoDatabase&&) noexcept;
  TMapGeoDatabase& operator=(TMapGeoDatabase&&) noexcept;
};

// One symbology (presentation topic) of the manager.
struct TMapSymbolization {
  com::ComPtr<com::IUnknown> symbology;
  std::string topic;  // "S52", "Z-Eza", ...
  HPALETTE palette = nullptr;  // owned
  com::Guid type;
};

struct TMapTidePort {
  GeoPoint position;
  ObjectKey id;
  uint8_t flag = 0;
};

struct TMapPiracy {
  GeoPoint position;
  double date = 0;
  int32_t incidentType = 0;  // 0..8
  std::array<std::string, 5> texts;
  ObjectKey id;
};

struct TMapSupplementaryData {
  std::string database;
  std::string title;
  std::string description;
  int32_t type = 0;
  bool visible = false;
};

struct TMapAcronym {
  int32_t code = -1;
  std::string acronym;
  std::string name;
};

// A chart scale offered at a position (sorted with ScaleLevelLess).
struct TMapViewScaleLevel {
  int32_t first = 0;
  uint32_t scale = 0;
  bool ownDataSets = false;
  bool worldFamily = false;   // "World" / "Professional+"
  bool vendorFamily = false;  // "ZezaPRIMAR" / "ENC+"
};
bool ScaleLevelLess(const TMapViewScaleLevel& a, const TMapViewScaleLevel& b);

// The mariner's safety settings: 70 words, each going to one display
// parameter (words 46-47 and 48-49 hold doubles, 0-5 floats).
struct SafetySettings {
  std::array<uint32_t, 70> words{};

  float Float(int i) const;
  void SetFloat(int i, float v);
  double Double(int i) const;  // words i and i + 1
  void SetDouble(int i, double v);
  int32_t Int(int i) const { return static_cast<int32_t>(words[static_cast<size_t>(i)]); }
  void SetInt(int i, int32_t v) { words[static_cast<size_t>(i)] = static_cast<uint32_t>(v); }
};
// The chart display's defaults (30 m contours and depth, ...).
void DefaultSafetySettings(SafetySettings* out);
// The word of the record that goes to a display parameter, -1 for none.
int SafetySettingsWord(int parameter);

// The values a view is started with.
struct TMapViewInitialValues {
  GeoPoint centre{0x07919AEF, 0x2A05F0D3};  // 10.6435833 E, 59.0951333 N
  double scale = 35000.0;
  uint32_t queryScaleOverride = 0;
  int32_t width = 2000;
  int32_t height = 2000;
  double rotation = 0.0;
  double diagonal = 19.0;  // inches
  double aspectWidth = 4.0;
  double aspectHeight = 3.0;
  int32_t resolutionX = 1600;
  int32_t resolutionY = 1200;
  int32_t symbolValue = 3500;
  SafetySettings safety;
  int32_t displayValue = 5;
  std::array<int32_t, 4> displaySwitches{1, 0, 0, 0};  // options 3, 4, 1, 2
  int32_t displayCategory = 1;
  int32_t highlightFlags = -1;
  int32_t highlightMode = -1;
  double antiGroundingValue = 0.1;
  int32_t antiGroundingIntValue = 10;
  int32_t lookAheadTime = 0;
  std::string presentationName = "S52";

  TMapViewInitialValues();
};

}  // namespace kovren
