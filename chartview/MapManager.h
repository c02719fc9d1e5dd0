// MapManager: the one object through which the program owns the chart
// kernel: the open chart databases, the symbologies (presentation topics)
// with their palettes, the tide calculators, the special data of the
// databases (tide stations, piracy information), the switchable
// supplementary data sets and the attached views.
//
// Operations return HRESULT-style integers (0 success, 1 nothing done) or
// the documented value; they never throw. Log lines begin with
// "<MapManager::...>" and go to the debug output and the event callback
// (kind 0: a log line, value 1 for the lines of AddBase and RemoveBase;
// kind 1: a progress text for the operator).
//
// Threads: main thread only, except GetUpdateListCache, which the views'
// drawing threads call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chartview/MapRecords.h"
#include "platform/com/ComPtr.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IAppearanceAX.h"

namespace kovren {

namespace zeza {
class IGeoDatabaseEnumerator;
class IGeoPresentation;
class ICMCLTidalHLW;
class ICMCLStreamCalculator;
class IGeoObject;
}  // namespace zeza

class MapView;
class TMapUpdateListCache;

using MapManagerCallback = int (*)(int kind, int value, void* sender, int extra,
                                   const std::string& text);

// The marker a chart loader keeps in a database's folder while it imports:
// its first line names the database.
inline constexpr const char* kUpdateMarkerFile = "kovren-updating.dat";

// Data-set types with a fixed role.
inline constexpr int32_t kOverlayDataType = 80;
inline constexpr int32_t kTideDataType = 183;
inline constexpr int32_t kWideScaleDataType = 189;
inline constexpr int32_t kHiddenDataType = 190;
inline constexpr int32_t kPiracyDataType = 229;

// The route generator client (links/CRoutesManager, above this folder):
// the chart manager makes it with itself and frees it with itself, reads
// its database setting in Init, starts it on a database it opens and
// closes it when that database goes. The program fills these; unset: no
// route generator.
struct RouteGeneratorHooks {
  std::function<void()> create;
  std::function<void()> destroy;
  // CRoutes.ini [Config] use_database ("" = the vendor's families).
  std::function<std::string()> databaseSetting;
  std::function<void(const std::string& name, zeza::IGeoDatabase* database)> start;
  // Closes the client when `name` is its bound database.
  std::function<void(const std::string& name)> close;
};
extern RouteGeneratorHooks RouteGeneratorLink;

class MapManager {
 public:
  MapManager();
  ~MapManager();
  MapManager(const MapManager&) = delete;
  MapManager& operator=(const MapManager&) = delete;

  // --- lifecycle (the manager object) ---------------------------------------
  // 1 on success, 0 on failure (then everything is released again).
  int Init(const std::string& defaultDatabase);
  void UnInit();
  int32_t GetDatabaseCount();
  // index -1: the default database. Display name "name [n]" from 2 instances.
  void GetDatabaseName(int32_t index, std::string* name, std::string* displayName);
  // Gives a kernel control (its interface pointer) the three fonts through
  // its IAppearanceAX (large, medium, small); false for a null control, one
  // without that interface, or a refusal.
  bool ApplyFonts(com::IUnknown** control);
  int UpdateShipPosition(GeoPoint, double) { return 0; }
  void SetViewingDate(bool on, double date) {
    viewingDateOn_ = on;
    viewingDate_ = date;
  }

  // --- views ----------------------------------------------------------------------
  int32_t AddView(MapView* view, const TMapViewInitialValues* values);
  int32_t RemoveView(int32_t viewId);
  bool InitializeView(MapView* view, const TMapViewInitialValues* values);
  HRESULT AddDatabases(MapView* view);
  void Symbs2View(MapView* view, const TMapViewInitialValues* values);
  void RedrawAllViews();
  // Highlights the object of a key text (a GUID in braces; null or empty
  // clears) in every initialised view of the id (0: every view), redrawn
  // when `redraw` is non-zero: the result of the last view asked, 0 when
  // none was asked.
  int32_t HighlightObjectInViews(int32_t viewId, const char16_t* key, int32_t redraw);
  // Centres every initialised view of the id (0: every view) on the dataset
  // (MapView::ShowChart): the last view's result, 1 when no view matched.
  HRESULT ShowChartInViews(int32_t viewId, const std::string& databaseName, const ObjectKey* dataSetKey);
  void ReloadSymbologies(int32_t horizontal, int32_t vertical);
  MapView* FindView(int32_t viewId) const;
  const std::vector<MapView*>& views() const { return views_; }

  // --- databases --------------------------------------------------------------------
  int32_t AddBase(const std::string& name);
  int32_t RemoveBase(const std::string& name);
  HRESULT DetachAllBases(int32_t mode);
  HRESULT ReattachBases();
  HRESULT ReloadBase(const std::string& name);
  bool IsBaseOpen(const std::string& name) const;
  bool HasNonS63Base() const;
  HRESULT GetDatabaseInterface(const std::string& name, zeza::IGeoDatabase** database,
                               com::IUnknown** companion);
  HRESULT GetManualUpdate(int32_t index, zeza::IGeoDatabase** out);
  std::string GetDatabaseList() const;
  TMapUpdateListCache* GetUpdateListCache(const std::string& name);
  // Whether a chart loader is importing into the database (its marker file).
  bool IsBaseBeingUpdated(const std::string& name);
  const std::vector<TMapGeoDatabase>& databases() const { return databases_; }
  int32_t detachMode() const { return detachMode_; }

  // --- symbologies ---------------------------------------------------------------------
  HRESULT EnumTopics(const com::Guid& type, bool handToViews);
  HRESULT LoadSymbologies();
  HRESULT EnsureS52Symbology();
  HRESULT GetSymbology(const std::string& topic, com::IUnknown** out);
  int FindSymbology(const com::Guid& type, const std::string& topic) const;
  HRESULT SetViewPresentation(const std::string& topic, MapView* view);
  int32_t GetPresentationName(std::string* out);
  // The presentation library's version of a loaded topic ("S52"); empty
  // when no symbology of that topic is loaded.
  std::string GetPresLibVersion(const std::string& topic) const;
  const std::vector<TMapSymbolization>& symbologies() const { return symbs_; }
  // The weather overlay's data set: true with its identifier while the
  // weather components are initialised (set by the weather layer). Its
  // presentation topics are symbologies as a database type's are, built
  // again with the others and handed to every view.
  std::function<bool(com::Guid* id)> weatherDataSet;

  // --- palettes --------------------------------------------------------------------------
  void UseProductPalette(bool on);
  HRESULT LoadPalette(int32_t index, bool = false);
  HRESULT GetSymbologyPalette(com::IUnknown* symbology, HPALETTE* out);
  int32_t currentPalette() const { return paletteIndex_; }
  std::string PaletteFilePath() const;
  // Colour calibration: on while the product palette (the calibrated
  // Color\Brisca.pal) is in use; the views then replace the kernel's
  // colour table by the calibrated colours (ColorCalibrator).
  bool colourCalibration() const { return productPalette_; }
  // Rewrites the palette files from the colour folder for the current
  // symbologies: Color\Standard.pal uncalibrated, then Color\Brisca.pal
  // calibrated (ApplyCalibratedPalettes); failures are ignored.
  void CalibratePaletteFiles();
  // The 20 window colours of the chart loader window for a palette number:
  // the system colours, given only when the calibrated table of that number
  // (INT-1 when `mode` is 0, else S-52) can be had; otherwise false with an
  // empty table.
  bool UpdateSystemColours(int32_t palette, std::vector<COLORREF>* table, uint8_t mode);

  // --- supplementary data sets -----------------------------------------------------------
  void GetSupplementaryData(const std::string& name, std::vector<TMapSupplementaryData>* list);
  bool SetSupplementaryVisible(const std::string& name, int32_t type, bool on, bool store);
  bool ReadSupplementarySetting(const std::string& name, int32_t type);
  bool HideAllSupplementaryData(const std::string& name, bool store);
  // The supplementary layers of an open database as Supplementary.ini
  // stores them, applied to the views (`store`: the file is kept in step).
  void ApplySupplementarySettings(const std::string& name, bool store);
  bool wideScaleLimit() const { return wideScaleLimit_; }
  const std::vector<std::string>& piracyLayerDatabases() const { return piracyLayer_; }

  // --- tides, piracy, acronyms -----------------------------------------------------------
  HRESULT LoadTidePorts(zeza::IGeoDatabase* database);
  // The nearest tide station to `position`: its id, its name and the
  // height in metres at the viewing time (the main view's, else now).
  int32_t FindNearestTideStation(GeoPoint position, ObjectKey* id, std::string* name,
                                 double* value);
  int32_t GetTideObject(const ObjectKey& id, zeza::IGeoObject** out);
  int32_t GetObjectById(const TMapTidePort& port, zeza::IGeoObject** out);
  HRESULT LoadPiracyInfo(zeza::IGeoDatabase* database);
  HRESULT ReadObjectAttributes(const std::vector<ObjectKey>& ids, std::vector<TMapPiracy>* out);
  bool GetAcronyms(std::vector<TMapAcronym>* out);
  const std::vector<TMapTidePort>& tidePorts() const { return tidePorts_; }
  bool tideDataAvailable() const { return tideData_; }
  const std::string& tideBaseName() const { return tideBase_; }
  const std::string& piracyBaseName() const { return piracyBase_; }
  const std::string& piracyInformation() const { return piracyText_; }
  zeza::ICMCLTidalHLW* tidalHeightCalculator() const { return tides_.get(); }
  zeza::ICMCLStreamCalculator* streamCalculator() const { return streams_.get(); }

  bool initialised() const { return initialised_ != 0; }
  int32_t pixelDensityX() const { return densityX_; }
  int32_t pixelDensityY() const { return densityY_; }

  MapManagerCallback callback = nullptr;
  // 1 from a view's StartRouteCheck until its route-check worker finished
  // the request (or ended).
  std::atomic<uint8_t> routeCheckBusy{0};

 private:
  void Log(const std::string& line, int value = 0);
  void Progress(const std::string& text);
  TMapGeoDatabase* Find(const std::string& name);
  const TMapGeoDatabase* Find(const std::string& name) const;
  bool OpenRecord(TMapGeoDatabase& record, const std::string& name);
  void AttachManualUpdates(TMapGeoDatabase& record);
  void ApplyStoredSupplementary(const std::string& name);
  void LoadSpecialData(const TMapGeoDatabase& record);
  void StartRouteGenerator(const std::string& name);
  void DropSpecialData(const std::string& name, MapView* view);
  void SetWideScaleLimit(bool on);
  void SetPiracyLayer(const std::string& name, bool on);
  bool EnsurePresentation();
  HRESULT BuildOwnPalette(int32_t index, HPALETTE* out);
  // The open databases whose tide stations and special objects the manager
  // may look up: the vendor chart families and imported S-57 data.
  std::vector<zeza::IGeoDatabase*> SpecialDataBases() const;

  int initialised_ = 0;
  int32_t densityX_ = 4900;
  int32_t densityY_ = 4900;
  com::Guid lastType_;
  bool productPalette_ = false;
  int32_t paletteIndex_ = 0;
  bool tideData_ = false;
  bool wideScaleLimit_ = false;
  std::string routeGeneratorDatabase_;
  std::vector<MapView*> views_;
  int32_t detachMode_ = 0;
  std::vector<std::string> remembered_;
  std::vector<TMapGeoDatabase> databases_;
  std::vector<TMapSymbolization> symbs_;
  bool viewingDateOn_ = false;
  double viewingDate_ = 0;
  // The fonts of the kernel's controls.
  zeza::AxFont smallFont_{"Arial Narrow", 12, 400, 1};
  zeza::AxFont mediumFont_{"Haettenschweiler", 16, 400, 1};
  zeza::AxFont largeFont_{"Haettenschweiler", 18, 700, 1};
  com::ComPtr<zeza::IGeoDatabaseEnumerator> enumerator_;
  com::ComPtr<zeza::IGeoPresentation> presentation_;
  com::ComPtr<zeza::ICMCLTidalHLW> tides_;
  com::ComPtr<zeza::ICMCLStreamCalculator> streams_;
  std::vector<TMapTidePort> tidePorts_;
  std::string tideBase_;
  std::vector<std::string> piracyLayer_;
  std::vector<TMapPiracy> piracy_;
  std::string piracyBase_;
  std::string piracyText_;
  std::string presentationNameCache_;
};

// The manager of the program (set by the main window's chart start).
extern MapManager* MapManagerInstance;

// Whether a database has data sets of its own (its first chart data set is
// official and from a real source). False for null and on any failure.
bool HasOwnDataSets(zeza::IGeoDatabase* database);
// Whether a database wants queries of its own (property 3).
bool IsSeparateQueryDatabase(com::IUnknown* database);
void ReleaseDatabaseRecord(TMapGeoDatabase& record);

// A .pal colour list: the section's colours of palette `index` (0..4);
// returns the number of entries in `colours` afterwards, 0 when nothing was
// read. Refused entries are logged with the section, key and text.
struct PalColour {
  COLORREF colour = 0;
  uint32_t flags = 0;
};
int32_t ReadPalFile(int32_t index, const std::string& section, std::vector<PalColour>& colours,
                    int32_t* startIndex, const std::string& file);

}  // namespace kovren
