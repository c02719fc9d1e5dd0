// Ageing of the target table, once a second: every target in use counts the
// seconds since its last report, is marked lost ('L') and then for removal
// ('X') after the times of its kind, and a target marked for removal leaves
// the table unless the operator can still see and follow it (tracked,
// within the AIS range and on the chart). Simulated targets never age out
// of sight: they run on from their start position on their course and
// speed and leave after 48 hours.
//
// Threads: main thread only (the target table has no locks).
#pragma once

#include <cstdint>
#include <functional>

#include "targets/table/TargetTable.h"

namespace kovren {

// Seconds of silence after which a target is lost and removed, by kind.
struct TargetAgeLimits {
  int32_t lostAfter;    // 'L' when ageSeconds is above this
  int32_t removeAfter;  // 'X' when ageSeconds is above this
};
// The limits of a target (not simulated); null for a kind that does not age.
const TargetAgeLimits* AgeLimitsOf(const Arpa_typ& t);

// A simulated target lives this long after its start, seconds.
inline constexpr int32_t kSimulatedTargetLifeS = 172800;

struct TargetAgeingInput {
  int64_t unixNow = 0;
  bool replayPaused = false;  // a paused replay holds every target's age at 0
  float aisRangeNm = 9999;    // lost targets beyond it are removed
  // Whether the target's screen point lies inside the chart (null: never).
  std::function<bool(const Arpa_typ&)> onChart;
  // An associated radar or AIS target whose status moved, before it may be
  // removed: its association group is recomputed (null: none kept).
  std::function<void(const Arpa_typ&)> associationChanged;
};

struct TargetAgeingResult {
  bool statusChanged = false;  // the status moved on this tick
  bool removed = false;        // the slot was freed
  bool moved = false;          // a simulated target ran on: its screen point is due
};

// One tick of one target in use (number not -1).
TargetAgeingResult AgeTarget(Arpa_typ& t, const TargetAgeingInput& in);

}  // namespace kovren
