// A test's own alert manager in place of the program's for the guard's
// life. The program's comes back when the guard goes, also when an
// assertion ends the test early, so the started window still frees the
// manager its start-up made when it closes.
#pragma once

#include "alerts/AlarmManager.h"

namespace kovren::testing {

class SwappedAlarmManager {
 public:
  explicit SwappedAlarmManager(AlarmManager& replacement) : saved_(AlarmManagerInstance) {
    AlarmManagerInstance = &replacement;
  }
  ~SwappedAlarmManager() { AlarmManagerInstance = saved_; }
  SwappedAlarmManager(const SwappedAlarmManager&) = delete;
  SwappedAlarmManager& operator=(const SwappedAlarmManager&) = delete;

 private:
  AlarmManager* saved_;
};

}  // namespace kovren::testing
