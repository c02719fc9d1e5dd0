// The alert definition table and the rules that derive an alert's
// priority, number and ALF identifier from its id.
#pragma once

#include <string>
#include <vector>

#include "alerts/TAlarm.h"

namespace kovren {

// The rows in table order (85 ids). The texts of 540, 541 and 567 follow
// the track-control settings at the time of the call.
std::vector<TAlarmBoxMsg> BuildAlertDefinitions();

// Priority of an own alert of `id` (3 alarm, 2 warning, 1 caution, 0 none):
// from the id bits 0x100, 0x200, 0x400, then the per-id rules of the mode.
int AlertPriority(int id, bool legacyMode);

// Alert number when numbers follow the alert type: the id below 1000, 999
// for 1000..1024, id - 1024 above.
int AlertNumberByType(int id);

// A standard ALF identifier (`alarm_std_alf_ids`) for `id`: the identifier
// and a fixed ALF instance (0 when the instance rules apply); identifier 0
// when the id has none.
struct StandardAlfId {
  int identifier = 0;
  int fixedInstance = 0;
};
StandardAlfId StandardAlfIdentifier(int id);

}  // namespace kovren
