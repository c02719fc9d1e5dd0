// Win32-style events: auto-reset and manual-reset, set/reset/pulse, timed
// waits on one event or on several. Named events are shared within the
// process, as the serial output threads and their producers use them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kovren::util {

inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;
inline constexpr uint32_t WAIT_FAILED = 0xFFFFFFFFu;

// All members may be called from any thread.
class Event {
 public:
  // An auto-reset event releases one waiter per Set and resets itself; a
  // manual-reset event stays set until Reset.
  explicit Event(bool manualReset = false, bool initialState = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Releases the threads waiting now (manual-reset) or one of them
  // (auto-reset) and leaves the event reset.
  void Pulse();
  bool IsSet() const;
  bool IsManualReset() const { return manual_; }
  // Threads waiting on this event now (for tests and diagnostics).
  int WaiterCount() const;

  // WAIT_OBJECT_0 when signalled within timeoutMs (INFINITE: no limit),
  // else WAIT_TIMEOUT. A signalled auto-reset event is reset by the wait.
  uint32_t WaitFor(uint32_t timeoutMs);

  // Process-wide named event: the first call creates it with the given
  // reset mode and initial state, later calls return the same event and set
  // *alreadyExisted. Kept alive while anyone holds it.
  static std::shared_ptr<Event> OpenNamed(const std::string& name, bool manualReset,
                                          bool initialState, bool* alreadyExisted = nullptr);

 private:
  friend uint32_t WaitForMultipleEvents(std::span<Event* const>, bool, uint32_t);
  bool manual_;
  bool signalled_;
  uint64_t pulseGeneration_ = 0;
  int waiters_ = 0;
};

// Waits for any (waitAll false: WAIT_OBJECT_0 + index of the first signalled
// event) or all (WAIT_OBJECT_0) of the events; WAIT_TIMEOUT after
// timeoutMs; WAIT_FAILED for an empty list or a null entry. Only the
// signalled events that satisfy the wait are reset if they auto-reset.
uint32_t WaitForMultipleEvents(std::span<Event* const> events, bool waitAll, uint32_t timeoutMs);

}  // namespace kovren::util
