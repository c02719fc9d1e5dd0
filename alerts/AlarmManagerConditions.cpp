// AlarmManager: the conditions turned into alerts inside the manager.
//
// Sensor validity: each change between valid and lost of one of the 24
// sensor types raises or clears that sensor's loss alerts. The same loss is
// an alarm (2xx), a warning (5xx) or a caution (10xx) depending on the
// legacy alert mode and on track control.
//
// Chart dangers: after each anti-grounding check of the main chart view the
// safety contour alarm 257, one special-area alert per area object and one
// navigational-hazard summary are raised or cleared.
#include <algorithm>
#include <cmath>
#include <exception>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/AutopilotState.h"
#include "shell/DisplayState.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr int kContourAlarm = 257;
constexpr int kAisLostId = 534;
constexpr int kAisLostInstance = 3534;
constexpr int kTrackControlWatchdogSeconds = 110;
constexpr int kTargetTableScan = 2000;
constexpr const char* kAutopilotLostText = "Autopilot data lost";

// Loss alerts of the two sensors of a pair: position 1/2 and heading 1/2.
struct SensorPairAlerts {
  int partner;        // the other sensor of the pair
  int legacyAlarm;    // 263/264 (position), 274/275 (heading)
  int warning;        // 558/559, 527/528
  int caution;        // heading only: 1035/1036
  int allLost;        // 284, 285
  int difference;     // cleared on loss: 272, 268
};
constexpr SensorPairAlerts kPositionAlerts[2] = {{kSensorPosition2, 263, 558, 0, 284, 272},
                                                 {kSensorPosition1, 264, 559, 0, 284, 272}};
constexpr SensorPairAlerts kHeadingAlerts[2] = {{kSensorHeading2, 274, 527, 1035, 285, 268},
                                                {kSensorHeading1, 275, 528, 1036, 285, 268}};

// Sensors whose loss raises one alert and whose return clears it, under a
// condition.
enum class SimpleCondition { kAlways, kLegacyOnly, kMonitorAlarm, kAutopilotAlertLink };
struct SimpleSensorAlert {
  int type;
  int id;
  SimpleCondition when;
  const char* text;
};
constexpr SimpleSensorAlert kSimpleSensorAlerts[] = {
    {kSensorCogSog1, 525, SimpleCondition::kLegacyOnly, ""},
    {kSensorCogSog2, 526, SimpleCondition::kLegacyOnly, ""},
    {kSensorWind, 536, SimpleCondition::kAlways, ""},
    {kSensorMonitorControl, 273, SimpleCondition::kMonitorAlarm, "Lost monitor control and alert buzzer"},
    {kSensorAlertHeartbeat, 557, SimpleCondition::kAlways, ""},
    {kSensorAutopilotAlertLink, 566, SimpleCondition::kAutopilotAlertLink, ""},
};

bool Tc2() { return TrackControlAvailable() && Settings.tc_ap_type >= 2; }
bool Tc3() { return TrackControlAvailable() && Settings.tc_ap_type >= 3; }
bool TrackSteering() { return Autopilot.state == 'T'; }
bool CounterLost(int type) { return OwnShipState.sensorTimeouts[type] < 1; }

// Whether a simple sensor alert applies on this station now.
bool SimpleAlertApplies(SimpleCondition when, bool legacyMode) {
  switch (when) {
    case SimpleCondition::kAlways:
      return true;
    case SimpleCondition::kLegacyOnly:
      return legacyMode && !Tc2();
    case SimpleCondition::kMonitorAlarm:
      return Settings.monitor_alarm;
    case SimpleCondition::kAutopilotAlertLink:
      return TrackControlAvailable() && Settings.tc_ap_type == 2;
  }
  return false;
}

// The hazard classes: beacons, buoys, bridges, overhead cables and pipes,
// lights, obstructions, platforms, soundings, rocks, wrecks and new objects.
constexpr int kHazardClasses[] = {5,  6,  7,  8,  9,  11, 14, 15, 16, 17, 18, 19, 21,  34,  39,  55,  66,
                                  76, 77, 80, 84, 86, 87, 89, 90, 93, 98, 129, 153, 159, 163};

double CourseDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

double DistanceNm(const GeoPoint& a, const GeoPoint& b) { return RL_InvPosComputation(a, b); }

}  // namespace

bool IsHazardObjectClass(int code) {
  return std::find(std::begin(kHazardClasses), std::end(kHazardClasses), code) != std::end(kHazardClasses);
}

bool IsNonEncBaseName(const std::string& name) {
  return name == "World" || name == "Professional+" || name == "OVERVIEW";
}

// ---------------------------------------------------------------------------
// Sensor states

void AlarmManager::SetSensorState(int type, bool valid) {
  if (type < 0 || type >= kSensorTypeCount) return;
  if (sensorValid_[type] == valid) return;
  if (type == kSensorAis && valid) aisReceived_ = true;
  if (valid)
    SensorValid(type);
  else
    SensorLost(type);
  sensorValid_[type] = valid;
  ++sensorChanges_[type];
}

void AlarmManager::SensorLost(int type) {
  for (const auto& s : kSimpleSensorAlerts) {
    if (s.type != type) continue;
    if (SimpleAlertApplies(s.when, legacyMode_)) RaiseOwn(s.id, s.text);
    return;
  }
  switch (type) {
    case kSensorPosition1:
    case kSensorPosition2:
      PositionSensorChange(type, false);
      break;
    case kSensorHeading1:
    case kSensorHeading2:
      HeadingSensorChange(type, false);
      break;
    case kSensorWaterSpeed:
      WaterSpeedSensorChange(false);
      break;
    case kSensorRadarTargets1:
      MarkTargetsLost(kTargetKindRadar, kTargetKindRadar, INT32_MIN, 2999);
      break;
    case kSensorRadarTargets2:
      MarkTargetsLost(kTargetKindRadar, kTargetKindRadar, 3000, INT32_MAX);
      break;
    case kSensorAis:
      if (aisReceived_) RaiseAlert(kAisLostInstance, kAisLostId, "Lost Sensor\nAIS");
      MarkTargetsLost(kTargetKindAis, kTargetKindAisOther, INT32_MIN, INT32_MAX);
      break;
    case kSensorAutopilot:
      AutopilotSensorChange(false);
      break;
    default:
      break;
  }
}

void AlarmManager::SensorValid(int type) {
  for (const auto& s : kSimpleSensorAlerts) {
    if (s.type != type) continue;
    if (SimpleAlertApplies(s.when, legacyMode_)) ClearOwn(s.id);
    return;
  }
  switch (type) {
    case kSensorPosition1:
    case kSensorPosition2:
      PositionSensorChange(type, true);
      break;
    case kSensorHeading1:
    case kSensorHeading2:
      HeadingSensorChange(type, true);
      break;
    case kSensorWaterSpeed:
      WaterSpeedSensorChange(true);
      break;
    case kSensorAis:
      if (aisReceived_) ClearAlert(kAisLostInstance, kAisLostId);
      break;
    case kSensorAutopilot:
      AutopilotSensorChange(true);
      break;
    default:
      break;
  }
}

void AlarmManager::PositionSensorChange(int type, bool valid) {
  const SensorPairAlerts& p = kPositionAlerts[type - kSensorPosition1];
  const bool legacyOnly = legacyMode_ && !Tc2();
  if (!valid) {
    if (legacyOnly) {
      RaiseOwn(p.legacyAlarm);
    } else {
      if (Tc2() && TrackSteering() && CounterLost(type) && CounterLost(p.partner)) {
        RaiseOwn(p.allLost);
        RaiseOwn(562);
        if (Tc3()) trackControlWatchdog_ = kTrackControlWatchdogSeconds;
      }
      RaiseOwn(p.warning);
    }
    ClearOwn(p.difference);
    // The sensor's last fix no longer counts.
    PositionSources[type].fixQuality = 0;
    PositionSources[type].modeChar = ' ';
    return;
  }
  if (legacyOnly) {
    ClearOwn(p.legacyAlarm);
  } else {
    ClearOwn(p.warning);
    ClearOwn(p.allLost);
  }
  if (Tc2()) {
    ClearOwn(562);
    if (AlertLink.resumeTrackControl) AlertLink.resumeTrackControl();
    if (Tc3() && TrackSteering()) RaiseOwn(568);
  }
}

void AlarmManager::HeadingSensorChange(int type, bool valid) {
  const SensorPairAlerts& h = kHeadingAlerts[type - kSensorHeading1];
  const bool tcBelow2 = TrackControlAvailable() && Settings.tc_ap_type < 2;
  if (!valid) {
    if (tcBelow2) {
      RaiseOwn(h.legacyAlarm);
    } else {
      if (Tc2() && TrackSteering() && CounterLost(type) && CounterLost(h.partner)) RaiseOwn(h.allLost);
      // With the other heading still valid a lost heading is only a caution.
      RaiseOwn(legacyMode_ || CounterLost(h.partner) ? h.warning : h.caution);
    }
    ClearOwn(h.difference);
    return;
  }
  if (tcBelow2) {
    ClearOwn(h.legacyAlarm);
  } else {
    ClearOwn(h.warning);
    ClearOwn(h.caution);
  }
  if (Tc2()) ClearOwn(h.allLost);
}

void AlarmManager::WaterSpeedSensorChange(bool valid) {
  if (!valid) {
    if (!TrackControlAvailable() || (Tc2() && !TrackSteering())) {
      RaiseOwn(529);
    } else {
      RaiseOwn(276);
      if (TrackSteering()) RaiseOwn(562);
    }
    return;
  }
  ClearOwn(276);
  ClearOwn(529);
  if (TrackControlAvailable()) {
    ClearOwn(562);
    if (Tc3() && TrackSteering()) RaiseOwn(569);
  }
}

void AlarmManager::AutopilotSensorChange(bool valid) {
  if (!valid) {
    if (Settings.tc_ap_type >= 2) RaiseOwn(565, kAutopilotLostText);
    if (TrackSteering()) {
      if (Settings.tc_ap_type < 2) RaiseOwn(270, kAutopilotLostText);
      ClearOwn(562);
      RaiseOwn(560);
    }
    // Without autopilot data the outside alert source is taken as gone:
    // commands on its alerts are applied here again instead of forwarded.
    externalSourcePresent_ = false;
    return;
  }
  if (Settings.tc_ap_type < 2)
    ClearOwn(270);
  else
    ClearOwn(565);
}

void AlarmManager::MarkTargetsLost(int firstKind, int lastKind, int minNumber, int maxNumber) {
  for (int i = 0; i < kTargetTableScan && i < kTargetTableSize; ++i) {
    Arpa_typ& t = TargetTable[i];
    if (t.number == -1) continue;
    if (t.kind < firstKind || t.kind > lastKind) continue;
    if (t.number < minNumber || t.number > maxNumber) continue;
    t.status = 'L';
  }
}

// ---------------------------------------------------------------------------
// Chart dangers

// Whether this check is held: in standby mode while the check failed or no
// chart is open, or while the ship lies still at the last checked place;
// with the anchor watch on while the ship has not moved from it.
bool AlarmManager::AreaCheckHold(const std::vector<AreaCheckObject>* areas, bool anchorWatch) {
  bool hold = false;
  AreaCheckOwnShip now;
  const bool haveView = AlertLink.mainViewOwnShip && AlertLink.mainViewOwnShip(now);
  const bool bothValid = haveView && now.valid && lastCheckedView_.valid;
  const double moved = bothValid ? DistanceNm(lastCheckedView_.position, now.position) : 0;
  if (StandbyMode) {
    if (areas)
      for (const auto& o : *areas)
        if (o.classCode == 27270 || o.classCode == 27274) hold = true;
    if (!AlertLink.chartDatabaseOpen || !AlertLink.chartDatabaseOpen()) hold = true;
    if (!hold && bothValid && CourseDifference(now.course, lastCheckedView_.course) < 2 && now.speed < 0.2 &&
        moved < 0.01)
      hold = true;
  }
  if (anchorWatch && !hold && bothValid && now.speed < 0.5 && moved < 0.01) hold = true;
  return hold;
}

void AlarmManager::ContourCheck(const std::vector<AreaCheckObject>& contour, bool hold, bool anchorWatch,
                                bool checkNonEnc) {
  if (!hold) {
    AreaCheckOwnShip now;
    if (AlertLink.mainViewOwnShip && AlertLink.mainViewOwnShip(now)) lastCheckedView_ = now;
  }
  const bool crossing = std::any_of(contour.begin(), contour.end(), [&](const AreaCheckObject& o) {
    return checkNonEnc || !IsNonEncBaseName(o.databaseName);
  });
  if (crossing) {
    contourClearCount_ = 0;
    if (anchorWatch && hold) return;
    const int need = anchorWatch ? 3 : 1;
    if (contourRaiseCount_ < need) ++contourRaiseCount_;
    if (contourRaiseCount_ >= need) RaiseAlert(kContourAlarm + 1000, kContourAlarm, "Crossing safety contour");
  } else {
    contourRaiseCount_ = 0;
    if (StandbyMode && hold) return;
    const int need = StandbyMode ? 3 : 1;
    if (contourClearCount_ < need) ++contourClearCount_;
    if (contourClearCount_ >= need) ClearAlert(kContourAlarm + 1000, kContourAlarm);
  }
}

// Steps over the area list: special-area alerts whose object left are
// rectified, returning ones re-activated, new ones raised; hazard classes
// only mark that a hazard is present. True when the list changed here.
bool AlarmManager::AreaAlertsCheck(const std::vector<AreaCheckObject>& areas, bool checkNonEnc, bool& hazard) {
  const int special = specialAreaWarning_ ? 524 : 1033;
  const double now = ShipTimeNow();
  bool changed = false;
  for (auto& a : alerts_) {
    if (a.id != special || !a.active) continue;
    const bool present =
        std::any_of(areas.begin(), areas.end(), [&](const AreaCheckObject& o) { return o.key == a.key; });
    if (present) continue;
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    a.active = false;
    QueueAlfIfMode(a);
    changed = true;
  }
  for (const auto& o : areas) {
    if (!checkNonEnc && IsNonEncBaseName(o.databaseName)) continue;
    if (IsHazardObjectClass(o.classCode)) {
      hazard = true;
      continue;
    }
    auto it = std::find_if(alerts_.begin(), alerts_.end(),
                           [&](const TAlarm& a) { return a.id == special && a.key == o.key && !a.active; });
    if (it != alerts_.end()) {
      it->stateTime = now;
      it->revision = NextRevision(it->revision);
      it->active = true;
      QueueAlfIfMode(*it);
      changed = true;
      continue;
    }
    RaiseAlert(special + 1000, special, o.className, &o.key, &o.databaseName);
  }
  return changed;
}

void AlarmManager::UpdateAreaAndHazardAlerts(const std::vector<AreaCheckObject>* contour,
                                             const std::vector<AreaCheckObject>* areas, bool checkNonEncBases) {
  if (suspended_) return;
  ++areaCheckBusy_;
  try {
    const bool anchorWatch =
        Settings.anchor_mode == 2 && AlertLink.anchorWatchHolding && AlertLink.anchorWatchHolding();
    const bool hold = AreaCheckHold(areas, anchorWatch);
    if (contour) ContourCheck(*contour, hold, anchorWatch, checkNonEncBases);
    bool changed = false, hazardPresent = false;
    if (areas) changed = AreaAlertsCheck(*areas, checkNonEncBases, hazardPresent);
    const int hazard = hazardWarning_ ? 538 : 1034;
    if (hazardPresent)
      RaiseOwn(hazard, "Navigational hazard, see danger list.");
    else
      ClearOwn(hazard);
    const int special = specialAreaWarning_ ? 524 : 1033;
    for (size_t i = alerts_.size(); i-- > 0;) {
      const TAlarm& a = alerts_[i];
      if (a.id != special || !a.acknowledged || a.active) continue;
      QueueRemovalAlr(a);
      RemoveAt(i);
      changed = true;
    }
    if (changed) Refresh();
  } catch (const std::exception& e) {
    util::OutputDebugString(util::Format("<AlarmManager> area check ended: %s", e.what()));
  }
  --areaCheckBusy_;
}

// ---------------------------------------------------------------------------
// Alert levels of special areas and hazards

bool AlarmManager::CloseAlertsOfLevel(int id) {
  const double now = ShipTimeNow();
  bool closed = false;
  for (size_t i = alerts_.size(); i-- > 0;) {
    TAlarm& a = alerts_[i];
    if (a.id != id) continue;
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    a.acknowledged = true;
    a.active = false;
    QueueRemovalAlr(a);
    QueueAlfIfMode(a);
    RemoveAt(i);
    closed = true;
  }
  return closed;
}

void AlarmManager::SetSpecialAreaAlertMode(bool warning) {
  if (warning == specialAreaWarning_) return;
  specialAreaWarning_ = warning;
  if (CloseAlertsOfLevel(warning ? 1033 : 524)) Refresh();
}

void AlarmManager::SetHazardAlertMode(bool warning) {
  if (warning == hazardWarning_) return;
  hazardWarning_ = warning;
  if (CloseAlertsOfLevel(warning ? 1034 : 538)) Refresh();
}

}  // namespace kovren
