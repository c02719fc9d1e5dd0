// MapView: one chart view bound to one window. It owns the chart kernel
// objects through which it is projected (projections, viewports), holds the
// view state (centre, scale, rotation, pixel density), the chart databases
// and symbologies the manager gives it, its viewing-group tree and display
// parameters, and its two worker objects. MapManager attaches it
// (MapManager::AddView), hands it the presentation, databases and
// symbologies, and detaches it (MapManager::RemoveView).
//
// Operations return HRESULT-style integers: 0 success, 1 when nothing was
// done; they never throw. Most do nothing until the view has its owner, is
// initialised and attached. Diagnostic lines begin with "<MapView::...>" and
// go to the debug output and to the view callback (code 3).
//
// Points: window pixels (top left origin, y down); device points (client
// centre origin, y up: x = wx - (w >> 1), y = (h >> 1) - wy); logical
// points (the viewport's turn of device points), which the projections
// convert to and from geographic positions.
//
// Threads: every operation runs on the main thread. The drawing thread and
// the workers read the members they share under the view's locks and only
// while no update lock is held (BeginUpdate/EndUpdate).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chartview/AioLayers.h"
#include "chartview/CMDispParams.h"
#include "chartview/CThreadData.h"
#include "chartview/DangerObjectRecord.h"
#include "chartview/RouteCheckLeg.h"
#include "chartview/DisplayParameters.h"
#include "chartview/MapRecords.h"
#include "chartview/MapViewLights.h"
#include "chartview/Scene.h"
#include "chartview/TMapViewingGroup.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/ZoneHighlight.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/WinDefs.h"
#include "platform/util/CritSection.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"

struct TMapMetrics;

namespace kovren {
class IChartCatalogueLayer;

namespace zeza {
class IGeoDataSet;
class IGeoObject;
class IGeoDatabaseQuery;
struct ObjectEntry;
class IGeoPresentation;
class IGeoSymbology;
class IGeoDraw;
class IViewingGroupFilter;
class IDisplayList;
class IGeoInfo;
}  // namespace zeza

namespace util {
class Event;
}

class MapManager;
class MapView;
class MapBGDrawThread;
struct DrawEvents;

// Automation results the view's events and look-ups give.
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);

// Codes: 3 diagnostic line (value 0; 2 for query failures); 1, 4, 5, 6 the
// drawing side and the workers.
using MapViewCallback = int (*)(int code, int value, MapView* view, int extra,
                                const std::string& text);

// The manual updates' way in from a chart pick, filled by the program:
// whether their manager exists, and the object picked in a database.
struct ManualUpdatePickHooks {
  std::function<bool()> managerExists;
  std::function<void(const std::string& databaseName, const ObjectKey& key)> selectObject;
};
extern ManualUpdatePickHooks ManualUpdatePickLink;

// One database of a view, in drawing order.
struct TMapViewDatabase {
  std::string name;
  std::string secondName;
  com::ComPtr<zeza::IGeoDatabase> database;
  com::ComPtr<zeza::IGeoDatabase> plainDatabase;  // the second database interface
  com::ComPtr<com::IUnknown> companion;
  com::ComPtr<com::IUnknown> viewDatabase;  // null: the kernel has no view database object
  ObjectKey key;
  bool specialBase = false;
  bool datasetKind = false;  // own data sets: queried apart
  std::vector<std::string> datasetNames;
};

// One symbology of a view, keyed by class id.
struct TMapViewSymb {
  com::ComPtr<com::IUnknown> symbology;
  std::string name;
  com::Guid classId;
};

// Queries grouped by the class of the symbology that runs them.
struct TMapViewQueryEntry {
  com::Guid classId;
  std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> queries;
};
struct TMapViewQueries {
  std::vector<TMapViewQueryEntry> entries;
  ~TMapViewQueries();
  // Files a query under its owner's class; a query without owner is dropped.
  void AddQuery(com::ComPtr<zeza::IGeoDatabaseQuery> q);
  void AddQueryWithKey(const com::Guid& key, com::ComPtr<zeza::IGeoDatabaseQuery> q);
};

// What a search for tide and stream stations found.
struct SpecialSearch {
  ObjectKey key;
  bool stream = false;  // a stream station (classes 53360, 53361, 53363)
};

// One coverage polygon of a dataset (property 13).
struct CoveragePolygon {
  std::vector<GeoPoint> outer;
  std::vector<std::vector<GeoPoint>> holes;
};
// Reads the coverage array: polygon count, then per polygon hole count,
// outer point count and points, then per hole point count and points.
// nullopt (and the reason in *error) when a count runs past the array.
std::optional<std::vector<CoveragePolygon>> ReadCoveragePolygons(std::span<const int32_t> values,
                                                                 std::string* error);

// A chart scale offered at a position.
struct TMapScaleLevelItem {
  uint32_t band = 0;  // 0 Global .. 7 Plan
  uint32_t scale = 0;
  bool official = false;
  bool worldFamily = false;
  bool vendorFamily = false;
  bool superseded = false;
  bool available = true;
};

// The scale at which an area of spanX x spanY pixels at triedScale fills
// the smaller side of the client area with a quarter to spare:
// triedScale * 1.25 * max(span) / min(client) (the divisor taken as the
// numerator when 0), clamped to 1 .. 500000000; 0 for an empty span.
double FitAreaScale(uint32_t triedScale, double spanX, double spanY, int clientWidth,
                    int clientHeight);

// The query-scale band of an override scale.
int32_t ScaleBand(uint32_t scale);

// The query scale of an area shown at scale g (e: g, or the override) given
// the chart levels there: with b the largest level scale below g and u the
// smallest not below it, a view that shows the b chart less than 2.5 times
// overscaled and nearer to it than to u queries at e * b / g, so that the
// chart's objects keep their own scale limits; else `fallback` (e * 5 / 6).
uint32_t LevelQueryScale(uint32_t e, uint32_t g, const std::vector<TMapScaleLevelItem>& levels,
                         uint32_t fallback);

// Largest visible latitude: 85 degrees normalised.
inline constexpr int32_t kMaxVisibleLatitude = static_cast<int32_t>(85.0 * 1073741824.0 / 90.0);
inline constexpr double kEarthCircumferenceM = 40075016.68557849;
inline constexpr uint32_t kLargestScale = 500000000;

// The view items of SetInterface/GetInterface.
enum MapViewItem : int32_t {
  MVI_PRESENTATION = 3,
  MVI_SYMBOLOGY = 4,
  MVI_COLOUR_SYMBOLOGY = 5,
  MVI_CANVAS_PROJECTION = 8,
  MVI_SCENE_OBJECT = 13,
  MVI_CATALOGUE = 15,
  MVI_DRAW = 17,
  MVI_CANVAS_VIEWPORT = 18,
  MVI_ITEM23 = 23,
  MVI_ITEM24 = 24,
};

class MapView : public zeza::TGeoProjectionInit, public zeza::IGeoDatabaseQueryFilter {
 public:
  MapView();
  virtual ~MapView();
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  // IUnknown of the query filter: counted, but the view's lifetime belongs
  // to its creator (Release never deletes).
  HRESULT QueryInterface(const com::IID& riid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // Whether a chart object is shown, from the display parameters.
  HRESULT QueryObjectVisibility(zeza::IGeoObject* object, int32_t* verdict) override;

  // --- lifecycle ------------------------------------------------------------
  // 1 on success or when initialised already, 0 on failure (everything
  // released again).
  int Init(HWND window, int viewId, const TMapViewInitialValues* metrics);
  void UnInit();
  HRESULT SetInterface(int item, com::IUnknown* object);
  HRESULT GetInterface(unsigned item, com::IUnknown** out);
  // The chart catalogue layer, made on first demand (null without a maker).
  IChartCatalogueLayer* CatalogueLayer();
  // 7 danger-object worker on/off, 9 its wait period, 11 background drawing.
  HRESULT SetState(int state, int value);
  HRESULT PutState(const TMapViewInitialValues* values);

  // The update lock: view changes are batched between BeginUpdate and
  // EndUpdate. Every non-quiet EndUpdate marks the front scene dirty; the
  // outermost one wakes the drawing thread. EndUpdate without a matching
  // BeginUpdate returns 1 and changes nothing.
  int BeginUpdate();
  int EndUpdate(bool quiet = false);
  int UpdateLockCount() const { return updateCount_.load(); }
  // Redraw requests made so far (outermost EndUpdate calls).
  uint64_t RedrawCount() const { return redrawCount_.load(); }
  // BeginUpdate and a non-quiet EndUpdate, when initialised.
  void Refresh();

  // --- background drawing (MapViewDrawing.cpp) ---------------------------------
  // The view's drawing thread draws frames into the back scene and puts a
  // finished frame in front; the main thread only copies the front scene.
  // False when a thread exists already (Start) or none exists (Stop).
  bool StartBackgroundDraw();
  bool StopBackgroundDraw();
  // Lets the drawing thread draw its first frame (the view has its initial
  // values). Signalled also after every presented frame and by Stop.
  void SignalStart();
  // The drawing thread's loop (run by MapBGDrawThread with the events it
  // holds).
  void BK_Execute(const std::shared_ptr<DrawEvents>& events);
  // Called on the drawing thread at every drawing step of Play (the step
  // priority, 100 .. 9100); null: none. Takes effect from the next frame.
  void SetDrawStepObserver(std::function<void(int)> observer);
  // Puts the finished back scene in front (drawing thread).
  void PresentFrame(bool swap, int unused = 0);
  // Copies the front scene to dc (main thread): 1 when dc is null or the
  // view has no window, else 0. Never waits for a frame being drawn; when
  // the front scene does not fit the window nothing is copied and a frame
  // is requested.
  int Paint(HDC dc);
  // The copy itself; a null dc uses the window's DC.
  void BlitFrontScene(HDC dc);
  // Chart coordinates on dc: MM_ANISOTROPIC, y up, origin (x, y); the view
  // palette selected and realised.
  void PrepareDC(HDC dc, int x, int y);
  // Fills r (null: the screen) with the view's background colour.
  void FillBackground(HDC dc, const RECT* r);
  // Draws the radar echo into the front scene (radar drawing thread) and
  // then raises the frame-ready notification with the scene-swapped mark
  // (1 when the scenes were swapped since the last one); while the radar
  // mode is on, PresentFrame leaves that notification to this.
  void DrawRadarOverlay();
  // Copies the front scene (its client-sized picture, device pixels) into
  // dc at (x, y) under the swap lock; false when there is no front scene.
  bool CopyFrontScene(HDC dc, int x, int y);
  // The view state of the front scene; false when there is none.
  bool FrontSceneState(Scene::Key* key, int* width, int* height) const;
  // Whether the front scene shows the view as it is now (size, state, not
  // marked dirty): a frame drawn now would not be put in front.
  bool FrontSceneCurrent() const;
  // The front scene's record of what it drew; null without a front scene.
  com::ComPtr<zeza::IGeoInfo> FrontSceneInfo() const;
  // Whether the thread is inside a frame, is being stopped, has a thread.
  bool Drawing() const { return drawing_.load(); }
  bool Stopping() const { return stopping_.load(); }
  bool BackgroundDrawRunning() const;
  // Frames put in front so far, and frames drawn but dropped because the
  // view changed while they were drawn.
  uint64_t FramesPresented() const { return framesPresented_.load(); }
  uint64_t FramesDropped() const { return framesDropped_.load(); }
  // CPU time the drawing thread spent on frames so far (drawing pass and
  // hand-over, nanoseconds of its own clock: unaffected by waiting for a
  // core at the lowest priority).
  uint64_t FrameCpuNanoseconds() const { return frameCpuNs_.load(); }
  // Times the drawing loop ended through an exception and was restarted.
  uint64_t DrawLoopRestarts() const { return drawLoopRestarts_.load(); }

  // --- drawing pass of a frame (DrawingPass.cpp) -----------------------------
  // Draws one frame into scene (drawing thread): backdrop, the queried
  // datasets, Play, boundaries, north arrow.
  void BackgroundDraw(HDC* dc, const RECT* rect, zeza::GeoCanvas* ctx, Scene* scene);
  void DrawCatalogueLayer(HDC dc, const RECT& area, zeza::GeoCanvas* ctx);
  // Lays the chart background into dc (through the cached backdrop scene
  // when the S-52 backdrop option is on) over BackdropRect of the frame.
  void DrawBackdrop(HDC dc, zeza::IGeoPresentation* presentation);
  // The logical rectangle, centred on (0, 0), that the backdrop covers for
  // a window of width x height whose logical (0, 0) is at device (originX,
  // originY) on a screen of screenX x screenY: the screen-sized rectangle,
  // narrowed by whole 64-pixel steps on each side while it still covers the
  // window (a small view keeps no screen-sized backdrop, and the device
  // phase of the fill patterns, tiles of at most 64 pixels, stays the
  // same). A width or height of 0 (no frame known) gives the whole screen.
  static RECT BackdropRect(int screenX, int screenY, int originX, int originY, int width, int height);
  // The window position of the anchor point (the centre at the last scale
  // change): E_NOINTERFACE without projection, 1 without window.
  HRESULT AnchorToScreen(const zeza::GeoCanvas* ctx, POINT* out);
  // Replaces or adds a value of the per-frame display parameters.
  HRESULT SetFrameDisplayParam(com::DISPID id, const com::Variant& value);
  // The per-frame display parameters of the last frame (drawing thread).
  const CMDispParams& FrameDisplayParams() const { return frameParams_; }
  void DrawNorthArrow(const zeza::GeoCanvas* ctx);
  // Piracy incidents let through by the filter since the update lock was
  // last released (EndUpdate resets it).
  int32_t PiracyCount() const { return piracyCount_.load(); }
  void NotePiracyPassed() { ++piracyCount_; }
  // The piracy filter: on, the date range (inclusive, TDateTime days) and
  // the eight incident type switches.
  void SetPiracyFilter(bool on, double from, double to, const std::array<bool, 8>& types);
  // The scene of the front, back (1) or backdrop (2) slot.
  const Scene& SceneAt(int which) const;

  // --- view queries of a frame (2.203) ---------------------------------------
  // Hands every query to the viewing-group display object and closes it
  // (flag 0), under the blit lock.
  HRESULT RunQueries(TMapViewQueries& list, int flag, com::IUnknown* displayObject);

  // --- position, scale, rotation --------------------------------------------
  int PutView(double scale, GeoPoint centre, double rotation, uint32_t queryScaleOverride);
  int GetView(double* scale, int32_t* longitude, int32_t* latitude, double* rotation,
              uint32_t* queryScaleOverride) const;
  int CenterAt(const GeoPoint* centre);
  int CenterAtPoint(POINT windowPoint);
  int SetScale(double scale, uint32_t queryScaleOverride);
  double GetScale() const;
  int SetRotation(double degrees);
  void ApplyViewState();
  void FitViewState(zeza::TGeoProjectionInit* v);
  void ApplyInitialView(const TMapViewInitialValues* values);
  int SetScreenMetrics(double diagonal, double aspectWidth, double aspectHeight, int resolutionX,
                       int resolutionY);
  int SetPixelDensity(int horizontal, int vertical);

  // --- conversion -------------------------------------------------------------
  HRESULT ScreenToGeo(int x, int y, int32_t* latitude, int32_t* longitude) const;
  // A point of the view's window as pixels from its centre, y up (what
  // picks of the drawn frame take).
  POINT ScreenToDevice(int x, int y) const;
  HRESULT GeoToScreen(int32_t latitude, int32_t longitude, int* x, int* y) const;
  HRESULT GeoToScreenDeg(double latitude, double longitude, int* x, int* y) const;
  int ScreenRectToGeo(const RECT* windowRect, GeoRect* out) const;
  // The centre at which `target` shows in the middle of the window's part
  // not covered by other windows.
  GeoPoint CentreForInsets(GeoPoint target);

  // --- databases and symbologies ---------------------------------------------
  HRESULT AddDatabase(const TMapGeoDatabase& record);
  HRESULT RemoveDatabase(const TMapGeoDatabase& record);
  HRESULT AddSymbology(com::IUnknown* object);
  HRESULT ReleaseSymbologies();
  void UpdateMixedFlag();

  // --- presentation and display settings --------------------------------------
  void ApplySafetySettings(const SafetySettings& s);
  void SetSafetySettings(const SafetySettings& s);
  HRESULT SetPalette(HPALETTE palette, int paletteType);
  int SetPaletteType(int type);
  int SetPresentation(bool s52);
  void LoadColourMap(com::IUnknown* colourSymbology);
  // 63 RGB triples of the symbology's palette `palette` (0..4), with the
  // calibrated S-52 colours of that palette while the owner's colour
  // calibration is on.
  bool GetColourTable(int palette, uint8_t out[189]);
  // One colour (0..62) of a palette (-1: the view's); calibrated with the
  // INT-1 colours unless the view shows the "S52" presentation.
  COLORREF GetColour(int index, int palette);
  int SetDisplayCategory(int category);
  void SetDisplayParameters(const DisplayParameters& block);
  void SetViewingGroups(const TMapViewingGroup& tree);
  int GetViewingGroups(TMapViewingGroup* out) const;
  HRESULT ApplyViewingGroups(uint32_t* textFlags);
  void SetDisplayOptions(const uint8_t* b);
  HRESULT SetDisplayParam(com::DISPID key, const com::Variant& value);
  HRESULT GetDisplayParam(com::DISPID key, com::Variant* out);
  HRESULT ReadDisplayParam(com::DISPID key, com::Variant* out) { return out ? GetDisplayParam(key, out) : E_INVALIDARG; }

  // --- queries and search -----------------------------------------------------------
  // Queries for a logical area: type 0 drawing, 1 search, 2 and 3 the
  // workers' restricted ones. E_NOINTERFACE when none could be made.
  // The drawing thread passes its frame projection (null: the view's).
  HRESULT createQueries(TMapViewQueries& list, const RECT& area, int type,
                        zeza::IGeoProjection* projection = nullptr);
  HRESULT SetUpQuery(zeza::IGeoDatabaseQuery* q, const TMapViewDatabase& d, const GeoCover& cover,
                     uint32_t queryScale, uint32_t scale, int64_t override, int32_t band,
                     int32_t flags, bool is3, bool is2);
  HRESULT ReleaseQueries(TMapViewQueries& list, bool keepOpen, zeza::IViewingGroupFilter* filter);
  // The objects shown within `radius` logical units of p. Failures of the
  // kernel are logged under `caller` (the operation the operator started).
  HRESULT SearchObjects(GeoPoint p, int radius, std::vector<zeza::ObjectEntry>* results,
                        SpecialSearch* special, std::vector<ObjectKey>* specialList,
                        bool onlyCoverage, const char* caller = "<MapView->SearchObjects>");
  // The objects at p as a VT_ARRAY | VT_UI1 of 20-byte entries.
  bool GetObjectsAt(const GeoPoint* p, int radius, com::Variant* out);
  // The tide or stream station within `radius` logical pixels of p into
  // *special (and the objects of class 58600 there into *specialList):
  // 1 when a station was found, 0 otherwise.
  int GetObjectsNear(const GeoPoint* p, int radius, SpecialSearch* special,
                     std::vector<ObjectKey>* specialList);
  uint32_t GetChartScaleAt(const GeoPoint* p);
  // The highlighted object by GUID text (null: none, redrawn when asked;
  // empty: none, quietly); 0 when the text is not a GUID. With
  // `notifyManualUpdate` a highlighted object is handed to the manual
  // updates (ManualUpdatePickLink) with the view's database that knows it.
  int SetHighlightedObject(const char16_t* text, bool redraw,
                           const std::vector<uint32_t>* geometry = nullptr, bool notifyManualUpdate = false);
  // Highlights the object of the key (with its geometry words, or none) and
  // shows it; with redraw the view is redrawn when it moved or display
  // parameter 49 is set. Returns 1.
  int SetHighlightedGeometry(const ObjectKey& key, bool redraw, const std::vector<uint32_t>* geometry);

  // --- lights -------------------------------------------------------------------------
  // The lights around the window (rangeFactor times its size): up to 750
  // sector records and names with positions in the caller's arrays of 750.
  // False without window, with group 27070 off or without databases.
  bool GetLights(LightSectorRecord* records, int* count, std::vector<std::string>* names,
                 GeoPoint* positions, int* nameCount, double rangeFactor);
  // One LIGHTS object (its name, or its master's, into *name).
  TMapLightSector ReadLight(zeza::IGeoObject* object, const GeoRect* restriction, std::string* name);
  // The position and geometry kind (0 box, 1 point, 2 line, 3 area) of an
  // object by its GUID text; 1 when found.
  int GetObjectGeometry(const char16_t* id, GeoPoint* position, int* kind, zeza::IGeoObject** object);

  // --- scale choice (coverage of the view's databases) -------------------------
  // The compilation scale of the largest-scale chart at the position (the
  // current scale when none).
  uint32_t GetBestScale(const GeoPoint* position);
  uint32_t GetTopChartScale(const GeoPoint* position, bool skipFamilies);
  // 0 when no chart covers the position.
  uint32_t GetLargestChartScale(const GeoPoint* position, bool excludeWorld);
  bool IsOfficialChartAt(const GeoPoint* position);
  // --- the drawing's safety filter ---------------------------------------------
  // In place (the default), a chart shows only where no better chart drawn
  // before it has coverage; released, overlapping charts all show. Taken
  // by the next frame.
  void SetSafetyFilter(bool inPlace);
  // 1 when the last frame was drawn with the safety filter released (the
  // display must say so), else 0.
  int32_t ReleaseSafetyFilter() const { return frameSafetyFilterReleased_.load() ? 1 : 0; }
  // Whether p lies inside the dataset's coverage polygons, projected with
  // `projection` (null: the view's own, main thread only).
  bool IsInDatasetCoverage(GeoPoint p, const ObjectKey& dataset, zeza::IGeoDatabase* database,
                           zeza::IGeoProjection* projection = nullptr);
  bool GetCellNames(const GeoPoint* position, std::vector<std::string>* databaseNames,
                    std::vector<std::string>* cellNames, bool skipS63, bool skipS57,
                    bool onlyBracketed);
  // The scale levels at the position (items of superseded charts left out),
  // appended to *items; 1 when any were found. `projection` as for
  // IsInDatasetCoverage.
  int ComputeScaleLevels(std::vector<TMapScaleLevelItem>* items, bool excludeWorld,
                         const GeoPoint* position, zeza::IGeoProjection* projection = nullptr);

  // --- zones, route-check results, viewing dates (MapViewZones.cpp) -------------
  // The zone of the last published anti-grounding check (a new array the
  // caller deletes with delete[]); null and *count 0 when there is none or
  // the view is not initialised.
  GeoPoint* GetAntiGroundingZone(int32_t* count);
  // Centres the view on an object a check found: source 0 the global zone
  // record, 1 and 2 the route-check maps of route 1 and 2 (waypoint, then
  // piece); the object is looked up by key in the contour or the hazard
  // list. True when the view moved or already had the object's point in
  // its centre.
  bool FindRouteCheckResult(const ObjectKey& key, bool contourList, int32_t source,
                            int32_t waypoint, int32_t piece);
  // Files a route-check record (source 1 or 2) under its waypoint and
  // piece; a null record removes the entry.
  void SetRouteHighlight(int32_t source, int32_t waypoint, int32_t piece,
                         com::ComPtr<ZoneDangerObjects> record);
  // The viewing date range: display parameters 127 (on), 128 (start), 129
  // (end; today + 2 days while the end follows today). The stored end is
  // the day after the chosen last day. Redraws only when something changed.
  void SetViewingDateRange(bool enabled, const double* start, bool endIsToday, const double* end);
  bool viewingDateEnabled() const { return viewingDateOn_; }
  bool viewingEndEnabled() const { return viewingEndOn_; }
  double viewingStart() const { return viewingStart_; }
  double viewingEnd() const { return viewingEnd_; }

  // --- objects by key (MapViewObjects.cpp) -----------------------------------------
  // The object of the key from the view's databases: E_INVALIDARG without
  // out, E_FAIL when no database has it, DISP_E_EXCEPTION when a database
  // threw.
  HRESULT FindObjectById(const ObjectKey& key, zeza::IGeoObject** out);
  // Fits the view to the object (move): 0 when the view was moved, 1
  // otherwise (also when the object lies in an extra-scale dataset).
  int ShowObject(zeza::IGeoObject* object, bool move);

  // --- drawing events (MapViewEvents.cpp) ------------------------------------------
  // The sink of a drawing object's events. The drawing thread makes one,
  // connects it to the IGeoDraw it plays and disconnects it (view cleared
  // first) before deleting it. Per drawing: the first information-overlay
  // layer at the first step of priority 4100 or more, the capture of the
  // chart below the radar echo at the first step above 5099, the second
  // layer at the first step of 8100 or more; a step of lower priority than
  // the last after a capture begins a new drawing.
  class GeoDrawSink;
  // What the radar manager does for a view; unset: no radar manager.
  struct RadarHooks {
    std::function<void(HDC dc, int32_t priority)> drawOverlay;  // copies the chart so far
    std::function<void()> updateColourTable;
    // The presented frame (drawing thread, swap lock held).
    std::function<void(HDC dc)> paintOverlay;
    // Draws the echoes into the front scene (radar drawing thread, swap
    // lock held); false when it gave up.
    std::function<bool(HDC dc)> buildEchoImage;
    // A new chart drawing is requested: a running echo build is useless.
    std::function<void()> newDrawing;
  };
  RadarHooks radarHooks;
  // Draws the weather layer into dc once per drawing, at the first step of
  // priority kWeatherLayerPriority or more (below the information overlay
  // and the radar echo); unset: nothing. Called on the drawing thread.
  static constexpr int32_t kWeatherLayerPriority = 3000;
  std::function<void(HDC dc)> weatherLayerHook;
  // The frame being drawn, for weatherLayerHook on the drawing thread: its
  // scale denominator and size in device pixels, and positions in degrees
  // to the frame's device pixels and back. False outside a drawing.
  bool FrameScale(double* scale, int* width, int* height) const;
  bool FrameGeoToPixel(double lonDeg, double latDeg, double* x, double* y) const;
  bool FramePixelToGeo(double x, double y, double* lonDeg, double* latDeg) const;
  // Draws information-overlay layer 0 or 1 into dc; unset: nothing.
  std::function<void(HDC dc, int layer)> aioLayerHook;
  std::atomic<bool> aioShown{false};
  // The safety filter asked for, and as the last frame was drawn with it.
  std::atomic<bool> safetyFilterReleased_{false}, frameSafetyFilterReleased_{false};
  std::atomic<bool> aioLayerDrawn[2]{false, false};
  // Hands dc to the radar manager when the radar overlay is on; returns 0.
  int OnGeoDraw(HDC dc, int32_t priority);
  // Stores the mode, clears both presentation highlight switches and, with
  // a mode and a radar manager, rebuilds the echo colours.
  void SetRadarOverlay(int32_t mode);
  int32_t radarOverlayMode() const { return radarOverlayMode_; }
  bool presentationHighlight() const { return presentationHighlight_; }

  // --- questions about the drawn scene (MapViewScene.cpp) -----------------------
  // The chart drawn at the position's pixel of the front scene: S_OK,
  // E_INVALIDARG for a missing output, E_NOINTERFACE without a scene.
  HRESULT GetChartAt(double longitude, double latitude, zeza::IGeoDatabase** database,
                     ObjectKey* dataset);
  // +1 when a drawn chart's compilation scale is larger than the view's
  // scale denominator (overscaled) or there is no scene; -1 when one is
  // smaller; else 0.
  int CompareDrawnChartScales();
  int CompareWithBestScale(const GeoPoint* position, int byDefault);
  bool IsCatalogueChartOfficial(const GeoPoint* position);
  // The view's scale afterwards (0 when nothing was done).
  uint32_t ZoomToBestScale(const GeoPoint* position);
  uint32_t ZoomToLargestChartScale(bool excludeWorld, const GeoPoint* position);
  // Shows the area between the two corners (degrees): a single point is
  // brought into the window when it lies outside it; otherwise the view is
  // centred on the area's middle and, with fit, scaled so that the area's
  // larger side spans the window's smaller side with a quarter to spare
  // (FitAreaScale). 0, or OLE_E_BLANK without window or viewport.
  HRESULT ZoomToArea(double lat1, double lon1, double lat2, double lon2, bool fit);
  // Whether the smallest-scale dataset at the position of some database
  // has a newer edition (status bit value 2) or is not up to date.
  bool HasChartData(const GeoPoint* position);
  // The scene object's catalogue filter state; 0 without a scene or when
  // the scene object does not tell it.
  int32_t GetCatalogueFilterState();
  // The scale levels the query builder stored with its last frame when
  // they were computed for the same arguments (excludeWorld, position),
  // else ComputeScaleLevels into items.
  int GetScaleLevels(std::vector<TMapScaleLevelItem>* items, bool excludeWorld,
                     const GeoPoint* position);
  // The uncovered part of the window as a geographic rectangle.
  int GetVisibleArea(GeoRect* out);
  bool IsPointVisible(int32_t longitude, int32_t latitude);
  // 1 when the view state equals the front (0) or back (1) scene's.
  int IsViewUnchanged(int which);

  // --- state read by the manager and others -----------------------------------
  bool Ready() const { return owner_ && initialised_ && attached_; }
  int viewId() const { return viewId_; }
  HWND window() const { return window_; }
  MapManager* owner() const { return owner_; }
  void setOwner(MapManager* m) { owner_ = m; }
  bool initialised() const { return initialised_ != 0; }
  bool attached() const { return attached_ != 0; }
  void setAttached(bool a) { attached_ = a ? 1 : 0; }
  const std::string& presentationName() const { return presentationName_; }
  void setPresentationName(std::string n) { presentationName_ = std::move(n); }
  bool piracyLayer() const { return piracyLayer_.load(); }
  void setPiracyLayer(bool on) { piracyLayer_ = on; }
  bool wideScaleLimit() const { return wideScaleLimit_.load(); }
  void setWideScaleLimit(bool on) { wideScaleLimit_ = on; }
  // The operator's choice to show the information overlay (aioShown) and
  // whether its layers exist (aioLayersOn); it is drawn when both are set.
  bool overlayDisplay() const { return aioShown.load(); }
  void setOverlayDisplay(bool on) { aioShown = on; }
  bool overlayReady() const { return aioLayersOn_.load(); }
  int displayCategory() const { return displayCategory_.load(); }
  bool settingsSwitch() const { return settingsSwitch_; }
  bool mixedDatabases() const { return mixed_; }
  double rotation() const { return rotation_; }
  uint32_t queryScaleOverride() const { return queryScaleOverride_; }
  GeoPoint centreAtLastScaleChange() const { return centreAtScaleChange_; }
  double ownShipDistance() const { return ownShipDistance_; }
  double ownShipBearing() const { return ownShipBearing_; }
  double screenDensityX() const { return ppmX_; }
  double screenDensityY() const { return ppmY_; }
  // --- own ship and anti-grounding (set by the main window's timers) -----------
  // 1 without effect when not initialised; redraws when the own ship
  // appears. The heading is taken only above the minimum speed.
  int SetOwnShip(GeoPoint position, double heading, double speed, bool autoFlag, double turnAngle);
  void ClearOwnShip();
  int StartAntiGrounding(int32_t periodMs);
  int StopAntiGrounding();
  HRESULT SetAntiGroundingParams(int32_t safetyHeight, int32_t lookAheadSeconds, double corridorHalfWidth,
                                 int32_t resultHoldSeconds, double minimumSpeed, bool excludeOverview);
  void SetHighlightMode(int32_t windowCategories, int32_t dangerHighlightMode);
  // The route-check highlight switch of the view; a change redraws it.
  void SetDisplayCategoryFlag(bool on);
  bool displayCategoryFlag() const { return displayCategoryFlag_.load(); }
  // Display parameters 13 and 63 (VARIANT times, whole milliseconds).
  void SetPresentationTimes(double time, double secondTime);
  // The second of the two presentation times (the ship's UTC); 0 before
  // the first SetPresentationTimes.
  double secondPresentationTime() const { return presentationTimes_[1]; }
  bool ownShipSet() const { return ownShipSet_; }
  GeoPoint ownShipPosition() const { return ownShip_; }
  double heading() const { return heading_; }
  int32_t safetyHeight() const { return safetyHeight_; }
  double corridorHalfWidth() const { return corridorHalfWidth_; }
  int32_t resultHoldSeconds() const { return resultHold_; }
  int32_t dangerHighlightMode() const { return dangerHighlightMode_.load(); }
  int32_t highlightFlags() const { return windowCategories_; }
  void SetLatitudeLimit(int32_t limit) { latitudeLimit_ = limit; }
  void SetKeepInside85(bool on) { keepInside85_ = on ? 1 : 0; }
  const std::vector<TMapViewDatabase>& databases() const { return databases_; }
  const std::vector<TMapViewSymb>& symbologies() const { return symbs_; }
  const std::vector<uint16_t>& colourMap() const { return colourMap_; }
  uint32_t paletteId() const { return paletteId_; }
  int paletteType() const { return paletteType_; }
  HPALETTE palette() const { return palette_; }
  int displayOption(int i) const { return displayOptions_[static_cast<size_t>(i)]; }
  int displayFlags() const { return displayFlags_; }
  bool anyDisplayParameter() const { return anyDisplayParameter_.load(); }
  // The view answers its queries' per-object question (QueryObjectVisibility)
  // while a class display parameter is set or the piracy layer is drawn: the
  // piracy period and types filter the incidents even when no class
  // parameter is set.
  bool QueryFilterAttached() const { return anyDisplayParameter_.load() || piracyLayer_.load(); }
  const ObjectKey& highlightedObject() const { return highlighted_; }
  zeza::IViewingGroupFilter* queryFilter(int i) const;
  CThreadData* dangerWorker() const { return dangerWorker_.get(); }
  MapViewCallback callback = nullptr;

  // --- danger checks (AntiGroundingWorker.cpp, RouteCheckWorker.cpp) -------
  // The own-ship and anti-grounding values the danger-object worker reads,
  // taken as one snapshot under the values lock (the setters write under
  // it), so a check never sees a half-written set.
  struct AntiGroundingValues {
    bool ownShipSet = false;
    GeoPoint ownShip;
    double heading = 0, speed = 0, minimumSpeed = 0, corridorHalfWidth = 0;
    double lookAheadSeconds = 0;
    int32_t safetyHeight = 0, resultHold = 0;
    bool excludeOverview = false;
  };
  AntiGroundingValues AntiGroundingSnapshot() const;
  // A database the workers check: its name and database.
  struct CheckedDatabase {
    std::string name;
    com::ComPtr<zeza::IGeoDatabase> database;
  };
  // The view's databases in drawing order, copied under the database lock.
  std::vector<CheckedDatabase> CheckedDatabases() const;
  // Swaps the anti-grounding result lists out (the callers' lists are
  // emptied first); 1 when not initialised or a pointer is null.
  int TakeDangerObjects(std::vector<TDangerObject>* contour, std::vector<TDangerObject>* hazard);
  // Written by the danger-object worker under the danger-list lock.
  std::vector<TDangerObject> ContourDangerList, HazardDangerList;
  util::CritSection* dangerListLock() const { return dangerLock_.get(); }

  using RouteHighlightMap = std::map<int32_t, std::map<int32_t, com::ComPtr<ZoneDangerObjects>>>;
  // --- danger highlights (MapViewHighlights.cpp, MapViewRedrawZones.cpp) ------
  // The on-screen length (pixels, rounded up) of the zone's lane width
  // measured north from its first vertex; 0 for fewer than 3 vertices, no
  // lane width, no projection, a zone outside the view or a device region
  // of at most 5 pixels or outside the client area. A frame highlights its
  // zones when one measures 21 or more.
  int GetZoneScreenSize(const ZoneDangerObjects* zone, HDC dc, const zeza::GeoCanvas* ctx);
  // Dot-pattern fill (colour 4) of the zone polygon: the zones of a check
  // that found too many objects.
  void FillZonePattern(const ZoneDangerObjects* zone, HDC dc, const zeza::GeoCanvas* ctx);
  // Marks the objects of one entry list of the zone (contour list only
  // with category bit 17; the hazard list with any other bit).
  void DrawZoneObjects(const ZoneDangerObjects* zone, bool contourList, HDC dc, const RECT* rect,
                       const zeza::GeoCanvas* ctx, uint32_t categories);
  void DrawZoneObjectList(const ZoneDangerObjects* zone, bool contourList, HDC dc, HPEN pen,
                          HPEN outerPen, HBRUSH brush, int markerSize, const RECT* rect,
                          const zeza::GeoCanvas* ctx, uint32_t categories);
  // Draws the zone's objects once more through the presentation, each
  // limited to its dataset's part inside the zone (remember drawn: the
  // drawing pass, which redraws an object once per frame).
  void RedrawZoneObjects(const ZoneDangerObjects* zone, zeza::IGeoSymbology* presentation,
                         const zeza::GeoCanvas* ctx, const CMDispParams& params,
                         zeza::IDisplayList* sceneList, uint32_t categories, bool rememberDrawn,
                         int mode);
  // Presentation highlight = on and no radar overlay (a change redraws);
  // window presentation highlight = windowHighlight and no radar overlay.
  void SetAlarmHighlight(bool on, bool windowHighlight);
  bool windowPresentationHighlight() const { return windowPresentationHighlight_; }
  // The highlight steps of a frame (drawing thread): the measure and the
  // redraw through the presentation before Play (before = true), the marks
  // after it. `copies` holds the route highlight maps the frame shows.
  struct FrameHighlights {
    std::vector<RouteHighlightMap> copies;
    bool draw = false;
  };
  void PrepareFrameHighlights(FrameHighlights* h, uint32_t frameScale);
  void MeasureAndRedrawZones(FrameHighlights* h, zeza::GeoCanvas* ctx, Scene* scene);
  void DrawFrameZoneMarks(const FrameHighlights& h, zeza::GeoCanvas* ctx);
  // The alarm zone and the highlighted object over a copy of the front
  // scene (main thread), in window pixels of a width x height copy.
  void DrawWindowHighlights(HDC dc, int width, int height);
  // Objects redrawn through the presentation in the current frame.
  std::vector<ObjectKey> DrawnObjects;
  // Frames above this scale denominator show no route-check highlights.
  uint32_t highlightScaleLimit = 500000;
  bool highlightDrawn() const { return highlightDrawn_.load(); }

  // --- highlighted object and view aids (MapViewHighlightedObject.cpp) -------
  // Marks the highlighted object (colour 36, the highlight pattern for
  // areas; soundings inside highlightRect, or the listed ones no deeper
  // than display parameter 1) and draws highlightIcon 16 pixels left of
  // and 32 above its first point. dc in chart coordinates.
  void DrawHighlightedObject(HDC dc, const RECT* rect, const zeza::GeoCanvas* ctx);
  // Intersects the clip region of dc with the dataset's coverage (the
  // frame's region of it, else its coverage areas); unchanged when none.
  void ClipToDatasetCoverage(HDC dc, const RECT* rect, zeza::IGeoDataSet* dataSet,
                             const zeza::GeoCanvas* ctx);
  // The first vertex of a line's or area's first part on the screen;
  // (-1, -1) and false otherwise.
  bool GetRepresentativePoint(const zeza::GeoCanvas* ctx, zeza::IGeoObject* object, POINT* out);
  // Centres the view on the dataset's coverage at its compilation scale:
  // 0; 1 when not ready or no coverage area; E_INVALIDARG without key or
  // coverage objects; a failing database call's result.
  HRESULT ShowChart(const std::string& databaseName, const ObjectKey* dataSetKey);
  // Percent by which the scale changes across the visible area (6 beyond
  // 70 degrees of latitude; 0 when it cannot be told).
  double GetScaleVariation();
  // The scale indicator in the lower left corner of `area`: 10 segments
  // of 0.1 NM up to 1:80,000, else 5 of 2 NM; nothing below 8 mm. With a
  // main-view variation above 5 "at Centre" beside it. Returns the bar's
  // height in pixels (0: not drawn).
  int DrawScaleIndicator(HDC dc, const RECT& area, const COLORREF colours[5], double labelFontScale,
                         COLORREF labelColour, double mainViewVariation);
  // The soundings' area of the highlighted object (world: all) and the
  // icon drawn above it (null: none; owned by the caller).
  GeoRect highlightRect = GeoRect::World();
  HICON highlightIcon = nullptr;

  // --- object look-ups of the alert dialogs (MapViewObjects.cpp) -------------
  // True when not ready, the object is gone (classes 0 and 112 are looked
  // up), or IsAlertAreaClass accepts it for the categories.
  bool CheckObjectFlags(const ObjectKey& key, uint32_t categories, int32_t classCode);
  // The 20-byte object record (database handle, key) as VT_ARRAY|VT_UI1 of
  // the object of a danger record or an alert list entry.
  bool GetDangerObjectInfo(const TDangerObject& object, com::Variant* out);
  bool GetAlarmObjectInfo(const ObjectKey& key, const std::string& databaseName, com::Variant* out);

  // --- route check (RouteCheckWorker.cpp) ------------------------------------
  // The pieces of the next check (leg lock).
  void ClearRouteCheckLegs();
  // 1 when not initialised or leg is null; else a copy is appended.
  int AddRouteCheckLeg(const TRouteCheckLeg* leg);
  // Starts a check of the pieces added (route 1 or route 2): 1 when not
  // initialised or without request worker. Clears that route's highlight
  // map, starts the worker when it does not run (again when it ended on a
  // failure) and asks the drawing thread to wake it after the next frame.
  // One call is served by exactly one request. The end of the check is
  // the callback code 5 (value: contour count, extra: hazard count).
  int StartRouteCheck(bool route1);
  // Swaps the route result lists out (the callers' emptied first); 1 when
  // not initialised or a pointer is null.
  int GetRouteCheckResults(std::vector<TDangerObject>* contour, std::vector<TDangerObject>* hazard);
  // Empties the highlight map of route 1, 2, or (other values) the
  // selected route; redraws.
  void ClearRouteCheckResults(int32_t which);
  void SelectCheckedRoute(int32_t route);
  void SetBothRoutesHighlight(bool on);
  void SetStandbyMode(bool on) { standbyMode_ = on; }
  void SwapRouteCheckResults();
  // A copy of a route's highlight map (1 or 2), under the route-map lock.
  RouteHighlightMap RouteHighlightCopy(int32_t route);
  int32_t selectedRoute() const { return selectedRoute_.load(); }
  bool bothRoutesHighlight() const { return bothRoutes_.load(); }
  bool standbyMode() const { return standbyMode_.load(); }
  bool checkingRoute1() const { return checkingRoute1_.load(); }
  CThreadData* requestWorker() const { return requestWorker_.get(); }
  // Worker side: the number of StartRouteCheck calls so far, the pieces
  // taken away under the leg lock, the result lists and their lock, the
  // replacement of a route's highlight map.
  uint64_t RouteCheckRequests() const { return routeRequests_.load(); }
  std::vector<TRouteCheckLeg> TakeRouteCheckLegs();
  std::vector<TDangerObject> RouteContourDangerList, RouteHazardDangerList;
  util::CritSection* resultListLock() const { return resultLock_.get(); }
  void ReplaceRouteHighlight(bool route1, RouteHighlightMap& map);

  // --- dataset regions and overlay layer hooks (MapViewRegions.cpp) ---------
  // An object a chart update changed, collected for the update review: a
  // later update of the same object supersedes it.
  struct UpdatedObject {
    com::ComPtr<zeza::IGeoObject> object;
    bool superseded = false;
  };
  // The objects of the frame that updates within the viewing date range
  // changed (`list`), and the states before the updates of the deleted
  // and moved ones (`previous`), from the frame's record of what it drew.
  void CollectUpdatedObjects(std::vector<UpdatedObject>* list,
                             std::vector<com::ComPtr<zeza::IGeoObject>>* previous, com::IUnknown* info);
  // Hands the updated objects and the earlier states that the view's
  // filters keep to the region layer (the presentation object: its
  // single-object drawing, queued while its property 5 is 1) with the
  // parameters `params` and 122 set, plus 120 for an updated object, 120
  // and 121 for a superseded one, 121 for an earlier state.
  void UpdateDatasetRegions(com::IUnknown* regionLayer, const zeza::GeoCanvas* canvas,
                            const CMDispParams& params, const std::vector<UpdatedObject>& list,
                            const std::vector<com::ComPtr<zeza::IGeoObject>>& previous);
  // The filter asked about objects besides the view (it answers
  // IGeoDatabaseQueryFilter; null: none). The view itself is asked while
  // its display overrides hold any class (SetDisplayParameters).
  void SetExtraQueryFilter(com::IUnknown* filter) { extraQueryFilter_ = com::ComPtr<com::IUnknown>(filter); }
  CMDispParams& eventParams() { return eventParams_; }
  // Overlay layers: the SDK level (0: no overlay) and the layer manager.
  void SetAioSupport(int sdkLevel, std::shared_ptr<AioLayerManager> manager);
  void InitAioLayers();
  void ClearAioCellList();
  // `which` 0 the feature layer, 1 the text layer.
  void DrawAioLayer(HDC dc, int which);
  // The features drawn last and, in *selected, the first of them under a
  // point given in pixels from the view's centre (y up); 0 without
  // renderers or when they cannot answer.
  int PickAioFeatures(POINT offset, std::vector<AioFeature>* features, AioFeatureId* selected);
  int SetAioDisplayFlags(const std::array<bool, 7>& flags);
  void SelectAioFeature(AioFeatureId id);
  void ClearAioSelection();
  bool CenterOnAioFeature(AioFeatureId id);
  // The compilation scale of the last dataset of an official overlay base
  // ("(S63-GB)", "CAES") covering the position whose name holds one of
  // `cellNames`; 0 when none.
  uint32_t GetOverlayCellScaleAt(GeoPoint position, const std::vector<std::string>& cellNames);
  bool aioLayersOn() const { return aioLayersOn_.load(); }
  bool aioDrawRequested() const { return aioDrawRequested_.load(); }
  void SetAioDrawRequested(bool on) { aioDrawRequested_ = on; }
  const AioCellList& aioCellList() const { return aioCells_; }

 protected:
  // Writes a diagnostic line to the debug output and the callback.
  void Report(const std::string& line, int code = 3, int value = 0);

 private:
  // The symbology's colours of a palette, calibrated as GetColourTable says.
  bool ReadColourTable(int palette, bool int1, std::vector<COLORREF>* colours);
  // One area object of DrawZoneObjectList: its part inside the zone (and
  // its dataset's coverage) outlined, or a marker where it meets the zone.
  using ZoneCoverageMap = std::map<std::pair<const void*, ObjectKey>, HRGN, DataSetKeyLess>;
  void DrawZoneArea(const ZoneDangerObjects* zone, zeza::IGeoObject* object, const TMapMetrics& m, HDC dc,
                    HPEN pen, HPEN outerPen, HBRUSH brush, const std::function<void(POINT)>& marker,
                    HRGN zoneLogical, const DataSetRegions& regions, ZoneCoverageMap& coverage,
                    const zeza::GeoCanvas* ctx);
  bool CreateKernelObjects();
  void MakeQueryFilters(zeza::IGeoDatabase* database);
  void ResetZoneResults();
  RECT ClientRect() const;
  bool DeviceToGeo(POINT device, GeoPoint* out) const;
  // The compilation scale at p from the largest-scale chart dataset that
  // covers it: its M_CSCL area holding p, else the dataset's own; 0 when
  // no chart covers p.
  uint32_t CompiledScaleAt(GeoPoint p);
  // The M_CSCL areas of the datasets CompiledScaleAt has looked into, read
  // once per dataset edition and update (finding them walks every object
  // of the dataset).
  struct CompiledScaleAreas;
  std::mutex compiledScaleLock_;
  std::shared_ptr<CompiledScaleAreas> compiledScaleAreas_;
  // Sets the scale (same centre, rotation, query scale) and returns the
  // view's scale afterwards; 0 for a chart scale of 0 or a failed set.
  uint32_t ZoomToScale(uint32_t chartScale);
  // The dataset of smallest compilation scale (not above 100000000; the
  // later of equal ones) among the chart datasets of `db` at p.
  bool SmallestScaleDatasetAt(zeza::IGeoDatabase* db, GeoPoint p, ObjectKey* key,
                              uint32_t* scale = nullptr);

  // --- drawing thread and scenes (Part of the drawing machinery)
  friend class MapBGDrawThread;
  void DrawOneFrame(zeza::GeoCanvas& ctx);
  void DrawQueries(TMapViewQueries& queries, zeza::GeoCanvas* ctx, const zeza::TGeoProjectionInit& frame,
                   uint32_t viewingGroups, Scene* scene);
  void SetKeepClearRegion(zeza::GeoCanvas* ctx, Scene* scene);
  bool PiracyTest(zeza::IGeoObject* object);
  std::atomic<int32_t> piracyCount_{0};
  // Set on the main thread, read by the drawing thread's filter.
  std::atomic<double> piracyFrom_{0}, piracyTo_{1e9};
  std::atomic<uint8_t> piracyTypeBits_{0xFF};  // bit n-1: type n shown
  Scene::Key CurrentKey() const;
  // The front scene's change count, read under the swap lock.
  uint64_t FrontGeneration() const;
  void RequestFrame();
  void ReleaseThreadObjects(zeza::GeoCanvas& ctx);
  // The drawing thread's events; the thread holds them too, so they stay
  // open until it has ended even when Stop gave up waiting.
  std::shared_ptr<DrawEvents> events_;
  std::shared_ptr<MapBGDrawThread> drawThread_;
  std::function<void(int)> drawStepObserver_;
  std::mutex observerLock_;
  std::atomic<bool> running_{false}, crashed_{false}, drawing_{false}, stopping_{false},
      framePresented_{false}, requestWorkerWake_{false};
  std::atomic<uint64_t> framesPresented_{0}, framesDropped_{0}, drawLoopRestarts_{0}, frameCpuNs_{0};
  Scene front_, back_, backdrop_;
  std::unique_ptr<util::CritSection> swapLock_;
  HDC compositionDc_ = nullptr;
  HBITMAP compositionBitmap_ = nullptr;
  HGDIOBJ compositionPrevious_ = nullptr;
  com::ComPtr<zeza::IGeoProjection> threadProjection_;
  com::ComPtr<zeza::IMapViewport> threadViewport_;
  com::ComPtr<zeza::IGeoDraw> threadDraw_;
  zeza::GeoCanvas* threadContext_ = nullptr;
  // The frame the drawing thread draws: device origin of the logical
  // point (0, 0), size and scale (set by DrawOneFrame).
  int frameOriginX_ = 0, frameOriginY_ = 0, frameWidth_ = 0, frameHeight_ = 0;
  double frameScale_ = 0;
  zeza::GeoCanvas mainContext_;
  CMDispParams frameParams_;
  // The scale levels the query builder computes before each query (at the
  // own ship when it is set and in the frame, else at the centre) with the
  // arguments they were computed for; read by GetScaleLevels. Under
  // scaleLevelLock_ (drawing thread writes, main thread reads).
  uint32_t RefreshQueryScaleLevels(zeza::IGeoProjection* projection, const RECT& area);
  std::mutex scaleLevelLock_;
  std::vector<TMapScaleLevelItem> scaleLevelCache_;
  bool scaleLevelCacheValid_ = false, scaleLevelCacheExclude_ = false, scaleLevelCacheHasPos_ = false;
  GeoPoint scaleLevelCachePos_{0, 0};

  // --- identity and attachment
  std::atomic<uint32_t> refs_{0};
  int viewId_ = 0;
  MapManager* owner_ = nullptr;
  HWND window_ = 0;
  int initialised_ = 0;
  int attached_ = 0;
  std::atomic<int> updateCount_{0};
  std::atomic<uint64_t> redrawCount_{0};
  std::atomic<bool> frontSceneDirty_{false};
  // Finished changes (non-quiet EndUpdate calls), counted under the swap
  // lock: a scene drawn before the latest count is out of date even when
  // its view key is the same.
  std::atomic<uint64_t> viewGeneration_{0};
  bool backgroundDrawing_ = false;

  // --- flags shared with the drawing side
  std::atomic<bool> piracyLayer_{false};
  std::atomic<bool> wideScaleLimit_{false};
  std::atomic<int> displayCategory_{2};
  std::atomic<bool> anyDisplayParameter_{false};

  // --- databases, symbologies, kernel objects
  std::vector<TMapViewSymb> symbs_;
  std::vector<TMapViewDatabase> databases_;
  bool mixed_ = false;
  com::ComPtr<zeza::IGeoPresentation> presentation_;
  com::ComPtr<zeza::IGeoSymbology> symbology_;
  com::ComPtr<zeza::IGeoSymbology> colourSymbology_;
  com::ComPtr<zeza::IGeoProjection> canvasProjection_;
  com::ComPtr<zeza::IGeoProjection> projection_;
  com::ComPtr<zeza::IGeoProjection> projection2_;
  com::ComPtr<zeza::IMapViewport> canvasViewport_;
  com::ComPtr<zeza::IMapViewport> viewport_;
  com::ComPtr<zeza::IGeoDraw> canvasDraw_;
  com::ComPtr<com::IUnknown> altDraw_, item23_, item24_;
  com::ComPtr<zeza::IViewingGroupFilter> queryFilters_[3];

  // --- view state
  bool settingsSwitch_ = true;
  double ownShipDistance_ = 0;
  double ownShipBearing_ = 0;
  uint32_t queryScaleOverride_ = 0;
  double rotation_ = 0;
  double scaleD_ = 35000.0;
  GeoPoint centreAtScaleChange_;
  double ppmX_ = 5000.0;
  double ppmY_ = 5000.0;
  int32_t latitudeLimit_ = 0;
  uint32_t largestScale_ = kLargestScale;
  uint32_t smallestScale_ = 25;
  int keepInside85_ = 1;
  bool ownShipSet_ = false;
  GeoPoint ownShip_;
  double ownShipDeg_[2] = {0, 0};  // latitude, longitude
  double heading_ = 0, speed_ = 0, turnAngle_ = 0;
  int autoFlag_ = 0;
  int32_t safetyHeight_ = 0;
  double corridorHalfWidth_ = 0;
  int32_t resultHold_ = 0;
  double minimumSpeed_ = 0;
  bool excludeOverview_ = false;
  int32_t windowCategories_ = -1;
  std::atomic<int32_t> dangerHighlightMode_{-1};
  std::atomic<bool> displayCategoryFlag_{false};

  // --- presentation
  HPALETTE palette_ = nullptr;
  int paletteType_ = 0;
  uint32_t paletteId_ = 0;
  std::vector<uint16_t> colourMap_;
  CMDispParams displayParams_;
  CMDispParams secondParams_;
  double presentationTimes_[2] = {0, 0};
  com::ComPtr<com::IUnknown> displayInterface_;
  int drawingValue3_ = 0;  // display parameter 70
  DisplayParameters displayParameters_;
  std::array<int, 6> displayOptions_{0, 1, 0, 1, 1, 0};
  int displayFlags_ = 0;
  std::atomic<int> radarOverlayMode_{0};
  std::atomic<bool> sceneSwappedMark_{false};
  std::string presentationName_;

  // --- viewing groups
  TMapViewingGroup viewingGroups_;
  std::unique_ptr<util::CritSection> viewingGroupLock_;

  // --- locks made by Init
  std::unique_ptr<util::CritSection> queryLock_, drawLock_, legLock_, dangerLock_, resultLock_,
      zoneLock_;
  std::mutex paramsLock_;  // the display parameter set, read by the drawing thread

  // --- workers
  com::ComPtr<CThreadData> dangerWorker_;
  com::ComPtr<CThreadData> requestWorker_;

  // --- route-check records and viewing dates
  std::map<int32_t, std::map<int32_t, com::ComPtr<ZoneDangerObjects>>> routeHighlight1_, routeHighlight2_;
  util::CritSection routeMapLock_;
  bool viewingDateOn_ = false, viewingEndOn_ = false;
  double viewingStart_ = 0, viewingEnd_ = 0;
  bool presentationHighlight_ = false, windowPresentationHighlight_ = false;
  std::atomic<bool> highlightDrawn_{false};

  // --- queries
  ObjectKey highlighted_;
  GeoRect lastQueryArea_ = GeoRect::World();
  std::vector<uint32_t> highlightedGeometry_;
  com::ComPtr<com::IUnknown> catalogue_;
  // The chart catalogue layer (kind 15): made on first demand through
  // CatalogueLayerHooks, deleted at UnInit; drawn every frame.
  std::atomic<IChartCatalogueLayer*> catalogueLayer_{nullptr};
  std::array<int, 3> overviewSettings_{0, 0, 1};

  // --- route check
  std::vector<TRouteCheckLeg> routeCheckLegs_;
  std::atomic<uint64_t> routeRequests_{0};
  std::atomic<bool> checkingRoute1_{true}, bothRoutes_{false}, standbyMode_{false};
  std::atomic<int32_t> selectedRoute_{1};
  // --- danger checks
  mutable std::mutex agValuesLock_;  // own-ship and anti-grounding values
  mutable std::mutex databasesLock_;  // databases_ against the workers' copies

  // --- dataset regions and overlay layers (MapViewRegions.cpp)
  com::ComPtr<com::IUnknown> extraQueryFilter_;
  CMDispParams eventParams_;
  int aioSdkLevel_ = 0;
  std::shared_ptr<AioLayerManager> aioManager_;
  std::shared_ptr<AioFeatureRenderer> aioFeatures_;
  std::shared_ptr<AioTextRenderer> aioTexts_;
  std::atomic<bool> aioLayersOn_{false};
  std::atomic<bool> aioDrawRequested_{false};
  AioCellList aioCells_;
};

// Whether a list attribute value (an array of 16-bit values) holds
// `wanted` in any element; false for other types and empty lists.
bool AttributeListContains(const com::Variant& value, uint16_t wanted);
bool AttributeListContains(zeza::IGeoObject* object, int32_t attribute, uint16_t wanted);
// Whether an object (class code 0: read from the object) belongs to one of
// the area-alert categories whose bit is set; true without an object to
// tell the class.
bool IsAlertAreaClass(zeza::IGeoObject* object, uint32_t categories, int32_t code);
// The drawing parameters a view starts with (32-bit integers): 14, 18,
// 22, 65, 72, 75, 110 to 116 and 122 on; 8, 9, 17, 64 and 100 off; 10 = 2.
void MakeDefaultDisplayParams(CMDispParams* list);

// The main chart view (view id 27) while it exists; set by the main
// window's chart initialisation. Read by the overlay on any thread.
extern std::atomic<MapView*> MainMapView;

// The window point conversions the rest of the program uses.
bool ScreenToGeo(const MapView* view, POINT p, GeoPoint* out);
bool GeoToScreen(const MapView* view, GeoPoint g, POINT* out);
// floor(rx / (aw * g * 0.0254)), g = sqrt(d^2 / (aw^2 + ah^2)).
int ScreenPixelsPerMetre(double diagonal, double aspectWidth, double aspectHeight, int resolutionX,
                         int resolutionY);
// The client rectangle as device points (x offset (w + 1) >> 1, y up).
RECT CentreRect(const RECT& client);
// Covered widths of the window at its left, top, right and bottom edges.
struct ViewInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ViewInsets GetViewInsets(const MapView* view);

// The process-wide initial values of a view started without its own.
const TMapViewInitialValues& DefaultInitialValues();

}  // namespace kovren
