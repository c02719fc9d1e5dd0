#include "mainwindow/TargetAgeing.h"

#include <algorithm>
#include <cmath>

#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

constexpr TargetAgeLimits kRadarAge{60, 90};
constexpr TargetAgeLimits kAidAge{4500, 5400};
// AIS stations that report seldom: at anchor, moored, aground, class B, or
// not in the ship database, while slower than 3 knots.
constexpr TargetAgeLimits kSlowAisAge{420, 600};
constexpr TargetAgeLimits kAisAge{120, 180};
constexpr float kSlowAisSpeedKn = 3.0f;
constexpr uint8_t kSlowReportingTypes[] = {1, 5, 6, 9};
// A SAR aircraft's AIS kind: its association stays as it is.
constexpr uint8_t kSarAircraftType = 109;
constexpr float kNotAvailable = 1023.0f;

bool SlowReporter(const Arpa_typ& t) {
  const uint8_t type = t.aisDynamic.shipType;
  const bool slowType = std::find(std::begin(kSlowReportingTypes), std::end(kSlowReportingTypes), type) !=
                        std::end(kSlowReportingTypes);
  return (slowType || t.aisStatic.epfdType == kNotInShipDatabase) && t.sog <= kSlowAisSpeedKn;
}

// The alert state of a lost target: no alert, an alert or an acknowledged
// one become the lost target's alert (2); -1 becomes 1.
int8_t LostAlertState(int8_t s) {
  if (s >= -1 && s <= 1) s = static_cast<int8_t>(s + 2);
  if (s == 4 || s == 3) s = 2;
  return s;
}

void FreeSlot(Arpa_typ& t) {
  t.number = -1;
  t.aisDynamic.repeatCount = 3;
  t.alertState = 0;
  NoteTargetTableChanged();
}

TargetAgeingResult RunSimulatedTarget(Arpa_typ& t, const TargetAgeingInput& in) {
  TargetAgeingResult r;
  if (t.sog < kNotAvailable && t.cog < kNotAvailable) {
    const double hours = static_cast<double>(in.unixNow - t.histTime[kHistoryPoints]) / 3600.0;
    t.pos = DirPosComputation_f(t.history[kHistoryPoints], deg2rad(t.cog), hours * t.sog);
  }
  if (t.ageSeconds <= kSimulatedTargetLifeS) {
    r.moved = true;
  } else {
    FreeSlot(t);
    r.removed = true;
  }
  return r;
}

}  // namespace

const TargetAgeLimits* AgeLimitsOf(const Arpa_typ& t) {
  switch (t.kind) {
    case 0:
    case 1:
    case 2:
      return &kRadarAge;
    case kTargetKindAisOther:
      return &kAidAge;
    case kTargetKindAis:
    case kTargetKindAisStatic:
    case kTargetKindOwnAis:
    case kTargetKindPosition:
      return SlowReporter(t) ? &kSlowAisAge : &kAisAge;
    default:
      return nullptr;
  }
}

TargetAgeingResult AgeTarget(Arpa_typ& t, const TargetAgeingInput& in) {
  t.ageSeconds = in.replayPaused ? 0 : std::max(t.ageSeconds, int32_t{0}) + 1;
  if (t.kind == kTargetKindSimulated) return RunSimulatedTarget(t, in);

  TargetAgeingResult r;
  const char before = t.status;
  if (const TargetAgeLimits* limits = AgeLimitsOf(t)) {
    if (t.ageSeconds > limits->removeAfter)
      t.status = 'X';
    else if (t.ageSeconds > limits->lostAfter)
      t.status = 'L';
  }
  // A lost target that is out of range, or that nobody follows (not tracked,
  // no lost-target alert), goes at once.
  if (t.status == 'L' && (t.range > in.aisRangeNm || (!t.tracked && t.alertState < 4))) t.status = 'X';
  r.statusChanged = t.status != before;
  const bool grouped = t.kind == kTargetKindRadar ||
                       (t.kind == kTargetKindAis && t.aisDynamic.shipType != kSarAircraftType);
  if (r.statusChanged && t.associationFlags > 0 && grouped && in.associationChanged) in.associationChanged(t);
  if (t.status == 'X') {
    const bool visible = t.tracked && t.range <= in.aisRangeNm && in.onChart && in.onChart(t);
    if (!visible) {
      FreeSlot(t);
      r.removed = true;
      return r;
    }
  }
  if (t.status == 'L') t.alertState = LostAlertState(t.alertState);
  return r;
}

}  // namespace kovren
