// The weather routing client's store of optimizer results: one parsed
// response per route (slot 1 route 1, slot 2 route 2) and the slot the
// weather routing dialog shows. The route activation loads a route's
// response file when the route is chosen and clears the slot when the
// route is gone; the dialog swaps the slots when the routes are swapped.
//
// A response counts as a result only when the optimizer completed it with
// an evaluated route; a failed calculation, an unreadable file or a
// document that is not a response leaves the slot empty and names the
// reason in GetLastError.
//
// One instance exists while the main window runs (SWRoutingMgr, null
// otherwise: "no weather routing").
//
// Threads: main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"
#include "weather/WeatherAlarms.h"
#include "weather/WeatherManager2.h"

namespace SWRouting {
class Request;
class Response;
}

namespace kovren {

class SWRoutingManager {
 public:
  SWRoutingManager();
  ~SWRoutingManager();
  SWRoutingManager(const SWRoutingManager&) = delete;
  SWRoutingManager& operator=(const SWRoutingManager&) = delete;

  // Slot 1 or 2, or 0 for the current slot. Other numbers hold nothing.
  bool HasRoute(int slot) const;
  // Loads the response file into the slot; an empty name clears it. False
  // (the slot then empty) when the file cannot be read or holds no result.
  bool LoadResponse(const std::string& fileName, int slot);
  const std::string& GetLastError() const { return lastError_; }
  // The parsed response of a slot (null when empty).
  const SWRouting::Response* Result(int slot) const;
  // The request it answers (null when none was read).
  const SWRouting::Request* RequestOf(int slot) const;
  // The weather parameters of the current slot's result (null when none).
  const std::vector<TWParam>* CurrentWeatherParams() const;
  // The RouteId of the current result ("Unnamed" without one; "" without a result).
  std::string CurrentRouteName() const;
  // The coloured route of slot 1 or 2 (0 the current); null for other numbers.
  const std::vector<TWRoutePoint>* RoutePoints(int slot) const;
  // The slot the dialog shows (1 or 2).
  int currentSlot() const { return current_; }
  void SelectSlot(int slot);
  // Route 1 and route 2 were exchanged: so are their results.
  void SwapSlots();

  // --- Route files from results (SWRoutingRouteFile.cpp) ---
  // Converts the response file (with its ".prc" request beside it) into a
  // route line file of the same name with the extension ".lst". The
  // response's request identifier must be the response file's base name (a
  // 36-character GUID). False with the reason in GetLastError. The slots
  // are not touched.
  bool ConvertResponse(const std::string& responsePath, int lane, int speed, int turn);
  // Writes the route line file of a response (null: the current slot's)
  // and its request (may be null). Lane, speed and turn defaults in the
  // route library's units.
  bool WriteRouteFile(const std::string& path, int lane, const SWRouting::Response* response,
                      const SWRouting::Request* request, int speed, int turn);
  // "ddmm.mmm,N,dddmm.mmm,E" of a position in degrees.
  static std::string FormatRoutePosition(double lat, double lon);

  // --- Weather, colouring and timing (SWRoutingResults.cpp) ---
  // The weather parameters the first waypoint's weather carries; false
  // when none.
  bool BuildWeatherParams(int slot);
  // The route points of the colouring by the wind and wave limits (state 1
  // within, 2 exceeded), with a point where a leg crosses a limit.
  bool BuildRoutePoints(int slot);
  // The weather graph's series of the current result: one attribute (class,
  // kind) per graph quantity of its weather parameters and its points (one
  // per leg, the largest double where a leg has no value; the alarm zone's
  // steps at the limit crossings). Directions relative to the leg course
  // when `relative`. False without a result or a graph quantity.
  bool BuildWeatherSeries(std::vector<TWAttribute>& attributes, std::vector<std::vector<s_TimeSeriesPoint>>& series,
                          bool relative) const;
  // The time at which leg `leg` crosses a limit (0 none); `entering` tells
  // whether the leg enters the alarm there. `convert`: automation dates.
  double LimitCrossingTime(int leg, bool& entering, bool convert, int slot) const;
  // The time of a waypoint of the current result; -1 when none.
  util::TDateTime WaypointTime(int index) const;
  bool RouteStartTime(double& automationDate) const;
  // Where the ship of slot 1 or 2 is at time `t`.
  bool PositionAtTime(int slot, GeoPoint& position, util::TDateTime t) const;
  // The position of the last waypoint of slot 1's or 2's result (the end
  // of the last leg, which the route points leave out).
  bool LastWaypointPosition(int slot, GeoPoint& position) const;
  // Unit flag of a weather class and the unit names.
  static void ParameterUnit(int cls, int* unit);
  static std::string UnitName(int unit, bool shortName);

  // --- The route summary (SWRoutingSummary.cpp) ---
  // The summary rows of the shown results: labels, the first result's
  // texts, the marks (0 none, 1 the first value is better, 2 the second,
  // -1 a heading) and, when both slots hold a result, the second's texts.
  // False when no result is shown or a time does not parse (the sequences
  // then are not to be shown).
  bool BuildRouteSummary(std::vector<std::string>& labels, std::vector<std::string>& first,
                         std::vector<int>& marks, std::vector<std::string>& second) const;

  // --- Alarm limits and the relative direction mode ---
  // A limit above 0 is kept 0.01 lower (a value equal to the limit counts
  // as exceeding it); the value as set comes back. Both slots' colouring
  // follows.
  void SetWindLimit(double knots);
  void SetWaveLimit(double metres);
  double WindLimit() const { return windLimitSet_; }
  double WaveLimit() const { return waveLimitSet_; }
  double WindLimitStored() const { return windLimit_; }
  double WaveLimitStored() const { return waveLimit_; }
  // 0..2 (other values are clamped into that range).
  void SetRelativeDirectionMode(int mode);
  int RelativeDirectionMode() const { return relativeMode_; }

 private:
  struct Slot {
    std::unique_ptr<SWRouting::Response> response;
    std::unique_ptr<SWRouting::Request> request;
    std::vector<TWParam> params;
    std::vector<TWRoutePoint> points;
  };
  // 0..1 for slots 1 and 2 (0 the current); -1 for any other number.
  int Index(int slot) const;
  Slot* SlotOf(int slot);
  const Slot* SlotOf(int slot) const;
  std::array<Slot, 2> slots_;
  int current_ = 1;
  std::string lastError_;
  double windLimitSet_ = 40, waveLimitSet_ = 8;
  double windLimit_ = 39.99, waveLimit_ = 7.99;
  int relativeMode_ = 0;
};

// "yyyy-mm-ddThh:nn:ss" of a response as a date-time; 0 for a text of 18
// characters or fewer. Throws for a date or time that does not exist.
util::TDateTime ParseRoutingTime(const std::string& text);
// "2 days, 12.0 hours"; "Unknown" when the end lies before the start.
std::string FormatVoyageDuration(util::TDateTime start, util::TDateTime end);

// The summary's loading-condition and optimizer sections from the shown
// results' requests and their priorities (0: not an optimisation).
void AppendRequestSummaryRows(std::vector<std::string>& labels, std::vector<std::string>& first,
                              std::vector<int>& marks, std::vector<std::string>& second, bool two,
                              const SWRouting::Request* request1, int priority1,
                              const SWRouting::Request* request2, int priority2, int reference);

// The one instance (null: no weather routing client).
extern SWRoutingManager* SWRoutingMgr;

}  // namespace kovren
