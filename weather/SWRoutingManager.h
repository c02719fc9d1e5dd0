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

 private:
  // 0..1 for slots 1 and 2 (0 the current); -1 for any other number.
  int Index(int slot) const;
  std::array<std::unique_ptr<SWRouting::Response>, 2> slots_;
  int current_ = 1;
  std::string lastError_;
};

// The one instance (null: no weather routing client).
extern SWRoutingManager* SWRoutingMgr;

}  // namespace kovren
