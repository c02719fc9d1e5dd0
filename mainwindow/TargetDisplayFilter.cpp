#include "mainwindow/TargetDisplayFilter.h"

#include <cstdlib>

#include "alerts/AlarmManager.h"
#include "platform/util/Text.h"
#include "targets/table/target_connector.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {

namespace {

constexpr int kLastSlot = 2000;
constexpr int kOffScreen = 8000;  // pixels
constexpr int kNoRangeLimit = 9999;
constexpr int kCautionSleepingHidden = 1028;
constexpr int kCautionClassBHidden = 1029;
constexpr uint8_t kShipTypeSarAircraft = 109;
constexpr uint8_t kShipTypeClassB = 9;
constexpr int32_t kSartMmsiFirst = 970000000;
constexpr int32_t kSartMmsiLast = 974999999;
constexpr uint16_t kNoHeading = 4095;
constexpr int kStandardCategory = 1;

bool IsSartDevice(const Arpa_typ& t) {
  const AisDynamicBlock& d = t.aisDynamic;
  return t.kind == kTargetKindAis && (d.shipType == 14 || d.shipType == 15) && d.mmsi >= kSartMmsiFirst &&
         d.mmsi <= kSartMmsiLast;
}

// A target with an AIS report: AIS kinds, and a radar target with an
// associated AIS report.
bool HasAisReport(const Arpa_typ& t) {
  return t.kind == kTargetKindAis || t.kind == kTargetKindAisStatic || t.kind == kTargetKindOwnAis ||
         (t.kind == kTargetKindRadar && t.aisDynamic.headingRaw < kNoHeading);
}

void ReplaceCaution(int id, bool raise, const std::string& text) {
  AlarmManager* m = AlarmManagerInstance;
  if (!m) return;
  m->ClearAlert(id + 1000, id);
  if (raise) m->RaiseAlert(id + 1000, id, text);
}

}  // namespace

bool IsTargetShown(int index, bool skipHorizontal, int displayCategory) {
  if (index < 0 || index > kLastSlot) return false;
  const Arpa_typ& t = TargetTable[index];
  if (t.number == -1) return false;
  if (std::abs(t.screenY) > kOffScreen || (!skipHorizontal && std::abs(t.screenX) > kOffScreen)) return false;
  if (t.alertState & 1) return true;
  if (t.kind == kTargetKindAisOther && !Settings.targets_show_aton) return false;
  const uint8_t shipType = t.aisDynamic.shipType;
  if (t.kind == kTargetKindAis && shipType == kShipTypeSarAircraft && !Settings.targets_show_sarair) return false;
  if (HasAisReport(t)) {
    if (IsSartDevice(t) && !Settings.targets_show_sart) return false;
    const bool sleeping = t.tracked == 0 && !(t.radarFlags & kRadarFlagCpaAlarm);
    if (sleeping) {
      if (t.range > Settings.aisSleepingRangeNm) return false;
      if (Settings.ais_hideB && shipType == kShipTypeClassB && t.range > Settings.aisClassBRangeNm) return false;
    }
  }
  if (t.kind == kTargetKindPosition && displayCategory == kStandardCategory) return false;
  if (t.associationFlags < 1) return true;
  return TargetConnector.IsShown(index);
}

void ReportSleepingTargetsHidden() {
  const int range = Settings.aisSleepingRangeNm;
  ReplaceCaution(kCautionSleepingHidden, range < kNoRangeLimit,
                 util::Format("Sleeping AIS targets hidden (DIST above %d NM)", range));
}

void ReportClassBHidden() {
  const float range = Settings.aisClassBRangeNm;
  ReplaceCaution(kCautionClassBHidden, Settings.ais_hideB && range < kNoRangeLimit,
                 util::Format("Sleeping AIS class B hidden (DIST above %.0f NM)", range));
}

}  // namespace kovren
