#include "targets/table/TargetRecords.h"

namespace kovren {

OwnAisReport_typ OwnAisReport;
AisMeteoRecord_typ AisMeteoRecord;
RadarInputState_typ RadarInputState[kRadarCount];
int32_t LastUpdatedSlot = -1;

void CountDownRadarInputLives() {
  for (RadarInputState_typ& r : RadarInputState) {
    if (r.osdLife > 0 && --r.osdLife == 0) {
      r.headingValid = 0;
      r.setDriftValid = 0;
      r.courseRef = 'N';
      r.speedRef = 'N';
    }
    if (r.ttdLife > 0) --r.ttdLife;
    if (r.ttmLife > 0) --r.ttmLife;
  }
}

void ResetTargetRecords() {
  OwnAisReport = OwnAisReport_typ{};
  AisMeteoRecord = AisMeteoRecord_typ{};
  for (auto& r : RadarInputState) r = RadarInputState_typ{};
  LastUpdatedSlot = -1;
}

}  // namespace kovren
