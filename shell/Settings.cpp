#include "shell/Settings.h"

namespace kovren {

Settings_typ Settings;

int EffectiveInsPort() {
  return Settings.ins_port >= 1 ? Settings.ins_port : Settings.sensor[kEntryPosition1].port;
}

}  // namespace kovren
