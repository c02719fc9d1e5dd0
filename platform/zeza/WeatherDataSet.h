// The weather data component: one data set holding the grids of the last
// forecast file and the storms of the last cyclone file, answered as items
// (one per weather class), times and values at positions.
//
// Threads: a load builds its grids apart and then replaces the data set's
// content as a whole under a short lock; readers (queries, the drawing
// thread) take a counted reference to the content with Snapshot() and keep
// using the grids they started with while a new load is swapped in.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/zeza/WeatherCyclones.h"
#include "platform/zeza/WeatherGrids.h"
#include "platform/zeza/WeatherTypes.h"

namespace kovren::zeza::weather {

// One request and its answer (the query record of the weather code).
struct WeatherQueryRecord {
  int32_t cls = 0;
  int32_t valueId = 0;
  int32_t marker = -1;
  double time = 0;       // automation date, display time (the offset applied)
  double lon = 0, lat = 0;  // degrees
  double tolerance = 0;  // degrees; a cyclone is found within it
  com::Variant value;    // empty when there is no value
};

struct WeatherItem {
  int32_t type = 0;
  double first = 0, last = 0;  // data times (without the offset)
  bool hasTimes = false;
};

// What one load or offset change publishes; never changed afterwards.
struct WeatherContent {
  std::shared_ptr<const WeatherGrids> grids;
  std::shared_ptr<const CycloneSet> cyclones;
  std::vector<WeatherItem> items;
  double timeOffset = 0;  // days added to data times for display
};

class WeatherDataSet {
 public:
  explicit WeatherDataSet(WeatherLimits limits = {});

  // Called before each load; the content stays until a load replaces it.
  HRESULT Open();
  // Reads a forecast file; on failure the data set keeps what it had.
  // A folder (a delivery) loads its one *.grb file.
  HRESULT LoadForecast(const std::string& path);
  // Reads a cyclone file: S_OK, kWxNoCyclonesInEffect, or an error (the
  // storms held before stay).
  HRESULT LoadCyclones(const std::string& path);
  HRESULT SetTimeOffset(double days);
  // What and where of the last failed load (also in the diagnostic log).
  std::string LastError() const;

  // Property access as the weather code calls it (ids in WeatherTypes.h).
  HRESULT SetProperty(int32_t id, const com::Variant& value);
  HRESULT GetProperty(int32_t id, com::Variant& out) const;
  HRESULT GetItemProperty(int32_t index, int32_t id, com::Variant& out) const;

  // Fills every record's value.
  HRESULT QueryValues(std::span<WeatherQueryRecord> records) const;

  std::shared_ptr<const WeatherContent> Snapshot() const;

 private:
  void Publish(std::shared_ptr<const WeatherGrids> grids, std::shared_ptr<const CycloneSet> cyclones,
               double offset);

  WeatherLimits limits_;
  mutable std::mutex mutex_;
  std::shared_ptr<const WeatherContent> content_;
  std::mutex loadMutex_;  // one load at a time
  std::string lastError_;
};

// Answers one record from a content snapshot (used by the data set and by
// the drawing, which queries many points of one frame).
void AnswerRecord(const WeatherContent& content, WeatherQueryRecord& record);

}  // namespace kovren::zeza::weather
