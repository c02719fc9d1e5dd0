#include "shell/AutopilotState.h"

namespace kovren {

AutopilotState_typ Autopilot;

}  // namespace kovren
