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

  // --- Alarm limits and the relative direction mode ---
  // A limit above 0 is kept 0.01 lower (a value equal to the limit does not
  // exceed it); the value as set comes back.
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
  // 0..1 for slots 1 and 2 (0 the current); -1 for any other number.
  int Index(int slot) const;
  std::array<std::unique_ptr<SWRouting::Response>, 2> slots_;
  int current_ = 1;
  std::string lastError_;
  double windLimitSet_ = 40, waveLimitSet_ = 8;
  double windLimit_ = 39.99, waveLimit_ = 7.99;
  int relativeMode_ = 0;
};

// The one instance (null: no weather routing client).
extern SWRoutingManager* SWRoutingMgr;

}  // namespace kovren
