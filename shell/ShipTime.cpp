#include "shell/ShipTime.h"

#include "shell/Settings.h"

namespace kovren {

int32_t ConningStatus = 0;
bool SimulatorMode = false;

util::TDateTime ShipTimeNow() {
  return util::Now() + Settings.time_zone * 10.0 / 1440.0;
}

}  // namespace kovren
