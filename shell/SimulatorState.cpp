#include "shell/SimulatorState.h"

namespace kovren {

bool SimulatorMode = false;

}  // namespace kovren
