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

#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"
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
  int32_t chartKernelVersion = 500;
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

  HRESULT CreateComponents(WeatherHooks hooks);
  bool Initialized() const { return data_ != nullptr; }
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
  // Publishes the overlay snapshot (main thread).
  void DrawOverlay();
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

  std::string iniPath_;
  WeatherHooks hooks_;
  std::unique_ptr<zeza::weather::WeatherDataSet> data_;
  std::array<WeatherObjectClass, 17> classes_{};
  std::atomic<bool> loading_{false};
  bool overlayVisible_ = false;
  bool windInKnots_ = false;

  int32_t itemCount_ = 0;
  std::vector<int32_t> itemTypes_;
  double firstTime_ = 0, lastTime_ = 0, displayTime_ = 0, timeOffset_ = 0;
  bool dataLoaded_ = false, noCyclonesInEffect_ = false;
  std::string forecastFile_, cycloneFile_, forecastError_, cycloneError_;
  std::string alarmText_;

  mutable std::mutex snapshotMutex_;
  std::shared_ptr<const WeatherOverlaySnapshot> snapshot_;
  uint64_t generation_ = 0;
};

// The load error text of a file property result; null for "leave as it was".
const char* WeatherLoadErrorText(HRESULT hr);
// The time range of a data set's items by the two-group rule (cyclone items
// apart from the rest); first = largest double, last = smallest normal
// double when no item gives both.
void WeatherTimeRange(const zeza::weather::WeatherDataSet& data, double& first, double& last);

}  // namespace kovren
