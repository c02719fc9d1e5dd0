// WeatherManager2: holds the loaded forecast in the kernel's weather data
// set, keeps the forecast's items, time range and display time, the class
// display choices, the alarm conditions, and publishes what the chart
// view's drawing thread draws.
//
// Threads: the manager's state belongs to the main thread. A forecast load
// (TGribLoadThread) reads the file on its own thread into the kernel's data
// set, which swaps its grids in as a whole; the load thread then builds the
// manager's new state apart (items, times, available alarm parameters) and
// queues it for the main thread, where ApplyLoad swaps it in and asks for
// the redraw before the completion message 1051 reaches the window. A
// second load is refused while one runs.
//
// The drawing thread never reads the manager's members: it takes the
// overlay snapshot (OverlaySnapshot) that DrawOverlay publishes under a lock
// after every change of classes, time, alarm text or data.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/Variant.h"
#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IWeatherGraph.h"
#include "platform/zeza/WeatherDataSet.h"
#include "weather/WeatherAlarms.h"

namespace kovren {

using util::TDateTime;

// What the manager needs of the program (the main chart view and the
// kernel's version); filled by the program, all optional.
struct WeatherHooks {
  // MapView::SetDisplayParam with a 32-bit integer.
  std::function<void(int32_t param, int32_t value)> setDisplayParam;
  // MapView::Refresh.
  std::function<void()> refreshView;
  // The overlay is shown and the view initialised.
  std::function<bool()> overlayShown;
  // Makes the weather data set's presentation known to the views (the
  // program's hook reloads the chart manager's current palette; the
  // topic's colours are read by the weather layer itself); unset without a
  // chart manager. A result other than S_OK ends CreateComponents.
  std::function<HRESULT(const com::Guid& dataSetId)> registerTopics;
  // The main view's centre and own-ship position (normalised units);
  // false when the view is missing, not initialised or holds no own ship.
  std::function<bool(GeoPoint* out)> mapCentre;
  std::function<bool(GeoPoint* out)> vesselPosition;
  int32_t chartKernelVersion = 500;
};

// The weather data set's identifier (its component class).
inline constexpr com::Guid kWeatherDataSetId = com::Guid::Literal("{23038BC5-A41F-4B6E-B4FE-59A5C75B023F}");

// Keys of the overlay drawing parameter set.
enum WeatherOverlayKey : int32_t {
  kOverlayKeyTime = 1,
  kOverlayKeyAlarmText = 6,
  kOverlayKeyPoints = 100,
  kOverlayKeyLines = 101,
  kOverlayKeyAreas = 102,
};
struct WeatherOverlayParam {
  int32_t key = 0;
  com::Variant value;
};

struct WeatherObjectClass {
  int32_t Class = 0;
  int32_t Metrics = 0;      // 1 points, 2 lines, 4 area fill
  int32_t PointSymbol = 1;  // 1 values, 2 symbols
  int32_t Units = 0;
  int32_t Active = 0;
};

// The manager's load-derived state, built apart and swapped in whole.
struct WeatherLoadState {
  HRESULT result = S_OK;        // of the last component call
  HRESULT fileResult = S_OK;    // of the file property
  bool itemsRead = false;       // the item count could be read
  int32_t itemCount = 0;
  std::vector<int32_t> itemTypes;
  double firstTime = 0, lastTime = 0;
  std::vector<TWAttribute> availableParameters;
  std::string file;
  bool cyclones = false;        // a cyclone load
  bool noCyclonesInEffect = false;
};

// What the drawing thread draws from: one consistent copy.
struct WeatherOverlaySnapshot {
  bool visible = false;
  double displayTime = 0;  // automation date (display time, offset applied)
  std::string alarmText;
  std::array<WeatherObjectClass, 17> classes{};
  bool windInKnots = false;
  std::shared_ptr<const zeza::weather::WeatherContent> content;
  uint64_t generation = 0;
};

struct TWValue {
  int32_t type = 0;
  std::string longName, shortName, valueText, fullText;
  double direction = 0, period = 0;
  int32_t units = 0;
  bool active = false;
};

// One class's display settings as the panel edits them.
struct TWParam {
  int32_t type = 0;
  std::string name;
  int32_t units = 0;
  bool active = false, areaOn = false, linesOn = false, pointsOn = false, valuesMode = false;
  bool present = false, canArea = false, canLines = false, canPoints = false, canSymbols = false;
};

// The class's name ("" outside 1..17).
const char* WeatherClassName(int32_t cls);

// One timed point of a route.
struct TWRoutePoint {
  TDateTime time = 0;
  GeoPoint position;  // normalised units
  double speed = 0;   // knots
  double course = 0;  // degrees
  int32_t alarmState = 0;
};

// One row of the weather graph: up to three series and their values at
// one position and time (the largest double where there is no value; the
// alarm zone row holds the alarm state).
struct TWGraphSeries {
  uint32_t classCode = 0;
  uint32_t attrCode = 0;
  std::string label;
};
struct TWGraphParam {
  std::array<TWGraphSeries, 3> series{};
  std::string name, unitText;
  int32_t seriesCount = 0;
  bool checked = false;
  std::array<double, 3> values{};
};

struct s_TimeSeriesPoint {
  double time = 0;
  double value = 0;  // the largest double where there is no value
};

class WeatherManager2 {
 public:
  // Loads the alarm sets from iniPath (Weather.ini); the destructor saves.
  explicit WeatherManager2(std::string iniPath);
  ~WeatherManager2();
  WeatherManager2(const WeatherManager2&) = delete;
  WeatherManager2& operator=(const WeatherManager2&) = delete;

  // Creates the data set, registers its presentation topics (hook) and
  // reads the display settings; on a result other than S_OK the manager
  // stays uninitialised and usable.
  HRESULT CreateComponents(WeatherHooks hooks);
  bool Initialized() const { return data_ != nullptr; }
  bool IsInitialized() const { return Initialized(); }
  // The Weather.ini the manager reads its alarm sets from and saves to.
  const std::string& IniPath() const { return iniPath_; }
  bool IsDataLoaded() const { return Initialized() && dataLoaded_; }
  bool IsOverlayShown() const { return IsDataLoaded() && overlayVisible_; }
  // Switch the overlay; the view redraws when the state changed.
  void ShowOverlay();
  void HideOverlay();
  // True once after a cyclone load that found no cyclones in effect.
  bool TakeNoCyclonesFlag();
  void ClearLoadErrors();
  std::string GetAlarmText() const { return alarmText_; }
  // E_FAIL for a null pointer or an uninitialised manager.
  HRESULT GetDataSetId(com::Guid* out) const;
  bool GetMapCentre(GeoPoint* out) const;
  bool GetVesselPosition(GeoPoint* out) const;
  zeza::weather::WeatherDataSet* GetDataSet() const { return data_.get(); }
  bool IsLoading() const { return loading_.load(); }

  // --- loading (Part of the main thread unless said otherwise) ---
  // Reads a forecast on the calling thread and applies it there.
  HRESULT LoadForecast(const std::string& path);
  HRESULT LoadCyclones(const std::string& path);
  // Marks a load as running; false when one runs already.
  bool BeginLoad();
  // Any thread: the kernel load and the new state, built apart.
  WeatherLoadState ReadForecast(const std::string& path);
  // Main thread: swaps the state in, clamps the display time, rebuilds the
  // alarm text and the overlay snapshot, asks for the redraw; ends the load.
  void ApplyLoad(const WeatherLoadState& state, bool redraw);

  HRESULT GetItemType(int32_t index, int32_t* type) const;
  HRESULT GetDisplayTime(TDateTime* out) const;
  HRESULT GetFirstTime(TDateTime* out) const;
  HRESULT GetLastTime(TDateTime* out) const;
  double GetDisplayVariantTime() const { return displayTime_; }
  HRESULT SetDisplayTime(TDateTime time, bool redraw);
  HRESULT SetTimeOffset(double days, bool redraw);

  bool DataLoaded() const { return dataLoaded_; }
  int32_t ItemCount() const { return itemCount_; }
  const std::string& ForecastError() const { return forecastError_; }
  const std::string& CycloneError() const { return cycloneError_; }
  const std::string& ForecastFile() const { return forecastFile_; }
  const std::string& CycloneFile() const { return cycloneFile_; }
  bool NoCyclonesInEffect() const { return noCyclonesInEffect_; }

  // --- classes ---
  HRESULT GetClassActive(int32_t cls, int32_t* active, int32_t* row = nullptr) const;
  HRESULT SetClassActive(int32_t cls, int32_t value);
  HRESULT GetClassMetrics(int32_t cls, int32_t* out) const;
  HRESULT SetClassMetrics(int32_t cls, int32_t bits);
  HRESULT GetClassPointSymbol(int32_t cls, int32_t* out) const;
  HRESULT SetClassPointSymbol(int32_t cls, int32_t choice);
  HRESULT GetClassUnits(int32_t cls, int32_t* out) const;
  HRESULT SetClassUnits(int32_t cls, int32_t code);
  void SetWindInKnots(bool on) { windInKnots_ = on; }
  bool GetWindInKnots() const { return windInKnots_; }

  // --- display settings, Weather.ini [Weather Params] (WeatherParams.cpp) ---
  HRESULT GetParam(TWParam* param) const;
  HRESULT SetParam(const TWParam* param);
  HRESULT GetParams(std::vector<TWParam>* out) const;
  HRESULT SetParams(const std::vector<TWParam>* params, bool redraw);
  HRESULT SaveSettings() const;
  HRESULT LoadSettings();

  // --- overlay ---
  void SetOverlayVisible(bool visible);
  // Rebuilds the alarm condition text from the sets; redraws when asked.
  void UpdateAlarmText(bool redraw);
  const std::string& AlarmText() const { return alarmText_; }
  // Rebuilds the overlay drawing parameter set and publishes the overlay
  // snapshot (main thread).
  void DrawOverlay();
  // The drawing parameter set: time, the layers of each active class per
  // item, the alarm zone layers and the alarm text (empty when nothing is
  // to be drawn).
  const std::vector<WeatherOverlayParam>& GetOverlayParams() const { return overlayParams_; }
  HRESULT CountOverlayParams(int32_t* count) const;
  void ClearOverlayParams() { overlayParams_.clear(); }
  // Any thread: the last published snapshot.
  std::shared_ptr<const WeatherOverlaySnapshot> OverlaySnapshot() const;

  // --- along routes (WeatherRoutes.cpp) ---
  // Each point's alarmState: the route analyser's state where and when the
  // ship passes (1 none, 2 alarm, 3 cyclone).
  HRESULT AnalyzeRoute(std::vector<TWRoutePoint>* points);
  // One series per value of every loaded class (cyclones left out) along
  // the points; directions relative to each point's course when asked.
  HRESULT GetTimeSeries(const std::vector<TWRoutePoint>* points, std::vector<TWAttribute>* attributes,
                        std::vector<std::vector<s_TimeSeriesPoint>>* series, bool relativeDirections) const;

  // The current values of every graph row at a position (normalised
  // units) and the display time; the alarm zone row gets the alarm state.
  HRESULT GetGraphValuesAtPoint(GeoPoint position, std::vector<TWGraphParam>* rows);
  // The data set's time-series source for the graph's point provider
  // (the content as it is now); null unless a forecast is loaded.
  com::ComPtr<zeza::weather::IWeatherTimeSeries> GetTimeSeriesSource() const;
  // From the data's unit of the class to the class's display unit.
  HRESULT ConvertToDisplayUnits(int32_t cls, double* value) const;

  // --- cursor ---
  HRESULT GetCursorInfo(double lonDeg, double latDeg, std::vector<TWValue>* out);
  HRESULT FormatValue(int32_t valueId, uint16_t vt, double value, TWValue* rec) const;

  TWAlarmCondition alarms;

 private:
  WeatherObjectClass* Row(int32_t cls);
  const WeatherObjectClass* Row(int32_t cls) const;
  void SendUnits(const WeatherObjectClass& row);
  void SendPointSymbol(const WeatherObjectClass& row);
  void Redraw();
  void BuildOverlayParams();

  std::string iniPath_;
  WeatherHooks hooks_;
  std::unique_ptr<zeza::weather::WeatherDataSet> data_;
  std::array<WeatherObjectClass, 17> classes_{};
  std::atomic<bool> loading_{false};
  bool overlayVisible_ = false;
  bool windInKnots_ = false;

  int32_t itemCount_ = 0;
  std::vector<int32_t> itemTypes_;
  // The display time starts at the smallest normal double: no time yet.
  double firstTime_ = 0, lastTime_ = 0, displayTime_ = 2.2250738585072014e-308, timeOffset_ = 0;
  bool dataLoaded_ = false, noCyclonesInEffect_ = false;
  std::string forecastFile_, cycloneFile_, forecastError_, cycloneError_;
  std::string alarmText_;

  std::vector<WeatherOverlayParam> overlayParams_;
  mutable std::mutex snapshotMutex_;
  std::shared_ptr<const WeatherOverlaySnapshot> snapshot_;
  uint64_t generation_ = 0;
};

// The cursor box text of the records GetCursorInfo gave, by the weather
// panel's cursor information mode (0 none, 1 cyclone, 2 visible, 3 all,
// 4 detailed): one cyclone record shows its description; otherwise, in
// modes 2 to 4 and while the panel's graph does not follow the cursor, one
// line per record (mode 2 only the classes shown) joined with "\n";
// empty when nothing is to be shown.
std::string WeatherCursorText(const std::vector<TWValue>& records, int32_t mode, bool graphFollowsCursor);

// The process-wide weather manager (null when there is none); set by the
// main window's chart initialisation.
extern WeatherManager2* WeatherManagerInstance;

// The unit the data gives a class's values in (65536 Pa, 16 K, 128 m/s,
// 4096 mm, 1024 m); 0 for classes whose values are passed on as they are.
int32_t WeatherDataUnitOf(int32_t cls);

// The load error text of a file property result; null for "leave as it was".
const char* WeatherLoadErrorText(HRESULT hr);
// The time range of a data set's items by the two-group rule (cyclone items
// apart from the rest); first = largest double, last = smallest normal
// double when no item gives both.
void WeatherTimeRange(const zeza::weather::WeatherDataSet& data, double& first, double& last);

}  // namespace kovren
