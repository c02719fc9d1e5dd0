// Shared set-up of the sensor input status window's tests, of its logic and
// of its form: sensor slots with a description, and hooks that note what
// the window does outside itself.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "SensorTestSupport.h"
#include "sensors/SetupPortModel.h"

namespace kovren::testing {

class SetupPortTest : public SensorTest {
 protected:
  // Sensor entry `entry` on port `port` with choice code `id` and the
  // description `txt`.
  static void Slot(int entry, int port, int id, const char* txt = "") {
    Entry(entry, port, id);
    std::strncpy(Settings.sensor[entry].txt, txt, 20);
  }
  // The keys passed on, the button released and the track emptied are
  // noted in calls_.
  void NoteCalls(TSetupPortModel::Hooks& hooks) {
    hooks.mainWindowKeyDown = [this](int key, int) { calls_.push_back("key " + std::to_string(key)); };
    hooks.releaseNmeaDataButton = [this] { calls_.push_back("release"); };
    hooks.clearSecondPositionTrack = [this] { calls_.push_back("clear track 2"); };
  }

  std::vector<std::string> calls_;
};

}  // namespace kovren::testing
