// The back-up navigator call state as the bridge watch alarm output sees it.
#include "alerts/AlarmManager.h"
#include "shell/GlobalTables.h"

namespace kovren {

void AlarmManager::SetBackupCallState(bool on) {
  if (backupCall_.exchange(on) != on) OwnShipState.bnwasReport = true;
}

bool AlarmManager::TakeBackupCallState() {
  const bool on = backupCall_.load();
  reportedBackupCall_.store(on);
  return on;
}

}  // namespace kovren
