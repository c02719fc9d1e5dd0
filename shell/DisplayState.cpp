#include "shell/DisplayState.h"

namespace kovren {

int32_t PaletteIndex = 0;
int32_t PanelDimmerLevel = 200;
int32_t BacklightLevel = 0;
int32_t AlternativeVideoInput = 0;
bool StandbyMode = false;
bool MonitorInputSwitching = false;
std::string DisplayTypeText;
uint8_t DisplayBrightness = 0;
uint8_t DisplayModelFlag = 0;

}  // namespace kovren
