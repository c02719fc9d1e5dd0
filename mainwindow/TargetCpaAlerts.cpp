#include "mainwindow/TargetCpaAlerts.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "alerts/AlarmManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

constexpr float kCpaNotAvailable = 1023.0f;
constexpr uint8_t kCpaSarAircraftStatus = 109;
constexpr int kTargetInstanceBase = 3000;

// Below this speed of the target relative to own ship the CPA and TCPA of
// two near-parallel tracks are made of the sensors' noise (a vessel keeping
// station ahead): such a target neither raises an alert nor clears one.
constexpr double kMeasurableRelativeKn = 0.3;
// A standing alert clears only once the CPA has opened this fraction
// beyond the distance limit, or the TCPA this many minutes beyond the time
// limit, so that a target moving along a limit does not raise and clear
// its alert with every fix.
constexpr double kClearDistanceMargin = 0.1;
constexpr double kClearTimeMarginMin = 1.0;

// The target number each slot's alert was raised for, -1 none. The
// instance names the slot only: a slot taken by another target must not
// inherit the alert of the one before.
std::array<int32_t, kTargetSlotCount>& RaisedFor() {
  static std::array<int32_t, kTargetSlotCount> raised = [] {
    std::array<int32_t, kTargetSlotCount> a{};
    a.fill(-1);
    return a;
  }();
  return raised;
}

// The target number whose loss raised "Lost CPA" in each slot, -1 none.
std::array<int32_t, kTargetSlotCount>& LostFor() {
  static std::array<int32_t, kTargetSlotCount> lost = [] {
    std::array<int32_t, kTargetSlotCount> a{};
    a.fill(-1);
    return a;
  }();
  return lost;
}

bool IsLost(const Arpa_typ& t) { return t.status == 'L' || t.status == 'X'; }

std::string TargetName(const Arpa_typ& t) {
  const std::string name =
      util::Trim(std::string_view(t.aisStatic.name, strnlen(t.aisStatic.name, sizeof t.aisStatic.name)));
  return name.empty() ? util::Format("%d", t.number) : name;
}

void Clear(AlarmManager& alarms, int slot) {
  alarms.ClearAlert(kTargetInstanceBase + slot, kShipCpaAlert);
  util::OutputDebugString(
      util::Format("<Targets> CPA/TCPA alert of target %d cleared", RaisedFor()[static_cast<size_t>(slot)]));
  RaisedFor()[static_cast<size_t>(slot)] = -1;
}

bool Known(float v) { return v < kCpaNotAvailable; }

// Whether the target moves against own ship fast enough for its CPA and
// TCPA to mean a closing or an opening (see kMeasurableRelativeKn). A
// target whose course or speed is not known is taken as it is reported.
bool RelativeMotionMeasurable(const Arpa_typ& t) {
  if (!Known(t.cog) || !Known(t.sog)) return true;
  const double ownC = deg2rad(OwnShipState.ownCog), tc = deg2rad(t.cog);
  const double n = OwnShipState.ownSog * std::cos(ownC) - t.sog * std::cos(tc);
  const double e = OwnShipState.ownSog * std::sin(ownC) - t.sog * std::sin(tc);
  return std::hypot(n, e) >= kMeasurableRelativeKn;
}

// Whether a target whose alert stands has become clearly safe: the CPA
// opened beyond the limit's margin, the TCPA beyond the time margin, or a
// measurable motion took it past its closest point.
bool ClearlySafe(const Arpa_typ& t, const CpaAlertLimits& limits) {
  if (!Known(t.cpa) || !Known(t.tcpa)) return true;
  if (t.cpa >= limits.distanceNm * (1.0 + kClearDistanceMargin)) return true;
  if (t.tcpa >= limits.timeMin + kClearTimeMarginMin) return true;
  return t.tcpa < 0 && RelativeMotionMeasurable(t);
}

}  // namespace

CpaAlertLimits CpaAlertLimitsFromSettings() {
  CpaAlertLimits l;
  l.on = Settings.ais_alarm_cpa;
  l.distanceNm = Settings.cpa_dist / 10.0;
  l.timeMin = Settings.cpa_time;
  return l;
}

bool IsCpaDanger(const Arpa_typ& t, const CpaAlertLimits& limits) {
  if (!limits.active() || t.number == -1 || t.kind != kTargetKindAis) return false;
  if (t.aisDynamic.shipType == kCpaSarAircraftStatus || t.status == 'L' || t.status == 'X') return false;
  if (!(t.cpa < kCpaNotAvailable) || !(t.tcpa < kCpaNotAvailable)) return false;
  return t.cpa < limits.distanceNm && t.tcpa >= 0 && t.tcpa < limits.timeMin;
}

std::string CpaAlertText(const Arpa_typ& t) { return util::Format("CPA %.2f NM: %s", t.cpa, TargetName(t).c_str()); }

std::string LostCpaAlertText(const Arpa_typ& t) { return "Lost: " + TargetName(t); }

int CheckTargetCpaAlerts(AlarmManager* alarms, const CpaAlertLimits& limits) {
  if (!alarms) return 0;
  auto& raised = RaisedFor();
  auto& lostFor = LostFor();
  int dangerous = 0;
  for (int slot = 0; slot < kTargetSlotCount; ++slot) {
    Arpa_typ& t = TargetTable[slot];
    int32_t& was = raised[static_cast<size_t>(slot)];
    int32_t& lost = lostFor[static_cast<size_t>(slot)];
    if (was != -1 && was != t.number) Clear(*alarms, slot);
    // A lost dangerous target that reports again ends its "Lost CPA"; one
    // whose slot was freed leaves it standing until it is acknowledged.
    if (lost != -1 && (lost != t.number || !IsLost(t))) {
      if (lost == t.number) {
        alarms->ClearAlert(kTargetInstanceBase + slot, kLostCpaAlert);
        util::OutputDebugString(util::Format("<Targets> lost dangerous target %d reports again", lost));
      }
      lost = -1;
    }
    if (t.number == -1) continue;
    // The alert of this target stands while the target is reported and
    // not clearly safe; a new one needs a danger a measurable motion makes.
    const bool standing = was == t.number && !IsLost(t) && limits.active();
    const bool danger = standing ? !ClearlySafe(t, limits)
                                 : IsCpaDanger(t, limits) && RelativeMotionMeasurable(t);
    if (danger) {
      ++dangerous;
      const int instance = kTargetInstanceBase + slot;
      const std::optional<TAlarm> listed = alarms->GetAlert(instance, kShipCpaAlert);
      if (was == t.number && listed && listed->active) continue;
      // A new danger (or one the list lost): raised, and the target drawn
      // as dangerous until the alert is acknowledged.
      const std::string text = CpaAlertText(t);
      alarms->RaiseAlert(instance, kShipCpaAlert, text);
      util::OutputDebugString(util::Format("<Targets> CPA/TCPA alert of target %d: %s", t.number, text.c_str()));
      if (t.alertState == 0 || t.alertState == 5) t.alertState = 1;
      was = t.number;
      continue;
    }
    if (was == -1) continue;
    // A dangerous target lost while its alert stands: its last known
    // danger cannot be watched any more, which is an alarm of its own.
    if (IsLost(t)) {
      const std::optional<TAlarm> listed = alarms->GetAlert(kTargetInstanceBase + slot, kShipCpaAlert);
      if (listed && listed->active) {
        const std::string text = LostCpaAlertText(t);
        alarms->RaiseAlert(kTargetInstanceBase + slot, kLostCpaAlert, text);
        util::OutputDebugString(util::Format("<Targets> dangerous target %d lost: %s", t.number, text.c_str()));
        lost = t.number;
      }
    }
    // The CPA opened, or the target was lost: the alert ends; a lost
    // target keeps the state the ageing gave it.
    Clear(*alarms, slot);
    if (t.alertState == 1 || t.alertState == 5) t.alertState = 0;
  }
  return dangerous;
}

void ResetTargetCpaAlerts() {
  RaisedFor().fill(-1);
  LostFor().fill(-1);
}

}  // namespace kovren
