#include "shell/GlobalTables.h"

namespace kovren {

PosSource_typ PositionSources[kPositionSourceCount];
OwnShip_typ OwnShipState;
NsrStatus_typ NsrStatus;
NsrStatus_typ NsrStatusInUse;
std::string NetInputLines[kNetInputCount];
size_t NetInputReadPos[kNetInputCount] = {};
bool ReplayMode = false;
bool StartupComplete = false;
bool ConningClientConnected = false;
int32_t DtrHoldTicks = 0;

}  // namespace kovren
