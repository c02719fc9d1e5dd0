#include "shell/StartupState.h"

#include "platform/vcl/WinUser.h"

namespace kovren {

bool MainLoopReady = false;
int32_t SettingsLoadErrorState = -1;
bool StartupInitialisationDone = false;
std::atomic<bool> SettingsLoaded{false};
bool StartupFailed = false;
bool ServiceMode = false;
bool InputHandled = false;
bool HeartbeatRequest = false;
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
bool UseToolBar2 = false;
MessageAnchor_typ MessageAnchor;
std::string OwnNetworkAddress;
std::tm StartupLocalTime{};
int64_t CurrentTimeValue = 0;

void MoveCursorToMessageAnchor() { SetCursorPos(MessageAnchor.x - 25, MessageAnchor.y + 60); }

}  // namespace kovren
